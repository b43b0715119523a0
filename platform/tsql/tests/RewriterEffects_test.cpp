// What the rewritten T-SQL forms do on the server, seen from the catalog, from a second
// connection and after a reconnect: temporary tables, IF batches, identity inserts, joined
// UPDATE and DELETE, table definitions and the session's date settings.
#include "RewriterCaseRun.h"

#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <odbc/CRecordset.h>
#include <odbc/Statement.h>
#include <testing/DatabaseQuery.h>
#include <testing/TestDatabase.h>
#include <text/Cp1251.h>
#include <tsql/Rewriter.h>
#include <tsql/Tokenizer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

using testsupport::QueryRows;
using testsupport::QueryValue;

constexpr odbc::TextDialect Native = odbc::TextDialect::Native;

std::string Rows(CDatabase& db, const std::string& sql,
                 odbc::TextDialect dialect = odbc::TextDialect::TSql)
{
    std::string out;
    for (const auto& row : QueryRows(db, sql, dialect)) {
        if (!out.empty())
            out += "; ";
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0)
                out += '|';
            out += row[i].value_or("(null)");
        }
    }
    return text::Cp1251ToUtf8(out);
}

// A text of the code page, for comparing with what Rows gives.
std::string Utf8(const std::string& cp1251)
{
    return text::Cp1251ToUtf8(cp1251);
}

// The SQLSTATE of the error a text raises, or "ran" when it runs.
std::string Failure(CDatabase& db, const char* sql)
{
    try {
        db.ExecuteSQL(sql);
        return "ran";
    } catch (const CDBException& e) {
        const std::size_t at = e.m_strStateNativeOrigin.find("State:");
        return at == std::string::npos ? e.m_strError : e.m_strStateNativeOrigin.substr(at + 6, 5);
    }
}

class RewriterEffects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
        ASSERT_TRUE(other.OpenEx(testsupport::TestConnectString().c_str()));
        db.ExecuteSQL("CREATE TABLE dbo.notes (note varchar(40) COLLATE ci, kind int);"
                      "CREATE TABLE dbo.keyed (id int PRIMARY KEY)",
                      Native);
    }

    void TearDown() override { rewritercases::ExpectNoTemporaryTableInTheDatabase(db); }

    CDatabase db;
    CDatabase other;
};

TEST_F(RewriterEffects, TemporaryTablesAreTheSessionsOwn)
{
    db.ExecuteSQL("CREATE TABLE #work ([id] int, [Name] nvarchar(20)) "
                  "INSERT INTO [#work] VALUES (1, N'первая')");
    // Every spelling names the one table.
    EXPECT_EQ(Rows(db, "SELECT [Name] FROM [dbo].[#Work] WHERE [id] = 1"), Utf8("первая"));
    EXPECT_EQ(Rows(db, "SELECT count(*) FROM tempdb..#work w, #WORK x WHERE w.id = x.id"), "1");
    EXPECT_NE(QueryValue(db, "SELECT OBJECT_ID('tempdb..#work')"), "(null)");
    {
        CRecordset records(&db);
        ASSERT_TRUE(records.Open(CRecordset::snapshot, "SELECT [Name] FROM #work",
                                 CRecordset::readOnly));
        std::string name;
        records.GetFieldValue(static_cast<short>(0), name);
        EXPECT_EQ(Utf8(name), Utf8("первая"));
    }
    db.ExecuteSQL("SELECT [id] * 2 AS [id], [Name] INTO #copy FROM #work");
    EXPECT_EQ(Rows(db, "SELECT [id] FROM #copy"), "2");

    // Made, filled and read in one text inside a transaction; gone with its rollback.
    ASSERT_TRUE(db.BeginTrans());
    db.ExecuteSQL("CREATE TABLE #pending (a int) INSERT #pending VALUES (3)");
    EXPECT_EQ(Rows(db, "SELECT a FROM #pending"), "3");
    db.Rollback();
    EXPECT_EQ(QueryValue(db, "SELECT OBJECT_ID('tempdb..#pending')"), "(null)");

    // Another session sees none of them, and has a #work of its own.
    EXPECT_EQ(QueryValue(other, "SELECT OBJECT_ID('tempdb..#work')"), "(null)");
    EXPECT_EQ(Failure(other, "SELECT count(*) FROM #work"), "42P01");
    other.ExecuteSQL("CREATE TABLE #work (x int) INSERT #work VALUES (7)");
    EXPECT_EQ(Rows(other, "SELECT x FROM #work"), "7");
    EXPECT_EQ(Rows(db, "SELECT [id] FROM #work"), "1");

    // A new session starts without them.
    db.Close();
    ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
    EXPECT_EQ(QueryValue(db, "SELECT OBJECT_ID('tempdb..#work')"), "(null)");
    EXPECT_EQ(Failure(db, "SELECT count(*) FROM #copy"), "42P01");
}

