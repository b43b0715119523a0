-- The application database's objects the Z library calls, in PostgreSQL versions for the
-- tests: the session parameters, the audit numbers, the debug and trace tables, the
-- settings of HR_SETUP and the personnel reference tables. Run as one text, again and
-- again: every object is dropped or replaced first.

CREATE SEQUENCE IF NOT EXISTS dbo.audsid_sequence;

CREATE OR REPLACE FUNCTION dbo.audsid_nextval() RETURNS bigint
LANGUAGE sql AS $$ SELECT nextval('dbo.audsid_sequence') $$;

CREATE OR REPLACE FUNCTION dbo.sessionid() RETURNS varchar(30)
LANGUAGE sql AS $$ SELECT CAST(pg_backend_pid() AS varchar(30)) $$;

-- Named values of a server session.
CREATE TABLE IF NOT EXISTS dbo.session_params (
    session_id varchar(30) NOT NULL,
    name       varchar(128) NOT NULL,
    value      varchar(4000),
    PRIMARY KEY (session_id, name)
);

CREATE OR REPLACE FUNCTION dbo.put_param(p_name varchar, p_value varchar) RETURNS void
LANGUAGE sql AS $$
    INSERT INTO dbo.session_params (session_id, name, value)
    VALUES (dbo.sessionid(), p_name, p_value)
    ON CONFLICT (session_id, name) DO UPDATE SET value = EXCLUDED.value
$$;

CREATE OR REPLACE FUNCTION dbo.get_param(p_name varchar) RETURNS varchar
LANGUAGE sql AS $$
    SELECT value FROM dbo.session_params WHERE session_id = dbo.sessionid() AND name = p_name
$$;

-- '-all-' removes every value of the session.
CREATE OR REPLACE FUNCTION dbo.del_param(p_name varchar) RETURNS void
LANGUAGE sql AS $$
    DELETE FROM dbo.session_params
    WHERE session_id = dbo.sessionid() AND (p_name = '-all-' OR name = p_name)
$$;

-- The values of sessions that have ended.
CREATE OR REPLACE FUNCTION dbo.delnonactiveseance(p_kind varchar) RETURNS void
LANGUAGE sql AS $$
    DELETE FROM dbo.session_params
    WHERE session_id NOT IN (SELECT CAST(pid AS varchar(30)) FROM pg_stat_activity)
$$;

CREATE OR REPLACE VIEW dbo.dual AS SELECT CAST('X' AS varchar(1)) AS dummy;

-- The host word CURSTATION stands for the workstation; the test host writes it as a call.
CREATE OR REPLACE FUNCTION dbo.curstation() RETURNS varchar(30)
LANGUAGE sql AS $$ SELECT CAST('test-station' AS varchar(30)) $$;

CREATE TABLE IF NOT EXISTS dbo.sl_zdebug (
    id   serial PRIMARY KEY,
    s_id varchar(30),
    s    varchar(2000)
);

CREATE TABLE IF NOT EXISTS dbo.sl_trace (
    id      serial PRIMARY KEY,
    emp_id  integer,
    firm_id integer,
    pay_id  integer,
    tyear   integer,
    tmonth  integer,
    ind     integer,
    cmonth  integer,
    id_main integer,
    n_dirm  integer,
    remark  varchar(1000)
);

CREATE TABLE IF NOT EXISTS dbo.hr_setup (
    id         serial PRIMARY KEY,
    name       varchar(123) NOT NULL,
    firm_id    integer,
    arm        varchar(19) NOT NULL DEFAULT 'HR',
    table_name varchar(31),
    table_id   varchar(31),
    value      varchar(259),
    d_from     date NOT NULL,
    d_to       date NOT NULL
);

CREATE TABLE IF NOT EXISTS dbo.sl_pay (
    id    integer PRIMARY KEY,
    sname varchar(31)
);

CREATE TABLE IF NOT EXISTS dbo.hr_dept (
    id           integer PRIMARY KEY,
    d_from       date,
    d_to         date,
    dept_succ_id integer
);

CREATE TABLE IF NOT EXISTS dbo.sl_calend (
    regim_id integer NOT NULL,
    t        integer NOT NULL,
    d        date NOT NULL,
    h        numeric(6,2),
    h_eveng  numeric(6,2),
    h_night  numeric(6,2)
);

-- A table of one row, over which the Z built-in DO_SQLFUNC evaluates SQL expressions.
CREATE TABLE IF NOT EXISTS dbo.hr_syspay (id integer PRIMARY KEY);
INSERT INTO dbo.hr_syspay SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM dbo.hr_syspay);

-- Rows of documents that another program builds: Word commands and Excel cells by target id.
CREATE TABLE IF NOT EXISTS dbo.hr_exp_word (
    s_id varchar(30) NOT NULL,
    n    integer NOT NULL,
    s0   varchar(80),
    s1   varchar(4000)
);
CREATE TABLE IF NOT EXISTS dbo.hr_exp_excel (
    s_id  varchar(30) NOT NULL,
    n     integer NOT NULL,
    r     integer,
    c     integer,
    s1    varchar(4000),
    isnum varchar(2)
);
