// The end of the program while a script worker is still held in a statement: the exit waits
// its bound for the worker, then the process ends there, so that the worker never runs on
// over an application, connections or lists already destroyed. A death test: the end is
// the child's.
#include "ShellApp.h"

#include <interpreter/sXSet.h>
#include <shell/sThreadArray.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

using namespace std::chrono_literals;

namespace {

TEST(ProgramEnd, AWorkerStillInAStatementWhenTheExitGivesUpTouchesNothingDestroyed)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // The worker's statement waits for the process-wide statement lock, which no
            // cancel can take from this thread.
            std::unique_lock held(sXSet::m_crit_ODBC, std::defer_lock);
            {
                auto app = std::make_unique<ShellApp>();
                app->DoInit_xFunction();
                app->SetWorkerWaitLimit(300ms);
                held.lock();
                std::string value;
                if (ShellApp::CallFunction(app->GetFirstConnect(), "THREAD",
                                           "@stuck LOGIN, {SELECT 1}", value)
                    != 0)
                    std::_Exit(2);
                const std::shared_ptr<sThreadStruct> record = app->Threads().Hold("@stuck");
                while (record && record->WorkerId() == std::thread::id())
                    std::this_thread::sleep_for(10ms);
                std::this_thread::sleep_for(200ms);
                app.reset();
            }
            // Reached only when the end above went on to destroy the application: the
            // worker then runs over what it left.
            held.unlock();
            std::this_thread::sleep_for(2s);
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "1 script thread\\(s\\) still running at exit");
}

}
