-- Compatibility schema, part 3: the catalog views of sys over pg_catalog, with the
-- columns the system reads. Object and principal ids are the PostgreSQL oids as integers
-- (oid::integer, which wraps an oid past 2^31 to a negative id and never fails; id::oid
-- wraps it back); names and type letters compare case-insensitively, as in a
-- case-insensitive SQL Server database.

-- Earlier installs gave the flags of the views as booleans; SQL Server's are numbers that
-- the system's texts compare with 0 and 1. A view's column cannot change its type in place,
-- so those views are made again (a view of the database built on them stops the install).
DO $$
BEGIN
    IF EXISTS (SELECT 1 FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid
               JOIN pg_namespace n ON n.oid = c.relnamespace
               WHERE n.nspname = 'sys' AND c.relname = 'objects'
                 AND a.attname = 'is_ms_shipped' AND a.atttypid = 'boolean'::regtype) THEN
        DROP VIEW sys.tables, sys.views, sys.objects, sys.columns, sys.types,
                  sys.sql_modules, sys.database_principals;
    END IF;
END $$;

CREATE OR REPLACE VIEW sys.schemas AS
SELECT n.nspname::varchar::tsql.sysname AS name,
       n.oid::integer AS schema_id,
       n.nspowner::integer AS principal_id
FROM pg_namespace n
WHERE n.nspname NOT LIKE 'pg\_toast%' AND n.nspname NOT LIKE 'pg\_temp%';

-- Tables ('U', and 'S' for the server's own: those of pg_catalog and information_schema,
-- the schemas whose tables the PostgreSQL driver lists as system tables), views ('V'),
-- procedures ('P'), functions ('FN', 'TF' for those returning rows) and triggers ('TR').
CREATE OR REPLACE VIEW sys.objects AS
SELECT c.relname::varchar::tsql.sysname AS name,
       c.oid::integer AS object_id,
       NULL::integer AS principal_id,
       c.relnamespace::integer AS schema_id,
       0 AS parent_object_id,
       (CASE WHEN c.relkind IN ('v', 'm') THEN 'V'
             WHEN n.nspname IN ('pg_catalog', 'information_schema') THEN 'S'
             ELSE 'U' END)::varchar(2) COLLATE tsql.ci AS type,
       (CASE WHEN c.relkind IN ('v', 'm') THEN 'VIEW'
             WHEN n.nspname IN ('pg_catalog', 'information_schema') THEN 'SYSTEM_TABLE'
             ELSE 'USER_TABLE' END)::varchar(60) AS type_desc,
       NULL::timestamp(3) AS create_date,
       NULL::timestamp(3) AS modify_date,
       (n.nspname IN ('pg_catalog', 'information_schema', 'tsql', 'sys'))::integer AS is_ms_shipped
FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
WHERE c.relkind IN ('r', 'p', 'v', 'm')
  AND (n.nspname NOT IN ('tsql', 'sys')
       AND n.nspname NOT LIKE 'pg\_toast%' AND n.nspname NOT LIKE 'pg\_temp%')
  AND (n.nspname NOT IN ('pg_catalog', 'information_schema') OR c.relkind IN ('r', 'p'))
UNION ALL
SELECT p.proname::varchar::tsql.sysname,
       p.oid::integer,
       NULL::integer,
       p.pronamespace::integer,
       0,
       (CASE WHEN p.prokind = 'p' THEN 'P' WHEN p.proretset THEN 'TF'
             ELSE 'FN' END)::varchar(2) COLLATE tsql.ci,
       (CASE WHEN p.prokind = 'p' THEN 'SQL_STORED_PROCEDURE'
             WHEN p.proretset THEN 'SQL_TABLE_VALUED_FUNCTION'
             ELSE 'SQL_SCALAR_FUNCTION' END)::varchar(60),
       NULL::timestamp(3),
       NULL::timestamp(3),
       0
FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
WHERE p.prokind IN ('f', 'p')
  AND n.nspname NOT IN ('pg_catalog', 'information_schema', 'tsql', 'sys')
  AND p.prorettype <> 'trigger'::regtype
