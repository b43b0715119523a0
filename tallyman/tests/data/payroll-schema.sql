-- The payroll tables of the application database as the payroll engine reads and writes
-- them, in PostgreSQL versions for the tests: the tables of application-objects.sql
-- widened, the others made anew. Run after application-objects.sql, as one text, again and
-- again.

ALTER TABLE dbo.sl_pay ADD COLUMN IF NOT EXISTS acc_id integer DEFAULT 0,
    ADD COLUMN IF NOT EXISTS pacc varchar(33) DEFAULT '',
    ADD COLUMN IF NOT EXISTS psub varchar(33) DEFAULT '',
    ADD COLUMN IF NOT EXISTS theme_id integer DEFAULT 0,
    ADD COLUMN IF NOT EXISTS t_pay integer DEFAULT 1,
    ADD COLUMN IF NOT EXISTS w_zero integer DEFAULT 0,
    ADD COLUMN IF NOT EXISTS pay_ord integer DEFAULT 0,
    ADD COLUMN IF NOT EXISTS time_dep integer DEFAULT 0;
ALTER TABLE dbo.hr_dept ADD COLUMN IF NOT EXISTS firm_id integer,
    ADD COLUMN IF NOT EXISTS name varchar(60);
ALTER TABLE dbo.hr_syspay ADD COLUMN IF NOT EXISTS pay_id integer,
    ADD COLUMN IF NOT EXISTS pay_period varchar(20),
    ADD COLUMN IF NOT EXISTS time_period varchar(20),
    ADD COLUMN IF NOT EXISTS iso varchar(7),
    ADD COLUMN IF NOT EXISTS pay_tbl_id integer;
ALTER TABLE dbo.sl_trace ADD COLUMN IF NOT EXISTS firm_id integer;

DROP TABLE IF EXISTS dbo.sl_payc, dbo.sl_emp, dbo.sl_rep, dbo.emps, dbo.pr_emp, dbo.pr_trans,
    dbo.vpr_wk_type, dbo.prv_emp_categ2, dbo.sl_tabel, dbo.sl_ytabel, dbo.sl_apay, dbo.sl_cpay,
    dbo.sl_cret,
    dbo.sl_lpay, dbo.sl_pay_tbl, dbo.sl_pay_pay, dbo.sl_tprofit_pay, dbo.sl_tprofit,
    dbo.sl_profit, dbo.hr_regim, dbo.sl_minzp, dbo.min_zp2, dbo.hr_firm, dbo.hr_accgrp,
    dbo.sl_ngrdept, dbo.sl_ngremp, dbo.gl_accchart, dbo.gl_accvsfirms, dbo.gl_planacc,
    dbo.setup, dbo.sl_lic, dbo.z_using, dbo.sl_closed, dbo.pr_leave, dbo.pr_ill,
    dbo.sl_children CASCADE;

CREATE TABLE dbo.sl_payc (pay_id integer PRIMARY KEY, prog bytea);
CREATE TABLE dbo.sl_emp (s_id varchar(30), emp_id integer, tab_n varchar(15),
    fname varchar(79), dept_id integer, card_id integer, calc_n integer DEFAULT 0);
CREATE TABLE dbo.sl_rep (s_id varchar(30), emp_id integer);
CREATE TABLE dbo.emps (st varchar(30), pid integer, num_tab varchar(15), fname varchar(79));
CREATE TABLE dbo.pr_emp (id integer PRIMARY KEY, card_id integer, firm_id integer,
    avans numeric(12,2) DEFAULT 0, d_in date, d_out date);
CREATE TABLE dbo.pr_trans (id integer PRIMARY KEY, emp_id integer, firm_id integer,
    d_from date, d_to date, syspay_id integer, regim_id integer, empstat_id integer,
    categ_id integer, k1 numeric(12,4) DEFAULT 0, k2 numeric(12,4) DEFAULT 0,
    bal_account varchar(33) DEFAULT '', sub_bal_acc varchar(33) DEFAULT '',
    theme_id integer DEFAULT 0, number_w numeric(8,3) DEFAULT 1, cust_id integer DEFAULT 0,
    wage numeric(12,2), dept_id integer, sfinanc_id integer DEFAULT 0);
