// The main frame: its title, the saved placement, terminal mode, the bands of the top area
// and their sizes, the toolbar of a menu text, the designer button of a debug run, the
// animation messages, the saved desktop rows, the flat toolbar and the bitmap button.
#include "FrameApp.h"

#include <frame/CFlatToolBar.h>
#include <interpreter/sSqlManager.h>
#include <quorkit/CBitmapEx.h>
#include <quorkit/CToolBarTrueColor.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/sDocTemplate.h>
#include <testing/DibImageWriter.h>
#include <testing/ModalDriver.h>
#include <ui/CAnimateCtrl.h>
#include <ui/CStatusBar.h>
#include <ui/CommandRouter.h>
#include <ui/IdleUpdate.h>
#include <ui/QtText.h>
#include <waypoint/ProfilePaths.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <cstdio>
#include <memory>

#include <gtest/gtest.h>

namespace {

// The same text goes into the dbo.ximage rows, the saved menu and the module's developer id, which
// ties a picture to the menu or module that names it.
constexpr const char* Developer = "6f9619ff-8b86-d011-b42d-00c04fc964ff";

// Unlike a fixture with a ready frame, this one holds the application object alone, and the tests
// call MakeFrame themselves. Several must set flags, terminal mode, menus or pictures beforehand,
// because the frame takes them up while it is built. The flags of CLaunchpadApp are static, so a
// change to them outlasts the app member of one test.
class MainFrame : public ::testing::Test
{
protected:
    // Runs while app still exists, since the members are destroyed after TearDown.
    void TearDown() override { waypoint::ResetProcessState(); }

    // Writes a small generated bitmap into dbo.ximage under the given name. The name is set into
    // the statement as it is, so callers pass one without an apostrophe.
    static void StorePicture(const std::string& name)
    {
        const auto bytes = testsupport::dib::MakeBitmapFile(
            testsupport::dib::Pattern(16, 15, 16), {24});
        std::string hex;
        for (std::uint8_t byte : bytes) {
            // Two digits and the closing zero. The width of two keeps the leading zero, so the
            // byte 10 becomes "0a" and the digits stay paired.
            char pair[3];
            std::snprintf(pair, sizeof pair, "%02x", byte);
            hex += pair;
        }
        // PostgreSQL reads a bytea text that begins with \x as pairs of hex digits.
        FrameApp::Outside("INSERT INTO dbo.ximage (devid, name, data) VALUES ('"
                          + std::string(Developer) + "', '" + name + "', '\\x" + hex
                          + "'::bytea)");
    }
    // Saves a menu of two commands of which the first alone names an icon, "кнопка". The picture
    // itself comes from StorePicture, so a test that wants a button needs both calls.
    void SaveMenuWithPictures(const char* name)
    {
        BRMenuForm form;
        form.m_objectType = 5;
        form.m_objectName = name;
        form.m_developerId = Developer;
        RIMenuItemForm one = Item(5, 0, "Один", "П1");
        one.m_icon = "кнопка";
        RIMenuItemForm two = Item(5, 0, "Без картинки", "П2");
        form.m_items = {one, two};
        app.Save(form);
    }