UNION ALL
SELECT t.tgname::varchar::tsql.sysname,
       t.oid::integer,
       NULL::integer,
       c.relnamespace::integer,
       c.oid::integer,
       'TR'::varchar(2) COLLATE tsql.ci,
       'SQL_TRIGGER'::varchar(60),
       NULL::timestamp(3),
       NULL::timestamp(3),
       0
FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid
JOIN pg_namespace n ON n.oid = c.relnamespace
-- The trigger of a table's bit columns is how the column type works, no object of SQL
-- Server's.
WHERE NOT t.tgisinternal AND t.tgfoid <> 'tsql.bit_values()'::regprocedure
  AND n.nspname NOT IN ('pg_catalog', 'information_schema', 'tsql', 'sys')
UNION ALL
-- Keys, foreign keys and checks of the tables: objects of their own on SQL Server, whose
-- names OBJECT_ID finds; a table of the same name goes before them there.
SELECT k.conname::varchar::tsql.sysname,
       k.oid::integer,
       NULL::integer,
       k.connamespace::integer,
       k.conrelid::integer,
       (CASE k.contype WHEN 'p' THEN 'PK' WHEN 'u' THEN 'UQ' WHEN 'f' THEN 'F'
             ELSE 'C' END)::varchar(2) COLLATE tsql.ci,
       (CASE k.contype WHEN 'p' THEN 'PRIMARY_KEY_CONSTRAINT'
             WHEN 'u' THEN 'UNIQUE_CONSTRAINT' WHEN 'f' THEN 'FOREIGN_KEY_CONSTRAINT'
             ELSE 'CHECK_CONSTRAINT' END)::varchar(60),
       NULL::timestamp(3),
       NULL::timestamp(3),
       0
FROM pg_constraint k JOIN pg_namespace n ON n.oid = k.connamespace
WHERE k.contype IN ('p', 'u', 'f', 'c') AND k.conrelid <> 0
  AND n.nspname NOT IN ('pg_catalog', 'information_schema', 'tsql', 'sys')
  AND n.nspname NOT LIKE 'pg\_%';

CREATE OR REPLACE VIEW sys.tables AS
SELECT name, object_id, principal_id, schema_id, parent_object_id, type, type_desc,
       create_date, modify_date, is_ms_shipped
FROM sys.objects WHERE type = 'U';

CREATE OR REPLACE VIEW sys.views AS
SELECT name, object_id, principal_id, schema_id, parent_object_id, type, type_desc,
       create_date, modify_date, is_ms_shipped
FROM sys.objects WHERE type = 'V';

