// Script workers on a repository clone: the THREAD forms, workers writing on connections of
// their own seen from outside, periodic and held workers, a connection that does not open
// or is killed, WAIT cancelling a worker's statement, the hand-over of boxes and objects
// to the interface thread while it waits, and the exit stopping every worker.
#include "ShellApp.h"

#include <automation/Automation.h>
#include <interpreter/aAlias.h>
#include <interpreter/sException.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sXSet.h>
#include <shell/HandOver.h>
#include <shell/sThreadArray.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <ui/MessageBoxStyles.h>

#include <QAbstractButton>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

using namespace std::chrono_literals;

namespace {

const automation::Guid ProbeId = {0x7E3A9B20, 0x44C2, 0x4D1F,
                                  {0x8A, 0x61, 0x0C, 0x95, 0x2B, 0xE7, 0x13, 0x5D}};

// The thread an object's method last ran on.
std::atomic<std::thread::id>& ProbeThread()
{
    // Atomic because it is written on the thread that runs the object's method and read by the
    // test's own thread.
    static std::atomic<std::thread::id> thread;
    return thread;
}

// An automation object whose one method notes the thread it runs on. A worker's script calls it,
// and the test then compares the noted id with its own.
class Probe : public automation::DispatchObject
{
public:
    Probe()
    {
        AddMethod("Where", {}, [](const automation::Arguments&) {
            ProbeThread() = std::this_thread::get_id();
            return automation::Variant(1);
        });
    }
};

// The test's own thread plays the interface thread here. A worker's box or object call gets
// through only while this thread waits in Until or in a THREAD WAIT. Results are read back from
// dbo.thr_rows, where each script writes its own `who`, so tests with several workers can tell
// them apart.
class Threads : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Registered once for the suite, under the name the script in
        // BoxesAndObjectsOfAWorkerRunOnTheInterfaceThread uses. The factory makes a new Probe at
        // each call.
        automation::RegisterClass({ProbeId, "QuorTest.ThreadProbe", "Probe", false, true,
                                   [] { return automation::DispatchPtr(std::make_shared<Probe>()); },
                                   {}, {}, {}});
    }
    void SetUp() override
    {
        // The table outlives a test, so it is emptied before each one. The row counts below rely
        // on starting from zero.
        ShellApp::Outside("CREATE TABLE IF NOT EXISTS dbo.thr_rows (id integer, who varchar(20)); "
                          "TRUNCATE dbo.thr_rows");
        app.DoInit_xFunction();
        connection = app.GetFirstConnect();
    }
    // Runs before `app` is destroyed, also after a failed ASSERT, so that a worker still running
    // is stopped while the application it works with exists.
    void TearDown() override { app.StopWorkers(10s); }

    // A THREAD call in the function-call state: its code and value.
    std::int32_t Call(std::string text, std::string& value)
    {
        return ShellApp::CallFunction(connection, "THREAD", std::move(text), value);
    }
    void Start(const std::string& text)
    {
        std::string value;
        // A fatal failure here returns from Start only. The calling test goes on, which is why
        // many tests check the held record next.
        ASSERT_EQ(Call(text, value), 0) << text;
    }
    std::string Wait(const std::string& name, int milliseconds)
    {
        std::string value;
        // The code of the call must be 0 whatever became of the worker. The outcome is in the
        // value: "0" for a name not found or a worker that was stopped, "259" for one that has not
        // ended within the time.
        EXPECT_EQ(Call("WAIT " + name + ", " + std::to_string(milliseconds), value), 0);
        return value;
    }
    // Waits serving hand-overs, as the interface thread does.
    bool Until(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s)
    {
        return app.HandOver().WaitServing(done, limit);
    }
    int Rows(const std::string& who)
    {
        // `who` goes into the statement as it stands, so it must hold no quote.
        return std::stoi(ShellApp::OutsideValue("SELECT count(*) FROM dbo.thr_rows WHERE who = '"
                                                + who + "'"));
    }
    int Sleeping(const char* seconds)
    {
        // Counts sessions by the literal seconds of their sleep: "31" looks for pg_sleep(31). Each
        // test therefore takes a number of its own. The second condition leaves out this query,
        // whose text holds the pattern too. The server keeps showing an idle session's last
        // statement, so a zero means that the session has gone or has moved on to another
        // statement.
        return std::stoi(ShellApp::OutsideValue(
            std::string("SELECT count(*) FROM pg_stat_activity WHERE query LIKE "
                        "'%pg_sleep(")
            + seconds + ")%' AND query NOT LIKE '%pg_stat_activity%'"));
    }
    std::string Login() const
    {
        // The application name lets a test find these sessions in pg_stat_activity.
        return "LOGIN '" + testsupport::TestConnectString("QuorWorker") + "'";
    }
    bool Traced(const std::string& part) const
    {
        for (const std::string& line : app.TraceCopy())
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    ShellApp app;
    // Set anew from `app` in SetUp and not deleted here.
    sSqlManager* connection = nullptr;
};

