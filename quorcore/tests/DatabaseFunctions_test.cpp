// The one-shot database functions on the private cluster: statements, transactions (a
// commit the server refuses is a failure), single values, role membership, and the
// messages of every failure.
#include <quorcore/CErrorHandler.h>
#include <quorcore/CRecSet.h>
#include <quorcore/DatabaseFunctions.h>

#include <odbc/CDatabase.h>
#include <testing/TestDatabase.h>
#include <ui/MessageBox.h>

#include <gtest/gtest.h>

#include <optional>

#include <unistd.h>

namespace {

// Gives each test an open connection, one that is never opened, and a list of the messages shown.
// The tables are made by the tests under names of their own, and t_missing and t_none must never
// be created, since the failures rest on their absence.
class DatabaseFunctions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Takes the place of the message box: every text is kept for Shown(), while caption and
        // style are checked here once for all tests.
        ui::SetMessageBoxHook([this](const ui::MessageBoxRequest& box) -> std::optional<int> {
            boxes.push_back(box.text);
            EXPECT_EQ(box.caption, "База");
            EXPECT_EQ(box.style, MB_ICONERROR);
            return IDOK;
        });
        // An assertion that fails in SetUp keeps the test body from running without a connection.
        ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
    }

    // The hook points at this fixture and has to go before the fixture does, or a later box would
    // write into a destroyed object.
    void TearDown() override { ui::SetMessageBoxHook({}); }

    // The messages shown since the last look.
    std::vector<std::string> Shown() { return std::exchange(boxes, {}); }

    // Asks the server through a connection other than db, so it sees committed rows only. That is
    // what lets the transaction tests tell a pending row from a kept one.
    std::string Count(const char* table)
    {
        return testsupport::QueryOnServer(testsupport::TestDatabaseName(),
                                          std::string("SELECT count(*) FROM ") + table);
    }

    CDatabase db;
    // Stays unopened: it stands for the connection that was never made.
    CDatabase closed;
    // The text given here is the caption that the hook expects on every box.
    CErrorHandler handler{std::string("База")};
    std::vector<std::string> boxes;
};

constexpr const char* NotConnected = "Не установлено соединение с базой данных!";

// Of four calls three fail, yet two messages appear: without a handler there is nobody to show the
// third, and the result alone tells of it.
TEST_F(DatabaseFunctions, ConnectionTest)
{
    EXPECT_TRUE(TestDatabaseOpen(&db, &handler, nullptr));
    EXPECT_FALSE(TestDatabaseOpen(&closed, &handler, nullptr));
    EXPECT_FALSE(TestDatabaseOpen(nullptr, &handler, nullptr));
    EXPECT_FALSE(TestDatabaseOpen(nullptr, nullptr, nullptr));
    EXPECT_EQ(Shown(), (std::vector<std::string>{NotConnected, NotConnected}));
}

TEST_F(DatabaseFunctions, ExecuteSQL)
{
    EXPECT_TRUE(ExecuteSQL(&db, "CREATE TABLE t_exec (id int)", &handler, nullptr));
    // Two statements in one text, and both must run: the count below is 2.
    EXPECT_TRUE(ExecuteSQL(&db, "INSERT INTO t_exec VALUES (1); INSERT INTO t_exec VALUES (2)",
                           &handler, nullptr));
    EXPECT_EQ(Count("t_exec"), "2");
    EXPECT_TRUE(Shown().empty());

    EXPECT_FALSE(ExecuteSQL(&closed, "INSERT INTO t_exec VALUES (3)", &handler, nullptr));
    EXPECT_EQ(Shown(), std::vector<std::string>{NotConnected});
    EXPECT_FALSE(ExecuteSQL(&db, "INSERT INTO t_missing VALUES (3)", &handler, nullptr));
    const std::vector<std::string> shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    // Only the fixed beginning and the table's name are compared, because the rest is the server's
    // own wording.
    EXPECT_EQ(shown[0].rfind("Database exception.\r\n", 0), 0u) << shown[0];
    EXPECT_NE(shown[0].find("t_missing"), std::string::npos) << shown[0];
    // The same failure without a handler: still false, but silent.
    EXPECT_FALSE(ExecuteSQL(&db, "INSERT INTO t_missing VALUES (3)", nullptr, nullptr));
    EXPECT_TRUE(Shown().empty());
}

