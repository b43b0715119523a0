// Savepoints of an open transaction on the private cluster: a failed statement undone alone,
// work kept, the transaction going on, and work a savepoint cannot undo alone losing it all.
#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <odbc/Savepoint.h>
#include <testing/DatabaseQuery.h>
#include <testing/TestDatabase.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr odbc::TextDialect Native = odbc::TextDialect::Native;

class Savepoints : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
        db.ExecuteSQL("CREATE TABLE dbo.rows (id int PRIMARY KEY)", Native);
        ASSERT_TRUE(watcher.OpenEx(testsupport::TestConnectString().c_str()));
    }
    // What another session sees.
    std::string Ids()
    {
        return testsupport::QueryValue(
            watcher, "SELECT string_agg(id::text, ',' ORDER BY id) FROM dbo.rows", Native);
    }

    CDatabase db;
    CDatabase watcher;
};

TEST_F(Savepoints, AFailedStatementIsUndoneAloneAndTheTransactionGoesOn)
{
    struct Case
    {
        const char* name;
        const char* work;
        bool fails;
        const char* committed;
    };
    const Case cases[] = {
        {"a duplicate key", "INSERT INTO dbo.rows VALUES (1)", true, "1,3"},
        {"a text of two statements, the second failing",
         "INSERT INTO dbo.rows VALUES (2); INSERT INTO dbo.rows VALUES (1)", true, "1,3"},
        {"a statement that does not parse", "INSERT INTO dbo.rows VALUES (2) oops", true, "1,3"},
        {"work that succeeds", "INSERT INTO dbo.rows VALUES (2)", false, "1,2,3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.ExecuteSQL("DELETE FROM dbo.rows", Native);
        ASSERT_TRUE(db.BeginTrans());
        db.ExecuteSQL("INSERT INTO dbo.rows VALUES (1)", Native);
        {
            odbc::Savepoint savepoint(db);
            try {
                db.ExecuteSQL(c.work, Native);
                savepoint.Release();
                EXPECT_FALSE(c.fails);
            } catch (const CDBException&) {
                EXPECT_TRUE(c.fails);
                savepoint.RollBack();
            }
        }
        EXPECT_FALSE(db.IsTransactionLost());
        db.ExecuteSQL("INSERT INTO dbo.rows VALUES (3)", Native);
        EXPECT_EQ(Ids(), "(null)") << "nothing is seen before the commit";
        ASSERT_TRUE(db.CommitTrans());
        EXPECT_EQ(Ids(), c.committed);
    }
}

// Two statements under one savepoint: the driver's savepoint covers only the last, so the
// work cannot be undone alone and nothing of the transaction is committed.
TEST_F(Savepoints, WorkOfSeveralStatementsThatFailsLosesTheTransaction)
{
    ASSERT_TRUE(db.BeginTrans());
    db.ExecuteSQL("INSERT INTO dbo.rows VALUES (1)", Native);
    {
        odbc::Savepoint savepoint(db);
        db.ExecuteSQL("INSERT INTO dbo.rows VALUES (2)", Native);
        EXPECT_THROW(db.ExecuteSQL("INSERT INTO dbo.rows VALUES (1)", Native), CDBException);
        try {
            savepoint.RollBack();
            FAIL() << "two statements were undone as one";
        } catch (const CDBException& e) {
            EXPECT_TRUE(e.HasState("25P02"));
            EXPECT_EQ(e.m_strError.rfind("Под точкой сохранения выполнено больше одного", 0),
                      0u)
                << e.m_strError;
        }
    }
    EXPECT_TRUE(db.IsTransactionLost());
    EXPECT_THROW(db.CommitTrans(), CDBException);
    EXPECT_EQ(Ids(), "(null)");
}

// Outside a transaction a savepoint has nothing to keep: each statement stands alone.
TEST_F(Savepoints, OutsideATransactionTheyDoNothing)
{
    {
        odbc::Savepoint savepoint(db);
        db.ExecuteSQL("INSERT INTO dbo.rows VALUES (1)", Native);
        EXPECT_THROW(db.ExecuteSQL("INSERT INTO dbo.rows VALUES (1)", Native), CDBException);
        savepoint.RollBack();
    }
    {
        // Left without a word, it undoes nothing either.
        odbc::Savepoint savepoint(db);
        db.ExecuteSQL("INSERT INTO dbo.rows VALUES (2)", Native);
    }
    EXPECT_EQ(Ids(), "1,2");
    EXPECT_FALSE(db.IsTransactionPending());
}

}