    FrameApp app;
};

TEST_F(MainFrame, TitleFormats)
{
    CMainFrame& frame = app.MakeFrame();
    app.m_strTitle = "Склад";
    frame.OnUpdateFrameTitle();
    EXPECT_EQ(ui::FromQString(frame.windowTitle()), "Склад");

    // With this bit the title adds where the program is connected, in the form
    // Склад[server:database(user)].
    CLaunchpadApp::m_flags |= 0x40;
    frame.OnUpdateFrameTitle();
    sSqlManager* connection = app.GetFirstConnect();
    std::string server;
    connection->GetServerName(server);
    EXPECT_EQ(ui::FromQString(frame.windowTitle()),
              "Склад[" + server + ":" + connection->GetDatabaseName() + "("
                  + connection->GetUser() + ")]");
    // The flags are shared by the whole process, so the bit is taken back for the rest of this
    // test and for later ones.
    CLaunchpadApp::m_flags &= ~0x40u;

    // Without a module title the data source name of the connection stands in for it.
    app.m_strTitle.clear();
    frame.OnUpdateFrameTitle();
    std::string dataSource;
    connection->GetDSN(dataSource);
    EXPECT_EQ(ui::FromQString(frame.windowTitle()), dataSource);
}

TEST_F(MainFrame, TheSavedPlacementNeedsAllTenValues)
{
    // Names the settings file that the profile calls below read and write.
    ASSERT_EQ(InitWaypoint(nullptr, "QuorSettings.ini"), 1);
    CMainFrame& frame = app.MakeFrame();
    // The second value is the show state, 1 for an ordinary window. The last four are left, top,
    // right and bottom, so the size is 510 - 10 = 500 by 420 - 20 = 400.
    WritePrivateProfileStringPP("Settings", "WindowPos", "0,1,-1,-1,-1,-1,10,20,510,420");
    frame.RestorePos(3);
    EXPECT_FALSE(frame.isMaximized());
    EXPECT_EQ(frame.geometry().size(), QSize(500, 400));

    // A second frame, so that the geometry restored above has no part in the result.
    CMainFrame other;
    // The bottom edge is missing. With nine values the text is not used, its show state 1
    // included, and the frame comes up maximized.
    WritePrivateProfileStringPP("Settings", "WindowPos", "0,1,-1,-1,-1,-1,10,20,510");
    other.RestorePos(3);
    EXPECT_TRUE(other.isMaximized());

    frame.resize(600, 300);
    frame.SavePos();
    const std::string saved = GetPrivateProfileStringPP("Settings", "WindowPos", "");
    // Ten values are parted by nine commas.
    int values = 0;
    for (char c : saved)
        values += c == ',';
    EXPECT_EQ(values, 9) << saved;
    EXPECT_EQ(saved.substr(0, 4), "0,1,");
    other.SavePos();
    // A maximized frame is saved as 2,3 where the ordinary one gave 0,1; the first two values
    // carry the state.
    EXPECT_EQ(GetPrivateProfileStringPP("Settings", "WindowPos", "").substr(0, 4), "2,3,");
}

TEST_F(MainFrame, TerminalModeHasNoMenuBarToolbarsOrStatusBar)
{
    // Set before MakeFrame, since the frame decides on its bars while it is built. The menu and
    // its picture are stored as well, so that a missing toolbar is due to the mode and not to
    // missing data.
    app.m_bTerminalMode = true;
    SaveMenuWithPictures("Кнопки");
    StorePicture("кнопка");
    CMainFrame& frame = app.MakeFrame();
    frame.show();
    EXPECT_FALSE(frame.menuBar()->isVisible());
    EXPECT_TRUE(frame.findChildren<QToolBar*>().isEmpty());
    EXPECT_FALSE(frame.StatusBar()->isVisible());
    EXPECT_TRUE(frame.windowFlags() & Qt::FramelessWindowHint);
    CToolBarTrueColor* toolbar = nullptr;
    // Both ways of making a toolbar refuse in this mode, and the pointer passed to them stays
    // null.
    EXPECT_FALSE(frame.CreateMyToolBar(toolbar, 128, 128, 0, 0, 0));
    frame.CreateMenuToolBar(toolbar, "Кнопки", 0);
    EXPECT_EQ(toolbar, nullptr);
    EXPECT_TRUE(frame.Bands().empty());
}

TEST_F(MainFrame, PromptsComeFromTheMenuAndTheCommandMap)
{
    CMainFrame& frame = app.MakeFrame();
    // The caption ends at the \x05 character and its ampersand marks the mnemonic. The prompt
    // drops both the mark and the tail, so this text gives "Счета".
    app.MenuItems()[33060] = CMenuItemData{"p", 33027, "Сч&ета\x05" "schet", false, ""};
    struct Case { std::uint32_t id; bool found; const char* text; };
    const Case cases[] = {
        {3809, true, "Закрыть все окна"},   // the frame menu's text, cleaned
        {33060, true, "Счета"},             // the command map's caption
        {33061, false, ""},
        {57666, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // A fresh text for each case, so an id that is not found is compared with an empty string
        // and not with the prompt before it.
        std::string text;
        EXPECT_EQ(CMainFrame::GetMessageStringFromMenu(c.id, text, frame.GetMenu()), c.found);
        EXPECT_EQ(text, c.text);
    }
    // The message pane shows the prompt, else the string table's status text.
    frame.GetMessageString(33060);
    EXPECT_EQ(frame.StatusBar()->GetPaneText(1), "Счета");
    frame.GetMessageString(57650);
    EXPECT_EQ(frame.StatusBar()->GetPaneText(1), "Каскадом");
}

TEST_F(MainFrame, TheStatusBarHasSevenPanes)
{
    CMainFrame& frame = app.MakeFrame();
    // The ids in the order of the panes; the loop compares them by position, so a swapped pair
    // fails although the count is right.
    const std::uint32_t ids[] = {0, 18331, 18400, 59140, 59139, 59137, 59138};
    ASSERT_EQ(frame.StatusBar()->GetCount(), 7);
    for (int index = 0; index < 7; ++index)
        EXPECT_EQ(frame.StatusBar()->GetItemID(index), ids[index]);
    EXPECT_EQ(frame.StatusBar()->Pane(0)->width(), 400);
    EXPECT_EQ(frame.StatusBar()->GetPaneText(3), "OVR");
    app.SetStatusText("Готово");
    // A text set through the application lands in pane 1, the pane that GetMessageString writes to
    // as well.
    EXPECT_EQ(frame.StatusBar()->GetPaneText(1), "Готово");
}

TEST_F(MainFrame, TheToolbarOfAMenuText)
{
    SaveMenuWithPictures("Кнопки");
    StorePicture("кнопка");
    app.FixedVariables();
    CMainFrame& frame = app.MakeFrame();
    // The frame has bands of its own by now, so the test counts from here instead of expecting a
    // fixed number.
    const std::size_t bands = frame.Bands().size();
    // A null pointer asks for a new toolbar, which the call hands back through this variable. The
    // second call below passes the same pointer and refills that toolbar.
    CToolBarTrueColor* toolbar = nullptr;
    frame.CreateMenuToolBar(toolbar, "Кнопки", 0);
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(frame.Bands().size(), bands + 1);
    // Only the command with a picture becomes a button; its command stays registered.
    ASSERT_EQ(toolbar->GetButtonCount(), 1);
    // The command id is given out when the toolbar is filled, so it is read from the button and
    // not written down here.
    const std::uint32_t id = toolbar->GetButtonCommand(0);
    EXPECT_EQ(app.MenuItems().at(id).m_strObjectName, "П1");
    frame.show();
    EXPECT_TRUE(frame.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/CMainFrame-toolbar.png")));

    // An empty text clears the toolbar and adds no band.
    frame.CreateMenuToolBar(toolbar, "", 0);
    EXPECT_EQ(toolbar->GetButtonCount(), 0);
    EXPECT_EQ(frame.Bands().size(), bands + 1);
    // Clearing the toolbar also takes its command out of the item map; an entry left behind would
    // belong to a button that is gone.
    EXPECT_EQ(app.MenuItems().count(id), 0u);
}

TEST_F(MainFrame, TheFirstMenuShowsItsTextBesideItsPicture)
{
    CMainFrame& frame = app.MakeFrame();
    frame.resize(500, 200);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QMenuBar* bar = frame.menuBar();
    // The second item is needed below as the neighbour that must not be covered.
    ASSERT_GE(bar->actions().size(), 2);
    QAction* file = bar->actions().front();
    ASSERT_FALSE(file->icon().isNull());
    EXPECT_EQ(file->text(), QStringLiteral("&Файл"));
    // Room for the picture, the gap and the text, as wide as the text alone would be and
    // more; the next item still comes after it.
    const int side = bar->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, bar);
    const QRect place = bar->actionGeometry(file);
    const QRect plain = bar->actionGeometry(bar->actions().at(1));
    EXPECT_GE(place.width(),
              side + bar->fontMetrics().size(Qt::TextShowMnemonic, file->text()).width());
    // QRect::right() is the last column inside the item: one that starts at 0 and is 60 wide ends
    // at 59, and its neighbour may start at 60.
    EXPECT_GE(plain.left(), place.right());
    // The text is drawn: the part right of the picture holds the text's colour.
    const QImage shown = bar->grab().toImage();
    EXPECT_TRUE(shown.save(QStringLiteral(QUOR_TEST_PICTURES "/CMainFrame-file-menu.png")));
    const QColor text = bar->palette().color(QPalette::WindowText);
    bool drawn = false;
    // Starts two pixels right of the picture's width, so the picture cannot supply the colour.
    // Smoothed edges of the letters differ from the pure text colour, but a single full pixel is
    // enough to end both loops.
    for (int x = place.left() + side + 2; x <= place.right() && !drawn; ++x)
        for (int y = place.top(); y <= place.bottom() && !drawn; ++y)
            drawn = shown.pixelColor(x, y) == text;
    EXPECT_TRUE(drawn) << "no text beside the picture";
}

TEST_F(MainFrame, AToolbarButtonRunsByItsPromptAsItsMenuItemWould)
{
    // The procedure adds one row per run, so the number of rows tells how often the button really
    // ran its command.
    FrameApp::Outside("DROP TABLE IF EXISTS dbo.toolbar_runs; "
                      "CREATE TABLE dbo.toolbar_runs (v integer)");
    SaveMenuWithPictures("Кнопки");
    StorePicture("кнопка");
    // The name matches the object of the menu item "Один", which is how the button comes to this
    // procedure.
    app.SaveProcedure("П1", "INSERT INTO dbo.toolbar_runs VALUES (1)");
    app.FixedVariables();
    CMainFrame& frame = app.MakeFrame();
    CToolBarTrueColor* toolbar = nullptr;
    frame.CreateMenuToolBar(toolbar, "Кнопки", 0);
    ASSERT_NE(toolbar, nullptr);
    // Read through the outside connection and as text, hence the std::to_string in the comparison.
    const auto runs = [] {
        return FrameApp::OutsideValue("SELECT count(*) FROM dbo.toolbar_runs");
    };
    struct Case
    {
        CToolBarTrueColor* toolbar;
        const char* prompt;
        bool ran;
    };
    const Case cases[] = {
        {toolbar, "Один", true},
        {toolbar, "один", false},          // the prompt's letters as they are
        {toolbar, "Один ", false},
        {toolbar, "Без картинки", false},  // a menu item that is no button
        {nullptr, "Один", false},
    };
    // A running total. The first case makes it 1, and it has to stay 1 through the four refused
    // ones, so a command that runs although false is returned is noticed too.
    int expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt);
        EXPECT_EQ(frame.InvokeToolbarCommand(c.toolbar, c.prompt), c.ran);
        expected += c.ran ? 1 : 0;
        EXPECT_EQ(runs(), std::to_string(expected));
    }
}

