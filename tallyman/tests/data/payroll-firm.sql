-- A firm over May, June and July 2024 (month numbers 24293 to 24295) for the payroll
-- tests: five employees (a full month, a hire on the 10th, a wage change on the 15th, two
-- records of one person, a department dissolved into its successor), the calendar of a
-- five-day regime, and the pay types; the tests compile their programs into sl_payc.

INSERT INTO dbo.hr_firm VALUES (1, 'Фирма');
DELETE FROM dbo.hr_dept;
INSERT INTO dbo.hr_dept (id, d_from, d_to, dept_succ_id, firm_id, name) VALUES
    (10, '2000-01-01', '2099-12-31', NULL, 1, 'Цех'),
    (20, '2000-01-01', '2024-04-30', 21, 1, 'Старый отдел'),
    (21, '2024-05-01', '2099-12-31', NULL, 1, 'Новый отдел');
INSERT INTO dbo.hr_regim (id, sname, regim_id, regim_id_w, regim_id_n, d_time, w_time, w_days,
    s_time, s_period) VALUES (1, '_рр_5д_40ч', NULL, NULL, NULL, 8, 40, 5, 8, 'МЕСЯЦ');
UPDATE dbo.hr_syspay SET pay_id = 1, pay_period = 'МЕСЯЦ', time_period = 'ДЕНЬ', iso = 'RUR',
    pay_tbl_id = 0 WHERE id = 1;
DELETE FROM dbo.sl_calend;
INSERT INTO dbo.sl_calend (regim_id, t, d, h, h_eveng, h_night)
    SELECT 1, CASE WHEN extract(isodow FROM day) < 6 THEN 1 ELSE 0 END, day,
           CASE WHEN extract(isodow FROM day) < 6 THEN 8 ELSE 0 END, 0, 0
    FROM generate_series(date '2024-04-01', date '2024-07-31', interval '1 day') AS g(day);
-- July has a holiday on the 3rd and a shortened day before it.
UPDATE dbo.sl_calend SET t = 2, h = 0 WHERE d = '2024-07-03';
UPDATE dbo.sl_calend SET h = 7 WHERE d = '2024-07-02';
INSERT INTO dbo.vpr_wk_type VALUES (1, 1);

-- Pay types: 1 salary by days, 2 bonus percent, 3 firm-wide payment, 5 income tax, 6 loan
-- with a total, and the six special ones.
DELETE FROM dbo.sl_pay;
INSERT INTO dbo.sl_pay (id, sname, t_pay, w_zero, pay_ord, time_dep, pacc, psub) VALUES
    (1, 'Оклад', 1, 0, 10, 1, '20', '01'),
    (2, 'Премия', 1, 0, 20, 0, '20', '01'),
    (3, 'Доплата', 1, 0, 30, 0, '20', '01'),
    (5, 'НДФЛ', 2, 0, 90, 0, '68', '01'),
    (6, 'Займ', 2, 0, 95, 0, '73', '01'),
    (7, 'Отпускные', 1, 0, 40, 0, '20', '01'),
    (8, 'Больничные', 1, 0, 50, 0, '20', '01'),
    (900, '_ВО_н_расч_рб', 4, 0, 0, 0, '', ''),
    (901, '_ВО_к_расч_рб1', 4, 0, 1000, 0, '', ''),
    (902, '_ВО_к_расч_рб2', 4, 0, 1000, 0, '', ''),
    (903, '_ВО_нач_расч', 4, 0, 0, 0, '', ''),
    (904, '_ВО_кон_расч', 4, 0, 0, 0, '', ''),
    (905, '_ВО_сумма_не_0', 4, 0, 0, 0, '', '');
INSERT INTO dbo.sl_pay_tbl VALUES (950, 'Премии');
INSERT INTO dbo.sl_pay_pay VALUES (950, 2, 23401, 25201), (950, 5, 23401, 25201);
-- The loan is never recalculated.
INSERT INTO dbo.sl_pay_tbl VALUES (952, '_тВх_нет_перер');
INSERT INTO dbo.sl_pay_pay VALUES (952, 6, 23401, 25201);