-- SQL Server's names of the server's types, as the T-SQL layer writes them in table
-- definitions (nvarchar is varchar here, datetime and datetime2 are timestamp).
CREATE OR REPLACE FUNCTION tsql.type_name_of(pg_name text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
SELECT CASE $1
    WHEN 'int2' THEN 'smallint' WHEN 'int4' THEN 'int' WHEN 'int8' THEN 'bigint'
    WHEN 'float4' THEN 'real' WHEN 'float8' THEN 'float' WHEN 'bool' THEN 'boolean'
    WHEN 'bpchar' THEN 'char' WHEN 'timestamp' THEN 'datetime'
    WHEN 'timestamptz' THEN 'datetimeoffset' WHEN 'bytea' THEN 'varbinary'
    WHEN 'uuid' THEN 'uniqueidentifier'
    ELSE $1 END
$$;

-- The length in bytes SQL Server gives a column of the type: -1 for a text or bytes
-- without a limit, the storage of a decimal by its precision.
CREATE OR REPLACE FUNCTION tsql.type_max_length(pg_name text, pg_length smallint,
                                                modifier integer) RETURNS smallint
LANGUAGE sql IMMUTABLE AS $$
SELECT (CASE
    WHEN $1 IN ('varchar', 'bpchar') THEN CASE WHEN $3 > 4 THEN $3 - 4 ELSE -1 END
    WHEN $1 IN ('text', 'bytea') THEN -1
    WHEN $1 = 'numeric' THEN
        CASE WHEN $3 < 4 THEN 17
             WHEN (($3 - 4) >> 16) & 65535 <= 9 THEN 5
             WHEN (($3 - 4) >> 16) & 65535 <= 19 THEN 9
             WHEN (($3 - 4) >> 16) & 65535 <= 28 THEN 13 ELSE 17 END
    WHEN $1 = 'timestamp' THEN 8
    WHEN $1 = 'uuid' THEN 16
    ELSE $2 END)::smallint
$$;

CREATE OR REPLACE FUNCTION tsql.type_precision(pg_name text, modifier integer) RETURNS smallint
LANGUAGE sql IMMUTABLE AS $$
SELECT (CASE
    WHEN $1 = 'numeric' THEN CASE WHEN $2 > 4 THEN (($2 - 4) >> 16) & 65535 ELSE 38 END
    WHEN $1 = 'int2' THEN 5 WHEN $1 = 'int4' THEN 10 WHEN $1 = 'int8' THEN 19
    WHEN $1 = 'float8' THEN 53 WHEN $1 = 'float4' THEN 24 WHEN $1 = 'bool' THEN 1
    WHEN $1 IN ('timestamp', 'timestamptz') THEN 23
    ELSE 0 END)::smallint
$$;

CREATE OR REPLACE FUNCTION tsql.type_scale(pg_name text, modifier integer) RETURNS smallint
LANGUAGE sql IMMUTABLE AS $$
SELECT (CASE
    WHEN $1 = 'numeric' THEN CASE WHEN $2 > 4 THEN ($2 - 4) & 65535 ELSE 0 END
    WHEN $1 IN ('timestamp', 'timestamptz', 'time') THEN CASE WHEN $2 >= 0 THEN $2 ELSE 6 END
    ELSE 0 END)::smallint
$$;

-- The server's types and the types of tsql are system types (ids below 257, numbered
-- in oid order); domains and other types of the database are user types (id = oid).
CREATE OR REPLACE VIEW sys.types AS
WITH listed AS (
    SELECT t.oid, t.typname, t.typnamespace, t.typtype, t.typbasetype, t.typlen,
           t.typtypmod, t.typnotnull, t.typcollation, n.nspname,
           n.nspname IN ('pg_catalog', 'tsql') AS is_system
    FROM pg_type t JOIN pg_namespace n ON n.oid = t.typnamespace
    -- The server's bit strings are left out: bit is SQL Server's number type tsql.bit.
    WHERE t.typisdefined AND t.typname NOT LIKE '\_%'
      AND ((n.nspname = 'pg_catalog' AND t.typtype = 'b' AND t.typname NOT IN ('bit', 'varbit')
            AND t.typcategory IN ('B', 'D', 'N', 'S', 'T', 'U', 'V'))
           OR (n.nspname NOT IN ('pg_catalog', 'information_schema', 'sys')
               AND n.nspname NOT LIKE 'pg\_%' AND t.typtype IN ('d', 'e')))
), numbered AS (
    SELECT l.*,
           CASE WHEN l.is_system
                THEN (row_number() OVER (PARTITION BY l.is_system ORDER BY l.oid))::integer
                ELSE l.oid::integer END AS type_id
    FROM listed l
)
SELECT (CASE WHEN t.is_system THEN tsql.type_name_of(t.typname::text) ELSE t.typname END)
           ::varchar::tsql.sysname AS name,
       coalesce(b.type_id, t.type_id) AS system_type_id,
       t.type_id AS user_type_id,
       t.typnamespace::integer AS schema_id,
       NULL::integer AS principal_id,
       tsql.type_max_length(coalesce(b.typname, t.typname)::text, coalesce(b.typlen, t.typlen),
                            t.typtypmod) AS max_length,
       tsql.type_precision(coalesce(b.typname, t.typname)::text, t.typtypmod) AS precision,
       tsql.type_scale(coalesce(b.typname, t.typname)::text, t.typtypmod) AS scale,
       (SELECT c.collname::varchar::tsql.sysname FROM pg_collation c
        WHERE c.oid = t.typcollation) AS collation_name,
       (NOT t.typnotnull)::integer AS is_nullable,
       (NOT t.is_system)::integer AS is_user_defined,
       0 AS is_assembly_type,
       0 AS default_object_id,
       0 AS rule_object_id,
       0 AS is_table_type
FROM numbered t LEFT JOIN numbered b ON b.oid = t.typbasetype;