// A backslash in a string is a character on every connection, as in T-SQL, whatever the
// database's default: the server ends each string where the rewriter and the one-statement
// checks end it.
TEST_F(RewriterEffects, StringsEndWhereTsqlEndsThem)
{
    const std::string database = testsupport::TestDatabaseName();
    db.ExecuteSQL(("ALTER DATABASE \"" + database + "\" SET standard_conforming_strings = off")
                      .c_str(),
                  Native);
    struct Reset
    {
        CDatabase& db;
        std::string database;
        ~Reset()
        {
            db.ExecuteSQL(("ALTER DATABASE \"" + database
                           + "\" RESET standard_conforming_strings")
                              .c_str(),
                          odbc::TextDialect::Native);
        }
    } reset{db, database};
    CDatabase fresh;
    ASSERT_TRUE(fresh.OpenEx(testsupport::TestConnectString().c_str()));
    EXPECT_EQ(QueryValue(fresh, "SHOW standard_conforming_strings", Native), "on");
    fresh.ExecuteSQL("INSERT dbo.notes VALUES ('a\\', 1) INSERT dbo.notes VALUES ("
                     "'; DELETE FROM dbo.notes; --', 2)");
    EXPECT_EQ(Rows(other, "SELECT note, kind FROM dbo.notes ORDER BY kind", Native),
              "a\\|1; ; DELETE FROM dbo.notes; --|2");
}

// A line comment ends at a carriage return on the server as in the rewriter: the statement
// after it runs. A NUL byte, up to which the server would read the text, sends nothing.
TEST_F(RewriterEffects, StatementsEndWhereTheServerEndsThem)
{
    for (const char* text : {"INSERT dbo.notes VALUES ('a', 1) -- one\rINSERT dbo.notes "
                             "VALUES ('b', 2)",
                             "INSERT dbo.notes VALUES ('a', 1) --\r; INSERT dbo.notes "
                             "VALUES ('b', 2)"}) {
        SCOPED_TRACE(text);
        tsql::Rewriter rewriter;
        tsql::RewriteResult rewritten;
        rewriter.Rewrite(text, rewritten);
        std::vector<tsql::Token> tokens;
        tsql::Tokenize(rewritten.text, tokens);
        EXPECT_EQ(std::count_if(tokens.begin(), tokens.end(), [&](const tsql::Token& token) {
                      return tsql::TokenText(rewritten.text, token) == ";";
                  }), 1) << rewritten.text;
        db.ExecuteSQL(text);
        EXPECT_EQ(Rows(other, "SELECT note, kind FROM dbo.notes ORDER BY kind", Native),
                  "a|1; b|2");
        db.ExecuteSQL("DELETE FROM dbo.notes", Native);
    }
    using namespace std::string_view_literals;
    for (const odbc::TextDialect dialect : {odbc::TextDialect::TSql, Native}) {
        for (const std::string_view text :
             {"INSERT INTO dbo.notes VALUES ('c', 3)\0; DELETE FROM dbo.keyed"sv,
              "INSERT INTO dbo.notes VALUES ('c\0', 3)"sv}) {
            odbc::Statement statement(db);
            try {
                statement.ExecuteDirect(text, dialect);
                ADD_FAILURE() << "the text ran";
            } catch (const CDBException& e) {
                EXPECT_EQ(e.m_strError, std::string(tsql::NulByteRefusal) + "\n");
            }
        }
    }
    EXPECT_EQ(QueryValue(other, "SELECT count(*) FROM dbo.notes", Native), "0");
}