// The text either takes effect as a whole or not at all. After success and failure alike no
// transaction may be left pending, or the next call would run inside it.
TEST_F(DatabaseFunctions, TransactionsCommitOnlyWhatSucceeded)
{
    // The second table's constraint is deferred, so the server accepts a duplicate at the insert
    // and refuses it at the commit. It is the means to make a commit fail after all statements
    // succeeded.
    ASSERT_TRUE(ExecuteSQL(&db,
                           "CREATE TABLE t_tran (id int PRIMARY KEY); "
                           "CREATE TABLE t_deferred (id int, "
                           "CONSTRAINT one_each UNIQUE (id) DEFERRABLE INITIALLY DEFERRED)",
                           &handler, nullptr));
    EXPECT_TRUE(ExecuteTransactionSQL(&db, "INSERT INTO t_tran VALUES (1)", &handler, nullptr));
    EXPECT_EQ(Count("t_tran"), "1");
    EXPECT_FALSE(db.IsTransactionPending());

    // The second statement fails: the first is rolled back with it.
    EXPECT_FALSE(ExecuteTransactionSQL(
        &db, "INSERT INTO t_tran VALUES (2); INSERT INTO t_tran VALUES (1)", &handler, nullptr));
    // Row 2 went in, then the repeated key 1 was refused. A count of 2 here would mean that row 2
    // had been kept.
    EXPECT_EQ(Count("t_tran"), "1");
    EXPECT_EQ(Shown().size(), 1u);
    EXPECT_FALSE(db.IsTransactionPending());

    // Both statements succeed, the commit is refused: a failure, and nothing is kept.
    EXPECT_FALSE(ExecuteTransactionSQL(
        &db, "INSERT INTO t_deferred VALUES (5); INSERT INTO t_deferred VALUES (5)", &handler,
        nullptr));
    EXPECT_EQ(Count("t_deferred"), "0");
    const std::vector<std::string> shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Database exception.\r\n", 0), 0u) << shown[0];
    EXPECT_FALSE(db.IsTransactionPending());
    // The connection has to remain usable after the refused commit: row 3 joins row 1, which gives
    // 2.
    EXPECT_TRUE(ExecuteSQL(&db, "INSERT INTO t_tran VALUES (3)", &handler, nullptr));
    EXPECT_EQ(Count("t_tran"), "2");

    EXPECT_FALSE(ExecuteTransactionSQL(&closed, "INSERT INTO t_tran VALUES (4)", &handler,
                                       nullptr));
    EXPECT_EQ(Shown(), std::vector<std::string>{NotConnected});
}

// When a transaction is already open the function joins it: success leaves it open for the caller,
// failure ends it for the caller too.
TEST_F(DatabaseFunctions, TransactionsInsideTheCallersTransaction)
{
    ASSERT_TRUE(ExecuteSQL(&db, "CREATE TABLE t_outer (id int PRIMARY KEY)", &handler, nullptr));
    ASSERT_TRUE(db.BeginTrans());
    EXPECT_TRUE(ExecuteTransactionSQL(&db, "INSERT INTO t_outer VALUES (1)", &handler, nullptr));
    // The commit stays the caller's.
    EXPECT_TRUE(db.IsTransactionPending());
    // The row exists inside the pending transaction alone, so the other connection counts 0 until
    // CommitTrans makes it 1.
    EXPECT_EQ(Count("t_outer"), "0");
    ASSERT_TRUE(db.CommitTrans());
    EXPECT_EQ(Count("t_outer"), "1");

    ASSERT_TRUE(db.BeginTrans());
    // Row 2 was inserted by the caller's own successful statement, and it is lost as well when the
    // next call fails on the repeated key 1. The count stays at 1, and there is nothing left for
    // the caller to commit.
    EXPECT_TRUE(ExecuteSQL(&db, "INSERT INTO t_outer VALUES (2)", &handler, nullptr));
    EXPECT_FALSE(ExecuteTransactionSQL(&db, "INSERT INTO t_outer VALUES (1)", &handler, nullptr));
    // A failure rolls back the whole transaction.
    EXPECT_FALSE(db.IsTransactionPending());
    EXPECT_EQ(Count("t_outer"), "1");
    EXPECT_EQ(Shown().size(), 1u);
}

