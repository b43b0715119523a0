-- What the repository model needs of the compatibility schema, for a database that does not
-- have it yet: the schema dbo, the case-insensitive collation "ci" and the search path of
-- the programs. Each is made only when it is missing, so this is harmless after the
-- compatibility schema.
DO $$
BEGIN
    IF to_regnamespace('dbo') IS NULL THEN
        CREATE SCHEMA dbo;
    END IF;
    IF to_regcollation('dbo.ci') IS NULL AND to_regcollation('tsql.ci') IS NULL
       AND to_regcollation('public.ci') IS NULL THEN
        CREATE COLLATION dbo.ci
            (provider = icu, locale = 'und-u-ks-level2', deterministic = false);
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_db_role_setting s
                   JOIN pg_database d ON d.oid = s.setdatabase
                   WHERE d.datname = current_database() AND s.setrole = 0
                     AND EXISTS (SELECT 1 FROM unnest(s.setconfig) c
                                 WHERE c LIKE 'search_path=%')) THEN
        EXECUTE format('ALTER DATABASE %I SET search_path = dbo, tsql, pg_catalog, public',
                       current_database());
    END IF;
END
$$;
