// The compatibility schema in a database: installed again without harm, its functions
// answer as T-SQL's do, its catalog views describe the database.
#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <odbc/ConnectAttributes.h>
#include <testing/DatabaseQuery.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <text/Cp1251.h>
#include <tsql/CompatibilitySchema.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <span>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::QueryValue;

// Marks statements written in PostgreSQL's own SQL. Statements sent without it are T-SQL, with
// brackets, + on strings and @@ names, so leaving the argument out changes which language a test
// exercises.
constexpr odbc::TextDialect Native = odbc::TextDialect::Native;

class CompatibilitySchema : public ::testing::Test
{
protected:
    // A fatal assertion in SetUp keeps the test body from running, so no test goes on with a
    // closed connection. Nothing is installed here: the tests expect the tsql schema to be in the
    // database already.
    void SetUp() override { ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str())); }
    CDatabase db;
};

TEST_F(CompatibilitySchema, InstallsAgainWithoutHarm)
{
    // The table is made before the reinstall and its column has a type from the tsql schema. An
    // install that dropped and recreated that type would either fail on the dependency or take the
    // column with it.
    db.ExecuteSQL("CREATE TABLE dbo.kept (name tsql.sysname); INSERT INTO dbo.kept VALUES ('x')",
                  Native);
    // The first call runs over the schema the database already has, the second over what the first
    // call left.
    tsql::InstallCompatibilitySchema(db);
    tsql::InstallCompatibilitySchema(db);
    // The row was stored as 'x' and is looked up as 'X', so a count of 1 shows both that the data
    // survived and that sysname still compares without regard to case.
    EXPECT_EQ(QueryValue(db, "SELECT count(*) FROM dbo.kept WHERE name = 'X'", Native), "1");
    // pg_operator has a row for each pair of operand types, so the count also holds the schema to
    // a single + operator and shows that reinstalling adds no second one.
    EXPECT_EQ(QueryValue(db, "SELECT count(*) FROM pg_operator WHERE oprname = '+' AND "
                             "oprnamespace = 'tsql'::regnamespace",
                         Native),
              "1");
}

TEST_F(CompatibilitySchema, FolderIsBesideTheProgram)
{
    const std::string folder = tsql::CompatibilitySchemaFolder();
    // The expected ending is ten characters long. Its trailing slash is part of the contract,
    // since file names are appended to the folder directly, as the next check does.
    EXPECT_EQ(folder.substr(folder.size() - 10), "/sql/tsql/");
    EXPECT_TRUE(testsupport::FileExists(folder + "01-schemas.sql"));
}

