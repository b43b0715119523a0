-- Compatibility schema, part 5: the catalog views of keys, indexes, constraints, identity
-- and computed columns, with SQL Server's columns and meanings, for the script generator.
-- Index ids count from 1 per table, the primary key's first; there are no file groups but
-- PRIMARY and no full-text catalogs.

CREATE OR REPLACE VIEW sys.identity_columns AS
SELECT c.object_id, c.name, c.column_id, c.system_type_id, c.user_type_id,
       s.seqstart AS seed_value,
       s.seqincrement AS increment_value,
       s.seqstart AS last_value
FROM sys.columns c
JOIN pg_class r ON r.oid = ((c.object_id::bigint + 4294967296) % 4294967296)::oid
JOIN pg_namespace n ON n.oid = r.relnamespace
JOIN pg_sequence s ON s.seqrelid =
    pg_get_serial_sequence(quote_ident(n.nspname) || '.' || quote_ident(r.relname),
                           c.name::text)::regclass
WHERE c.is_identity = 1;

-- Generated columns are stored: persisted, in SQL Server's words.
CREATE OR REPLACE VIEW sys.computed_columns AS
SELECT a.attrelid::integer AS object_id,
       a.attname::varchar::tsql.sysname AS name,
       a.attnum::integer AS column_id,
       pg_get_expr(d.adbin, d.adrelid) AS definition,
       1 AS is_persisted
FROM pg_attribute a
JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum
WHERE a.attgenerated <> '' AND a.attnum > 0 AND NOT a.attisdropped;

CREATE OR REPLACE VIEW sys.data_spaces AS
SELECT 'PRIMARY'::varchar::tsql.sysname AS name,
       1 AS data_space_id,
       'FG'::varchar(2) AS type,
       'ROWS_FILEGROUP'::varchar(60) AS type_desc,
       1 AS is_default;

-- The indexes of the user tables. An index that CLUSTER ordered the table by is the
-- clustered one (type 1); every other is nonclustered (type 2).
CREATE OR REPLACE VIEW sys.indexes AS
SELECT i.indrelid::integer AS object_id,
       c.relname::varchar::tsql.sysname AS name,
       (row_number() OVER (PARTITION BY i.indrelid ORDER BY i.indisprimary DESC,
                                                          i.indexrelid))::integer AS index_id,
       (CASE WHEN i.indisclustered THEN 1 ELSE 2 END)::smallint AS type,
       (CASE WHEN i.indisclustered THEN 'CLUSTERED' ELSE 'NONCLUSTERED' END)::varchar(60)
           AS type_desc,
       i.indisunique::integer AS is_unique,
       1 AS data_space_id,
       i.indisprimary::integer AS is_primary_key,
       (k.contype = 'u')::integer AS is_unique_constraint,
       coalesce((SELECT substr(o, 12)::integer FROM unnest(c.reloptions) o
                 WHERE o LIKE 'fillfactor=%'), 0)::smallint AS fill_factor,
       i.indexrelid::integer AS index_object_id
FROM pg_index i
JOIN pg_class c ON c.oid = i.indexrelid
JOIN pg_class t ON t.oid = i.indrelid AND t.relkind IN ('r', 'p')
JOIN pg_namespace n ON n.oid = t.relnamespace
LEFT JOIN pg_constraint k ON k.conindid = i.indexrelid AND k.conrelid = i.indrelid
                         AND k.contype IN ('p', 'u')
WHERE n.nspname NOT IN ('pg_catalog', 'information_schema', 'tsql', 'sys')
  AND n.nspname NOT LIKE 'pg\_%';

-- The key columns of every index, in key order (key_ordinal); column_id is the table's.
CREATE OR REPLACE VIEW sys.index_columns AS
SELECT x.object_id, x.index_id,
       k.ordinal::integer AS index_column_id,
       k.attnum::integer AS column_id,
       k.ordinal::integer AS key_ordinal,
       0 AS is_descending_key,
       0 AS is_included_column
FROM sys.indexes x
JOIN pg_index i ON i.indexrelid = ((x.index_object_id::bigint + 4294967296) % 4294967296)::oid
CROSS JOIN LATERAL unnest(i.indkey::smallint[]) WITH ORDINALITY AS k(attnum, ordinal)
WHERE k.attnum > 0;

CREATE OR REPLACE VIEW sys.key_constraints AS
SELECT o.name, o.object_id, o.principal_id, o.schema_id, o.parent_object_id, o.type,
       o.type_desc, o.create_date, o.modify_date, o.is_ms_shipped,
       x.index_id AS unique_index_id,
       0 AS is_system_named
