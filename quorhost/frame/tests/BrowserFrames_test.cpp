// The browser's child frame with its splitter, toolbar 139 and the menu toolbar named by
// the script's _TOOLBAR; a browser embedded in another window; the terminal menu (101).
#include "FrameApp.h"

#include <frame/CChildFrame.h>
#include <frame/CFlatToolBar.h>
#include <frame/sChildSplitterFrame.h>
#include <interpreter/aAlias.h>
#include <interpreter/sSqlManager.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/sDocTemplate.h>
#include <shell/sFormView.h>
#include <shell/sMDISplitter.h>
#include <stockroom/BRBrowserForm.h>
#include <testing/DibImageWriter.h>
#include <testing/ModalDriver.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The picture row in dbo.ximage, the menu's m_developerId and the DELETE in TearDown share this
// id, so the cleanup touches just the rows a test stored under it.
constexpr const char* Developer = "6f9619ff-8b86-d011-b42d-00c04fc964ff";

class PlainView : public sFormView
{
public:
    PlainView() { setWidget(new QLabel(QStringLiteral("rows"))); }
    ViewKind GetViewKind() const override { return ViewKind::Browser; }
};

// The splitter frame takes its view through AddView, any other frame through SetView. The
// static_cast is unchecked, so a template using this function must make frames derived from
// CChildFrame.
QWidget* MakeSplitterView(CMDIChildWnd& frame, CDocument&)
{
    auto* view = new PlainView;
    if (auto* splitter = dynamic_cast<sChildSplitterFrame*>(&frame))
        splitter->AddView(view);
    else
        static_cast<CChildFrame&>(frame).SetView(view);
    return view;
}

// Entries come in button order and zeros are kept, so an expected list must hold its zeros in
// their places as well.
std::vector<std::uint32_t> Commands(const CToolBarTrueColor& bar)
{
    std::vector<std::uint32_t> commands;
    for (int index = 0; index < bar.GetButtonCount(); ++index)
        commands.push_back(bar.GetButtonCommand(index));
    return commands;
}

class BrowserFrames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app.MakeFrame();
        app.GetMainFrame()->resize(900, 560);
        app.GetMainFrame()->show();
        // The application is handed the address of a member of this fixture. Members are destroyed
        // in reverse order, browsers before app, so TearDown has to take the pointer back while
        // both still exist.
        app.SetDocTemplate(CLaunchpadApp::BrowserTemplate, &browsers);
    }
    void TearDown() override
    {
        app.CloseAllLaunchpadDoc();
        // Closed windows may be waiting in deleteLater, and no event loop runs between tests.
        // Sending the deferred deletions here finishes them while the template is still
        // registered.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.SetDocTemplate(CLaunchpadApp::BrowserTemplate, nullptr);
        app.m_bTerminalMode = false;
        FrameApp::Outside("DELETE FROM dbo.ximage WHERE devid = '" + std::string(Developer) + "'");
    }
    CLaunchpadDoc* OpenBrowser(const char* name)
    {
        return app.OpenNewDocument(CLaunchpadDoc::CmdBrowser, name, 0, nullptr, nullptr, 0,
                                   false);
    }
    // For the menu Кнопки the script line is ALIAS _TOOLBAR = 'Кнопки'. The name goes between the
    // quotes as it stands, so it must not hold a quote itself. sqlPrepare is given the string's
    // own writable buffer, which is why the text is built in a local std::string.
    void SetToolbarVariable(const char* menu)
    {
        std::string statement = std::string("ALIAS _TOOLBAR = '") + menu + "'";
        app.GetFirstConnect()->sqlPrepare(statement.data(), true);
    }

    FrameApp app;
    sDocTemplate browsers{129, [] { return new CLaunchpadDoc; },
                          [] { return new sChildSplitterFrame; }, MakeSplitterView,
                          CLaunchpadDoc::CmdBrowser};
};

}