TEST_F(CompatibilitySchema, FunctionsAnswerAsTsqlDoes)
{
    // Both strings are code page 1251 bytes, like the text the connection exchanges; they become
    // UTF-8 just for the test's messages.
    struct Case
    {
        const char* expression;
        const char* value;
    };
    // LEN drops trailing spaces and DATALENGTH counts them. DATEDIFF counts boundaries crossed,
    // not time elapsed: 23:59 to 00:01 is one day, and March 1 back to January 31 is -2 months.
    // Weeks start on Sunday, so Saturday January 6 to Sunday January 7 is one week. DATEADD clamps
    // to the month's last day: March 31 less a month is February 29. In like_regex, [_] is a plain
    // underscore, % becomes .* and the escape character makes the next % literal.
    const Case cases[] = {
        {"ISNULL(NULL, 'b')", "b"},
        {"ISNULL(1, 2.5)", "1"},
        {"ISNULL(NULL, NULL)", "(null)"},
        {"LEN('abc  ')", "3"},
        {"LEN(N'Ёжик ')", "4"},
        {"DATALENGTH('ёж ')", "3"},
        {"DATALENGTH(0x0A0B)", "2"},
        {"CHARINDEX('B', 'abcb')", "2"},
        {"CHARINDEX('Ж', 'ёжик')", "2"},
        {"CHARINDEX('b', 'abcb', 3)", "4"},
        {"CHARINDEX('z', 'abc')", "0"},
        {"CHARINDEX(N'Ё', N'ежик ёжик', 2)", "6"},
        {"UPPER(N'ёжик, ђѓ і ї')", "ЁЖИК, ЂЃ І Ї"},
        {"LOWER(N'ЁЖИК, ЂЃ І Ї')", "ёжик, ђѓ і ї"},
        // µ has no upper case in the code page: it stays, and so do the letters around it.
        {"UPPER(N'µм µ')", "µМ µ"},
        {"UPPER(NULL) + LOWER(NULL)", "(null)"},
        {"'a' + 'b' + N'в'", "abв"},
        {"'a' + NULL", "(null)"},
        {"1 + 2", "3"},
        {"REPLICATE('ab', 3) + SPACE(2) + '|'", "ababab  |"},
        {"DATEADD(day, 1, '2024-02-28')", "2024-02-29 00:00:00"},
        {"DATEADD(mm, -1, '2024-03-31 10:00')", "2024-02-29 10:00:00"},
        {"DATEADD(yy, 1, '2024-02-29')", "2025-02-28 00:00:00"},
        {"DATEADD(ss, 90, '2024-01-01')", "2024-01-01 00:01:30"},
        {"DATEDIFF(day, '2024-01-01 23:59', '2024-01-02 00:01')", "1"},
        {"DATEDIFF(yy, '2023-12-31', '2024-01-01')", "1"},
        {"DATEDIFF(mi, '2024-01-01 09:00:59', '2024-01-01 09:01:00')", "1"},
        {"DATEDIFF(ss, '2024-01-01 00:00:00', '2024-01-01 00:01:30')", "90"},
        {"DATEDIFF(wk, '2024-01-06', '2024-01-07')", "1"},
        {"DATEDIFF(month, '2024-03-01', '2024-01-31')", "-2"},
        {"DATEPART(yyyy, '2024-05-10')", "2024"},
        {"DATEPART(dw, '2024-05-12')", "1"},
        {"DATEPART(dy, '2024-03-01')", "61"},
        {"DATEPART(wk, '2024-01-07')", "2"},
        {"DATEPART(ms, '2024-01-01 00:00:01.250')", "250"},
        {"YEAR('2024-05-10') * 100 + MONTH('2024-05-10')", "202405"},
        {"CONVERT(varchar(10), CAST('2024-05-09' AS datetime), 104)", "09.05.2024"},
        {"CONVERT(varchar(8), CAST('2024-05-09 13:04:05' AS datetime), 108)", "13:04:05"},
        {"CONVERT(varchar(30), CAST('2024-05-09 13:04:05' AS datetime), 120)",
         "2024-05-09 13:04:05"},
        {"CONVERT(varchar, 'text', 104)", "text"},
        {"CONVERT(INT, 42.7)", "43"},
        {"CAST(1 AS bit)", "1"},
        {"LEN(CAST(NEWID() AS varchar(36)))", "36"},
        {"DATABASEPROPERTYEX(DB_NAME(), 'Collation')", "ci"},
        {"SERVERPROPERTY('Collation')", "ci"},
        {"IS_SRVROLEMEMBER('sysadmin')", "1"},
        {"IS_MEMBER('db_owner')", "1"},
        {"IS_MEMBER('no such role')", "(null)"},
        {"tsql.like_regex('a[_]b%[^x-z]')", "^a_b.*[^x-z]$"},
        {"tsql.like_regex('50!%', '!')", "^50%$"},
        {"tsql.like_regex('a.b(c)')", "^a\\.b\\(c\\)$"},
    };
    // A case that throws is recorded as a failure with its expression in the trace, and the loop
    // goes on, so one unsupported function doesn't hide the results of those after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(text::Cp1251ToUtf8(c.expression));
        try {
            // SQL NULL comes back as the text "(null)", which is how the table tells it from an
            // empty string. Both sides are converted so that a mismatch prints readable Cyrillic.
            EXPECT_EQ(text::Cp1251ToUtf8(QueryValue(db, std::string("SELECT ") + c.expression)),
                      text::Cp1251ToUtf8(c.value));
        } catch (const CDBException& e) {
            ADD_FAILURE() << text::Cp1251ToUtf8(e.m_strError);
        }
    }
}

