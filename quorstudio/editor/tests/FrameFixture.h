// What the tests of the main frame's tools and of the code segments share: the designer
// started in-process on the fixture with its frame, objects saved through its resource
// manager and opened in their editors, the frame's command states, and at the end the
// runtime stopped and every window closed.
#pragma once
#include "StudioTesting.h"

#include <editor/CResSettingsDoc.h>
#include <editor/FrameTools.h>
#include <editor/ObjectEditing.h>
#include <shell/CMainFrame.h>
#include <shell/CRookDesignerApp.h>
#include <shell/RuntimeLink.h>

#include <quorcore/CProcessManager.h>
#include <stockroom/CResourceManager.h>
#include <ui/CommandRouter.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

namespace editortest {

class FrameFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The commands enter the frame's table when their library part is loaded.
        [[maybe_unused]] volatile auto install = &quorstudio::InstallFrameTools;
        studiotest::PrepareRepository();
        const studiotest::Start start = studiotest::StartDesigner(app, studiotest::LoginArguments());
        ASSERT_TRUE(start.started) << start.errors;
        frame = app.MainFrame();
        frame->resize(1100, 760);
    }
    void TearDown() override
    {
        if (frame && frame->Runtime()->IsRunning())
            frame->ProcessLink()->StopProcess();
        if (frame)
            for (QMdiSubWindow* window : frame->DocumentArea()->subWindowList())
                window->close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.ExitInstance();
    }
    void Save(const BRItemForm& form)
    {
        ASSERT_EQ(app.GetResourceManager()->SaveResource(form), RM_OK) << form.m_objectName;
    }
    CResSettingsDoc* Open(std::int32_t kind, const std::string& name)
    {
        quorstudio::ObjectOpenRequest request;
        request.mode = quorstudio::OpenObjectMode;
        request.kind = kind;
        request.name = name;
        CResSettingsDoc* document = quorstudio::OpenObjectEditor(request);
        QApplication::processEvents();
        return document;
    }
    bool Enabled(std::uint32_t command)
    {
        frame->Router().UpdateCommands();
        return frame->Router().Action(command).isEnabled();
    }

    CRookDesignerApp app;
    CMainFrame* frame = nullptr;
};

}