TEST_F(BrowserFrames, ABrowsersFrameHasItsSplitterToolbarAndTheScriptsMenuToolbar)
{
    // Only the item with a picture becomes a button.
    const auto bytes = testsupport::dib::MakeBitmapFile(testsupport::dib::Pattern(16, 15, 16), {24});
    // PostgreSQL reads bytea written in hex as two digits a byte, high half first: the byte 0x4d
    // becomes "4d", from 0x4d >> 4 = 4 and 0x4d & 15 = 13.
    std::string hex;
    for (std::uint8_t byte : bytes) {
        static const char digits[] = "0123456789abcdef";
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    // The DELETE in front removes a row that an interrupted earlier run may have left, so the
    // INSERT meets no duplicate. The doubled backslash reaches the server as a single one, the
    // start of the hex form.
    FrameApp::Outside("DELETE FROM dbo.ximage WHERE devid = '" + std::string(Developer) + "';"
                      "INSERT INTO dbo.ximage (devid, name, data) VALUES ('" + Developer
                      + "', 'провести', '\\x" + hex + "'::bytea)");
    BRMenuForm menu;
    menu.m_objectType = 5;
    menu.m_objectName = "Кнопки";
    menu.m_developerId = Developer;
    RIMenuItemForm post = Item(5, 0, "Провести", "ПроцПровести", "post");
    // The icon is the name under which the picture was just stored. The second item gets none,
    // which is why the menu toolbar is expected to have one button for two items.
    post.m_icon = "провести";
    menu.m_items = {post, Item(5, 0, "Печать", "ПроцПечать", "print")};
    app.Save(menu);
    app.SaveBrowser("Счета");
    // The variable has to be set before the browser opens, because opening uses it up. The check
    // that it exists now gives the later check for nullptr its meaning.
    SetToolbarVariable("Кнопки");
    ASSERT_NE(app.GetaAlias("_TOOLBAR", nullptr), nullptr);
    CLaunchpadDoc* document = OpenBrowser("Счета");
    ASSERT_NE(document, nullptr);
    auto* frame = dynamic_cast<sChildSplitterFrame*>(document->GetChildFrame());
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->Splitter(), nullptr);
    EXPECT_EQ(frame->Splitter()->orientation(), Qt::Horizontal);
    ASSERT_EQ(frame->Splitter()->count(), 1);
    EXPECT_EQ(frame->Splitter()->widget(0), frame->GetActiveView());
    // At most two columns.
    EXPECT_TRUE(frame->AddView(new QLabel(QStringLiteral("second"))));
    // The refused view stays with the caller, so the test keeps the pointer and deletes it. The
    // accepted second label is left to the frame.
    auto* third = new QLabel(QStringLiteral("third"));
    EXPECT_FALSE(frame->AddView(third));
    delete third;

    ASSERT_NE(frame->OwnToolBar(), nullptr);
    const std::vector<std::uint32_t> commands = Commands(*frame->OwnToolBar());
    const std::vector<std::uint32_t> browserBar = {59648, 59651, 59650, 59649, 0, 3826, 3841,
                                                   3987, 0, 57607, 0, 57670};
    // The comparison covers the twelve entries of browserBar, in order; buttons that follow them
    // are not looked at.
    EXPECT_TRUE(std::equal(browserBar.begin(), browserBar.end(), commands.begin()))
        << commands.size();
    // The menu toolbar holds the stored menu's command, and the variable is gone.
    ASSERT_NE(frame->MenuToolBar(), nullptr);
    EXPECT_EQ(frame->MenuToolBar()->GetButtonCount(), 1);
    EXPECT_EQ(app.GetaAlias("_TOOLBAR", nullptr), nullptr);
    frame->resize(620, 320);
    frame->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/sChildSplitterFrame.png")));

    // Without the variable no menu toolbar is made; in terminal mode no toolbar either.
    app.SaveBrowser("Склад");
    // The first browser consumed the variable, so this one opens without it.
    CLaunchpadDoc* plain = OpenBrowser("Склад");
    ASSERT_NE(plain, nullptr);
    auto* plainFrame = dynamic_cast<sChildSplitterFrame*>(plain->GetChildFrame());
    ASSERT_NE(plainFrame, nullptr);
    EXPECT_EQ(plainFrame->MenuToolBar(), nullptr);
    app.m_bTerminalMode = true;
    sChildSplitterFrame terminal;
    app.GetMainFrame()->GetDesktopWnd()->addSubWindow(&terminal);
    ASSERT_TRUE(terminal.OnCreate());
    EXPECT_EQ(terminal.OwnToolBar(), nullptr);
    // The frame lives on the stack while the MDI area holds it as a child, so it is taken out of
    // the area before the block ends.
    app.GetMainFrame()->GetDesktopWnd()->removeSubWindow(&terminal);
}

