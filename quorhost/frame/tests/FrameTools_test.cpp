// The main frame's tools on a repository clone: the mail to the application's developers
// (a stand-in mail program on PATH writes what it is handed), the support mail the
// application's procedure allows, the developers' page, the toolbar tips, the fixed command
// ranges and panes, and the print preview question of the plug-in pages.
#include "FrameApp.h"

#include <folders/Folders.h>
#include <testing/Launches.h>
#include <testing/ModalDriver.h>
#include <waypoint/FolderPaths.h>
#include <testing/TestEnvironment.h>
#include <text/Cp1251.h>
#include <quorkit/CCustomizeMenuTreeDlg.h>
#include <quorkit/CToolBarTrueColor.h>
#include <quorstores/CqrnPage.h>
#include <ui/CStatusBar.h>
#include <ui/CommandRouter.h>
#include <ui/DialogTemplate.h>
#include <ui/QtText.h>

#include <QCoreApplication>
#include <QDialog>
#include <QHelpEvent>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolButton>
#include <QToolTip>
#include <QImageReader>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

using testsupport::ModalDriver;

// The app object and SaveDeveloper's row share this id. Both must use the same value, or the frame
// would look up a developer that no row describes.
constexpr const char* Developer = "6f9619ff-8b86-d011-b42d-00c04fc964ff";

// The fixture puts a folder of its own first on PATH, so a mail the frame sends runs the script
// there, and Handed() reads back what it got. PATH, the version strings and the xdevelopers table
// all outlive one test, so SetUp fills them and TearDown puts them back or empties them.
class FrameTools : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The old value is copied into a string before setenv, because setenv may invalidate the
        // pointer getenv returned.
        m_oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        ::setenv("PATH", (m_bin.Path() + ":" + m_oldPath).c_str(), 1);
        // Path() is joined to the file name without a separator, here and in Arguments(), so it
        // has to end with a slash for the script to lie in the folder on PATH.
        const std::string script = m_bin.Path() + "xdg-email";
        // The script prints each argument on a line of its own, and the redirection truncates the
        // file, so it holds the last launch only. The unnamed stream is closed at the end of this
        // statement, so the script is complete before it is made executable.
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                              << Arguments() << "'\n";
        ::chmod(script.c_str(), 0755);
        app.m_strDeveloperId = Developer;
        // The four values differ from each other, so a placeholder filled with the wrong version
        // shows up in the mail text.
        CLaunchpadApp::s_version = "3.1";
        CLaunchpadApp::s_ver_app = "2.5";
        CLaunchpadApp::s_ver_runtime = "7.0.1";
        CLaunchpadApp::s_ver_sql = "PostgreSQL 15";
        // Rows left by a run that never reached TearDown would count as further templates and
        // change which letter is filled.
        FrameApp::Outside("DELETE FROM dbo.xdevelopers");
    }
    void TearDown() override
    {
        ::setenv("PATH", m_oldPath.c_str(), 1);
        FrameApp::Outside("DELETE FROM dbo.xdevelopers");
        // These strings are static and live longer than app, so they are cleared here for the
        // tests that follow in the same process.
        for (std::string* version : {&CLaunchpadApp::s_version, &CLaunchpadApp::s_ver_app,
                                     &CLaunchpadApp::s_ver_runtime, &CLaunchpadApp::s_ver_sql})
            version->clear();
    }

    // The developer's row: its address (null: NULL), its letter template's bytes as hex.
    static void SaveDeveloper(const char* mail, const char* templateHex, const char* pageHex = "")
    {
        // An empty hex string becomes SQL NULL, so this helper cannot store an empty bytea. "41"
        // becomes '\x41'::bytea, the single byte A.
        const auto bytes = [](const char* hex) {
            return *hex ? "'\\x" + std::string(hex) + "'::bytea" : std::string("NULL");
        };
        // The address is put into the statement as it stands, so it must hold no single quote. The
        // two bytea columns may hold any bytes, since only their hex digits reach the SQL text.
        FrameApp::Outside("INSERT INTO dbo.xdevelopers (devid, e_mail, supportlettertemplate, "
                          "pageabout) VALUES ('" + std::string(Developer) + "', "
                          + (mail ? "'" + std::string(mail) + "'" : "NULL") + ", "
                          + bytes(templateHex) + ", " + bytes(pageHex) + ")");
    }
    // Bytes are read as unsigned char: a signed 0xC6 would be widened to ffffffc6, and the
    // three-byte buffer would keep only "ff" of it. Two digits and the terminator fill the buffer
    // exactly.
    static std::string Hex(const std::string& bytes)
    {
        std::string hex;
        for (unsigned char byte : bytes) {
            char pair[3];
            std::snprintf(pair, sizeof pair, "%02x", byte);
            hex += pair;
        }
        return hex;
    }

    std::string Arguments() const { return m_bin.Path() + "arguments.txt"; }
    // When the script has not run there is no file, the stream fails to open, and the result is an
    // empty string. Tests use that to show that no mail was sent.
    std::string Handed() const
    {
        std::ifstream file(Arguments());
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    // The state is read after UpdateCommands, so it reflects the rows and flags the test has just
    // set and not an earlier refresh.
    bool Enabled(CMainFrame& frame, std::uint32_t command)
    {
        QAction& action = frame.Router().Action(command);
        frame.Router().UpdateCommands();
        return action.isEnabled();
    }

    // Declared before app and therefore destroyed after it, so the folder exists for as long as
    // the application object does.
    testsupport::TemporaryFolder m_bin;
    std::string m_oldPath;
    FrameApp app;
};