TEST_F(Threads, StartFormsAreCheckedBeforeAnythingRuns)
{
    // SAVE without a number keeps the worker after its script has run, so the name stays taken for
    // the second case below.
    Start("@held LOGIN SAVE, {SELECT 1}");
    struct Case
    {
        const char* text;
        std::int32_t code;
    };
    // 8062 answers a name without the leading @ and a name already in use. 824 answers a body
    // whose bracket is not closed, with { and ( alike.
    const Case cases[] = {
        {"held, {SELECT 1}", 8062},
        {"@held, {SELECT 1}", 8062},
        {"@open, {SELECT 1", 824},
        {"@open LOGIN, (SELECT 1", 824},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string value;
        EXPECT_EQ(Call(c.text, value), c.code);
    }
    // A refused start must leave no record, or the name would stay taken.
    EXPECT_EQ(app.Threads().FindThread("@open"), nullptr);
    EXPECT_EQ(Wait("@nobody", 0), "0");
    EXPECT_EQ(Wait("@nobody", 100), "0");
    // A wait of 0 asks the worker to stop and takes it off the list, as the next check shows.
    EXPECT_EQ(Wait("@held", 0), "0");
    EXPECT_EQ(app.Threads().FindThread("@held"), nullptr);
}

TEST_F(Threads, WorkersWriteOnConnectionsOfTheirOwnSeenFromOutside)
{
    Start("@one " + Login() + ", {INSERT INTO dbo.thr_rows VALUES (1, 'one')}");
    Start("@two LOGIN LOW, {INSERT INTO dbo.thr_rows VALUES (2, 'two')}");
    // The script may be a variable's value.
    connection->put_aAlias("INSERT INTO dbo.thr_rows VALUES (3, 'three')", "thr_script", 0,
                           AliasString, 0);
    // The colon hands over the value of thr_script as the body, in place of a bracketed text.
    Start("@three LOGIN HIGH, :thr_script");
    // Without SAVE a worker leaves the list by itself when its script is done.
    EXPECT_TRUE(Until([this] { return app.Threads().GetSize() == 0; }));
    EXPECT_EQ(Rows("one"), 1);
    EXPECT_EQ(Rows("two"), 1);
    EXPECT_EQ(Rows("three"), 1);
    // No worker's connection is left behind.
    EXPECT_TRUE(Until([] {
        // Polled, since the server may list a session for a moment after its client has closed it.
        return ShellApp::OutsideValue("SELECT count(*) FROM pg_stat_activity "
                                      "WHERE application_name = 'QuorWorker'")
               == "0";
    }));
}

TEST_F(Threads, WithoutLoginNothingIsOpenedAndTheStatementFails)
{
    // The interpreter's error, shown by the interface thread.
    testsupport::ModalDriver driver;
    // The answer is prepared before the start, because the box opens inside Until and would
    // otherwise hold this thread there.
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& request) {
        EXPECT_NE(request.text.find("Соединение или оператор не открыты"), std::string::npos)
            << request.text;
    });
    Start("@bare NOLOGIN, {INSERT INTO dbo.thr_rows VALUES (4, 'bare')}");
    // Holding the record lets the test ask for its state after the worker has left the list.
    const std::shared_ptr<sThreadStruct> record = app.Threads().Hold("@bare");
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(Until([&record] { return record->Finished(); }));
    EXPECT_EQ(Rows("bare"), 0);
}