TEST_F(CompatibilitySchema, InvalidDatePartIsAnError)
{
    // FAIL returns from the test when no exception comes, so the checks on the error run just in
    // the handler.
    try {
        db.ExecuteSQL("SELECT DATEADD(fortnight, 1, getdate())");
        FAIL() << "an unknown date part was accepted";
    } catch (const CDBException& e) {
        // 22023 is PostgreSQL's state for an invalid parameter value. The message must also name
        // the rejected date part, so that the caller can find it in a long query.
        EXPECT_TRUE(e.HasState("22023")) << e.m_strStateNativeOrigin;
        EXPECT_NE(e.m_strError.find("fortnight"), std::string::npos);
    }
}

TEST_F(CompatibilitySchema, IdentitiesOfInserts)
{
    // The trigger inserts two log rows for each parent row, and the number matters. With one
    // insert per row, two parents would give two logs, both identities would be 2, and the test
    // could not tell SCOPE_IDENTITY from @@IDENTITY.
    db.ExecuteSQL("CREATE TABLE dbo.parents (id int GENERATED BY DEFAULT AS IDENTITY, x int);"
                  "CREATE TABLE dbo.logs (id serial, note text);"
                  "CREATE FUNCTION dbo.log_insert() RETURNS trigger LANGUAGE plpgsql AS "
                  "$$BEGIN INSERT INTO dbo.logs (note) VALUES ('x'); INSERT INTO dbo.logs "
                  "(note) VALUES ('y'); RETURN NEW; END$$;"
                  "CREATE TRIGGER parents_log AFTER INSERT ON dbo.parents FOR EACH ROW "
                  "EXECUTE FUNCTION dbo.log_insert();"
                  "CREATE TABLE dbo.plain (x int)",
                  Native);
    // No row has been inserted on this connection yet, so there is no identity to report. A
    // missing table and a table without an identity column give NULL as well, not an error.
    EXPECT_EQ(QueryValue(db, "SELECT tsql.scope_identity('dbo.parents')", Native), "(null)");
    EXPECT_EQ(QueryValue(db, "SELECT tsql.scope_identity('dbo.missing')", Native), "(null)");
    EXPECT_EQ(QueryValue(db, "SELECT tsql.scope_identity('dbo.plain')", Native), "(null)");
    // The parents get ids 1 and 2, and the trigger's four inserts give the logs ids 1 to 4.
    // SCOPE_IDENTITY() names no table, so its answer depends on this being the last insert sent on
    // the connection.
    db.ExecuteSQL("INSERT INTO [dbo].[Parents] ([x]) VALUES (1), (2)");
    // SCOPE_IDENTITY is the row's; @@IDENTITY the trigger's last insert, as on SQL Server.
    EXPECT_EQ(QueryValue(db, "SELECT SCOPE_IDENTITY()"), "2");
    EXPECT_EQ(QueryValue(db, "SELECT @@IDENTITY"), "4");
}

TEST_F(CompatibilitySchema, ObjectIdFindsTablesViewsAndFunctions)
{
    // The table's name is stored in lower-case Cyrillic, while the calls below spell it with
    // capitals, so they pass just when the lookup ignores case outside ASCII too.
    db.ExecuteSQL("CREATE TABLE dbo.\"объекты\" (x int); CREATE VIEW dbo.v AS SELECT 1 AS a;"
                  "CREATE FUNCTION dbo.f(a int) RETURNS int LANGUAGE sql AS 'SELECT $1'",
                  Native);
    // The expected id comes from PostgreSQL's own name lookup, independent of the OBJECT_ID under
    // test.
    const std::string table = QueryValue(db, "SELECT 'dbo.\"объекты\"'::regclass::oid", Native);
    struct Case
    {
        // The expected value is a string object here because some ids are known only once the
        // objects exist.
        const char* call;
        std::string value;
    };
    // The second argument narrows the search by kind: the table asked for as a view gives NULL,
    // and the kind itself may be in lower case. A schema in the name is binding, so other.v is not
    // found although dbo.v exists. The function's expected id needs its argument types, since
    // PostgreSQL allows several functions of one name.
    const Case cases[] = {
        {"OBJECT_ID(N'[dbo].[Объекты]', N'U')", table},
        {"OBJECT_ID('dbo.ОБЪЕКТЫ')", table},
        {"OBJECT_ID('[Объекты]')", table},
        {"OBJECT_ID('[dbo].[Объекты]', 'V')", "(null)"},
        {"OBJECT_ID('dbo.v', 'v')", QueryValue(db, "SELECT 'dbo.v'::regclass::oid", Native)},
        {"OBJECT_ID('dbo.F', 'FN')",
         QueryValue(db, "SELECT 'dbo.f(int)'::regprocedure::oid", Native)},
        {"OBJECT_ID('other.v')", "(null)"},
        {"OBJECT_ID(NULL)", "(null)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text::Cp1251ToUtf8(c.call));
        EXPECT_EQ(QueryValue(db, std::string("SELECT ") + c.call), c.value);
    }
}

// A T-SQL query and the first value it reads.
struct QueryCase
{
    const char* query;
    const char* value;
};

// Runs T-SQL queries that read the catalog and compares the first value of each. An exception
// counts as a failure of that query alone, and the remaining ones still run.
void ExpectValues(CDatabase& db, std::span<const QueryCase> cases)
{
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.query);
        try {
            EXPECT_EQ(QueryValue(db, c.query), c.value);
        } catch (const CDBException& e) {
            ADD_FAILURE() << text::Cp1251ToUtf8(e.m_strError);
        }
    }
}