TEST_F(MainFrame, ReBarMaximizeBandSizesFromTheFirstBandOnAndMaximizesFromTheSecond)
{
    QToolBar first;
    QToolBar second;
    QToolBar third;
    QToolBar buttons;
    buttons.addAction(QStringLiteral("a"));
    buttons.addAction(QStringLiteral("b"));
    // A toolbar without actions gives no button to measure and has its band hidden.
    QToolBar empty;
    struct Case
    {
        int first;
        const QToolBar* toolbar;
        std::vector<bool> sized;
        bool hidden;
    };
    // The number is the band where sizing starts. 1 sizes the bands 1 and 2, 9 lies past the end
    // and is taken as the last index 2, and 0 sizes none. The maximizing does not depend on it.
    const Case cases[] = {
        {0, &buttons, {false, false, false}, false},
        {1, &buttons, {false, true, true}, false},
        {9, &buttons, {false, false, true}, false},   // starts at the last band
        {2, &empty, {false, false, true}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        // New bands for every case, since the call writes its sizes into them.
        std::vector<ReBarBand> bands{{&first}, {&second}, {&third}};
        CMainFrame::ReBarMaximizeBand(bands, c.toolbar, c.first);
        const QList<QAction*> actions = c.toolbar->actions();
        // The first button stands for the width of the others. Without actions the size is the
        // invalid QSize(), whose width of -1 does no harm below because it is multiplied by a
        // count of 0.
        const QSize button = actions.isEmpty()
                                 ? QSize()
                                 : c.toolbar->widgetForAction(actions.front())->sizeHint();
        for (std::size_t index = 0; index < bands.size(); ++index) {
            SCOPED_TRACE(index);
            // The first band stays as it is and the later ones are maximized, whether they were
            // sized or not.
            EXPECT_EQ(bands[index].maximized, index > 0);
            // A band that was passed over still has the zero width it was created with; its other
            // fields are not examined.
            if (!c.sized[index]) {
                EXPECT_EQ(bands[index].minChildWidth, 0);
                continue;
            }
            const int count = static_cast<int>(c.toolbar->actions().size());
            // Each button gets three pixels on top of its own width: two buttons of 20 need (20 +
            // 3) * 2 = 46.
            EXPECT_EQ(bands[index].minChildWidth, (button.width() + 3) * count);
            EXPECT_EQ(bands[index].idealWidth, bands[index].minChildWidth);
            EXPECT_EQ(bands[index].hidden, c.hidden);
        }
    }
}

TEST_F(MainFrame, TheDesignerButtonComesOnceInADebugRunWithConnectionDetails)
{
    struct Case { std::uint32_t flags; int designerButtons; };
    // Both bits are needed; either one alone gives no designer button.
    const Case cases[] = {{0x1 | 0x40, 1}, {0x40, 0}, {0x1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // The toolbar is filled while the frame is built, so the flags are set first and each case
        // makes a new frame.
        CLaunchpadApp::m_flags = c.flags;
        CMainFrame& frame = app.MakeFrame();
        CToolBarTrueColor* main = frame.MainToolBar();
        ASSERT_NE(main, nullptr);
        // All buttons are counted instead of stopping at the first match, so a second designer
        // button would fail the test.
        int buttons = 0;
        for (int index = 0; index < main->GetButtonCount(); ++index)
            buttons += main->GetButtonCommand(index) == 3;
        EXPECT_EQ(buttons, c.designerButtons);
    }
    // Static flags would otherwise reach the tests that follow.
    CLaunchpadApp::m_flags = 0;
}

TEST_F(MainFrame, TheAnimationPlaysAndStopsOnTheUserMessage)
{
    // Without the setup bit the frame has no animation, and the message is answered with 0.
    CMainFrame& plain = app.MakeFrame();
    EXPECT_EQ(plain.OnUserMsg(CMainFrame::PlayAnimation, 0), 0);
    CLaunchpadApp::s_setup |= 0x80000;
    // The bit is looked at while a frame is built, so a second one is made after setting it.
    CMainFrame& frame = app.MakeFrame();
    ASSERT_NE(frame.Animation(), nullptr);
    // The animation's band is the last one and starts a row of its own.
    EXPECT_TRUE(frame.Bands().back().newRow);
    // A message that was handled returns its own code, which tells it from the 0 above.
    EXPECT_EQ(frame.OnUserMsg(CMainFrame::PlayAnimation, 0), CMainFrame::PlayAnimation);
    EXPECT_TRUE(frame.Animation()->IsPlaying());
    EXPECT_EQ(frame.OnUserMsg(CMainFrame::StopAnimation, 0), CMainFrame::StopAnimation);
    EXPECT_FALSE(frame.Animation()->IsPlaying());
    EXPECT_EQ(frame.OnUserMsg(CMainFrame::SetUpCustomToolBar, 0), CMainFrame::SetUpCustomToolBar);
}

TEST_F(MainFrame, SavedDesktopRows)
{
    // Rows are kept under a menu key, and for kind 0 that is this workstation name.
    app.m_strCurrentARM = "Рабочее";
    std::vector<std::string> rows;
    // The first argument chooses the action: 0 reads, 1 deletes and 2 adds a row. Reading needs a
    // vector to fill, so null is refused, and so is the unknown action 3 on the next line.
    EXPECT_FALSE(CMainFrame::ReadSavedDeskTop(0, 0, {}, nullptr));
    EXPECT_FALSE(CMainFrame::ReadSavedDeskTop(3, 0, {}, &rows));
    // The apostrophes have to survive the way into the table and back, as the comparison below
    // shows.
    EXPECT_TRUE(CMainFrame::ReadSavedDeskTop(2, 0, "Счёт 'особый'", nullptr));
    EXPECT_TRUE(CMainFrame::ReadSavedDeskTop(2, 0, "Одинаковое", nullptr));
    // The same name is added twice on purpose: two open windows may share a caption, and both rows
    // must come back.
    EXPECT_TRUE(CMainFrame::ReadSavedDeskTop(2, 0, "Одинаковое", nullptr));
    ASSERT_TRUE(CMainFrame::ReadSavedDeskTop(0, 0, {}, &rows));
    // The test does not rely on the order of the rows, so they are sorted before the comparison.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{"Одинаковое", "Одинаковое", "Счёт 'особый'"}));

    // Kind 1 takes the child's menu while one is named, the workstation's otherwise.
    CMainFrame::m_strCurMenuName = "Меню окна";
    EXPECT_TRUE(CMainFrame::ReadSavedDeskTop(2, 1, "Кнопка", nullptr));
    // Kind 0 keeps to the workstation's key even while a child's menu is named.
    EXPECT_TRUE(CMainFrame::ReadSavedDeskTop(2, 0, "Окно", nullptr));
    CMainFrame::m_strCurMenuName.clear();
    EXPECT_TRUE(CMainFrame::ReadSavedDeskTop(2, 1, "Своя кнопка", nullptr));
    EXPECT_EQ(FrameApp::OutsideValue("SELECT string_agg(menu || ':' || typeobj || ':' || nameobj,"
                                     " '|' ORDER BY nameobj) FROM dbo.x$desktop WHERE nameobj IN "
                                     "('Кнопка', 'Окно', 'Своя кнопка')"),
              "Меню окна:1:Кнопка|Рабочее:0:Окно|Рабочее:1:Своя кнопка");

    // Deleting takes the user's rows of one menu key and kind only.
    EXPECT_TRUE(CMainFrame::ReadSavedDeskTop(1, 0, {}, nullptr));
    // Six rows were added. Four of them have the key "Рабочее" and kind 0, the three first ones
    // and "Окно", and are deleted; "Кнопка" and "Своя кнопка" remain.
    EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM dbo.x$desktop"), "2");

    // Reads until the next idle pass take the rows read first; a write of the program's own
    // is read back at once, a row another session adds after the idle pass.
    std::vector<std::string> kept;
    ASSERT_TRUE(CMainFrame::ReadSavedDeskTop(0, 1, {}, &kept));
    EXPECT_EQ(kept, std::vector<std::string>{"Своя кнопка"});
    EXPECT_TRUE(CMainFrame::ReadSavedDeskTop(2, 1, "Вторая", nullptr));
    // The read adds to what the vector already holds, so "прежняя" must still be there beside the
    // two rows read.
    kept = {"прежняя"};
    ASSERT_TRUE(CMainFrame::ReadSavedDeskTop(0, 1, {}, &kept));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"Вторая", "Своя кнопка", "прежняя"}));
    // Copying the key columns of an existing row gives the new one the same user, menu and kind
    // without spelling them out. RETURNING supplies the value that proves the insert took place.
    EXPECT_EQ(FrameApp::OutsideValue("INSERT INTO dbo.x$desktop (name_user, menu, typeobj, "
                                     "nameobj) SELECT name_user, menu, typeobj, 'Третья' FROM "
                                     "dbo.x$desktop WHERE nameobj = 'Вторая' RETURNING nameobj"),
              "Третья");
    // Ends the time in which rows read earlier are used again, so the next read sees the row of
    // the other session.
    ui::RunIdleUpdate();
    // Needed because reading appends; otherwise the names of the previous read would appear twice.
    kept.clear();
    ASSERT_TRUE(CMainFrame::ReadSavedDeskTop(0, 1, {}, &kept));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"Вторая", "Своя кнопка", "Третья"}));
}

