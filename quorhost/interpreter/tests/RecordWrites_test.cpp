// Named queries written back: _UPDATE, _INSERT and _DELETE land (read from outside), a
// condition that reaches two rows changes nothing, a locked row is written once its lock
// goes, and an error that is no lock is not tried again.
#include "ScriptHost.h"

#include <quordata/CDatabaseEx.h>
#include <testing/TestDatabase.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

class RecordWrites : public testing::Test
{
protected:
    void SetUp() override
    {
        ScriptHost::PrepareTables();
        ScriptHost::Outside("INSERT INTO dbo.script_items (id, name) VALUES (1, 'one'), "
                            "(2, 'two')");
    }

    int Retries() const
    {
        int count = 0;
        for (const std::string& line : host.TraceLines())
            if (line.find("lock") != std::string::npos || line.find("блок") != std::string::npos)
                ++count;
        return count;
    }

    ScriptHost host;
};

TEST_F(RecordWrites, EditsLand)
{
    EXPECT_EQ(host.Run("STABLE @q SELECT id, name FROM dbo.script_items WHERE id = 1; "
                       "ALIAS @q.name = Новое; _UPDATE @q"),
              -103);
    EXPECT_EQ(ScriptHost::Item(1), "Новое");
    EXPECT_EQ(ScriptHost::Item(2), "two");
    EXPECT_EQ(host.Run("STABLE @n SELECT id, name FROM dbo.script_items WHERE id = 2; "
                       "ALIAS @n.id = 5; ALIAS @n.name = Пять; _INSERT @n"),
              -102);
    EXPECT_EQ(ScriptHost::Item(5), "Пять");
    EXPECT_EQ(ScriptHost::Item(2), "two");
    EXPECT_EQ(host.Run("STABLE @d SELECT id, name FROM dbo.script_items WHERE id = 5; "
                       "_DELETE @d"),
              -104);
    EXPECT_EQ(ScriptHost::Item(5), "(no row)");
    // With FROM another query's record would be written: nothing is.
    EXPECT_EQ(host.Run("ALIAS @q.name = Другое; _UPDATE @q FROM @d"), 0);
    EXPECT_EQ(ScriptHost::Item(1), "Новое");
}

TEST_F(RecordWrites, AConditionOfTwoRowsChangesNeither)
{
    const std::string shown =
        host.RunFailing("STABLE @w SELECT name FROM dbo.script_items WHERE id < 3; "
                        "ALIAS @w.name = Обе; _UPDATE @w",
                        8100);
    EXPECT_NE(shown.find("больше одной строки"), std::string::npos) << shown;
    EXPECT_EQ(ScriptHost::Item(1), "one");
    EXPECT_EQ(ScriptHost::Item(2), "two");
    host.RunFailing("STABLE @w SELECT id, name FROM dbo.script_items WHERE id < 3; _DELETE @w",
                    8100);
    EXPECT_EQ(ScriptHost::Item(1), "one");
    EXPECT_EQ(ScriptHost::Item(2), "two");
}

TEST_F(RecordWrites, ALockedRowIsWrittenOnceTheLockGoes)
{
    ScriptHost::m_flags |= 0x40;
    host.main.ExecuteSQL("SET lock_timeout = 100", odbc::TextDialect::Native);
    CDatabaseEx other;
    ASSERT_TRUE(other.OpenEx(testsupport::TestConnectString().c_str()));
    ASSERT_TRUE(other.BeginTrans());
    other.ExecuteSQL("SELECT id FROM dbo.script_items WHERE id = 1 FOR UPDATE",
                     odbc::TextDialect::Native);
    std::thread release([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        other.CommitTrans();
    });
    const int result = host.Run("STABLE @q SELECT id, name FROM dbo.script_items WHERE id = 1; "
                                "ALIAS @q.name = Позже; _UPDATE @q");
    release.join();
    EXPECT_EQ(result, -103);
    EXPECT_EQ(ScriptHost::Item(1), "Позже");
    EXPECT_GE(Retries(), 1);
}

TEST_F(RecordWrites, AnErrorThatIsNoLockIsNotRetried)
{
    ScriptHost::m_flags |= 0x40;
    host.main.ExecuteSQL("SET lock_timeout = 100", odbc::TextDialect::Native);
    // A column the table does not have: the server refuses the statement itself.
    host.RunFailing("STABLE @q SELECT id, name, 7 AS extra FROM dbo.script_items "
                    "WHERE id = 1; _UPDATE @q",
                    8009);
    EXPECT_EQ(Retries(), 0);
    EXPECT_EQ(ScriptHost::Item(1), "one");
}

}
