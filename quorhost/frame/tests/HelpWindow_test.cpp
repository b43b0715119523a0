// The help window over stored help pages: marked ranges and links, following links and
// going back, pages shown outside, the page reader, a link loaded on a lost connection,
// and the frame's context help.
#include "FrameApp.h"

#include <frame/sHelpShow.h>
#include <interpreter/sSqlManager.h>
#include <shell/CBRItem.h>
#include <quordata/ProgramEnd.h>
#include <testing/DatabaseQuery.h>
#include <testing/Launches.h>
#include <testing/ModalDriver.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// The bytes are read as unsigned so that values from 0x80 up give two digits each, which the
// Cyrillic page names need.
std::string Hex(std::string_view bytes)
{
    std::string hex;
    char pair[3];
    for (const unsigned char c : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", c);
        hex += pair;
    }
    return hex;
}

// The help window's own application: the pages the HTML viewer was asked for.
class HelpApp : public FrameApp
{
public:
    void OpenHtmlView(const std::string& path) override { viewed.push_back(path); }
    std::vector<std::string> viewed;
};

// Each test stores its pages in dbo.x_help, opens an sHelpShow on one of them and acts inside the
// modal window through a ModalDriver handler. The table, the window's last rectangle and the
// application's settings are shared by all the tests, so SetUp and TearDown reset them.
class HelpWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FrameApp::Outside("DELETE FROM dbo.x_help");
        testsupport::ClearLaunches();
        // Without this a window would open with the rectangle the test before left behind, and the
        // check that closing fills it would prove nothing.
        sHelpShow::g_rect = QRect();
    }
    void TearDown() override
    {
        FrameApp::Outside("DELETE FROM dbo.x_help");
        // Only the one bit the tests switch is cleared; the rest of the setup word stays as it
        // was.
        CLaunchpadApp::s_setup &= ~0x800000u;
        CLaunchpadApp::s_strTmpHtmlPath.clear();
        CLaunchpadApp::s_use_windows_color = 1;
    }

    // A stored page; a null text stores none.
    static void Page(int id, std::string_view name, const char* text, int language = 1)
    {
        // Name and text travel as hex, so quotes, percent signs and Cyrillic need no escaping. The
        // server converts the name from code page 1251, while the text is stored as raw bytes. An
        // empty text gives an empty bytea, which is not the same as the NULL of a null pointer.
        FrameApp::Outside("INSERT INTO dbo.x_help (id_help, id_language, name_help, memo) "
                          "VALUES (" + std::to_string(id) + ", " + std::to_string(language)
                          + ", convert_from('\\x" + Hex(name) + "'::bytea, 'WIN1251'), "
                          + (text ? "'\\x" + Hex(text) + "'::bytea" : std::string("NULL"))
                          + ")");
    }
    // The text of the view between two positions.
    static std::string Shown(sHelpShow& window, int start, int end)
    {
        // Positions count the characters of the document, without the markers of the stored page.
        // QTextCursor gives paragraph ends as a separator character of its own, so the range
        // should stay within one line.
        QTextCursor range(window.View().document());
        range.setPosition(start);
        range.setPosition(end, QTextCursor::KeepAnchor);
        return ui::FromQString(range.selectedText());
    }
    static QColor ColourAt(sHelpShow& window, int position)
    {
        QTextCursor at(window.View().document());
        // A cursor's charFormat describes the character before it, so the cursor is set one
        // further to read the character at the position asked for.
        at.setPosition(position + 1);
        return at.charFormat().foreground().color();
    }
    // The middle of a character in the view's viewport.
    static QPoint PointOf(sHelpShow& window, int position)
    {
        // The x is halfway between the cursor places before and after the character, so both have
        // to be on one line. cursorRect counts from the viewport's visible corner, so the view
        // must be shown and scrolled to the character first.
        sHelpShowRichEdit& view = window.View();
        QTextCursor before(view.document());
        before.setPosition(position);
        QTextCursor after(view.document());
        after.setPosition(position + 1);
        const QRect left = view.cursorRect(before);
        return QPoint((left.left() + view.cursorRect(after).left()) / 2, left.center().y());
    }
    static void Click(sHelpShow& window, int position)
    {
        QTest::mouseClick(window.View().viewport(), Qt::LeftButton, {}, PointOf(window, position));
    }
    static void Hover(sHelpShow& window, const QPoint& point)
    {
        QWidget* viewport = window.View().viewport();
        // The move is sent straight to the viewport with no button held, so the result does not
        // depend on where the real pointer is.
        QMouseEvent move(QEvent::MouseMove, point, viewport->mapToGlobal(point), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }

    HelpApp app;
    // Initialised from app, so it must stay declared after it.
    CMainFrame& frame = app.MakeFrame();
};

