// Named queries written back: _UPDATE, _INSERT and _DELETE land (read from outside), an
// update writes only the columns the script changed and an insert every column, a failed
// write keeps the script's changes for the next one, through generated statements or the
// scrollable cursor's keyed row statements, long texts and memo chains whole, a condition
// that reaches two rows changes nothing and one that reaches none says so, a locked row is
// written once its lock goes (each wait bounded by the lock time-out, the retries shown), a
// cancel or an error that is no lock is not tried again, and exact decimals.
#include "ScriptHost.h"

#include <interpreter/sException.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sRuntimeHost.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sTable.h>
#include <interpreter/sXSet.h>

#include <odbc/Messages.h>
#include <odbc/Statement.h>
#include <quordata/CDatabaseEx.h>
#include <quorpanes/CProgressDlg.h>
#include <testing/DatabaseQuery.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QDir>
#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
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
    // Forward-only: the statements are generated from the query's condition.
    EXPECT_EQ(host.Run("SET OPENTYPE = 2, 1, 3"), -101);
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

// The runtime's lock time-out on every session of its connections: opened, cloned and
// opened again on a database.
TEST_F(RecordWrites, EveryConnectionWaitsForALockAtMostTheLockTimeOut)
{
    const auto setting = [](sSqlManager& connection) {
        odbc::Statement statement(connection);
        statement.ExecuteDirect("SHOW lock_timeout", odbc::TextDialect::Native);
        std::string value;
        if (statement.Fetch())
            statement.GetText(1, value);
        return value;
    };
    EXPECT_EQ(setting(host.main), "5s") << "the default";
    EXPECT_EQ(setting(host.repository), "5s");
    sRuntimeHost::s_lockTimeout = 2;
    EXPECT_EQ(host.Run("USE " + testsupport::TestDatabaseName()), 0);
    EXPECT_EQ(setting(host.main), "2s");
    sSqlManager clone;
    clone.SetAttributes("clone", host.main);
    ASSERT_EQ(clone.OpenLikeMe(host.main, 2), 1);
    EXPECT_EQ(setting(clone), "2s");
    sRuntimeHost::s_lockTimeout = 0;
    sSqlManager fresh;
    ASSERT_EQ(fresh.OpenEx(testsupport::TestConnectString().c_str(), 0, true), 1);
    EXPECT_EQ(setting(fresh), "0") << "no bound";
}