TEST_F(FrameTools, TheMailToTheDevelopersCarriesTheirLetterWithTheVersions)
{
    CMainFrame& frame = app.MakeFrame();
    // Each case goes through the whole way from the stored bytes to the mail program's arguments,
    // and one frame serves them all.
    struct Case
    {
        const char* name;
        bool otherTemplate;   // another developer has a letter too
        std::string letter;   // the template's bytes
        std::string body;     // what the mail program is handed
    };
    // The procedure fills the one template there is; among several it chooses none, and
    // the developer's own is filled here.
    const Case cases[] = {
        {"the procedure's", false, "Версия _VERSION, приложение _VER_APP, ядро _VER_RUNTIME",
         "Версия 3.1, приложение 2.5, ядро 7.0.1"},
        {"the template's", true, "Версия _VERSION _VER_APP _VER_RUNTIME _VER_SQL",
         "Версия 3.1 2.5 7.0.1 PostgreSQL 15"},
        {"no placeholders", true, "Добрый день", "Добрый день"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The developer's id is the same in each case and the second developer is wanted only in
        // some, so the table is emptied before the rows are written.
        FrameApp::Outside("DELETE FROM dbo.xdevelopers");
        SaveDeveloper("help@example.ru", Hex(c.letter).c_str());
        if (c.otherTemplate)
            FrameApp::Outside("INSERT INTO dbo.xdevelopers (devid, supportlettertemplate) "
                              "VALUES ('00000000-0000-0000-0000-000000000001', '\\x41'::bytea)");
        // This also refreshes the command after the row was changed, so the routing below meets an
        // enabled command.
        ASSERT_TRUE(Enabled(frame, 3856));
        frame.Router().Route(3856);
        // One argument per line: the option and its value for subject and body, then the address
        // as a mailto link at the end. The stored letter and the literals are in code page 1251,
        // while the mail program is handed UTF-8, hence the conversions.
        const std::string expected = "--utf8\n--subject\n"
                                     + text::Cp1251ToUtf8("Вопрос в службу техподдержки")
                                     + "\n--body\n" + text::Cp1251ToUtf8(c.body)
                                     + "\nmailto:help@example.ru\n";
        EXPECT_EQ(Handed(), expected);
    }

    // Without an address the command is off.
    FrameApp::Outside("DELETE FROM dbo.xdevelopers");
    // The row is there but its address is NULL, so this shows that the command depends on the
    // address and not on the row.
    SaveDeveloper(nullptr, "");
    EXPECT_FALSE(Enabled(frame, 3856));
}

TEST_F(FrameTools, TheSupportMailGoesOnlyWhenTheApplicationsProcedureAllows)
{
    CMainFrame& frame = app.MakeFrame();
    app.SaveProcedure("x_supportmail", "BREAK (0)");
    // The result is 1 although the procedure refused, so the return value does not tell whether a
    // mail went out. Only the empty argument file on the next line shows that.
    EXPECT_EQ(frame.OnSupportMail(), 1);
    EXPECT_EQ(Handed(), "");
    // The refusing text has already been run under this name, so it is dropped before the allowing
    // one is saved.
    app.ForgetStoredProcedure("x_supportmail");
    app.SaveProcedure("x_supportmail", "BREAK (1)");
    EXPECT_EQ(frame.OnSupportMail(), 1);
    // Subject and body both end in a blank here, and the comparison includes it. No address
    // follows, unlike the mail to the developers.
    EXPECT_EQ(Handed(), "--utf8\n--subject\nQuestions \n--body\nHello, \n");
}

TEST_F(FrameTools, TheDevelopersPageIsWrittenForTheBrowserOrSaidToBeMissing)
{
    CMainFrame& frame = app.MakeFrame();
    {
        // SetUp emptied the table, so no page is stored yet. The driver has to be in place before
        // the call, because the message box is modal and would otherwise wait for a user.
        ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Информация о разработчике отсутствует!");
        });
        EXPECT_EQ(frame.OnPageAbout(), 0);
    }
    // The empty second argument stores a NULL letter template: the page does not need one.
    SaveDeveloper("help@example.ru", "", Hex("<html><body>Мы</body></html>").c_str());
    // Launches recorded earlier are dropped, so the count of one below belongs to this call alone.
    testsupport::ClearLaunches();
    EXPECT_EQ(frame.OnPageAbout(), 1);
    const std::string path = GetTEMPFolderPath() + "PageAbout.html";
    // The path is converted for the file system only to open the file, while the launch below is
    // compared with the unconverted one. Binary mode lets the stored bytes be compared exactly,
    // without any change of encoding or line ends.
    std::ifstream page(folders::ToOsPath(path), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(page), {}),
              "<html><body>Мы</body></html>");
    const std::vector<launcher::Request> launches = testsupport::Launches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].what, path);
}

}