TEST_F(HelpWindow, MarkedRangesAreColouredAndLinksRegistered)
{
    // Start is the first character of the link and end the one after the last, both counted in the
    // shown text.
    struct Link { int start; int end; };
    struct Case {
        const char* stored;
        const char* shown;
        std::vector<Link> links;
    };
    // Without the system colours the page has the help's own background. With the default
    // colours the highlight colour is the link colour, so "%" ranges are links too.
    CLaunchpadApp::s_use_windows_color = 0;
    // In the first case "see " takes 0 to 3, so Orders is 4 to 10, and after " and " the note is
    // 15 to 19. A marker without its partner runs to the end of the text: in "100% ~ok" the
    // percent range is 3 to 6 and the tilde range 4 to 6. Ranges may overlap. A CR LF pair counts
    // as one position, a lone CR becomes a blank, and leading blanks and line ends are dropped.
    const Case cases[] = {
        {"see ~Orders~ and %note%", "see Orders and note", {{4, 10}, {15, 19}}},
        {"a ~b", "a b", {{2, 3}}},
        {"~a %b% c~", "a b c", {{0, 5}, {2, 3}}},
        {"100% ~ok", "100 ok", {{3, 6}, {4, 6}}},
        {"one\r\ntwo ~x~", "one\ntwo x", {{8, 9}}},
        {"a\rb ~c~", "a b c", {{4, 5}}},
        {"  \r\n  plain", "plain", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        FrameApp::Outside("DELETE FROM dbo.x_help");
        Page(10, "Страница", c.stored);
        testsupport::ModalDriver driver;
        // The handler runs while DoModal below is waiting, and its reject() is what ends the wait
        // and gives the Rejected result.
        driver.HandleDialog<sHelpShow>([&](sHelpShow& window) {
            std::string text = ui::FromQString(window.View().toPlainText());
            EXPECT_EQ(text, std::string(c.shown));
            EXPECT_EQ(window.Text(), std::string(c.shown));
            // The sizes are compared first because the loop indexes the window's lists by the
            // expected count.
            ASSERT_EQ(window.View().m_linkStarts.size(), c.links.size());
            for (std::size_t i = 0; i < c.links.size(); ++i) {
                EXPECT_EQ(window.View().m_linkStarts[i], static_cast<std::uint32_t>(c.links[i].start));
                EXPECT_EQ(window.View().m_linkEnds[i], static_cast<std::uint32_t>(c.links[i].end));
                EXPECT_EQ(ColourAt(window, c.links[i].start), window.View().m_linkColor);
            }
            EXPECT_EQ(window.windowTitle(), QStringLiteral(u"Справка"));
            EXPECT_EQ(window.View().viewport()->palette().color(QPalette::Base),
                      QColor(202, 255, 202));
            EXPECT_FALSE(window.BackAction().isEnabled());
            window.reject();
        });
        // The cast picks the constructor that takes a page id; other tests pass a string and open
        // the page by name.
        sHelpShow window(static_cast<short>(10), "Справка", nullptr, nullptr);
        EXPECT_EQ(window.DoModal(), QDialog::Rejected);
        // The page opened first is itself an entry of the chain, which is why Back is off while
        // the chain has a single entry.
        EXPECT_EQ(window.History(), std::vector<std::int32_t>{10});
    }
}

TEST_F(HelpWindow, EmptyPagesAndPagesNotFoundCloseAtOnce)
{
    Page(20, "Пустая", "");
    Page(21, "Пробелы", " \r\n\t ");
    Page(22, "Без текста", nullptr);
    testsupport::ModalDriver driver;
    // An empty text, one of blanks only, a NULL text and an id with no row all end the same way:
    // DoModal returns without a dialog to answer, and the chain stays empty.
    for (const short id : {20, 21, 22, 99}) {
        SCOPED_TRACE(id);
        sHelpShow window(id, "", nullptr, nullptr);
        EXPECT_EQ(window.DoModal(), QDialog::Rejected);
        EXPECT_TRUE(window.History().empty());
    }
    for (const char* name : {"", "Нет такой"}) {
        sHelpShow window(name, "", nullptr, nullptr);
        EXPECT_EQ(window.DoModal(), QDialog::Rejected);
    }
    // No answer was prepared for a box, and none must have appeared: the window closes without a
    // word.
    EXPECT_TRUE(driver.MessageBoxes().empty());
}

TEST_F(HelpWindow, AnRtfPageIsShownAsRichText)
{
    // The escapes are the code page 1251 bytes of "При", in bold. The tildes stand in the RTF text
    // itself and must be gone from the shown page, as on a plain one.
    Page(30, "RTF", "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Arial;}}\\f0 {\\b \\'cf\\'f0\\'e8} ~link~}");
    testsupport::ModalDriver driver;
    driver.HandleDialog<sHelpShow>([](sHelpShow& window) {
        EXPECT_EQ(ui::FromQString(window.View().toPlainText()), std::string("При link"));
        QTextCursor bold(window.View().document());
        // Position 1 reads the format of the first character.
        bold.setPosition(1);
        EXPECT_EQ(bold.charFormat().fontWeight(), QFont::Bold);
        window.reject();
    });
    sHelpShow window(static_cast<short>(30), "", nullptr, nullptr);
    window.DoModal();
}

TEST_F(HelpWindow, OutsidePagesGoToTheViewerOrTheDesktopAndNeverStartAProgram)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string root = ui::FromQString(folder.path());
    QDir(folder.path()).mkpath(QStringLiteral("helphtml"));
    QFile page(folder.path() + QStringLiteral("/helphtml/index.htm"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><body>index</body></html>");
    page.close();
    // A file that exists and may be executed, so its refusal below cannot come from a missing file
    // or a missing permission.
    QFile program(folder.path() + QStringLiteral("/helphtml/tool.sh"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\n");
    program.close();
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The stored pages name their files relative to this folder, so "helphtml\index.htm" stands
    // for the file just written.
    CLaunchpadApp::s_strTmpHtmlPath = root;

    enum class Goes { Viewer, File, Address, Box };
    struct Case {
        const char* stored;
        bool desktop;
        Goes goes;
        std::string where;
    };
    // Backslashes become slashes and blanks around the name are dropped before the target is
    // judged. Text that is itself HTML goes to the viewer behind "about:", even with the desktop
    // setting on. The script is refused under both settings, and so is a file that does not exist.
    const Case cases[] = {
        {"helphtml\\index.htm", false, Goes::Viewer, root + "/helphtml/index.htm"},
        {"helphtml\\index.htm", true, Goes::File, root + "/helphtml/index.htm"},
        {"  helphtml\\index.htm\r\n", true, Goes::File, root + "/helphtml/index.htm"},
        {"http:\\\\example.org\\a.htm", true, Goes::Address, "http://example.org/a.htm"},
        {"http://example.org/b.htm", true, Goes::Address, "http://example.org/b.htm"},
        {"https://example.org/", false, Goes::Viewer, "https://example.org/"},
        {"<html><body>Привет</body></html>", true, Goes::Viewer,
         "about:<html><body>Привет</body></html>"},
        {"helphtml\\tool.sh", true, Goes::Box, ""},
        {"helphtml\\tool.sh", false, Goes::Box, ""},
        {"helphtml\\missing.htm", true, Goes::Box, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + (c.desktop ? " desktop" : " viewer"));
        FrameApp::Outside("DELETE FROM dbo.x_help");
        Page(40, "Внешняя", c.stored);
        testsupport::ClearLaunches();
        app.viewed.clear();
        // This bit chooses the desktop when set and the viewer when clear. It is written in both
        // branches because the case before may have left it the other way.
        if (c.desktop)
            CLaunchpadApp::s_setup |= 0x800000;
        else
            CLaunchpadApp::s_setup &= ~0x800000u;
        testsupport::ModalDriver driver;
        // A box is prepared only where one is expected. Its text must show the path with the slash
        // already turned, as the search for "helphtml/" requires.
        if (c.goes == Goes::Box)
            driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& box) {
                EXPECT_NE(box.text.find("helphtml/"), std::string::npos) << box.text;
            });
        sHelpShow window(static_cast<short>(40), "", nullptr, nullptr);
        // No handler for the help window is registered here: a page shown outside ends DoModal
        // before the window appears.
        EXPECT_EQ(window.DoModal(), QDialog::Rejected);
        const auto launches = testsupport::Launches();
        switch (c.goes) {
        case Goes::Viewer:
            EXPECT_EQ(app.viewed, std::vector<std::string>{c.where});
            EXPECT_TRUE(launches.empty());
            break;
        case Goes::File:
        case Goes::Address:
            EXPECT_TRUE(app.viewed.empty());
            ASSERT_EQ(launches.size(), 1u);
            // File and address differ only in the kind of target. Both must give exactly one
            // launch and leave the viewer alone.
            EXPECT_EQ(launches[0].target, c.goes == Goes::File ? launcher::Target::File
                                                                : launcher::Target::Address);
            EXPECT_EQ(launches[0].what, c.where);
            break;
        case Goes::Box:
            EXPECT_TRUE(app.viewed.empty());
            EXPECT_TRUE(launches.empty());
            break;
        }
    }
}

TEST_F(HelpWindow, ALinkIsFollowedOnceAndBackReturnsAlongTheChain)
{
    // In the shown text Orders covers 4 to 10, and on the next page Details covers 4 to 11.
    // Position 5 therefore lies in a link on both pages, and one click that was handled twice
    // would run on to Details.
    Page(50, "Главная", "See ~Orders~ here");
    // The page of the link has a link of its own under the same place.
    Page(51, "Orders", "Get ~Details~ now");
    Page(52, "Details", "The ~Orders~ again");
    // The same name in another language: had the link picked this row, the text check after the
    // first click would fail.
    Page(53, "Orders", "another language", 2);
    testsupport::ModalDriver driver;
    driver.HandleDialog<sHelpShow>([&](sHelpShow& window) {
        // The handler runs before the window is laid out on the screen, and the click points are
        // computed from the laid-out text, so the window must be shown first.
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        Click(window, 5);
        EXPECT_EQ(window.TopicName(), "Orders");
        EXPECT_EQ(window.Text(), "Get Details now");
        EXPECT_EQ(window.History(), (std::vector<std::int32_t>{50, 51}));
        EXPECT_TRUE(window.BackAction().isEnabled());
        Click(window, 6);
        EXPECT_EQ(window.TopicName(), "Details");
        EXPECT_EQ(window.History(), (std::vector<std::int32_t>{50, 51, 52}));
        // Only the link of the page shown is coloured.
        EXPECT_EQ(ColourAt(window, 5), window.View().m_linkColor);
        // Position 1 lies before the link of this page and 12 behind it, so both must have lost or
        // never had the link colour.
        EXPECT_NE(ColourAt(window, 1), window.View().m_linkColor);
        EXPECT_NE(ColourAt(window, 12), window.View().m_linkColor);
        // A click beside the links follows nothing.
        Click(window, 1);
        EXPECT_EQ(window.History().size(), 3u);
        EXPECT_TRUE(window.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/help-window.png")));

        // Each step back drops the last entry and shows the one before it: 50, 51, 52 becomes 50,
        // 51 and then 50.
        window.BackAction().trigger();
        EXPECT_EQ(window.TopicName(), "Orders");
        EXPECT_TRUE(window.BackAction().isEnabled());
        window.BackAction().trigger();
        EXPECT_EQ(window.TopicName(), "Главная");
        EXPECT_EQ(window.History(), std::vector<std::int32_t>{50});
        EXPECT_FALSE(window.BackAction().isEnabled());
        // Calls the handler directly, past the disabled action: with one entry left it must change
        // nothing.
        window.OnTbHelpshowBack();
        EXPECT_EQ(window.TopicName(), "Главная");
        window.reject();
    });
    sHelpShow window(static_cast<short>(50), "Справка", nullptr, nullptr);
    window.DoModal();
    // The window leaves its rectangle behind when it closes; SetUp had emptied it.
    EXPECT_FALSE(sHelpShow::g_rect.isEmpty());
}

TEST_F(HelpWindow, ALinkWithoutItsPageSaysSoAndTheShownPageStays)
{
    Page(60, "Главная", "See ~Nowhere~");
    testsupport::ModalDriver driver;
    driver.HandleDialog<sHelpShow>([&](sHelpShow& window) {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The click raises the message box from inside the dialog's handler, so the answer
        // registered below has to be there before DoModal starts.
        Click(window, 5);
        EXPECT_EQ(window.TopicName(), "Главная");
        // The failed link adds no entry, so Back cannot lead to a page that was never shown.
        EXPECT_EQ(window.History(), std::vector<std::int32_t>{60});
        window.reject();
    });
    driver.AnswerMessageBox(IDOK);
    sHelpShow window(static_cast<short>(60), "", nullptr, nullptr);
    window.DoModal();
    // Exactly one box: the click must neither be silent nor report the missing page twice.
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
}

TEST_F(HelpWindow, TheLinkUnderThePointerIsFoundAfterScrolling)
{
    std::string text;
    // Eighty line ends come before the link. If each were counted as two characters, the link's
    // start would be 80 positions off.
    for (int line = 0; line < 80; ++line)
        text += "line " + std::to_string(line) + "\r\n";
    text += "the ~Orders~ link";
    Page(70, "Длинная", text.c_str());
    Page(71, "Orders", "orders");
    testsupport::ModalDriver driver;
    driver.HandleDialog<sHelpShow>([&](sHelpShow& window) {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        sHelpShowRichEdit& view = window.View();
        ASSERT_EQ(view.m_linkStarts.size(), 1u);
        const int link = static_cast<int>(view.m_linkStarts[0]);
        EXPECT_EQ(static_cast<int>(view.toPlainText().indexOf(QStringLiteral("Orders"))), link);
        EXPECT_EQ(Shown(window, link, link + 6), "Orders");
        // The link is on the last line and is brought into view before any point is computed. The
        // check that follows makes sure the page really was long enough to scroll.
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        ASSERT_GT(view.verticalScrollBar()->value(), 0);
        // Two characters into the link is on it, while two before it is the last letter of "the".
        // Moving between them must set and then clear both the common flag and the link's own, and
        // change the colour with them.
        Hover(window, PointOf(window, link + 2));
        EXPECT_TRUE(view.m_overLink);
        EXPECT_TRUE(view.m_hover[0]);
        EXPECT_EQ(ColourAt(window, link), view.m_hoverColor);
        Hover(window, PointOf(window, link - 2));
        EXPECT_FALSE(view.m_overLink);
        EXPECT_FALSE(view.m_hover[0]);
        EXPECT_EQ(ColourAt(window, link), view.m_linkColor);
        // A new size lays the text out afresh and changes the scroll range, so the view is
        // scrolled to the end again before the click.
        window.resize(window.width() + 60, window.height() - 40);
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        Click(window, link + 1);
        EXPECT_EQ(window.TopicName(), "Orders");
        window.reject();
    });
    sHelpShow window(static_cast<short>(70), "", nullptr, nullptr);
    window.DoModal();
}

TEST_F(HelpWindow, PagesAreReadByIdLanguageAndName)
{
    Page(80, "Orders", "orders one");
    Page(81, "Orders", "orders two", 2);
    Page(82, "Orders list", "list");
    Page(83, "a_b", "underscore");
    Page(84, "axb", "x");
    Page(85, "Пусто", nullptr);
    struct Case {
        short id;
        const char* name;
        int language;
        int result;
        int readId;
        const char* text;
    };
    // An id decides alone: 81 is read although its language is 2 and 1 was asked for. Names are
    // matched without regard to case and within the language. In the quoted form the text between
    // the percent signs may stand anywhere in the name, and its underscore is an ordinary
    // character: "a_b" finds 83 and not "axb", and "x_" finds nothing. A page with a NULL text
    // still counts as found, so result 1 can come with an empty text.
    const Case cases[] = {
        {81, nullptr, 1, 1, 81, "orders two"},
        {99, nullptr, 1, 0, 0, ""},
        {0, "orders", 1, 1, 80, "orders one"},
        {0, "Orders", 2, 1, 81, "orders two"},
        {0, "'%Orders%'", 1, 1, 80, "orders one"},
        {0, "'%list%'", 1, 1, 82, "list"},
        {0, "'%a_b%'", 1, 1, 83, "underscore"},
        {0, "'%x_%'", 1, 0, 0, ""},
        {0, "'%'", 1, 0, 0, ""},
        {0, "пусто", 1, 1, 85, ""},
        {0, "", 1, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + (c.name ? c.name : ""));
        // A fresh item for each case, so an id or text read before cannot pass for the result of a
        // failed load.
        CBRHelp item;
        EXPECT_EQ(item.Load(app.GetFirstConnect(), c.id, c.name, "source", c.language, 0),
                  c.result);
        EXPECT_EQ(item.m_helpId, c.readId);
        EXPECT_EQ(item.m_strText, c.text);
    }
    CBRHelp item;
    // Id 80 exists, so the 0 can only come from the null connection, which is refused without a
    // crash.
    EXPECT_EQ(item.Load(nullptr, 80, nullptr, nullptr, 1, 0), 0);
}

TEST_F(HelpWindow, TheFramesContextHelpShowsTheActiveWindowsPage)
{
    Page(90, "Счета", "Счета: ~Orders~");
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    auto* child = new CChildFrame;
    child->setWidget(new QWidget);
    frame.GetDesktopWnd()->addSubWindow(child);
    child->show();
    frame.GetDesktopWnd()->setActiveSubWindow(child);
    // Gives the child window the page id 90 for its context help; the same message with 0 takes it
    // away further down.
    child->FrameMessage(0x464, 90);
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<sHelpShow>([&](sHelpShow& window) {
            EXPECT_EQ(window.TopicName(), "Счета");
            // The help window bears the frame's title, not that of the page.
            EXPECT_EQ(window.windowTitle(), frame.windowTitle());
            window.reject();
        });
        // The key press returns only after the help window has been closed, so the handler is
        // registered before it.
        QTest::keyClick(&frame, Qt::Key_F1);
    }
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<sHelpShow>([&](sHelpShow& window) {
            EXPECT_EQ(window.TopicName(), "Счета");
            window.reject();
        });
        // The menu command has to lead to the same page as the key.
        frame.Router().Action(CLaunchpadFrameApp::ID_HELP_USING).trigger();
    }
    // Without a help id the help tree's browser is asked for (this program has no browser
    // windows, which it says).
    child->FrameMessage(0x464, 0);
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_NE(box.text.find("BROWSER"), std::string::npos) << box.text;
    });
    frame.WinHelp(CMainFrame::HelpContextBase, CMainFrame::HelpContext);
}

}

