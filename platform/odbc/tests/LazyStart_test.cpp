// A browser's lazy start on the private cluster: the first window read in a read-only
// transaction of the layer's own, which ends before anything else runs on the connection.
#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <odbc/CRecordset.h>
#include <odbc/LazyStart.h>
#include <testing/DatabaseQuery.h>
#include <testing/TestDatabase.h>

#include "NumbersRecordset.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::QueryValue;
constexpr odbc::TextDialect Native = odbc::TextDialect::Native;

using odbctest::Numbers;

// Rows 1 .. 100000; row 50000 fails, far past the first window.
constexpr char FailingLater[] =
    "SELECT g / (g - 50000) + g AS n FROM generate_series(1, 100000) g";
constexpr char Plain[] = "SELECT g AS n FROM generate_series(1, 100000) g ORDER BY g";

class LazyStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
        ASSERT_TRUE(other.OpenEx(testsupport::TestConnectString().c_str()));
        pid = QueryValue(db, "SELECT pg_backend_pid()", Native);
        db.ExecuteSQL("CREATE TABLE dbo.notes (id serial PRIMARY KEY, note varchar(20))", Native);
    }

    // Cursors are seen by their own session only: the question ends a lazy start.
    std::string Cursors()
    {
        return QueryValue(db,
                          "SELECT count(*) FROM pg_cursors WHERE statement LIKE 'DECLARE "
                          "quor_cursor_%'",
                          Native);
    }
    // Asked on the second connection, so that the question ends nothing on the first.
    std::string State()
    {
        return QueryValue(other, "SELECT state FROM pg_stat_activity WHERE pid = " + pid, Native);
    }
    std::string Notes() { return QueryValue(other, "SELECT count(*) FROM dbo.notes", Native); }

    CDatabase db;
    CDatabase other;
    std::string pid;
};

TEST_F(LazyStart, TheFirstWindowComesInAReadOnlyTransactionThatEndsOnFinish)
{
    Numbers numbers(&db);
    ASSERT_TRUE(numbers.Open(CRecordset::snapshot, Plain, CRecordset::lazyStart));
    EXPECT_EQ(numbers.m_n, 1);
    EXPECT_TRUE(numbers.IsLazyStartOpen());
    EXPECT_TRUE(db.IsLazyStartOpen());
    // The caller sees no transaction of its own.
    EXPECT_FALSE(db.IsTransactionPending());
    EXPECT_EQ(State(), "idle in transaction");
    numbers.MoveNext();
    EXPECT_TRUE(numbers.IsLazyStartOpen());
    numbers.FinishLazyStart();
    EXPECT_FALSE(db.IsLazyStartOpen());
    EXPECT_EQ(State(), "idle");
    EXPECT_EQ(Cursors(), "1");
    long read = 2;
    for (numbers.MoveNext(); !numbers.IsEOF(); numbers.MoveNext())
        if (numbers.m_n != ++read)
            break;
    EXPECT_EQ(read, 100000);
    numbers.MoveFirst();
    EXPECT_EQ(numbers.m_n, 1);
    numbers.Close();
    EXPECT_EQ(Cursors(), "0");
}

TEST_F(LazyStart, TheHeldCursorARequeryReplacesIsClosedWhenTheNewStartEnds)
{
    Numbers numbers(&db);
    ASSERT_TRUE(numbers.Open(CRecordset::snapshot, Plain, CRecordset::lazyStart));
    numbers.FinishLazyStart();
    // Run again by Requery, by an open of the open recordset, and as a script's reopen
    // (left to the open): each time only the new cursor stays.
    const auto reopens = {
        +[](Numbers& rs) { rs.Requery(); },
        +[](Numbers& rs) { rs.Open(CRecordset::snapshot, Plain, CRecordset::lazyStart); },
        +[](Numbers& rs) {
            rs.LeaveCloseToNextOpen();
            rs.Close();
            rs.Open(CRecordset::snapshot, Plain, CRecordset::lazyStart);
        },
    };
    int run = 0;
    for (const auto reopen : reopens) {
        ++run;
        reopen(numbers);
        EXPECT_EQ(numbers.m_n, 1) << run;
        EXPECT_TRUE(db.IsLazyStartOpen()) << run;
        numbers.SetAbsolutePosition(5000);
        EXPECT_EQ(numbers.m_n, 5000) << run;
        numbers.FinishLazyStart();
        EXPECT_EQ(Cursors(), "1") << run;
    }
    // Inside the caller's transaction the old cursor closes at once, as before.
    ASSERT_TRUE(db.BeginTrans());
    numbers.Requery();
    EXPECT_EQ(Cursors(), "1");
    ASSERT_TRUE(db.CommitTrans());
    // A close with no open after it takes the held cursor with it.
    numbers.LeaveCloseToNextOpen();
    numbers.Open(CRecordset::snapshot, Plain, CRecordset::lazyStart);
    numbers.FinishLazyStart();
    numbers.Close();
    EXPECT_EQ(Cursors(), "0");
}

