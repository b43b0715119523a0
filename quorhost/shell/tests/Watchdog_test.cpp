// The watchdog on a repository clone: F8 held after the idle limit cancels the running
// statement of the interface thread and never a worker's, Ctrl+F8, Shift+F8 and no key let
// it finish, a handle whose lock has ended is never cancelled, a stop ends the thread at
// once, a write waiting for a locked row ends; and the keys the interface thread saw.
#include "ShellApp.h"

#include <interpreter/sSqlManager.h>
#include <interpreter/sXSet.h>
#include <odbc/CDBException.h>
#include <odbc/Statement.h>
#include <shell/Watchdog.h>
#include <shell/sThreadArray.h>
#include <odbc/Odbc.h>
#include <quordata/CDatabaseEx.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr shell::Watchdog::Timing Quick{300ms, 100ms};

class Watchdog : public ::testing::Test
{
protected:
    shell::HeldKeys Keys() const { return {f8.load(), ctrl.load(), shift.load()}; }
    // Runs the statement on the first connection, as the interface thread does; the
    // seconds it took.
    double Run(const char* sql)
    {
        std::string text = sql;
        const auto begin = Clock::now();
        app.GetFirstConnect()->sqlPrepare(text.data(), true);
        return std::chrono::duration<double>(Clock::now() - begin).count();
    }

    ShellApp app;
    std::atomic<bool> f8{false};
    std::atomic<bool> ctrl{false};
    std::atomic<bool> shift{false};
};

}

TEST_F(Watchdog, F8AloneCancelsAStatementThatKeepsTheInterfaceBusy)
{
    struct Case
    {
        const char* what;
        bool f8, ctrl, shift;
        bool cancels;
    };
    const Case cases[] = {
        {"F8", true, false, false, true},
        {"Ctrl+F8", true, true, false, false},
        {"Shift+F8", true, false, true, false},
        {"no key", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f8 = c.f8;
        ctrl = c.ctrl;
        shift = c.shift;
        sThreadArray threads;
        shell::Watchdog watchdog([this] { return Keys(); }, Quick);
        watchdog.Start(threads);
        threads.ResumeThread();
        watchdog.SignalAlive();
        testsupport::ModalDriver driver;
        if (c.cancels)
            driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
                EXPECT_NE(box.text.find("57014"), std::string::npos) << box.text;
            });
        const double seconds = Run("SELECT pg_sleep(2)");
        // The watchdog counts a cancel once the server has taken it, which may be after the
        // statement it ended has returned here: its thread is waited for first.
        watchdog.Stop();
        EXPECT_EQ(watchdog.Cancelled(), c.cancels ? 1 : 0);
        if (c.cancels)
            EXPECT_LT(seconds, 1.5) << "cancelled after the idle limit and one poll";
        else
            EXPECT_GE(seconds, 2.0);
        EXPECT_EQ(sXSet::GetRunningStatement(), nullptr);
        watchdog.Stop();
    }
}

