// The connection on the private cluster: opening, the kept connect string, statements in
// and out of transactions, time-outs, long values, and a link that is cut.
#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <odbc/ConnectAttributes.h>
#include <odbc/Statement.h>
#include <testing/DatabaseQuery.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <text/Cp1251.h>

#include <sqlext.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using testsupport::QueryValue;

// Runs CDatabase and odbc::Statement against a PostgreSQL server, mostly by sending texts,
// provoking a failure and reading the tables back to see what was kept. Texts marked Native go to
// the server as they stand; the others are T-SQL and pass through the rewriter first. The fixture
// gives each test one open connection and an empty dbo.rows. Where it matters what is committed, a
// second connection looks, since it cannot see the first one's pending work. Tests that close or
// lose the connection open the same object again and go on with the same tables.
constexpr odbc::TextDialect Native = odbc::TextDialect::Native;

// dbo.rows is created outside a transaction and is no temporary table, so it outlives the session:
// a test may close db, open it again and still read what was committed.
class Connection : public ::testing::Test
{
protected:
    // The CREATE raises when dbo.rows exists already, so every test needs a database without that
    // table. A failed open leaves SetUp at once, before anything is sent on a closed connection.
    void SetUp() override
    {
        ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
        db.ExecuteSQL("CREATE TABLE dbo.rows (id int PRIMARY KEY, name varchar(40))", Native);
    }
    // The ids in ascending order whatever the order of insertion: rows 4, 1 and 5 give "1,4,5".
    // string_agg over no rows is NULL, which QueryValue returns as "(null)", so an empty table is
    // compared with that text and not with "".
    std::string Ids()
    {
        return QueryValue(db, "SELECT string_agg(id::text, ',' ORDER BY id) FROM dbo.rows",
                          Native);
    }

    CDatabase db;
};

TEST_F(Connection, KeepsTheCallersConnectString)
{
    // The ";" in the name is the point: unless the value is quoted in the string and unquoted on
    // the way to the server, application_name would end at "Quor Test".
    const std::string connect = testsupport::TestConnectString("Quor Test;App");
    CDatabase second;
    ASSERT_TRUE(second.OpenEx(connect.c_str()));
    // GetConnect answers with the caller's text unchanged, not with the string made from it for
    // the driver.
    EXPECT_EQ(second.GetConnect(), connect);
    EXPECT_EQ(second.Dialect(), odbc::ServerDialect::PostgreSql);
    EXPECT_EQ(second.GetDatabaseName(), testsupport::TestDatabaseName());
    EXPECT_EQ(QueryValue(second, "SHOW client_encoding", Native), "WIN1251");
    EXPECT_EQ(QueryValue(second, "SELECT current_setting('application_name')", Native),
              "Quor Test;App");
    EXPECT_EQ(QueryValue(second, "SHOW search_path", Native),
              "dbo, tsql, pg_catalog, public");
    second.Close();
    EXPECT_FALSE(second.IsOpen());
    // The string has to survive Close, so that the connection can be opened again from it.
    EXPECT_EQ(second.GetConnect(), connect);
}

TEST_F(Connection, EachOpenHasANumberOfItsOwn)
{
    CDatabase second;
    // Zero stands for a connection that is not open, before the first open and again after Close.
    EXPECT_EQ(second.GetOpenSerial(), 0u);
    ASSERT_TRUE(second.OpenEx(testsupport::TestConnectString().c_str()));
    const std::uint64_t first = second.GetOpenSerial();
    EXPECT_NE(first, 0u);
    // The number is unique among the connections of the process, not just among the opens of one
    // object.
    EXPECT_NE(first, db.GetOpenSerial());
    second.Close();
    EXPECT_EQ(second.GetOpenSerial(), 0u);
    // The driver may give the reopened connection its old handle value; the number differs.
    ASSERT_TRUE(second.OpenEx(testsupport::TestConnectString().c_str()));
    EXPECT_NE(second.GetOpenSerial(), first);
}

TEST_F(Connection, OpenWithADataSourceName)
{
    const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
    // ODBCINI names the file where unixODBC looks up the user's data sources, so the variable must
    // be set before the test runs. The definition leaves out login and password; they come with
    // the connect string below.
    testsupport::WriteFile(std::getenv("ODBCINI"),
                           "[quorodbc]\nDriver=PostgreSQL ANSI\nServername="
                               + server.socketFolder + "\nPort=" + server.port
                               + "\nDatabase=" + testsupport::TestDatabaseName() + "\n");
    // The password is quoted because one with ";" or a brace in it would otherwise end its part
    // early.
    const std::string rest =
        "ODBC;UID=" + server.login + ";PWD=" + odbc::QuoteConnectValue(server.password);
    CDatabase other;
    // The third argument asks for a read-only connection; CanUpdate is the layer's answer to it.
    ASSERT_TRUE(other.Open("quorodbc", false, true, rest.c_str()));
    EXPECT_FALSE(other.CanUpdate());
    EXPECT_EQ(other.GetConnect().rfind("ODBC;", 0), 0u);
    EXPECT_NE(other.GetConnect().find("DSN=quorodbc"), std::string::npos);
    // The server is asked as well: it must refuse a write itself, even one sent without a look at
    // CanUpdate.
    EXPECT_EQ(QueryValue(other, "SHOW transaction_read_only", Native), "on");
}