CREATE OR REPLACE VIEW sys.columns AS
SELECT a.attrelid::integer AS object_id,
       a.attname::varchar::tsql.sysname AS name,
       a.attnum::integer AS column_id,
       coalesce(t.system_type_id, 0) AS system_type_id,
       coalesce(t.user_type_id, 0) AS user_type_id,
       tsql.type_max_length(bt.typname::text, bt.typlen,
                            CASE WHEN a.atttypmod <> -1 THEN a.atttypmod ELSE ty.typtypmod END)
           AS max_length,
       tsql.type_precision(bt.typname::text,
                           CASE WHEN a.atttypmod <> -1 THEN a.atttypmod ELSE ty.typtypmod END)
           AS precision,
       tsql.type_scale(bt.typname::text,
                       CASE WHEN a.atttypmod <> -1 THEN a.atttypmod ELSE ty.typtypmod END)
           AS scale,
       -- The database's default collation has no name a definition could give.
       (SELECT c.collname::varchar::tsql.sysname FROM pg_collation c
        WHERE c.oid = a.attcollation AND a.attcollation <> 0 AND c.collname <> 'default')
           AS collation_name,
       (NOT a.attnotnull)::integer AS is_nullable,
       (a.attidentity <> '' OR pg_get_serial_sequence(a.attrelid::regclass::text, a.attname)
                               IS NOT NULL)::integer AS is_identity,
       (a.attgenerated <> '')::integer AS is_computed,
       0 AS default_object_id,
       0 AS rule_object_id
FROM pg_attribute a
JOIN pg_class r ON r.oid = a.attrelid AND r.relkind IN ('r', 'p', 'v', 'm')
JOIN pg_type ty ON ty.oid = a.atttypid
JOIN pg_type bt ON bt.oid = CASE WHEN ty.typtype = 'd' THEN ty.typbasetype ELSE ty.oid END
LEFT JOIN sys.types t ON t.schema_id = ty.typnamespace::integer
                     AND t.name = (CASE WHEN ty.typnamespace = 'pg_catalog'::regnamespace
                                        THEN tsql.type_name_of(ty.typname::text)
                                        ELSE ty.typname::text END) COLLATE "default"
WHERE a.attnum > 0 AND NOT a.attisdropped;

-- The text of views, functions, procedures and triggers.
CREATE OR REPLACE VIEW sys.sql_modules AS
SELECT c.oid::integer AS object_id,
       ('CREATE VIEW ' || quote_ident(n.nspname) || '.' || quote_ident(c.relname) || E' AS\n'
        || pg_get_viewdef(c.oid))::text AS definition,
       1 AS uses_ansi_nulls,
       1 AS uses_quoted_identifier
FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
WHERE c.relkind IN ('v', 'm')
  AND n.nspname NOT IN ('pg_catalog', 'information_schema', 'tsql', 'sys')
UNION ALL
SELECT p.oid::integer, pg_get_functiondef(p.oid), 1, 1
FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
WHERE p.prokind IN ('f', 'p')
  AND n.nspname NOT IN ('pg_catalog', 'information_schema', 'tsql', 'sys')
UNION ALL
SELECT t.oid::integer, pg_get_triggerdef(t.oid, true), 1, 1
FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid
JOIN pg_namespace n ON n.oid = c.relnamespace
-- The trigger of a table's bit columns is how the column type works, no object of SQL
-- Server's.
WHERE NOT t.tgisinternal AND t.tgfoid <> 'tsql.bit_values()'::regprocedure
  AND n.nspname NOT IN ('pg_catalog', 'information_schema', 'tsql', 'sys');

-- Roles that log in are users ('S'), the roles named in tsql.application_roles are
-- application roles ('A'), other roles are database roles ('R'), as is public. The
-- server's own pg_ roles are left out.
CREATE OR REPLACE VIEW sys.database_principals AS
SELECT r.rolname::varchar::tsql.sysname AS name,
       r.oid::integer AS principal_id,
       (CASE WHEN a.role_name IS NOT NULL THEN 'A' WHEN r.rolcanlogin THEN 'S'
             ELSE 'R' END)::varchar(1) COLLATE tsql.ci AS type,
       (CASE WHEN a.role_name IS NOT NULL THEN 'APPLICATION_ROLE'
             WHEN r.rolcanlogin THEN 'SQL_USER' ELSE 'DATABASE_ROLE' END)::varchar(60)
           AS type_desc,
       (CASE WHEN r.rolcanlogin OR a.role_name IS NOT NULL THEN 'dbo' END)::varchar
           ::tsql.sysname AS default_schema_name,
       NULL::timestamp(3) AS create_date,
       NULL::timestamp(3) AS modify_date,
       NULL::integer AS owning_principal_id,
       0 AS is_fixed_role