TEST_F(RewriterEffects, IfBatches)
{
    // Run twice, the guarded insert inserts once.
    const char* addOnce = "IF NOT EXISTS (SELECT 1 FROM [dbo].[Notes] WHERE [Note] = 'ОДНАЖДЫ') "
                          "INSERT [dbo].[Notes] ([Note], [Kind]) VALUES ('однажды', 1)";
    db.ExecuteSQL(addOnce);
    db.ExecuteSQL(addOnce);
    EXPECT_EQ(Rows(other, "SELECT [Kind] FROM dbo.notes WHERE [Note] = 'однажды'"), "1");

    // A guarded drop drops only what is there.
    const char* dropSpare = "IF OBJECT_ID('dbo.spare', 'U') IS NOT NULL DROP TABLE dbo.spare";
    EXPECT_EQ(Failure(db, dropSpare), "ran");
    db.ExecuteSQL("CREATE TABLE dbo.spare (a int)", Native);
    db.ExecuteSQL(dropSpare);
    EXPECT_EQ(QueryValue(other, "SELECT OBJECT_ID('dbo.spare')"), "(null)");

    // The block runs in the caller's transaction: unseen by others until the commit, gone
    // with a rollback.
    ASSERT_TRUE(db.BeginTrans());
    db.ExecuteSQL("IF @@TRANCOUNT > 0 INSERT dbo.notes VALUES ('в транзакции', 2) "
                  "ELSE INSERT dbo.notes VALUES ('без транзакции', 3)");
    EXPECT_EQ(Rows(db, "SELECT [Kind] FROM dbo.notes WHERE [Kind] > 1"), "2");
    EXPECT_EQ(Rows(other, "SELECT count(*) FROM dbo.notes WHERE [Kind] > 1"), "0");
    db.Rollback();
    EXPECT_EQ(Rows(db, "SELECT count(*) FROM dbo.notes WHERE [Kind] > 1"), "0");

    // A branch that fails leaves none of its statements behind.
    db.ExecuteSQL("INSERT dbo.keyed VALUES (1)");
    EXPECT_EQ(Failure(db, "IF 1 = 1 BEGIN INSERT dbo.notes VALUES ('до ошибки', 4) "
                          "INSERT dbo.keyed VALUES (1) END"),
              "23505");
    EXPECT_EQ(Rows(other, "SELECT count(*) FROM dbo.notes WHERE [Kind] = 4"), "0");

    // Nested IF, ELSE IF and EXECUTE of a text in a branch.
    db.ExecuteSQL("IF NOT EXISTS (SELECT * FROM sys.schemas WHERE [name] = 'Extra') "
                  "BEGIN "
                  "  IF 1 = 2 INSERT dbo.notes VALUES ('никогда', 5) "
                  "  ELSE IF 2 = 2 EXECUTE ('CREATE SCHEMA [Extra] CREATE TABLE extra.t (a int)') "
                  "  ELSE INSERT dbo.notes VALUES ('никогда', 5) "
                  "END");
    EXPECT_EQ(Rows(other, "SELECT count(*) FROM sys.tables WHERE [name] = 't' AND "
                          "SCHEMA_NAME(schema_id) = 'extra'"),
              "1");
    EXPECT_EQ(Rows(other, "SELECT count(*) FROM dbo.notes WHERE [Kind] = 5"), "0");
}

