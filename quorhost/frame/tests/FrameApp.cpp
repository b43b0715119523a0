// The application of the frame's tests.
#include "FrameApp.h"

#include <stockroom/BRBrowserForm.h>

#include <shell/CLaunchpadDoc.h>

#include <frame/CChildFrame.h>

#include "../../shell/tests/ShellApp.h"

#include <demo/DemoApplication.h>

#include <interpreter/sSqlManager.h>
#include <stockroom/BRProcForm.h>
#include <stockroom/CResourceManager.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QAction>
#include <QDir>
#include <QCoreApplication>
#include <QMenu>

#include <gtest/gtest.h>

// Gives a test an application on an emptied repository and short ways to fill it. The constructor
// connects and clears the stored objects, the Save methods fill a form and pass it to the resource
// manager, and MakeFrame builds the main frame that later shows those objects. SQL that bypasses
// the application goes through ShellApp. The frame belongs to this object and is taken down in the
// destructor.
FrameApp::FrameApp()
{
    ui::SetUiLanguage(ui::Language::Russian);
    QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
    ResetSettings();
    ShellApp::Connect(*this);
    // Needs the thread connection, so it follows Connect; the resource manager then works on that
    // connection.
    SetResourceConnect(GetThreadConnectPtr());
    Outside("DELETE FROM dbo.xobjects; DELETE FROM dbo.x$desktop");
}

FrameApp::~FrameApp()
{
    // The frame goes first, while the application is still whole. Objects given to deleteLater
    // would otherwise wait for an event loop, so their deletion is forced here, before the
    // settings are reset.
    frame.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ResetSettings();
}

void FrameApp::ResetSettings()
{
    ShellApp::ResetSettings();
    // The name is static and would carry over from one application to the next.
    CMainFrame::m_strCurMenuName.clear();
}

void FrameApp::Save(BRItemForm& form)
{
    // A failed ASSERT leaves only this function; the calling test goes on with the object unsaved.
    ASSERT_EQ(ResourceManager().SaveResource(form), RM_OK) << form.m_objectName;
}

void FrameApp::SaveMenu(const char* name, const std::vector<RIMenuItemForm>& items,
                        std::int32_t options, const char* startProcedure, const char* baseMenu)
{
    BRMenuForm form;
    // Object types and menu item kinds are separate numberings: 5 is a menu here, while an item of
    // kind 5 runs a procedure, whose object type is 4.
    form.m_objectType = 5;
    form.m_objectName = name;
    form.m_objectOptions = options;
    form.m_startProcedure = startProcedure;
    form.m_parentObject = baseMenu;
    form.m_items = items;
    Save(form);
}

void FrameApp::SaveProcedure(const char* name, const char* text)
{
    BRProcForm form;
    form.m_objectType = 4;
    form.m_objectName = name;
    form.m_scriptText = text;
    Save(form);
}

CMainFrame& FrameApp::MakeFrame()
{
    // On a second call the new frame is made before the old one is destroyed, and references to
    // the old one become invalid.
    frame = std::make_unique<CMainFrame>();
    EXPECT_TRUE(frame->OnCreate());
    frame->LoadDefaultMenu();
    frame->CreateDesignerMenu();
    frame->DrawMenuBar();
    return *frame;
}

void FrameApp::SaveBrowser(const char* name, const char* sql)
{
    BRBrowserForm form;
    form.m_objectType = 2;
    form.m_objectName = name;
    form.m_title = name;
    form.m_windowTexts[1] = sql;
    Save(form);
}

CChildFrame* FrameApp::OpenBrowserFrame(const char* name, const char* sql)
{
    SaveBrowser(name, sql);
    CLaunchpadDoc* document =
        OpenNewDocument(CLaunchpadDoc::CmdBrowser, name, 0, nullptr, nullptr, 0, false);
    // Null when no document was opened or its frame is not a CChildFrame. This local hides the
    // member `frame`, the main frame.
    auto* frame = document ? dynamic_cast<CChildFrame*>(document->GetChildFrame()) : nullptr;
    if (frame)
        frame->show();
    return frame;
}

RIMenuItemForm Item(std::int32_t kind, std::int32_t level, const char* caption,
                    const char* object, const char* identifier, std::int32_t hotKey,
                    std::int32_t commandId)
{
    RIMenuItemForm item;
    item.m_itemKind = kind;
    item.m_level = level;
    item.m_caption = caption;
    item.m_objectName = object;
    item.m_identifier = identifier;
    item.m_hotKey = hotKey;
    item.m_commandId = commandId;
    return item;
}

std::vector<std::string> Captions(const QMenu* menu)
{
    std::vector<std::string> captions;
    // Only this menu's own entries are listed, not those of sub-menus. Ampersands stay, so a
    // sub-menu reads "[&Файл]".
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator())
            captions.emplace_back("-");
        else if (action->menu())
            captions.push_back("[" + ui::FromQString(action->text()) + "]");
        else
            captions.push_back(ui::FromQString(action->text()));
    }
    return captions;
}

void FrameApp::ClearDemo()
{
    // Works also when no demo was made: a DELETE may match nothing, and the log table is dropped
    // only if it exists.
    Outside(std::string("DELETE FROM dbo.xmodule_object WHERE modulecode = 'DEMO'; "
                        "DELETE FROM dbo.xmodules WHERE modulecode = 'DEMO'; "
                        "DELETE FROM dbo.ximage WHERE devid = '")
            + demo::DeveloperId + "'; DELETE FROM dbo.xapp WHERE devid = '" + demo::DeveloperId
            + "'; DELETE FROM dbo.xdevelopers WHERE devid = '" + demo::DeveloperId
            + "'; DELETE FROM dbo.xobjects; DROP TABLE IF EXISTS dbo.demo_log");
}

void FrameApp::Outside(std::string_view sql)
{
    ShellApp::Outside(sql);
}

std::string FrameApp::OutsideValue(std::string_view sql)
{
    return ShellApp::OutsideValue(sql);
}