TEST_F(Connection, WrongPasswordIsAnOrdinaryError)
{
    const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
    CDatabase other;
    try {
        other.OpenEx(testsupport::ServerConnectString(testsupport::TestDatabaseName(),
                                                      server.login, "wrong")
                         .c_str());
        FAIL() << "a wrong password opened the connection";
    } catch (const CDBException& e) {
        EXPECT_FALSE(e.m_connectionLost);
        EXPECT_TRUE(e.HasState("08001")) << e.m_strStateNativeOrigin;
        // The server's text in its own language, in the system's code page, though it
        // came before the session had its database and so its encoding.
        const std::string user = "\"" + server.login + "\"";
        // The server words the error in the language of its lc_messages, read here through the
        // good connection: a value that begins with "ru" selects the Russian sentence, any other
        // the English one.
        const std::string said =
            QueryValue(db, "SHOW lc_messages", Native).rfind("ru", 0) == 0
                ? "пользователь " + user + " не прошёл проверку подлинности (по паролю)"
                : "password authentication failed for user " + user;
        // The comparison is made on the bytes as they are in m_strError; the conversion to UTF-8
        // serves only the output of a failed test.
        EXPECT_NE(e.m_strError.find(said), std::string::npos) << text::Cp1251ToUtf8(e.m_strError);
    }
    EXPECT_FALSE(other.IsOpen());
}

TEST_F(Connection, CyrillicTextRoundTrips)
{
    // Whole sentences are added until the text has at least 20000 bytes, so the value also tests
    // the reading of long columns.
    std::string longText;
    while (longText.size() < 20000)
        longText += "Съешь же ещё этих мягких французских булок; ";
    db.ExecuteSQL("CREATE TABLE dbo.texts (value text)", Native);
    db.ExecuteSQL(("INSERT INTO dbo.texts VALUES ('" + longText + "')").c_str(), Native);
    EXPECT_EQ(QueryValue(db, "SELECT value FROM dbo.texts", Native), longText);
    // length counts characters and size counts bytes. They agree only when the server took each
    // byte for one character, as a one-byte code page requires.
    EXPECT_EQ(QueryValue(db, "SELECT length(value) FROM dbo.texts", Native),
              std::to_string(longText.size()));
}

TEST_F(Connection, MultiStatementTextFailingInTheMiddleLeavesNothing)
{
    db.ExecuteSQL("INSERT INTO dbo.rows VALUES (1, 'a')", Native);
    // The second statement collides with the row 1 already there. The row 2 before it would have
    // succeeded and must be undone; the row 3 after it must never land.
    const char* text = "INSERT INTO dbo.rows VALUES (2, 'b'); INSERT INTO dbo.rows VALUES "
                       "(1, 'dup'); INSERT INTO dbo.rows VALUES (3, 'c')";
    EXPECT_THROW(db.ExecuteSQL(text, Native), CDBException);
    EXPECT_EQ(Ids(), "1");

    ASSERT_TRUE(db.BeginTrans());
    db.ExecuteSQL("INSERT INTO dbo.rows VALUES (4, 'd')", Native);
    // The same text inside a transaction must be undone alone. PostgreSQL refuses further
    // statements after an error unless a savepoint is rolled back, so the insert of row 5 shows
    // that this happened; the result is 1, 4 and 5, without 2 and 3.
    EXPECT_THROW(db.ExecuteSQL(text, Native), CDBException);
    db.ExecuteSQL("INSERT INTO dbo.rows VALUES (5, 'e')", Native);
    ASSERT_TRUE(db.CommitTrans());
    EXPECT_EQ(Ids(), "1,4,5");
}

