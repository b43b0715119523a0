// What the archive tests share: the designer started on the fixture's repository with a
// fake main window of the administration's own in place of its frame, every message box
// answered (from a queue, else its first button) and recorded, the program's ending
// counted, and a session killed while a second connection's lock holds it.
#pragma once
#include "StudioTesting.h"

#include "FakeDesignerWindow.h"

#include <shell/CRookDesignerApp.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace archivetest {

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
    std::unique_ptr<admintest::FakeDesignerWindow> window;
    std::vector<std::string> boxes;
    // The boxes' captions, in the same order.
    std::vector<std::string> captions;
    std::vector<int> answers;
    int endings = 0;
};

}