TEST_F(RewriterEffects, IdentityInsertNamesTheIdentityUntilOff)
{
    db.ExecuteSQL("CREATE TABLE dbo.counted ([id] int IDENTITY(1, 1) PRIMARY KEY, "
                  "[Name] varchar(20))");
    db.ExecuteSQL("INSERT dbo.counted ([Name]) VALUES ('first')");
    // Without the option an identity of one's own is refused, as SQL Server refuses it.
    EXPECT_EQ(Failure(db, "INSERT dbo.counted ([id], [Name]) VALUES (5, 'own')"), "428C9");

    db.ExecuteSQL("SET IDENTITY_INSERT dbo.counted ON");
    db.ExecuteSQL("INSERT INTO [dbo].[Counted] ([id], [Name]) VALUES (10, 'explicit')");
    // The mark is the connection's.
    EXPECT_EQ(Failure(other, "INSERT dbo.counted ([id], [Name]) VALUES (20, 'other')"), "428C9");
    db.ExecuteSQL("SET IDENTITY_INSERT dbo.counted OFF");
    db.ExecuteSQL("INSERT dbo.counted ([Name]) VALUES ('after')");
    EXPECT_EQ(Rows(other, "SELECT [id], [Name] FROM dbo.counted ORDER BY [id]"),
              "1|first; 10|explicit; 11|after");
    EXPECT_EQ(Failure(db, "INSERT dbo.counted ([id], [Name]) VALUES (30, 'own')"), "428C9");

    // Inside a transaction, as a restore runs; an identity below the last one given does not
    // move it back.
    ASSERT_TRUE(db.BeginTrans());
    db.ExecuteSQL("SET IDENTITY_INSERT [counted] ON");
    db.ExecuteSQL("INSERT dbo.counted ([id], [Name]) VALUES (5, 'restored')");
    db.ExecuteSQL("SET IDENTITY_INSERT [counted] OFF");
    ASSERT_TRUE(db.CommitTrans());
    db.ExecuteSQL("INSERT dbo.counted ([Name]) VALUES ('last')");
    EXPECT_EQ(Rows(other, "SELECT [id] FROM dbo.counted ORDER BY [id]"), "1; 5; 10; 11; 12");
}

// An identity given under IDENTITY_INSERT moves the table's identity at once: another
// session inserting before OFF, or after a session that never reached OFF, gets a free one.
TEST_F(RewriterEffects, GivenIdentitiesNeverMeetTheServersOwn)
{
    db.ExecuteSQL("CREATE TABLE dbo.numbered ([id] int IDENTITY(1, 1) PRIMARY KEY, "
                  "[Name] varchar(20))");
    db.ExecuteSQL("SET IDENTITY_INSERT dbo.numbered ON");
    db.ExecuteSQL("INSERT dbo.numbered ([id], [Name]) VALUES (10, 'given')");
    other.ExecuteSQL("INSERT dbo.numbered ([Name]) VALUES ('other')");
    db.ExecuteSQL("INSERT dbo.numbered ([Name], [id]) SELECT 'selected', 20");
    // One below the identity does not move it back; SCOPE_IDENTITY() is the row's.
    EXPECT_EQ(QueryValue(db, "INSERT dbo.numbered ([id], [Name]) VALUES (15, 'below') "
                             "SELECT SCOPE_IDENTITY()"),
              "15");
    other.ExecuteSQL("INSERT dbo.numbered ([Name]) VALUES ('other')");

    // A session killed before OFF.
    {
        CDatabase killed;
        ASSERT_TRUE(killed.OpenEx(testsupport::TestConnectString().c_str()));
        killed.ExecuteSQL("SET IDENTITY_INSERT dbo.numbered ON");
        killed.ExecuteSQL("INSERT dbo.numbered ([id], [Name]) VALUES (30, 'killed')");
        const std::string pid = QueryValue(killed, "SELECT pg_backend_pid()", Native);
        EXPECT_EQ(QueryValue(db, ("SELECT pg_terminate_backend(" + pid + ")").c_str(), Native),
                  "1");
    }
    other.ExecuteSQL("INSERT dbo.numbered ([Name]) VALUES ('other')");
    EXPECT_EQ(QueryValue(other, "SELECT SCOPE_IDENTITY()"), "31");
    db.ExecuteSQL("SET IDENTITY_INSERT dbo.numbered OFF");
    db.ExecuteSQL("INSERT dbo.numbered ([Name]) VALUES ('after')");
    EXPECT_EQ(Rows(other, "SELECT [id], [Name] FROM dbo.numbered ORDER BY [id]"),
              "10|given; 11|other; 15|below; 20|selected; 21|other; 30|killed; 31|other; "
              "32|after");
}