// The 0x literals of an INSERT go as bound bytes: each arrives as written, an empty one
// empty and not NULL, a long one whole; strings that look like them stay strings; an odd
// number of digits is refused as the literal was; a text that fails in the middle leaves
// nothing, in a transaction or not.
TEST_F(Connection, BinaryLiteralsOfInsertsArriveAsWritten)
{
    std::string longDigits;
    // Each turn adds two digits, so the count stays even and the loop ends at exactly 3,000,000
    // digits, or 1,500,000 bytes. The steps 7 and 13 mix digits and letters of both cases: the
    // text starts with 057c.
    for (int i = 0; longDigits.size() < 3'000'000; ++i) {
        static const char digits[] = "0123456789ABCDEFabcdef";
        longDigits += digits[(i * 7) % 22];
        longDigits += digits[(i * 13 + 5) % 22];
    }
    // encode(data, 'hex') writes small letters only, so the expected text is folded to them.
    std::string lower = longDigits;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    db.ExecuteSQL("CREATE TABLE dbo.blobs (id int PRIMARY KEY, data bytea, note varchar(40))",
                  Native);
    struct Row
    {
        const char* id;
        std::string values;
        std::string hex;  // as the server gives it back; "(null)" for NULL
    };
    const Row rows[] = {
        {"1", "(1, 0x, 'empty')", ""},
        {"2", "(2, 0x00FFaB10, '0x00 N''0x'' [0x]')", "00ffab10"},
        {"3", "(3, 0x" + longDigits + ", NULL)", lower},
        {"4", "(4, NULL, '0x41')", "(null)"},
    };
    // Autocommit and a transaction must give the same rows; the table is emptied before each round
    // because the ids repeat.
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "in a transaction" : "in autocommit");
        db.ExecuteSQL("DELETE FROM dbo.blobs", Native);
        if (inTransaction) {
            ASSERT_TRUE(db.BeginTrans());
        }
        // Two statements in one text, then one alone.
        db.ExecuteSQL(("INSERT INTO [dbo].[Blobs] VALUES " + rows[0].values
                       + "\r\nINSERT [dbo].[Blobs] ([ID], [Data], [Note]) VALUES "
                       + rows[1].values)
                          .c_str());
        db.ExecuteSQL(("INSERT INTO [dbo].[Blobs] VALUES " + rows[2].values).c_str());
        db.ExecuteSQL(("INSERT INTO [dbo].[Blobs] VALUES " + rows[3].values).c_str());
        EXPECT_THROW(db.ExecuteSQL("INSERT INTO [dbo].[Blobs] VALUES (5, 0x123, 'odd')"),
                     CDBException);
        // Id 1 is taken, so the second INSERT fails and row 6 must go with it. The list of ids
        // further down would show it otherwise.
        EXPECT_THROW(db.ExecuteSQL("INSERT INTO [dbo].[Blobs] VALUES (6, 0x01, 'a')\r\n"
                                   "INSERT INTO [dbo].[Blobs] VALUES (1, 0x02, 'dup')"),
                     CDBException);
        // The server's text of the statement holds a marker where the literal was.
        db.ExecuteSQL("INSERT INTO [dbo].[Blobs] VALUES (7, 0x07, (SELECT CASE WHEN "
                      "strpos(query, chr(36) || '1::bytea') > 0 THEN 'bound' END FROM "
                      "pg_stat_activity WHERE pid = pg_backend_pid()))");
        EXPECT_EQ(QueryValue(db, "SELECT note FROM dbo.blobs WHERE id = 7", Native), "bound");
        // Row 7 has served its purpose and is removed, so that the list below holds just the four
        // rows of the table of cases.
        db.ExecuteSQL("DELETE FROM dbo.blobs WHERE id = 7", Native);
        if (inTransaction) {
            ASSERT_TRUE(db.CommitTrans());
        }
        EXPECT_EQ(QueryValue(db, "SELECT string_agg(id::text, ',' ORDER BY id) FROM dbo.blobs",
                             Native),
                  "1,2,3,4");
        for (const Row& row : rows) {
            SCOPED_TRACE(row.id);
            // An empty value encodes to "" and a NULL arrives as "(null)", which is how rows 1 and
            // 4 are told apart.
            EXPECT_EQ(QueryValue(db, std::string("SELECT encode(data, 'hex') FROM dbo.blobs "
                                                 "WHERE id = ") + row.id, Native),
                      row.hex);
        }
        EXPECT_EQ(QueryValue(db, "SELECT note FROM dbo.blobs WHERE id = 2", Native),
                  "0x00 N'0x' [0x]");
        EXPECT_EQ(QueryValue(db, "SELECT note FROM dbo.blobs WHERE id = 4", Native), "0x41");
    }
}