namespace {

// The frame menu the customisation shows: a first entry it leaves out, then commands with
// pictures.
void FillMenu(CMainFrame& frame)
{
    // The menu is rebuilt from nothing, so the captions the tests tick are known and each occurs
    // once. The captions matter beyond display, since the saved toolbar rows hold them in nameobj.
    QMenu* menu = frame.GetMenu();
    menu->clear();
    menu->addMenu(QStringLiteral("Модуль"));
    QMenu* windows = menu->addMenu(QStringLiteral("Окна"));
    const std::pair<std::uint32_t, const char*> commands[] = {
        {57650, "Каскадом"}, {57651, "Мозаикой"}, {3809, "Закрыть все"}};
    const Qt::GlobalColor colours[] = {Qt::darkGreen, Qt::darkBlue, Qt::darkRed};
    for (std::size_t i = 0; i < std::size(commands); ++i) {
        QPixmap picture(16, 15);
        picture.fill(colours[i]);
        QAction* action = windows->addAction(QIcon(picture), ui::ToQString(commands[i].second));
        // The action carries its command id as data. These are the ids the tests later expect on
        // the toolbar's buttons.
        action->setData(commands[i].first);
    }
    frame.DrawMenuBar();
}

// A null toolbar gives an empty list, so a missing toolbar fails the comparison instead of
// crashing the test.
std::vector<std::uint32_t> Buttons(const CToolBarTrueColor* toolbar)
{
    std::vector<std::uint32_t> commands;
    for (int index = 0; toolbar && index < toolbar->GetButtonCount(); ++index)
        commands.push_back(toolbar->GetButtonCommand(index));
    return commands;
}

TEST_F(FrameTools, TheCustomToolbarShowsTheChosenCommandsOfTheMenuKey)
{
    // Set before the frame is made. The rows saved below carry this name in their menu column,
    // which is how the choice is kept apart per menu.
    app.m_strCurrentARM = "Склад";
    CMainFrame& frame = app.MakeFrame();
    frame.resize(560, 240);
    frame.show();
    FillMenu(frame);
    // Nothing chosen yet: no custom toolbar.
    frame.OnUserMsg(CMainFrame::SetUpCustomToolBar, 0);
    EXPECT_EQ(frame.CustomToolBar(), nullptr);

    ModalDriver driver;
    // The handler is registered before the command is routed, since Route returns only after the
    // dialog is closed. "Мозаикой" stays unticked, so its id 57651 must be absent from the
    // toolbar.
    driver.HandleDialog<CCustomizeMenuTreeDlg>([](CCustomizeMenuTreeDlg& dialog) {
        auto* tree = qobject_cast<QTreeWidget*>(ui::DialogItem(dialog, 1159));
        ASSERT_NE(tree, nullptr);
        // The iterator visits the entries at every depth, so the lookup by caption does not depend
        // on how the dialog nests them.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->text(0) == QStringLiteral("Каскадом")
                || (*it)->text(0) == QStringLiteral("Закрыть все"))
                (*it)->setCheckState(0, Qt::Checked);
        qobject_cast<QPushButton*>(ui::DialogItem(dialog, 1))->click();
    });
    frame.Router().Route(3938);
    ASSERT_TRUE(driver.AllHandled());
    // The rows are there for every connection.
    EXPECT_EQ(FrameApp::OutsideValue("SELECT string_agg(nameobj, '|' ORDER BY nameobj) FROM "
                                     "dbo.x$desktop WHERE typeobj = 1 AND menu = 'Склад'"),
              "Закрыть все|Каскадом");
    ASSERT_NE(frame.CustomToolBar(), nullptr);
    // The buttons follow the order of the menu, 57650 before 3809, while the query above sorts by
    // name and so lists the same two the other way round.
    EXPECT_EQ(Buttons(frame.CustomToolBar()), (std::vector<std::uint32_t>{57650, 3809}));
    EXPECT_GE(frame.FindBand(frame.CustomToolBar()), 0);
    // Pending layout and paint events are handled first, so the picture shows the toolbar in its
    // place.
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/custom-toolbar.png")));