CREATE TABLE dbo.vpr_wk_type (work_code integer, calc_n integer);
CREATE TABLE dbo.prv_emp_categ2 (emp_id integer, categ2_id integer, d_from date, d_to date);
CREATE TABLE dbo.sl_tabel (id serial PRIMARY KEY, emp_id integer, cmonth integer,
    pay_id integer, tyear integer, tmonth integer, days numeric(8,3), hours numeric(8,3),
    prc numeric(8,3), summa numeric(12,2), d_from date, d_to date, k1 numeric(12,4),
    k2 numeric(12,4), id_main integer, n_dirm integer, n_tab integer, acc varchar(33),
    sub varchar(33), dept_id integer, theme_id integer, cust_id integer, regim_id integer,
    syspay_id integer, categ2_id integer, sfinanc_id integer, trans_id integer,
    dept2_id integer, not_approved integer);
-- The time sheets of closed months, as the open months' one.
CREATE TABLE dbo.sl_ytabel (LIKE dbo.sl_tabel INCLUDING DEFAULTS);
CREATE TABLE dbo.sl_apay (id serial PRIMARY KEY, pay_id integer, firm_id integer,
    prc numeric(8,3), summa numeric(12,2), d_from date, d_to date, categ2_id integer,
    sfinanc_id integer);
CREATE TABLE dbo.sl_cpay (id serial PRIMARY KEY, emp_id integer, pay_id integer,
    prc numeric(8,3), summa numeric(12,2), d_from date, d_to date, id_main integer,
    n_dirm integer, acc varchar(33), sub varchar(33), theme_id integer, cust_id integer,
    categ2_id integer, sfinanc_id integer, trans_id integer);
CREATE TABLE dbo.sl_cret (id serial PRIMARY KEY, emp_id integer, pay_id integer,
    prc numeric(8,3), summa numeric(12,2), d_from date, d_to date, summa_all numeric(12,2),
    summa_r numeric(12,2), acc varchar(33), sub varchar(33), theme_id integer,
    cust_id integer, categ2_id integer, sfinanc_id integer, trans_id integer);
CREATE TABLE dbo.sl_lpay (emp_id integer, pay_id integer, prc numeric(8,3), d_from date,
    d_to date);
CREATE TABLE dbo.sl_pay_tbl (id integer PRIMARY KEY, sname varchar(40));
CREATE TABLE dbo.sl_pay_pay (pay_tbl_id integer, pay_id integer, cm_from integer,
    cm_to integer);
CREATE TABLE dbo.sl_tprofit_pay (pay_tbl_id integer, tprofit_id integer, d_from date,
    d_to date);
CREATE TABLE dbo.sl_tprofit (id integer PRIMARY KEY, t_pay integer, gni_id integer,
    acc_id integer, acc varchar(33), sub varchar(33));
CREATE TABLE dbo.sl_profit (id serial PRIMARY KEY, emp_id integer, tprofit_id integer,
    priv_tprofit_id integer, d date, summa numeric(12,2), priv numeric(12,2),
    tax numeric(12,2), tax3 numeric(12,2), profit_type integer, n_dirm integer,
    id_main integer);
CREATE TABLE dbo.hr_regim (id integer PRIMARY KEY, sname varchar(31), regim_id integer,
    regim_id_w integer, regim_id_n integer, d_time numeric(8,2), w_time numeric(8,2),
    w_days integer, s_time numeric(8,2), s_period varchar(20));