// A browser opened inside another window: its own frame hidden and disabled, its view in
// the host's rectangle, the host's dependent.
TEST_F(BrowserFrames, AnEmbeddedBrowsersViewTakesTheHostsRectangle)
{
    app.SaveBrowser("Хозяин");
    app.SaveBrowser("Вложенный", "SELECT 2 AS id");
    CLaunchpadDoc* host = OpenBrowser("Хозяин");
    ASSERT_NE(host, nullptr);
    CLaunchpadDoc::FrameArray frames;
    CLaunchpadDoc::ViewArray views;
    QRect rect(0, 0, 600, 300);
    CLaunchpadDoc* embedded = nullptr;
    const int placed = host->BuildsWindowEmbedded(&frames, views, rect, "Вложенный", 0x2000000,
                                                  &embedded, nullptr, CLaunchpadDoc::CmdBrowser,
                                                  "", "", nullptr, 0, 0);
    ASSERT_EQ(placed, 1);
    ASSERT_NE(embedded, nullptr);
    EXPECT_TRUE(embedded->IsEmbedded());
    EXPECT_EQ(embedded->GetParentDoc(), host);
    ASSERT_EQ(views.size(), 1u);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_FALSE(frames[0]->isVisible());
    EXPECT_FALSE(frames[0]->isEnabled());
    EXPECT_EQ(views[0]->geometry(), QRect(0, 0, 600, 300));
    // The rectangle is also a result: its left edge moves from 0 to 602, two past the 600 that the
    // view covers, and marks where the remaining room begins.
    EXPECT_EQ(rect.left(), 602);
    auto* view = dynamic_cast<sFormView*>(views[0].data());
    ASSERT_NE(view, nullptr);
    // This bit was not in the 0x2000000 passed as options; embedding sets it on the view.
    EXPECT_TRUE(view->GetEmbeddedOptions() & 0x10000000);
    // The host's closing takes its embedded dependent along.
    QPointer<CLaunchpadDoc> kept = embedded;
    host->CloseDocument();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Either outcome is accepted, a deleted document or one that exists but is closed. The pointer
    // is tested first, so IsOpen is not called on a deleted document.
    EXPECT_TRUE(!kept || !kept->IsOpen());

    // An object that does not open places nothing.
    CLaunchpadDoc* other = OpenBrowser("Хозяин");
    ASSERT_NE(other, nullptr);
    views.clear();
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    EXPECT_EQ(other->BuildsWindowEmbedded(nullptr, views, rect, "НетТакого", 0x2000000, &embedded,
                                          nullptr, CLaunchpadDoc::CmdBrowser, "", "", nullptr, 0,
                                          0),
              0);
    // The variable still held the first embedded document's address before the call, so a null
    // here shows that a failed call resets its output.
    EXPECT_EQ(embedded, nullptr);
    EXPECT_TRUE(views.empty());
}

// The terminal menu (101) drops the window's stored menu below the own toolbar; without a
// menu the command is off.
TEST_F(BrowserFrames, TheTerminalMenuShowsTheWindowsMenu)
{
    app.SaveMenu("МенюТерминала", {Item(5, 0, "Провести", "ПроцПровести", "post"),
                                    Item(5, 0, "Печать", "ПроцПечать", "print")});
    app.m_bTerminalMode = true;
    auto* frame = new CChildFrame;
    app.GetMainFrame()->GetDesktopWnd()->addSubWindow(frame);
    ASSERT_TRUE(frame->OnCreate());
    ASSERT_TRUE(frame->CreateToolBar(18267, 18269, 18271, 0, 0));
    frame->resize(620, 200);
    frame->show();
    QCoreApplication::processEvents();
    frame->ResursMenu("МенюТерминала");
    std::vector<std::string> shown;
    bool below = false;
    // Triggering 101 does not return while the popup is open. The timer fires inside the popup's
    // own loop, and closing the popup there lets trigger() return, so the locals captured by
    // reference are still alive.
    QTimer::singleShot(0, frame, [&] {
        QMenu* popup = frame->TerminalMenu();
        ASSERT_NE(popup, nullptr);
        shown = Captions(popup);
        // The popup's position is in screen coordinates, so the toolbar's top edge is mapped to
        // them before the two are compared.
        below = popup->pos().y() >= frame->OwnToolBar()->mapToGlobal(QPoint(0, 0)).y();
        popup->close();
    });
    frame->Router().Action(101).trigger();
    EXPECT_EQ(shown, (std::vector<std::string>{"Провести", "Печать"}));
    EXPECT_TRUE(below);
    EXPECT_EQ(frame->TerminalMenu(), nullptr);

    frame->ResursMenu("");
    frame->Router().UpdateCommands();
    EXPECT_FALSE(frame->Router().Action(101).isEnabled());
    delete frame;
}