    // A second customisation replaces the rows; an empty choice removes the band.
    driver.HandleDialog<CCustomizeMenuTreeDlg>([](CCustomizeMenuTreeDlg& dialog) {
        auto* tree = qobject_cast<QTreeWidget*>(ui::DialogItem(dialog, 1159));
        // Entries without a check box are passed over: setting a check state on them would give
        // them one.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->flags() & Qt::ItemIsUserCheckable)
                (*it)->setCheckState(0, Qt::Unchecked);
        qobject_cast<QPushButton*>(ui::DialogItem(dialog, 1))->click();
    });
    frame.Router().Route(3938);
    EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM dbo.x$desktop WHERE typeobj = 1"), "0");
    // What counts is that the toolbar has no band: FindBand gives a negative index then, and 0 or
    // more when the band is there.
    EXPECT_LT(frame.FindBand(frame.CustomToolBar()), 0);

    // Rows saved for the key are shown at the next rebuild.
    ASSERT_TRUE(CMainFrame::ReadSavedDeskTop(2, 1, "Мозаикой", nullptr));
    frame.OnUserMsg(CMainFrame::SetUpCustomToolBar, 0);
    EXPECT_EQ(Buttons(frame.CustomToolBar()), std::vector<std::uint32_t>{57651});
    EXPECT_GE(frame.FindBand(frame.CustomToolBar()), 0);
}

}

namespace {

TEST(WallPaper, TheNameGivesThePictureFile)
{
    const std::string program = folders::Path(folders::Kind::Program);
    struct Case { const char* name; std::string file; };
    // Blanks and quotes around the name are dropped, the extension is compared without regard to
    // case, and a bare name is looked for in the program folder. A name with a folder stays
    // relative, its backslashes turned round. The test creates none of these files, so the cases
    // rest on the names alone.
    const Case cases[] = {
        {"/srv/Картинки/Фон.jpg", "/srv/Картинки/Фон.jpg"},
        {" \"/srv/фон.JPG\" ", "/srv/фон.JPG"},
        {"Фон.Bmp", program + "Фон.Bmp"},
        {"Фон.dib", program + "Фон.dib"},
        {"картинки\\фон.gif", "картинки/фон.gif"},
        {"/srv/фон.png", ""},
        {"/srv/фон", ""},
        {"http://www.example.ru/фон.jpg", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMainFrame::WallPaperFile(c.name), c.file) << c.name;
    // A format no image reader here knows gives no picture.
    if (!QImageReader::supportedImageFormats().contains("pcx")) {
        // Qt's readers come partly from plug-ins, so the refusal is checked only where pcx really
        // has no reader.
        EXPECT_EQ(CMainFrame::WallPaperFile("/srv/фон.pcx"), "");
    }
}

TEST_F(FrameTools, TheFrameIsNotClosedWhileABatchJobRuns)
{
    CMainFrame& frame = app.MakeFrame();
    frame.show();
    // The counter is raised by hand in place of a running job, and lowered again at the end so
    // that the frame is no longer held open when the test is torn down.
    ++app.m_nBatchCount;
    {
        ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Закрытие приложения невозможно, потому что выполняется пакетное "
                                "задание.\nСначала прекратите выполнение задания.");
        });
        // QWidget::close returns false when the close event was refused, and the frame must then
        // still be visible.
        EXPECT_FALSE(frame.close());
    }
    EXPECT_TRUE(frame.isVisible());
    --app.m_nBatchCount;
}

}