// Makes objects of each kind on the connection and reads them back through the catalog
// views and functions.
void ExpectTheCatalogToDescribeTheDatabase(CDatabase& db)
{
    // Call this once per database: the statements fail if the objects exist, and the objects are
    // left in place. CatalogIdsWrapAround relies on that when it later reads the identity column
    // of dbo.xobjects.
    db.ExecuteSQL("CREATE DOMAIN dbo.code AS varchar(10);"
                  "CREATE TABLE dbo.xobjects (id int GENERATED BY DEFAULT AS IDENTITY, "
                  "objectname varchar(128) COLLATE ci NOT NULL, price numeric(12,2), c dbo.code);"
                  "CREATE VIEW dbo.xvobjects AS SELECT objectname FROM dbo.xobjects;"
                  "CREATE PROCEDURE dbo.p() LANGUAGE sql AS 'SELECT 1';"
                  "CREATE FUNCTION dbo.trg() RETURNS trigger LANGUAGE plpgsql AS "
                  "'BEGIN RETURN NEW; END';"
                  "CREATE TRIGGER xobjects_t BEFORE INSERT ON dbo.xobjects FOR EACH ROW "
                  "EXECUTE FUNCTION dbo.trg()",
                  Native);
    // The column list reads name:position:bytes:nullable:identity, so price:3:9:1:0 is the third
    // column, a numeric(12,2) taking 9 bytes, nullable, no identity. The trigger is listed as TR
    // but its function is not listed at all. In the last case 101011- is, in order: a user table,
    // not a view, has an identity, has no primary key; then the view is a view, the procedure is a
    // procedure, and an unknown property is NULL, shown as a dash.
    const QueryCase cases[] = {
        {"SELECT s.[name] FROM sys.objects o JOIN sys.schemas s ON s.schema_id = o.schema_id "
         "WHERE o.[name] = 'XOBJECTS'",
         "dbo"},
        {"SELECT [type] FROM sys.objects WHERE [name] = 'xvObjects'", "V"},
        {"SELECT [type] FROM sys.objects WHERE [name] = 'p'", "P"},
        {"SELECT [type] FROM sys.objects WHERE [name] = 'xobjects_t'", "TR"},
        {"SELECT count(*) FROM sys.objects WHERE [name] = 'trg'", "0"},
        {"SELECT count(*) FROM sys.objects WHERE [type] = 's' AND [name] = 'pg_class'", "1"},
        {"SELECT count(*) FROM sys.tables WHERE [name] = 'xObjects'", "1"},
        {"SELECT count(*) FROM sys.views WHERE [name] = 'xvObjects'", "1"},
        {"SELECT count(*) FROM sys.tables t JOIN sys.schemas s ON s.schema_id = t.schema_id "
         "WHERE s.[name] IN ('tsql', 'sys')",
         "0"},
        {"SELECT string_agg(c.[name] + ':' + CAST(c.column_id AS varchar) + ':' + "
         "CAST(c.max_length AS varchar) + ':' + CAST(c.is_nullable AS varchar) + ':' + "
         "CAST(c.is_identity AS varchar), ',' ORDER BY c.column_id) FROM sys.columns c "
         "WHERE c.object_id = OBJECT_ID('dbo.xObjects')",
         "id:1:4:0:1,objectname:2:128:0:0,price:3:9:1:0,c:4:10:1:0"},
        {"SELECT CAST(c.[precision] AS varchar) + ',' + CAST(c.scale AS varchar) FROM "
         "sys.columns c WHERE c.object_id = OBJECT_ID('dbo.xObjects') AND c.[name] = 'price'",
         "12,2"},
        {"SELECT t.[name] FROM sys.columns c JOIN sys.types t ON t.user_type_id = "
         "c.user_type_id WHERE c.object_id = OBJECT_ID('dbo.xObjects') AND c.[name] = 'c'",
         "code"},
        {"SELECT CASE WHEN user_type_id NOT BETWEEN 1 AND 256 AND is_user_defined = 1 THEN "
         "'user' END FROM sys.types WHERE [name] = 'code'",
         "user"},
        {"SELECT CASE WHEN max(user_type_id) < 257 THEN 'system' END FROM sys.types WHERE "
         "is_user_defined = 0",
         "system"},
        // SQL Server's names of the server's types.
        {"SELECT count(*) FROM sys.types WHERE [name] IN ('int', 'varchar', 'sysname', "
         "'datetime', 'bit', 'uniqueidentifier', 'varbinary')",
         "7"},
        {"SELECT string_agg(t.[name], ',' ORDER BY c.column_id) FROM sys.columns c JOIN "
         "sys.types t ON t.user_type_id = c.user_type_id WHERE c.object_id = "
         "OBJECT_ID('dbo.xObjects')",
         "int,varchar,numeric,code"},
        {"SELECT CASE WHEN [definition] LIKE 'CREATE VIEW dbo.xvobjects AS%' THEN 'ok' END "
         "FROM sys.sql_modules WHERE object_id = OBJECT_ID('dbo.xvObjects')",
         "ok"},
        {"SELECT CASE WHEN [definition] LIKE '%PROCEDURE dbo.p()%' THEN 'ok' END FROM "
         "sys.sql_modules WHERE [OBJECT_ID] = OBJECT_ID(N'dbo.p', N'P')",
         "ok"},
        // Flags are numbers, compared with 1 and 0 as on SQL Server.
        {"SELECT count(*) FROM sys.columns WHERE object_id = OBJECT_ID('dbo.xObjects') AND "
         "is_identity = 1 AND is_nullable = 0 AND is_computed = 0",
         "1"},
        {"SELECT count(*) FROM sys.objects WHERE is_ms_shipped = 1 AND [name] = 'xObjects'", "0"},
        {"SELECT uses_ansi_nulls + uses_quoted_identifier FROM sys.sql_modules WHERE "
         "object_id = OBJECT_ID('dbo.xvObjects')",
         "2"},
        // The catalog's functions.
        {"SELECT SCHEMA_NAME() + '.' + SCHEMA_NAME(SCHEMA_ID('DBO'))", "dbo.dbo"},
        {"SELECT ISNULL(SCHEMA_NAME(NULL), '-') + ISNULL(CAST(SCHEMA_ID('none') AS varchar), '-')",
         "--"},
        {"SELECT SCHEMA_NAME(o.schema_id) + '.' + OBJECT_NAME(o.object_id) FROM sys.objects o "
         "WHERE o.object_id = OBJECT_ID('dbo.xvObjects')",
         "dbo.xvobjects"},
        {"SELECT ISNULL(OBJECT_NAME(0), '-') + ISNULL(OBJECT_NAME(OBJECT_ID('dbo.p'), 1), '-')",
         "--"},
        {"SELECT COL_NAME(OBJECT_ID('dbo.xObjects'), 2) + ISNULL(COL_NAME(OBJECT_ID('dbo.xObjects'), "
         "9), '-')",
         "objectname-"},
        {"SELECT TYPE_NAME(user_type_id) FROM sys.columns WHERE object_id = "
         "OBJECT_ID('dbo.xObjects') AND [name] = 'c'",
         "code"},
        {"SELECT CAST(OBJECTPROPERTY(OBJECT_ID('dbo.xObjects'), 'IsUserTable') AS varchar) + "
         "CAST(OBJECTPROPERTY(OBJECT_ID('dbo.xObjects'), 'IsView') AS varchar) + "
         "CAST(OBJECTPROPERTY(OBJECT_ID('dbo.xObjects'), 'TableHasIdentity') AS varchar) + "
         "CAST(OBJECTPROPERTY(OBJECT_ID('dbo.xObjects'), 'TableHasPrimaryKey') AS varchar) + "
         "CAST(OBJECTPROPERTY(OBJECT_ID('dbo.xvObjects'), 'IsView') AS varchar) + "
         "CAST(OBJECTPROPERTY(OBJECT_ID('dbo.p'), 'IsProcedure') AS varchar) + "
         "ISNULL(CAST(OBJECTPROPERTY(OBJECT_ID('dbo.p'), 'NoSuchProperty') AS varchar), '-')",
         "101011-"},
    };
    ExpectValues(db, cases);
}