// A lock another session holds: each attempt waits at most the lock time-out, the next
// ones are the retries, a line for each in the progress window, until the lock goes.
TEST_F(RecordWrites, ALockWaitEndsAtTheTimeOutAndIsTriedAgainWithItsProgress)
{
    ScriptHost::m_flags |= 0x40;
    sRuntimeHost::s_lockTimeout = 1;
    EXPECT_EQ(host.Run("USE " + testsupport::TestDatabaseName()), 0);
    CDatabaseEx other;
    ASSERT_TRUE(other.OpenEx(testsupport::TestConnectString().c_str()));
    for (const bool outer : {false, true}) {
        SCOPED_TRACE(outer ? "a form's update inside an outer progress" : "a script's write");
        const char* value = outer ? "Внутри" : "Одна";
        EXPECT_EQ(host.Run("STABLE @q SELECT id, name FROM dbo.script_items WHERE id = 1"),
                  -208);
        sFieldsManager* fields = sRuntimeHost::findsFieldsManager("@q");
        ASSERT_NE(fields, nullptr);
        host.ClearDebug();
        ASSERT_TRUE(other.BeginTrans());
        other.ExecuteSQL("SELECT id FROM dbo.script_items WHERE id = 1 FOR UPDATE",
                         odbc::TextDialect::Native);
        std::thread release([&other] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            other.CommitTrans();
        });
        const auto begin = std::chrono::steady_clock::now();
        if (outer) {
            // Another user's progress (a scan's, say), outside a script run whose end
            // would close it: the retries' lines go into its window.
            EXPECT_EQ(host.main.toScrollBar(1, 10, "Чтение"), 1);
            fields->GetTable()->Edit();
            fields->SetFldText(1, value);
            EXPECT_TRUE(fields->GetTable()->Update());
        } else {
            EXPECT_EQ(host.Run(std::string("ALIAS @q.name = ") + value + "; _UPDATE @q"), -103);
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        release.join();
        EXPECT_EQ(ScriptHost::Item(1), value);
        EXPECT_GE(Retries(), 2) << "two attempts ended at the time-out";
        EXPECT_GE(seconds, 2.4);
        CProgressDlg* window = host.main.GetProgress();
        if (!outer) {
            EXPECT_EQ(window, nullptr) << "its window goes with the write";
            EXPECT_EQ(host.Run("DESTROY @q"), -107);
            continue;
        }
        ASSERT_NE(window, nullptr) << "the outer user's window stays";
        std::string lines;
        for (const QLabel* label : window->findChildren<QLabel*>())
            lines += ui::FromQString(label->text()) + "\n";
        EXPECT_NE(lines.find("Строка занята другим сеансом: попытка 2 из 600"), std::string::npos)
            << lines;
        EXPECT_NE(lines.find("попытка 3 из 600"), std::string::npos) << lines;
        QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
        EXPECT_TRUE(window->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/write-retries.png")));
        EXPECT_EQ(host.main.toScrollBar(4, 0, nullptr), 0);
        EXPECT_EQ(host.Run("DESTROY @q"), -107);
    }
}

// A cancelled statement (F8) ends the write at once with the server's message; inside a
// transaction a lock time-out has lost the transaction and is not tried again either.
TEST_F(RecordWrites, ACancelledWriteAndALockInATransactionEndAtOnce)
{
    ScriptHost::m_flags |= 0x40;
    CDatabaseEx other;
    ASSERT_TRUE(other.OpenEx(testsupport::TestConnectString().c_str()));
    struct Case
    {
        const char* what;
        std::uint32_t lockTimeout;
        bool cancel;
        bool transaction;
        const char* state;
        // Before a second attempt could have ended.
        double seconds;
    };
    for (const Case& c : {Case{"cancelled", 5, true, false, "57014", 3.0},
                          Case{"in a transaction", 1, false, true, "55P03", 2.0}}) {
        SCOPED_TRACE(c.what);
        sRuntimeHost::s_lockTimeout = c.lockTimeout;
        EXPECT_EQ(host.Run("USE " + testsupport::TestDatabaseName()), 0);
        EXPECT_EQ(host.Run("STABLE @q SELECT id, name FROM dbo.script_items WHERE id = 1"),
                  -208);
        ASSERT_TRUE(other.BeginTrans());
        other.ExecuteSQL("SELECT id FROM dbo.script_items WHERE id = 1 FOR UPDATE",
                         odbc::TextDialect::Native);
        if (c.transaction) {
            ASSERT_TRUE(host.main.BeginTrans());
        }
        host.ClearDebug();
        // The watchdog's part: the running statement cancelled from another thread.
        std::thread cancel;
        if (c.cancel)
            cancel = std::thread([owner = std::this_thread::get_id()] {
                std::this_thread::sleep_for(std::chrono::milliseconds(1000));
                while (!sXSet::CancelIfRunning(owner, sXSet::GetRunningStatement(owner)))
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
            });
        const auto begin = std::chrono::steady_clock::now();
        const std::string shown = host.RunFailing("ALIAS @q.name = Нет; _UPDATE @q", 8009);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (cancel.joinable())
            cancel.join();
        EXPECT_NE(shown.find(c.state), std::string::npos) << shown;
        EXPECT_LT(seconds, c.seconds) << "not tried again";
        if (c.transaction)
            host.main.Rollback();
        other.CommitTrans();
        EXPECT_EQ(ScriptHost::Item(1), "one");
        EXPECT_EQ(host.Run("DESTROY @q"), -107);
    }
}

// The session holding the row is killed while the write waits for it: its transaction ends
// with it, and the script's value lands, not the holder's uncommitted one; through the
// keyed row statement and the generated one.
TEST_F(RecordWrites, AWriteWaitingForTheRowOfAKilledSessionLands)
{
    ScriptHost::m_flags |= 0x40;
    sRuntimeHost::s_lockTimeout = 1;
    EXPECT_EQ(host.Run("USE " + testsupport::TestDatabaseName()), 0);
    for (const char* openType : {"SET OPENTYPE = 0, 1, 3", "SET OPENTYPE = 2, 1, 3"}) {
        SCOPED_TRACE(openType);
        host.ClearDebug();
        CDatabaseEx other;
        ASSERT_TRUE(other.OpenEx(testsupport::TestConnectString().c_str()));
        ASSERT_TRUE(other.BeginTrans());
        other.ExecuteSQL("UPDATE dbo.script_items SET name = 'held' WHERE id = 1",
                         odbc::TextDialect::Native);
        const std::string pid =
            testsupport::QueryValue(other, "SELECT pg_backend_pid()", odbc::TextDialect::Native);
        std::thread kill([pid] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            ScriptHost::Outside("SELECT pg_terminate_backend(" + pid + ")");
        });
        const std::string value = std::string("Дождался") + openType[15];
        const int result = host.Run(std::string(openType) + "; STABLE @q SELECT id, name FROM "
                                    "dbo.script_items WHERE id = 1; ALIAS @q.name = " + value
                                    + "; _UPDATE @q");
        kill.join();
        EXPECT_EQ(result, -103);
        EXPECT_EQ(ScriptHost::Item(1), value);
        EXPECT_GE(Retries(), 1);
        EXPECT_EQ(host.Run("DESTROY @q"), -107);
    }
}