namespace {

TEST_F(FrameTools, TheWindowCommandsSwitchAndCloseTheActiveWindow)
{
    CMainFrame& frame = app.MakeFrame();
    frame.show();
    QMdiArea& area = *frame.GetDesktopWnd();
    EXPECT_FALSE(Enabled(frame, 3853));
    QMdiSubWindow* first = area.addSubWindow(new QWidget);
    QMdiSubWindow* second = area.addSubWindow(new QWidget);
    first->show();
    second->show();
    // Showing the second window may have made it the active one, so the start is fixed here. The
    // switch below then has to go from first to second.
    area.setActiveSubWindow(first);
    ASSERT_TRUE(Enabled(frame, 3853));
    frame.Router().Route(61188);
    EXPECT_EQ(area.activeSubWindow(), second);
    // The pointer turns null when the window is deleted, so the checks below can look at it
    // without touching a freed object.
    QPointer<QMdiSubWindow> closed(second);
    frame.Router().Route(3853);
    // The close comes once the command is over.
    EXPECT_TRUE(closed);
    // Runs the event loop until the delayed close has happened or the time is up. Either a deleted
    // or a hidden window counts as closed.
    QTRY_VERIFY(!closed || !closed->isVisible());
    EXPECT_EQ(area.subWindowList().size(), 1);
}

}