TEST_F(Threads, PeriodicAndHeldWorkersRunUntilStopped)
{
    // With a number after SAVE the script is repeated, so one worker brings the count to three.
    Start("@tick LOGIN SAVE 100, {INSERT INTO dbo.thr_rows VALUES (5, 'tick')}");
    EXPECT_TRUE(Until([this] { return Rows("tick") >= 3; }));
    // A limit above 0 only waits. The worker is still listed afterwards and goes on until the wait
    // of 0.
    EXPECT_EQ(Wait("@tick", 50), "259");
    EXPECT_NE(app.Threads().FindThread("@tick"), nullptr);
    EXPECT_EQ(Wait("@tick", 0), "0");
    const int ticks = Rows("tick");
    // Longer than the period of 100, so a worker still running would add rows and change the
    // count.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(Rows("tick"), ticks);

    Start("@once LOGIN SAVE, {INSERT INTO dbo.thr_rows VALUES (6, 'once')}");
    EXPECT_TRUE(Until([this] { return Rows("once") == 1; }));
    // Time for a second run, which must not come: SAVE without a number runs the script once and
    // then holds the worker.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(Rows("once"), 1);
    EXPECT_EQ(Wait("@once", 20), "259");
    EXPECT_EQ(Wait("@once", 0), "0");
}

TEST_F(Threads, AConnectionThatDoesNotOpenEndsTheWorkerWithItsCode)
{
    // Turns the trace on, which the Traced checks below need.
    sRuntimeHost::m_flags |= 0x40;
    std::string wrong = testsupport::TestConnectString("QuorWorker");
    // Skips the four characters of "PWD=" and replaces up to the next semicolon: in "PWD=abc;" the
    // three characters abc go. The connect string must hold "PWD=".
    const std::size_t at = wrong.find("PWD=") + 4;
    wrong.replace(at, wrong.find(';', at) - at, "{NotThePassword77}");
    Start("@denied LOGIN '" + wrong + "', {INSERT INTO dbo.thr_rows VALUES (7, 'denied')}");
    const std::shared_ptr<sThreadStruct> record = app.Threads().Hold("@denied");
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(Until([&record] { return record->Finished(); }));
    EXPECT_EQ(record->ExitCode(), 8073);
    EXPECT_TRUE(Traced("the connection did not open"));
    // The connect string is part of the THREAD text, so this proves that its password is masked on
    // the way to the trace.
    EXPECT_FALSE(Traced("NotThePassword77"));
    EXPECT_EQ(Rows("denied"), 0);
}

TEST_F(Threads, AKilledWorkerConnectionEndsThatWorkerOnly)
{
    sRuntimeHost::m_flags |= 0x40;
    testsupport::ModalDriver driver;
    Start("@killed LOGIN, {SELECT pg_sleep(31)}");
    const std::shared_ptr<sThreadStruct> record = app.Threads().Hold("@killed");
    ASSERT_NE(record, nullptr);
    // Fatal on failure: the statement must be running on the server before its session is ended.
    ASSERT_TRUE(Until([this] { return Sleeping("31") == 1; }));
    // Ends the whole session, not just its statement. This query holds the searched text itself,
    // so its own pid is left out.
    ShellApp::Outside("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE query LIKE "
                      "'%pg_sleep(31)%' AND pid <> pg_backend_pid()");
    EXPECT_TRUE(Until([&record] { return record->Finished(); }));
    EXPECT_NE(record->ExitCode(), 0);
    EXPECT_TRUE(Traced("THREAD @killed: ended with code"));
    // The program's own connection goes on.
    std::string text = "INSERT INTO dbo.thr_rows VALUES (8, 'after')";
    // Zero or less counts as success here.
    EXPECT_LE(connection->sqlPrepare(text.data(), true), 0);
    EXPECT_EQ(Rows("after"), 1);
}

TEST_F(Threads, StoppingAWorkerCancelsItsStatementOnly)
{
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    Start("@long LOGIN, {SELECT pg_sleep(60)}");
    // The first statement must be on the server, and so hold the lock, before the second worker
    // starts. Otherwise the second could run first and prove nothing.
    ASSERT_TRUE(Until([this] { return Sleeping("60") == 1; }));
    // The second waits for the statement lock the first holds.
    Start("@next LOGIN, {INSERT INTO dbo.thr_rows VALUES (9, 'next')}");
    EXPECT_EQ(Wait("@long", 0), "0");
    // The server ends the cancelled statement a moment after the cancel is sent.
    EXPECT_TRUE(Until([this] { return Sleeping("60") == 0; }));
    // The row arrives only if the cancel released the lock and left the second worker's statement
    // alone.
    EXPECT_TRUE(Until([this] { return Rows("next") == 1; }));
}