INSERT INTO dbo.pr_emp (id, card_id, firm_id, d_in, d_out) VALUES
    (101, 1101, 1, '2020-01-01', NULL),
    (102, 1102, 1, '2024-05-10', NULL),
    (103, 1103, 1, '2020-01-01', NULL),
    (104, 1104, 1, '2019-01-01', '2023-12-31'),
    (105, 1104, 1, '2024-01-01', NULL),
    (106, 1106, 1, '2020-01-01', NULL);
INSERT INTO dbo.pr_trans (id, emp_id, firm_id, d_from, syspay_id, regim_id, empstat_id,
    categ_id, wage, dept_id, bal_account, sub_bal_acc) VALUES
    (201, 101, 1, '2020-01-01', 1, 1, 1, 1, 30000, 10, '20', '01'),
    (202, 102, 1, '2024-05-10', 1, 1, 1, 1, 20000, 10, '20', '01'),
    (301, 103, 1, '2020-01-01', 1, 1, 1, 1, 40000, 10, '20', '01'),
    (302, 103, 1, '2024-05-15', 1, 1, 1, 1, 50000, 10, '20', '01'),
    (401, 104, 1, '2019-01-01', 1, 1, 1, 1, 10000, 10, '20', '01'),
    (402, 105, 1, '2024-01-01', 1, 1, 1, 1, 25000, 10, '20', '01'),
    (501, 106, 1, '2020-01-01', 1, 1, 1, 1, 36000, 20, '20', '01');
INSERT INTO dbo.sl_emp (s_id, emp_id, tab_n, fname, dept_id, card_id) VALUES
    ('test-station', 101, '001', 'Антонов А.', 10, 1101),
    ('test-station', 102, '002', 'Борисов Б.', 10, 1102),
    ('test-station', 103, '003', 'Васильев В.', 10, 1103),
    ('test-station', 105, '004', 'Григорьев Г.', 10, 1104),
    ('test-station', 106, '005', 'Дмитриев Д.', 20, 1106);
INSERT INTO dbo.emps (st, pid, num_tab, fname) SELECT s_id, emp_id, tab_n, fname FROM dbo.sl_emp;

-- The time sheets of both months.
INSERT INTO dbo.sl_tabel (emp_id, cmonth, pay_id, tyear, tmonth, days, hours, prc, summa,
    d_from, d_to, n_dirm, id_main) VALUES
    (101, 24293, 1, 2024, 5, 23, 184, 0, 0, NULL, NULL, 0, 0),
    (102, 24293, 1, 2024, 5, 16, 128, 0, 0, '2024-05-10', NULL, 0, 0),
    (103, 24293, 1, 2024, 5, 10, 80, 0, 0, '2024-05-01', '2024-05-14', 4, 301),
    (103, 24293, 1, 2024, 5, 13, 104, 0, 0, '2024-05-15', '2024-05-31', 4, 302),
    (105, 24293, 1, 2024, 5, 23, 184, 0, 0, NULL, NULL, 0, 0),
    (106, 24293, 1, 2024, 5, 23, 184, 0, 0, NULL, NULL, 0, 0),
    (101, 24294, 1, 2024, 6, 20, 160, 0, 0, NULL, NULL, 0, 0),
    (102, 24294, 1, 2024, 6, 20, 160, 0, 0, NULL, NULL, 0, 0),
    (103, 24294, 1, 2024, 6, 20, 160, 0, 0, NULL, NULL, 0, 0),
    (105, 24294, 1, 2024, 6, 20, 160, 0, 0, NULL, NULL, 0, 0),
    (106, 24294, 1, 2024, 6, 20, 160, 0, 0, NULL, NULL, 0, 0),
    (101, 24295, 1, 2024, 7, 9, 71, 0, 0, NULL, NULL, 0, 0),
    (101, 24295, 7, 2024, 7, 10, 80, 0, 0, NULL, NULL, 5, 7001),
    (101, 24295, 8, 2024, 7, 3, 24, 0, 0, NULL, NULL, 6, 8001),
    (102, 24295, 1, 2024, 7, 22, 175, 0, 0, NULL, NULL, 0, 0),
    (103, 24295, 1, 2024, 7, 22, 175, 0, 0, NULL, NULL, 0, 0),
    (105, 24295, 1, 2024, 7, 22, 175, 0, 0, NULL, NULL, 0, 0),
    (106, 24295, 1, 2024, 7, 22, 175, 0, 0, NULL, NULL, 0, 0);