TEST_F(MainFrame, TheOpenWindowsAreSavedAsTheCaptionsOfTheirMenuItems)
{
    app.m_strCurrentARM = "Рабочее";
    // A local template that the application knows by its address, so it is taken off again at the
    // end of the test.
    sDocTemplate browsers(129, [] { return new CLaunchpadDoc; }, nullptr, nullptr, 33023);
    app.SetDocTemplate(CLaunchpadApp::BrowserTemplate, &browsers);
    // The saved caption stops at the tab before the shortcut, or at \x05 where there is none, but
    // keeps the ampersand: this text is stored as "Сч&ета".
    app.MenuItems()[33050] =
        CMenuItemData{"Счета", 33023, "Сч&ета\tCtrl+F5\x05" "schet", false, ""};
    app.MenuItems()[33051] = CMenuItemData{"Склад", 33023, "Склад\x05" "sklad", false, ""};
    struct Case { std::int32_t desktopId; std::uint32_t modal; };
    // One window of four is saved. The second is shown with the modal bit 0x20, the third has no
    // menu item, and 34000 is not in the item map.
    const Case cases[] = {{33050, 0}, {33051, 0x20}, {0, 0}, {34000, 0}};
    std::vector<std::unique_ptr<CDocument>> documents;
    for (const Case& c : cases) {
        documents.emplace_back(browsers.CreateNewDocument());
        auto* document = dynamic_cast<CLaunchpadDoc*>(documents.back().get());
        document->m_desktopId = c.desktopId;
        document->m_showOptions = c.modal;
    }
    app.SaveDeskTop();
    std::vector<std::string> rows;
    ASSERT_TRUE(CMainFrame::ReadSavedDeskTop(0, 0, {}, &rows));
    EXPECT_EQ(rows, (std::vector<std::string>{"Сч&ета"}));
    // The documents go while their template still stands, and the application drops its pointer
    // before the template itself ends.
    documents.clear();
    app.SetDocTemplate(CLaunchpadApp::BrowserTemplate, nullptr);
}