TEST_F(Threads, AWorkerThatDoesNotEndIsLeftToEndOnItsOwn)
{
    // Shortens the time WAIT gives a stopped worker, so the test does not sit through the usual
    // limit.
    app.SetWorkerWaitLimit(300ms);
    // The worker needs this lock to open its connection. While the test holds it, the worker can
    // neither work nor react to the stop.
    std::unique_lock held(sXSet::m_crit_ODBC);
    Start("@stuck LOGIN, {INSERT INTO dbo.thr_rows VALUES (10, 'stuck')}");
    const std::shared_ptr<sThreadStruct> record = app.Threads().Hold("@stuck");
    testsupport::ModalDriver driver;
    // Runs while WAIT shows its box. It must click a button, or the call below would not return.
    driver.HandleMessageBox([](QMessageBox& box) {
        std::filesystem::create_directories(QUOR_TEST_PICTURES);
        EXPECT_TRUE(box.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/thread-wait.png")));
        EXPECT_NE(box.text().indexOf(QStringLiteral("@stuck")), -1);
        box.buttons().front()->click();
    });
    EXPECT_EQ(Wait("@stuck", 0), "259");
    // The name is free again although the thread still runs. Only the held record can tell when it
    // ends.
    EXPECT_EQ(app.Threads().FindThread("@stuck"), nullptr);
    // Lets the worker through. Waiting for its end before this would run into the limit of Until.
    held.unlock();
    EXPECT_TRUE(Until([&record] { return record->Finished(); }));
}

TEST_F(Threads, BoxesAndObjectsOfAWorkerRunOnTheInterfaceThread)
{
    std::atomic<std::thread::id> boxThread;
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK, [&boxThread](const ui::MessageBoxRequest& request) {
        boxThread = std::this_thread::get_id();
        EXPECT_EQ(request.text, "из потока");
    });
    // Cleared to the id of no thread, so a value left by an earlier call cannot pass the check
    // below.
    ProbeThread() = std::thread::id();
    Start("@shows NOLOGIN, {MSG [из потока], 2, 0; EXECUTE xOCX(QuorTest.ThreadProbe AS AutoProbe; "
          "AutoProbe.Where())}");
    const std::shared_ptr<sThreadStruct> record = app.Threads().Hold("@shows");
    // WAIT itself must serve the box and the object here, as no Until runs. Its value is "259"
    // although the worker has finished, so the outcome is read from the record.
    EXPECT_EQ(Wait("@shows", 20000), "259");
    EXPECT_TRUE(record->Finished());
    EXPECT_EQ(record->ExitCode(), 0);
    EXPECT_EQ(boxThread.load(), std::this_thread::get_id());
    EXPECT_EQ(ProbeThread().load(), std::this_thread::get_id());
    CLaunchpadApp::FreeAllOcx();
}

TEST_F(Threads, AWorkerWorksWithTheVariablesItStartedWith)
{
    connection->put_aAlias("11", "thr_seen", 0, AliasLong, 0);
    connection->put_aAlias("5", "thr_kept", 0, AliasLong, 0);
    // Declared outside the block, as it is needed after the lock is released.
    std::shared_ptr<sThreadStruct> record;
    {
        // The worker waits for the statement lock while it opens; meanwhile this thread
        // changes the variable it reads and adds and frees others.
        std::unique_lock held(sXSet::m_crit_ODBC);
        // The worker starts with thr_seen = 11 and inserts 11, then sets 33 and 44 and inserts 77.
        // Reading this thread's variables instead would give 22 for the first row.
        Start("@seer LOGIN, {INSERT INTO dbo.thr_rows VALUES (thr_seen, 'seer'); "
              "ALIAS thr_seen = 33; ALIAS thr_own = 44; ALIAS thr_kept = 6; "
              "INSERT INTO dbo.thr_rows VALUES (thr_seen + thr_own, 'seer')}");
        record = app.Threads().Hold("@seer");
        ASSERT_NE(record, nullptr);
        connection->put_aAlias("22", "thr_seen", 0, AliasLong, 0);
        // Many additions and a few removals change the set of variables while the worker is under
        // way. Its own set must not notice.
        for (int i = 0; i < 40; ++i)
            connection->put_aAlias(std::to_string(i).c_str(), ("thr_more" + std::to_string(i)).c_str(),
                                   0, AliasLong, 0);
        app.doFree("thr_more0,thr_more1,thr_more2", app.FixedVariables());
    }
    ASSERT_TRUE(Until([&record] { return record->Finished(); }));
    EXPECT_EQ(record->ExitCode(), 0);
    EXPECT_EQ(ShellApp::OutsideValue("SELECT string_agg(id::text, ',' ORDER BY id) "
                                     "FROM dbo.thr_rows WHERE who = 'seer'"),
              "11,77");
    // What the worker changed stays its own.
    ASSERT_NE(app.GetaAlias("thr_seen", nullptr), nullptr);
    // 22 is this thread's later value. The worker's 33 would mean that both share one set.
    EXPECT_STREQ(app.GetaAlias("thr_seen", nullptr)->GetText(), "22");
    EXPECT_STREQ(app.GetaAlias("thr_kept", nullptr)->GetText(), "5");
    EXPECT_EQ(app.GetaAlias("thr_own", nullptr), nullptr);
}