TEST_F(LazyStart, AFailedReopenLeavesNoHeldCursorBehind)
{
    Numbers numbers(&db);
    ASSERT_TRUE(numbers.Open(CRecordset::snapshot, Plain, CRecordset::lazyStart));
    numbers.FinishLazyStart();
    EXPECT_THROW(numbers.Open(CRecordset::snapshot, "SELECT no_such_column AS n FROM "
                                                    "generate_series(1, 10) g",
                              CRecordset::lazyStart),
                 CDBException);
    EXPECT_EQ(Cursors(), "0");
    ASSERT_TRUE(numbers.Open(CRecordset::snapshot, Plain, CRecordset::lazyStart));
    numbers.FinishLazyStart();
    numbers.m_strFilter = "no_such_column = 1";
    EXPECT_THROW(numbers.Requery(), CDBException);
    EXPECT_EQ(Cursors(), "0");
}

TEST_F(LazyStart, AnotherStatementCommitsFirstAndALaterRowsErrorIsRaisedOnce)
{
    Numbers numbers(&db);
    ASSERT_TRUE(numbers.Open(CRecordset::snapshot, FailingLater, CRecordset::lazyStart));
    EXPECT_EQ(numbers.m_n, 1);
    EXPECT_EQ(State(), "idle in transaction");
    // The script's insert ends the lazy start, whose commit fails at row 50000; the insert
    // itself runs in autocommit and is kept.
    db.ExecuteSQL("INSERT INTO dbo.notes (note) VALUES ('kept')");
    EXPECT_FALSE(db.IsLazyStartOpen());
    EXPECT_EQ(State(), "idle");
    EXPECT_EQ(Notes(), "1");
    try {
        numbers.FinishLazyStart();
        FAIL() << "the failed commit was not raised";
    } catch (const CDBException& e) {
        EXPECT_TRUE(e.HasState("22012")) << e.m_strError;
    }
    EXPECT_NO_THROW(numbers.FinishLazyStart());
    EXPECT_EQ(Cursors(), "0");
}

TEST_F(LazyStart, AFailedCommitIsRaisedByTheNextMoveWhenThatComesFirst)
{
    Numbers numbers(&db);
    ASSERT_TRUE(numbers.Open(CRecordset::snapshot, FailingLater, CRecordset::lazyStart));
    db.ExecuteSQL("SELECT 1", Native);
    EXPECT_THROW(numbers.MoveNext(), CDBException);
    EXPECT_NO_THROW(numbers.FinishLazyStart());
}

TEST_F(LazyStart, AScriptTransactionTakesTheCursorAndEndsALazyStartFirst)
{
    {
        ASSERT_TRUE(db.BeginTrans());
        Numbers inside(&db);
        ASSERT_TRUE(inside.Open(CRecordset::snapshot, Plain, CRecordset::lazyStart));
        EXPECT_FALSE(inside.IsLazyStartOpen());
        ASSERT_TRUE(db.CommitTrans());
    }
    Numbers numbers(&db);
    ASSERT_TRUE(numbers.Open(CRecordset::snapshot, Plain, CRecordset::lazyStart));
    ASSERT_TRUE(numbers.IsLazyStartOpen());
    ASSERT_TRUE(db.BeginTrans());
    EXPECT_FALSE(db.IsLazyStartOpen());
    db.ExecuteSQL("INSERT INTO dbo.notes (note) VALUES ('in')");
    ASSERT_TRUE(db.CommitTrans());
    EXPECT_EQ(Notes(), "1");
    numbers.MoveLast();
    EXPECT_EQ(numbers.m_n, 100000);
}

// A read that goes to its end inside the start (a report's rows) fetches every window
// there; its close ends the start with no cursor left.
TEST_F(LazyStart, AReadToTheEndStaysInsideTheStartUntilItCloses)
{
    Numbers numbers(&db);
    ASSERT_TRUE(numbers.Open(CRecordset::snapshot, Plain, CRecordset::lazyStart));
    long read = 1;
    for (numbers.MoveNext(); !numbers.IsEOF(); numbers.MoveNext())
        if (numbers.m_n != ++read)
            break;
    EXPECT_EQ(read, 100000);
    EXPECT_TRUE(numbers.IsLazyStartOpen());
    EXPECT_EQ(State(), "idle in transaction");
    numbers.Close();
    EXPECT_FALSE(db.IsLazyStartOpen());
    EXPECT_EQ(State(), "idle");
    EXPECT_EQ(Cursors(), "0");
}