TEST_F(MainFrame, AFlatToolBarsCheckButtonIsPressedExactlyWhileChecked)
{
    QWidget window;
    ui::CommandRouter router(window);
    // The update handler holds this variable by reference, so changing it is enough to change what
    // the next update pass reports.
    bool checked = true;
    router.OnCommand(500, [] {});
    router.OnUpdate(500, [&checked](CCmdUI& state) { state.SetCheck(checked ? 1 : 0); });
    CFlatToolBar toolbar(&window);
    QAction* action = toolbar.addAction(QStringLiteral("Флажок"));
    // The action's data is the command id, which leads the toolbar to the update handler of the
    // router.
    action->setData(500u);
    action->setCheckable(true);
    auto* button = qobject_cast<QToolButton*>(toolbar.widgetForAction(action));
    ASSERT_NE(button, nullptr);
    toolbar.OnUpdateCmdUI(router, false);
    EXPECT_TRUE(action->isChecked());
    // The pressed look is a state of the button, separate from the checked state of the action, so
    // both are examined in both directions.
    EXPECT_TRUE(button->isDown());
    checked = false;
    toolbar.OnUpdateCmdUI(router, false);
    EXPECT_FALSE(action->isChecked());
    EXPECT_FALSE(button->isDown());

    // QMargins takes left, top, right and bottom: 2 at the left of a horizontal bar, 4 at the top
    // of a vertical one.
    EXPECT_EQ(toolbar.ClientOffset(), QMargins(2, 0, 0, 0));
    toolbar.setOrientation(Qt::Vertical);
    EXPECT_EQ(toolbar.ClientOffset(), QMargins(0, 4, 0, 0));
}