TEST_F(Threads, WorkHandedOverSeesTheVariablesOfItsWorker)
{
    // The worker starts with this 3. If the box's answer went to this thread's variables, the
    // worker would insert 3.
    connection->put_aAlias("3", "_RESULT", 0, AliasLong, 0);
    connection->put_aAlias("theirs", "thr_whose", 0, AliasString, 0);
    std::string seen;
    testsupport::ModalDriver driver;
    // Runs on this thread, yet must read "mine", the value set in the worker's script, not
    // "theirs".
    driver.AnswerMessageBox(IDOK, [this, &seen](const ui::MessageBoxRequest&) {
        const aAlias* variable = app.GetaAlias("thr_whose", nullptr);
        seen = variable ? variable->GetText() : "(none)";
    });
    Start("@asks LOGIN, {ALIAS thr_whose = mine; MSG [вопрос], 2, 0; "
          "INSERT INTO dbo.thr_rows VALUES (_RESULT, 'asks')}");
    const std::shared_ptr<sThreadStruct> record = app.Threads().Hold("@asks");
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(Until([&record] { return record->Finished(); }));
    EXPECT_EQ(record->ExitCode(), 0);
    // The box ran on this thread with the worker's variables; its answer went to them.
    EXPECT_EQ(seen, "mine");
    EXPECT_EQ(ShellApp::OutsideValue("SELECT id FROM dbo.thr_rows WHERE who = 'asks'"), "10");
    EXPECT_STREQ(app.GetaAlias("_RESULT", nullptr)->GetText(), "3");
    EXPECT_STREQ(app.GetaAlias("thr_whose", nullptr)->GetText(), "theirs");
}

TEST_F(Threads, AWorkerOpensLikeItsCallerAfterTheCallerHasGone)
{
    auto caller = std::make_unique<sSqlManager>(*connection, nullptr);
    ASSERT_EQ(caller->OpenLikeMe(*connection, 2), 1);
    std::shared_ptr<sThreadStruct> record;
    {
        // Keeps the worker from opening until the caller is gone. The block ends only after
        // caller.reset().
        std::unique_lock held(sXSet::m_crit_ODBC);
        std::string value;
        // Called through `caller` and not `connection`, so it is the caller's settings that the
        // worker must have taken over at the start.
        ASSERT_EQ(ShellApp::CallFunction(caller.get(), "THREAD",
                                         "@orphan LOGIN, {INSERT INTO dbo.thr_rows VALUES (12, "
                                         "'orphan')}",
                                         value),
                  0);
        record = app.Threads().Hold("@orphan");
        ASSERT_NE(record, nullptr);
        // The caller's next statements change its mode; then it closes and goes, all
        // before the worker opens.
        const std::uint32_t before = caller->error_Off();
        caller->error_On(before);
        // From here a worker that still looked at its caller would read a destroyed object.
        caller.reset();
    }
    ASSERT_TRUE(Until([&record] { return record->Finished(); }));
    EXPECT_EQ(record->ExitCode(), 0);
    EXPECT_EQ(Rows("orphan"), 1);
}

TEST_F(Threads, TheExitStopsEveryWorkerWithinItsBound)
{
    // Three states to stop: inside a server statement, repeating by period, and waiting for a box.
    Start("@sleeper LOGIN, {SELECT pg_sleep(62)}");
    Start("@ticker LOGIN SAVE 100, {SELECT 1}");
    ASSERT_TRUE(Until([this] { return Sleeping("62") == 1; }));
    // Its box waits for the interface thread, which does not serve it before the exit.
    Start("@asker NOLOGIN, {MSG 'никто не ответит'}");
    // A plain sleep, as Until would serve the box and let the asker end by itself.
    std::this_thread::sleep_for(200ms);
    const auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(app.StopWorkers(10s), 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - began, 10s);
    EXPECT_EQ(app.Threads().GetSize(), 0u);
    // The box nobody answered must be withdrawn too, not left queued.
    EXPECT_EQ(app.HandOver().Pending(), 0u);
    EXPECT_EQ(Sleeping("62"), 0);
}

}