FROM pg_roles r LEFT JOIN tsql.application_roles a ON a.role_name = r.rolname
WHERE r.rolname NOT LIKE 'pg\_%'
UNION ALL
SELECT 'public', 0, 'R', 'DATABASE_ROLE', NULL, NULL, NULL, NULL, 1;

-- The server's logins: every role that logs in, as an SQL login ('S'); the server's own
-- pg_ roles are left out.
CREATE OR REPLACE VIEW sys.server_principals AS
SELECT r.rolname::varchar::tsql.sysname AS name,
       r.oid::integer AS principal_id,
       'S'::varchar(1) COLLATE tsql.ci AS type,
       'SQL_LOGIN'::varchar(60) AS type_desc,
       0 AS is_disabled,
       'dbo'::varchar::tsql.sysname AS default_database_name
FROM pg_roles r
WHERE r.rolcanlogin AND r.rolname NOT LIKE 'pg\_%';

CREATE OR REPLACE VIEW sys.database_role_members AS
SELECT m.roleid::integer AS role_principal_id,
       m.member::integer AS member_principal_id
FROM pg_auth_members m
JOIN pg_roles r ON r.oid = m.roleid
JOIN pg_roles u ON u.oid = m.member
WHERE r.rolname NOT LIKE 'pg\_%' AND u.rolname NOT LIKE 'pg\_%';

-- The CONNECT permission ('CO') of every user that may connect to this database.
CREATE OR REPLACE VIEW sys.database_permissions AS
SELECT 0::smallint AS class,
       'DATABASE'::varchar(60) AS class_desc,
       0 AS major_id,
       0 AS minor_id,
       r.oid::integer AS grantee_principal_id,
       d.datdba::integer AS grantor_principal_id,
       'CO'::varchar(4) COLLATE tsql.ci AS type,
       'CONNECT'::varchar(128) AS permission_name,
       'G'::varchar(1) AS state,
       'GRANT'::varchar(60) AS state_desc
FROM pg_roles r CROSS JOIN pg_database d
WHERE d.datname = current_database() AND r.rolcanlogin AND r.rolname NOT LIKE 'pg\_%'
  AND has_database_privilege(r.oid, d.oid, 'CONNECT');

-- Every client session of the server and when it began, whoever asks: design locks of
-- sessions that are gone are told from live ones by them, whichever login took the lock.
-- PostgreSQL shows an ordinary login nothing of other logins' sessions, so this runs with
-- the rights of the schema's owner, which sees them all when it is a superuser or a member
-- of pg_read_all_stats. It gives nothing but the session numbers and their start.
CREATE OR REPLACE FUNCTION tsql.session_starts()
RETURNS TABLE (session_id integer, login_time timestamptz)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
SELECT a.pid, a.backend_start FROM pg_stat_activity a WHERE a.backend_type = 'client backend'
$$;

-- The other columns are what the asking login may see of a session (its own in full).
CREATE OR REPLACE VIEW sys.dm_exec_sessions AS
SELECT s.session_id,
       s.login_time::timestamp(3) AS login_time,
       a.client_hostname::varchar::tsql.sysname AS host_name,
       a.application_name::varchar::tsql.sysname AS program_name,
       a.usename::varchar::tsql.sysname AS login_name,
       a.state::varchar(30) AS status,
       a.datid::integer AS database_id
FROM tsql.session_starts() s
LEFT JOIN pg_stat_activity a ON a.pid = s.session_id;

GRANT SELECT ON ALL TABLES IN SCHEMA sys TO PUBLIC;

-- DATABASE_PRINCIPAL_ID(name): the principal of sys.database_principals; the current
-- user's without a name.
CREATE OR REPLACE FUNCTION tsql.database_principal_id(principal_name text DEFAULT NULL)
RETURNS integer LANGUAGE sql STABLE AS $$
SELECT CASE
    WHEN $1 IS NULL THEN (SELECT oid::integer FROM pg_roles WHERE rolname = current_user)
    ELSE (SELECT p.principal_id FROM sys.database_principals p WHERE p.name = $1 LIMIT 1)