// A write whose row another session holds keeps the interface thread busy through its
// attempts, each waiting the lock time-out (5 s by default): with the watchdog's own limit,
// F8 held ends it with the server's message about 6 s after the last idle moment, on the
// keyed and on the generated path, and nothing is written.
TEST_F(Watchdog, F8HeldEndsAWriteWaitingForALockedRow)
{
    ShellApp::Outside("CREATE TABLE IF NOT EXISTS dbo.watched_rows (id integer PRIMARY KEY, "
                      "name varchar(20)); TRUNCATE dbo.watched_rows; "
                      "INSERT INTO dbo.watched_rows VALUES (1, 'one')");
    CDatabaseEx other;
    ASSERT_TRUE(other.OpenEx(testsupport::TestConnectString().c_str()));
    f8 = true;
    for (const char* openType : {"SET OPENTYPE = 0, 1, 3", "SET OPENTYPE = 2, 1, 3"}) {
        SCOPED_TRACE(openType);
        ASSERT_TRUE(other.BeginTrans());
        other.ExecuteSQL("SELECT id FROM dbo.watched_rows WHERE id = 1 FOR UPDATE",
                         odbc::TextDialect::Native);
        sThreadArray threads;
        shell::Watchdog watchdog([this] { return Keys(); });
        watchdog.Start(threads);
        threads.ResumeThread();
        testsupport::ModalDriver driver;
        std::string shown;
        driver.AnswerMessageBox(IDOK, [&shown](const ui::MessageBoxRequest& box) {
            shown = box.text;
        });
        watchdog.SignalAlive();
        const double seconds =
            Run((std::string(openType) + "; STABLE @w SELECT id, name FROM dbo.watched_rows "
                                         "WHERE id = 1; ALIAS @w.name = нет; _UPDATE @w")
                    .c_str());
        const auto ended = Clock::now();
        watchdog.Stop();
        EXPECT_EQ(watchdog.Cancelled(), 1);
        EXPECT_NE(shown.find("57014"), std::string::npos) << shown;
        EXPECT_GE(seconds, 5.0);
        // Measured between the watchdog's own stamps, so that a loaded machine slow to
        // reach the loop moves both alike.
        const auto alive = watchdog.LastAlive();
        const auto cancel = watchdog.LastCancel();
        ASSERT_TRUE(alive && cancel);
        const double armed = std::chrono::duration<double>(*cancel - *alive).count();
        EXPECT_GE(armed, 5.0);
        EXPECT_LE(armed, 6.5) << "the idle limit and a poll";
        EXPECT_LE(std::chrono::duration<double>(ended - *cancel).count(), 1.5)
            << "the cancelled attempt ends the write";
        watchdog.Stop();
        other.CommitTrans();
        EXPECT_EQ(ShellApp::OutsideValue("SELECT name FROM dbo.watched_rows WHERE id = 1"),
                  "one");
        std::string destroy = "DESTROY @w";
        app.GetFirstConnect()->sqlPrepare(destroy.data(), true);
    }
}

// A worker thread runs statements under the lock on a connection of its own, as a script
// worker does (not the program's background connection, which the interface thread reads
// the repository on), first a long one while the interface thread is busy without a
// statement, then short ones beside the interface thread's long one: F8 held cancels the
// interface thread's alone.
TEST_F(Watchdog, F8CancelsTheInterfaceThreadsStatementAndNeverAWorkersOne)
{
    f8 = true;
    sThreadArray threads;
    shell::Watchdog watchdog([this] { return Keys(); }, Quick);
    watchdog.Start(threads);
    threads.ResumeThread();
    watchdog.SignalAlive();

    std::atomic<bool> longDone{false};
    std::atomic<bool> stop{false};
    std::atomic<int> shortDone{0};
    double longSeconds = 0;
    std::string workerError;
    sSqlManager own;
    own.SetAttributes("", *app.GetFirstConnect());
    ASSERT_EQ(own.OpenLikeMe(*app.GetFirstConnect(), 2), 1);
    std::thread worker([&] {
        try {
            odbc::Statement statement(own);
            const auto run = [&statement](const char* sql) {
                sLockCritical lock(statement.Handle(), sXSet::m_crit_ODBC);
                statement.ExecuteDirect(sql);
                statement.DrainResults();
                statement.CloseCursor();
            };
            const auto begin = Clock::now();
            run("SELECT pg_sleep(1)");
            longSeconds = std::chrono::duration<double>(Clock::now() - begin).count();
            longDone = true;
            while (!stop) {
                run("SELECT pg_sleep(0.05)");
                ++shortDone;
            }
        } catch (const CDBException& e) {
            workerError = e.m_strError;
            longDone = true;
        }
    });
    // The interface thread stays busy past the idle limit while the worker's runs.
    while (!longDone)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(watchdog.Cancelled(), 0);
    while (shortDone == 0 && workerError.empty())
        std::this_thread::sleep_for(1ms);

    watchdog.SignalAlive();
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_NE(box.text.find("57014"), std::string::npos) << box.text;
    });
    // Long enough that a watchdog slowed by a loaded machine still cancels it first.
    const double seconds = Run("SELECT pg_sleep(10)");
    const int shortBefore = shortDone;
    std::this_thread::sleep_for(200ms);
    stop = true;
    worker.join();
    EXPECT_EQ(workerError, "") << "a statement of the worker failed";
    EXPECT_GE(longSeconds, 1.0);
    EXPECT_LT(seconds, 8.0) << "the interface thread's statement ran on";
    EXPECT_EQ(watchdog.Cancelled(), 1);
    EXPECT_GT(shortDone, shortBefore) << "the worker went on after the cancel";
    EXPECT_EQ(sXSet::GetRunningStatement(), nullptr);
    watchdog.Stop();
}