-- July's leave and sick leave of the first employee, which his time-sheet rows link to.
INSERT INTO dbo.pr_leave (pid, auto_leave, fromd, rrdays, rrhours) VALUES
    (101, 7001, '2024-07-22', 10, 80);
INSERT INTO dbo.pr_ill (pid, auto_ill, fromd, rrdays, rrhours) VALUES
    (101, 8001, '2024-07-08', 3, 24);

-- Dependants of the person of two employee records: two of one type and amount and one of
-- another on the second record, one on the first record until February.
INSERT INTO dbo.sl_children (emp_id, d_from, d_to, t_priv, n) VALUES
    (105, '2024-01-01', '2024-12-31', 0, 1400),
    (105, '2024-01-01', '2024-12-31', 0, 1400),
    (105, '2024-03-01', '2024-12-31', 1, 3000),
    (104, '2023-06-01', '2024-02-29', 0, 1400);

-- Standing payments: the firm's 1000 and its income tax for everybody, the bonus and the
-- loan of one employee, half the firm's payment for another.
INSERT INTO dbo.sl_apay (pay_id, firm_id, prc, summa, d_from, d_to) VALUES
    (3, 1, 0, 1000, '2024-01-01', '2024-12-31'),
    (5, 1, 13, 0, '2024-01-01', '2024-12-31');
INSERT INTO dbo.sl_cpay (emp_id, pay_id, prc, summa, d_from, d_to) VALUES
    (101, 2, 10, 0, '2024-01-01', '2024-12-31');
INSERT INTO dbo.sl_cret (emp_id, pay_id, prc, summa, d_from, d_to, summa_all, summa_r) VALUES
    (101, 6, 0, 2000, '2024-01-01', '2024-12-31', 10000, 0);
INSERT INTO dbo.sl_lpay (emp_id, pay_id, prc, d_from, d_to) VALUES
    (102, 3, 50, '2024-01-01', '2024-12-31');

-- Minimum wages: type 1 from January and from the last day of June, type 2 from March, and
-- the firm's own from January.
INSERT INTO dbo.sl_minzp (d, t, summa) VALUES
    ('2024-01-01', 1, 19242), ('2024-06-30', 1, 20000), ('2024-03-10', 2, 15000);
INSERT INTO dbo.min_zp2 (d, zp) VALUES ('2024-01-01', 25000);

-- Other incomes of the first employee: one taxed in May, one untaxed in April.
INSERT INTO dbo.sl_tprofit (id, t_pay, gni_id, acc_id, acc, sub) VALUES
    (7, 1, 2000, 0, '91', '01'), (8, 1, 1010, 0, '91', '02');
INSERT INTO dbo.sl_profit (emp_id, tprofit_id, priv_tprofit_id, d, summa, priv, tax, tax3,
    profit_type, n_dirm, id_main) VALUES
    (101, 7, NULL, '2024-05-12', 5000, 0, 650, 0, 1, 0, 0),
    (101, 8, 7, '2024-04-03', 1200, 100, 0, 0, 2, 0, 0);
-- The untaxed income is in a pay table of incomes.
INSERT INTO dbo.sl_pay_tbl VALUES (951, 'Прочие доходы');
INSERT INTO dbo.sl_tprofit_pay (pay_tbl_id, tprofit_id, d_from, d_to) VALUES
    (951, 8, '2024-01-01', '2024-12-31');

-- Settings: a constant of two firms, one of a table's object, and pay-type parameters
-- written with a decimal point, a decimal comma and a word after the number.
INSERT INTO dbo.hr_setup (name, firm_id, arm, table_name, table_id, value, d_from, d_to) VALUES
    ('ЗП_Аванс', 1, 'SL', 'HR', NULL, '40', '2024-01-01', '2024-12-31'),
    ('ЗП_Аванс', 2, 'SL', 'HR', NULL, '55', '2024-01-01', '2024-12-31'),
    ('ЗП_Норма', 1, 'SL', 'SL_PAY', '1', 'восемь', '2024-01-01', '2024-12-31'),
    ('Коэфф', 1, 'SL', 'SL_PAY', '1', '12.5', '2024-01-01', '2024-12-31'),
    ('Коэфф', 1, 'SL', 'SL_PAY', '2', '12,5', '2024-01-01', '2024-12-31'),
    ('Коэфф', 1, 'SL', 'SL_PAY', '3', '12.5 руб', '2024-01-01', '2024-12-31');
