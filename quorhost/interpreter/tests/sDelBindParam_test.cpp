// Rows read straight into callers' values through a parameter list's own statement, and
// reads that meet a lock held by another session.
#include "ScriptHost.h"

#include <interpreter/sDelBindParam.h>

#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <testing/TestDatabase.h>
#include <time/COleDateTime.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

// SetUp runs before each test body, so every test starts from the three rows with ids 1 to 3 and
// may change them. The lists fetch through host.main, while the rows are put in by
// ScriptHost::Outside.
class BoundFetch : public testing::Test
{
protected:
    void SetUp() override
    {
        ScriptHost::PrepareTables();
        ScriptHost::Outside("INSERT INTO dbo.script_items VALUES (1, 'Один'), (2, 'Два'), "
                            "(3, 'Три')");
    }

    ScriptHost host;
};

TEST_F(BoundFetch, ColumnsOfTheFirstRowGoIntoTheValuesInOrder)
{
    // The text, the first date and the last string start with telling values, so a target that the
    // fetch skipped would show. The date and the last string must be overwritten by a NULL.
    std::string longText = "old";
    COleDateTime missing(2020, 1, 1, 0, 0, 0);
    COleDateTime given;
    std::int32_t number = 0;
    double real = 0;
    std::int16_t small = 0;
    std::vector<std::uint8_t> bytes;
    std::string empty = "kept?";
    sDelBindParam list;
    // Position alone ties a column to its target, so these eight operands must stand in the order
    // of the eight columns selected below.
    list + longText + missing + given + number + real + small + bytes + empty;
    ASSERT_EQ(list.Fetch("SELECT repeat('ж', 300), CAST(NULL AS datetime), "
                         "CAST('2024-03-05 10:20:30' AS datetime), 42, 2.5, -7, "
                         "CAST('ab\\000c' AS bytea), CAST(NULL AS varchar(10))",
                         0, false, &host.main),
              1);
    // The letter arrives as the single byte 0xE6, so 300 letters make 300 bytes, and the indicator
    // counts the same 300.
    EXPECT_EQ(longText, std::string(300, '\xE6'));  // ж
    EXPECT_EQ(list.Params()[0].indicator, 300);
    EXPECT_EQ(missing.GetStatus(), COleDateTime::null);
    EXPECT_EQ(given.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(given.GetYear(), 2024);
    EXPECT_EQ(given.GetDay(), 5);
    EXPECT_EQ(given.GetMinute(), 20);
    EXPECT_EQ(number, 42);
    EXPECT_DOUBLE_EQ(real, 2.5);
    EXPECT_EQ(small, -7);
    // The zero in the middle must survive: a copy that stopped at it would give two bytes instead
    // of four.
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{'a', 'b', 0, 'c'}));
    // A NULL empties the string, so the text alone cannot tell NULL from an empty value. The
    // indicator can.
    EXPECT_EQ(empty, "");
    EXPECT_EQ(list.Params()[7].indicator, SQL_NULL_DATA);
}

TEST_F(BoundFetch, NextRowsUntilTheEnd)
{
    std::int32_t id = 0;
    std::string name;
    sDelBindParam list;
    list + id + name;
    // The text is substituted first: the variable's value goes into the condition.
    host.Run("ALIAS least = 2");
    // With least = 2 the condition leaves rows 2 and 3, and ORDER BY makes it certain which comes
    // first. The third argument is true only in this call, whose text holds an alias.
    ASSERT_EQ(list.Fetch("SELECT id, name FROM dbo.script_items WHERE id >= least ORDER BY id",
                         0, true, &host.main),
              1);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(name, "Два");
    // Each further row overwrites the same id and name, so they must be used before the next call.
    ASSERT_EQ(list.FetchNext(), 1);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(name, "Три");
    // The two matching rows are used up. The end is reported as 0, and the lengths of the last row
    // do not stay behind in the indicators.
    EXPECT_EQ(list.FetchNext(), 0);
    for (const sDelBindParam::Param& param : list.Params())
        EXPECT_EQ(param.indicator, 0);
    // No row at all.
    EXPECT_EQ(list.Fetch("SELECT id, name FROM dbo.script_items WHERE id = 99", 0, false,
                         &host.main),
              0);
}

TEST_F(BoundFetch, AMarkedTextIsPreparedAndRunWithItsValues)
{
    std::string name;
    sDelBindParam list;
    list + name;
    // No value for the question mark exists yet, so this 1 cannot stand for a row read: the row
    // comes only after Execute and FetchNext below.
    ASSERT_EQ(list.Fetch("SELECT name FROM dbo.script_items WHERE id = ?", 0, false,
                         &host.main),
              1);
    aAlias key(3, "K", nullptr);
    // The value goes beside the text; the row then comes into the list's targets.
    list.shutdown();
    // The list serves first for input and then for output, so shutdown clears it before each use.
    // The prepared statement must outlast both calls, because Execute and FetchNext still work on
    // it.
    list.Add(key, 1);
    list.Execute();
    list.shutdown();
    list + name;
    ASSERT_EQ(list.FetchNext(), 1);
    EXPECT_EQ(name, "Три");
}