TEST_F(Watchdog, StatementsShorterThanTheIdleLimitAreNotCancelledWithF8Held)
{
    f8 = true;
    sThreadArray threads;
    shell::Watchdog watchdog([this] { return Keys(); }, Quick);
    watchdog.Start(threads);
    threads.ResumeThread();
    // The interface thread goes idle between the statements, as the main loop does.
    for (int statement = 0; statement < 3; ++statement) {
        watchdog.SignalAlive();
        EXPECT_LT(Run("SELECT pg_sleep(0.15)"), 1.0);
    }
    EXPECT_EQ(watchdog.Cancelled(), 0);
}

TEST_F(Watchdog, AHandleWhoseLockEndedIsNeverCancelled)
{
    // Not a real statement: a cancel of it would crash, so none may happen.
    const auto recorded = reinterpret_cast<SQLHSTMT>(std::uintptr_t{0x5A5A});
    {
        sLockCritical lock(recorded, sXSet::m_crit_ODBC);
        ASSERT_EQ(sXSet::GetRunningStatement(), recorded);
    }
    const std::thread::id self = std::this_thread::get_id();
    EXPECT_FALSE(sXSet::CancelIfRunning(self, recorded));
    EXPECT_FALSE(sXSet::CancelIfRunning(self, SQL_NULL_HSTMT));
}

TEST_F(Watchdog, StopEndsTheThreadAtOnceWhateverItWaitsFor)
{
    sThreadArray threads;
    shell::Watchdog waiting([this] { return Keys(); });
    waiting.Start(threads);
    threads.ResumeThread();
    auto begin = Clock::now();
    waiting.Stop();
    EXPECT_FALSE(waiting.IsRunning());
    EXPECT_LT(Clock::now() - begin, 500ms);

    // Watching a statement, polling the keys with nothing held.
    shell::Watchdog watching([this] { return Keys(); }, Quick);
    watching.Start(threads);
    threads.ResumeThread();
    watching.SignalAlive();
    std::thread stopper([&watching] {
        std::this_thread::sleep_for(600ms);
        const auto stopBegin = Clock::now();
        watching.Stop();
        EXPECT_LT(Clock::now() - stopBegin, 500ms);
    });
    Run("SELECT pg_sleep(1)");
    stopper.join();
    EXPECT_EQ(watching.Cancelled(), 0);
}