// Columns keep what T-SQL's would: a foreign key written on the column holds, a bit takes
// 1 for any number but 0 (from any writer), a tinyint refuses what is outside 0 to 255;
// the catalog shows the T-SQL types and no trigger.
TEST_F(RewriterEffects, ColumnsKeepValuesAsTsqlDoes)
{
    db.ExecuteSQL("CREATE TABLE dbo.heads ([id] int PRIMARY KEY) CREATE TABLE dbo.parts ("
                  "[id] int, [head] int NULL FOREIGN KEY REFERENCES dbo.heads([id]), [flag] "
                  "bit NOT NULL DEFAULT 0, [level] tinyint NULL)");
    EXPECT_EQ(Failure(db, "INSERT dbo.parts ([id], [head]) VALUES (1, 7)"), "23503");
    EXPECT_EQ(Failure(db, "INSERT dbo.parts ([id], [level]) VALUES (1, 256)"), "23514");
    EXPECT_EQ(Failure(db, "INSERT dbo.parts ([id], [level]) VALUES (1, -1)"), "23514");
    EXPECT_EQ(Failure(db, "SELECT CAST(300 AS tinyint)"), "23514");
    db.ExecuteSQL("INSERT dbo.heads VALUES (7) INSERT dbo.parts ([id], [head], [flag], "
                  "[level]) VALUES (1, 7, 9, 255)");
    EXPECT_EQ(Rows(other, "SELECT flag, level FROM dbo.parts", Native), "1|255");
    db.ExecuteSQL("UPDATE dbo.parts SET flag = 0", Native);
    EXPECT_EQ(Rows(other, "SELECT flag FROM dbo.parts", Native), "0");
    db.ExecuteSQL("UPDATE dbo.parts SET flag = -3", Native);
    EXPECT_EQ(Rows(other, "SELECT flag FROM dbo.parts", Native), "1");

    EXPECT_EQ(Rows(db, "SELECT string_agg(t.[name], ',' ORDER BY c.column_id) FROM sys.columns "
                       "c JOIN sys.types t ON t.user_type_id = c.user_type_id WHERE "
                       "c.object_id = OBJECT_ID('dbo.parts')"),
              "int,int,bit,tinyint");
    EXPECT_EQ(Rows(db, "SELECT count(*) FROM sys.objects WHERE [type] = 'TR'"), "0");
    EXPECT_EQ(Rows(db, "SELECT count(*) FROM sys.foreign_keys WHERE parent_object_id = "
                       "OBJECT_ID('dbo.parts')"),
              "1");
    // A bit column can be dropped; the others go on.
    db.ExecuteSQL("ALTER TABLE dbo.parts DROP COLUMN [flag] INSERT dbo.parts ([id]) VALUES (2)");
    EXPECT_EQ(Rows(other, "SELECT count(*) FROM dbo.parts", Native), "2");
}

