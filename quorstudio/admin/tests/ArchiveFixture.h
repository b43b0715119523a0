// What the archive tests share: the designer started on the fixture's repository with a
// fake main window of the administration's own in place of its frame, every message box
// answered (from a queue, else its first button) and recorded, the program's ending
// counted, and a session killed while a second connection's lock holds it.
#pragma once
#include "StudioTesting.h"

#include "admin/IDesignerWindow.h"

#include <shell/CRookDesignerApp.h>

#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace archivetest {

// Records what the administration asks of the main window.
class FakeMainWindow : public QWidget, public admin::IDesignerWindow
{
public:
    bool ChooseObjects(QWidget*, TObjectArray&) override { return false; }
    int ShowObject(unsigned flags, const shelfwork::TOpenObjectParams& params) override;
    void ShowObjectOfKind(const TObject&) override {}
    void RefreshObjectManager() override { ++objectManagerRefreshes; }
    void RefreshSubstitutionManager(bool) override {}
    void ShowFullScreen(QWidget*) override {}
    void SetFrameIcon(QWidget*, const QIcon&) override {}
    int OpenEditor(int, unsigned, const TESObject&) override { return 0; }

    int objectManagerRefreshes = 0;
    std::vector<std::string> shown;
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
    std::unique_ptr<FakeMainWindow> window;
    std::vector<std::string> boxes;
    std::vector<int> answers;
    int endings = 0;
};

}