TEST_F(Watchdog, RunsAsTheThreadListsEntryDeleteFromUntilStopped)
{
    // Registered suspended: the entry is there, the thread waits to be resumed.
    sThreadArray threads;
    shell::Watchdog watchdog([this] { return Keys(); }, Quick);
    watchdog.Start(threads);
    sThreadStruct* entry = threads.FindThread("DELETE FROM");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(threads.GetSize(), 1u);
    EXPECT_EQ(threads.FindThread("delete from"), nullptr) << "names compare exactly";
    f8 = true;
    watchdog.SignalAlive();
    threads.ResumeThread();
    EXPECT_TRUE(watchdog.IsRunning());
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    Run("SELECT pg_sleep(2)");
    // The count follows the server's taking the cancel, which may come after the statement
    // has returned here.
    for (int i = 0; i < 500 && watchdog.Cancelled() == 0; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(watchdog.Cancelled(), 1) << "the resumed thread watches";

    // Its stop event ends it, and on leaving it takes its entry out of the list; the
    // list's shut-down has waited for it.
    entry->StopEvent().Set();
    threads.shutdown();
    EXPECT_FALSE(watchdog.IsRunning());
    EXPECT_EQ(threads.FindThread("DELETE FROM"), nullptr);
    EXPECT_EQ(threads.GetSize(), 0u);
}

TEST(WatchdogThread, AStopFromTheListLeavesNothingThatUsesTheWatchdogOnceItIsGone)
{
    sThreadArray threads;
    auto watchdog = std::make_unique<shell::Watchdog>([] { return shell::HeldKeys{}; }, Quick);
    watchdog->Start(threads);
    threads.ResumeThread();
    sThreadStruct* entry = threads.FindThread(shell::Watchdog::ThreadName);
    ASSERT_NE(entry, nullptr);
    entry->StopEvent().Set();
    const auto begin = Clock::now();
    while (watchdog->IsRunning() && Clock::now() - begin < 5s)
        std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(watchdog->IsRunning());
    // Gone at once, while its thread may still be leaving the list.
    watchdog.reset();
    threads.shutdown();
    EXPECT_EQ(threads.GetSize(), 0u);
}

TEST(ThreadList, ShutDownSignalsEveryStopEventAndWaitsForEveryThread)
{
    sThreadArray threads;
    std::atomic<int> ended{0};
    std::atomic<int> started{0};
    const auto body = [&](sThreadStruct& record) {
        ++started;
        shell::WaitForAny({&record.StopEvent()}, std::nullopt);
        // Slow to end: shut-down waits nonetheless.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ++ended;
        if (record.Name() == "@leaves")
            threads.RemoveSelf(record);
    };
    threads.Add("@stays", body);
    threads.Add("@leaves", body);
    EXPECT_EQ(started.load(), 0) << "suspended until resumed";
    threads.ResumeThread();
    threads.ResumeThread();
    threads.Add("@never", body);
    threads.shutdown();
    EXPECT_EQ(ended.load(), 2);
    EXPECT_EQ(started.load(), 2) << "one start each; a thread never resumed never runs";
    EXPECT_EQ(threads.GetSize(), 0u);
}

TEST(ThreadList, AStoppedThreadIsWaitedForAndItsRecordGoes)
{
    sThreadArray threads;
    std::atomic<bool> ended{false};
    threads.Add("@one", [&](sThreadStruct& record) {
        shell::WaitForAny({&record.StopEvent()}, std::nullopt);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ended = true;
    });
    threads.ResumeThread();
    EXPECT_FALSE(threads.killThread("@two"));
    EXPECT_TRUE(threads.killThread("@one"));
    EXPECT_TRUE(ended.load());
    EXPECT_EQ(threads.FindThread("@one"), nullptr);
}

TEST(ThreadList, AThreadThatStopsItselfKeepsItsRecordUntilItEnds)
{
    sThreadArray threads;
    std::atomic<bool> killed{false};
    std::atomic<int> stopSeen{-2};
    std::string name;
    std::atomic<bool> ended{false};
    threads.Add("@self", [&](sThreadStruct& record) {
        killed = threads.killThread("@self");
        // Still its own record: the stop is set on it, its name still readable.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        stopSeen = shell::WaitForAny({&record.StopEvent()}, std::chrono::milliseconds(0));
        name = record.Name();
        ended = true;
    });
    threads.ResumeThread();
    const auto begin = Clock::now();
    while (!ended && Clock::now() - begin < 5s)
        std::this_thread::sleep_for(1ms);
    threads.shutdown();
    EXPECT_TRUE(killed.load());
    EXPECT_EQ(stopSeen.load(), 0);
    EXPECT_EQ(name, "@self");
    EXPECT_EQ(threads.FindThread("@self"), nullptr);
}

// A thread started while the list shuts down stops itself and removes itself, as the
// watchdog does: the shut-down waits for it without holding what the removal needs.
TEST(ThreadList, AThreadStartedDuringShutDownThatStopsAndRemovesItselfIsWaitedFor)
{
    // Left behind if the shut-down hangs: its threads would wait on it for ever.
    auto* threads = new sThreadArray;
    std::atomic<bool> removed{false};
    threads->Add("@first", [threads, &removed](sThreadStruct& record) {
        shell::WaitForAny({&record.StopEvent()}, std::nullopt);
        threads->Add("@late", [threads, &removed](sThreadStruct& late) {
            threads->killThread("@late");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            threads->RemoveSelf(late);
            removed = true;
        });
        threads->ResumeThread();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
    threads->ResumeThread();
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([threads, done] {
        threads->shutdown();
        done->set_value();
    }).detach();
    ASSERT_EQ(finished.wait_for(10s), std::future_status::ready) << "the shut-down hangs";
    EXPECT_TRUE(removed.load()) << "the late thread was waited for";
    EXPECT_EQ(threads->GetSize(), 0u);
    delete threads;
}

// The shut-down has taken the thread to wait for it when the thread stops itself by name:
// its record stays valid while it runs on.
TEST(ThreadList, AThreadThatStopsItselfDuringShutDownKeepsItsRecord)
{
    sThreadArray threads;
    std::atomic<bool> killed{false};
    std::string name;
    threads.Add("@self", [&](sThreadStruct& record) {
        shell::WaitForAny({&record.StopEvent()}, std::nullopt);
        killed = threads.killThread("@self");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        name = record.Name();
    });
    threads.ResumeThread();
    threads.shutdown();
    EXPECT_TRUE(killed.load());
    EXPECT_EQ(name, "@self");
}

TEST(Events, AWaitTakesTheFirstSetEventOfItsListAndConsumesIt)
{
    shell::Event stop;
    shell::Event alive;
    alive.Set();
    stop.Set();
    EXPECT_EQ(shell::WaitForAny({&stop, &alive}, std::chrono::milliseconds(0)), 0);
    EXPECT_EQ(shell::WaitForAny({&stop, &alive}, std::chrono::milliseconds(0)), 1);
    const auto begin = Clock::now();
    EXPECT_EQ(shell::WaitForAny({&stop, &alive}, std::chrono::milliseconds(50)), -1);
    EXPECT_GE(Clock::now() - begin, 50ms);
    std::thread setter([&alive] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        alive.Set();
    });
    EXPECT_EQ(shell::WaitForAny({&stop, &alive}, std::nullopt), 1);
    setter.join();
    alive.Set();
    alive.Reset();
    EXPECT_EQ(shell::WaitForAny({&alive}, std::chrono::milliseconds(0)), -1);
}

TEST(SeenKeys, KeysTheInterfaceThreadSawStayHeldUntilReleasedOrTheApplicationLosesFocus)
{
    shell::SeenKeys seen;
    QWidget target;
    const auto send = [&target](QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                                bool repeat = false) {
        QKeyEvent event(type, key, modifiers, QString(), repeat);
        QCoreApplication::sendEvent(&target, &event);
    };
    send(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
    EXPECT_TRUE(seen.Held().f8);
    send(QEvent::KeyRelease, Qt::Key_F8, Qt::NoModifier, true);
    EXPECT_TRUE(seen.Held().f8) << "an auto-repeat release is no release";
    send(QEvent::KeyRelease, Qt::Key_F8, Qt::NoModifier);
    EXPECT_FALSE(seen.Held().f8);

    send(QEvent::KeyPress, Qt::Key_F8, Qt::ControlModifier);
    EXPECT_TRUE(seen.Held().f8);
    EXPECT_TRUE(seen.Held().ctrl);
    send(QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier);
    EXPECT_TRUE(seen.Held().shift);
    send(QEvent::KeyRelease, Qt::Key_Control, Qt::ShiftModifier);
    EXPECT_FALSE(seen.Held().ctrl);

    QEvent deactivate(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &deactivate);
    EXPECT_FALSE(seen.Held().f8);
    EXPECT_FALSE(seen.Held().shift);
}