// The same expectations run again in CatalogIdsWrapAround, on a database whose oids don't fit a
// signed integer.
TEST_F(CompatibilitySchema, CatalogViewsDescribeTheDatabase)
{
    ExpectTheCatalogToDescribeTheDatabase(db);
}

// A cluster of its own whose oids start past 2^31 (pg_resetwal sets the next one), in a
// short folder of /tmp; stopped and removed at the end.
class HighOidCluster
{
public:
    // The folder name is kept short because ConnectString gives the cluster's path as the server,
    // which means a Unix socket, and the system limits a socket path to about a hundred
    // characters.
    HighOidCluster() : m_folder("qhi", "/tmp")
    {
        // As root the server runs as postgres, which must pass through the folder.
        ::chmod(m_folder.Path().c_str(), 0711);
        testsupport::WriteFile(m_folder.Path() + "password",
                               testsupport::TestDatabasePassword() + "\n");
        const std::string data = Path() + "/data";
        // The order is fixed: init creates the data folder, pg_resetwal needs it and refuses to
        // work on a running server, and start comes last. The && chain stops at the first step
        // that fails. 3000000000 lies between 2^31, which is 2147483648, and the 32-bit limit of
        // an oid.
        m_ready = Run(Tool() + " init '" + Path() + "' '" + testsupport::TestDatabaseLogin()
                      + "' '" + m_folder.Path() + "password' --test")
                  && Run(AsServer("/usr/lib/postgresql/15/bin/pg_resetwal -o 3000000000 '" + data
                                  + "'"))
                  && Run(Tool() + " start '" + Path() + "'");
    }
    // The destructor's body runs before the members are destroyed, so the server is stopped while
    // its folder still exists.
    ~HighOidCluster() { Run(Tool() + " stop '" + Path() + "'"); }