TEST_F(RecordWrites, AnErrorThatIsNoLockIsNotRetried)
{
    ScriptHost::m_flags |= 0x40;
    host.main.ExecuteSQL("SET lock_timeout = 100", odbc::TextDialect::Native);
    // A column the table does not have: the server refuses the statement itself.
    host.RunFailing("STABLE @q SELECT id, name, 7 AS extra FROM dbo.script_items "
                    "WHERE id = 1; ALIAS @q.extra = 8; _UPDATE @q",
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

// A segment holds at most 65,533 bytes and its zero: a longer text is refused whole, and
// neither the record nor the stored row changes.
TEST_F(MemoWrites, ASegmentTooLongForItsLengthIsRefusedNotCut)
{
    sFieldsManager* fields = Query("@s", 1);
    ASSERT_NE(fields, nullptr);
    sTable& table = *fields->GetTable();
    sOneRecord& record = table.GetInnersOneRecord();
    const int memo = table.GetMemoColumn();
    const std::string fits(65533, 'f');
    EXPECT_EQ(table.PutSegment(record, 1, fits), 1);
    EXPECT_EQ(fields->GetFldBuffer(sFieldsManager::MemoText + 1), fits);
    record.ClearMarks();
    for (const std::size_t size : {std::size_t{65534}, std::size_t{70000}}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(table.PutSegment(record, 1, std::string(size, 'g')), 0);
        EXPECT_FALSE(record.IsDirty(memo));
        EXPECT_THROW(fields->SetFldText(sFieldsManager::MemoSegment + 1, std::string(size, 'g')),
                     sException);
        EXPECT_EQ(fields->GetFldBuffer(sFieldsManager::MemoText + 1), fits);
    }
    EXPECT_EQ(host.Run("_UPDATE @s"), -103);
    EXPECT_EQ(Stored(1), "5|" + Md5("short") + "|0300616263000000") << "nothing was written";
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


// Edits of rows that another connection changes meanwhile, through a forward-only query
// (generated statements) and a scrollable one (the cursor's keyed row statements).
class DirtyWrites : public RecordWrites
{
protected:
    void SetUp() override
    {
        RecordWrites::SetUp();
        ScriptHost::Outside(
            "CREATE TABLE IF NOT EXISTS dbo.edit_rows (id integer PRIMARY KEY, name "
            "varchar(40), note varchar(40), amount float8 DEFAULT 7, made date DEFAULT "
            "'2020-01-02'); TRUNCATE dbo.edit_rows; "
            "INSERT INTO dbo.edit_rows VALUES (1, 'one', 'first', 1.5, '2001-01-01'); "
            "CREATE TABLE IF NOT EXISTS dbo.keyless_rows (id integer, name varchar(40)); "
            "TRUNCATE dbo.keyless_rows; INSERT INTO dbo.keyless_rows VALUES (1, 'one'), "
            "(2, 'two')");
    }

    static std::string Row(int id)
    {
        return ScriptHost::OutsideValue(
            "SELECT coalesce(max(name || '|' || coalesce(note, '-') || '|' || "
            "coalesce(amount::text, '-') || '|' || coalesce(made::text, '-')), '(no row)') "
            "FROM dbo.edit_rows WHERE id = " + std::to_string(id));
    }

    static std::string Keyless(int id)
    {
        return ScriptHost::OutsideValue("SELECT coalesce(string_agg(name, ','), '(no row)') "
                                        "FROM dbo.keyless_rows WHERE id = " + std::to_string(id));
    }

    // The open types of named queries: forward-only, or a scrollable cursor.
    static std::string OpenType(bool scrollable)
    {
        return scrollable ? "SET OPENTYPE = 0, 1, 3; " : "SET OPENTYPE = 2, 1, 3; ";
    }

    bool SentGenerated() const { return host.Traced("WITH quor_written") || host.Traced("INSERT INTO"); }
};

TEST_F(DirtyWrites, OnlyTheChangedColumnsAreWritten)
{
    ScriptHost::m_flags |= 0x40;
    for (const bool scrollable : {false, true}) {
        SCOPED_TRACE(scrollable ? "scrollable" : "forward-only");
        ScriptHost::Outside("UPDATE dbo.edit_rows SET name = 'one', note = 'first', amount = 1.5 WHERE id = 1");
        host.ClearDebug();
        EXPECT_EQ(host.Run(OpenType(scrollable)
                           + "STABLE @q SELECT id, name, note, amount FROM dbo.edit_rows "
                             "WHERE id = 1"),
                  -208);
        // Another connection changes a column the script does not.
        ScriptHost::Outside("UPDATE dbo.edit_rows SET note = 'theirs' WHERE id = 1");
        EXPECT_EQ(host.Run("ALIAS @q.name = ours; _UPDATE @q"), -103);
        EXPECT_EQ(Row(1), "ours|theirs|1.5|2001-01-01");
        EXPECT_EQ(SentGenerated(), !scrollable);
        // The record written, in the trace: the column left alone is marked so.
        EXPECT_TRUE(host.Traced("It's OK"));
        EXPECT_TRUE(std::any_of(host.TraceLines().begin(), host.TraceLines().end(),
                                [](const std::string& line) {
                                    return line.ends_with("|name TYPE 12 VALUE {ours}");
                                }));
        EXPECT_TRUE(host.Traced("note TYPE 12 VALUE {first} Not Write"));
        // Written once: the next edit writes only what changed after it.
        ScriptHost::Outside("UPDATE dbo.edit_rows SET name = 'again' WHERE id = 1");
        EXPECT_EQ(host.Run("ALIAS @q.amount = 2.5; _UPDATE @q"), -103);
        EXPECT_EQ(Row(1), "again|theirs|2.5|2001-01-01");
        EXPECT_EQ(host.Run("DESTROY @q"), -107);
    }
}

TEST_F(DirtyWrites, AnInsertWritesEveryColumnOfTheRecord)
{
    ScriptHost::m_flags |= 0x40;
    ScriptHost::Outside("INSERT INTO dbo.edit_rows VALUES (3, 'three', NULL, NULL, NULL)");
    struct Case
    {
        const char* what;
        const char* query;
        const char* changes;
        const char* row;
        const char* sent;
    };
    const Case cases[] = {
        {"a changed key and name", "SELECT id, name, note, amount, made FROM dbo.edit_rows WHERE id = 1",
         "; ALIAS @n.name = new", "new|first|1.5|2001-01-01",
         "INSERT INTO dbo.edit_rows (id,name,note,amount,made) VALUES(?,?,?,?,?)"},
        {"only the key changed", "SELECT id, name, note, amount, made FROM dbo.edit_rows WHERE id = 1",
         "", "one|first|1.5|2001-01-01",
         "INSERT INTO dbo.edit_rows (id,name,note,amount,made) VALUES(?,?,?,?,?)"},
        // Values read as NULL stay NULL: neither empty texts, nor zeros, nor the defaults.
        {"NULLs read", "SELECT id, name, note, amount, made FROM dbo.edit_rows WHERE id = 3", "",
         "three|-|-|-", "INSERT INTO dbo.edit_rows (id,name,note,amount,made) VALUES(?,?,?,?,?)"},
        // The calculated column is no column of the table; those not queried take defaults.
        {"a calculated column", "SELECT id, name, id * 2 FROM dbo.edit_rows WHERE id = 1", "",
         "one|-|7|2020-01-02", "INSERT INTO dbo.edit_rows (id,name) VALUES(?,?)"},
    };
    int id = 10;
    for (const bool scrollable : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(scrollable ? "scrollable: " : "forward-only: ") + c.what);
            ++id;
            host.ClearDebug();
            EXPECT_EQ(host.Run(OpenType(scrollable) + "STABLE @n " + c.query + "; ALIAS @n.id = "
                               + std::to_string(id) + c.changes + "; _INSERT @n"),
                      -102);
            EXPECT_EQ(Row(id), c.row);
            EXPECT_EQ(SentGenerated(), !scrollable);
            if (!scrollable) {
                EXPECT_TRUE(host.Traced(c.sent));
            }
            EXPECT_EQ(Row(1), "one|first|1.5|2001-01-01");
            EXPECT_EQ(host.Run("DESTROY @n"), -107);
        }
}

// A query written in T-SQL, with bracketed names and T-SQL functions in its FROM and WHERE
// (a bracket in the select list is a column's mask), is written back through the statement
// generated from its text on every path that takes it: a forward-only query, a record read
// whole, a value longer than its slot of the block and sTable::Update; the row changes as
// another connection sees it.
TEST_F(DirtyWrites, TSqlQueriesAreWrittenOnEveryGeneratedPath)
{
    ScriptHost::m_flags |= 0x40;
    ScriptHost::Outside("CREATE TABLE IF NOT EXISTS dbo.bracket_rows (id integer PRIMARY KEY, "
                        "name varchar(40), note text, \"имя\" varchar(20))");
    const auto query = [](int id) {
        return "SELECT id, Name, Note, Имя FROM [dbo].[Bracket_Rows] WHERE [id] = "
               "CONVERT(int, '" + std::to_string(id)
               + "') AND ISNULL([Note], '') <> 'zzz' AND LEN([Name]) > 0";
    };
    const auto stored = [](int id) {
        return ScriptHost::OutsideValue(
            "SELECT coalesce(max(name || '|' || length(note) || '|' || \"имя\"), '(no row)') "
            "FROM dbo.bracket_rows WHERE id = " + std::to_string(id));
    };
    struct Case
    {
        const char* what;
        bool scrollable;
        bool readWhole;
        int column;
        std::string value;
        bool fromCpp;
        const char* row;
    };
    const Case cases[] = {
        {"forward-only", false, false, 1, "Новое", false, "Новое|5|имя"},
        {"forward-only, a Cyrillic column", false, false, 3, "другое", false, "one|5|другое"},
        {"a record read whole", true, true, 1, "Целиком", false, "Целиком|5|имя"},
        {"a value longer than its slot", true, false, 2, std::string(70000, 'x'), false,
         "one|70000|имя"},
        {"sTable::Update", false, false, 1, "Форма", true, "Форма|5|имя"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptHost::Outside("TRUNCATE dbo.bracket_rows; INSERT INTO dbo.bracket_rows VALUES "
                            "(1, 'one', 'first', 'имя')");
        EXPECT_EQ(host.Run(OpenType(c.scrollable) + "STABLE @t " + query(1)), -208);
        sFieldsManager* fields = sRuntimeHost::findsFieldsManager("@t");
        ASSERT_NE(fields, nullptr);
        sTable& table = *fields->GetTable();
        if (c.readWhole) {
            EXPECT_EQ(table.FetchAll(true), 1);
        }
        host.ClearDebug();
        if (c.fromCpp) {
            table.Edit();
            fields->SetFldText(c.column, c.value);
            EXPECT_TRUE(table.Update());
        } else {
            fields->SetFldText(c.column, c.value);
            EXPECT_EQ(host.Run("_UPDATE @t"), -103);
        }
        EXPECT_TRUE(host.Traced("WITH quor_written")) << "the generated statement";
        EXPECT_EQ(stored(1), c.row);
        EXPECT_EQ(host.Run("DESTROY @t"), -107);
    }
    // A new row and a deleted one, through the same text.
    EXPECT_EQ(host.Run(OpenType(false) + "STABLE @t " + query(1)
                       + "; ALIAS @t.id = 2; ALIAS @t.Имя = второе; _INSERT @t"),
              -102);
    EXPECT_EQ(stored(2), "Форма|5|второе");
    EXPECT_EQ(host.Run(OpenType(false) + "STABLE @d " + query(2) + "; _DELETE @d"), -104);
    EXPECT_EQ(stored(2), "(no row)");
    EXPECT_EQ(stored(1), "Форма|5|имя");
}

// A generated UPDATE or DELETE whose condition finds no row any more (another session
// deleted it meanwhile) says so, as the keyed statements do, and writes nothing.
TEST_F(DirtyWrites, AGeneratedWriteThatFindsNoRowSaysSo)
{
    for (const char* edit : {"ALIAS @g.name = ours; _UPDATE @g", "_DELETE @g"}) {
        SCOPED_TRACE(edit);
        ScriptHost::Outside("INSERT INTO dbo.edit_rows (id, name) VALUES (7, 'seven')");
        EXPECT_EQ(host.Run(OpenType(false)
                           + "STABLE @g SELECT id, name FROM dbo.edit_rows WHERE id = 7"),
                  -208);
        ScriptHost::Outside("DELETE FROM dbo.edit_rows WHERE id = 7");
        const std::string shown = host.RunFailing(edit, 8009);
        EXPECT_NE(shown.find(odbc::MessageText(odbc::Message::NoRowsAffected)),
                  std::string::npos)
            << shown;
        EXPECT_EQ(Row(7), "(no row)");
        EXPECT_EQ(Row(1), "one|first|1.5|2001-01-01");
        EXPECT_EQ(host.Run("DESTROY @g"), -107);
    }
}

// A numeric(38,10) keeps every digit on its way back to the server: a row read and
// inserted again (generated and keyed), a field and a variable bound with [?].
TEST_F(DirtyWrites, DecimalsKeepEveryDigit)
{
    const std::string digits = "1234567890123456789012345678.1234567891";
    ScriptHost::Outside("CREATE TABLE IF NOT EXISTS dbo.decimal_rows (id integer PRIMARY KEY, "
                        "amount numeric(38,10)); TRUNCATE dbo.decimal_rows; "
                        "INSERT INTO dbo.decimal_rows VALUES (1, " + digits + ")");
    const auto stored = [](int id) {
        return ScriptHost::OutsideValue(
            "SELECT coalesce(max(amount::text), '(no row)') FROM dbo.decimal_rows WHERE id = "
            + std::to_string(id));
    };
    const std::string read = "STABLE @r SELECT id, amount FROM dbo.decimal_rows WHERE id = 1; ";
    struct Case
    {
        const char* what;
        std::string script;
        int id;
    };
    const Case cases[] = {
        {"a read row inserted, generated", OpenType(false) + read + "ALIAS @r.id = 2; _INSERT @r",
         2},
        {"a read row inserted, keyed", OpenType(true) + read + "ALIAS @r.id = 3; _INSERT @r", 3},
        {"a field bound",
         read + "INSERT INTO dbo.decimal_rows (id, amount) VALUES (4, @r.amount[?])", 4},
        {"a variable bound",
         "SELECT amount INTO :kept FROM dbo.decimal_rows WHERE id = 1; "
         "INSERT INTO dbo.decimal_rows (id, amount) VALUES (5, kept[?])",
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_LT(host.Run(c.script), 1);
        EXPECT_EQ(stored(c.id), digits);
        if (sRuntimeHost::findsFieldsManager("@r")) {
            EXPECT_EQ(host.Run("DESTROY @r"), -107);
        }
    }
    // An edited value too, through the generated UPDATE.
    EXPECT_EQ(host.Run(OpenType(false) + "STABLE @u SELECT id, amount FROM dbo.decimal_rows "
                                         "WHERE id = 2; ALIAS @u.amount = -0.0000000001; "
                                         "_UPDATE @u"),
              -103);
    EXPECT_EQ(stored(2), "-0.0000000001");
}

TEST_F(DirtyWrites, AnInsertOfARowReadAndNotChangedWritesItAgain)
{
    for (const bool scrollable : {false, true}) {
        SCOPED_TRACE(scrollable ? "scrollable" : "forward-only");
        ScriptHost::Outside("DELETE FROM dbo.keyless_rows WHERE id = 1 AND name = 'one'; "
                            "INSERT INTO dbo.keyless_rows VALUES (1, 'one')");
        EXPECT_EQ(host.Run(OpenType(scrollable)
                           + "STABLE @q SELECT id, name FROM dbo.keyless_rows WHERE id = 1; "
                             "_INSERT @q"),
                  -102);
        EXPECT_EQ(Keyless(1), "one,one");
        EXPECT_EQ(host.Run("DESTROY @q"), -107);
    }
}

TEST_F(DirtyWrites, AnInsertWithNoColumnToWriteFails)
{
    for (const bool scrollable : {false, true}) {
        SCOPED_TRACE(scrollable ? "scrollable" : "forward-only");
        const std::string shown = host.RunFailing(
            (OpenType(scrollable)
             + "STABLE @x SELECT id * 2 FROM dbo.edit_rows WHERE id = 1; _INSERT @x")
                .c_str(),
            8100);
        EXPECT_NE(shown.find("строка не добавлена"), std::string::npos) << shown;
        EXPECT_EQ(ScriptHost::OutsideValue("SELECT count(*) FROM dbo.edit_rows"), "1");
        EXPECT_EQ(host.Run("DESTROY @x"), -107);
    }
}

TEST_F(DirtyWrites, AFailedWriteKeepsTheChangesForTheNextOne)
{
    ScriptHost::Outside("CREATE TABLE IF NOT EXISTS dbo.unique_rows (id integer PRIMARY KEY, "
                        "name varchar(40) UNIQUE)");
    for (const bool scrollable : {false, true}) {
        SCOPED_TRACE(scrollable ? "scrollable" : "forward-only");
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest&) {});
        ScriptHost::Outside("TRUNCATE dbo.unique_rows; INSERT INTO dbo.unique_rows VALUES "
                            "(1, 'one'), (2, 'taken')");
        EXPECT_EQ(host.Run(OpenType(scrollable)
                           + "STABLE @u SELECT id, name FROM dbo.unique_rows WHERE id = 1"),
                  -208);
        sFieldsManager* fields = sRuntimeHost::findsFieldsManager("@u");
        ASSERT_NE(fields, nullptr);
        sTable& table = *fields->GetTable();
        table.Edit();
        fields->SetFldText(fields->GetFieldNo("name"), "taken");
        EXPECT_THROW(table.Update(), sException);
        EXPECT_TRUE(table.WriteRecord().IsDirty(fields->GetFieldNo("name")));
        // The obstacle goes: the same edit, asked again, lands.
        ScriptHost::Outside("DELETE FROM dbo.unique_rows WHERE id = 2");
        table.Edit();
        EXPECT_TRUE(table.Update());
        EXPECT_EQ(ScriptHost::OutsideValue("SELECT name FROM dbo.unique_rows WHERE id = 1"),
                  "taken");
        EXPECT_EQ(host.Run("DESTROY @u"), -107);
    }
}

TEST_F(DirtyWrites, EmptyDatesAndNumbersAreWrittenAsNullAndTextsAsEmpty)
{
    for (const bool scrollable : {false, true}) {
        SCOPED_TRACE(scrollable ? "scrollable" : "forward-only");
        ScriptHost::Outside("UPDATE dbo.edit_rows SET note = 'first', amount = 1.5, made = "
                            "'2001-01-01' WHERE id = 1");
        EXPECT_EQ(host.Run(OpenType(scrollable)
                           + "STABLE @e SELECT id, name, note, amount, made FROM dbo.edit_rows "
                             "WHERE id = 1"),
                  -208);
        sFieldsManager* fields = sRuntimeHost::findsFieldsManager("@e");
        ASSERT_NE(fields, nullptr);
        for (const char* column : {"note", "amount", "made"})
            fields->SetFldText(fields->GetFieldNo(column), "");
        EXPECT_EQ(host.Run("_UPDATE @e"), -103);
        EXPECT_EQ(ScriptHost::OutsideValue("SELECT coalesce(note, 'NULL') || '|' || "
                                           "coalesce(amount::text, 'NULL') || '|' || "
                                           "coalesce(made::text, 'NULL') FROM dbo.edit_rows "
                                           "WHERE id = 1"),
                  "|NULL|NULL");
        EXPECT_EQ(host.Run("DESTROY @e"), -107);
    }
}

TEST_F(DirtyWrites, NothingChangedWritesNothing)
{
    ScriptHost::m_flags |= 0x40;
    for (const bool scrollable : {false, true}) {
        SCOPED_TRACE(scrollable ? "scrollable" : "forward-only");
        ScriptHost::Outside("UPDATE dbo.keyless_rows SET name = 'one' WHERE id = 1");
        EXPECT_EQ(host.Run(OpenType(scrollable)
                           + "STABLE @q SELECT id, name FROM dbo.keyless_rows WHERE id = 1"),
                  -208);
        ScriptHost::Outside("UPDATE dbo.keyless_rows SET name = 'theirs' WHERE id = 1");
        host.ClearDebug();
        // The same value again is no change.
        EXPECT_EQ(host.Run("ALIAS @q.name = one; _UPDATE @q"), -103);
        EXPECT_TRUE(host.Traced("No DIRTY:SELECT id, name FROM dbo.keyless_rows WHERE id = 1"));
        EXPECT_FALSE(SentGenerated());
        EXPECT_EQ(Keyless(1), "theirs");

        sFieldsManager* fields = sRuntimeHost::findsFieldsManager("@q");
        ASSERT_NE(fields, nullptr);
        sTable* table = fields->GetTable();
        table->Edit();
        EXPECT_FALSE(table->IsAnyFieldDirty());
        EXPECT_TRUE(table->Update());
        EXPECT_EQ(table->GetEditMode(), CRecordset::noMode);
        EXPECT_EQ(Keyless(1), "theirs");
        EXPECT_EQ(host.Run("DESTROY @q"), -107);
    }
}

TEST_F(DirtyWrites, AKeyedEditOfARowChangedMeanwhileIsRefusedAndWritesNothing)
{
    // Keyed by the row's identity as it was read: the other connection's change is a new
    // version of the row, which the edit no longer finds.
    struct Case
    {
        const char* what;
        const char* edit;
    };
    for (const Case& c : {Case{"update", "ALIAS @k.name = ours; _UPDATE @k"},
                          Case{"delete", "_DELETE @k"}}) {
        SCOPED_TRACE(c.what);
        ScriptHost::Outside("UPDATE dbo.keyless_rows SET name = 'one' WHERE id = 1");
        EXPECT_EQ(host.Run(OpenType(true)
                           + "STABLE @k SELECT id, name FROM dbo.keyless_rows WHERE id = 1"),
                  -208);
        ScriptHost::Outside("UPDATE dbo.keyless_rows SET name = 'theirs' WHERE id = 1");
        const std::string shown = host.RunFailing(c.edit, 8009);
        EXPECT_NE(shown.find(odbc::MessageText(odbc::Message::NoRowsAffected)),
                  std::string::npos)
            << shown;
        EXPECT_EQ(Keyless(1), "theirs");
        EXPECT_EQ(Keyless(2), "two");
        EXPECT_EQ(host.Run("DESTROY @k"), -107);
    }
    // Unchanged meanwhile, the keyed edit lands, and so does the next one of the same row.
    EXPECT_EQ(host.Run(OpenType(true)
                       + "STABLE @k SELECT id, name FROM dbo.keyless_rows WHERE id = 1; "
                         "ALIAS @k.name = ours; _UPDATE @k; ALIAS @k.name = ours2; _UPDATE @k"),
              -103);
    EXPECT_EQ(Keyless(1), "ours2");
    EXPECT_EQ(host.Run("_DELETE @k"), -104);
    EXPECT_EQ(Keyless(1), "(no row)");
    EXPECT_EQ(Keyless(2), "two");
}

TEST_F(DirtyWrites, MarksOfTheRecord)
{
    EXPECT_EQ(host.Run(OpenType(false)
                       + "STABLE @m SELECT id, name, amount, made FROM dbo.edit_rows "
                         "WHERE id = 1"),
              -208);
    sFieldsManager* fields = sRuntimeHost::findsFieldsManager("@m");
    ASSERT_NE(fields, nullptr);
    sTable& table = *fields->GetTable();
    sOneRecord& record = table.WriteRecord();
    struct Case
    {
        const char* column;
        const char* text;
        std::uint8_t marks;
    };
    const std::uint8_t dirty = sOneRecord::Dirty;
    const std::uint8_t null = sOneRecord::Dirty | sOneRecord::WriteNull;
    for (const Case& c : {Case{"name", "NULL", null}, Case{"name", "null", null},
                          Case{"name", "", dirty}, Case{"name", "x", dirty},
                          Case{"amount", "", null}, Case{"amount", "0", dirty},
                          Case{"made", "", null}, Case{"made", "2002-02-02", dirty}}) {
        SCOPED_TRACE(std::string(c.column) + "=" + c.text);
        const int index = fields->GetFieldNo(c.column);
        record.SetFldText(index, c.text);
        table.SetNULLtoFields(index);
        EXPECT_EQ(record.GetMarks(index), c.marks);
    }
    EXPECT_THROW(table.SetNULLtoFields(static_cast<int>(record.GetCount())), std::invalid_argument);

    // A failed edit puts the marks back as they were when it began.
    record.ClearMarks();
    fields->SetFldText(fields->GetFieldNo("name"), "changed");
    table.Edit();
    EXPECT_TRUE(table.IsDBFieldDirty());
    EXPECT_EQ(record.GetMarks(fields->GetFieldNo("name")), sOneRecord::Dirty);
    record.SetMarks(fields->GetFieldNo("amount"), sOneRecord::Dirty);
    table.CancelUpdate();
    EXPECT_TRUE(table.IsAnyFieldDirty());
    EXPECT_FALSE(record.IsDirty(fields->GetFieldNo("amount")));
    // Without an edit mode nothing counts as dirty, and an update is an illegal mode.
    EXPECT_FALSE(table.IsDBFieldDirty());
    EXPECT_THROW(table.Update(), sException);
    // A record read again has no marks.
    table.MoveFirstEx();
    EXPECT_FALSE(table.IsAnyFieldDirty());
}

TEST_F(DirtyWrites, AnUpdateOfAQueryWithoutConditionIsRefused)
{
    EXPECT_EQ(host.Run(OpenType(false) + "STABLE @all SELECT id, name FROM dbo.edit_rows"),
              -208);
    sFieldsManager* fields = sRuntimeHost::findsFieldsManager("@all");
    ASSERT_NE(fields, nullptr);
    fields->SetFldText(fields->GetFieldNo("name"), "every");
    fields->GetTable()->Edit();
    EXPECT_FALSE(fields->GetTable()->Update());
    EXPECT_EQ(Row(1), "one|first|1.5|2001-01-01");
}


TEST_F(DirtyWrites, FieldListsForStatementText)
{
    EXPECT_EQ(host.Run(OpenType(false)
                       + "STABLE @s SELECT id, name, amount, made, id * 2 FROM dbo.edit_rows "
                         "WHERE id = 1"),
              -208);
    sFieldsManager* fields = sRuntimeHost::findsFieldsManager("@s");
    ASSERT_NE(fields, nullptr);
    sTable& table = *fields->GetTable();
    fields->SetFldText(fields->GetFieldNo("name"), "O'Neil");
    fields->SetFldText(fields->GetFieldNo("made"), "");
    fields->SetFldText(4, "9");
    struct Case
    {
        int kind;
        const char* prefix;
        unsigned options;
        int from;
        int to;
        const char* list;
    };
    for (const Case& c : {
             // Assignments of the dirty plain fields only: the expression is left out.
             Case{2, "", 0, 0, 0, "name='O''Neil',made=NULL"},
             Case{2, "", 0x2, 0, 2, "id=1,name='O''Neil'"},
             Case{2, "", 0x8, 0, 0, "f2='O''Neil',f4=NULL,f5=9"},
             Case{0, "", 0, 0, -1, "id,name,amount,made"},
             Case{0, "", 0x8, 1, 3, "f2,f3"},
             Case{1, "", 0, 0, -1, "1,'O''Neil',1.5,NULL"},
             // The server counts as SQL Server 7 or later: dotted names are quoted.
             Case{0, "dbo.edit_rows", 0x1, 0, 2,
                  "\"dbo\".\"edit_rows\".\"id\",\"dbo\".\"edit_rows\".\"name\""},
             Case{0, "dbo.edit_rows", 0x4, 0, 2, "dbo_edit_rows_id,dbo_edit_rows_name"},
             Case{0, "other", 0, 0, 0, ""},
         }) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.prefix << " " << c.options << " "
                                        << c.from << " " << c.to);
        EXPECT_EQ(table.GetSqlString(c.kind, c.prefix, c.options, c.from, c.to), c.list);
    }
    // A number field's text goes as it stands only when it is a plain decimal number;
    // anything else is written as a literal, never as SQL.
    struct Number
    {
        const char* text;
        const char* written;
    };
    for (const Number& n : {Number{"12", "12"}, Number{"-1.5", "-1.5"}, Number{"+2.25e-3", "+2.25e-3"},
                            Number{"1E10", "1E10"}, Number{".5", ".5"},
                            Number{"1) OR (1=1", "'1) OR (1=1'"}, Number{"inf", "'inf'"},
                            Number{"-Infinity", "'-Infinity'"}, Number{"nan", "'nan'"},
                            Number{"nan(abc)", "'nan(abc)'"}, Number{"0x1A", "'0x1A'"},
                            Number{"0x1p3", "'0x1p3'"}, Number{"1e", "'1e'"}, Number{"5.", "'5.'"},
                            Number{"1.2.3", "'1.2.3'"}, Number{"- 1", "'- 1'"}}) {
        SCOPED_TRACE(n.text);
        fields->SetFldText(fields->GetFieldNo("amount"), n.text);
        EXPECT_EQ(table.GetSqlString(1, "", 0, 2, 3), n.written);
    }
    // An owner left out of a dotted name is the default owner.
    fields->GetsField(3)->SetNameHeadingMask("other..made", nullptr, nullptr);
    EXPECT_EQ(table.GetSqlString(0, "", 0x1, 3, 4), "\"other\".dbo.\"made\"");
}

}