namespace {

// A process of its own (each case runs alone): after a lost link every later request raises.
TEST_F(HelpWindow, APageReadOnAConnectionTheServerEndedSaysSoOnceAndTheWindowStays)
{
    // Page 92 exists, so a failure to reach it can only come from the connection and not from a
    // missing page.
    Page(90, "Главная", "See ~Orders~ here");
    Page(91, "Orders", "Back to ~Главная~ or ~Details~");
    Page(92, "Details", "details");
    int ends = 0;
    // The replacement only counts, so the lost connection does not end the test program. The
    // function it returns is kept to be put back.
    const quordata::EndProgramFunction previous =
        quordata::SetEndProgramFunction([&ends] { ++ends; });
    testsupport::ModalDriver driver;
    driver.HandleDialog<sHelpShow>([&](sHelpShow& window) {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        Click(window, 5);
        ASSERT_EQ(window.TopicName(), "Orders");
        // The process number is asked for on the application's own connection, since that is the
        // one to be ended. The statement that ends it goes through another.
        const std::string pid =
            testsupport::QueryValue(*app.GetFirstConnect(), "SELECT pg_backend_pid()");
        FrameApp::Outside("SELECT pg_terminate_backend(" + pid + ")");
        // A link and a step back both need the server: each leaves the page and the chain.
        Click(window, 24);
        // The chain must keep both entries: dropping the last one before the earlier page has been
        // read would leave the shown page out of it.
        window.BackAction().trigger();
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.TopicName(), "Orders");
        EXPECT_EQ(window.Text(), "Back to Главная or Details");
        EXPECT_EQ(window.History(), (std::vector<std::int32_t>{90, 91}));
        EXPECT_TRUE(window.BackAction().isEnabled());
        // The window still answers its user.
        Hover(window, PointOf(window, 22));
        EXPECT_TRUE(window.View().m_overLink);
        window.reject();
    });
    driver.AnswerMessageBox(IDOK);
    sHelpShow window(static_cast<short>(90), "", nullptr, nullptr);
    window.DoModal();
    EXPECT_TRUE(driver.AllHandled());
    // Two requests failed, but the user is told once and the end of the program is asked for once.
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(ends, 1);
    // The counting function refers to the local variable ends, so it must be replaced before this
    // test returns.
    quordata::SetEndProgramFunction(previous);
}

}