// An INSERT of more 0x literals than the driver can have the server describe as bound
// markers arrives whole, each row with its bytes, and the connection stays.
TEST_F(Connection, InsertsOfManyBinaryLiteralsArriveWhole)
{
    db.ExecuteSQL("CREATE TABLE dbo.blobs (id int PRIMARY KEY, data bytea)", Native);
    // Each row holds one literal, so these are counts of literals too: two neighbouring ones and
    // one far above them.
    for (const int rows : {7'498, 7'499, 20'000}) {
        SCOPED_TRACE(rows);
        db.ExecuteSQL("DELETE FROM dbo.blobs", Native);
        std::string text = "INSERT INTO [dbo].[Blobs] ([ID], [Data]) VALUES ";
        for (int id = 1; id <= rows; ++id) {
            // The longest row, ", (20000, 0x4E2001)", takes 19 characters and so fits with room to
            // spare.
            char row[40];
            // The bytes follow from the id: row 258 gets 0x010206, four digits for 258 and two for
            // 258 % 7 = 6. Four digits hold ids up to 65535; the check below cuts longer ones off,
            // so a larger count needs a wider format in both places.
            std::snprintf(row, sizeof row, "%s(%d, 0x%04X%02X)", id == 1 ? "" : ", ", id,
                          static_cast<unsigned>(id), static_cast<unsigned>(id % 7));
            text += row;
        }
        ASSERT_TRUE(db.BeginTrans());
        db.ExecuteSQL(text.c_str());
        ASSERT_TRUE(db.CommitTrans());
        // The server builds the same bytes from each id and counts the rows that match. A lost row
        // and a row with another row's bytes both lower the count.
        EXPECT_EQ(QueryValue(db, "SELECT count(*) FROM dbo.blobs WHERE data = decode(lpad(to_hex(id), "
                                 "4, '0') || lpad(to_hex(id % 7), 2, '0'), 'hex')",
                             Native),
                  std::to_string(rows));
    }
}

// Rows of literals into a temporary table, sent as one text of their values and their
// bytes, land as the same rows sent one INSERT each: quotes, backslashes, control
// characters, letters of the code page, NULL, numbers at the ends of their range, dates,
// GUIDs and bytes. A value its column refuses fails the INSERT whole, as its literal does.
TEST_F(Connection, RowsIntoATemporaryTableLandAsTheirLiteralsGive)
{
    // Both tables are made from one text of columns, so a difference between them can only come
    // from the way their rows were sent.
    const std::string columns = "([Id] int, [Name] varchar(20) NULL, [Note] text NULL, "
                                "[Stamp] datetime NULL, [Key] uniqueidentifier NULL, "
                                "[Data] image NULL)";
    db.ExecuteSQL(("CREATE TABLE #rows " + columns).c_str());
    db.ExecuteSQL(("CREATE TABLE #one " + columns).c_str());
    const std::string head = " ([Id], [Name], [Note], [Stamp], [Key], [Data]) VALUES ";
    // The ids take in both ends of int and zero. The last row's 40,000 digits are 20,000 bytes;
    // the second row has empty values where the third has NULL, so that mixing up the two would
    // show.
    const std::vector<std::string> rows = {
        text::Utf8ToCp1251("(1, 'O''K \"q\" a\\b', N'Ёлка\r\n\tтаб\x01', ")
            + "'2020-01-02T03:04:05', '11111111-2222-3333-4444-555555555555', 0x00FF)",
        "(-2147483648, '', '', NULL, NULL, 0x)",
        "(0, NULL, NULL, '2021-12-31T23:59:59.997', NULL, NULL)",
        "(2147483647, 'x', 'y', '2020-02-29', NULL, 0x" + std::string(40'000, 'A') + ")",
    };
    std::string many = "INSERT INTO [#rows]" + head;
    // The first row is known by its address, so only the later ones get a comma before them.
    for (const std::string& row : rows)
        many += (&row == &rows.front() ? "" : ",\r\n") + row;
    ASSERT_TRUE(db.BeginTrans());
    db.ExecuteSQL(many.c_str());
    for (const std::string& row : rows)
        db.ExecuteSQL(("INSERT INTO [#one]" + head + row).c_str());
    // EXCEPT keeps the rows of the first table that have no equal in the second and takes NULLs as
    // equal. It looks one way only, so the count of 4 is checked beside it. The "#" stays part of
    // the name, which is why a native text must quote it.
    const char* differ = "SELECT count(*) FROM (SELECT * FROM pg_temp.\"#rows\" EXCEPT "
                         "SELECT * FROM pg_temp.\"#one\") d";
    EXPECT_EQ(QueryValue(db, differ, Native), "0");
    EXPECT_EQ(QueryValue(db, "SELECT count(*) FROM pg_temp.\"#rows\"", Native), "4");
    // The lengths are 2 for row 1, 0 for the smallest id and 20000 for the largest. Row 0 drops
    // out: the length of its NULL is NULL, which IN does not match.
    EXPECT_EQ(QueryValue(db, "SELECT string_agg(id::text, ',' ORDER BY id) FROM pg_temp.\"#rows\" "
                             "WHERE length(data) IN (0, 2, 20000)",
                         Native),
              "-2147483648,1,2147483647");
    // Each row breaks one column: a name over 20 characters, a text that is no date, one that is
    // no GUID, and a number one above the largest int.
    const char* refused[] = {
        "(5, 'longer than twenty letters', NULL, NULL, NULL, NULL)",
        "(5, NULL, NULL, 'no date', NULL, NULL)",
        "(5, NULL, NULL, NULL, 'no guid', NULL)",
        "(2147483648, NULL, NULL, NULL, NULL, NULL)",
    };
    for (const char* row : refused) {
        SCOPED_TRACE(row);
        // A valid row stands before the refused one, so an INSERT that landed in part would raise
        // the count from 4 to 5.
        EXPECT_THROW(db.ExecuteSQL(("INSERT INTO [#rows]" + head + rows[2] + ", " + row).c_str()),
                     CDBException);
        EXPECT_EQ(QueryValue(db, "SELECT count(*) FROM pg_temp.\"#rows\"", Native), "4");
    }
    ASSERT_TRUE(db.CommitTrans());
}

// Three kinds of failure follow one another: a text that does not parse, a duplicate key and an
// error while running. None may take row 1 with it or keep row 2 from landing.
TEST_F(Connection, ErrorsInsideATransactionKeepItsEarlierWork)
{
    ASSERT_TRUE(db.BeginTrans());
    EXPECT_TRUE(db.IsTransactionPending());
    db.ExecuteSQL("INSERT INTO [dbo].[Rows] VALUES (1, 'a')");
    EXPECT_THROW(db.ExecuteSQL("selec syntax error"), CDBException);
    EXPECT_THROW(db.ExecuteSQL("INSERT INTO [dbo].[Rows] VALUES (1, 'dup')"), CDBException);
    EXPECT_THROW(db.ExecuteSQL("SELECT 1/0"), CDBException);
    db.ExecuteSQL("INSERT INTO [dbo].[Rows] VALUES (2, 'b')");
    ASSERT_TRUE(db.CommitTrans());
    EXPECT_FALSE(db.IsTransactionPending());
    EXPECT_EQ(Ids(), "1,2");

    ASSERT_TRUE(db.BeginTrans());
    db.ExecuteSQL("INSERT INTO [dbo].[Rows] VALUES (3, 'c')");
    ASSERT_TRUE(db.Rollback());
    EXPECT_EQ(Ids(), "1,2");
    // With nothing pending, Rollback and CommitTrans answer false instead of raising.
    EXPECT_FALSE(db.Rollback());
    EXPECT_FALSE(db.CommitTrans());
}

// The server can end a transaction on an error of one of its statements: the driver rolls
// it back whole when a text of several statements does not parse. Nothing of such a
// transaction is committed, before the error or after.
TEST_F(Connection, ATransactionEndedByAnErrorIsLostUntilRolledBack)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> steps;   // the last one fails
    };
    // The INSERT at the front is valid by itself, yet it goes too, because the text fails as a
    // whole.
    const Case cases[] = {
        {"several statements that do not parse",
         {"INSERT INTO dbo.rows VALUES (2, 'b'); selec 1"}},
    };
    for (const Case& c : cases) {
        // A lost transaction can be left in two ways, by CommitTrans or by Rollback, and each must
        // clear the state.
        for (const bool commit : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (commit ? ", committed" : ", rolled back"));
            db.ExecuteSQL("DELETE FROM dbo.rows", Native);
            ASSERT_TRUE(db.BeginTrans());
            db.ExecuteSQL("INSERT INTO dbo.rows VALUES (1, 'a')", Native);
            // Runs every step but the last, which is expected to raise; a case of one step runs
            // nothing here.
            for (std::size_t i = 0; i + 1 < c.steps.size(); ++i)
                db.ExecuteSQL(c.steps[i], Native);
            try {
                db.ExecuteSQL(c.steps.back(), Native);
                ADD_FAILURE() << "the last step ran";
            } catch (const CDBException& e) {
                // The failing statement's own error must say that the transaction is gone, so that
                // the caller need not wait for the commit to learn it.
                EXPECT_NE(e.m_strError.find("Эта ошибка прервала транзакцию"), std::string::npos)
                    << e.m_strError;
            }
            EXPECT_TRUE(db.IsTransactionLost());
            try {
                // The statement has to be refused: the transaction it was meant for no longer
                // exists, and row 3 could otherwise be committed without row 1.
                db.ExecuteSQL("INSERT INTO dbo.rows VALUES (3, 'c')", Native);
                ADD_FAILURE() << "a statement ran in a lost transaction";
            } catch (const CDBException& e) {
                EXPECT_TRUE(e.HasState("25P02"));
                EXPECT_EQ(e.m_strError.rfind("Транзакция прервана ошибкой", 0), 0u)
                    << e.m_strError;
            }
            if (commit) {
                // CommitTrans must raise rather than answer false or succeed, since the caller
                // would take its work for stored. It ends the lost state all the same, as the
                // checks after it show.
                try {
                    db.CommitTrans();
                    ADD_FAILURE() << "a lost transaction was committed";
                } catch (const CDBException& e) {
                    EXPECT_EQ(e.m_strError, "Транзакция не зафиксирована: её прервала ошибка, и "
                                            "всё сделанное в ней отменено.\n");
                }
            } else {
                // For the caller Rollback is an ordinary success here: what it asks for has
                // already happened.
                EXPECT_TRUE(db.Rollback());
            }
            EXPECT_FALSE(db.IsTransactionPending());
            EXPECT_FALSE(db.IsTransactionLost());
            EXPECT_EQ(Ids(), "(null)") << "nothing of it, before the error or after";
            db.ExecuteSQL("INSERT INTO dbo.rows VALUES (9, 'next')", Native);
            EXPECT_EQ(Ids(), "9") << "the connection goes on";
        }
    }
}

