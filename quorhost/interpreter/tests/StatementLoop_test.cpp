// The parts of the interpreter that need no server: the ODBC lock and the handle it
// publishes, the connection's mode word and its scopes, the loop's splitting and flags, the
// call escape, the trace line, the readers of SQL texts and the reports of control codes.
#include "TestHost.h"

#include <interpreter/sException.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sUtil.h>
#include <interpreter/sXSet.h>

#include <testing/ModalDriver.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

// Two handles as the lock sees them: it only publishes them.
SQLHSTMT Handle(std::uintptr_t value)
{
    return reinterpret_cast<SQLHSTMT>(value);
}

TEST(sLockCritical, PublishesItsHandleAndPutsThePreviousBack)
{
    ASSERT_EQ(sXSet::GetRunningStatement(), nullptr);
    {
        sLockCritical outer(Handle(1), sXSet::m_crit_ODBC);
        EXPECT_EQ(sXSet::GetRunningStatement(), Handle(1));
        {
            // A nested lock without a handle leaves the outer one published.
            sLockCritical nested(SQL_NULL_HSTMT, sXSet::m_crit_ODBC);
            EXPECT_EQ(sXSet::GetRunningStatement(), Handle(1));
            // The same thread takes the lock again, a time-out of 0 included.
            sLockCritical again(Handle(2), sXSet::m_crit_ODBC, 0);
            EXPECT_EQ(sXSet::GetRunningStatement(), Handle(2));
        }
        EXPECT_EQ(sXSet::GetRunningStatement(), Handle(1));
    }
    EXPECT_EQ(sXSet::GetRunningStatement(), nullptr);
}

