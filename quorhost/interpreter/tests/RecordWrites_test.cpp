// Named queries written back: _UPDATE, _INSERT and _DELETE land (read from outside), long
// texts and memo chains whole, a condition that reaches two rows changes nothing, a locked
// row is written once its lock goes, and an error that is no lock is not tried again.
#include "ScriptHost.h"

#include <interpreter/sFieldsManager.h>
#include <interpreter/sRuntimeHost.h>
#include <interpreter/sTable.h>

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

TEST_F(RecordWrites, WritesOfSeveralQueriesAndAfterTheConnectionOpensAgainLand)
{
    // Two queries in turn, each write its own statement; then the same after USE, whose
    // new session has none of the earlier ones.
    for (const char* value : {"first", "second"}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(host.Run(std::string("STABLE @a SELECT id, name FROM dbo.script_items WHERE "
                                       "id = 1; ALIAS @a.name = a-") + value + "; _UPDATE @a"),
                  -103);
        EXPECT_EQ(host.Run(std::string("STABLE @b SELECT name, id FROM dbo.script_items WHERE "
                                       "id = 2; ALIAS @b.name = b-") + value + "; _UPDATE @b; "
                           "ALIAS @a.name = a2-" + value + "; _UPDATE @a"),
                  -103);
        EXPECT_EQ(ScriptHost::Item(1), std::string("a2-") + value);
        EXPECT_EQ(ScriptHost::Item(2), std::string("b-") + value);
        EXPECT_EQ(host.Run("DESTROY *; USE " + testsupport::TestDatabaseName()), 0);
    }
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

// Long texts and the memo chain are written whole, bound; a NULL memo stays NULL.
class MemoWrites : public RecordWrites
{
protected:
    void SetUp() override
    {
        RecordWrites::SetUp();
        ScriptHost::Outside(
            "CREATE TABLE IF NOT EXISTS dbo.memo_rows (id integer PRIMARY KEY, note text, "
            "memo bytea); TRUNCATE dbo.memo_rows; "
            "INSERT INTO dbo.memo_rows VALUES (1, 'short', '\\x0300616263000000'::bytea), "
            "(2, NULL, NULL)");
    }

    static std::string Stored(int id)
    {
        return ScriptHost::OutsideValue(
            "SELECT coalesce(length(note), -1) || '|' || coalesce(md5(note), '-') || '|' || "
            "coalesce(encode(memo, 'hex'), 'NULL') FROM dbo.memo_rows WHERE id = "
            + std::to_string(id));
    }

    static std::string Md5(const std::string& text)
    {
        return ScriptHost::OutsideValue("SELECT md5('" + text + "')");
    }

    sFieldsManager* Query(const std::string& name, int id)
    {
        EXPECT_EQ(host.Run("STABLE " + name + " SELECT id, note, memo FROM dbo.memo_rows "
                           "WHERE id = " + std::to_string(id)),
                  -208);
        return sRuntimeHost::findsFieldsManager(name.c_str());
    }
};

TEST_F(MemoWrites, EditedTextsAndSegmentsLandWhole)
{
    // Longer than any text slot a column is read in, with an apostrophe.
    const std::string note = "O'" + std::string(70000, 'x');
    sFieldsManager* fields = Query("@m", 1);
    ASSERT_NE(fields, nullptr);
    fields->SetFldText(fields->GetFieldNo("note"), note);
    fields->SetFldText(sFieldsManager::MemoSegment + 1, "defgh");
    EXPECT_EQ(host.Run("_UPDATE @m"), -103);
    // "abc", then "defgh" with its zero, then the end mark.
    EXPECT_EQ(Stored(1), "70002|" + Md5("O''" + std::string(70000, 'x'))
                             + "|030061626306006465666768000000");

    // A first segment longer than a block of the memo column, into a new row.
    sFieldsManager* fresh = Query("@n", 1);
    ASSERT_NE(fresh, nullptr);
    fresh->SetFldText(fresh->GetFieldNo("id"), "3");
    const std::string big(5000, 'q');
    fresh->SetFldText(sFieldsManager::MemoSegment, big);
    EXPECT_EQ(host.Run("_INSERT @n"), -102);
    EXPECT_EQ(ScriptHost::OutsideValue("SELECT length(memo) || '|' || get_byte(memo, 0) + "
                                       "256 * get_byte(memo, 1) FROM dbo.memo_rows WHERE id = 3"),
              std::to_string(2 + 5001 + 2 + 6 + 2) + "|5001");
    // Read back through a query: the same segment.
    sFieldsManager* again = Query("@r", 3);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetFldBuffer(sFieldsManager::MemoText), big);
}

TEST_F(MemoWrites, NullsStayNullAndACutValueIsNotWritten)
{
    sFieldsManager* fields = Query("@z", 2);
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ(host.Run("ALIAS @z.id = 2; _UPDATE @z"), -103);
    EXPECT_EQ(Stored(2), "-1|-|NULL");
    fields->SetFldText(sFieldsManager::MemoSegment, "new");
    EXPECT_EQ(host.Run("_UPDATE @z"), -103);
    EXPECT_EQ(Stored(2), "-1|-|04006e6577000000");

    // A value the driver could not give whole is left as it is stored, the rest written.
    sFieldsManager* cut = Query("@c", 1);
    ASSERT_NE(cut, nullptr);
    sOneRecord& record = cut->GetTable()->GetInnersOneRecord();
    record.MarkCut(cut->GetFieldNo("note"));
    record.MarkCut(cut->GetTable()->GetMemoColumn());
    cut->SetFldText(sFieldsManager::MemoSegment, "lost");
    EXPECT_EQ(host.Run("ALIAS @c.id = 1; _UPDATE @c"), -103);
    EXPECT_EQ(Stored(1), "5|" + Md5("short") + "|0300616263000000");
    // A new text of the column is whole again.
    cut->SetFldText(cut->GetFieldNo("note"), "fresh");
    EXPECT_EQ(host.Run("_UPDATE @c"), -103);
    EXPECT_EQ(Stored(1), "5|" + Md5("fresh") + "|0300616263000000");
}

}