END
$$;

-- The names that ALTER TABLE … ADD CONSTRAINT n DEFAULT … FOR column gave the defaults of
-- columns, by the server's default (pg_attrdef), whose defaults have no names. Whoever may
-- change the table's defaults may name them.
CREATE TABLE IF NOT EXISTS tsql.default_names (
    default_id oid PRIMARY KEY,
    name tsql.sysname NOT NULL
);

CREATE OR REPLACE FUNCTION tsql.default_owner(default_id oid) RETURNS oid
LANGUAGE sql STABLE AS $$
SELECT c.relowner FROM pg_catalog.pg_attrdef d JOIN pg_catalog.pg_class c ON c.oid = d.adrelid
WHERE d.oid = $1
$$;

ALTER TABLE tsql.default_names ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS default_names_read ON tsql.default_names;
CREATE POLICY default_names_read ON tsql.default_names FOR SELECT USING (true);
DROP POLICY IF EXISTS default_names_write ON tsql.default_names;
CREATE POLICY default_names_write ON tsql.default_names FOR ALL
    USING (pg_has_role(current_user, tsql.default_owner(default_id), 'USAGE'))
    WITH CHECK (pg_has_role(current_user, tsql.default_owner(default_id), 'USAGE'));
GRANT SELECT, INSERT, UPDATE, DELETE ON tsql.default_names TO PUBLIC;

CREATE OR REPLACE FUNCTION tsql.name_default(table_name text, column_name text,
                                             default_name text) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    found oid;
BEGIN
    SELECT d.oid INTO found
    FROM pg_attrdef d JOIN pg_attribute a ON a.attrelid = d.adrelid AND a.attnum = d.adnum
    WHERE d.adrelid = to_regclass(table_name) AND a.attname = column_name;
    IF found IS NULL THEN
        RAISE EXCEPTION 'the column "%" of "%" has no default', column_name, table_name
            USING ERRCODE = '42704';
    END IF;
    DELETE FROM tsql.default_names WHERE default_id = found;
    INSERT INTO tsql.default_names VALUES (found, default_name);
END $$;

-- The defaults of the columns of the database's tables, by the name given them, else by one
-- made of the table's and the column's.
CREATE OR REPLACE VIEW sys.default_constraints AS
SELECT coalesce(dn.name, ('DF_' || c.relname || '_' || a.attname)::varchar::tsql.sysname)
           AS name,
       d.oid::integer AS object_id,
       NULL::integer AS principal_id,
       c.relnamespace::integer AS schema_id,
       c.oid::integer AS parent_object_id,
       'D'::varchar(2) COLLATE tsql.ci AS type,
       'DEFAULT_CONSTRAINT'::varchar(60) AS type_desc,
       NULL::timestamp(3) AS create_date,
       NULL::timestamp(3) AS modify_date,
       0 AS is_ms_shipped,
       a.attnum::integer AS parent_column_id,
       pg_get_expr(d.adbin, d.adrelid) AS definition,
       (dn.name IS NULL)::integer AS is_system_named
FROM pg_attrdef d
JOIN pg_class c ON c.oid = d.adrelid
JOIN pg_namespace n ON n.oid = c.relnamespace
JOIN pg_attribute a ON a.attrelid = d.adrelid AND a.attnum = d.adnum
LEFT JOIN tsql.default_names dn ON dn.default_id = d.oid
WHERE a.attgenerated = '' AND n.nspname NOT IN ('pg_catalog', 'information_schema', 'tsql', 'sys')
  AND n.nspname NOT LIKE 'pg\_%';

GRANT SELECT ON sys.default_constraints TO PUBLIC;

-- SCHEMA_NAME([id]), SCHEMA_ID([name]): a schema of sys.schemas; without an argument the
-- default schema, dbo.
CREATE OR REPLACE FUNCTION tsql.schema_name() RETURNS tsql.sysname
LANGUAGE sql STABLE AS $$SELECT 'dbo'::varchar::tsql.sysname$$;