    // A constructor can't use a fatal assertion, so the outcome is kept here and the test must
    // assert it before connecting.
    bool Ready() const { return m_ready; }
    std::string ConnectString(const std::string& database) const
    {
        // A server name that begins with a slash is taken as the folder of the socket. The login
        // and password are quoted because they may hold characters that have a meaning in a
        // connection string.
        return "Driver={PostgreSQL ANSI};Servername=" + Path() + ";Port=5432;Database="
               + database + ";UID=" + odbc::QuoteConnectValue(testsupport::TestDatabaseLogin())
               + ";PWD=" + odbc::QuoteConnectValue(testsupport::TestDatabasePassword());
    }

private:
    std::string Path() const { return m_folder.Path() + "cluster"; }
    // The single quotes are for the shell, which would otherwise split a path with spaces.
    static std::string Tool() { return std::string("'") + QUOR_PGCLUSTER + "'"; }
    static std::string AsServer(const std::string& command)
    {
        // PostgreSQL's programs refuse to run as root, so root hands the command to the postgres
        // user. It moves to / first, because that user may have no access to the current folder.
        return ::geteuid() == 0 ? "cd / && runuser -u postgres -- " + command : command;
    }
    static bool Run(const std::string& command)
    {
        // Ordinary output is dropped, while error output still reaches the test log. A non-zero
        // status fails the test with the command in the message, but doesn't end it.
        const int status = std::system((command + " >/dev/null").c_str());
        EXPECT_EQ(status, 0) << command;
        return status == 0;
    }