FROM sys.objects o
JOIN pg_constraint k ON k.oid = ((o.object_id::bigint + 4294967296) % 4294967296)::oid
LEFT JOIN sys.indexes x ON x.object_id = o.parent_object_id
                       AND x.index_object_id = k.conindid::integer
WHERE o.type IN ('PK', 'UQ');

-- Referential actions: 0 no action (and restrict), 1 cascade, 2 set null, 3 set default.
CREATE OR REPLACE VIEW sys.foreign_keys AS
SELECT o.name, o.object_id, o.principal_id, o.schema_id, o.parent_object_id, o.type,
       o.type_desc, o.create_date, o.modify_date, o.is_ms_shipped,
       k.confrelid::integer AS referenced_object_id,
       x.index_id AS key_index_id,
       (NOT k.convalidated)::integer AS is_not_trusted,
       (CASE k.confdeltype WHEN 'c' THEN 1 WHEN 'n' THEN 2 WHEN 'd' THEN 3 ELSE 0 END)
           ::smallint AS delete_referential_action,
       (CASE k.confupdtype WHEN 'c' THEN 1 WHEN 'n' THEN 2 WHEN 'd' THEN 3 ELSE 0 END)
           ::smallint AS update_referential_action
FROM sys.objects o
JOIN pg_constraint k ON k.oid = ((o.object_id::bigint + 4294967296) % 4294967296)::oid
LEFT JOIN sys.indexes x ON x.object_id = k.confrelid::integer
                       AND x.index_object_id = k.conindid::integer
WHERE o.type = 'F';

CREATE OR REPLACE VIEW sys.foreign_key_columns AS
SELECT k.oid::integer AS constraint_object_id,
       c.ordinal::integer AS constraint_column_id,
       k.conrelid::integer AS parent_object_id,
       c.parent::integer AS parent_column_id,
       k.confrelid::integer AS referenced_object_id,
       c.referenced::integer AS referenced_column_id
FROM pg_constraint k
CROSS JOIN LATERAL unnest(k.conkey, k.confkey) WITH ORDINALITY AS c(parent, referenced, ordinal)
WHERE k.contype = 'f';

CREATE OR REPLACE VIEW sys.check_constraints AS
SELECT o.name, o.object_id, o.principal_id, o.schema_id, o.parent_object_id, o.type,
       o.type_desc, o.create_date, o.modify_date, o.is_ms_shipped,
       0 AS is_disabled,
       (NOT k.convalidated)::integer AS is_not_trusted,
       pg_get_expr(k.conbin, k.conrelid) AS definition
FROM sys.objects o
JOIN pg_constraint k ON k.oid = ((o.object_id::bigint + 4294967296) % 4294967296)::oid
WHERE o.type = 'C';

CREATE OR REPLACE VIEW sys.fulltext_catalogs AS
SELECT 0 AS fulltext_catalog_id, NULL::varchar::tsql.sysname AS name, 0 AS is_default,
       0 AS is_accent_sensitivity_on, 0 AS data_space_id
WHERE false;

CREATE OR REPLACE VIEW sys.fulltext_indexes AS
SELECT 0 AS object_id, 0 AS unique_index_id, 0 AS fulltext_catalog_id,
       NULL::varchar(60) AS change_tracking_state_desc, 0 AS is_enabled
WHERE false;

CREATE OR REPLACE VIEW sys.fulltext_index_columns AS
SELECT 0 AS object_id, 0 AS column_id, NULL::integer AS type_column_id,
       0 AS language_id
WHERE false;

GRANT SELECT ON ALL TABLES IN SCHEMA sys TO PUBLIC;

-- INDEXPROPERTY(table id, index name, property): IsClustered, IsUnique and IndexFillFactor
-- of an index of sys.indexes; NULL for another index or property.
CREATE OR REPLACE FUNCTION tsql.indexproperty(table_id integer, index_name text, property text)
RETURNS integer LANGUAGE sql STABLE AS $$
SELECT CASE lower($3 COLLATE "default")
    WHEN 'isclustered' THEN (x.type = 1)::integer
    WHEN 'isunique' THEN x.is_unique
    WHEN 'indexfillfactor' THEN x.fill_factor::integer
END
FROM sys.indexes x WHERE x.object_id = $1 AND x.name = $2
$$;

-- FILEGROUP_NAME(id): PRIMARY, the one file group.
CREATE OR REPLACE FUNCTION tsql.filegroup_name(id integer) RETURNS tsql.sysname
LANGUAGE sql STABLE AS $$SELECT d.name FROM sys.data_spaces d WHERE d.data_space_id = $1$$;