// A statement of a text that would end the transaction half way, or divide it, is refused
// before anything of the text is sent; the transaction goes on. Outside a transaction the
// same texts run.
TEST_F(Connection, StatementsThatEndATransactionAreRefusedInsideOne)
{
    struct Case
    {
        const char* text;
        odbc::TextDialect dialect;
    };
    // The words are found wherever a statement can begin: after a T-SQL statement without ";",
    // inside the text of an EXEC, or after a comment. In the last case the ";" in the comment and
    // the quoted COMMIT do not count, and abort does.
    const Case cases[] = {
        {"COMMIT", Native},
        {"COMMIT TRANSACTION", odbc::TextDialect::TSql},
        {"INSERT INTO [dbo].[Rows] VALUES (5, 'e') ROLLBACK", odbc::TextDialect::TSql},
        {"EXEC ('INSERT INTO dbo.rows VALUES (5, ''e'') COMMIT')", odbc::TextDialect::TSql},
        {"INSERT INTO dbo.rows VALUES (5, 'e'); END", Native},
        {"BEGIN TRANSACTION", Native},
        {"SAVEPOINT mine", Native},
        {"ROLLBACK TO SAVEPOINT mine", Native},
        {"/* ; */ SELECT 'COMMIT'; abort", Native},
    };
    // A second session sees committed rows only, so it tells whether one of the texts ended the
    // transaction after all.
    CDatabase other;
    ASSERT_TRUE(other.OpenEx(testsupport::TestConnectString().c_str()));
    for (const bool commit : {true, false}) {
        db.ExecuteSQL("DELETE FROM dbo.rows", Native);
        ASSERT_TRUE(db.BeginTrans());
        db.ExecuteSQL("INSERT INTO dbo.rows VALUES (1, 'a')", Native);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            try {
                db.ExecuteSQL(c.text, c.dialect);
                ADD_FAILURE() << "ran";
            } catch (const CDBException& e) {
                EXPECT_TRUE(e.HasState("25000")) << e.m_strStateNativeOrigin;
                EXPECT_NE(e.m_strError.find("управляет транзакцией"), std::string::npos)
                    << e.m_strError;
            }
            // The refusal is not an error of the server's, so the transaction is neither ended nor
            // lost and the next case runs in the same one.
            EXPECT_TRUE(db.IsTransactionPending());
            EXPECT_FALSE(db.IsTransactionLost());
        }
        db.ExecuteSQL("INSERT INTO dbo.rows VALUES (2, 'b')", Native);
        // Rows 1 and 2 are written but pending. Had a COMMIT got through, row 1 would be visible
        // here.
        EXPECT_EQ(QueryValue(other, "SELECT count(*) FROM dbo.rows", Native), "0")
            << "nothing was committed";
        if (commit) {
            ASSERT_TRUE(db.CommitTrans());
            EXPECT_EQ(Ids(), "1,2");
        } else {
            ASSERT_TRUE(db.Rollback());
            EXPECT_EQ(Ids(), "(null)");
        }
    }
    // Outside a transaction there is nothing to divide, so the same kind of text is sent and row 3
    // is visible to the other session.
    db.ExecuteSQL("INSERT INTO dbo.rows VALUES (3, 'c'); COMMIT", Native);
    EXPECT_EQ(QueryValue(other, "SELECT count(*) FROM dbo.rows WHERE id = 3", Native), "1");
}

