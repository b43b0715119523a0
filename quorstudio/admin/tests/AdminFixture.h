// What the administration's tests share: the designer started on the fixture's repository,
// every message box answered and recorded, the host's progress counted in place of its
// window, and the program's ending counted.
#pragma once
#include "StudioTesting.h"

#include <shell/CRookDesignerApp.h>

#include <ui/ProgressSink.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace admintest {

// The host's progress: it counts the passes and can ask to stop at a given one, as a user
// pressing "Стоп" would.
class CountingProgress : public ui::ProgressSink
{
public:
    CountingProgress();
    ~CountingProgress() override;
    int Begin(const ui::ProgressRecord& record) override;
    int Step(const char*) override { return 1; }
    int End() override { return 1; }
    int AskStop() override;

    std::vector<std::string> captions;
    int stopAtPass = 0;

private:
    ui::ProgressSink* m_before;
};

class DesignerFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    bool HasBox(const std::string& text) const;
    // Holds the lock `lockText` takes on a second connection in a transaction while `work`
    // runs, and terminates the designer's session as soon as it waits for that lock; true
    // when it was terminated.
    bool KillWhileLocked(const char* lockText, const std::function<void()>& work);

    CRookDesignerApp app;
    std::unique_ptr<CountingProgress> progress;
    std::vector<std::string> boxes;
    // The boxes' captions, in the same order.
    std::vector<std::string> captions;
    int endings = 0;
};

}