namespace {

TEST_F(FrameTools, ToolbarTipsAreThePromptsCutAsTheNarrowRequestTakesThem)
{
    CMainFrame& frame = app.MakeFrame();
    frame.resize(700, 300);
    frame.show();
    // In code page 1251 each character is one byte, so these 100 bytes are 100 characters, and the
    // tip is cut after 78 of them.
    const std::string longCaption(100, '\xC6');   // Ж
    // The entry goes straight into the application's table under its command id. Its caption has
    // an access key mark and a shortcut after the tab, and the expected tip has neither.
    app.MenuItems()[33100] = CMenuItemData{"p", 33027, "&Остатки по складу\tCtrl+O", false, ""};
    app.MenuItems()[33101] = CMenuItemData{"p", 33027, longCaption, false, ""};
    app.MenuItems()[33102] =
        CMenuItemData{"p", 33027, std::string("Касса") + MenuNameDelimiter + "cash", false, ""};
    struct Case
    {
        std::uint32_t id;
        std::string tip;
    };
    const Case cases[] = {
        {33100, "Остатки по складу"},          // a stored command's caption, cleaned
        {33101, std::string(78, '\xC6')},      // cut to 78 characters
        {33102, "Касса"},                      // without the item's identifier
        {3809, "Закрыть все окна приложения"}, // the frame's string, its prompt only
        {33200, ""},                           // a stored id nobody holds
        {12345, ""},                           // no string either
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMainFrame::ToolTipText(c.id), c.tip) << c.id;

    // The main toolbar's buttons ask the frame: each shows its command's tip.
    CToolBarTrueColor* bar = frame.MainToolBar();
    ASSERT_NE(bar, nullptr);
    int shown = 0;
    for (QAction* action : bar->actions()) {
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        if (!button || action->isSeparator())
            continue;
        const QPoint at = button->geometry().center();
        // The event is sent to the bar directly, so neither the real pointer nor the hover delay
        // plays a part. Its position is in the bar's coordinates, as is the button's geometry.
        QHelpEvent help(QEvent::ToolTip, at, bar->mapToGlobal(at));
        QCoreApplication::sendEvent(bar, &help);
        const std::string expected = CMainFrame::ToolTipText(action->data().toUInt());
        // For a command without a tip the expected text is empty, so a tip left over from the
        // button before would fail here too.
        EXPECT_EQ(ui::FromQString(QToolTip::text()), expected) << action->data().toUInt();
        shown += expected.empty() ? 0 : 1;
    }
    // Guards against a loop that compared nothing but empty texts and so proved nothing.
    EXPECT_GT(shown, 0);
    QToolTip::hideText();
}

TEST_F(FrameTools, FixedMenuCommandsAreOnUntilTheRunEnds)
{
    CMainFrame& frame = app.MakeFrame();
    // The ids lie at the borders of the ranges: 33007 is on and 33008 off, 33021 off and 33022 on,
    // 33028 on and 33029 off. A range one too long or too short fails.
    const std::uint32_t on[] = {33001, 33007, 33022, 33028, 33032, 33038};
    for (const std::uint32_t id : on)
        EXPECT_TRUE(Enabled(frame, id)) << id;
    // Between the ranges nobody handles the ids.
    for (const std::uint32_t id : {33008u, 33021u, 33029u})
        EXPECT_FALSE(Enabled(frame, id)) << id;
    // The flag word is static, so the bit is taken back at the end. The checks in between are
    // EXPECTs, which do not leave the test early, so that line is reached.
    CLaunchpadApp::m_flags |= 0x8000u;
    for (const std::uint32_t id : on)
        EXPECT_FALSE(Enabled(frame, id)) << id << " once the run ends";
    CLaunchpadApp::m_flags &= ~0x8000u;
}

TEST_F(FrameTools, ThePositionAndOvertypePanesAreGreyedAndTheOthersKeepTheirStyle)
{
    CMainFrame& frame = app.MakeFrame();
    CStatusBar* bar = frame.StatusBar();
    ASSERT_NE(bar, nullptr);
    const int caps = bar->CommandToIndex(59137);
    // Taken before the update, so that the comparison at the end can show this pane was left
    // alone.
    const std::uint32_t capsStyle = bar->GetPaneStyle(caps);
    frame.UpdateStatusPanes();
    const int position = bar->CommandToIndex(18400);
    const int overtype = bar->CommandToIndex(59140);
    // A pane that does not exist must stop the test here, since the index is used in the calls
    // below.
    ASSERT_GE(position, 0);
    ASSERT_GE(overtype, 0);
    EXPECT_TRUE(bar->GetPaneStyle(position) & SBPS_DISABLED);
    EXPECT_EQ(bar->GetPaneText(position), "Ln 0 Col 0");
    EXPECT_TRUE(bar->GetPaneStyle(overtype) & SBPS_DISABLED);
    EXPECT_EQ(bar->GetPaneStyle(caps), capsStyle);
    EXPECT_EQ(bar->GetPaneText(1), "") << "the message pane is not the update's";
}

TEST_F(FrameTools, PagesLeaveTheirKeysAloneWhileAPrintPreviewIsShown)
{
    CMainFrame& frame = app.MakeFrame();
    frame.show();
    EXPECT_EQ(frame.OnPreviewQuery(), 0);
    QPrinter printer;
    // The frame becomes the parent, so the frame can find the preview among its own windows. The
    // frame holds no preview at the first query, which answers 0.
    auto* dialog = new QDialog(&frame);
    auto* preview = new QPrintPreviewWidget(&printer, dialog);
    dialog->show();
    EXPECT_EQ(frame.OnPreviewQuery(), 1);

    // Enter on a page goes to its host only while no preview is shown.
    QWidget host;
    // The host owns the page through the parent link and deletes it when the test ends.
    auto* page = new CqrnPage;
    page->setParent(&host);
    int hostKeys = 0;
    struct Counter : QObject
    {
        int* count;
        explicit Counter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            // One key click sends a press and a release, and only the press is counted, so one
            // forwarded key gives exactly 1. The filter returns false, so the host still receives
            // the event.
            if (event->type() == QEvent::KeyPress)
                ++*count;
            return false;
        }
    } counter(&hostKeys);
    host.installEventFilter(&counter);
    QTest::keyClick(page, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(hostKeys, 0) << "during the preview";
    // Hiding the dialog is enough: the widget still exists, yet the query answers 0 again.
    dialog->hide();
    EXPECT_EQ(frame.OnPreviewQuery(), 0);
    QTest::keyClick(page, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(hostKeys, 1) << "after the preview";
    // Both go before printer leaves its scope, because the preview widget keeps a pointer to it.
    // Left to the frame, they would be destroyed later than the printer. Deleting the preview
    // first also takes it out of the dialog's children, so it is not deleted twice.
    delete preview;
    delete dialog;
}

}