// The restore of an automatic backup: a missing object is inserted from the copy, an
// existing one takes the copy's columns; no other row changes.
TEST_F(RewriterEffects, RestoreChangesOnlyTheRestoredRow)
{
    db.ExecuteSQL("CREATE TABLE dbo.xobjects (id_objecttype int, objectname varchar(255) "
                  "COLLATE ci, description text, devid int);"
                  "CREATE TABLE dbo.xobjautobackup (id_autobackup int, id_objecttype int, "
                  "objectname varchar(255) COLLATE ci, description text, devid int);"
                  "INSERT INTO dbo.xobjects VALUES (1, 'Склад', 'старое', 1), (1, 'Цены', "
                  "'своё', 1), (2, 'Склад', 'другой тип', 1);"
                  "INSERT INTO dbo.xobjautobackup VALUES (7, 1, 'склад', 'из копии', 2), "
                  "(8, 1, 'Новый', 'новый из копии', 3)",
                  Native);
    auto restore = [&](int type, const char* name, int backup) {
        const std::string sql =
            "IF NOT EXISTS(SELECT 1 FROM [xObjects] WHERE [id_ObjectType] = "
            + std::to_string(type) + " And [ObjectName] = '" + name
            + "')INSERT INTO xObjects ([id_ObjectType], [ObjectName], [Description], [DevId]) "
              "SELECT [id_ObjectType], [ObjectName], [Description], [DevId] FROM "
              "xObjAutobackup WHERE [id_Autobackup] = "
            + std::to_string(backup)
            + " ELSE UPDATE [xObjects]SET [Description] = OAB.[Description], [DevId] = "
              "OAB.[DevId] FROM [xObjects] O, [xObjAutobackup] OAB WHERE OAB.[id_Autobackup] = "
            + std::to_string(backup)
            + " And O.[ObjectName] = OAB.[ObjectName] And O.[id_ObjectType] = "
              "OAB.[id_ObjectType]";
        db.ExecuteSQL(sql.c_str());
    };
    restore(1, "Склад", 7);
    restore(1, "Новый", 8);
    EXPECT_EQ(Rows(other, "SELECT id_objecttype, objectname, description, devid FROM "
                          "dbo.xobjects ORDER BY id_objecttype, objectname",
                   Native),
              Utf8("1|Новый|новый из копии|3; 1|Склад|из копии|2; 1|Цены|своё|1; "
                   "2|Склад|другой тип|1"));
}

TEST_F(RewriterEffects, TableDefinitionsAsTheCatalogSeesThem)
{
    db.ExecuteSQL(
        "CREATE TABLE [dbo].[defined] (\r\n"
        "\t[id] int IDENTITY(100, 10) NOT NULL,\r\n"
        "\t[Name] nvarchar(40) NULL,\r\n"
        "\t[Code] varchar(10) COLLATE ci NOT NULL,\r\n"
        "\t[Note] varchar(max) NULL,\r\n"
        "\t[Flag] bit NOT NULL CONSTRAINT [DF_defined_Flag] DEFAULT (0),\r\n"
        "\t[Made] datetime NULL,\r\n"
        "\t[Guid] uniqueidentifier ROWGUIDCOL NULL,\r\n"
        "\tPRIMARY KEY CLUSTERED ([id] ASC) WITH (PAD_INDEX = OFF, FILLFACTOR = 90) "
        "ON [PRIMARY]\r\n"
        ") ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]\r\n"
        "CREATE NONCLUSTERED INDEX [ix_defined_code] ON [dbo].[defined]([Code])  WITH  "
        "FILLFACTOR = 70 ON [PRIMARY]\r\n"
        "ALTER TABLE [dbo].[defined] WITH NOCHECK ADD CHECK (([id]>(0)))\r\n"
        "ALTER TABLE [dbo].[defined] ADD CONSTRAINT [DF_defined_Made] DEFAULT (getdate()) "
        "FOR [Made]");
    EXPECT_EQ(Rows(db,
                   "SELECT a.attname, format_type(a.atttypid, a.atttypmod), "
                   "coalesce(c.collname, '-'), a.attnotnull, a.attidentity FROM pg_attribute a "
                   "LEFT JOIN pg_collation c ON c.oid = a.attcollation AND a.attcollation <> 0 "
                   "WHERE a.attrelid = 'dbo.defined'::regclass AND a.attnum > 0 ORDER BY a.attnum",
                   Native),
              "id|integer|-|1|a; name|character varying(40)|ci|0|; code|character varying(10)|ci|1|; "
              "note|text|ci|0|; flag|\"bit\"|-|1|; made|timestamp(3) without time zone|-|0|; "
              "guid|uuid|-|0|");
    EXPECT_EQ(Rows(db, "SELECT seqstart, seqincrement FROM pg_sequence WHERE seqrelid = "
                       "pg_get_serial_sequence('dbo.defined', 'id')::regclass",
                   Native),
              "100|10");
    EXPECT_EQ(Rows(db, "SELECT i.relname LIKE 'defined_pkey%', i.reloptions::text FROM pg_index x "
                       "JOIN pg_class i ON i.oid = x.indexrelid WHERE x.indrelid = "
                       "'dbo.defined'::regclass ORDER BY x.indisprimary DESC",
                   Native),
              "1|{fillfactor=90}; 0|{fillfactor=70}");
    EXPECT_EQ(Rows(db, "SELECT contype, convalidated FROM pg_constraint WHERE conrelid = "
                       "'dbo.defined'::regclass AND contype = 'c'",
                   Native),
              "c|0");
    EXPECT_EQ(Rows(db, "SELECT d.[name], COL_NAME(d.parent_object_id, d.parent_column_id) FROM "
                       "sys.default_constraints d WHERE d.parent_object_id = "
                       "OBJECT_ID('dbo.defined') ORDER BY d.parent_column_id"),
              "DF_defined_Flag|flag; DF_defined_Made|made");
    db.ExecuteSQL("INSERT dbo.defined ([Name], [Code]) VALUES (N'Первый', 'A1')");
    EXPECT_EQ(Rows(db, "SELECT [id], [Flag], CASE WHEN [Made] IS NOT NULL THEN 1 END FROM "
                       "dbo.defined WHERE [Code] = 'a1' AND [Name] = N'ПЕРВЫЙ'"),
              "100|0|1");
}