    testsupport::TemporaryFolder m_folder;
    bool m_ready = false;
};

// Ids of objects, schemas, types and principals past 2^31 are negative integers, as the
// catalog functions take them back, and no view or function fails on them.
TEST(CompatibilitySchemaPastTheIntegerRange, CatalogIdsWrapAround)
{
    // Declared before the connections so that it is destroyed after them: the server stops once
    // they are closed.
    const HighOidCluster cluster;
    ASSERT_TRUE(cluster.Ready());
    {
        CDatabase server;
        ASSERT_TRUE(server.OpenEx(cluster.ConnectString("postgres").c_str()));
        // template0 is required here: PostgreSQL refuses an encoding or locale that differs from
        // the template's when copying any other template.
        server.ExecuteSQL("CREATE DATABASE wide ENCODING 'WIN1251' LOCALE 'C' TEMPLATE "
                          "template0",
                          Native);
    }
    CDatabase db;
    ASSERT_TRUE(db.OpenEx(cluster.ConnectString("wide").c_str()));
    tsql::InstallCompatibilitySchema(db);
    db.Close();
    // The search path of the database holds for the connections made after the install.
    ASSERT_TRUE(db.OpenEx(cluster.ConnectString("wide").c_str()));
    // Checks the premise before anything else. If dbo had a small oid, the checks below would pass
    // without touching the wrapped range. An oid of 3000000000 appears as 3000000000 - 4294967296
    // = -1294967296.
    ASSERT_EQ(QueryValue(db, "SELECT CASE WHEN 'dbo'::regnamespace::oid > 2147483647 THEN "
                             "'past' END",
                         Native),
              "past");
    ExpectTheCatalogToDescribeTheDatabase(db);

    // Together these give one object for each constraint and index view queried below. The role is
    // there for the principal ids.
    db.ExecuteSQL("CREATE TABLE dbo.heads (id int PRIMARY KEY);"
                  "CREATE TABLE dbo.parts (id int PRIMARY KEY, xid int REFERENCES "
                  "dbo.heads (id), n int DEFAULT 1);"
                  "CREATE UNIQUE INDEX parts_n ON dbo.parts (n);"
                  "CREATE ROLE wide_reader",
                  Native);
    // Most queries feed an id from a view into a function or compare it with a function's result,
    // so they fail if the two sides wrap differently. The primary key's index comes before
    // parts_n, hence id,n. The key constraint count is 1 because CREATE UNIQUE INDEX makes an
    // index and no constraint.
    const QueryCase cases[] = {
        {"SELECT CASE WHEN OBJECT_ID('dbo.parts') < 0 THEN 'negative' END", "negative"},
        {"SELECT OBJECT_NAME(f.referenced_object_id) + ':' + COL_NAME(c.parent_object_id, "
         "c.parent_column_id) FROM sys.foreign_keys f JOIN sys.foreign_key_columns c ON "
         "c.constraint_object_id = f.object_id WHERE f.parent_object_id = OBJECT_ID('dbo.parts')",
         "heads:xid"},
        {"SELECT string_agg(COL_NAME(x.object_id, x.column_id), ',' ORDER BY x.index_id) FROM "
         "sys.indexes i JOIN sys.index_columns x ON x.object_id = i.object_id AND x.index_id = "
         "i.index_id WHERE i.object_id = OBJECT_ID('dbo.parts')",
         "id,n"},
        {"SELECT count(*) FROM sys.key_constraints WHERE parent_object_id = "
         "OBJECT_ID('dbo.parts')",
         "1"},
        {"SELECT COL_NAME(parent_object_id, parent_column_id) FROM sys.default_constraints "
         "WHERE parent_object_id = OBJECT_ID('dbo.parts')",
         "n"},
        {"SELECT COL_NAME(object_id, column_id) FROM sys.identity_columns WHERE object_id = "
         "OBJECT_ID('dbo.xobjects')",
         "id"},
        {"SELECT OBJECTPROPERTY(OBJECT_ID('dbo.parts'), 'TableHasPrimaryKey')", "1"},
        {"SELECT [name] FROM sys.database_principals WHERE principal_id = "
         "DATABASE_PRINCIPAL_ID('wide_reader')",
         "wide_reader"},
        {"SELECT count(*) FROM sys.dm_exec_sessions WHERE session_id = @@SPID", "1"},
    };
    ExpectValues(db, cases);
    db.ExecuteSQL("DROP ROLE wide_reader", Native);
}