// A transaction the server ended without the layer seeing it (a COMMIT sent past it) is
// found lost by the check, and what ran after its end is not committed.
TEST_F(Connection, ATransactionEndedUnseenIsFoundByTheCheck)
{
    // Without a transaction the check has nothing to find and must not raise; the same holds below
    // while the transaction is intact.
    db.CheckTransactionHolds();
    ASSERT_TRUE(db.BeginTrans());
    db.ExecuteSQL("INSERT INTO dbo.rows VALUES (1, 'a')", Native);
    db.CheckTransactionHolds();
    // A bare handle on the connection goes round odbc::Statement, so the layer neither refuses the
    // COMMIT nor notices it.
    SQLHSTMT raw = SQL_NULL_HSTMT;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, db.m_hdbc, &raw)));
    EXPECT_TRUE(SQL_SUCCEEDED(SQLExecDirect(raw, reinterpret_cast<SQLCHAR*>(
                                                     const_cast<char*>("COMMIT")),
                                            SQL_NTS)));
    SQLFreeHandle(SQL_HANDLE_STMT, raw);
    // This insert raises nothing although the transaction it was meant for is over; only the check
    // finds that out.
    db.ExecuteSQL("INSERT INTO dbo.rows VALUES (2, 'b')", Native);
    try {
        db.CheckTransactionHolds();
        ADD_FAILURE() << "the check passed";
    } catch (const CDBException& e) {
        EXPECT_TRUE(e.HasState("25P02"));
        EXPECT_EQ(e.m_strError.rfind("Транзакция на сервере закончилась без ведома программы", 0),
                  0u)
            << e.m_strError;
    }
    EXPECT_TRUE(db.IsTransactionLost());
    // Once found lost, the transaction stays so: the check raises again, and so does the commit,
    // which also ends the state so that Ids can run.
    EXPECT_THROW(db.CheckTransactionHolds(), CDBException);
    EXPECT_THROW(db.CommitTrans(), CDBException);
    EXPECT_EQ(Ids(), "1") << "what the COMMIT ended landed, nothing after it";
}

// A commit the server refuses reports the server's reason.
TEST_F(Connection, ARefusedCommitSaysWhy)
{
    // A deferred constraint is checked at the commit, so the two equal ids are accepted by the
    // INSERT and only CommitTrans fails.
    db.ExecuteSQL("CREATE TABLE dbo.deferred (id int, CONSTRAINT deferred_once UNIQUE (id) "
                  "DEFERRABLE INITIALLY DEFERRED)",
                  Native);
    ASSERT_TRUE(db.BeginTrans());
    db.ExecuteSQL("INSERT INTO dbo.deferred VALUES (1), (1)", Native);
    try {
        db.CommitTrans();
        FAIL() << "a duplicate was committed";
    } catch (const CDBException& e) {
        // 23505 is PostgreSQL's state for a broken unique constraint; the name of the constraint
        // shows that the server's own text came through.
        EXPECT_TRUE(e.HasState("23505")) << e.m_strStateNativeOrigin;
        EXPECT_NE(e.m_strError.find("deferred_once"), std::string::npos) << e.m_strError;
    }
    // Unlike a failed statement, a refused commit ends the transaction, and there is nothing left
    // to roll back.
    EXPECT_FALSE(db.IsTransactionPending());
    EXPECT_EQ(QueryValue(db, "SELECT count(*) FROM dbo.deferred", Native), "0");
}