TEST_F(DatabaseFunctions, OpenRecordSet)
{
    CRecSetType types(&db);
    // Columns are bound by position, the id first and the name second. The ORDER BY is needed
    // because UNION ALL alone promises no order of rows.
    ASSERT_TRUE(OpenRecordSet(types, "SELECT 1, 'Диалог' UNION ALL SELECT 2, NULL ORDER BY 1",
                              &handler, nullptr));
    ASSERT_FALSE(types.IsEOF());
    EXPECT_EQ(types.m_nId, 1);
    EXPECT_EQ(types.m_strName, "Диалог");
    types.MoveNext();
    ASSERT_FALSE(types.IsEOF());
    EXPECT_EQ(types.m_nId, 2);
    // A field is identified by the address of the member it is bound to, so the member itself has
    // to be passed and not a copy.
    EXPECT_TRUE(types.IsFieldNull(&types.m_strName));
    EXPECT_FALSE(types.IsFieldNull(&types.m_nId));
    types.MoveNext();
    EXPECT_TRUE(types.IsEOF());
    // An open recordset is closed and opened again on the new text.
    ASSERT_TRUE(OpenRecordSet(types, "SELECT 11, 'Меню'", &handler, nullptr));
    // The recordset stood at its end before this call; reading 11 shows that it now stands on the
    // first row of the new result.
    EXPECT_EQ(types.m_nId, 11);
    EXPECT_TRUE(Shown().empty());

    EXPECT_FALSE(OpenRecordSet(types, "SELECT * FROM t_none", &handler, nullptr));
    // The recordset was open on the previous result when the bad text came. It ends up closed, not
    // left on the old rows.
    EXPECT_FALSE(types.IsOpen());
    EXPECT_EQ(Shown().size(), 1u);
    CRecSetType unconnected(&closed);
    EXPECT_FALSE(OpenRecordSet(unconnected, "SELECT 1, 'a'", &handler, nullptr));
    // Having no database at all gives the same answer and the same message as having a closed one.
    CRecSetType none;
    EXPECT_FALSE(OpenRecordSet(none, "SELECT 1, 'a'", &handler, nullptr));
    EXPECT_EQ(Shown(), (std::vector<std::string>{NotConnected, NotConnected}));
}

// LoadStringFromDB tells four outcomes apart: 1 for a value, -1 for no row, -2 for NULL and 0 for
// a failure. GetCount returns the number itself and keeps -1 for failures.
TEST_F(DatabaseFunctions, SingleValues)
{
    struct Case { const char* sql; int result; std::string value; };
    const std::string longText(300000, 'z');
    const Case strings[] = {
        {"SELECT 'Справочник'", 1, "Справочник"},
        {"SELECT 'a' WHERE 1 = 0", -1, ""},
        {"SELECT NULL", -2, ""},
        {"SELECT 42", 1, "42"},
        {"SELECT repeat('z', 300000)", 1, longText},   // a long text is read whole
    };
    for (const Case& c : strings) {
        SCOPED_TRACE(c.sql);
        // Filled beforehand so that an empty result proves the function cleared it and did not
        // merely leave it alone.
        std::string value = "left over";
        EXPECT_EQ(LoadStringFromDB(&db, c.sql, value, &handler, nullptr), c.result);
        EXPECT_EQ(value, c.value);
    }
    EXPECT_TRUE(Shown().empty());
    std::string value = "left over";
    EXPECT_EQ(LoadStringFromDB(&db, "SELECT * FROM t_none", value, &handler, nullptr), 0);
    EXPECT_EQ(value, "");
    EXPECT_EQ(LoadStringFromDB(&closed, "SELECT 1", value, &handler, nullptr), 0);
    EXPECT_EQ(Shown().size(), 2u);

    // Inside this test the name means the row type and hides the fixture's Count().
    struct Count { const char* sql; int result; };
    // No row and NULL both count as 0, and a negative number passes through unchanged.
    const Count counts[] = {
        {"SELECT count(*) FROM (VALUES (1), (2), (3)) v(x)", 3},
        {"SELECT 7 WHERE 1 = 0", 0},
        {"SELECT CAST(NULL AS int)", 0},
        {"SELECT -12", -12},
    };
    for (const Count& c : counts) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(GetCount(&db, c.sql, &handler, nullptr), c.result);
    }
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(GetCount(&closed, "SELECT 1", &handler, nullptr), -1);
    EXPECT_EQ(Shown(), std::vector<std::string>{NotConnected});
    EXPECT_EQ(GetCount(&db, "SELECT * FROM t_none", &handler, nullptr), -1);
    EXPECT_EQ(Shown().size(), 1u);

    std::string user;
    EXPECT_TRUE(GetCurrentUser(&db, user, &handler, nullptr));
    EXPECT_EQ(user, testsupport::TestDatabaseLogin());
    // A failure empties the name read before, so a caller cannot go on with the former user.
    EXPECT_FALSE(GetCurrentUser(&closed, user, nullptr, nullptr));
    EXPECT_EQ(user, "");
}

