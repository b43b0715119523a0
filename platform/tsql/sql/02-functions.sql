-- Compatibility schema, part 2: the T-SQL functions and the text "+" operator. Name
-- columns use a nondeterministic collation, which refuses substring searches: functions
-- that search compare under "C" or the default collation themselves.

CREATE OR REPLACE FUNCTION tsql.getdate() RETURNS timestamp(3)
LANGUAGE sql STABLE AS 'SELECT localtimestamp(3)';

CREATE OR REPLACE FUNCTION tsql.getutcdate() RETURNS timestamp(3)
LANGUAGE sql STABLE AS $$SELECT (now() AT TIME ZONE 'UTC')::timestamp(3)$$;

CREATE OR REPLACE FUNCTION tsql.isnull(check_value anycompatible,
                                       replacement anycompatible)
RETURNS anycompatible LANGUAGE sql IMMUTABLE AS 'SELECT coalesce($1, $2)';

-- Characters without trailing blanks.
CREATE OR REPLACE FUNCTION tsql.len(value text) RETURNS integer
LANGUAGE sql IMMUTABLE AS $$SELECT length(rtrim($1 COLLATE "C", ' '))$$;

-- The system's texts are code page 1251, one byte per character.
CREATE OR REPLACE FUNCTION tsql.datalength(value text) RETURNS integer
LANGUAGE sql IMMUTABLE AS 'SELECT length($1)';
CREATE OR REPLACE FUNCTION tsql.datalength(value bytea) RETURNS integer
LANGUAGE sql IMMUTABLE AS 'SELECT octet_length($1)';