TEST_F(MainFrame, TheModulesIconComesFromItsIconPicture)
{
    namespace dib = testsupport::dib;
    const auto icon = dib::MakeIconFile({dib::MakeIconImage(dib::Pattern(32, 32, 32), {32})},
                                        {QSize(32, 32)});
    std::string hex;
    for (std::uint8_t byte : icon) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", byte);
        hex += pair;
    }
    // Both rows hold the same icon bytes and differ in name and type. "картинка" is therefore
    // turned down for its type BMP, not for data that could not be read.
    FrameApp::Outside("INSERT INTO dbo.ximage (devid, name, type, data) VALUES ('"
                      + std::string(Developer) + "', 'модуль', 'ico', '\\x" + hex
                      + "'::bytea), ('" + Developer + "', 'картинка', 'BMP', '\\x" + hex
                      + "'::bytea)");
    CMainFrame& frame = app.MakeFrame();
    app.m_strDeveloperId = Developer;
    // QIcon has no comparison of its own, so icons are compared as images of one size.
    const auto image = [](const QIcon& shown) { return shown.pixmap(32, 32).toImage(); };
    const QImage module = image(LoadICOFromArray(icon));
    const QImage program = image(CLaunchpadFrameApp::ProgramIcon());
    ASSERT_FALSE(module.isNull());
    // If the two looked alike, the comparisons below would pass whichever icon was set.
    ASSERT_NE(module, program);
    // Without an icon picture of the module's name the program's own is every window's.
    struct Case { const char* iconName; bool module; };
    const Case cases[] = {
        {"", false}, {"картинка", false}, {"нет такой", false}, {"модуль", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iconName);
        // Clears the icon of the previous case, so that the one found afterwards was set by this
        // call.
        frame.setWindowIcon(QIcon());
        app.m_strModuleIconName = c.iconName;
        app.SetNewMainIcon();
        const QImage expected = c.module ? module : program;
        EXPECT_EQ(image(frame.windowIcon()), expected);
        EXPECT_EQ(image(QApplication::windowIcon()), expected);
        // A box of no window's shows it as well.
        EXPECT_EQ(image(QMessageBox().windowIcon()), expected);
    }
    // The application's icon belongs to the whole process and would stay for later tests.
    QApplication::setWindowIcon(QIcon());
}