TEST_F(CompatibilitySchema, SysIsNotOnTheSearchPath)
{
    // The table shares its name with the view sys.objects. The unqualified query must reach the
    // user's table and its 7; with sys searched first it would read the catalog view.
    db.ExecuteSQL("CREATE TABLE dbo.objects (a int); INSERT INTO dbo.objects VALUES (7)", Native);
    EXPECT_EQ(QueryValue(db, "SELECT [a] FROM [objects]"), "7");
}

// A default's name is kept by whoever may change the table's defaults, and by nobody else.
TEST_F(CompatibilitySchema, DefaultNamesAreKeptForTheTablesOwner)
{
    // Roles belong to the whole server, not to one database, so the database's name keeps test
    // runs in different databases from colliding.
    const std::string login = "namer_" + testsupport::TestDatabaseName();
    // The new login may create tables in dbo but doesn't own dbo.owned, which is the distinction
    // the test turns on.
    db.ExecuteSQL(("CREATE TABLE dbo.owned (a int DEFAULT 1);"
                   "SELECT tsql.name_default('dbo.owned', 'a', 'DF_owned_A');"
                   "CREATE ROLE " + login + " LOGIN PASSWORD 'namer';"
                   "GRANT CREATE ON SCHEMA dbo TO " + login)
                      .c_str(),
                  Native);
    // Removes the role however the test ends, including an early return from a failed ASSERT. It
    // is declared before namer, so that connection is closed by the time the role is dropped.
    struct Cleanup
    {
        CDatabase& db;
        std::string login;
        ~Cleanup()
        {
            try {
                // DROP OWNED goes first, because PostgreSQL won't drop a role that still owns
                // tables or holds grants. The exception is caught because one leaving a destructor
                // would end the whole program.
                db.ExecuteSQL(("DROP OWNED BY " + login + "; DROP ROLE " + login).c_str(),
                              Native);
            } catch (const CDBException&) {
                ADD_FAILURE() << "the test's login stays behind";
            }
        }
    } cleanup{db, login};
    CDatabase namer;
    ASSERT_TRUE(namer.OpenEx(testsupport::ServerConnectString(testsupport::TestDatabaseName(),
                                                              login, "namer")
                                 .c_str()));
    try {
        namer.ExecuteSQL("SELECT tsql.name_default('dbo.owned', 'a', 'DF_mine')", Native);
        ADD_FAILURE() << "another login named the owner's default";
    } catch (const CDBException& e) {
        // 42501 is PostgreSQL's state for insufficient privilege.
        EXPECT_TRUE(e.HasState("42501")) << e.m_strStateNativeOrigin;
    }
    // Two statements with no separator between them, as T-SQL allows. The login owns dbo.mine, so
    // here the naming must succeed.
    namer.ExecuteSQL("CREATE TABLE dbo.mine ([b] int) ALTER TABLE dbo.mine ADD CONSTRAINT "
                     "[DF_mine_B] DEFAULT (2) FOR [b]");
    // The first name in order is read. Had the refused call stored its name, DF_mine would sort
    // ahead of DF_mine_B and be returned instead.
    EXPECT_EQ(QueryValue(namer, "SELECT [name] FROM sys.default_constraints WHERE "
                                "parent_object_id IN (OBJECT_ID('dbo.owned'), "
                                "OBJECT_ID('dbo.mine')) ORDER BY [name]"),
              "DF_mine_B");
    // Read on the first connection, both names are there, so the refused call has not replaced
    // DF_owned_A.
    EXPECT_EQ(QueryValue(db, "SELECT count(*) FROM sys.default_constraints WHERE [name] IN "
                             "('DF_owned_A', 'DF_mine_B')"),
              "2");
}

}