// The silent reader: it takes no handler, returns 1 or 0, and on 0 leaves the caller's value as it
// was, where LoadStringFromDB would empty it.
TEST_F(DatabaseFunctions, FieldValueShowsNothing)
{
    std::string value;
    // Of several columns the first is taken.
    EXPECT_EQ(GetFieldValueStr("SELECT 'x', 'y'", &db, value), 1);
    EXPECT_EQ(value, "x");
    EXPECT_EQ(GetFieldValueStr("SELECT 5", &db, value), 1);
    EXPECT_EQ(value, "5");
    // Set once for the five failing calls below; the check after them shows that none of them
    // touched it.
    value = "kept";
    EXPECT_EQ(GetFieldValueStr("SELECT 1 WHERE 1 = 0", &db, value), 0);
    EXPECT_EQ(GetFieldValueStr("SELECT * FROM t_none", &db, value), 0);
    EXPECT_EQ(GetFieldValueStr(nullptr, &db, value), 0);
    EXPECT_EQ(GetFieldValueStr("SELECT 1", nullptr, value), 0);
    EXPECT_EQ(GetFieldValueStr("SELECT 1", &closed, value), 0);
    EXPECT_EQ(value, "kept");
    EXPECT_TRUE(Shown().empty());
}

// The return value says whether the question could be answered, and member holds the answer.
// Before the calls member is set to the opposite of what is expected, so a function that forgets
// to write it is caught.
TEST_F(DatabaseFunctions, RoleMembership)
{
    // The fixture's login owns the database and is the cluster's administrator.
    bool member = false;
    EXPECT_TRUE(IsUserDBO(&db, member, &handler, nullptr));
    EXPECT_TRUE(member);
    member = false;
    EXPECT_TRUE(IsRoleMember(&db, "sysadmin", member, &handler, nullptr, true));
    EXPECT_TRUE(member);
    // A role that does not exist, its name holding quotes that must not end the literal.
    member = true;
    // Put into the statement as it stands, this name would close the literal and add the condition
    // '1'='1', which is true for everybody. With the quotes doubled it is one odd name that no
    // role has, and the answer is false.
    EXPECT_TRUE(IsRoleMember(&db, "x') OR ('1'='1", member, &handler, nullptr, false));
    EXPECT_FALSE(member);
    EXPECT_TRUE(Shown().empty());

    // An ordinary login is neither.
    const std::string login = "quorcore_user_" + std::to_string(::getpid());
    testsupport::ExecuteOnServer("postgres", "CREATE ROLE " + login + " LOGIN PASSWORD 'x1'");
    {
        // The block closes this login's connection before its role is dropped.
        CDatabase other;
        ASSERT_TRUE(other.OpenEx(testsupport::ServerConnectString(testsupport::TestDatabaseName(),
                                                                  login, "x1")
                                     .c_str()));
        member = true;
        EXPECT_TRUE(IsUserDBO(&other, member, &handler, nullptr));
        EXPECT_FALSE(member);
        member = true;
        EXPECT_TRUE(IsRoleMember(&other, "sysadmin", member, &handler, nullptr, true));
        EXPECT_FALSE(member);
    }
    testsupport::ExecuteOnServer("postgres", "DROP ROLE " + login);

    member = true;
    EXPECT_FALSE(IsRoleMember(&closed, "db_owner", member, &handler, nullptr, false));
    // The question never reached the server, so member keeps its former value. A caller has to
    // look at the return value first.
    EXPECT_TRUE(member);
    EXPECT_EQ(Shown(), std::vector<std::string>{NotConnected});
}

}