TEST_F(BoundFetch, LowerCaseSettingLeavesLiteralsAlone)
{
    const std::uint32_t setup = sRuntimeHost::s_setup;
    // The stored name has a capital letter. If the literal were lowered together with the names,
    // no row would match and the fetch would return 0.
    sRuntimeHost::s_setup |= 0x10;
    std::string name;
    sDelBindParam list;
    list + name;
    const int result = list.Fetch("SELECT NAME FROM DBO.SCRIPT_ITEMS WHERE NAME = 'Два'", 0,
                                  false, &host.main);
    // The setting is shared by the whole process. It goes back before the assertion, because a
    // failing ASSERT_EQ leaves the function at once and later tests would run with the bit set.
    sRuntimeHost::s_setup = setup;
    ASSERT_EQ(result, 1);
    EXPECT_EQ(name, "Два");
}

// A second session holds the row's lock for a while.
class RowLocker
{
public:
    // The update stays uncommitted, so its lock on row 1 lasts until a rollback, and the name
    // written here never becomes visible to other sessions.
    RowLocker()
    {
        EXPECT_TRUE(m_database.OpenEx(testsupport::TestConnectString().c_str(),
                                      CDatabase::noOdbcDialog));
        EXPECT_TRUE(m_database.BeginTrans());
        m_database.ExecuteSQL("UPDATE dbo.script_items SET name = 'Занято' WHERE id = 1");
    }
    void ReleaseAfter(std::chrono::milliseconds wait)
    {
        // The test's own thread is busy in Fetch while the lock is held, so another thread has to
        // roll back. It uses this object, which must therefore stay alive until the join.
        m_release = std::thread([this, wait] {
            std::this_thread::sleep_for(wait);
            m_database.Rollback();
        });
    }
    ~RowLocker()
    {
        // Joinable means that the thread does the rollback. Waiting for it keeps the connection
        // alive until then, and destroying a joinable thread would end the program.
        if (m_release.joinable())
            m_release.join();
        else
            m_database.Rollback();
    }

private:
    CDatabase m_database;
    std::thread m_release;
};

// The session waits a short while for a lock, then the server refuses the statement.
constexpr const char* ShortLockWait = "SELECT set_config('lock_timeout', '100ms', false)";
// It writes the very row that RowLocker updates, which is what makes the two sessions collide.
constexpr const char* LockingWrite = "UPDATE dbo.script_items SET name = 'Первый' WHERE id = 1";

TEST_F(BoundFetch, ALockedRowIsWrittenOnceItsLockIsGone)
{
    // set_config answers with a row, so the list needs a target for it. Its last argument, false,
    // makes the setting last for the session and not just one transaction.
    std::string setting;
    sDelBindParam list;
    list + setting;
    ASSERT_EQ(list.Fetch(ShortLockWait, 0, false, &host.main), 1);
    {
        RowLocker locker;
        // The locker's rollback needs the interpreter's lock between the tries.
        locker.ReleaseAfter(std::chrono::milliseconds(700));
        // The lock goes after 700 ms but each wait ends after 100 ms, so the first try is refused
        // and only a repeated one can pass. The last argument asks for that.
        ASSERT_EQ(list.Fetch(LockingWrite, 0, false, &host.main, true), 1);
    }
    EXPECT_EQ(ScriptHost::Item(1), "Первый");
}

TEST_F(BoundFetch, WhatNoLaterTryCanPassRaisesAtOnce)
{
    std::string setting;
    sDelBindParam list;
    list + setting;
    ASSERT_EQ(list.Fetch(ShortLockWait, 0, false, &host.main), 1);
    // No release is planned, so the lock lasts until the end of the test and no amount of retrying
    // could succeed.
    RowLocker locker;
    // Not asked to retry: the lock's refusal goes up.
    try {
        list.Fetch(LockingWrite, 0, false, &host.main, false);
        ADD_FAILURE() << "the locked read passed";
    } catch (const CDBException& error) {
        EXPECT_TRUE(error.HasState("55P03")) << error.m_strStateNativeOrigin;
    }
    // A fault of the text is no lock: asked to retry, it raises on the first try.
    try {
        list.Fetch("SELECT nosuchcolumn FROM dbo.script_items", 0, false, &host.main, true);
        ADD_FAILURE() << "the faulty read passed";
    } catch (const CDBException& error) {
        EXPECT_FALSE(sDelBindParam::IsRetryable(error));
    }
    // Inside a transaction the first failure has lost it: no second try.
    ASSERT_EQ(host.main.BeginTrans(), 1);
    // PostgreSQL refuses further statements in a transaction after one has failed. A second try
    // would raise another state, so seeing 55P03 here also shows that none was made.
    try {
        list.Fetch(LockingWrite, 0, false, &host.main, true);
        ADD_FAILURE() << "the locked read passed";
    } catch (const CDBException& error) {
        EXPECT_TRUE(error.HasState("55P03")) << error.m_strStateNativeOrigin;
    }
    host.main.Rollback();
}

TEST(BoundFetchStates, OnlyLocksAndTimeOutsAreTriedAgain)
{
    struct Case
    {
        const char* state;
        bool retryable;
    };
    // Refused locks, serialization failures, deadlocks and time-outs may pass later. An unknown
    // column, a cancelled call, a broken link or a duplicate key are raised to the caller.
    constexpr Case Cases[] = {
        {"55P03", true}, {"40001", true},  {"40P01", true},  {"HYT00", true},
        {"42703", false}, {"HY008", false}, {"08S01", false}, {"23505", false},
    };
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.state);
        // The return code is SQL_ERROR in every case, so the decision has to come from the state
        // written inside the text.
        const CDBException error(SQL_ERROR, "failure\n",
                                 std::string("State:") + c.state + ",Native:1,Origin:test\n");
        EXPECT_EQ(sDelBindParam::IsRetryable(error), c.retryable);
    }
}

}
