// Help of the main frame: the module's stored help file on the help commands and on F1,
// the active window's own help first, the question when that fails, nothing while Shift
// is held.
#include "FrameApp.h"

#include <frame/CChildFrame.h>
#include <help/HelpViewer.h>
#include <interpreter/sSqlManager.h>
#include <quorcore/CErrorHandler.h>
#include <quorguide/CRookHelpAssistant.h>
#include <quorguide/QuorGuide.h>
#include <shell/CBRItem.h>
#include <shell/CLaunchpadDoc.h>
#include <stockroom/BRBrowserForm.h>
#include <testing/ModalDriver.h>
#include <ui/CommandRouter.h>
#include <ui/Documents.h>
#include <ui/MessageBoxStyles.h>
#include <waypoint/ProfilePaths.h>

#include <QMdiArea>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// This identifier goes to LoadFile, GetCacheFolder, SetModuleHelp and the forms of the opened
// windows, so the stored file, its folder and the look-ups belong together.
constexpr const char* Developer = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";

// A test starts with one help file stored for Developer and named as the module's help, and with
// the frame already on screen. It opens a window if it needs one, triggers a command or sends a
// key, then looks for the help window by the path in m_copy. The member order matters: app has to
// exist before MakeFrame gives the frame, and m_document, which is given the address of m_item, is
// destroyed before it.
class FrameHelp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FrameApp::Outside("DELETE FROM dbo.xhelp");
        // Declared ahead of the assistant, so the handler whose address is passed on outlives it.
        CErrorHandler errors(std::string("Help"));
        CRookHelpAssistant assistant(app.GetFirstConnect(), &errors, nullptr);
        ASSERT_TRUE(assistant.LoadFile(QUOR_TEST_HELP_FILE, Developer));
        // No separator is added here, so the folder text has to end with its own. The result must
        // match the path of the shown file exactly, since FindWindow is asked for it.
        m_copy = assistant.GetCacheFolder(Developer) + "guide.chm";
        app.SetModuleHelp("start.htm", "guide.chm", Developer);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }
    void TearDown() override
    {
        // Closed first, so that no help window is carried into the next test.
        CloseHtmlHelp();
        FrameApp::Outside("DELETE FROM dbo.xhelp");
        waypoint::ResetProcessState();
    }

    // A runtime window in the document area, active, built from a browser whose record
    // names that help page and file.
    void OpenWindow(const char* page, const char* file)
    {
        BRBrowserForm form;
        form.m_objectName = "Счета";
        form.m_helpPage = page;
        form.m_helpFile = file;
        form.m_developerId = Developer;
        // The form ends with this call, while the item is a member because the document is given
        // its address.
        m_item.Load(form);
        m_document.SetResource(&m_item);
        auto* child = new CMDIChildWnd;
        child->SetDocument(&m_document);
        child->setWidget(new QWidget);
        frame.GetDesktopWnd()->addSubWindow(child);
        child->show();
        frame.GetDesktopWnd()->setActiveSubWindow(child);
        // The commands take the own help of the active window; were this one not active, the
        // module's help would appear and the tests would judge the wrong case.
        ASSERT_EQ(frame.GetDesktopWnd()->activeSubWindow(), child);
    }
    // The address of the help window of the stored file, empty when none is shown.
    std::string Shown() const
    {
        // The null of a missing window becomes an empty text, so "nothing shown" and an address
        // can be compared in the same way.
        help::HelpWindow* window = help::FindWindow(m_copy);
        return window ? window->CurrentAddress() : std::string();
    }

    FrameApp app;
    CMainFrame& frame = app.MakeFrame();
    std::string m_copy;
    CBRBrowser m_item;
    CLaunchpadDoc m_document;
};

TEST_F(FrameHelp, TheHelpCommandsShowTheModulesHelpOnTheirPane)
{
    app.AppendHelpMenu(frame.GetMenu());
    struct Case { std::uint32_t command; int pane; };
    const Case cases[] = {{CLaunchpadFrameApp::ID_HELP_CONTENTS, 0},
                          {CLaunchpadFrameApp::ID_HELP_INDEX, 1},
                          {CLaunchpadFrameApp::ID_HELP_SEARCH, 2},
                          {CLaunchpadFrameApp::ID_HELP_FINDER, 0}};
    testsupport::ModalDriver driver;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // A window left from the previous command could pass the checks by itself, so every case
        // starts without one.
        CloseHtmlHelp();
        frame.Router().Action(c.command).trigger();
        help::HelpWindow* window = help::FindWindow(m_copy);
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isVisible());
        // An address is the path of the file, then "::/" and the page, here the start.htm given to
        // SetModuleHelp.
        EXPECT_EQ(window->CurrentAddress(), m_copy + "::/start.htm");
        EXPECT_EQ(window->Panes()->currentIndex(), c.pane);
    }
    EXPECT_TRUE(driver.MessageBoxes().empty());
    EXPECT_TRUE(help::FindWindow(m_copy)->grab().save(
        QStringLiteral(QUOR_TEST_PICTURES "/CMainFrame-help.png")));
}

