// T-SQL texts of the system's kinds and the PostgreSQL the rewriter makes of them. The
// server tests run every one of them, as written and as rewritten, on tables and functions
// they make to match (RewriterOnServer), or on a clone of the repository (RewriterOnRepository).
#pragma once

#include <tsql/Rewriter.h>

namespace rewritercases {

// The tables here pair T-SQL with its PostgreSQL form, and pair texts that must be refused with
// their messages. Procedures and Identities hold what the rewriter cannot learn from a text alone:
// how an EXECed name returns, and which column IDENTITYCOL stands for. ExpectBothTextsRead runs a
// case twice on one connection, first `tsql` and then `postgres`, with the same bindings and the
// same expected reading. Both texts therefore need the same markers in the same order, and the
// first run must leave data that lets the second read the same. Initializers are positional, so a
// case that skips `parameters` but gives `result` writes `{}` between them.
struct Case
{
    // Runs with the T-SQL dialect, so it passes through the rewriter on its way to the server. A
    // text that changes shared state puts it back at its own end, because the PostgreSQL text runs
    // next on the same connection: the joins on dbo.parts finish with `SET x = 0`, and `SET
    // DATEFIRST 1` is followed by `SET DATEFIRST 7`. Where rows stay behind, the query tolerates
    // them: `SELECT DISTINCT` after `EXEC dbo.remember 'первая'` still reads one row if both runs
    // stored the note. A `?` here needs an entry in `parameters` or `outputMarker`, or it is left
    // unbound.
    const char* tsql;
    // Runs with the native dialect. Spacing left over from removed words is part of the text, as
    // in `THEN  CREATE TABLE` where BEGIN stood, or `( a )` around a key. Bracketed names are
    // folded to lower case, and quoted when PostgreSQL could not read them bare: `[ResVer]` gives
    // `resver`, `[order]` gives `"order"`, `[Имя]` gives `"имя"`. A plain unbracketed `XObjects`
    // keeps its spelling, since the server folds it itself. Being outside a transaction is what
    // makes `@@TRANCOUNT` the constant 0, so `EXEC dbo.items @@TRANCOUNT` becomes `dbo.items(0)`
    // and reads `0|item; 1|item`.
    const char* postgres;  // with @@SERVERNAME = 'host1', outside a transaction
    // Texts bound to the input parameter markers, in order.
    const char* parameters[3] = {};
    // What the caller reads, when given: the rows of the first result that has columns,
    // values joined by "|" and rows by "; " ("(null)" for NULL, "(no row)" when it has
    // none), or "(none)" when no result has columns.
    const char* result = nullptr;
    // The marker (1-based) bound as an integer output parameter, and the value it receives.
    int outputMarker = 0;
    // Compared as text with std::to_string of the bound integer, or with "(null)" if the indicator
    // still says NULL after the run; left null, it is not checked. RunCase reads it only after the
    // last result has been passed, when the driver has filled output parameters. Markers count
    // from 1, so an `outputMarker` of 0 matches none. For `{? = call dbo.x_setting_on(?)}` with
    // `outputMarker` 1, marker 1 is bound for output, marker 2 takes parameters[0], and marker 3
    // finds a null parameter and ends the binding. The text is then prepared and executed, and the
    // integer 4 is compared as "4".
    const char* output = nullptr;
};

// What the servers' functions that the cases EXEC give back, as the connection finds it.
struct Procedure
{
    // Written in lower case, while the cases also call `[dbo].[Items]` and `exec Items`: an exact
    // lookup finds these entries only after the brackets are taken off and the name is folded. The
    // schema is part of the name, so `dbo.items` and `items` are two entries, and a procedure
    // called in both ways needs both. `des_writeattrib` is listed only bare and `dbo.store` only
    // qualified, because that is how the cases call them. Functions reached only through the
    // driver's call escape, such as `dbo.x_setting_on`, have no entry: the escape reads the same
    // whatever they return.
    const char* name;
    // Decides the statement an EXEC turns into. Rows gives `SELECT * FROM f(...)`, Value gives
    // `SELECT FROM f(...)`, whose empty column list runs the function but returns no columns, and
    // Procedure gives `CALL f(...)`. Unknown is treated like Rows, as `EXEC dbo.pick 'a'` shows by
    // reading "a". An output marker changes the Value form to the call escape, as for
    // `dbo.measure`. Inside an IF batch, Value becomes `PERFORM FROM f(...)`, Procedure remains a
    // CALL, and Rows is refused, because a DO block cannot hand rows back.
    tsql::ProcedureKind kind;
};

// Each name EXECed by Cases and ModelCases has its entry here, and the kind must agree with the
// function on the server, or the caller reads the wrong result. Take `EXEC dbo.remember 'первая'`
// followed by a SELECT from dbo.notes. As a Value it becomes `SELECT FROM dbo.remember(...)`,
// ResultColumns() gives 0, RunCase goes on to the next result, and the reading is "первая|0".
// Marked as Rows, the call itself would return a column, and its value would be taken as the first
// result instead. The two spellings of one function must carry the same kind. Some refusals depend
// on these kinds too.
inline constexpr Procedure Procedures[] = {
    {"dbo.items", tsql::ProcedureKind::Rows},
    {"items", tsql::ProcedureKind::Rows},
    {"dbo.remember", tsql::ProcedureKind::Value},
    {"dbo.forget", tsql::ProcedureKind::Value},
    {"dbo.store", tsql::ProcedureKind::Procedure},
    {"dbo.measure", tsql::ProcedureKind::Value},
    {"dbo.pick", tsql::ProcedureKind::Unknown},  // overloads of both kinds
    {"dbo.des_getcurstation", tsql::ProcedureKind::Rows},
    {"des_getcurstation", tsql::ProcedureKind::Rows},
    {"dbo.des_readdesignerstring", tsql::ProcedureKind::Rows},
    {"dbo.x_getmailtext", tsql::ProcedureKind::Rows},
    {"dbo.x_rename_os_and_es", tsql::ProcedureKind::Value},
    {"des_writeattrib", tsql::ProcedureKind::Value},
};

// The identity columns of the tables the cases read IDENTITYCOL of.
struct Identity
{
    // The table as a FROM list or an INSERT names it once brackets are gone and letters are
    // folded, so `[dbo].[T]` is looked for as `dbo.t`. The schema belongs to the name, as it does
    // for procedures. An alias is not a table name: in `FROM dbo.t t` the qualifier `t` stands for
    // `dbo.t`, and it happens to equal the bare entry as well, with the same column either way.
    const char* table;
    // Takes the place of the word IDENTITYCOL in the rewritten text, while a qualifier before it
    // stays: `MAX(IDENTITYCOL)` over `[dbo].[T]` becomes `MAX(id)`, and `t.IDENTITYCOL` becomes
    // `t.id`. The name must therefore be one that PostgreSQL resolves as written in the expected
    // texts, here a plain lower-case word that needs no quotes.
    const char* column;
};

// Both spellings of the one table are listed, and they must name the same column. What is absent
// matters as much: Refusals expects `SELECT MAX(IDENTITYCOL) FROM dbo.u` to fail because dbo.u has
// no identity column, so an entry for dbo.u would turn that refusal into a rewrite. An entry does
// not help an unqualified IDENTITYCOL over several tables: `FROM dbo.t, dbo.u` is refused although
// dbo.t is listed, since the word must belong to one table of the query or carry a qualifier.
inline constexpr Identity Identities[] = {
    {"dbo.t", "id"},
    {"t", "id"},
};

// A case with neither `result` nor `output` only has to run without a CDBException in both forms;
// the others also fix what is read. In the `#kept` case, CREATE, INSERT and UPDATE give no columns
// and are skipped, so the reading comes from the SELECT, and DROP still runs while the remaining
// results are passed. There 2.5 is kept as 3, 7.49 as 7 and 0.4 as 0, the bits 5, -1 and 2 as 1,
// and the bound "7" as 1. Some cases share rows with later ones: 'первая' is stored by one and
// forgotten by another, and counts such as the 3 rows of dbo.fixed rely on earlier cases leaving
// that table alone.
inline constexpr Case Cases[] = {
    // The repository version and the session queries.
    {"SELECT TOP (1) [ResVer] FROM [dbo].[xRepositoryVer]",
     "SELECT resver FROM dbo.xrepositoryver LIMIT 1"},
    {"SELECT CONVERT(int,@@trancount)", "SELECT CAST(0 AS integer)"},
    {"SELECT @@SPID, login_time FROM [sys].[dm_exec_sessions] WHERE session_id = @@SPID",
     "SELECT pg_backend_pid(), login_time FROM sys.dm_exec_sessions WHERE session_id = "
     "pg_backend_pid()"},
    {"SELECT CONVERT(VARCHAR, @@SERVERNAME)", "SELECT CAST('host1' AS varchar(30))"},
    {"SELECT CONVERT(VARCHAR,db_name())", "SELECT CAST(db_name() AS varchar(30))"},
    {"SELECT CONVERT(DATETIME,getdate())", "SELECT CAST(getdate() AS timestamp(3))"},
    {"SELECT suser_sname()", "SELECT suser_sname()"},
    {"SELECT current_user", "SELECT CAST(current_user AS tsql.sysname)"},
    {"SELECT [ObjectName] FROM [dbo].[xObjects] WHERE [ObjectName]=CURRENT_USER OR "
     "[ObjectName] IS NULL",
     "SELECT objectname FROM dbo.xobjects WHERE objectname=CAST(CURRENT_USER AS tsql.sysname) "
     "OR objectname IS NULL"},
    {"SELECT CONVERT(INT,@@IDENTITY)", "SELECT CAST(tsql.last_identity() AS integer)"},
    {"SELECT CONVERT(INT,MAX(DATALENGTH([Name]))) FROM [dbo].[T]",
     "SELECT CAST(MAX(DATALENGTH(name)) AS integer) FROM dbo.t"},
    {"SELECT CONVERT(INT,COUNT(*)) FROM [dbo].[T]",
     "SELECT CAST(COUNT(*) AS integer) FROM dbo.t"},
    // The principal lists.
    {"SELECT Princ.[name] FROM sys.database_permissions Per, sys.database_principals Princ "
     "WHERE Per.type = 'CO' AND Per.grantee_principal_id = Princ.principal_id ORDER BY [NAME]",
     "SELECT Princ.name FROM sys.database_permissions Per, sys.database_principals Princ "
     "WHERE Per.type = 'CO' AND Per.grantee_principal_id = Princ.principal_id ORDER BY name"},
    {"SELECT [name] FROM sys.database_principals WHERE [type] = 'A'",
     "SELECT name FROM sys.database_principals WHERE type = 'A'"},
    {"SELECT [name] FROM sys.database_principals WHERE principal_id IN (SELECT "
     "member_principal_id FROM sys.database_role_members WHERE role_principal_id = "
     "DATABASE_PRINCIPAL_ID('Role''s'))",
     "SELECT name FROM sys.database_principals WHERE principal_id IN (SELECT "
     "member_principal_id FROM sys.database_role_members WHERE role_principal_id = "
     "DATABASE_PRINCIPAL_ID('Role''s'))"},
    // The identity of an insert, read in the same text without a separator.
    {"INSERT INTO [dbo].[T] ([Name]) VALUES ('x')\nSELECT CONVERT(VARCHAR(256), "
     "SCOPE_IDENTITY())",
     "INSERT INTO dbo.t (name) VALUES ('x');\nSELECT CAST(tsql.scope_identity('dbo.t') AS "
     "varchar(256))"},
    {"insert into T (a) select a from U\nSELECT SCOPE_IDENTITY()",
     "insert into T (a) select a from U;\nSELECT tsql.scope_identity('t')"},
    {"INSERT INTO T (a) VALUES (1), (2)\nSELECT SCOPE_IDENTITY()",
     "INSERT INTO T (a) VALUES (1), (2);\nSELECT tsql.scope_identity('t')"},
    // Statements one after another.
    {"SET NOCOUNT ON\nUPDATE T SET a = 1 WHERE b = 2\nSELECT 1",
     "UPDATE T SET a = 1 WHERE b = 2;\nSELECT 1"},
    {"SET NOCOUNT ON", ""},
    {"DELETE FROM U WHERE a=1\nINSERT INTO U SELECT a, b FROM T\nDELETE FROM U WHERE b = 7",
     "DELETE FROM U WHERE a=1;\nINSERT INTO U SELECT a, b FROM T;\nDELETE FROM U WHERE b = 7"},
    {"SELECT a FROM T; SELECT b FROM U", "SELECT a FROM T; SELECT b FROM U"},
    {"WITH c AS (SELECT a FROM T) SELECT a FROM c", "WITH c AS (SELECT a FROM T) SELECT a FROM c"},
    {"(SELECT 1) UNION (SELECT 2)", "(SELECT 1) UNION (SELECT 2)"},
    // TOP in its forms.
    {"SELECT TOP 5 a, b FROM (SELECT TOP (10) a, b FROM T ORDER BY a) q ORDER BY b -- tail",
     "SELECT a, b FROM (SELECT a, b FROM T ORDER BY a LIMIT 10) q ORDER BY b LIMIT 5 -- tail"},
    {"SELECT TOP 1 a FROM T UNION SELECT b FROM U",
     "(SELECT a FROM T LIMIT 1) UNION SELECT b FROM U"},
    {"SELECT DISTINCT TOP 3 a FROM T", "SELECT DISTINCT a FROM T LIMIT 3"},
    // Literals and names.
    {"SELECT N'Ёлка', 0x0AFF, 0x", "SELECT 'Ёлка', '\\x0aff'::bytea, '\\x'::bytea"},
    {"SELECT [Имя], Фамилия AS [Фам], x = 1, y 'Label' FROM [Таблица]",
     "SELECT \"имя\", \"фамилия\" AS \"фам\", 1 AS x, y AS label FROM \"таблица\""},
    {"SELECT [order], [user], [Time], [select] FROM [group]",
     "SELECT \"order\", \"user\", \"time\", \"select\" FROM \"group\""},
    {"SELECT [a.b], [dbo].[Объекты].[Код] FROM [dbo].[Объекты]",
     "SELECT \"a.b\", dbo.\"объекты\".\"код\" FROM dbo.\"объекты\""},
    {"select [DevId], [DevID] from XObjects", "select devid, devid from XObjects"},
    {"SELECT 'it''s -- not a comment', '[x]' /* [y] */ FROM T",
     "SELECT 'it''s -- not a comment', '[x]' /* [y] */ FROM T"},
    {"SELECT a FROM T WHERE b !< 3 AND b !> 9", "SELECT a FROM T WHERE b >= 3 AND b <= 9"},
    // CONVERT and CAST with T-SQL types.
    {"SELECT CAST(d AS DATETIME), CAST(b AS varchar), CAST(a AS BIT) FROM T",
     "SELECT CAST(d AS timestamp(3)), CAST(b AS varchar(30)), CAST(a AS boolean) FROM T"},
    {"SELECT CONVERT(varchar(10), d, 104), CONVERT(NVARCHAR(MAX), [Name]) FROM T",
     "SELECT CAST(tsql.convert_text(d, 104) AS varchar(10)), CAST(name AS text) FROM T"},
    // String literals compare as the database's collation does: without regard to case.
    {"SELECT 1 WHERE 'Склад' = N'СКЛАД'", "SELECT 1 WHERE 'Склад' = 'СКЛАД' COLLATE ci", {},
     "1"},
    {"SELECT 1 WHERE 'abc' <> 'ABC' OR 'b' < 'A'",
     "SELECT 1 WHERE 'abc' <> 'ABC' COLLATE ci OR 'b' < 'A' COLLATE ci", {}, "(no row)"},
    {"SELECT 1 WHERE 'a' = 'A' COLLATE ci", "SELECT 1 WHERE 'a' = 'A' COLLATE ci", {}, "1"},
    // LIKE, under ICU's root collation and ignoring case; classes as regular expressions on
    // both sides folded to lower case.
    {"SELECT * FROM T WHERE [Name] LIKE 'ab%'",
     "SELECT * FROM T WHERE (name)::text COLLATE \"und-x-icu\" ILIKE 'ab%'"},
    {"SELECT * FROM T t WHERE t.[Name] NOT LIKE N'a[_]b\\c'",
     "SELECT * FROM T t WHERE (t.name)::text COLLATE \"und-x-icu\" NOT ILIKE 'a\\_b\\\\c'"},
    {"SELECT * FROM T WHERE [Name] LIKE '[A-C]%'",
     "SELECT * FROM T WHERE pg_catalog.lower((name)::text COLLATE \"und-x-icu\") COLLATE \"C\" "
     "~ '^[a-c].*$'"},
    {"SELECT * FROM T WHERE [Name] NOT LIKE '[^Ё]_.X'",
     "SELECT * FROM T WHERE pg_catalog.lower((name)::text COLLATE \"und-x-icu\") COLLATE \"C\" "
     "!~ '^[^ё].\\.x$'"},
    {"SELECT * FROM T WHERE [Name] + 'x' LIKE ? ESCAPE '!'",
     "SELECT * FROM T WHERE pg_catalog.lower((name + 'x')::text COLLATE \"und-x-icu\") "
     "COLLATE \"C\" ~ pg_catalog.lower(tsql.like_regex(?, '!') COLLATE \"und-x-icu\") "
     "COLLATE \"C\" ",
     {"AL!%%"}},
    {"SELECT * FROM T WHERE [Name] LIKE 'x' + [Kind] + '%' AND NOT b LIKE 'y'",
     "SELECT * FROM T WHERE pg_catalog.lower((name)::text COLLATE \"und-x-icu\") COLLATE \"C\" "
     "~ pg_catalog.lower(tsql.like_regex('x' + kind + '%') COLLATE \"und-x-icu\") "
     "COLLATE \"C\" "
     "AND NOT (b)::text COLLATE \"und-x-icu\" ILIKE 'y'"},
    {"SELECT CASE WHEN [Name] LIKE 'x%' THEN 1 ELSE 0 END FROM T",
     "SELECT CASE WHEN (name)::text COLLATE \"und-x-icu\" ILIKE 'x%' THEN 1 ELSE 0 END FROM T"},
    {"SELECT * FROM T WHERE a IN (SELECT b FROM U WHERE [Kind] LIKE 'x!%' ESCAPE '!')",
     "SELECT * FROM T WHERE a IN (SELECT b FROM U WHERE (kind)::text COLLATE \"und-x-icu\" ILIKE "
     "'x\\%' )"},
    {"SELECT x.[ObjectName] AS [Имя объекта] FROM [dbo].[xObjects] x WHERE x.[ObjectName] "
     "LIKE N'%Ёлка%'",
     "SELECT x.objectname AS \"имя объекта\" FROM dbo.xobjects x WHERE (x.objectname)::text "
     "COLLATE \"und-x-icu\" ILIKE '%Ёлка%'"},
    // Functions of the schema, with T-SQL's bare date parts.
    {"SELECT DATEDIFF(ss, d, getdate()), DATEADD(day, 1, d), DATEPART(yyyy, d) FROM T",
     "SELECT DATEDIFF('ss', d, getdate()), DATEADD('day', 1, d), DATEPART('yyyy', d) FROM T"},
    {"SELECT ISNULL([a], 0) + 1, LEN(N'abc  '), CHARINDEX('B', [Name]) FROM T",
     "SELECT ISNULL(a, 0) + 1, LEN('abc  '), CHARINDEX('B', name) FROM T"},
    {"SELECT [Name] + ' (' + [Kind] + ')' FROM T", "SELECT name + ' (' + kind + ')' FROM T"},
    {"SELECT OBJECT_ID(N'[dbo].[T]', N'U')", "SELECT OBJECT_ID('[dbo].[T]', 'U')"},
    // The catalog queries of the recordsets: owners of a kind, the text of a module, and
    // a procedure call in the driver's escape, which passes as it is.
    {"SELECT s.[name] FROM sys.schemas s WHERE s.schema_id IN (SELECT schema_id FROM "
     "sys.objects WHERE [type] = ?) ORDER BY s.[name]",
     "SELECT s.name FROM sys.schemas s WHERE s.schema_id IN (SELECT schema_id FROM "
     "sys.objects WHERE type = ?) ORDER BY s.name",
     {"U"}},
    {"SELECT [definition] FROM sys.sql_modules WHERE [OBJECT_ID] = "
     "OBJECT_ID(CONVERT(NVARCHAR(776), ?), N'FN')",
     "SELECT definition FROM sys.sql_modules WHERE object_id = OBJECT_ID(CAST(? AS "
     "varchar(776)), 'FN')",
     {"dbo.x_setting_on"}},
    {"{? = call dbo.x_setting_on(?)}", "{? = call dbo.x_setting_on(?)}", {"Ёлка"}, nullptr, 1,
     "4"},
    // Procedure calls. A function that returns rows gives them; one of a value or of none
    // gives no result, as a T-SQL procedure's return value gives none; a procedure is
    // called.
    {"EXEC dbo.items", "SELECT * FROM dbo.items()", {}, "1|item; 2|item"},
    {"EXECUTE [dbo].[Items] 3, N'шт'", "SELECT * FROM dbo.items(3, 'шт')", {}, "3|шт; 4|шт"},
    {"exec Items @Label = 'шт', @First = 5", "SELECT * FROM items(label => 'шт', first => 5)",
     {}, "5|шт; 6|шт"},
    {"EXEC dbo.items @first = 7, @label = DEFAULT", "SELECT * FROM dbo.items(first => 7)", {},
     "7|item; 8|item"},
    {"EXEC dbo.items 9, DEFAULT;", "SELECT * FROM dbo.items(9);", {}, "9|item; 10|item"},
    {"EXEC dbo.items -1, Штука", "SELECT * FROM dbo.items(-1, 'Штука')", {},
     "-1|Штука; 0|Штука"},
    {"EXEC dbo.items ?, ?", "SELECT * FROM dbo.items(?, ?)", {"11", "x"}, "11|x; 12|x"},
    {"EXEC dbo.items @label = ?", "SELECT * FROM dbo.items(label => ?)", {"y"},
     "1|y; 2|y"},
    {"EXEC dbo.items @@TRANCOUNT", "SELECT * FROM dbo.items(0)", {}, "0|item; 1|item"},
    {"EXEC dbo.items /* from */ 3, -- the caption\n'x' -- and no more",
     "SELECT * FROM dbo.items(3, 'x') -- and no more", {}, "3|x; 4|x"},
    {"EXEC dbo.remember 'первая'\nSELECT DISTINCT [Note], [Вид] FROM dbo.notes WHERE "
     "[Note] = 'первая'",
     "SELECT FROM dbo.remember('первая');\nSELECT DISTINCT note, \"вид\" FROM dbo.notes "
     "WHERE note = 'первая'",
     {}, "первая|0"},
    {"EXEC dbo.remember @Note = 'вторая', @Вид = 2 EXEC dbo.items 1, [b]",
     "SELECT FROM dbo.remember(note => 'вторая', \"вид\" => 2); SELECT * FROM dbo.items(1, "
     "'b')",
     {}, "1|b; 2|b"},
    {"EXEC dbo.remember ?, ?", "SELECT FROM dbo.remember(?, ?)", {"третья", "3"}, "(none)"},
    {"exec dbo.remember ?, 4; exec dbo.items ?;", "SELECT FROM dbo.remember(?, 4); SELECT * "
     "FROM dbo.items(?);", {"четвёртая", "40"}, "40|item; 41|item"},
    {"EXEC dbo.forget 'первая'", "SELECT FROM dbo.forget('первая')", {}, "(none)"},
    {"EXEC dbo.store 'пятая'\nSELECT DISTINCT [Вид] FROM dbo.notes WHERE [Note] = 'пятая'",
     "CALL dbo.store('пятая');\nSELECT DISTINCT \"вид\" FROM dbo.notes WHERE note = 'пятая'",
     {}, "5"},
    {"EXEC dbo.pick 'a'", "SELECT * FROM dbo.pick('a')", {}, "a"},
    {"INSERT INTO [dbo].[U] ([a], [Kind]) EXEC dbo.items 20, 'k'\nSELECT DISTINCT [a] FROM "
     "dbo.u WHERE [a] = 21",
     "INSERT INTO dbo.u (a, kind) SELECT * FROM dbo.items(20, 'k');\nSELECT DISTINCT a FROM "
     "dbo.u WHERE a = 21",
     {}, "21"},
    // An output marker takes the function's value: the driver's call escape fills it.
    {"EXEC dbo.measure ?, ? OUTPUT", "{call dbo.measure(?, ?)}", {"Ёлка"}, nullptr, 2, "4"},
    // The escape without an argument list: the driver would take a qualified name for a
    // table.
    {"{call dbo.items}", "{call dbo.items()}", {}, "1|item; 2|item"},
    {"{CALL [dbo].[Items] }", "{CALL dbo.items() }", {}, "1|item; 2|item"},
    {"{call items}", "{call items()}", {}, "1|item; 2|item"},
    // EXECUTE as a right is no call.
    {"GRANT EXECUTE ON FUNCTION dbo.items TO PUBLIC",
     "GRANT EXECUTE ON FUNCTION dbo.items TO PUBLIC", {}, "(none)"},
    // Rights named by statement words stay in their GRANT or REVOKE.
    {"GRANT SELECT, INSERT, UPDATE, DELETE ON [dbo].[T] TO PUBLIC",
     "GRANT SELECT, INSERT, UPDATE, DELETE ON dbo.t TO PUBLIC", {}, "(none)"},
    {"REVOKE SELECT ON [dbo].[T] FROM PUBLIC", "REVOKE SELECT ON dbo.t FROM PUBLIC", {},
     "(none)"},
    // Temporary tables: #name, [#name], dbo.#name and tempdb..#name are the session's own table.
    {"CREATE TABLE #t (a int, b nvarchar(10)) INSERT #t VALUES (1, N'один') SELECT "
     "a, b FROM [#t] DROP TABLE [dbo].[#t]",
     "CREATE TEMP TABLE pg_temp.\"#t\" (a integer, b varchar(10) COLLATE ci); INSERT "
     "INTO pg_temp.\"#t\" VALUES (1, 'один'); SELECT a, b FROM pg_temp.\"#t\"; DROP "
     "TABLE pg_temp.\"#t\"",
     {}, "1|один"},
    {"CREATE TABLE [#T] (a int) INSERT INTO [dbo].[#t] (a) VALUES (2) SELECT #t.a "
     "FROM tempdb..#t DROP TABLE #t",
     "CREATE TEMP TABLE pg_temp.\"#t\" (a integer); INSERT INTO pg_temp.\"#t\" (a) "
     "VALUES (2); SELECT pg_temp.\"#t\".a FROM pg_temp.\"#t\"; DROP TABLE pg_temp.\"#t\"",
     {}, "2"},
    {"SELECT [Name], a INTO #names FROM [dbo].[Fixed] WHERE a < 4 SELECT count(*) "
     "FROM #names DROP TABLE #names",
     "CREATE TEMP TABLE pg_temp.\"#names\" AS SELECT name, a FROM dbo.fixed WHERE a < "
     "4; SELECT count(*) FROM pg_temp.\"#names\"; DROP TABLE pg_temp.\"#names\"",
     {}, "2"},
    {"SELECT TOP 1 a INTO #one FROM dbo.fixed ORDER BY a DESC SELECT a FROM #one "
     "DROP TABLE #one",
     "CREATE TEMP TABLE pg_temp.\"#one\" AS SELECT a FROM dbo.fixed ORDER BY a DESC "
     "LIMIT 1; SELECT a FROM pg_temp.\"#one\"; DROP TABLE pg_temp.\"#one\"",
     {}, "7"},
    {"CREATE TABLE #t (a int) SELECT CASE WHEN OBJECT_ID('tempdb..#t') IS NOT NULL "
     "THEN 1 ELSE 0 END, CASE WHEN OBJECT_ID(N'tempdb..#absent', N'U') IS NULL THEN "
     "1 ELSE 0 END DROP TABLE #t",
     "CREATE TEMP TABLE pg_temp.\"#t\" (a integer); SELECT CASE WHEN "
     "OBJECT_ID('tempdb..#t') IS NOT NULL THEN 1 ELSE 0 END, CASE WHEN "
     "OBJECT_ID('tempdb..#absent', 'U') IS NULL THEN 1 ELSE 0 END; DROP TABLE "
     "pg_temp.\"#t\"",
     {}, "1|1"},
    // IF batches become one DO block; the statements after the batch stay outside it.
    {"IF NOT EXISTS (SELECT 1 FROM dbo.notes WHERE [Note] = 'если') INSERT INTO "
     "dbo.notes (note, [Вид]) VALUES ('если', 1) SELECT count(*) FROM dbo.notes "
     "WHERE note = 'ЕСЛИ'",
     "DO $quor$BEGIN IF NOT EXISTS (SELECT 1 FROM dbo.notes WHERE note = 'если') "
     "THEN INSERT INTO dbo.notes (note, \"вид\") VALUES ('если', 1); END IF; "
     "END$quor$; SELECT count(*) FROM dbo.notes WHERE note = 'ЕСЛИ'",
     {}, "1"},
    {"IF OBJECT_ID('dbo.gone', 'U') IS NOT NULL DROP TABLE dbo.gone SELECT count(*) "
     "FROM sys.tables WHERE name = 'gone'",
     "DO $quor$BEGIN IF OBJECT_ID('dbo.gone', 'U') IS NOT NULL THEN DROP TABLE "
     "dbo.gone; END IF; END$quor$; SELECT count(*) FROM sys.tables WHERE name = "
     "'gone'",
     {}, "0"},
    {"IF OBJECT_ID(N'dbo.made') IS NULL BEGIN CREATE TABLE dbo.made (a int) INSERT "
     "dbo.made VALUES (1) END ELSE INSERT dbo.made VALUES (2) SELECT sum(a) FROM "
     "dbo.made DROP TABLE dbo.made",
     "DO $quor$BEGIN IF OBJECT_ID('dbo.made') IS NULL THEN  CREATE TABLE dbo.made "
     "(a integer); INSERT INTO dbo.made VALUES (1);  ELSE INSERT INTO dbo.made "
     "VALUES (2); END IF; END$quor$; SELECT sum(a) FROM dbo.made; DROP TABLE "
     "dbo.made",
     {}, "1"},
    {"IF (SELECT count(*) FROM dbo.fixed) > 100 DELETE FROM dbo.fixed ELSE UPDATE "
     "dbo.fixed SET b = b WHERE a = 1 SELECT count(*) FROM dbo.fixed",
     "DO $quor$BEGIN IF (SELECT count(*) FROM dbo.fixed) > 100 THEN DELETE FROM "
     "dbo.fixed; ELSE UPDATE dbo.fixed SET b = b WHERE a = 1; END IF; END$quor$; "
     "SELECT count(*) FROM dbo.fixed",
     {}, "3"},
    {"IF 1 = 1 BEGIN IF EXISTS (SELECT * FROM sys.schemas WHERE name = 'extra') "
     "DROP SCHEMA extra; EXECUTE('CREATE SCHEMA [Extra]') END; SELECT count(*) FROM "
     "sys.schemas WHERE name = 'EXTRA' DROP SCHEMA extra",
     "DO $quor$BEGIN IF 1 = 1 THEN  IF EXISTS (SELECT * FROM sys.schemas WHERE name "
     "= 'extra') THEN DROP SCHEMA extra; END IF; CREATE SCHEMA extra;  END IF; "
     "END$quor$; SELECT count(*) FROM sys.schemas WHERE name = 'EXTRA'; DROP SCHEMA "
     "extra",
     {}, "1"},
    {"IF EXISTS (SELECT 1 FROM dbo.fixed WHERE [Name] LIKE 'al%') EXEC dbo.remember "
     "'нашлось', 9 SELECT [Вид] FROM dbo.notes WHERE note = 'нашлось' EXEC "
     "dbo.forget 'нашлось'",
     "DO $quor$BEGIN IF EXISTS (SELECT 1 FROM dbo.fixed WHERE (name)::text COLLATE "
     "\"und-x-icu\" ILIKE 'al%') THEN PERFORM FROM dbo.remember('нашлось', 9); END IF; "
     "END$quor$; SELECT \"вид\" FROM dbo.notes WHERE note = 'нашлось'; SELECT FROM "
     "dbo.forget('нашлось')",
     {}, "9"},
    {"IF 1 = 0 SET NOCOUNT ON ELSE EXEC dbo.store 'процедура' SELECT count(*) FROM "
     "dbo.notes WHERE note = 'процедура' DELETE FROM dbo.notes WHERE note = "
     "'процедура'",
     "DO $quor$BEGIN IF 1 = 0 THEN ELSE CALL dbo.store('процедура'); END IF; "
     "END$quor$; SELECT count(*) FROM dbo.notes WHERE note = 'процедура'; DELETE "
     "FROM dbo.notes WHERE note = 'процедура'",
     {}, "1"},
    // The help contents' guarded insert, with SQL Server's login as SYSTEM_USER.
    {"IF NOT EXISTS (\t\tSELECT 0 FROM [xHelpContents] \t\tWHERE [Link] = 'page.htm' AND "
     "[FileName] = 'help.chm')\t\tBEGIN \t\t\tINSERT dbo.[xHelpContents] ([Link], [FileName], "
     "[Title], [Creator], [CreateDate]) \t\t\tVALUES('page.htm', 'help.chm', 'Страница', "
     "System_User , GetDate()) \t\tEND\tSELECT count(*) FROM [dbo].[xHelpContents] WHERE "
     "[Creator] = SUSER_SNAME() DELETE FROM [xHelpContents]",
     "DO $quor$BEGIN IF NOT EXISTS (\t\tSELECT 0 FROM xhelpcontents \t\tWHERE link = 'page.htm' "
     "AND filename = 'help.chm') THEN\t\t \t\t\tINSERT INTO dbo.xhelpcontents (link, "
     "filename, title, creator, createdate) \t\t\tVALUES('page.htm', 'help.chm', 'Страница', "
     "tsql.suser_sname() , GetDate()); \t\t END IF; END$quor$;\tSELECT count(*) FROM "
     "dbo.xhelpcontents WHERE creator = SUSER_SNAME(); DELETE FROM xhelpcontents",
     {}, "1"},
    // EXEC of a literal text runs the text, rewritten.
    {"EXEC ('SELECT 1')",
     "SELECT 1",
     {}, "1"},
    {"EXECUTE (N'SELECT [a] FROM dbo.fixed WHERE [a] = 1')",
     "SELECT a FROM dbo.fixed WHERE a = 1",
     {}, "1"},
    // INSERT without INTO, DELETE without FROM, and UPDATE and DELETE with a FROM list of their
    // own: the target's alias is the target, so a self-join changes only the joined rows.
    {"INSERT dbo.u (a, b) VALUES (30, 31) SELECT b FROM dbo.u WHERE a = 30 DELETE "
     "dbo.u WHERE a = 30",
     "INSERT INTO dbo.u (a, b) VALUES (30, 31); SELECT b FROM dbo.u WHERE a = 30; "
     "DELETE FROM dbo.u WHERE a = 30",
     {}, "31"},
    {"UPDATE c SET x = p.id FROM dbo.parts c JOIN dbo.parts p ON p.id = c.parent "
     "WHERE p.id = 1 SELECT id, x FROM dbo.parts ORDER BY id UPDATE dbo.parts SET x "
     "= 0",
     "UPDATE dbo.parts AS c SET x = p.id FROM dbo.parts p   WHERE (p.id = c.parent) "
     "AND ( p.id = 1); SELECT id, x FROM dbo.parts ORDER BY id; UPDATE dbo.parts "
     "SET x = 0",
     {}, "1|0; 2|1; 3|1; 4|0"},
    {"UPDATE [dbo].[Parts] SET [x] = T.[id] FROM (SELECT * FROM [dbo].[Parts] WHERE "
     "[id] = 4) AS T, [dbo].[Parts] O WHERE O.[id] = 2 SELECT id, x FROM dbo.parts "
     "ORDER BY id UPDATE dbo.parts SET x = 0",
     "UPDATE dbo.parts AS o SET x = T.id FROM (SELECT * FROM dbo.parts WHERE id = "
     "4) AS T WHERE O.id = 2; SELECT id, x FROM dbo.parts ORDER BY id; UPDATE "
     "dbo.parts SET x = 0",
     {}, "1|0; 2|4; 3|0; 4|0"},
    {"UPDATE dbo.parts SET x = p.id FROM dbo.parts INNER JOIN dbo.parts p ON p.id = "
     "parts.parent SELECT id, x FROM dbo.parts ORDER BY id UPDATE dbo.parts SET x = "
     "0",
     "UPDATE dbo.parts SET x = p.id FROM dbo.parts p WHERE (p.id = parts.parent)  ; "
     "SELECT id, x FROM dbo.parts ORDER BY id; UPDATE dbo.parts SET x = 0",
     {}, "1|0; 2|1; 3|1; 4|0"},
    {"INSERT dbo.u (a, b) VALUES (40, 1), (41, 2) DELETE FROM dbo.u FROM dbo.u d "
     "JOIN dbo.fixed ON dbo.fixed.a = d.b WHERE d.a >= 40 SELECT a FROM dbo.u WHERE "
     "a >= 40 DELETE dbo.u WHERE a >= 40",
     "INSERT INTO dbo.u (a, b) VALUES (40, 1), (41, 2); DELETE FROM dbo.u AS d "
     "USING dbo.fixed   WHERE (dbo.fixed.a = d.b) AND ( d.a >= 40); SELECT a FROM "
     "dbo.u WHERE a >= 40; DELETE FROM dbo.u WHERE a >= 40",
     {}, "41"},
    {"INSERT dbo.u (a, b) VALUES (42, 3), (43, 4) DELETE d FROM dbo.u d, dbo.fixed "
     "WHERE dbo.fixed.a = d.b AND d.a >= 42 SELECT a FROM dbo.u WHERE a >= 42 "
     "DELETE dbo.u WHERE a >= 42",
     "INSERT INTO dbo.u (a, b) VALUES (42, 3), (43, 4); DELETE FROM dbo.u AS d "
     "USING dbo.fixed WHERE dbo.fixed.a = d.b AND d.a >= 42; SELECT a FROM dbo.u "
     "WHERE a >= 42; DELETE FROM dbo.u WHERE a >= 42",
     {}, "43"},
    // SET options: kept ones send nothing; the date settings are the session's.
    {"SET QUOTED_IDENTIFIER ON SET ANSI_NULLS ON SET ANSI_PADDING ON SET "
     "ANSI_WARNINGS ON SET ARITHABORT ON SET CONCAT_NULL_YIELDS_NULL ON SET "
     "ROWCOUNT 0 SELECT 1",
     "SELECT 1",
     {}, "1"},
    {"SET QUOTED_IDENTIFIER, ANSI_NULLS ON",
     "",
     {}, "(none)"},
    {"SET DATEFIRST 1 SELECT DATEPART(dw, '2024-05-13'), DATEPART(wk, '2024-01-08') "
     "SET DATEFIRST 7",
     "SELECT FROM tsql.set_datefirst(1); SELECT DATEPART('dw', '2024-05-13'), "
     "DATEPART('wk', '2024-01-08'); SELECT FROM tsql.set_datefirst(7)",
     {}, "1|2"},
    {"SET LANGUAGE 'русский' SELECT DATEPART(weekday, '2024-05-13'), "
     "CONVERT(VARCHAR(10), CONVERT(DATETIME, '10.05.2024'), 120) SET LANGUAGE "
     "us_english",
     "SELECT FROM tsql.set_language('русский'); SELECT DATEPART('weekday', "
     "'2024-05-13'), CAST(tsql.convert_text(CAST('10.05.2024' AS timestamp(3)), "
     "120) AS varchar(10)); SELECT FROM tsql.set_language('us_english')",
     {}, "1|2024-05-10"},
    {"SET DATEFORMAT ymd SELECT CONVERT(VARCHAR(10), CAST('24/05/10' AS DATETIME), "
     "120) SET DATEFORMAT mdy",
     "SELECT FROM tsql.set_dateformat('ymd'); SELECT "
     "CAST(tsql.convert_text(CAST('24/05/10' AS timestamp(3)), 120) AS "
     "varchar(10)); SELECT FROM tsql.set_dateformat('mdy')",
     {}, "2024-05-10"},
    // SET IDENTITY_INSERT: the insert names the identity and moves the identity past it, as
    // OFF does again for whatever else gave one.
    {"SET IDENTITY_INSERT [dbo].[T] ON INSERT INTO [dbo].[T] ([id], [Name]) VALUES "
     "(50, 'явный') SET IDENTITY_INSERT [dbo].[T] OFF INSERT [dbo].[T] ([Name]) "
     "VALUES ('следующий') SELECT count(*) FROM dbo.t WHERE id > 50 AND name = "
     "'следующий' DELETE FROM dbo.t WHERE id >= 50",
     "INSERT INTO dbo.t (id, name) OVERRIDING SYSTEM VALUE VALUES "
     "(tsql.identity_past('dbo.t', 50), 'явный'); "
     "SELECT FROM tsql.reseed_identity('dbo.t'); INSERT INTO dbo.t (name) VALUES "
     "('следующий'); SELECT count(*) FROM dbo.t WHERE id > 50 AND name = "
     "'следующий'; DELETE FROM dbo.t WHERE id >= 50",
     {}, "1"},
    // Values as T-SQL keeps them: a decimal without a precision is (18,0), a bit column
    // holds 0 and 1, a tinyint 0 to 255.
    {"SELECT CAST(1.5 AS decimal), CONVERT(numeric, 2.5), CAST(1.25 AS [decimal](5, 1)), "
     "CAST(-0.5 AS DECIMAL)",
     "SELECT CAST(1.5 AS decimal(18,0)), CAST(2.5 AS numeric(18,0)), CAST(1.25 AS "
     "decimal(5, 1)), CAST(-0.5 AS decimal(18,0))",
     {}, "2|3|1.3|-1"},
    {"CREATE TABLE #kept ([d] decimal, [n] numeric NULL, [b] bit, [t] tinyint) INSERT #kept "
     "VALUES (2.5, 7.49, 5, 255) INSERT #kept VALUES (0.4, 1, -1, 0) INSERT #kept VALUES (1, "
     "1, 0, 1) UPDATE #kept SET [b] = 2 WHERE [t] = 1 INSERT #kept ([b], [t]) VALUES (?, 2) "
     "SELECT [d], [n], [b], [t] FROM #kept ORDER BY [t] DROP TABLE #kept",
     "CREATE TEMP TABLE pg_temp.\"#kept\" (d decimal(18,0), n numeric(18,0) NULL, b tsql.bit, "
     "t tsql.tinyint); SELECT FROM tsql.keep_bit_values('pg_temp.\"#kept\"'); INSERT INTO "
     "pg_temp.\"#kept\" VALUES (2.5, 7.49, 5, 255); INSERT INTO pg_temp.\"#kept\" VALUES "
     "(0.4, 1, -1, 0); INSERT INTO pg_temp.\"#kept\" VALUES (1, 1, 0, 1); UPDATE "
     "pg_temp.\"#kept\" SET b = 2 WHERE t = 1; INSERT INTO pg_temp.\"#kept\" (b, t) VALUES "
     "(?, 2); SELECT d, n, b, t FROM pg_temp.\"#kept\" ORDER BY t; DROP TABLE "
     "pg_temp.\"#kept\"",
     {"7"}, "0|1|1|0; 1|1|1|1; (null)|(null)|1|2; 3|7|1|255"},
    {"CREATE TABLE #added (a int) ALTER TABLE #added ADD [b] bit NULL INSERT #added VALUES "
     "(1, 9) SELECT [b] FROM #added DROP TABLE #added",
     "CREATE TEMP TABLE pg_temp.\"#added\" (a integer); ALTER TABLE pg_temp.\"#added\" ADD "
     "b tsql.bit NULL; SELECT FROM tsql.keep_bit_values('pg_temp.\"#added\"'); INSERT INTO "
     "pg_temp.\"#added\" VALUES (1, 9); SELECT b FROM pg_temp.\"#added\"; DROP TABLE "
     "pg_temp.\"#added\"",
     {}, "1"},
    // SCOPE_IDENTITY() in an insert's own values is the identity of the insert before it.
    {"INSERT dbo.t ([Name]) VALUES ('родитель') INSERT dbo.t ([Name], [a]) VALUES "
     "('ребёнок', SCOPE_IDENTITY()) INSERT dbo.t ([Name], [a]) SELECT 'внук', "
     "SCOPE_IDENTITY() SELECT c.[Name] + '<' + p.[Name] FROM dbo.t p, dbo.t c WHERE c.a = "
     "p.id AND p.[Name] IN ('родитель', 'ребёнок') ORDER BY c.id DELETE dbo.t WHERE [Name] "
     "IN ('родитель', 'ребёнок', 'внук')",
     "INSERT INTO dbo.t (name) VALUES ('родитель'); INSERT INTO dbo.t (name, a) SELECT "
     "'ребёнок', quor_scope.value FROM tsql.scope_identity('dbo.t') AS quor_scope (value); "
     "INSERT INTO dbo.t (name, a) SELECT 'внук', quor_scope.value FROM "
     "tsql.scope_identity('dbo.t') AS quor_scope (value); SELECT c.name + '<' + p.name FROM "
     "dbo.t p, dbo.t c WHERE c.a = p.id AND p.name IN ('родитель', 'ребёнок') ORDER BY c.id; "
     "DELETE FROM dbo.t WHERE name IN ('родитель', 'ребёнок', 'внук')",
     {}, "ребёнок<родитель; внук<ребёнок"},
    {"INSERT dbo.t ([Name]) VALUES ('строка') INSERT dbo.u (a, b) SELECT SCOPE_IDENTITY(), "
     "f.a FROM dbo.fixed f WHERE f.a < 5 SELECT count(*) FROM dbo.u u JOIN dbo.t t ON t.id = "
     "u.a WHERE t.[Name] = 'строка' DELETE dbo.u DELETE dbo.t WHERE [Name] = 'строка'",
     "INSERT INTO dbo.t (name) VALUES ('строка'); INSERT INTO dbo.u (a, b) SELECT "
     "tsql.scope_identity('dbo.t'), f.a FROM dbo.fixed f WHERE f.a < 5; SELECT count(*) FROM "
     "dbo.u u JOIN dbo.t t ON t.id = u.a WHERE t.name = 'строка'; DELETE FROM dbo.u; DELETE "
     "FROM dbo.t WHERE name = 'строка'",
     {}, "2"},
    // Table definitions: T-SQL types, identity, text columns ignoring case, storage clauses.
    {"CREATE TABLE dbo.defined ([id] int IDENTITY(10, 5) NOT NULL, [name] "
     "nvarchar(20) NULL, [flag] bit NOT NULL CONSTRAINT DF_flag DEFAULT (0), [made] "
     "datetime NULL, PRIMARY KEY CLUSTERED ([id] ASC) WITH (PAD_INDEX = OFF, "
     "FILLFACTOR = 90) ON [PRIMARY]) ON [PRIMARY] INSERT dbo.defined ([name]) "
     "VALUES ('A') INSERT dbo.defined ([name]) VALUES ('b') SELECT [id], [name], "
     "[flag] FROM dbo.defined WHERE [name] = 'a' OR [name] = 'B' ORDER BY [id] DROP "
     "TABLE dbo.defined",
     "CREATE TABLE dbo.defined (id integer GENERATED ALWAYS AS IDENTITY (START WITH "
     "10 INCREMENT BY 5) NOT NULL, name varchar(20) COLLATE ci NULL, flag tsql.bit "
     "NOT NULL CONSTRAINT DF_flag DEFAULT (0), made timestamp(3) NULL, PRIMARY KEY "
     "(id ) WITH (fillfactor = 90)  ) ; SELECT FROM tsql.keep_bit_values('dbo.defined'); "
     "SELECT FROM tsql.name_default('dbo.defined', "
     "'flag', 'DF_flag');INSERT INTO dbo.defined (name) VALUES ('A'); "
     "INSERT INTO dbo.defined (name) VALUES ('b'); SELECT id, name, flag FROM "
     "dbo.defined WHERE name = 'a' OR name = 'B' ORDER BY id; DROP TABLE dbo.defined",
     {}, "10|A|0; 15|b|0"},
    {"CREATE TABLE dbo.altered (a int NOT NULL, b int NULL) INSERT dbo.altered "
     "VALUES (1, -1) ALTER TABLE [dbo].[altered] ADD PRIMARY KEY NONCLUSTERED ( [a] "
     ") WITH  FILLFACTOR = 80 ALTER TABLE [dbo].[altered] WITH NOCHECK ADD CHECK "
     "(([b]>(0))) ALTER TABLE [dbo].[altered] ADD CONSTRAINT [DF_altered_B] DEFAULT "
     "(5) FOR [B] INSERT dbo.altered (a) VALUES (2) SELECT d.[name], x.b FROM "
     "sys.default_constraints d, dbo.altered x WHERE d.parent_object_id = "
     "OBJECT_ID('dbo.altered') ORDER BY x.a DROP TABLE dbo.altered",
     "CREATE TABLE dbo.altered (a integer NOT NULL, b integer NULL); INSERT INTO "
     "dbo.altered VALUES (1, -1); ALTER TABLE dbo.altered ADD PRIMARY KEY ( a ) "
     "WITH (fillfactor = 80)  ; ALTER TABLE dbo.altered ADD CHECK ((b>(0))) NOT "
     "VALID; ALTER TABLE dbo.altered ALTER COLUMN b SET DEFAULT  (5) ; SELECT FROM "
     "tsql.name_default('dbo.altered', 'b', 'DF_altered_B'); INSERT INTO "
     "dbo.altered (a) VALUES (2); SELECT d.name, x.b FROM sys.default_constraints "
     "d, dbo.altered x WHERE d.parent_object_id = OBJECT_ID('dbo.altered') ORDER BY "
     "x.a; DROP TABLE dbo.altered",
     {}, "DF_altered_B|-1; DF_altered_B|5"},
    {"CREATE TABLE dbo.indexed (a int, b varchar(10)) CREATE UNIQUE CLUSTERED INDEX "
     "[ix_indexed] ON [dbo].[indexed]([b])  WITH  FILLFACTOR = 70 ON [PRIMARY] "
     "INSERT dbo.indexed VALUES (1, 'x') SELECT count(*) FROM pg_indexes WHERE "
     "indexname = 'ix_indexed' DROP TABLE dbo.indexed",
     "CREATE TABLE dbo.indexed (a integer, b varchar(10) COLLATE ci); CREATE UNIQUE "
     "INDEX ix_indexed ON dbo.indexed(b)  WITH (fillfactor = 70)   ;INSERT INTO "
     "dbo.indexed VALUES (1, 'x'); SELECT count(*) FROM pg_indexes WHERE indexname "
     "= 'ix_indexed'; DROP TABLE dbo.indexed",
     {}, "1"},
    // An alias type is a domain, its text in the collation of text columns.
    {"CREATE TYPE [dbo].[short_code] FROM [varchar](10) NOT NULL CREATE TABLE dbo.typed "
     "(c dbo.short_code, n [smallint] NULL, b [bigint], d [decimal](5, 1)) INSERT "
     "dbo.typed (c) VALUES ('X') SELECT count(*) FROM dbo.typed "
     "WHERE c = 'x' DROP TABLE dbo.typed DROP TYPE dbo.short_code",
     "CREATE DOMAIN dbo.short_code AS varchar(10) COLLATE ci NOT NULL; CREATE TABLE "
     "dbo.typed (c dbo.short_code, n smallint NULL, b bigint, d decimal(5, 1)); INSERT "
     "INTO dbo.typed (c) VALUES ('X'); SELECT count(*) "
     "FROM dbo.typed WHERE c = 'x'; DROP TABLE dbo.typed; DROP TYPE dbo.short_code",
     {}, "1"},
    {"CREATE TABLE dbo.added (a int) ALTER TABLE dbo.added ADD b varchar(10) NULL, "
     "c datetime, CONSTRAINT ck_added CHECK (a > 0) INSERT dbo.added VALUES (1, "
     "'X', '2024-01-02') SELECT b FROM dbo.added WHERE b = 'x' DROP TABLE dbo.added",
     "CREATE TABLE dbo.added (a integer); ALTER TABLE dbo.added ADD b varchar(10) "
     "COLLATE ci NULL, ADD c timestamp(3), ADD CONSTRAINT ck_added CHECK (a > 0); "
     "INSERT INTO dbo.added VALUES (1, 'X', '2024-01-02'); SELECT b FROM dbo.added "
     "WHERE b = 'x'; DROP TABLE dbo.added",
     {}, "X"},
    // IDENTITYCOL names the table's identity column.
    {"SELECT count(*) FROM dbo.t WHERE id = (SELECT MAX(IDENTITYCOL) FROM [dbo].[T])",
     "SELECT count(*) FROM dbo.t WHERE id = (SELECT MAX(id) FROM dbo.t)",
     {}, "1"},
    {"SELECT t.IDENTITYCOL FROM dbo.t t WHERE t.[Name] = 'Ёлка'",
     "SELECT t.id FROM dbo.t t WHERE t.name = 'Ёлка'",
     {}, "2"},
    // Column aliases without AS that PostgreSQL reads as keywords.
    {"SELECT 0 day, 1 year, 2 [order], 3 offset",
     "SELECT 0 AS day, 1 AS year, 2 AS \"order\", 3 AS \"offset\"",
     {}, "0|1|2|3"},
    // A bracketed name, a literal or a parenthesis glued to the next token stays apart from it.
    {"SELECT [Name]FROM [dbo].[Fixed]WHERE [a]=1",
     "SELECT name FROM dbo.fixed WHERE a=1",
     {}, "Alpha"},
    {"SELECT [a]x, [b][y], 'q'z, (1)w, [a]'s', [a]N'n' FROM [dbo].[Fixed]WHERE "
     "[a]IN (1)AND[b]=2",
     "SELECT a AS x, b AS y, 'q'AS z, (1)AS w, a AS s, a AS n FROM dbo.fixed WHERE "
     "a IN (1)AND b=2",
     {}, "1|2|q|1|1|1"},
    {"SELECT [Name]/*c*/FROM [dbo].[Fixed] WHERE 'Alpha'=[Name]AND(1)=1",
     "SELECT name/*c*/FROM dbo.fixed WHERE 'Alpha'=name AND(1)=1",
     {}, "Alpha"},
    {"SELECT [Name]--c\nFROM [dbo].[Fixed] WHERE [a]BETWEEN 1AND 1 AND [Kind]IS NOT "
     "NULL AND [Name]LIKE 'a%'",
     "SELECT name--c\nFROM dbo.fixed WHERE a BETWEEN 1 AND 1 AND kind IS NOT NULL "
     "AND (name)::text COLLATE \"und-x-icu\"ILIKE 'a%'",
     {}, "Alpha"},
    {"SELECT [Name] FROM [dbo].[Fixed] WHERE [a]=?",
     "SELECT name FROM dbo.fixed WHERE a=?",
     {"1"}, "Alpha"},
    {"SELECT [Имя]FROM [dbo].[Таблица]",
     "SELECT \"имя\"FROM dbo.\"таблица\"",
     {}, "(no row)"},
    {"UPDATE [dbo].[U]SET [a]=[a]WHERE [a]=-1",
     "UPDATE dbo.u SET a=a WHERE a=-1",
     {}, "(none)"},
    {"DELETE [dbo].[U]WHERE [b]=-1",
     "DELETE FROM dbo.u WHERE b=-1",
     {}, "(none)"},
    {"INSERT dbo.u (a)VALUES ('1')INSERT dbo.u (a) VALUES (2)DELETE dbo.u WHERE a "
     "IN (1, 2)",
     "INSERT INTO dbo.u (a)VALUES ('1');INSERT INTO dbo.u (a) VALUES (2);DELETE "
     "FROM dbo.u WHERE a IN (1, 2)",
     {}, "(none)"},
    {"SELECT 'q'+[Name]+'q', ([a])+[b], N'x'+'y' FROM [dbo].[Fixed] WHERE [a]=1",
     "SELECT 'q'+name+'q', (a)+b, 'x'+'y' FROM dbo.fixed WHERE a=1",
     {}, "qAlphaq|3|xy"},
};

// Procedure calls on the repository's own procedures; a case without a result reads the
// workstation, which is the session's number.
inline constexpr Case ModelCases[] = {
    {"exec dbo.des_getcurstation", "SELECT * FROM dbo.des_getcurstation()"},
    {"EXECUTE des_getcurstation;", "SELECT * FROM des_getcurstation();"},
    {"{call dbo.des_getcurstation}", "{call dbo.des_getcurstation()}"},
    {"EXEC dbo.des_readdesignerstring 3,38,2", "SELECT * FROM dbo.des_readdesignerstring(3, 38, 2)",
     {}, "=,0,<>,0,<,0,>,0,between,0,in,0,is null,0,<=,0,>=,0|1|0"},
    {"EXEC dbo.des_readdesignerstring @kind = 3, @id = 36, @language = 1, @context = NULL",
     "SELECT * FROM dbo.des_readdesignerstring(kind => 3, id => 36, language => 1, context => "
     "NULL)",
     {}, "равно,0,не равно,0,меньше,0,больше,0,между,0,из списка,0,не задано,0,меньше или "
         "равно,0,больше или равно,0|1|0"},
    {"EXEC dbo.des_readdesignerstring ?, ?, ?", "SELECT * FROM dbo.des_readdesignerstring(?, ?, ?)",
     {"3", "35", "2"}, "Поле,Сортировка,По убыванию|1|0"},
    {"EXEC dbo.des_readdesignerstring 3, 35, 1, 'Окно'",
     "SELECT * FROM dbo.des_readdesignerstring(3, 35, 1, 'Окно')", {}, "(no row)"},
    {"EXEC [dbo].[x_GetMailText] '1.0', '2.5', '1.0.0.1'",
     "SELECT * FROM dbo.x_getmailtext('1.0', '2.5', '1.0.0.1')", {}, "(null)"},
    {"EXEC [dbo].[x_Rename_OS_and_ES] N'Старое', N'Новое', 1",
     "SELECT FROM dbo.x_rename_os_and_es('Старое', 'Новое', 1)", {}, "(none)"},
    {"EXEC des_writeattrib 'Склад', 'Цена', 72, NULL, 1",
     "SELECT FROM des_writeattrib('Склад', 'Цена', 72, NULL, 1)", {}, "(none)"},
};

// Texts the rewriter refuses, and what it says.
struct Refusal
{
    // There is no field for parameters or a reading, so a `?` here is only a token for the
    // rewriter to object to. The refused statement need not be the first: in `EXEC dbo.remember
    // 'x'; EXECUTE AS USER = 'dbo'` the first call has a valid form and the second causes the
    // message, and in the pair of `SET IDENTITY_INSERT ... ON` the second fails because dbo.t
    // already holds the mark. Some texts are refused only because of a kind in Procedures: `IF 1 =
    // 1 EXEC dbo.items 1` fails as dbo.items returns rows, while dbo.remember in the same place is
    // rewritten.
    const char* tsql;
    // The whole message, with the names filled in. A procedure appears without brackets but in the
    // letters of the text, so `[dbo].[x_Rename_OS_and_ES]` is reported as
    // "dbo.x_Rename_OS_and_ES", and variables keep theirs, as @RESULT does. Statement words are
    // given in capitals even when the text has them small: `drop fulltext catalog ft` is reported
    // as DROP FULLTEXT. An unexpected literal is called just "string", without its contents.
    // Several texts share one message, so a change of wording has to be carried to all of its
    // entries.
    const char* error;
};

// Many entries lie just across a border from an accepted case, and the two tables should be
// changed together: `SET ROWCOUNT 0` is dropped but 10 is refused, and a trailing DEFAULT is left
// out but one before a positional argument is refused. The UPDATE with three markers shows why
// order counts. Its markers stand in SET, in the join condition and in the subquery. Removing the
// target from FROM moves the join condition into WHERE, behind the subquery, so the order would
// become 1, 3, 2. Markers are bound by position, and the second and third values would change
// places.
inline constexpr Refusal Refusals[] = {
    {"EXECUTE (@statement)",
     "EXEC of a statement text cannot run on PostgreSQL unless the text is one string literal, "
     "which is rewritten like any text"},
    {"EXEC sp_executesql N'SELECT * FROM T WHERE a = @a', N'@a int', @a = 1",
     "sp_executesql cannot run on PostgreSQL: its statement text would reach the server as "
     "T-SQL, without being rewritten"},
    {"EXEC [sys].[SP_EXECUTESQL] N'SELECT 1'",
     "sp_executesql cannot run on PostgreSQL: its statement text would reach the server as "
     "T-SQL, without being rewritten"},
    {"EXEC @procedure 1",
     "EXEC of a procedure named by a variable cannot run on PostgreSQL, where a statement "
     "text has no T-SQL variables"},
    {"EXEC @rc = dbo.items 1",
     "EXEC of procedure \"dbo.items\" into a return variable cannot run on PostgreSQL, where a "
     "statement text has no T-SQL variables; a procedure's value is read with {? = call …}"},
    {"EXEC dbo.items @First",
     "EXEC of procedure \"dbo.items\" with the variable @First cannot run on PostgreSQL, where "
     "a statement text has no T-SQL variables; pass a value or a parameter marker"},
    {"EXECUTE [dbo].[x_Rename_OS_and_ES] 'a', 'b', 1, @RESULT OUTPUT",
     "EXEC of procedure \"dbo.x_Rename_OS_and_ES\" with the variable @RESULT cannot run on "
     "PostgreSQL, where a statement text has no T-SQL variables; pass a value or a parameter "
     "marker"},
    {"EXEC dbo.measure @note = ?, @letters = ? OUTPUT",
     "EXEC of procedure \"dbo.measure\" has the named output argument @letters, which cannot "
     "be rewritten for PostgreSQL; pass output markers by position"},
    {"EXEC dbo.measure 'a', 1 OUTPUT",
     "EXEC of procedure \"dbo.measure\" has an OUTPUT argument that is no parameter marker: "
     "only a marker can take a value back on PostgreSQL"},
    {"EXEC dbo.items DEFAULT, 'x'",
     "EXEC of procedure \"dbo.items\" has DEFAULT before a positional argument, which "
     "PostgreSQL cannot pass; name the arguments after it"},
    {"EXEC dbo.items @first = 1, 'x'",
     "EXEC of procedure \"dbo.items\" has a positional argument after a named one"},
    {"EXEC dbo.items 1 WITH RECOMPILE",
     "EXEC of procedure \"dbo.items\" cannot be rewritten for PostgreSQL: unexpected \"WITH\""},
    {"EXEC dbo.items getdate()",
     "EXEC of procedure \"dbo.items\" cannot be rewritten for PostgreSQL: unexpected \"(\""},
    {"EXEC dbo.items 1, 'secret' 'x'",
     "EXEC of procedure \"dbo.items\" cannot be rewritten for PostgreSQL: unexpected string"},
    {"EXEC dbo.items 1,",
     "EXEC of procedure \"dbo.items\" cannot be rewritten for PostgreSQL: an argument is "
     "missing at the end"},
    {"EXEC", "EXEC without a procedure name cannot be rewritten for PostgreSQL"},
    {"EXEC dbo.remember 'x'; EXECUTE AS USER = 'dbo'",
     "EXEC without a procedure name cannot be rewritten for PostgreSQL"},
    // IF batches hold statements without results, and no markers.
    {"IF 1 = 1 SELECT 1",
     "SELECT that returns rows inside IF cannot be rewritten for PostgreSQL: the DO "
     "block that an IF batch becomes gives no results"},
    {"IF EXISTS (SELECT 1 FROM dbo.t) DELETE FROM dbo.t WHERE a = ?",
     "IF batches with parameter markers cannot be rewritten for PostgreSQL: the DO "
     "block they become takes no parameters"},
    {"IF 1 = 1 EXEC dbo.items 1",
     "EXEC of procedure \"dbo.items\" returns rows, which the DO block that an IF "
     "batch becomes cannot give back"},
    {"IF 1 = 1 PRINT 'x'",
     "PRINT inside IF cannot be rewritten for PostgreSQL"},
    {"IF 1 = 1 COMMIT",
     "COMMIT inside IF cannot be rewritten for PostgreSQL: the DO block that an IF "
     "batch becomes runs in the caller's transaction"},
    {"IF 1 = 1 SET IDENTITY_INSERT dbo.t ON",
     "SET IDENTITY_INSERT inside IF cannot be rewritten for PostgreSQL: the "
     "connection keeps its mark whichever branch runs"},
    {"IF 1 = 1 BEGIN DELETE dbo.t",
     "BEGIN without END cannot be rewritten for PostgreSQL"},
    {"IF 1 = 1",
     "IF without a statement after its condition cannot be rewritten for PostgreSQL"},
    {"IF DELETE dbo.t",
     "IF without a condition cannot be rewritten for PostgreSQL"},
    {"IF 1 = 1 BEGIN TRY DELETE dbo.t END TRY BEGIN CATCH END CATCH",
     "BEGIN TRY … BEGIN CATCH cannot be rewritten for PostgreSQL"},
    // T-SQL variables, loops and USE.
    {"DECLARE @x int SELECT @x = 1",
     "DECLARE of T-SQL variables cannot run on PostgreSQL, where a statement text "
     "has no variables"},
    {"SELECT @x",
     "the T-SQL variable @x cannot run on PostgreSQL, where a statement text has no "
     "variables"},
    {"SELECT @@ROWCOUNT",
     "the T-SQL value @@ROWCOUNT has no PostgreSQL form"},
    {"WHILE 1 = 1 DELETE dbo.t",
     "WHILE loops cannot be rewritten for PostgreSQL"},
    {"USE master",
     "USE cannot switch the database of a PostgreSQL connection: connect to the "
     "database instead"},
    // SET options PostgreSQL cannot keep.
    {"SET ANSI_NULLS OFF",
     "SET ANSI_NULLS OFF cannot be kept on PostgreSQL, which always works as with "
     "the option ON"},
    {"SET QUOTED_IDENTIFIER, ANSI_NULLS OFF",
     "SET QUOTED_IDENTIFIER, ANSI_NULLS OFF cannot be kept on PostgreSQL, which "
     "always works as with the option ON"},
    {"SET ROWCOUNT 10",
     "SET ROWCOUNT 10 cannot be rewritten for PostgreSQL: limit the query with TOP "
     "instead"},
    {"SET IDENTITY_INSERT dbo.t ON SET IDENTITY_INSERT dbo.u ON",
     "SET IDENTITY_INSERT is already ON for the table dbo.t: set it OFF first"},
    // Global temporary tables, trigger bodies, computed columns.
    {"CREATE TABLE ##g (a int)",
     "the global temporary table ##g is not available on PostgreSQL, where a "
     "temporary table is the session's own: use a #name, or a table of the database"},
    {"SELECT * FROM [##g]",
     "the global temporary table ##g is not available on PostgreSQL, where a "
     "temporary table is the session's own: use a #name, or a table of the database"},
    {"CREATE TRIGGER tr ON dbo.t FOR INSERT AS SELECT 1",
     "CREATE TRIGGER cannot run on PostgreSQL: a trigger's body is T-SQL, which its "
     "code must give as a PostgreSQL text"},
    {"CREATE TABLE dbo.c (a int, b AS a + 1)",
     "the computed column b cannot be rewritten for PostgreSQL, which needs the "
     "type of its value"},
    // UPDATE and DELETE whose target cannot be bound to one item of the FROM list.
    {"UPDATE dbo.t SET a = 1 FROM dbo.t LEFT JOIN dbo.u ON dbo.u.a = dbo.t.a",
     "UPDATE … FROM whose target takes part in an outer join cannot be rewritten "
     "for PostgreSQL"},
    {"UPDATE dbo.t SET a = 1 FROM dbo.t x JOIN dbo.t y ON y.id = x.id",
     "UPDATE … FROM whose FROM list holds its target table more than once cannot be "
     "rewritten for PostgreSQL: name the target by the alias of the one to change"},
    {"DELETE dbo.t FROM dbo.t x, dbo.t y WHERE y.id = x.id",
     "DELETE … FROM whose FROM list holds its target table more than once cannot be "
     "rewritten for PostgreSQL: name the target by the alias of the one to change"},
    {"UPDATE dbo.t SET a = ? FROM dbo.t JOIN dbo.u ON dbo.u.a = ?, (SELECT b FROM "
     "dbo.u WHERE b = ?) q WHERE dbo.t.b = q.b",
     "UPDATE … FROM cannot be rewritten for PostgreSQL without changing the order "
     "of its parameter markers"},
    // EXEC of a text that is not one literal, or holds a marker.
    {"EXEC ('SELECT ?')",
     "a parameter marker inside the text of EXEC cannot be rewritten for PostgreSQL"},
    {"EXECUTE ('SELECT 1' + 'x')",
     "EXEC of a statement text cannot run on PostgreSQL unless the text is one "
     "string literal, which is rewritten like any text"},
    // Full-text catalogs and indexes, which PostgreSQL does not have.
    {"CREATE FULLTEXT CATALOG [ft] AS DEFAULT",
     "CREATE FULLTEXT cannot run on PostgreSQL, which has no full-text catalogs or indexes"},
    {"CREATE FULLTEXT INDEX ON dbo.t ([Name]) KEY INDEX pk_t ON [ft] WITH CHANGE_TRACKING AUTO",
     "CREATE FULLTEXT cannot run on PostgreSQL, which has no full-text catalogs or indexes"},
    {"ALTER FULLTEXT INDEX ON dbo.t ENABLE",
     "ALTER FULLTEXT cannot run on PostgreSQL, which has no full-text catalogs or indexes"},
    {"IF EXISTS (SELECT 1 FROM sys.fulltext_indexes) DROP FULLTEXT INDEX ON dbo.t",
     "DROP FULLTEXT cannot run on PostgreSQL, which has no full-text catalogs or indexes"},
    {"drop fulltext catalog ft",
     "DROP FULLTEXT cannot run on PostgreSQL, which has no full-text catalogs or indexes"},
    // IDENTITYCOL without one table that has an identity.
    {"SELECT MAX(IDENTITYCOL) FROM dbo.u",
     "IDENTITYCOL: the table dbo.u has no identity column"},
    {"SELECT IDENTITYCOL FROM dbo.t, dbo.u",
     "IDENTITYCOL cannot be rewritten for PostgreSQL where its table is not one "
     "table of the query or named by its qualifier"},
};

}