CREATE OR REPLACE FUNCTION tsql.schema_name(id integer) RETURNS tsql.sysname
LANGUAGE sql STABLE AS $$SELECT s.name FROM sys.schemas s WHERE s.schema_id = $1$$;

CREATE OR REPLACE FUNCTION tsql.schema_id() RETURNS integer
LANGUAGE sql STABLE AS $$SELECT s.schema_id FROM sys.schemas s WHERE s.name = 'dbo'$$;

CREATE OR REPLACE FUNCTION tsql.schema_id(schema text) RETURNS integer
LANGUAGE sql STABLE AS $$SELECT s.schema_id FROM sys.schemas s WHERE s.name = $1$$;

-- OBJECT_NAME(id[, database id]): an object of sys.objects, in this database only.
CREATE OR REPLACE FUNCTION tsql.object_name(id integer, database_id integer DEFAULT NULL)
RETURNS tsql.sysname LANGUAGE sql STABLE AS $$
SELECT o.name FROM sys.objects o
WHERE o.object_id = $1
  AND ($2 IS NULL OR $2 = (SELECT d.oid::integer FROM pg_database d
                           WHERE d.datname = current_database()))
LIMIT 1
$$;

-- COL_NAME(table id, column id): the column's name, as sys.columns gives it.
CREATE OR REPLACE FUNCTION tsql.col_name(table_id integer, column_id integer)
RETURNS tsql.sysname LANGUAGE sql STABLE AS $$
SELECT a.attname::varchar::tsql.sysname FROM pg_attribute a
WHERE a.attrelid = (($1::bigint + 4294967296) % 4294967296)::oid AND a.attnum = $2
  AND a.attnum > 0 AND NOT a.attisdropped
$$;

-- TYPE_NAME(type id): a type of sys.types by its user type id.
CREATE OR REPLACE FUNCTION tsql.type_name(type_id integer) RETURNS tsql.sysname
LANGUAGE sql STABLE AS $$SELECT t.name FROM sys.types t WHERE t.user_type_id = $1$$;

-- OBJECTPROPERTY(id, property): 1 or 0 for the kinds and flags of an object of
-- sys.objects; NULL for another object or property.
CREATE OR REPLACE FUNCTION tsql.objectproperty(id integer, property text) RETURNS integer
LANGUAGE sql STABLE AS $$
SELECT CASE lower($2 COLLATE "default")
    WHEN 'isusertable' THEN (o.type = 'U')::integer
    WHEN 'istable' THEN (o.type IN ('U', 'S'))::integer
    WHEN 'issystemtable' THEN (o.type = 'S')::integer
    WHEN 'isview' THEN (o.type = 'V')::integer
    WHEN 'isprocedure' THEN (o.type = 'P')::integer
    WHEN 'isscalarfunction' THEN (o.type = 'FN')::integer
    WHEN 'istablefunction' THEN (o.type = 'TF')::integer
    WHEN 'istrigger' THEN (o.type = 'TR')::integer
    WHEN 'ismsshipped' THEN o.is_ms_shipped
    WHEN 'tablehasidentity' THEN
        CASE WHEN o.type IN ('U', 'S') THEN
            (EXISTS (SELECT 1 FROM sys.columns c
                     WHERE c.object_id = o.object_id AND c.is_identity = 1))::integer END
    WHEN 'tablehasprimarykey' THEN
        CASE WHEN o.type IN ('U', 'S') THEN
            (EXISTS (SELECT 1 FROM pg_constraint k
                     WHERE k.conrelid = ((o.object_id::bigint + 4294967296) % 4294967296)::oid
                       AND k.contype = 'p'))::integer END
    WHEN 'isquotedidenton' THEN CASE WHEN o.type IN ('V', 'P', 'FN', 'TF', 'TR') THEN 1 END
    WHEN 'isansinullson' THEN CASE WHEN o.type IN ('V', 'P', 'FN', 'TF', 'TR') THEN 1 END
    WHEN 'execisquotedidenton' THEN CASE WHEN o.type IN ('P', 'FN', 'TF', 'TR') THEN 1 END
    WHEN 'execisansinullson' THEN CASE WHEN o.type IN ('P', 'FN', 'TF', 'TR') THEN 1 END
END
FROM sys.objects o WHERE o.object_id = $1
$$;