TEST_F(Connection, ProcedureCallWithAResultRunsInsideATransaction)
{
    db.ExecuteSQL("CREATE FUNCTION dbo.twice(value integer) RETURNS integer LANGUAGE sql "
                  "AS 'SELECT 2 * value'",
                  Native);
    ASSERT_TRUE(db.BeginTrans());
    db.ExecuteSQL("INSERT INTO dbo.rows VALUES (1, 'a')", Native);
    struct Case
    {
        const char* text;
        bool fails;
    };
    // The first two differ only in blanks and must both be recognised as calls. The third names a
    // function that does not exist, and the fourth does not parse.
    const Case cases[] = {
        {"{? = call dbo.twice(?)}", false},
        {" { ?= call dbo.twice(?)}", false},
        {"{? = call dbo.no_such_function(?)}", true},
        {"{? = call dbo.twice(?) +}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        odbc::Statement statement(db);
        // The statement holds pointers to these variables from the binding on, so they must live
        // until its results are drained. With the argument 21 the function returns 42.
        SQLINTEGER result = 0, argument = 21;
        SQLLEN lengths[2] = {};
        ASSERT_TRUE(SQL_SUCCEEDED(SQLBindParameter(statement.Handle(), 1, SQL_PARAM_OUTPUT,
                                                   SQL_C_SLONG, SQL_INTEGER, 0, 0, &result, 0,
                                                   &lengths[0])));
        ASSERT_TRUE(SQL_SUCCEEDED(SQLBindParameter(statement.Handle(), 2, SQL_PARAM_INPUT,
                                                   SQL_C_SLONG, SQL_INTEGER, 0, 0, &argument,
                                                   0, &lengths[1])));
        try {
            statement.ExecuteDirect(c.text, Native);
            // The output parameter is compared only after every result has been read, since a
            // driver may fill it as late as that.
            statement.DrainResults();
            EXPECT_FALSE(c.fails);
            EXPECT_EQ(result, 42);
        } catch (const CDBException& e) {
            EXPECT_TRUE(c.fails) << e.m_strError;
        }
    }
    // A failed call takes nothing of the transaction's earlier work with it.
    db.ExecuteSQL("INSERT INTO dbo.rows VALUES (2, 'b')", Native);
    ASSERT_TRUE(db.CommitTrans());
    EXPECT_EQ(Ids(), "1,2");
}

TEST_F(Connection, CloseRollsBackAPendingTransaction)
{
    ASSERT_TRUE(db.BeginTrans());
    // A second BeginTrans answers false: transactions do not nest, and the pending one goes on.
    EXPECT_FALSE(db.BeginTrans());
    db.ExecuteSQL("INSERT INTO dbo.rows VALUES (7, 'x')", Native);
    // Close comes without a commit, so row 7 must not be there when the connection is opened
    // again.
    db.Close();
    ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
    EXPECT_EQ(Ids(), "(null)");
}

TEST_F(Connection, QueryTimeout)
{
    // The limit is one second against a sleep of three, so the statement can end only by being
    // cancelled.
    db.SetQueryTimeout(1);
    try {
        db.ExecuteSQL("SELECT pg_sleep(3)", Native);
        FAIL() << "the statement ran past its time-out";
    } catch (const CDBException& e) {
        EXPECT_TRUE(e.HasState("57014")) << e.m_strStateNativeOrigin;
        EXPECT_FALSE(e.m_connectionLost);
    }
    // The cancel ends the statement and not the session, which still answers with the limit in
    // force.
    EXPECT_EQ(QueryValue(db, "SELECT 1", Native), "1");
}

TEST_F(Connection, ColumnNamesKeepTheirSpelling)
{
    db.ExecuteSQL("INSERT INTO dbo.rows VALUES (1, 'a')", Native);
    odbc::Statement statement(db);
    // PostgreSQL folds unquoted names to small letters and names the third column "count" by
    // itself. The expected names are those of the T-SQL text: "Id" as written, the alias, and
    // nothing for an expression without one.
    statement.ExecuteDirect("SELECT [Id], [Name] AS [Имя], COUNT(*) OVER () FROM [dbo].[Rows]");
    ASSERT_EQ(statement.ResultColumns(), 3);
    EXPECT_EQ(statement.ColumnName(1), "Id");
    EXPECT_EQ(statement.ColumnName(2), "Имя");
    EXPECT_EQ(statement.ColumnName(3), "");
    ASSERT_TRUE(statement.Fetch());
    std::string value;
    EXPECT_TRUE(statement.GetText(2, value));
    EXPECT_EQ(value, "a");
    EXPECT_FALSE(statement.Fetch());
}

TEST_F(Connection, NativeTextsAreNotRewritten)
{
    // LIKE minds the case on PostgreSQL, so the native text gives false, which arrives as "0". The
    // T-SQL text must keep its own meaning, where 'a' matches 'A', and gives 1.
    EXPECT_EQ(QueryValue(db, "SELECT 'a' LIKE 'A'", Native), "0");
    EXPECT_EQ(QueryValue(db, "SELECT CASE WHEN 'a' LIKE 'A' THEN 1 ELSE 0 END"), "1");
}

TEST_F(Connection, ClosedConnectionRaisesInvalidHandle)
{
    CDatabase closed;
    try {
        // The constructor raises already, so no Statement object ever exists without a handle.
        odbc::Statement statement(closed);
        FAIL() << "a statement was made on a closed connection";
    } catch (const CDBException& e) {
        EXPECT_EQ(e.m_nRetCode, SQL_INVALID_HANDLE);
        EXPECT_FALSE(e.m_connectionLost);
    }
    // A closed connection raises here, whereas a transaction already pending makes BeginTrans
    // answer false.
    EXPECT_THROW(closed.BeginTrans(), CDBException);
}

// A statement held back until the connection's next request runs once, just before that
// request, whatever kind it is, and not at all when taken back first.
TEST_F(Connection, AStatementHeldBeforeTheNextRequestRunsOnceFirst)
{
    db.ExecuteSQL("CREATE TABLE dbo.sent (n bigserial, what text)", Native);
    CDatabase other;
    ASSERT_TRUE(other.OpenEx(testsupport::TestConnectString().c_str()));
    // A function and its context rather than a closure: the lambda captures nothing, so the
    // connection reaches it through the pointer. It sends a statement on the same connection,
    // which must not set it off a second time; each expected list has 'held' once at most.
    const CDatabase::BeforeRequest held{
        [](void* context) {
            static_cast<CDatabase*>(context)->ExecuteSQL(
                "INSERT INTO dbo.sent (what) VALUES ('held')", Native);
        },
        &db};
    struct Case
    {
        const char* name;
        // Runs before the statement is held back, to set the scene; null when there is nothing to
        // prepare.
        void (*first)(CDatabase&);
        void (*next)(CDatabase&);
        bool takenBack;
        const char* sent;
    };
    const auto insertNext = [](CDatabase& d) {
        d.ExecuteSQL("INSERT INTO dbo.sent (what) VALUES ('next')", Native);
    };
    // The read finds the held row, so the held statement ran before it. At the commit it runs
    // inside the transaction still open: "before,held" is visible to the other session only
    // because both rows were committed together.
    const Case cases[] = {
        {"a statement", nullptr, insertNext, false, "held,next"},
        {"a read", nullptr,
         [](CDatabase& d) {
             EXPECT_EQ(QueryValue(d, "SELECT count(*) FROM dbo.sent WHERE what = 'held'", Native),
                       "1");
         },
         false, "held"},
        {"a commit",
         [](CDatabase& d) {
             ASSERT_TRUE(d.BeginTrans());
             d.ExecuteSQL("INSERT INTO dbo.sent (what) VALUES ('before')", Native);
         },
         [](CDatabase& d) { ASSERT_TRUE(d.CommitTrans()); }, false, "before,held"},
        {"taken back", nullptr, insertNext, true, "next"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // TRUNCATE leaves the sequence of n running, which does no harm: the rows are only ordered
        // by n, not compared with it.
        db.ExecuteSQL("TRUNCATE dbo.sent", Native);
        if (c.first)
            c.first(db);
        db.SetBeforeRequest(held);
        if (c.takenBack) {
            // Taking it back hands over the function with its context and leaves the connection
            // with nothing held, so the next statement runs alone.
            const CDatabase::BeforeRequest taken = db.TakeBeforeRequest();
            EXPECT_TRUE(taken);
            EXPECT_EQ(taken.context, &db);
        }
        c.next(db);
        // Once run or taken back, nothing is held: later requests send it no more.
        EXPECT_FALSE(db.TakeBeforeRequest());
        db.ExecuteSQL("SELECT 1", Native);
        // Read through the other session, so that only committed rows count and the question
        // itself is no request of the connection under test.
        EXPECT_EQ(QueryValue(other, "SELECT coalesce(string_agg(what, ',' ORDER BY n), '') "
                                    "FROM dbo.sent", Native),
                  c.sent);
    }
}

TEST_F(Connection, CutLinkIsReportedAsLost)
{
    // The session has to be asked for its process number while it lives; another one then uses it
    // to end this session.
    const std::string pid = QueryValue(db, "SELECT pg_backend_pid()", Native);
    ASSERT_TRUE(db.BeginTrans());
    db.ExecuteSQL("INSERT INTO dbo.rows VALUES (1, 'a')", Native);
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(),
                                 "SELECT pg_terminate_backend(" + pid + ")");
    // The first attempt meets the cut, the second finds a link already known to be dead. Both must
    // be reported as lost, not the second as some other error.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        try {
            db.ExecuteSQL("SELECT 1", Native);
            FAIL() << "a statement ran on a terminated session";
        } catch (const CDBException& e) {
            EXPECT_TRUE(e.m_connectionLost) << e.m_strStateNativeOrigin;
        }
    }
    try {
        // The commit raises as well, and with the flag set, so that the caller does not take it
        // for one the server refused.
        db.CommitTrans();
        FAIL() << "a transaction of a terminated session was committed";
    } catch (const CDBException& e) {
        EXPECT_TRUE(e.m_connectionLost) << e.m_strStateNativeOrigin;
    }
    // The same object can be opened again after the loss. The server rolled the open transaction
    // back when its session ended, so row 1 is gone.
    db.Close();
    ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
    EXPECT_EQ(Ids(), "(null)");
}

