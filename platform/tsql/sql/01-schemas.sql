-- Compatibility schema, part 1: schemas, the search path, the case-insensitive collation
-- and its domains. Every statement may run again on a database that has them already.

CREATE SCHEMA IF NOT EXISTS dbo;
CREATE SCHEMA IF NOT EXISTS tsql;
-- The catalog views live in sys, which is never on the search path: it would hide the
-- system's tables named like its views.
CREATE SCHEMA IF NOT EXISTS sys;

GRANT USAGE ON SCHEMA dbo, tsql, sys TO PUBLIC;

-- Names compare as on SQL Server with a case-insensitive collation: case is ignored,
-- accents (and the two dotted letters) are not.
CREATE COLLATION IF NOT EXISTS tsql.ci
    (provider = icu, locale = 'und-u-ks-level2', deterministic = false);

DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_type t JOIN pg_namespace n ON n.oid = t.typnamespace
                   WHERE n.nspname = 'tsql' AND t.typname = 'sysname') THEN
        CREATE DOMAIN tsql.sysname AS varchar(128) COLLATE tsql.ci;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_type t JOIN pg_namespace n ON n.oid = t.typnamespace
                   WHERE n.nspname = 'tsql' AND t.typname = 'ci_text') THEN
        CREATE DOMAIN tsql.ci_text AS text COLLATE tsql.ci;
    END IF;
    -- T-SQL's bit and tinyint columns: a bit holds 0 and 1, which tsql.bit_values makes of
    -- any other number written to it; a tinyint holds 0 to 255 and refuses the rest.
    IF NOT EXISTS (SELECT 1 FROM pg_type t JOIN pg_namespace n ON n.oid = t.typnamespace
                   WHERE n.nspname = 'tsql' AND t.typname = 'bit') THEN
        CREATE DOMAIN tsql.bit AS smallint;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_type t JOIN pg_namespace n ON n.oid = t.typnamespace
                   WHERE n.nspname = 'tsql' AND t.typname = 'tinyint') THEN
        CREATE DOMAIN tsql.tinyint AS smallint
            CONSTRAINT tinyint_range CHECK (VALUE BETWEEN 0 AND 255);
    END IF;
END $$;

-- Our functions come before pg_catalog so that they win over built-ins of the same
-- signature; unqualified tables land in dbo. A database made from this one as a
-- template does not inherit the setting and calls the function itself.
CREATE OR REPLACE FUNCTION tsql.apply_database_settings() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    EXECUTE format('ALTER DATABASE %I SET search_path = dbo, tsql, pg_catalog, public',
                   current_database());
END $$;

DO $$ BEGIN PERFORM tsql.apply_database_settings(); END $$;
SET search_path = dbo, tsql, pg_catalog, public;

-- The application roles of the database: NOLOGIN roles named here.
CREATE TABLE IF NOT EXISTS tsql.application_roles (
    role_name name PRIMARY KEY
);
REVOKE ALL ON tsql.application_roles FROM PUBLIC;