TEST_F(FrameHelp, TheActiveWindowsOwnHelpComesFirst)
{
    // Window and module name the same file, so the page alone tells whose help was taken. Its
    // backslashes reach the address unchanged.
    OpenWindow("pages\\deep\\utf8.htm", "guide.chm");
    testsupport::ModalDriver driver;
    frame.Router().Action(CLaunchpadFrameApp::ID_HELP_INDEX).trigger();
    EXPECT_EQ(Shown(), m_copy + "::/pages\\deep\\utf8.htm");
    // The pane follows the command, not the source of the page: the index is 1 for a window's own
    // help too.
    EXPECT_EQ(help::FindWindow(m_copy)->Panes()->currentIndex(), 1);
    EXPECT_TRUE(driver.MessageBoxes().empty());

    // Without a window the module's help is shown.
    frame.GetDesktopWnd()->closeAllSubWindows();
    // The help window of the first half is still open, so its address has to change from the
    // window's page to start.htm.
    frame.Router().Action(CLaunchpadFrameApp::ID_HELP_CONTENTS).trigger();
    EXPECT_EQ(Shown(), m_copy + "::/start.htm");
}

TEST_F(FrameHelp, WhenTheWindowsHelpFailsTheUserChoosesTheModules)
{
    // SetUp stores no absent.chm, so the window's own help fails. An address under m_copy can then
    // come from the module's file alone.
    OpenWindow("start.htm", "absent.chm");
    struct Case { int answer; std::string shown; };
    const Case cases[] = {{IDOK, m_copy + "::/start.htm"}, {IDCANCEL, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        CloseHtmlHelp();
        testsupport::ModalDriver driver;
        // The answers are queued in the order of the boxes: the failure is acknowledged first,
        // then the question gets the answer of the case.
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Ошибка выгрузки файла помощи");
        });
        driver.AnswerMessageBox(c.answer, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, " Запустить файл помощи модуля? ");
            // The low four bits of a box style hold its set of buttons; the icon and other flags
            // above them are left out of the comparison.
            EXPECT_EQ(box.style & 0xF, static_cast<std::uint32_t>(MB_OKCANCEL));
        });
        frame.Router().Action(CLaunchpadFrameApp::ID_HELP_CONTENTS).trigger();
        // Fails as well when one of the two boxes did not come.
        EXPECT_TRUE(driver.AllHandled());
        EXPECT_EQ(Shown(), c.shown);
    }
}

TEST_F(FrameHelp, NothingWhileShiftIsHeld)
{
    // Neither page nor file exists, so an attempt to show this help would raise the failure box.
    // No box means that Shift is checked before that.
    OpenWindow("absent.htm", "absent.chm");
    testsupport::ModalDriver driver;
    // The window system learns the held modifier from a key event.
    QTest::keyPress(frame.windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
    frame.Router().Action(CLaunchpadFrameApp::ID_HELP_CONTENTS).trigger();
    // The direct call has to respect Shift too, not just the command.
    frame.ShowHtmlHelp(2);
    EXPECT_TRUE(driver.MessageBoxes().empty());
    EXPECT_EQ(Shown(), "");
    // Without the release the modifier would still count as held, and the call below would show
    // nothing.
    QTest::keyRelease(frame.windowHandle(), Qt::Key_Shift, Qt::NoModifier);

    frame.GetDesktopWnd()->closeAllSubWindows();
    frame.ShowHtmlHelp(2);
    EXPECT_EQ(Shown(), m_copy + "::/start.htm");
    EXPECT_EQ(help::FindWindow(m_copy)->Panes()->currentIndex(), 2);
}

TEST_F(FrameHelp, FOneAsksForTheContentsAndShiftFOneForNothing)
{
    OpenWindow("pages\\deep\\utf8.htm", "guide.chm");
    struct Case
    {
        Qt::KeyboardModifiers modifiers;
        std::string shown;
    };
    const Case cases[] = {{Qt::ShiftModifier, ""},
                          {Qt::NoModifier, m_copy + "::/pages\\deep\\utf8.htm"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.modifiers));
        CloseHtmlHelp();
        testsupport::ModalDriver driver;
        // A key that the window inside does not take reaches the frame.
        QTest::keyClick(frame.GetDesktopWnd()->activeSubWindow()->widget(), Qt::Key_F1,
                        c.modifiers);
        EXPECT_TRUE(driver.MessageBoxes().empty());
        EXPECT_EQ(Shown(), c.shown);
        // With Shift there is no help window, and FindWindow would give null here.
        if (!c.shown.empty()) {
            EXPECT_EQ(help::FindWindow(m_copy)->Panes()->currentIndex(), 0);
        }
    }
}

}

// The help button of a child frame (123) shows the active window's own help on the index.
TEST_F(FrameHelp, TheChildFramesHelpButtonShowsTheWindowsHelp)
{
    OpenWindow("pages\\deep\\utf8.htm", "guide.chm");
    // This child frame is not put into the document area; its button works on the window that
    // OpenWindow made active.
    CChildFrame child;
    testsupport::ModalDriver driver;
    // The enabled state is refreshed by this pass, so it has to run before the button is examined.
    child.Router().UpdateCommands();
    EXPECT_TRUE(child.Router().Action(123).isEnabled());
    child.Router().Action(123).trigger();
    EXPECT_EQ(Shown(), m_copy + "::/pages\\deep\\utf8.htm");
    EXPECT_EQ(help::FindWindow(m_copy)->Panes()->currentIndex(), 1);
    EXPECT_TRUE(driver.MessageBoxes().empty());

    // A window without a help file of its own has the button off.
    CloseHtmlHelp();
    frame.GetDesktopWnd()->closeAllSubWindows();
    child.Router().UpdateCommands();
    EXPECT_FALSE(child.Router().Action(123).isEnabled());
    child.Router().Action(123).trigger();
    // The earlier help window was closed above, so an empty address means that this trigger opened
    // none.
    EXPECT_EQ(Shown(), "");
}
