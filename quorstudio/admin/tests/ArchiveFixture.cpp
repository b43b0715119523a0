// The archive tests' designer start, fake main window, boxes and ending.
#include "ArchiveFixture.h"

#include <quordata/CDatabaseEx.h>
#include <quordata/FatalDBError.h>
#include <quordata/ProgramEnd.h>
#include <shelfwork/IDesignerWindow.h>
#include <testing/TestDatabase.h>
#include <ui/MainWindow.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace archivetest {

// Starts the designer on a prepared repository and reroutes its main window, message boxes and
// program ending into members the tests read. The hooks capture this fixture, so TearDown clears
// them before the members go away. KillWhileLocked sets a lock-holding connection and a polling
// thread against the designer's session to break it at a known wait, and HasBox looks for an exact
// text among those the box hook recorded.
void DesignerFixture::SetUp()
{
    studiotest::PrepareRepository();
    quordata::SetEndProgramFunction([this] { ++endings; });
    const studiotest::Start start = studiotest::StartDesigner(app, studiotest::LoginArguments());
    ASSERT_TRUE(start.started) << start.errors;
    window = std::make_unique<admintest::FakeDesignerWindow>();
    // The designer shows every object it is asked to.
    window->showAnswer = 1;
    window->resize(900, 600);
    ui::SetMainWindow(window.get());
    // A queued answer is handed out as it is, front first, whatever buttons the box has; with the
    // queue empty, a box that lists no buttons answers IDOK.
    ui::SetMessageBoxHook([this](const ui::MessageBoxRequest& box) -> std::optional<int> {
        boxes.push_back(box.text);
        captions.push_back(box.caption);
        if (!answers.empty()) {
            const int answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        }
        return box.buttons.empty() ? IDOK : box.buttons.front();
    });
}

void DesignerFixture::TearDown()
{
    ui::SetMessageBoxHook({});
    // SetMainWindow was given a raw pointer, so it is cleared before reset destroys the window
    // behind it.
    ui::SetMainWindow(nullptr);
    window.reset();
    quordata::SetEndProgramFunction({});
    quordata::ResetLostLinkReport();
    app.ExitInstance();
}

bool DesignerFixture::KillWhileLocked(const char* lockText, const std::function<void()>& work)
{
    CDatabaseEx holder;
    if (!holder.OpenEx(testsupport::TestConnectString("QuorHolder").c_str()) || !holder.BeginTrans())
        return false;
    holder.ExecuteSQL(lockText, odbc::TextDialect::Native);
    std::atomic<bool> killed{false};
    // The lock is already held when polling starts. After 200 tries of 50 ms, some 10 seconds, the
    // thread gives up, so join returns even if work never waited.
    std::thread killer([&] {
        // Only this test's database: other tests run beside it in the cluster.
        for (int attempt = 0; attempt < 200 && !killed; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (studiotest::Query("SELECT count(*) FROM pg_stat_activity WHERE application_name "
                                  "= 'QuorT' AND datname = current_database() AND "
                                  "wait_event_type = 'Lock'")
                == "1") {
                studiotest::Query("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                                  "application_name = 'QuorT' AND datname = current_database()");
                killed = true;
            }
        }
    });
    try {
        work();
    } catch (...) {
        // Destroying a std::thread that has not been joined ends the process, so the join comes
        // before the rethrow.
        killer.join();
        holder.Rollback();
        throw;
    }
    killer.join();
    holder.Rollback();
    holder.Close();
    return killed;
}

bool DesignerFixture::HasBox(const std::string& text) const
{
    return std::find(boxes.begin(), boxes.end(), text) != boxes.end();
}

}