TEST_F(LazyStart, ForwardOnlyAndExecuteDirectKeepTheirPath)
{
    Numbers forward(&db);
    ASSERT_TRUE(forward.Open(CRecordset::forwardOnly, Plain, CRecordset::lazyStart));
    EXPECT_FALSE(forward.IsLazyStartOpen());
    forward.Close();
    Numbers direct(&db);
    ASSERT_TRUE(direct.Open(CRecordset::snapshot, Plain,
                            CRecordset::lazyStart | CRecordset::executeDirect));
    EXPECT_FALSE(direct.IsLazyStartOpen());
}

TEST_F(LazyStart, AWritingQueryIsReadAgainOutsideAndWritesOnce)
{
    db.ExecuteSQL("CREATE FUNCTION dbo.noted() RETURNS int LANGUAGE sql AS "
                  "$$ INSERT INTO dbo.notes (note) VALUES ('q') RETURNING id $$",
                  Native);
    Numbers numbers(&db);
    ASSERT_TRUE(numbers.Open(CRecordset::snapshot, "SELECT dbo.noted() AS n",
                             CRecordset::lazyStart));
    EXPECT_FALSE(numbers.IsLazyStartOpen());
    EXPECT_EQ(numbers.m_n, 1);
    EXPECT_EQ(Notes(), "1");
}

TEST_F(LazyStart, ReadsOfTheBuildRunInsideAndAWritingOneRunsOnceAfterTheCommit)
{
    db.ExecuteSQL("CREATE FUNCTION dbo.noted() RETURNS int LANGUAGE sql AS "
                  "$$ INSERT INTO dbo.notes (note) VALUES ('top') RETURNING id $$",
                  Native);
    Numbers numbers(&db);
    ASSERT_TRUE(numbers.Open(CRecordset::snapshot, Plain, CRecordset::lazyStart));
    std::string value;
    odbc::RunReadInsideLazyStart(db, [&] { value = QueryValue(db, "SELECT 'attribute'"); });
    EXPECT_EQ(value, "attribute");
    EXPECT_TRUE(db.IsLazyStartOpen());
    // A text that does not parse is refused alone: the transaction and its cursor stay.
    EXPECT_THROW(odbc::RunReadInsideLazyStart(db, [&] { db.ExecuteSQL("SELEC 1", Native); }),
                 CDBException);
    EXPECT_TRUE(db.IsLazyStartOpen());
    int runs = 0;
    odbc::RunReadInsideLazyStart(db, [&] {
        ++runs;
        value = QueryValue(db, "SELECT dbo.noted()", Native);
    });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(value, "1");
    EXPECT_FALSE(db.IsLazyStartOpen());
    EXPECT_EQ(Notes(), "1");
    numbers.MoveNext();
    EXPECT_EQ(numbers.m_n, 2);
}

TEST_F(LazyStart, AConnectionKilledMeanwhileIsRaisedOnce)
{
    Numbers numbers(&db);
    ASSERT_TRUE(numbers.Open(CRecordset::snapshot, Plain, CRecordset::lazyStart));
    QueryValue(other, "SELECT pg_terminate_backend(" + pid + ")", Native);
    try {
        numbers.FinishLazyStart();
        FAIL() << "the lost connection was not raised";
    } catch (const CDBException& e) {
        EXPECT_TRUE(e.m_connectionLost) << e.m_strError;
    }
    EXPECT_NO_THROW(numbers.FinishLazyStart());
    EXPECT_TRUE(db.IsConnectionLost());
}

TEST_F(LazyStart, ARollbackClosingTheCursorMakesTheNextFetchQueryAgain)
{
    ASSERT_TRUE(db.BeginTrans());
    Numbers numbers(&db);
    ASSERT_TRUE(numbers.Open(CRecordset::snapshot, Plain, CRecordset::lazyStart));
    EXPECT_EQ(numbers.m_n, 1);
    ASSERT_TRUE(db.Rollback());
    // The first window is in hand; the fetches past it find the cursor gone.
    long read = 1;
    for (numbers.MoveNext(); !numbers.IsEOF() && read < 20000; numbers.MoveNext())
        if (numbers.m_n != ++read)
            break;
    EXPECT_EQ(read, 20000);
    EXPECT_EQ(Cursors(), "1");
}

}