TEST_F(MemoWrites, ASegmentIsReadByItsNumberAndTheMemoColumnByAnyOfItsNames)
{
    sFieldsManager* fields = Query("@g", 1);
    ASSERT_NE(fields, nullptr);
    sTable& table = *fields->GetTable();
    sOneRecord& record = fields->GetCurRecord() ? *fields->GetCurRecord()
                                                : table.GetInnersOneRecord();
    ASSERT_EQ(table.PutSegment(record, 1, "второй"), 1);
    struct Case
    {
        int number;
        const char* text;
    };
    const Case cases[] = {
        {0, "abc"}, {20000, "abc"}, {26000, "abc"}, {20001, "второй"}, {26001, "второй"},
        {20005, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        std::string text = "old";
        EXPECT_EQ(table.GetSegment(c.number, text), 1);
        EXPECT_EQ(text, c.text);
    }
    // A query without a memo column has no segments.
    ASSERT_EQ(host.Run("STABLE @plain SELECT id, name FROM dbo.script_items WHERE id = 1"), -208);
    sFieldsManager* plain = sRuntimeHost::findsFieldsManager("@plain");
    ASSERT_NE(plain, nullptr);
    std::string text = "old";
    EXPECT_EQ(plain->GetTable()->GetSegment(0, text), 0);
    EXPECT_EQ(text, "");
}

TEST_F(RecordWrites, ARecordForAnOemConnectionTakesThePageOfItsServer)
{
    ASSERT_EQ(host.Run("STABLE @o SELECT id, name, CAST(NULL AS varchar(10)) AS note, "
                       "CAST('2024-01-02' AS date) AS day FROM dbo.script_items WHERE id = 1"),
              -208);
    sFieldsManager* fields = sRuntimeHost::findsFieldsManager("@o");
    ASSERT_NE(fields, nullptr);
    sTable& table = *fields->GetTable();
    sOneRecord& record = table.WriteRecord();
    record.SetFldText(1, "Ёж и ель");
    record.MarkDirty(1);
    const std::string day = record.GetFldText(3);
    // An ordinary connection: nothing changes.
    EXPECT_FALSE(table.CharToOemA());
    EXPECT_STREQ(record.GetFldText(1), "Ёж и ель");
    sSqlManager* connection = table.sqlManager();
    ASSERT_NE(connection, nullptr);
    const std::uint32_t before = connection->Oem2Ansi_On();
    EXPECT_TRUE(table.CharToOemA());
    connection->Oem2Ansi_Off(before);
    // "Ёж и ель" in the OEM page; the id, the date and the null as they were; the marks kept.
    EXPECT_EQ(std::string(record.GetFldText(1)), "\xF0\xA6 \xA8 \xA5\xAB\xEC");
    EXPECT_STREQ(record.GetFldText(0), "1");
    EXPECT_TRUE(record.IsNull(2));
    EXPECT_EQ(record.GetFldText(3), day);
    EXPECT_TRUE(record.IsDirty(1));
}