// A session ended while the connection sat idle: the next statement, prepared or sent
// directly, in a transaction or not, hears that the link is gone.
TEST_F(Connection, IdleLinkCutIsReportedAsLost)
{
    struct Case
    {
        const char* name;
        bool transaction;
        bool prepared;
    };
    // Preparing and sending directly are different calls to the driver, so each has to recognise
    // the dead link for itself.
    const Case cases[] = {
        {"prepared", false, true},
        {"prepared in a transaction", true, true},
        {"direct", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read anew for each case, because every round ends with a reopened connection and so with
        // another session.
        const std::string pid = QueryValue(db, "SELECT pg_backend_pid()", Native);
        if (c.transaction) {
            ASSERT_TRUE(db.BeginTrans());
        }
        // Nothing is sent on the connection between the cut and the statement under test, so that
        // statement is the first to meet the dead link.
        testsupport::ExecuteOnServer(testsupport::TestDatabaseName(),
                                     "SELECT pg_terminate_backend(" + pid + ")");
        try {
            odbc::Statement statement(db);
            if (c.prepared) {
                statement.Prepare("SELECT [Id] FROM [dbo].[Rows] WHERE [Id] = 1");
                statement.Execute();
            } else {
                statement.ExecuteDirect("SELECT 1");
            }
            FAIL() << "a statement ran on a terminated session";
        } catch (const CDBException& e) {
            EXPECT_TRUE(e.m_connectionLost) << e.m_strStateNativeOrigin << e.m_strError;
        }
        if (c.transaction) {
            // The transaction went with the session, so its commit must raise and not pass for
            // done.
            EXPECT_THROW(db.CommitTrans(), CDBException);
        }
        // Close must also work on a dead link, as the next case needs a fresh session in the same
        // object.
        db.Close();
        ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
    }
}

TEST_F(Connection, DriverWritesNoLogFiles)
{
    namespace fs = std::filesystem;
    // The connection is closed first, so that the search covers the whole life of a session, its
    // end included.
    db.Close();
    const char* const folders[] = {"/tmp", std::getenv("TMPDIR"), "."};
    for (const char* folder : folders) {
        // TMPDIR may be unset, and a null folder cannot be searched.
        if (!folder)
            continue;
        // With an error code a folder that cannot be opened gives an empty range instead of an
        // exception, so it is passed over.
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            // Only names with this process's number count, so that logs left by other programs do
            // not fail the test: for process 4711, a name such as psqlodbc_x4711.log fails it and
            // psqlodbc_x99.log does not.
            EXPECT_FALSE(name.rfind("psqlodbc_", 0) == 0
                         && name.find(std::to_string(::getpid())) != std::string::npos)
                << entry.path();
        }
    }
}

}