TEST_F(RewriterEffects, SessionDateSettings)
{
    // 13 May 2024 is a Monday.
    db.ExecuteSQL("SET LANGUAGE 'русский'");
    EXPECT_EQ(Rows(db, "SELECT DATEPART(dw, '2024-05-13'), CONVERT(VARCHAR(10), "
                       "CONVERT(DATETIME, '10.05.2024'), 104)"),
              "1|10.05.2024");
    // The settings are the session's: another connection keeps the defaults.
    EXPECT_EQ(Rows(other, "SELECT DATEPART(dw, '2024-05-13'), CONVERT(VARCHAR(10), "
                          "CONVERT(DATETIME, '10.05.2024'), 104)"),
              "2|05.10.2024");
    db.ExecuteSQL("SET DATEFORMAT mdy\nSET DATEFIRST 3");
    EXPECT_EQ(Rows(db, "SELECT DATEPART(weekday, '2024-05-13'), CONVERT(VARCHAR(10), "
                       "CONVERT(DATETIME, '10.05.2024'), 104)"),
              "6|05.10.2024");
    EXPECT_EQ(Failure(db, "SET DATEFIRST 8"), "22023");
    EXPECT_EQ(Failure(db, "SET LANGUAGE klingon"), "22023");
    EXPECT_EQ(Failure(db, "SET DATEFORMAT ydm"), "0A000");
}

TEST_F(RewriterEffects, IdentityColumnIsAskedOfTheServer)
{
    db.ExecuteSQL("CREATE TABLE #numbered ([No] int IDENTITY(5, 1), [x] int) "
                  "INSERT #numbered ([x]) VALUES (1), (2)");
    EXPECT_EQ(Rows(db, "SELECT MAX(IDENTITYCOL) FROM #numbered"), "6");
    // Made again with another identity column, the table is asked again.
    db.ExecuteSQL("DROP TABLE #numbered CREATE TABLE #numbered ([x] int, [Counter] int "
                  "IDENTITY(1, 1)) INSERT #numbered ([x]) VALUES (1)");
    EXPECT_EQ(Rows(db, "SELECT n.IDENTITYCOL FROM #numbered n WHERE n.x = 1"), "1");
}

}