CREATE TABLE dbo.sl_minzp (d date, t integer, summa numeric(12,2));
CREATE TABLE dbo.min_zp2 (d date, zp numeric(12,2));
CREATE TABLE dbo.hr_firm (id integer PRIMARY KEY, sname varchar(40));
CREATE TABLE dbo.hr_accgrp (id integer PRIMARY KEY, name varchar(40));
CREATE TABLE dbo.sl_ngrdept (id integer PRIMARY KEY, name varchar(40));
CREATE TABLE dbo.sl_ngremp (id integer PRIMARY KEY, name varchar(40));
CREATE TABLE dbo.gl_accchart (id integer PRIMARY KEY, idplanacc integer, acc varchar(33),
    sub varchar(33), name varchar(60));
CREATE TABLE dbo.gl_accvsfirms (idplanacc integer, idfirm integer, ismain integer);
CREATE TABLE dbo.gl_planacc (id integer PRIMARY KEY);
CREATE TABLE dbo.setup (id_firm integer);
CREATE TABLE dbo.pr_leave (pid integer, auto_leave integer, fromd date, rrdays numeric(8,3),
    rrhours numeric(8,3));
CREATE TABLE dbo.pr_ill (pid integer, auto_ill integer, fromd date, rrdays numeric(8,3),
    rrhours numeric(8,3));
CREATE TABLE dbo.sl_children (id serial PRIMARY KEY, emp_id integer, d_from date, d_to date,
    t_priv integer, n numeric(12,2));

-- Length of service of a person on a date: the years, months or days (part 'Y', 'M', 'D')
-- of his employee records up to the date, added up with 30 days to a month.
CREATE OR REPLACE FUNCTION dbo.pr_fn_calc_staj_tot(p_kind integer, p_card integer,
    p_d timestamp, p_part varchar) RETURNS integer
LANGUAGE sql AS $$
    SELECT CAST(date_part(CASE p_part WHEN 'Y' THEN 'year' WHEN 'M' THEN 'month' ELSE 'day' END,
               t.total) AS integer)
    FROM (SELECT justify_interval(coalesce(sum(age(least(coalesce(e.d_out, CAST(p_d AS date)),
                 CAST(p_d AS date)), e.d_in)), interval '0')) AS total
          FROM dbo.pr_emp e WHERE e.card_id = p_card AND e.d_in <= p_d) t
$$;

-- The personal accounts: 31 columns written, the id and the work month.
CREATE TABLE dbo.sl_lic (id serial PRIMARY KEY, emp_id integer NOT NULL, tyear integer,
    tmonth integer, days numeric(10,3), hours numeric(10,3), pay_id integer,
    prc numeric(10,3), summa numeric(14,2), cmonth integer, cmr integer, dept_id integer,
    acc_id integer, id_main integer, n_dirm integer, theme_id integer, firm_id integer,
    categ_id integer, status_id integer, categ2_id integer, cust_id integer,
    tabel_id integer, mmonth integer, acc varchar(33), sub varchar(33), p varchar(1),
    days128 numeric(10,3), sfinanc_id integer, n1 integer, n2 integer, trans_id integer,
    dept2_id integer);

-- The run log.
CREATE TABLE dbo.z_using (id serial PRIMARY KEY, d timestamp, uname varchar(128),
    st varchar(30), p varchar(1), y integer, m integer, shop integer, id_firm integer,
    pid integer, ngr integer, ngr2 integer, idl integer, nemps integer,
    wait_sec integer, prep_sec integer, del_sec integer, d_to timestamp);

-- Months closed per firm; cm_closed answers 1 for them.
CREATE TABLE dbo.sl_closed (cm integer, firm_id integer);
CREATE OR REPLACE FUNCTION dbo.cm_closed(p_cm integer, p_firm integer, p_kind varchar,
    p_x integer, p_station varchar, p_y integer) RETURNS integer
LANGUAGE sql AS $$
    SELECT CASE WHEN EXISTS (SELECT 1 FROM dbo.sl_closed WHERE cm = p_cm AND firm_id = p_firm)
           THEN 1 ELSE 0 END
$$;

CREATE OR REPLACE FUNCTION dbo.suser_name() RETURNS varchar(128)
LANGUAGE sql AS $$ SELECT CAST(current_user AS varchar(128)) $$;