-- Case rules. A repository database is WIN1251 with locale C, where PostgreSQL's own
-- rules know only the ASCII letters; ICU's root collation knows them all, and maps each
-- letter of code page 1251 to its pair in the code page. The one exception is upper():
-- µ has an upper case (Greek capital mu) outside the code page, which a WIN1251 server
-- stores as a substitute byte, so µ is kept as it is, as the code page keeps it.
CREATE OR REPLACE FUNCTION tsql.lower(value text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$SELECT pg_catalog.lower($1 COLLATE "und-x-icu")$$;

CREATE OR REPLACE FUNCTION tsql.upper(value text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT CASE
    WHEN strpos($1 COLLATE "C", 'µ') = 0 THEN pg_catalog.upper($1 COLLATE "und-x-icu")
    ELSE array_to_string(ARRAY(
             SELECT pg_catalog.upper(part COLLATE "und-x-icu")
             FROM unnest(string_to_array($1 COLLATE "C", 'µ')) WITH ORDINALITY AS p(part, n)
             ORDER BY n), 'µ')
END
$$;

-- Position of the first occurrence, ignoring case; 0 when absent.
CREATE OR REPLACE FUNCTION tsql.charindex(search text, value text) RETURNS integer
LANGUAGE sql IMMUTABLE AS
$$SELECT strpos(pg_catalog.lower($2 COLLATE "und-x-icu"),
                pg_catalog.lower($1 COLLATE "und-x-icu"))$$;

CREATE OR REPLACE FUNCTION tsql.charindex(search text, value text, start_at integer)
RETURNS integer LANGUAGE sql IMMUTABLE AS $$
SELECT CASE
    WHEN $3 IS NULL OR $3 <= 1 THEN tsql.charindex($1, $2)
    WHEN tsql.charindex($1, substr($2 COLLATE "C", $3)) = 0 THEN 0
    ELSE tsql.charindex($1, substr($2 COLLATE "C", $3)) + $3 - 1
END
$$;

CREATE OR REPLACE FUNCTION tsql.replicate(value text, times integer) RETURNS text
LANGUAGE sql IMMUTABLE AS 'SELECT repeat($1, $2)';

CREATE OR REPLACE FUNCTION tsql.space(times integer) RETURNS text
LANGUAGE sql IMMUTABLE AS $$SELECT repeat(' ', $1)$$;

CREATE OR REPLACE FUNCTION tsql.suser_sname() RETURNS tsql.sysname
LANGUAGE sql STABLE AS 'SELECT session_user::varchar';

CREATE OR REPLACE FUNCTION tsql.user_name() RETURNS tsql.sysname
LANGUAGE sql STABLE AS 'SELECT current_user::varchar';

CREATE OR REPLACE FUNCTION tsql.db_name() RETURNS tsql.sysname
LANGUAGE sql STABLE AS 'SELECT current_database()::varchar';

CREATE OR REPLACE FUNCTION tsql.newid() RETURNS uuid
LANGUAGE sql VOLATILE AS 'SELECT gen_random_uuid()';

-- Date parts as T-SQL names them, with their abbreviations.
CREATE OR REPLACE FUNCTION tsql.date_part_name(part text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    name text COLLATE "C" := lower(part COLLATE "C");
BEGIN
    RETURN CASE
        WHEN name IN ('year', 'yy', 'yyyy') THEN 'year'
        WHEN name IN ('quarter', 'qq', 'q') THEN 'quarter'
        WHEN name IN ('month', 'mm', 'm') THEN 'month'
        WHEN name IN ('dayofyear', 'dy', 'y') THEN 'dayofyear'
        WHEN name IN ('day', 'dd', 'd') THEN 'day'
        WHEN name IN ('week', 'wk', 'ww') THEN 'week'
        WHEN name IN ('weekday', 'dw', 'w') THEN 'weekday'
        WHEN name IN ('hour', 'hh') THEN 'hour'
        WHEN name IN ('minute', 'mi', 'n') THEN 'minute'
        WHEN name IN ('second', 'ss', 's') THEN 'second'
        WHEN name IN ('millisecond', 'ms') THEN 'millisecond'
        ELSE tsql.raise_invalid_date_part(part)
    END;
END $$;

CREATE OR REPLACE FUNCTION tsql.raise_invalid_date_part(part text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    RAISE EXCEPTION 'invalid date part "%"', part USING ERRCODE = '22023';
END $$;

CREATE OR REPLACE FUNCTION tsql.dateadd(part text, number integer, date_value timestamp)
RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$
SELECT date_value + CASE tsql.date_part_name(part)
    WHEN 'year' THEN make_interval(years => number)
    WHEN 'quarter' THEN make_interval(months => number * 3)
    WHEN 'month' THEN make_interval(months => number)
    WHEN 'week' THEN make_interval(weeks => number)
    WHEN 'hour' THEN make_interval(hours => number)
    WHEN 'minute' THEN make_interval(mins => number)
    WHEN 'second' THEN make_interval(secs => number)
    WHEN 'millisecond' THEN make_interval(secs => number / 1000.0)
    ELSE make_interval(days => number)
END
$$;

-- The number of part boundaries crossed from start_date to end_date, as T-SQL counts
-- them (weeks begin on Sunday).
CREATE OR REPLACE FUNCTION tsql.datediff(part text, start_date timestamp, end_date timestamp)
RETURNS integer LANGUAGE sql IMMUTABLE AS $$
SELECT (CASE tsql.date_part_name(part)
    WHEN 'year' THEN extract(year FROM end_date) - extract(year FROM start_date)
    WHEN 'quarter' THEN (extract(year FROM end_date) * 4 + extract(quarter FROM end_date))
                      - (extract(year FROM start_date) * 4 + extract(quarter FROM start_date))
    WHEN 'month' THEN (extract(year FROM end_date) * 12 + extract(month FROM end_date))
                    - (extract(year FROM start_date) * 12 + extract(month FROM start_date))
    WHEN 'week' THEN ((end_date::date - extract(dow FROM end_date)::integer)
                    - (start_date::date - extract(dow FROM start_date)::integer)) / 7
    WHEN 'hour' THEN (extract(epoch FROM date_trunc('hour', end_date))
                    - extract(epoch FROM date_trunc('hour', start_date))) / 3600
    WHEN 'minute' THEN (extract(epoch FROM date_trunc('minute', end_date))
                      - extract(epoch FROM date_trunc('minute', start_date))) / 60
    WHEN 'second' THEN extract(epoch FROM date_trunc('second', end_date))
                     - extract(epoch FROM date_trunc('second', start_date))
    WHEN 'millisecond' THEN (extract(epoch FROM date_trunc('milliseconds', end_date))
                           - extract(epoch FROM date_trunc('milliseconds', start_date))) * 1000
    ELSE end_date::date - start_date::date
END)::integer
$$;

-- The session's first day of the week (SET DATEFIRST, or its language's): 1 Monday … 7
-- Sunday; 7, as for us_english, until the session sets one.
CREATE OR REPLACE FUNCTION tsql.datefirst() RETURNS integer
LANGUAGE sql STABLE AS
$$SELECT coalesce(nullif(current_setting('tsql.datefirst', true), ''), '7')::integer$$;

-- Weekdays and weeks count from the session's first day of the week; week 1 holds 1 January.
CREATE OR REPLACE FUNCTION tsql.datepart(part text, date_value timestamp) RETURNS integer
LANGUAGE sql STABLE AS $$
SELECT (CASE tsql.date_part_name(part)
    WHEN 'year' THEN extract(year FROM date_value)
    WHEN 'quarter' THEN extract(quarter FROM date_value)
    WHEN 'month' THEN extract(month FROM date_value)
    WHEN 'dayofyear' THEN extract(doy FROM date_value)
    WHEN 'week' THEN floor((extract(doy FROM date_value)
                            + (extract(isodow FROM date_trunc('year', date_value))::integer
                               - tsql.datefirst() + 7) % 7 - 1) / 7) + 1
    WHEN 'weekday' THEN (extract(isodow FROM date_value)::integer - tsql.datefirst() + 7) % 7 + 1
    WHEN 'hour' THEN extract(hour FROM date_value)
    WHEN 'minute' THEN extract(minute FROM date_value)
    WHEN 'second' THEN floor(extract(second FROM date_value))
    WHEN 'millisecond' THEN floor(extract(milliseconds FROM date_value))
                          - floor(extract(second FROM date_value)) * 1000
    ELSE extract(day FROM date_value)
END)::integer
$$;

-- SET DATEFIRST n.
CREATE OR REPLACE FUNCTION tsql.set_datefirst(first_day integer) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF first_day IS NULL OR first_day NOT BETWEEN 1 AND 7 THEN
        RAISE EXCEPTION 'SET DATEFIRST takes 1 (Monday) to 7 (Sunday), not %', first_day
            USING ERRCODE = '22023';
    END IF;
    PERFORM set_config('tsql.datefirst', first_day::text, false);
END $$;

-- SET DATEFORMAT: the order in which the server reads the day, month and year of a date
-- text; a year of four digits first is always read year, month, day.
CREATE OR REPLACE FUNCTION tsql.set_dateformat(date_format text) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    wanted text COLLATE "C" := lower(btrim(date_format COLLATE "C"));
BEGIN
    IF wanted IN ('ydm', 'myd', 'dym') THEN
        RAISE EXCEPTION 'the date format % cannot be kept on PostgreSQL, which reads dates as '
            'mdy, dmy or ymd', upper(wanted) USING ERRCODE = '0A000';
    ELSIF wanted IS NULL OR wanted NOT IN ('mdy', 'dmy', 'ymd') THEN
        RAISE EXCEPTION 'the date format "%" is not known', date_format USING ERRCODE = '22023';
    END IF;
    PERFORM set_config('tsql.dateformat', wanted, false);
    PERFORM set_config('datestyle', 'ISO, ' || upper(wanted), false);
END $$;

-- SET LANGUAGE: the language brings its date format and first day of the week.
CREATE OR REPLACE FUNCTION tsql.set_language(language_name text) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    wanted text := lower(btrim(language_name));
    known text;
BEGIN
    known := CASE
        WHEN wanted IN ('us_english', 'english') THEN 'us_english'
        WHEN wanted = 'british' THEN 'british'
        WHEN wanted IN ('russian', 'русский') THEN 'russian'
        WHEN wanted IN ('german', 'deutsch') THEN 'german'
    END;
    IF known IS NULL THEN
        RAISE EXCEPTION 'the language "%" is not known', language_name USING ERRCODE = '22023';
    END IF;
    PERFORM set_config('tsql.language', known, false);
    PERFORM tsql.set_dateformat(CASE known WHEN 'us_english' THEN 'mdy' ELSE 'dmy' END);
    PERFORM tsql.set_datefirst(CASE known WHEN 'us_english' THEN 7 ELSE 1 END);
END $$;

CREATE OR REPLACE FUNCTION tsql.year(date_value timestamp) RETURNS integer
LANGUAGE sql IMMUTABLE AS 'SELECT extract(year FROM $1)::integer';
CREATE OR REPLACE FUNCTION tsql.month(date_value timestamp) RETURNS integer
LANGUAGE sql IMMUTABLE AS 'SELECT extract(month FROM $1)::integer';
CREATE OR REPLACE FUNCTION tsql.day(date_value timestamp) RETURNS integer
LANGUAGE sql IMMUTABLE AS 'SELECT extract(day FROM $1)::integer';

-- CONVERT with a style: the date styles T-SQL code uses; anything else as plain text.
CREATE OR REPLACE FUNCTION tsql.convert_text(value text, style integer) RETURNS text
LANGUAGE sql IMMUTABLE AS 'SELECT $1';

CREATE OR REPLACE FUNCTION tsql.convert_text(value anyelement, style integer) RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
    picture text;
BEGIN
    IF value IS NULL THEN
        RETURN NULL;
    END IF;
    IF pg_typeof(value) IN ('timestamp without time zone'::regtype,
                            'timestamp with time zone'::regtype, 'date'::regtype) THEN
        picture := CASE style
            WHEN 1 THEN 'MM/DD/YY' WHEN 101 THEN 'MM/DD/YYYY'
            WHEN 2 THEN 'YY.MM.DD' WHEN 102 THEN 'YYYY.MM.DD'
            WHEN 3 THEN 'DD/MM/YY' WHEN 103 THEN 'DD/MM/YYYY'
            WHEN 4 THEN 'DD.MM.YY' WHEN 104 THEN 'DD.MM.YYYY'
            WHEN 5 THEN 'DD-MM-YY' WHEN 105 THEN 'DD-MM-YYYY'
            WHEN 8 THEN 'HH24:MI:SS' WHEN 108 THEN 'HH24:MI:SS'
            WHEN 10 THEN 'MM-DD-YY' WHEN 110 THEN 'MM-DD-YYYY'
            WHEN 11 THEN 'YY/MM/DD' WHEN 111 THEN 'YYYY/MM/DD'
            WHEN 12 THEN 'YYMMDD' WHEN 112 THEN 'YYYYMMDD'
            WHEN 114 THEN 'HH24:MI:SS:MS'
            WHEN 20 THEN 'YYYY-MM-DD HH24:MI:SS' WHEN 120 THEN 'YYYY-MM-DD HH24:MI:SS'
            WHEN 21 THEN 'YYYY-MM-DD HH24:MI:SS.MS' WHEN 121 THEN 'YYYY-MM-DD HH24:MI:SS.MS'
            WHEN 126 THEN 'YYYY-MM-DD"T"HH24:MI:SS.MS'
            ELSE NULL
        END;
        IF picture IS NOT NULL THEN
            RETURN to_char(value::timestamp, picture);
        END IF;
    END IF;
    RETURN value::text;
END $$;

-- A T-SQL LIKE pattern as an anchored regular expression, for patterns that are not
-- literals of the statement (the rewriter translates those itself).
CREATE OR REPLACE FUNCTION tsql.like_regex(pattern text, escape_character text DEFAULT NULL)
RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    source text COLLATE "C" := pattern;
    escape_with text COLLATE "C" := escape_character;
    result text COLLATE "C" := '^';
    size integer := length(pattern);
    position integer := 1;
    c text COLLATE "C";
    close_at integer;
    members text COLLATE "C";
    m integer;
BEGIN
    IF pattern IS NULL THEN
        RETURN NULL;
    END IF;
    WHILE position <= size LOOP
        c := substr(source, position, 1);
        IF escape_with IS NOT NULL AND c = escape_with AND position < size THEN
            position := position + 1;
            result := result || regexp_replace(substr(source, position, 1),
                                               '([.^$|?*+()\[\]{}\\])', '\\\1');
        ELSIF c = '%' THEN
            result := result || '.*';
        ELSIF c = '_' THEN
            result := result || '.';
        ELSIF c = '[' THEN
            close_at := strpos(substr(source, position + 2), ']');
            IF close_at = 0 THEN
                result := result || '\[';
            ELSE
                members := substr(source, position + 1, close_at);
                IF length(members) = 1 AND members <> '^' THEN
                    result := result || regexp_replace(members, '([.^$|?*+()\[\]{}\\])',
                                                       '\\\1');
                ELSE
                    result := result || '[';
                    m := 1;
                    IF substr(members, 1, 1) = '^' THEN
                        result := result || '^';
                        m := 2;
                    END IF;
                    result := result || regexp_replace(substr(members, m), '([\[\]\\])',
                                                       '\\\1', 'g') || ']';
                END IF;
                position := position + close_at + 1;
            END IF;
        ELSE
            result := result || regexp_replace(c, '([.^$|?*+()\[\]{}\\])', '\\\1');
        END IF;
        position := position + 1;
    END LOOP;
    RETURN result || '$';
END $$;

-- @@IDENTITY: the last value any sequence gave this session (an insert trigger's too);
-- NULL before the first.
CREATE OR REPLACE FUNCTION tsql.last_identity() RETURNS numeric(38, 0)
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
    RETURN lastval();
EXCEPTION WHEN object_not_in_prerequisite_state THEN
    RETURN NULL;
END $$;

-- The sequence of a table's identity column (the first, as SQL Server has one); NULL for a
-- table without one, or no table.
CREATE OR REPLACE FUNCTION tsql.identity_sequence(table_name text) RETURNS regclass
LANGUAGE sql STABLE AS $$
SELECT pg_get_serial_sequence(a.attrelid::regclass::text, a.attname)::regclass
FROM pg_attribute a
WHERE a.attrelid = to_regclass(table_name) AND a.attnum > 0 AND NOT a.attisdropped
  AND pg_get_serial_sequence(a.attrelid::regclass::text, a.attname) IS NOT NULL
ORDER BY a.attnum LIMIT 1
$$;

-- The value the session last drew from the sequence, as text; empty before the first.
CREATE OR REPLACE FUNCTION tsql.drawn_identity(sequence_name regclass) RETURNS text
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
    RETURN currval(sequence_name)::text;
EXCEPTION WHEN object_not_in_prerequisite_state THEN
    RETURN '';
END $$;

-- SCOPE_IDENTITY(): the identity of the row this session last inserted into the table: the
-- one the server gave it, or the one an INSERT gave it under SET IDENTITY_INSERT (kept by
-- tsql.identity_past until the server gives the session another). NULL when the table has
-- no identity column or no row was inserted yet.
CREATE OR REPLACE FUNCTION tsql.scope_identity(table_name text) RETURNS numeric(38, 0)
LANGUAGE plpgsql VOLATILE AS $$
DECLARE
    sequence_name regclass := tsql.identity_sequence(table_name);
    drawn text;
    given text := current_setting('tsql.given_identity', true);
BEGIN
    IF sequence_name IS NULL THEN
        RETURN NULL;
    END IF;
    drawn := tsql.drawn_identity(sequence_name);
    IF split_part(given, ':', 1) = sequence_name::oid::text
       AND split_part(given, ':', 2) = drawn THEN
        RETURN split_part(given, ':', 3)::numeric;
    END IF;
    RETURN nullif(drawn, '')::numeric;
END $$;

-- Moves an identity's sequence past `reached` (below it, counting down), never back. Two
-- sessions moving one sequence wait for each other, so that neither moves it back past the
-- other's value.
CREATE OR REPLACE FUNCTION tsql.move_identity(sequence_name regclass, reached bigint)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    step bigint;
    given bigint;
    called boolean;
BEGIN
    PERFORM pg_advisory_xact_lock(hashtext('tsql.move_identity'), sequence_name::oid::integer);
    SELECT s.seqincrement INTO step FROM pg_sequence s WHERE s.seqrelid = sequence_name;
    EXECUTE format('SELECT last_value, is_called FROM %s', sequence_name) INTO given, called;
    IF (step > 0 AND (reached > given OR (reached = given AND NOT called)))
       OR (step < 0 AND (reached < given OR (reached = given AND NOT called))) THEN
        PERFORM setval(sequence_name, reached, true);
    END IF;
END $$;

-- An identity that an INSERT gives a row under SET IDENTITY_INSERT, wrapped around the
-- value by the T-SQL layer: the table's identity moves past it before the row lands, so
-- that no row the server numbers later, in this session or another, takes it, even when
-- the session ends before IDENTITY_INSERT OFF; and SCOPE_IDENTITY() gives it.
CREATE OR REPLACE FUNCTION tsql.identity_past(table_name text, value numeric)
RETURNS numeric
LANGUAGE plpgsql VOLATILE AS $$
DECLARE
    sequence_name regclass := tsql.identity_sequence(table_name);
BEGIN
    IF value IS NULL OR sequence_name IS NULL THEN
        RETURN value;
    END IF;
    PERFORM tsql.move_identity(sequence_name, value::bigint);
    PERFORM set_config('tsql.given_identity', sequence_name::oid::text || ':'
                       || tsql.drawn_identity(sequence_name) || ':' || value::text, false);
    RETURN value;
END $$;

-- SET IDENTITY_INSERT … OFF: rows inserted with an identity of their own by any way move the
-- table's identity past the largest of them (the smallest, counting down), so that the next
-- one the server gives is free. The identity never moves back.
CREATE OR REPLACE FUNCTION tsql.reseed_identity(table_name text) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    relation regclass := to_regclass(table_name);
    identity_column name;
    sequence_name regclass;
    step bigint;
    reached bigint;
BEGIN
    IF relation IS NULL THEN
        RAISE EXCEPTION 'the table "%" does not exist', table_name USING ERRCODE = '42P01';
    END IF;
    sequence_name := tsql.identity_sequence(table_name);
    IF sequence_name IS NULL THEN
        RAISE EXCEPTION 'the table "%" has no identity column', table_name
            USING ERRCODE = '42809';
    END IF;
    SELECT a.attname INTO identity_column FROM pg_attribute a
    WHERE a.attrelid = relation AND a.attnum > 0 AND NOT a.attisdropped
      AND pg_get_serial_sequence(relation::text, a.attname)::regclass = sequence_name;
    SELECT s.seqincrement INTO step FROM pg_sequence s WHERE s.seqrelid = sequence_name;
    EXECUTE format('SELECT %s(%I)::bigint FROM %s',
                   CASE WHEN step < 0 THEN 'min' ELSE 'max' END, identity_column, relation)
        INTO reached;
    IF reached IS NOT NULL THEN
        PERFORM tsql.move_identity(sequence_name, reached);
    END IF;
END $$;

-- A bit column takes any number, as on SQL Server, and keeps 1 for every one but 0: a
-- domain cannot change a value, so a trigger of the table does, for the columns named as
-- its arguments. One conversion of the row to jsonb costs less than a look at each column;
-- a column dropped since is missing from it and left alone.
CREATE OR REPLACE FUNCTION tsql.bit_values() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    fields jsonb := to_jsonb(NEW);
    ones jsonb := '{}';
    column_name text;
BEGIN
    FOREACH column_name IN ARRAY TG_ARGV LOOP
        IF fields->>column_name NOT IN ('0', '1') THEN
            ones := ones || jsonb_build_object(column_name, 1);
        END IF;
    END LOOP;
    IF ones <> '{}' THEN
        NEW := jsonb_populate_record(NEW, ones);
    END IF;
    RETURN NEW;
END $$;

-- Gives the table the trigger of its bit columns (tsql.bit), as the T-SQL layer calls it
-- after a definition that has one; made again for the columns there are, dropped when
-- there is none.
CREATE OR REPLACE FUNCTION tsql.keep_bit_values(table_name text) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    relation regclass := table_name::regclass;
    arguments text;
BEGIN
    SELECT string_agg(quote_literal(a.attname), ', ' ORDER BY a.attnum) INTO arguments
    FROM pg_attribute a
    WHERE a.attrelid = relation AND a.attnum > 0 AND NOT a.attisdropped
      AND a.atttypid = 'tsql.bit'::regtype;
    IF arguments IS NULL THEN
        EXECUTE format('DROP TRIGGER IF EXISTS quor_bit_values ON %s', relation);
    ELSE
        EXECUTE format('CREATE OR REPLACE TRIGGER quor_bit_values BEFORE INSERT OR UPDATE '
                       'ON %s FOR EACH ROW EXECUTE FUNCTION tsql.bit_values(%s)',
                       relation, arguments);
    END IF;
END $$;

-- The parts of a T-SQL object name ([dbo].[Name], dbo.Name, "Name"), unquoted and
-- folded to lower case as the rewriter folds names.
CREATE OR REPLACE FUNCTION tsql.name_parts(object_name text) RETURNS text[]
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    source text COLLATE "C" := object_name;
    parts text[] := '{}';
    part text COLLATE "C" := '';
    c text COLLATE "C";
    closing text COLLATE "C" := NULL;
    position integer := 1;
BEGIN
    WHILE position <= length(source) LOOP
        c := substr(source, position, 1);
        IF closing IS NOT NULL THEN
            IF c = closing AND substr(source, position + 1, 1) = closing THEN
                part := part || c;
                position := position + 1;
            ELSIF c = closing THEN
                closing := NULL;
            ELSE
                part := part || c;
            END IF;
        ELSIF c = '[' THEN
            closing := ']';
        ELSIF c = '"' THEN
            closing := '"';
        ELSIF c = '.' THEN
            parts := parts || pg_catalog.lower(part COLLATE "und-x-icu");
            part := '';
        ELSIF c <> ' ' THEN
            part := part || c;
        END IF;
        position := position + 1;
    END LOOP;
    RETURN parts || pg_catalog.lower(part COLLATE "und-x-icu");
END $$;

-- OBJECT_ID(name[, type]): the object of sys.objects the name finds on the search path.
CREATE OR REPLACE FUNCTION tsql.object_id(object_name text, object_type text DEFAULT NULL)
RETURNS integer LANGUAGE plpgsql STABLE AS $$
DECLARE
    parts text[] := tsql.name_parts(object_name);
    object_schema text COLLATE "C";
    wanted_name text COLLATE "C";
    wanted text COLLATE "C" := upper(btrim(object_type COLLATE "C"));
    found integer;
BEGIN
    IF object_name IS NULL THEN
        RETURN NULL;
    END IF;
    wanted_name := parts[array_length(parts, 1)];
    -- #name (tempdb..#name): the session's own temporary table.
    IF left(wanted_name, 1) = '#' THEN
        SELECT c.oid::integer INTO found FROM pg_class c
        WHERE c.relnamespace = pg_my_temp_schema() AND c.relname = wanted_name
          AND c.relkind IN ('r', 'p') AND (wanted IS NULL OR wanted = 'U');
        RETURN found;
    END IF;
    IF array_length(parts, 1) >= 2 THEN
        object_schema := parts[array_length(parts, 1) - 1];
    END IF;
    -- A table or view of a named schema, found through the catalog's index on the name
    -- (sys.objects has none): the rows of sys.objects it reads, with their types.
    IF object_schema IS NOT NULL AND (wanted IS NULL OR wanted IN ('U', 'V', 'S')) THEN
        SELECT c.oid::integer INTO found
        FROM pg_namespace n JOIN pg_class c ON c.relnamespace = n.oid
        WHERE n.nspname = object_schema AND c.relname = wanted_name
          AND c.relkind IN ('r', 'p', 'v', 'm')
          AND n.nspname NOT IN ('tsql', 'sys')
          AND n.nspname NOT LIKE 'pg\_toast%' AND n.nspname NOT LIKE 'pg\_temp%'
          AND (n.nspname NOT IN ('pg_catalog', 'information_schema') OR c.relkind IN ('r', 'p'))
          AND (wanted IS NULL OR wanted = CASE WHEN c.relkind IN ('v', 'm') THEN 'V'
                                               WHEN n.nspname IN ('pg_catalog',
                                                                  'information_schema')
                                               THEN 'S' ELSE 'U' END);
        IF found IS NOT NULL THEN
            RETURN found;
        END IF;
    END IF;
    SELECT o.object_id INTO found
    FROM sys.objects o JOIN pg_namespace n ON n.oid::integer = o.schema_id
    WHERE o.name COLLATE "C" = wanted_name
      AND (wanted IS NULL OR o.type COLLATE "C" = wanted)
      AND (n.nspname = object_schema
           OR (object_schema IS NULL AND n.nspname = ANY (current_schemas(false))))
    ORDER BY array_position(current_schemas(false), n.nspname::text),
             o.type IN ('PK', 'UQ', 'F', 'C')
    LIMIT 1;
    RETURN found;
END $$;

CREATE OR REPLACE FUNCTION tsql.databasepropertyex(database_name text, property text)
RETURNS text LANGUAGE sql STABLE AS $$
SELECT CASE lower(property COLLATE "default")
    WHEN 'collation' THEN 'ci'
    WHEN 'status' THEN 'ONLINE'
    WHEN 'updateability' THEN 'READ_WRITE'
    WHEN 'useraccess' THEN 'MULTI_USER'
    ELSE NULL
END
FROM pg_database WHERE datname = database_name COLLATE "C"
$$;

CREATE OR REPLACE FUNCTION tsql.serverproperty(property text) RETURNS text
LANGUAGE sql STABLE AS $$
SELECT CASE lower(property COLLATE "default")
    WHEN 'collation' THEN 'ci'
    WHEN 'productversion' THEN current_setting('server_version')
    WHEN 'edition' THEN 'PostgreSQL'
    ELSE NULL
END
$$;

-- 1 when the current user is a member of the role, 0 when not, NULL for no such role.
CREATE OR REPLACE FUNCTION tsql.is_member(role_name text) RETURNS integer
LANGUAGE sql STABLE AS $$
SELECT CASE
    WHEN lower($1 COLLATE "default") = 'db_owner' THEN
        (SELECT CASE WHEN pg_has_role(current_user, d.datdba, 'MEMBER')
                       OR (SELECT rolsuper FROM pg_roles WHERE rolname = current_user)
                     THEN 1 ELSE 0 END
         FROM pg_database d WHERE d.datname = current_database())
    WHEN lower($1 COLLATE "default") = 'public' THEN 1
    WHEN NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = $1 COLLATE "C") THEN NULL
    WHEN pg_has_role(current_user, $1, 'MEMBER') THEN 1
    ELSE 0
END
$$;

CREATE OR REPLACE FUNCTION tsql.is_srvrolemember(role_name text) RETURNS integer
LANGUAGE sql STABLE AS $$
SELECT CASE lower($1 COLLATE "default")
    WHEN 'sysadmin' THEN (SELECT CASE WHEN rolsuper THEN 1 ELSE 0 END
                          FROM pg_roles WHERE rolname = current_user)
    ELSE NULL
END
$$;

-- T-SQL's "+" on texts; numbers keep the built-in operators.
CREATE OR REPLACE FUNCTION tsql.concat_op(left_text text, right_text text) RETURNS text
LANGUAGE sql IMMUTABLE AS 'SELECT $1 || $2';

DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_operator o JOIN pg_namespace n ON n.oid = o.oprnamespace
                   WHERE n.nspname = 'tsql' AND o.oprname = '+'
                     AND o.oprleft = 'text'::regtype AND o.oprright = 'text'::regtype) THEN
        CREATE OPERATOR tsql.+ (LEFTARG = text, RIGHTARG = text, FUNCTION = tsql.concat_op);
    END IF;
END $$;