TEST_F(MainFrame, SelectMenuItemOpensTheTopLevelMenuAtThatPosition)
{
    // The second item has level 1 and so goes inside "Третье", which gives that entry a menu to
    // open.
    app.SaveMenu("Три", {Item(9, 0, "Третье"), Item(5, 1, "Внутри", "p")});
    CMainFrame& frame = app.MakeFrame();
    app.doARM("Три");
    frame.show();
    // Positions count from 0, so 2 is the third entry of the menu bar.
    CLaunchpadFrameApp::SelectMenuItem(&frame, 2, true);
    QAction* third = frame.menuBar()->actions().at(2);
    EXPECT_EQ(frame.menuBar()->activeAction(), third);
    ASSERT_NE(third->menu(), nullptr);
    EXPECT_TRUE(third->menu()->isVisible());
    // An open popup would stay on screen after the checks, so it is closed here.
    third->menu()->hide();
}

// The application's style draws the MDI windows' outline itself over Fusion: the pixels
// must be the base style's, in every state and placement, and where fills cannot give them
// (a textured window colour, a smoothing painter) the base style draws.
TEST_F(MainFrame, TheWindowsOutlineHasTheBaseStylesPixels)
{
    app.MakeFrame();
    auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
    ASSERT_NE(style, nullptr);
    // A separate copy of the base style, made by its name. Drawing with it does not pass through
    // the proxy, so it can serve as the measure.
    const std::unique_ptr<QStyle> base(QStyleFactory::create(style->baseStyle()->name()));
    ASSERT_NE(base, nullptr);
    QPalette textured = QApplication::palette();
    // A pixmap brush makes the window colour a texture, the case that plain fills cannot
    // reproduce.
    QPixmap tile(4, 4);
    tile.fill(Qt::darkGreen);
    textured.setBrush(QPalette::Window, QBrush(tile));
    struct Case
    {
        QSize size;
        bool active;
        QPoint offset;
        QImage::Format format;
        bool smooth;
        const QPalette* palette;
    };
    const QPalette plain = QApplication::palette();
    // The cases vary one condition after another: active or not, a shifted origin, both image
    // formats, sizes down to 3 by 3 where the edges nearly meet, smoothing, and the textured
    // palette.
    const Case cases[] = {
        {{650, 500}, true, {}, QImage::Format_ARGB32_Premultiplied, false, &plain},
        {{650, 500}, false, {}, QImage::Format_ARGB32_Premultiplied, false, &plain},
        {{40, 30}, true, {5, 7}, QImage::Format_RGB32, false, &plain},
        {{4, 4}, false, {1, 1}, QImage::Format_RGB32, false, &plain},
        {{3, 3}, false, {1, 1}, QImage::Format_RGB32, false, &plain},
        {{120, 80}, true, {}, QImage::Format_ARGB32_Premultiplied, true, &plain},
        {{120, 80}, true, {}, QImage::Format_ARGB32_Premultiplied, false, &textured},
    };
    for (const Case& c : cases) {
        QStyleOptionFrame option;
        option.palette = *c.palette;
        option.rect = QRect(QPoint(), c.size);
        option.state = c.active ? QStyle::State_Active : QStyle::State_None;
        option.lineWidth = base->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
        // Twice the offset leaves a margin on both sides: 40 by 30 shifted by 5 and 7 gives a
        // canvas of 50 by 44. Pixels drawn outside the rectangle are then compared too.
        const QSize canvas = c.size + QSize(c.offset.x() * 2, c.offset.y() * 2);
        QImage ours(canvas, c.format);
        QImage theirs(canvas, c.format);
        // The same ground in both images, so pixels that neither style touches are equal.
        ours.fill(Qt::white);
        theirs.fill(Qt::white);
        for (auto [image, drawing] : {std::pair{&ours, static_cast<QStyle*>(style)},
                                      std::pair{&theirs, base.get()}}) {
            // The painter ends with each pass of the loop, so both images are finished when they
            // are compared.
            QPainter painter(image);
            painter.setRenderHint(QPainter::Antialiasing, c.smooth);
            painter.translate(c.offset);
            drawing->drawPrimitive(QStyle::PE_FrameWindow, &option, &painter);
        }
        EXPECT_EQ(ours, theirs) << c.size.width() << "x" << c.size.height()
                                << (c.active ? " active" : " inactive");
    }
}

TEST_F(MainFrame, TheBitmapButton)
{
    CQuorBmpButton button;
    // An unknown bitmap id makes the load fail and leaves no images behind.
    EXPECT_FALSE(button.LoadImages(999999, 16, 0xFF00FF));
    EXPECT_TRUE(button.Images().empty());
    ASSERT_TRUE(button.LoadImages(128, 16, 0xFF00FF));
    EXPECT_EQ(button.Images().size(), 3u);
    // An image larger than the face is drawn from its top-left corner.
    EXPECT_EQ(CQuorBmpButton::ImagePosition(QSize(40, 40), QRect(0, 0, 20, 20)), QPoint(0, 0));
    // A smaller image is centred: (20 - 10) / 2 = 5 across and (30 - 10) / 2 = 10 down. The same
    // sum for the 40 pixel image above would give -10, where 0 is expected.
    EXPECT_EQ(CQuorBmpButton::ImagePosition(QSize(10, 10), QRect(0, 0, 20, 30)), QPoint(5, 10));
    button.resize(40, 30);
    EXPECT_TRUE(button.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/CQuorBmpButton.png")));
}

}
