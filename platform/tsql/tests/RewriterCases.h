// T-SQL texts of the system's kinds and the PostgreSQL the rewriter makes of them. The
// server test runs every text marked `runs` on tables it makes to match (RewriterOnServer).
#pragma once

namespace rewritercases {

struct Case
{
    const char* tsql;
    const char* postgres;  // with @@SERVERNAME = 'host1', outside a transaction
    bool runs;             // runs on the test tables as it is
};

inline constexpr Case Cases[] = {
    // The repository version and the session queries.
    {"SELECT TOP (1) [ResVer] FROM [dbo].[xRepositoryVer]",
     "SELECT resver FROM dbo.xrepositoryver LIMIT 1", true},
    {"SELECT CONVERT(int,@@trancount)", "SELECT CAST(0 AS integer)", true},
    {"SELECT @@SPID, login_time FROM [sys].[dm_exec_sessions] WHERE session_id = @@SPID",
     "SELECT pg_backend_pid(), login_time FROM sys.dm_exec_sessions WHERE session_id = "
     "pg_backend_pid()",
     true},
    {"SELECT CONVERT(VARCHAR, @@SERVERNAME)", "SELECT CAST('host1' AS varchar(30))", true},
    {"SELECT CONVERT(VARCHAR,db_name())", "SELECT CAST(db_name() AS varchar(30))", true},
    {"SELECT CONVERT(DATETIME,getdate())", "SELECT CAST(getdate() AS timestamp(3))", true},
    {"SELECT suser_sname()", "SELECT suser_sname()", true},
    {"SELECT current_user", "SELECT CAST(current_user AS tsql.sysname)", true},
    {"SELECT [ObjectName] FROM [dbo].[xObjects] WHERE [ObjectName]=CURRENT_USER OR "
     "[ObjectName] IS NULL",
     "SELECT objectname FROM dbo.xobjects WHERE objectname=CAST(CURRENT_USER AS tsql.sysname) "
     "OR objectname IS NULL",
     true},
    {"GRANT [Readers] TO CURRENT_USER", "GRANT readers TO CURRENT_USER", false},
    {"SELECT CONVERT(INT,@@IDENTITY)", "SELECT CAST(tsql.last_identity() AS integer)", true},
    {"SELECT CONVERT(INT,MAX(DATALENGTH([Name]))) FROM [dbo].[T]",
     "SELECT CAST(MAX(DATALENGTH(name)) AS integer) FROM dbo.t", true},
    {"SELECT CONVERT(INT,COUNT(*)) FROM [dbo].[T]",
     "SELECT CAST(COUNT(*) AS integer) FROM dbo.t", true},
    // The principal lists.
    {"SELECT Princ.[name] FROM sys.database_permissions Per, sys.database_principals Princ "
     "WHERE Per.type = 'CO' AND Per.grantee_principal_id = Princ.principal_id ORDER BY [NAME]",
     "SELECT Princ.name FROM sys.database_permissions Per, sys.database_principals Princ "
     "WHERE Per.type = 'CO' AND Per.grantee_principal_id = Princ.principal_id ORDER BY name",
     true},
    {"SELECT [name] FROM sys.database_principals WHERE [type] = 'A'",
     "SELECT name FROM sys.database_principals WHERE type = 'A'", true},
    {"SELECT [name] FROM sys.database_principals WHERE principal_id IN (SELECT "
     "member_principal_id FROM sys.database_role_members WHERE role_principal_id = "
     "DATABASE_PRINCIPAL_ID('Role''s'))",
     "SELECT name FROM sys.database_principals WHERE principal_id IN (SELECT "
     "member_principal_id FROM sys.database_role_members WHERE role_principal_id = "
     "DATABASE_PRINCIPAL_ID('Role''s'))",
     true},
    // The identity of an insert, read in the same text without a separator.
    {"INSERT INTO [dbo].[T] ([Name]) VALUES ('x')\nSELECT CONVERT(VARCHAR(256), "
     "SCOPE_IDENTITY())",
     "INSERT INTO dbo.t (name) VALUES ('x');\nSELECT CAST(tsql.scope_identity('dbo.t') AS "
     "varchar(256))",
     true},
    {"insert into T (a) select a from U\nSELECT SCOPE_IDENTITY()",
     "insert into T (a) select a from U;\nSELECT tsql.scope_identity('t')", true},
    {"INSERT INTO T (a) VALUES (1), (2)\nSELECT SCOPE_IDENTITY()",
     "INSERT INTO T (a) VALUES (1), (2);\nSELECT tsql.scope_identity('t')", true},
    // Statements one after another.
    {"SET NOCOUNT ON\nUPDATE T SET a = 1 WHERE b = 2\nSELECT 1",
     "UPDATE T SET a = 1 WHERE b = 2;\nSELECT 1", true},
    {"SET NOCOUNT ON", "", true},
    {"DELETE FROM U WHERE a=1\nINSERT INTO U SELECT a, b FROM T\nDELETE FROM U WHERE b = 7",
     "DELETE FROM U WHERE a=1;\nINSERT INTO U SELECT a, b FROM T;\nDELETE FROM U WHERE b = 7",
     true},
    {"SELECT a FROM T; SELECT b FROM U", "SELECT a FROM T; SELECT b FROM U", true},
    {"WITH c AS (SELECT a FROM T) SELECT a FROM c", "WITH c AS (SELECT a FROM T) SELECT a FROM c",
     true},
    {"(SELECT 1) UNION (SELECT 2)", "(SELECT 1) UNION (SELECT 2)", true},
    // TOP in its forms.
    {"SELECT TOP 5 a, b FROM (SELECT TOP (10) a, b FROM T ORDER BY a) q ORDER BY b -- tail",
     "SELECT a, b FROM (SELECT a, b FROM T ORDER BY a LIMIT 10) q ORDER BY b LIMIT 5 -- tail",
     true},
    {"SELECT TOP 1 a FROM T UNION SELECT b FROM U",
     "(SELECT a FROM T LIMIT 1) UNION SELECT b FROM U", true},
    {"SELECT DISTINCT TOP 3 a FROM T", "SELECT DISTINCT a FROM T LIMIT 3", true},
    // Literals and names.
    {"SELECT N'Ёлка', 0x0AFF, 0x", "SELECT 'Ёлка', '\\x0aff'::bytea, '\\x'::bytea", true},
    {"SELECT [Имя], Фамилия AS [Фам], x = 1, y 'Label' FROM [Таблица]",
     "SELECT \"имя\", \"фамилия\" AS \"фам\", 1 AS x, y label FROM \"таблица\"", true},
    {"SELECT [order], [user], [Time], [select] FROM [group]",
     "SELECT \"order\", \"user\", \"time\", \"select\" FROM \"group\"", true},
    {"SELECT [a.b], [dbo].[Объекты].[Код] FROM [dbo].[Объекты]",
     "SELECT \"a.b\", dbo.\"объекты\".\"код\" FROM dbo.\"объекты\"", false},
    {"select [DevId], [DevID] from XObjects", "select devid, devid from XObjects", true},
    {"SELECT 'it''s -- not a comment', '[x]' /* [y] */ FROM T",
     "SELECT 'it''s -- not a comment', '[x]' /* [y] */ FROM T", true},
    {"SELECT a FROM T WHERE b !< 3 AND b !> 9", "SELECT a FROM T WHERE b >= 3 AND b <= 9",
     true},
    // CONVERT and CAST with T-SQL types.
    {"SELECT CAST(d AS DATETIME), CAST(b AS varchar), CAST(a AS BIT) FROM T",
     "SELECT CAST(d AS timestamp(3)), CAST(b AS varchar(30)), CAST(a AS boolean) FROM T", true},
    {"SELECT CONVERT(varchar(10), d, 104), CONVERT(NVARCHAR(MAX), [Name]) FROM T",
     "SELECT CAST(tsql.convert_text(d, 104) AS varchar(10)), CAST(name AS text) FROM T", true},
    // LIKE, under the default collation and ignoring case.
    {"SELECT * FROM T WHERE [Name] LIKE 'ab%'",
     "SELECT * FROM T WHERE (name) COLLATE \"default\" ILIKE 'ab%'", true},
    {"SELECT * FROM T t WHERE t.[Name] NOT LIKE N'a[_]b\\c'",
     "SELECT * FROM T t WHERE (t.name) COLLATE \"default\" NOT ILIKE 'a\\_b\\\\c'", true},
    {"SELECT * FROM T WHERE [Name] LIKE '[a-c]%'",
     "SELECT * FROM T WHERE (name) COLLATE \"default\" ~* '^[a-c].*$'", true},
    {"SELECT * FROM T WHERE [Name] LIKE '[^a]_.x'",
     "SELECT * FROM T WHERE (name) COLLATE \"default\" ~* '^[^a].\\.x$'", true},
    {"SELECT * FROM T WHERE [Name] + 'x' LIKE ? ESCAPE '!'",
     "SELECT * FROM T WHERE (name + 'x') COLLATE \"default\" ~* tsql.like_regex(?, '!') ",
     false},
    {"SELECT * FROM T WHERE [Name] LIKE 'x' + [Kind] + '%' AND NOT b LIKE 'y'",
     "SELECT * FROM T WHERE (name) COLLATE \"default\" ~* tsql.like_regex('x' + kind + '%') "
     "AND NOT (b) COLLATE \"default\" ILIKE 'y'",
     false},
    {"SELECT CASE WHEN [Name] LIKE 'x%' THEN 1 ELSE 0 END FROM T",
     "SELECT CASE WHEN (name) COLLATE \"default\" ILIKE 'x%' THEN 1 ELSE 0 END FROM T", true},
    {"SELECT * FROM T WHERE a IN (SELECT b FROM U WHERE [Kind] LIKE 'x!%' ESCAPE '!')",
     "SELECT * FROM T WHERE a IN (SELECT b FROM U WHERE (kind) COLLATE \"default\" ILIKE "
     "'x\\%' )",
     false},
    {"SELECT x.[ObjectName] AS [Имя объекта] FROM [dbo].[xObjects] x WHERE x.[ObjectName] "
     "LIKE N'%Ёлка%'",
     "SELECT x.objectname AS \"имя объекта\" FROM dbo.xobjects x WHERE (x.objectname) "
     "COLLATE \"default\" ILIKE '%Ёлка%'",
     true},
    // Functions of the schema, with T-SQL's bare date parts.
    {"SELECT DATEDIFF(ss, d, getdate()), DATEADD(day, 1, d), DATEPART(yyyy, d) FROM T",
     "SELECT DATEDIFF('ss', d, getdate()), DATEADD('day', 1, d), DATEPART('yyyy', d) FROM T",
     true},
    {"SELECT ISNULL([a], 0) + 1, LEN(N'abc  '), CHARINDEX('B', [Name]) FROM T",
     "SELECT ISNULL(a, 0) + 1, LEN('abc  '), CHARINDEX('B', name) FROM T", true},
    {"SELECT [Name] + ' (' + [Kind] + ')' FROM T", "SELECT name + ' (' + kind + ')' FROM T",
     true},
    {"SELECT OBJECT_ID(N'[dbo].[T]', N'U')", "SELECT OBJECT_ID('[dbo].[T]', 'U')", true},
    // The catalog queries of the recordsets: owners of a kind, the text of a module, and
    // a procedure call in the driver's escape, which passes as it is.
    {"SELECT s.[name] FROM sys.schemas s WHERE s.schema_id IN (SELECT schema_id FROM "
     "sys.objects WHERE [type] = ?) ORDER BY s.[name]",
     "SELECT s.name FROM sys.schemas s WHERE s.schema_id IN (SELECT schema_id FROM "
     "sys.objects WHERE type = ?) ORDER BY s.name",
     false},
    {"SELECT [definition] FROM sys.sql_modules WHERE [OBJECT_ID] = "
     "OBJECT_ID(CONVERT(NVARCHAR(776), ?), N'FN')",
     "SELECT definition FROM sys.sql_modules WHERE object_id = OBJECT_ID(CAST(? AS "
     "varchar(776)), 'FN')",
     false},
    {"{? = call dbo.x_setting_on(?)}", "{? = call dbo.x_setting_on(?)}", false},
};

}