// Each thread publishes its own handle, the one it waits to run included, and restores
// only its own: once both locks have ended, neither thread's finished handle is published.
TEST(sLockCritical, EveryThreadPublishesAndRestoresItsOwnHandle)
{
    const std::thread::id holder = std::this_thread::get_id();
    std::atomic<bool> entered{false};
    std::thread waiter;
    {
        sLockCritical held(Handle(1), sXSet::m_crit_ODBC);
        waiter = std::thread([&entered, holder] {
            sLockCritical waiting(Handle(3), sXSet::m_crit_ODBC);
            entered = true;
            EXPECT_EQ(sXSet::GetRunningStatement(), Handle(3));
            EXPECT_EQ(sXSet::GetRunningStatement(holder), nullptr) << "the holder has left";
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // A cancel of a statement that has not started would be lost: nothing is published
        // for the waiter until it holds the lock.
        EXPECT_EQ(sXSet::GetRunningStatement(waiter.get_id()), nullptr);
        EXPECT_FALSE(entered);
        EXPECT_EQ(sXSet::GetRunningStatement(), Handle(1)) << "the holder's stays its own";
    }
    const std::thread::id waiterId = waiter.get_id();
    waiter.join();
    EXPECT_TRUE(entered);
    EXPECT_EQ(sXSet::GetRunningStatement(waiterId), nullptr);
    EXPECT_EQ(sXSet::GetRunningStatement(), nullptr);
}

// A thread that leaves the lock and takes it again at once, as a worker running statements
// back to back does, goes behind a thread already waiting: the waiter gets the lock after
// the pass under way, where a plain mutex let the worker keep it pass after pass.
TEST(sLockCritical, AThreadWaitingGetsTheLockBeforeOneThatTakesItAgain)
{
    constexpr int WorkerPasses = 200;
    std::atomic<int> passes{0};
    std::atomic<int> passesWhenTaken{-1};
    std::thread worker([&] {
        for (int pass = 0; pass < WorkerPasses; ++pass) {
            sLockCritical lock(Handle(5), sXSet::m_crit_ODBC);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ++passes;
        }
    });
    while (passes < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const int before = passes.load();
    {
        sLockCritical lock(Handle(6), sXSet::m_crit_ODBC);
        passesWhenTaken = passes.load();
        EXPECT_EQ(sXSet::GetRunningStatement(), Handle(6));
    }
    worker.join();
    EXPECT_LE(passesWhenTaken - before, 2) << "the waiter got the lock only after "
                                           << passesWhenTaken << " of " << WorkerPasses;
    // Free again, and nobody waiting: taken at once, re-entrant, and left whole.
    ASSERT_TRUE(sXSet::m_crit_ODBC.try_lock());
    ASSERT_TRUE(sXSet::m_crit_ODBC.try_lock());
    sXSet::m_crit_ODBC.unlock();
    sXSet::m_crit_ODBC.unlock();
    std::thread other([] {
        EXPECT_TRUE(sXSet::m_crit_ODBC.try_lock());
        sXSet::m_crit_ODBC.unlock();
    });
    other.join();
}

TEST(sSqlManager, ModeSwitchesRestoreTheOuterState)
{
    TestHost host;
    sSqlManager connection;
    const std::uint32_t first = connection.local_On();
    const std::uint32_t second = connection.local_On();
    connection.local_Off(second);
    EXPECT_TRUE(connection.is_local_On());
    connection.local_Off(first);
    EXPECT_FALSE(connection.is_local_On());
    // ErrorOFF set before stays set.
    connection.error_Off();
    const std::uint32_t saved = connection.error_Off();
    connection.error_On(saved);
    EXPECT_TRUE(connection.is_error_Off());
    connection.error_On();
    EXPECT_FALSE(connection.is_error_Off());
    // A closed connection cannot transact: the bit stays clear.
    connection.SetMode(sSqlManager::ErrorOffBit);
    EXPECT_EQ(connection.transaction_On(), connection.GetMode());
    EXPECT_FALSE(connection.is_transaction_On());
}

TEST(sSqlManager, ModeScopesPutBackWhatTheyChanged)
{
    TestHost host;
    sSqlManager connection;
    int owner = 0;
    connection.SetMode(sSqlManager::LocalOnBit | sSqlManager::NoAutoFreeBit
                       | sSqlManager::IntoFunctionBit);
    {
        sSqlManagerModeScope scope(connection, sSqlManager::LocalOnBit | sSqlManager::ThreadBit,
                                   sSqlManager::NoAutoFreeBit | sSqlManager::IntoFunctionBit,
                                   &owner);
        EXPECT_EQ(connection.GetOwnerValue(), &owner);
        EXPECT_FALSE(connection.GetNoAutoFree());
        connection.SetMode(sSqlManager::ProgressBit | sSqlManager::IntoExecuteBit);
    }
    // LocalOn was set before: nothing of the set mask is cleared.
    EXPECT_TRUE(connection.GetLocalOn());
    EXPECT_TRUE(connection.GetThread());
    EXPECT_TRUE(connection.GetNoAutoFree());
    EXPECT_TRUE(connection.is_intoFunction_On());
    EXPECT_FALSE(connection.is_intoExecute_On());
    EXPECT_FALSE(connection.is_progress_On());
    EXPECT_EQ(connection.GetOwnerValue(), nullptr);
    connection.ClrMode(0xFFFFFFFF);
    {
        sSqlManagerModeScope scope(connection, sSqlManager::ThreadBit, 0);
    }
    EXPECT_FALSE(connection.GetThread());
}

TEST(sSqlManager, SqlCodeIsOneLongVariable)
{
    TestHost host;
    sSqlManager connection;
    connection.put_sql_code_1(0);
    ASSERT_EQ(host.FixedVariables().GetSize(), 1u);
    const aAlias* code = host.FixedVariables()[0];
    EXPECT_EQ(code->GetType(), AliasLong);
    EXPECT_STREQ(code->GetText(), "0");
    connection.put_sql_code_1(0);
    connection.put_sql_code_1(-201);
    EXPECT_EQ(host.FixedVariables().GetSize(), 1u);
    EXPECT_STREQ(host.FixedVariables()[0]->GetText(), "-201");
}

TEST(sSqlManager, AClonesLoginAndServerFactsAreTheOthers)
{
    TestHost host;
    sSqlManager original;
    original.SetAttributes("main", "Source", "user", "secret");
    original.SetServerId(sSqlManager::ServerMsSql9);
    original.SetDateFormat("%d.%m.%Y");
    const sSqlManager copy(original, nullptr);
    EXPECT_EQ(copy.GetDictionary(), "Source");
    EXPECT_EQ(copy.GetUser(), "user");
    EXPECT_EQ(copy.GetPassword(), "secret");
    EXPECT_EQ(copy.GetServerId(), sSqlManager::ServerMsSql9);
    EXPECT_EQ(copy.GetDateFormat(), "%d.%m.%Y");
    EXPECT_EQ(copy.GetName(), "");
    EXPECT_EQ(sSqlManager(original, "Other").GetDictionary(), "Other");
}

struct LoopCase
{
    const char* script;
    std::uint32_t mode;
    int result;
    const char* a;
    const char* b;
};

TEST(sSqlManager, TheLoopSplitsStatementsAndObeysItsFlags)
{
    const LoopCase cases[] = {
        {"LET a := 1;; LET b := 2", 0, -200, "1", "2"},
        {"LET a := 1;; LET b := 2", sSqlManager::BreakOnZeroBit, -200, "1", nullptr},
        {"LET a := 1; /* a comment */ xy ; LET b := 2", 0, -200, "1", "2"},
        {"LET a := 'x;y' -- to the line's end\n; LET b := 2", 0, -200, "x;y", "2"},
        {"ALIAS n = 0; SCAN EXECUTE { LET n += 1; IF n == 2 THEN BREAK }; LET b := 1",
         sSqlManager::ThreadBit, -100, nullptr, nullptr},
        // "+" runs the statement a variable holds; one that is too short gives SQL_CODE.
        {"ALIAS s = LET b := 5; LET a := 1; + s", 0, -200, "1", "5"},
        {"LET a := 1; ALIAS v = ''; + v", 0, -221, "1", nullptr},
        // Loops of whole numbers, and one whose variable turns Real on the first pass.
        {"ALIAS a = 0; ALIAS b = 0; WHILE b !== 10 THEN { LET a := a + b % 7; LET b += 1 };"
         " LET a := a",
         0, -200, "24", "10"},
        {"ALIAS a = 5; ALIAS b = 0; WHILE b !== 2 THEN { LET a := a / 2; LET b += 1 };"
         " LET b := b",
         0, -200, "1.25", "2"},
        // A Real sum, one whose tenths show as 15 digits, and a text built a digit a pass.
        {"ALIAS a = 0; ALIAS b = 0; WHILE b !== 4 THEN { LET a := a + b * 0.5; LET b += 1 };"
         " LET b := b",
         0, -200, "3.", "4"},
        {"ALIAS a = 0; ALIAS b = 0; WHILE b !== 3 THEN { LET a := a + 0.1; LET b += 1 };"
         " LET b := b",
         0, -200, "0.3", "3"},
        {"ALIAS a AS STRING; ALIAS b = 0; WHILE b !== 3 THEN { LET a += '7'; LET b += 1 };"
         " LET b := b",
         0, -200, "777", "3"},
        // Conditions whose sides are whole numbers, and the others.
        {"LET b := 3; ALIAS x = -5; IF x == -5 THEN LET a := 1 ELSE LET a := 2", 0, -200, "1",
         "3"},
        {"LET b := 3; ALIAS x = -5; IF x !== 2 - 7 THEN LET a := 1 ELSE LET a := 2", 0, -200,
         "2", "3"},
        {"LET b := 3; ALIAS x = 7; ALIAS y = '7'; IF x == y THEN LET a := 1 ELSE LET a := 2", 0,
         -200, "1", "3"},
        {"LET b := 3; ALIAS x = 2.5; IF x == 5 / 2 THEN LET a := 1 ELSE LET a := 2", 0, -200,
         "1", "3"},
        {"LET b := 3; ALIAS x = 5; IF x == 1 / 0 THEN LET a := 1 ELSE LET a := 2", 0, -200, "2",
         "3"},
        {"LET b := 3; ALIAS x = 5; IF (x) == (5) THEN LET a := 1 ELSE LET a := 2", 0, -200, "1",
         "3"},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.script);
        TestHost host;
        sSqlManager connection;
        host.SetFirstConnect(&connection);
        connection.SetMode(c.mode);
        std::string text = c.script;
        testsupport::ModalDriver driver;
        EXPECT_EQ(connection.sqlPrepare(text.data(), true), c.result);
        const char* a = host.GetText("A", nullptr);
        const char* b = host.GetText("B", nullptr);
        EXPECT_STREQ(a ? a : "(none)", c.a ? c.a : "(none)");
        EXPECT_STREQ(b ? b : "(none)", c.b ? c.b : "(none)");
        EXPECT_EQ(connection.GetLevel(), 0);
    }
}

TEST(sSqlManager, TheCallEscape)
{
    const std::pair<const char*, const char*> cases[] = {
        {"p a, b", "{call p( a, b)}"},
        {"p(1, 'x')", "{call p(1, 'x')}"},
        {"  dbo.p", "{call dbo.p}"},
        {"p\t(1)", "{call p(\t(1))}"},
    };
    for (const auto& [call, escape] : cases)
        EXPECT_EQ(sSqlManager::MakeCallString(call), escape) << call;
}

TEST(sSqlManager, WindowResultsAndMessageCodes)
{
    const std::pair<int, int> results[] = {{1, 10}, {2, 11}, {3, 14}, {4, 16}, {5, 15},
                                           {6, 12}, {7, 13}, {8, 4},  {9, 9},  {1024, 112},
                                           {1025, 113}, {1026, 114}};
    for (const auto& [window, script] : results)
        EXPECT_EQ(sSqlManager::FromWinCmdToDOS(window), script) << window;
    for (const int accepted : {3, 5, 10, 16, 25, 49, 2008, 2156, 2165, 2203})
        EXPECT_TRUE(sSqlManager::IsMessageCode(accepted)) << accepted;
    for (const int refused : {0, 6, 17, 24, 2007, 2166, 2204})
        EXPECT_FALSE(sSqlManager::IsMessageCode(refused)) << refused;
}

TEST(sRuntimeHost, TraceLinesHaveTheirColumns)
{
    EXPECT_EQ(sRuntimeHost::FormatTraceLine(2, true, "14:05:09", 15, 1, 8009, "SELECT 1"),
              ". .T14:05:09  |000015|__8009|SELECT 1");
    EXPECT_EQ(sRuntimeHost::FormatTraceLine(0, false, "01:02:03", 0, 0, -777, "x"),
              ".._01:02:03  |000000|Object|x");
    EXPECT_EQ(sRuntimeHost::FormatTraceLine(1, false, "01:02:03", 7, -1, 5, "y"),
              ".._01:02:03  |000007|______|y");
    // The host's trace masks passwords and keeps lines only while the trace is on.
    TestHost host;
    host.PutInDebug("PWD=secret", 0, 0);
    EXPECT_TRUE(host.TraceLines().empty());
    sRuntimeHost::m_flags |= 0x40;
    host.PutInDebug("connect DSN=a;PWD=secret", 0, 0);
    ASSERT_EQ(host.TraceLines().size(), 1u);
    EXPECT_NE(host.TraceLines()[0].find("|connect DSN=a;PWD=***"), std::string::npos);
}

TEST(sRuntimeHost, StateWordSwitchesRestoreTheOuterState)
{
    TestHost host;
    const std::uint32_t first = sRuntimeHost::info_On();
    const std::uint32_t second = sRuntimeHost::info_On();
    sRuntimeHost::info_Off(second);
    EXPECT_TRUE(sRuntimeHost::is_info_On());
    sRuntimeHost::info_Off(first);
    EXPECT_FALSE(sRuntimeHost::is_info_On());
    EXPECT_EQ(sRuntimeHost::SetModal(), 0u);
    const std::uint32_t modal = sRuntimeHost::SetModal();
    EXPECT_EQ(modal, 0x200u);
    sRuntimeHost::ClrModal(modal);
    EXPECT_TRUE(sRuntimeHost::GetModal());
    sRuntimeHost::ClrModal(0);
    EXPECT_FALSE(sRuntimeHost::GetModal());
    host.AddVariable("A", "1", AliasLong);
    host.freeFixAlias(0);
    EXPECT_EQ(host.fixAlias(), 1);
}

TEST(sUtil, LastStatementsAndHints)
{
    std::string text = "'SELECT 1; -- first\n SELECT 2 ;  SELECT x FROM t; ;'";
    EXPECT_STREQ(sUtil::GetLastSql(text.data(), false), "SELECT x FROM t");
    std::string hint;
    EXPECT_EQ(sUtil::GetSqlHint(hint, "SELECT a FROM t /*{order\n a DESC}*/", "ORDER"), 1);
    EXPECT_EQ(hint, "a DESC");
    EXPECT_EQ(sUtil::GetSqlHint(hint, "SELECT a FROM t", "ORDER"), 0);
    EXPECT_EQ(hint, "");
}

TEST(sUtil, ControlCodesAreNotShown)
{
    TestHost host;
    testsupport::ModalDriver driver;
    for (const int code : {-99, -100, 8009, 9999, 0}) {
        sException error(code, "text");
        EXPECT_EQ(sUtil::ReportError(error, false, nullptr, false), code);
    }
    EXPECT_TRUE(driver.MessageBoxes().empty());
    // An error whose text is its own message shows it.
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.text, "Сообщение");
    });
    sException own(interp::OwnMessageCode, "statement");
    own.m_strError = "Сообщение";
    EXPECT_EQ(sUtil::ReportError(own, true, nullptr, false), interp::OwnMessageCode);
    // Once reported, a kept exception is not shown again.
    EXPECT_EQ(sUtil::ReportError(own, false, nullptr, false), 8009);
}

}
