-- An employee of the test firm moved on 16 May 2024 from the shop (department 10, the
-- five-day week of regime 1, pay system 1 paid by pay type 1, status 1, category 1, account
-- 20.01) to the store (department 30, the six-day week of regime 2, pay system 2 paid by
-- pay type 4, status 2, category 2, account 26.02), with a second category of each part of
-- the month and a time sheet of each part linked to its assignment. Run after
-- payroll-firm.sql.

INSERT INTO dbo.hr_dept (id, d_from, d_to, dept_succ_id, firm_id, name) VALUES
    (30, '2000-01-01', '2099-12-31', NULL, 1, 'Склад');
INSERT INTO dbo.hr_regim (id, sname, regim_id, regim_id_w, regim_id_n, d_time, w_time, w_days,
    s_time, s_period) VALUES (2, '_рр_6д_40ч', NULL, NULL, NULL, 7, 40, 6, 7, 'МЕСЯЦ');
INSERT INTO dbo.sl_pay (id, sname, t_pay, w_zero, pay_ord, time_dep, pacc, psub) VALUES
    (4, 'Оклад_6д', 1, 0, 10, 1, '20', '01');
INSERT INTO dbo.hr_syspay (id, pay_id, pay_period, time_period, iso, pay_tbl_id) VALUES
    (2, 4, 'МЕСЯЦ', 'ДЕНЬ', 'RUR', 0);
-- Monday to Saturday: 7 hours a weekday, 5 on Saturday.
INSERT INTO dbo.sl_calend (regim_id, t, d, h, h_eveng, h_night)
    SELECT 2, CASE WHEN extract(isodow FROM day) < 7 THEN 1 ELSE 0 END, day,
           CASE WHEN extract(isodow FROM day) < 6 THEN 7
                WHEN extract(isodow FROM day) = 6 THEN 5 ELSE 0 END, 0, 0
    FROM generate_series(date '2024-04-01', date '2024-07-31', interval '1 day') AS g(day);
INSERT INTO dbo.vpr_wk_type VALUES (2, 1);

INSERT INTO dbo.pr_emp (id, card_id, firm_id, d_in, d_out) VALUES
    (107, 1107, 1, '2020-01-01', NULL);
INSERT INTO dbo.pr_trans (id, emp_id, firm_id, d_from, syspay_id, regim_id, empstat_id,
    categ_id, wage, dept_id, bal_account, sub_bal_acc) VALUES
    (701, 107, 1, '2020-01-01', 1, 1, 1, 1, 46000, 10, '20', '01'),
    (702, 107, 1, '2024-05-16', 2, 2, 2, 2, 54000, 30, '26', '02');
INSERT INTO dbo.sl_emp (s_id, emp_id, tab_n, fname, dept_id, card_id) VALUES
    ('test-station', 107, '006', 'Ефимов Е.', 30, 1107);
INSERT INTO dbo.emps (st, pid, num_tab, fname) VALUES ('test-station', 107, '006', 'Ефимов Е.');
INSERT INTO dbo.prv_emp_categ2 (emp_id, categ2_id, d_from, d_to) VALUES
    (107, 5, '2024-01-01', '2024-05-15'), (107, 6, '2024-05-16', NULL);

-- May: 11 days of the five-day week from the 1st to the 15th, 14 days of the six-day week
-- from the 16th to the 31st; neither row names a department or a regime.
INSERT INTO dbo.sl_tabel (emp_id, cmonth, pay_id, tyear, tmonth, days, hours, prc, summa,
    d_from, d_to, n_dirm, id_main) VALUES
    (107, 24293, 1, 2024, 5, 11, 88, 0, 0, '2024-05-01', '2024-05-15', 4, 701),
    (107, 24293, 4, 2024, 5, 14, 87, 0, 0, '2024-05-16', '2024-05-31', 4, 702);
