// T-SQL texts of the system's kinds and the PostgreSQL the rewriter makes of them. The
// server tests run every one of them, as written and as rewritten, on tables and functions
// they make to match (RewriterOnServer), or on a clone of the repository (RewriterOnRepository).
#pragma once

#include <tsql/Rewriter.h>

namespace rewritercases {

struct Case
{
    const char* tsql;
    const char* postgres;  // with @@SERVERNAME = 'host1', outside a transaction
    // Texts bound to the input parameter markers, in order.
    const char* parameters[3] = {};
    // What the caller reads, when given: the rows of the first result that has columns,
    // values joined by "|" and rows by "; " ("(null)" for NULL, "(no row)" when it has
    // none), or "(none)" when no result has columns.
    const char* result = nullptr;
    // The marker (1-based) bound as an integer output parameter, and the value it receives.
    int outputMarker = 0;
    const char* output = nullptr;
};

// What the servers' functions that the cases EXEC give back, as the connection finds it.
struct Procedure
{
    const char* name;
    tsql::ProcedureKind kind;
};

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
     "SELECT \"имя\", \"фамилия\" AS \"фам\", 1 AS x, y label FROM \"таблица\""},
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
    // LIKE, under the default collation and ignoring case.
    {"SELECT * FROM T WHERE [Name] LIKE 'ab%'",
     "SELECT * FROM T WHERE (name)::text COLLATE \"default\" ILIKE 'ab%'"},
    {"SELECT * FROM T t WHERE t.[Name] NOT LIKE N'a[_]b\\c'",
     "SELECT * FROM T t WHERE (t.name)::text COLLATE \"default\" NOT ILIKE 'a\\_b\\\\c'"},
    {"SELECT * FROM T WHERE [Name] LIKE '[a-c]%'",
     "SELECT * FROM T WHERE (name)::text COLLATE \"default\" ~* '^[a-c].*$'"},
    {"SELECT * FROM T WHERE [Name] LIKE '[^a]_.x'",
     "SELECT * FROM T WHERE (name)::text COLLATE \"default\" ~* '^[^a].\\.x$'"},
    {"SELECT * FROM T WHERE [Name] + 'x' LIKE ? ESCAPE '!'",
     "SELECT * FROM T WHERE (name + 'x')::text COLLATE \"default\" ~* tsql.like_regex(?, '!') ",
     {"AL!%%"}},
    {"SELECT * FROM T WHERE [Name] LIKE 'x' + [Kind] + '%' AND NOT b LIKE 'y'",
     "SELECT * FROM T WHERE (name)::text COLLATE \"default\" ~* tsql.like_regex('x' + kind + '%') "
     "AND NOT (b)::text COLLATE \"default\" ILIKE 'y'"},
    {"SELECT CASE WHEN [Name] LIKE 'x%' THEN 1 ELSE 0 END FROM T",
     "SELECT CASE WHEN (name)::text COLLATE \"default\" ILIKE 'x%' THEN 1 ELSE 0 END FROM T"},
    {"SELECT * FROM T WHERE a IN (SELECT b FROM U WHERE [Kind] LIKE 'x!%' ESCAPE '!')",
     "SELECT * FROM T WHERE a IN (SELECT b FROM U WHERE (kind)::text COLLATE \"default\" ILIKE "
     "'x\\%' )"},
    {"SELECT x.[ObjectName] AS [Имя объекта] FROM [dbo].[xObjects] x WHERE x.[ObjectName] "
     "LIKE N'%Ёлка%'",
     "SELECT x.objectname AS \"имя объекта\" FROM dbo.xobjects x WHERE (x.objectname)::text "
     "COLLATE \"default\" ILIKE '%Ёлка%'"},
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
    const char* tsql;
    const char* error;
};

inline constexpr Refusal Refusals[] = {
    {"EXEC ('SELECT 1')",
     "EXEC of a statement text cannot run on PostgreSQL: the text would reach the server as "
     "T-SQL, without being rewritten"},
    {"EXECUTE (@statement)",
     "EXEC of a statement text cannot run on PostgreSQL: the text would reach the server as "
     "T-SQL, without being rewritten"},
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
};

}
