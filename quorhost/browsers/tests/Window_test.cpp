// The browser window on a repository clone with the demo's client table and dialog: opened
// by the BROWSER statement, its record dialog editing, adding and deleting rows as another
// connection sees them, the browser object's rights, the key condition, the commands, keys,
// view messages and the record count.
#include "BrowserWindowFixture.h"

#include <browsers/BrowserTemplate.h>
#include <browsers/sTreeView.h>
#include <browsers/sTreeWindow.h>
#include <browsers/sWindow.h>
#include <controls/ChildFrameControls.h>
#include <controls/sStaticText.h>
#include <demo/DemoApplication.h>
#include <forms/DialogTemplates.h>
#include <forms/sDialog.h>
#include <forms/sInputLine.h>
#include <forms/sLocator.h>
#include <frame/CChildFrame.h>
#include <frame/ChildFrameControls.h>
#include <gatehouse/CPermissions.h>
#include <grid/Locator.h>
#include <grid/sShowTable.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sTable.h>
#include <quordata/CDatabaseEx.h>
#include <quorkit/CHotKeyArray.h>
#include <shell/CLaunchpadApp.h>
#include <shell/CMainDocOptions.h>
#include <shell/sDialogDoc.h>
#include <shell/sDocTemplate.h>
#include <shell/sWindowDoc.h>
#include <stockroom/BRBrowserForm.h>
#include <stockroom/CResourceManager.h>
#include <quordata/FatalDBError.h>
#include <quordata/ProgramEnd.h>
#include <testing/DatabaseQuery.h>
#include <testing/Launches.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <ui/CPrintDriver.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QDir>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using browsertest::BrowserWindow;
using browsertest::Clients;
using browsertest::ClientsMask;
using browsertest::LookupReceiver;

void Grab(QWidget& widget, const char* name)
{
    browsertest::GrabWindow(widget, name);
}

// The plain opening on which the other tests build: five columns, "Петров" in row 0 and "Сидоров"
// in row 1, and a command mask that is the stored one unchanged.
TEST_F(BrowserWindow, TheStatementOpensTheWindowWithItsColumnsRowsAndCommandMask)
{
    sWindow* view = Open();
    ASSERT_NE(view, nullptr);
    sShowTable* grid = view->Grid();
    EXPECT_EQ(grid->GetCountInfo(), 5);
    EXPECT_EQ(grid->HeadingText(1), "Фамилия");
    ASSERT_EQ(grid->GetItemCount(), 2);
    EXPECT_EQ(Cell(*view, 0, 1), "Петров");
    EXPECT_EQ(Cell(*view, 1, 1), "Сидоров");
    EXPECT_EQ(view->CommandMask(), ClientsMask);
    EXPECT_EQ(view->m_dialogName, demo::ClientDialog);
    for (std::uint32_t command : {sWindow::CmdInsert, sWindow::CmdUpdate, sWindow::CmdDelete,
                                  sWindow::CmdFirst, sWindow::CmdLast, sWindow::CmdCount})
        EXPECT_TRUE(view->IsCommandEnabled(command)) << command;
    for (std::uint32_t command : {sWindow::CmdSave, sWindow::CmdSaveAs})
        EXPECT_FALSE(view->IsCommandEnabled(command)) << command;
    Grab(*app.GetMainFrame(), "browser-window.png");
}

// The frame's status line as the user reads it; empty without one.
static std::string StatusText(sWindow& view)
{
    // A view without a child frame, a frame without a bar and a bar of another class all end in
    // "<no status line>". An empty result therefore means a line that is there and shows nothing,
    // which the rebuild in the next test counts on.
    auto* frame = dynamic_cast<CChildFrame*>(CMDIChildWnd::FrameOf(&view));
    CChildStatusBarPort* bar = frame ? frame->StatusBar() : nullptr;
    auto* line = bar ? dynamic_cast<sChildStatusBar*>(bar->Window()) : nullptr;
    return line ? line->GetSLine().Text() : std::string("<no status line>");
}

TEST_F(BrowserWindow, TheStatusLineShowsTheFocusedRowsNumberAndTheRowCount)
{
    // The frames get the program's status bar.
    controls::ChildFrameControls bars;
    CChildFrameControls::Set(&bars);
    // The guard clears the pointer also when an ASSERT leaves the test early. It is declared after
    // the controls and so is destroyed before them, which means the frames' registry does not
    // outlive what it points to.
    struct Unset
    {
        ~Unset() { CChildFrameControls::Set(nullptr); }
    } unset;
    // A status line of the demo's menu, which the row number stands left of.
    statusLine = demo::MenuName;
    SaveClients(ClientsMask);
    sWindow* view = Open();
    ASSERT_NE(view, nullptr);
    sShowTable* grid = view->Grid();
    ASSERT_EQ(grid->GetItemCount(), 2);
    grid->SetCurrentRow(1);
    QCoreApplication::processEvents();
    // The row is counted from 1 on the status line: row 1 of the grid shows as 2, followed by the
    // number of rows.
    EXPECT_EQ(StatusText(*view), "2:2");
    grid->SetCurrentRow(0);
    EXPECT_EQ(StatusText(*view), "1:2");
    Grab(*app.GetMainFrame(), "browser-row-number.png");
    // A rebuild leaves no number of a row that has gone.
    grid->ResetColumns();
    EXPECT_EQ(StatusText(*view), "");
}

TEST_F(BrowserWindow, ANewListFontMeasuresTheRowsAgain)
{
    sWindow* view = Open();
    ASSERT_NE(view, nullptr);
    sShowTable* grid = view->Grid();
    const int before = grid->verticalHeader()->defaultSectionSize();
    QFont large = grid->font();
    large.setPixelSize(40);
    grid->SetLFont(&large);
    EXPECT_EQ(grid->font().pixelSize(), 40);
    EXPECT_GT(grid->verticalHeader()->defaultSectionSize(), before);
    // The row has to hold the new font with at least 2 pixels to spare; a height kept from the old
    // font would cut the text off.
    EXPECT_GE(grid->verticalHeader()->defaultSectionSize(), QFontMetrics(large).height() + 2);
    // The selection font is the list font in the other weight.
    EXPECT_EQ(grid->m_SelFont.pixelSize(), 40);
}

TEST_F(BrowserWindow, DefMenuDisablesDeleteForTheNextBrowserOnly)
{
    // The value is a set of mask bits to take away, here 0x4 for delete. The second opening, with
    // nothing set again, has the full mask, so the first one used the variable up.
    app.GetFirstConnect()->put_Int_Alias("_DEFMENU", 4, 0);
    sWindow* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->CommandMask(), ClientsMask & ~0x4u);
    EXPECT_FALSE(view->IsCommandEnabled(sWindow::CmdDelete));
    EXPECT_TRUE(view->IsCommandEnabled(sWindow::CmdInsert));
    app.CloseAllLaunchpadDoc();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->CommandMask(), ClientsMask);
    EXPECT_TRUE(view->IsCommandEnabled(sWindow::CmdDelete));
}

TEST_F(BrowserWindow, WithoutAStoredObjectTheMaskIsTheDefaultAndANarrowSelectListEditsNothing)
{
    struct Case
    {
        const char* query;
        std::uint32_t mask;
    };
    // The second query leaves out columns of the table and loses the bits 0x2007: insert 0x1, edit
    // 0x2, delete 0x4 and view 0x2000. The rows show in both cases.
    const Case cases[] = {
        {"SELECT * FROM dbo.demo_client", sWindow::MaskWithoutItem},
        {"SELECT id, name FROM dbo.demo_client", sWindow::MaskWithoutItem & ~0x2007u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        // A query in braces takes the place of an object's name, so there is no stored mask or
        // column list to go by. The joined string is a temporary, but it lives until the call has
        // returned.
        CLaunchpadDoc* document = app.OpenNewDocument(CLaunchpadDoc::CmdBrowser,
                                                      (std::string("{") + c.query + "}").c_str(),
                                                      0, nullptr, nullptr, 0, false);
        ASSERT_NE(document, nullptr);
        auto* view = dynamic_cast<sWindow*>(document->GetActiveView());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->CommandMask(), c.mask);
        EXPECT_EQ(view->Grid()->GetItemCount(), 2);
        document->CloseDocument();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(BrowserWindow, F2EditsTheFocusedRowAsASecondConnectionAndTheGridSeeIt)
{
    sWindow* view = Open();
    ASSERT_NE(view, nullptr);
    view->Grid()->setFocus();
    view->Grid()->SetCurrentRow(1);
    view->Grid()->drawCurrentNum(1);
    QTest::keyClick(view->Grid(), Qt::Key_F2);
    EXPECT_EQ(view->HeldDialog(), nullptr) << "F2 posts its command";
    QCoreApplication::processEvents();
    sDialogDoc* held = view->HeldDialog();
    ASSERT_NE(held, nullptr);
    sDialog* dialog = DialogOf(held);
    ASSERT_NE(dialog, nullptr);
    Type(*dialog, 1, QStringLiteral("Сидоренко"));
    Press(*dialog, sDialog::IdUpdate);
    // The neighbour is checked along with the edited client, in the database and in the grid, so a
    // save that reached the wrong row or more than one would show.
    EXPECT_EQ(Row("2"), "Сидоренко");
    EXPECT_EQ(Row("1"), "Петров");
    EXPECT_EQ(Cell(*view, 1, 1), "Сидоренко");
    EXPECT_EQ(Cell(*view, 0, 1), "Петров");
}

TEST_F(BrowserWindow, InsertAddsARowAndDeleteRemovesIt)
{
    sWindow* view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->RunCommand(sWindow::CmdInsert));
    sDialog* dialog = DialogOf(view->HeldDialog());
    ASSERT_NE(dialog, nullptr);
    Type(*dialog, 1, QStringLiteral("Новиков"));
    Press(*dialog, sDialog::IdInsert);
    EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM dbo.demo_client WHERE name = 'Новиков'"),
              "1");
    ASSERT_EQ(view->Grid()->GetItemCount(), 3);
    const std::string id = FrameApp::OutsideValue("SELECT id FROM dbo.demo_client WHERE name = 'Новиков'");
    int row = -1;
    // The new row is looked for by its id, so the test does not depend on where the grid puts it.
    for (int i = 0; i < 3; ++i)
        if (Cell(*view, i, 0) == id)
            row = i;
    ASSERT_GE(row, 0);
    view->Grid()->SetCurrentRow(row);
    view->Grid()->drawCurrentNum(row);
    ASSERT_TRUE(view->RunCommand(sWindow::CmdDelete));
    dialog = DialogOf(view->HeldDialog());
    ASSERT_NE(dialog, nullptr);
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDYES);
    Press(*dialog, sDialog::IdDelete);
    EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM dbo.demo_client"), "2");
    EXPECT_EQ(view->Grid()->GetItemCount(), 2);
}

TEST_F(BrowserWindow, WithoutTheRightToEditTheRefusalShowsAndNoDialogOpens)
{
    sWindow* view = Open();
    ASSERT_NE(view, nullptr);
    // Right 9 is the one to edit: CanEdit turns false while CanInsert stays true. The tree's test
    // refuses 8 to take inserting away.
    Refuse(9);
    EXPECT_FALSE(view->CanEdit(true));
    EXPECT_TRUE(view->CanInsert(true));
    // The view's read-only opening still serves Update.
    EXPECT_TRUE(view->IsCommandEnabled(sWindow::CmdUpdate));
    // Refusals are said (the -G switch).
    app.SetPermissionOptions(false, true);
    testsupport::ModalDriver driver;
    int boxes = 0;
    driver.AnswerMessageBox(IDOK, [&boxes](const ui::MessageBoxRequest&) { ++boxes; });
    // Opening for edit asks for the edit right itself, unlike the Update command, which is still
    // enabled because it may open the record for viewing.
    view->FormOpen(CLaunchpadDoc::ActionEdit, true);
    // The switch belongs to the application, so it goes back at once, before the checks.
    app.SetPermissionOptions(false, false);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(view->HeldDialog(), nullptr);
}

TEST_F(BrowserWindow, AnEditKeyProcedureDisablesEditingButNotInsertOrDelete)
{
    sWindow* view = Open();
    ASSERT_NE(view, nullptr);
    // 117 is the key code of F6. A script procedure on that key takes editing in the window away,
    // but the record can still be viewed, so Update depends on the view bit from here on.
    view->GetHotKey().AddKey(117, 0, 5001);
    EXPECT_FALSE(view->CanEdit(true));
    EXPECT_TRUE(view->IsCommandEnabled(sWindow::CmdInsert));
    EXPECT_TRUE(view->IsCommandEnabled(sWindow::CmdDelete));
    // Update still opens the row for viewing.
    SaveClients(ClientsMask & ~0x2000u);
    app.CloseAllLaunchpadDoc();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    view = Open();
    ASSERT_NE(view, nullptr);
    // The key belongs to the window that was closed, so the new window needs it again. With
    // neither editing nor the view bit 0x2000, Update has nothing left to do and is off.
    view->GetHotKey().AddKey(117, 0, 5001);
    EXPECT_FALSE(view->IsCommandEnabled(sWindow::CmdUpdate));
    EXPECT_TRUE(view->IsCommandEnabled(sWindow::CmdInsert));
}

// The clients' columns with the name and the amount editable in place.
std::vector<RIBColForm> EditableColumns()
{
    // The name in column 1 and the amount in column 3 take an edit in place; the tests set the
    // current column to one of these before they ask for it.
    return {{0x1, 6, "Код"}, {sColumn::Editable, 20, "Фамилия"}, {0, 12, "Рождение"},
            {sColumn::Editable, 10, "Сумма"}, {0, 4, "Вид"}};
}

// The last statement the session of the connection sent, and when, as the server has it.
std::string LastStatement(const std::string& pid)
{
    // The server keeps the last statement of an idle session. The start time is put before the
    // text so that the same statement sent twice still reads as a change, and asking from another
    // connection leaves the watched session's entry alone.
    return FrameApp::OutsideValue("SELECT query_start || ' ' || query FROM pg_stat_activity "
                                  "WHERE pid = " + pid);
}

// Every cell edit the grids ask for is recorded and answered with a new name; a search or
// a restriction is cancelled.
struct EditRecorder
{
    EditRecorder()
    {
        // The locator is one for the program, and SetLocator hands back the one it replaces. The
        // function holds this object's address, so the recorder has to stay where it is until its
        // destructor puts the old one back.
        previous = grid::SetLocator([this](const grid::LocatorRequest& request) {
            // A default answer counts as cancelled, so a search or restriction that comes up does
            // nothing and is not counted.
            if (request.type != grid::LocatorEdit)
                return grid::LocatorAnswer{};
            ++edits;
            return grid::LocatorAnswer{true, "Изменено", grid::LocatorEditTitle,
                                       grid::LocatorEdit};
        });
    }
    ~EditRecorder() { grid::SetLocator(previous); }
    int edits = 0;
    grid::Locator previous;
};

// Five states of the window are crossed with four ways to ask for an edit. In the first state each
// way has to make one edit, which proves that the ways work; in the other four the locator must
// not come up and no statement may reach the server.
TEST_F(BrowserWindow, ASwitchedOffCellEditStaysOffWhicheverWayTheEditIsAskedFor)
{
    SaveClients(ClientsMask, nullptr, EditableColumns());
    struct Case
    {
        const char* what;
        std::function<void(sWindow&)> switchOff;
    };
    const std::vector<Case> cases = {
        {"nothing switched off", [](sWindow&) {}},
        {"command 113 off for the application",
         [this](sWindow&) { ASSERT_EQ(Run("DISCOM @@113"), 0); }},
        {"command 113 off for the window",
         [this](sWindow& view) {
             ASSERT_EQ(Run(std::string("DISCOM ") + Clients + ", 113"), 0);
             ASSERT_TRUE(view.IsDisabledCommand("113"));
         }},
        {"a window the user may only read", [this](sWindow&) { Refuse(7); }},
        {"the edit key F2 taken by a script's procedure",
         [](sWindow& view) { view.GetHotKey().AddKey(113, 0, 5001); }},
    };
    // The ways into an edit of the focused name cell; each ends as a user would leave it.
    struct Way
    {
        const char* what;
        std::function<void(sWindow&, sShowTable&)> ask;
    };
    const std::vector<Way> ways = {
        {"Ctrl+E", [](sWindow&, sShowTable& grid) {
             QTest::keyClick(&grid, Qt::Key_E, Qt::ControlModifier);
         }},
        {"typing with editing on typing switched on",
         [](sWindow&, sShowTable& grid) {
             // The bit stays set on the grid for the ways that follow, which run on the same
             // window.
             grid.m_State |= sColumn::EditOnTyping;
             TypeKeys(&grid, QStringLiteral("ж"));
         }},
        {"a double click on the cell with editing in place switched on",
         [](sWindow&, sShowTable& grid) {
             grid.m_State |= sColumn::EditOnTyping;
             const QRect cell = grid.visualRect(grid.model()->index(0, 1));
             QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
         }},
        {"the view told to restore options that switch editing on typing on, then typing",
         [](sWindow& view, sShowTable& grid) {
             CBrowserOptions options;
             // With 1 the view fills the options with its present state, with 2 it takes them
             // over. Reading first means that the write changes just the one bit.
             view.OnViewMessage(UM_BROWSER_OPTIONS, 1, ViewArg::OfQuery(&options));
             options.list_style |= static_cast<std::int32_t>(sColumn::EditOnTyping);
             // An earlier way left the bit on. It is cleared here, so the check below can be
             // satisfied by the restore alone.
             grid.m_State &= ~sColumn::EditOnTyping;
             view.OnViewMessage(UM_BROWSER_OPTIONS, 2, ViewArg::OfQuery(&options));
             ASSERT_TRUE(grid.m_State & sColumn::EditOnTyping);
             TypeKeys(&grid, QStringLiteral("ж"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The control case is told by its place, so a new case has to go after the first one.
        const bool allowed = &c == &cases.front();
        sWindow* view = Open();
        ASSERT_NE(view, nullptr);
        sShowTable* grid = view->Grid();
        c.switchOff(*view);
        // Asked through the view's own record set, because the session to watch is the one the
        // grid would write on.
        const std::string pid = testsupport::QueryValue(
            *view->OnGetRecordset()->sqlManager(), "SELECT pg_backend_pid()");
        for (const Way& way : ways) {
            SCOPED_TRACE(way.what);
            // An allowed edit leaves the name changed, so each way starts from "Петров" again;
            // otherwise a later edit could not be told from an earlier one.
            FrameApp::Outside("UPDATE dbo.demo_client SET name = 'Петров' WHERE id = 1");
            grid->SetCurrentRow(0);
            grid->m_CurColumn = 1;
            grid->setFocus();
            EditRecorder recorder;
            // Taken right before the edit is asked for, so any statement sent by the preparations
            // above is already in it.
            const std::string before = LastStatement(pid);
            way.ask(*view, *grid);
            QCoreApplication::processEvents();
            const bool edits = allowed;
            EXPECT_EQ(recorder.edits, edits ? 1 : 0);
            EXPECT_EQ(Row("1"), edits ? "Изменено" : "Петров");
            if (!edits) {
                EXPECT_EQ(LastStatement(pid), before) << "no statement was sent";
            }
        }
        app.CloseAllLaunchpadDoc();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The switched-off commands and the permissions outlast the window. Left in place, they
        // would carry one case's restriction into the next.
        app.DisabledCommands().clear();
        FrameApp::Outside("DELETE FROM dbo.xuser_permissions");
        app.ResourceManager().SetUserPermitionsStatus(1);
    }
}

TEST_F(BrowserWindow, ANumberTypedIntoACellThatIsNoPlainNumberIsRefusedAndNothingIsWritten)
{
    SaveClients(ClientsMask, nullptr, EditableColumns());
    // The program's real locator is used here rather than a recorder, since the refusal happens in
    // its own window.
    forms::LocatorInstall locator;
    sWindow* view = Open();
    ASSERT_NE(view, nullptr);
    sShowTable* grid = view->Grid();
    const std::string amount = "SELECT amount::text FROM dbo.demo_client WHERE id = 1";
    // The C library's number reading takes "nan", "inf" and "0x1A" as numbers and turns 1e400 into
    // an infinity. Such texts would pass a check that merely asks whether the text can be read as
    // a number, yet none of them is a plain amount.
    for (const char* typed : {"nan", "inf", "0x1A", "1e400"}) {
        SCOPED_TRACE(typed);
        grid->SetCurrentRow(0);
        grid->m_CurColumn = 3;
        grid->setFocus();
        testsupport::ModalDriver driver;
        std::vector<std::string> said;
        // Runs while the key press below is held up by the modal locator. Return brings up the
        // message box, which is answered before keyClick comes back, so the locator can be checked
        // and then left with Escape.
        driver.HandleDialog<sLocator>([&](sLocator& shown) {
            shown.Line()->selectAll();
            QTest::keyClick(shown.Line(), Qt::Key_Delete);
            TypeKeys(shown.Line(), ui::ToQString(typed));
            QTest::keyClick(shown.Line(), Qt::Key_Return);
            // Refused: the locator stays with the text for the user to mend or leave.
            EXPECT_TRUE(shown.isVisible());
            QTest::keyClick(shown.Line(), Qt::Key_Escape);
        });
        // The box comes up inside the handler above, so both have to be set before Ctrl+E starts
        // the edit.
        driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& box) {
            said.push_back(box.text);
        });
        QTest::keyClick(grid, Qt::Key_E, Qt::ControlModifier);
        QCoreApplication::processEvents();
        EXPECT_TRUE(driver.AllHandled());
        ASSERT_EQ(said.size(), 1u);
        // The typed text is on the line after the first line break. With no break in the message,
        // npos + 1 wraps to 0 and the whole text would be compared.
        EXPECT_EQ(said[0].substr(said[0].find('\n') + 1), typed);
        EXPECT_EQ(FrameApp::OutsideValue(amount), "1234.50");
        EXPECT_EQ(Cell(*view, 0, 3), "1234.50");
    }
}

TEST_F(BrowserWindow, WithCtrlASecondDialogOpensAndIsNotHeld)
{
    sWindow* view = Open();
    ASSERT_NE(view, nullptr);
    view->FormOpen(CLaunchpadDoc::ActionEdit, true);
    sDialogDoc* held = view->HeldDialog();
    ASSERT_NE(held, nullptr);
    CDocTemplate* edits = app.GetDocTemplateAt(CLaunchpadApp::DialogEditTemplate);
    ASSERT_NE(edits, nullptr);
    // Counted with the held dialog already open, so one more means that the second call opened a
    // document of its own.
    const std::size_t before = edits->Documents().size();
    // The state of the keyboard is read through this function, so the test can hold Ctrl down
    // without a real key. It is static, hence the fixture's saved one goes back right after the
    // call.
    CLaunchpadDoc::s_heldModifiers = [] { return static_cast<std::uint32_t>(Qt::ControlModifier); };
    view->FormOpen(CLaunchpadDoc::ActionEdit, true);
    CLaunchpadDoc::s_heldModifiers = savedModifiers;
    EXPECT_EQ(edits->Documents().size(), before + 1);
    EXPECT_EQ(view->HeldDialog(), held);
}

TEST_F(BrowserWindow, EnterInAChoiceListHandsTheRecordToTheWaitingLookup)
{
    sWindow* view = Open();
    ASSERT_NE(view, nullptr);
    CLaunchpadDoc* document = view->GetDocument();
    document->m_showOptions |= 0x4000008u;
    LookupReceiver receiver;
    document->m_lookUpOwner = &receiver;
    view->Grid()->setFocus();
    QTest::keyClick(view->Grid(), Qt::Key_Return);
    // The key may post its command and the command post a further one, so the loop is run twice
    // before the receiver is looked at.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(receiver.codes.size(), 1u);
    EXPECT_EQ(receiver.codes[0], 1);
    EXPECT_EQ(receiver.chosen, document);
    document->m_lookUpOwner = nullptr;
}

TEST_F(BrowserWindow, ThePermissionEditorNeedsTheRightsManagerFunction)
{
    sWindow* view = Open();
    ASSERT_NE(view, nullptr);
    // The fixture's login is a superuser, who may always use the manager.
    ASSERT_TRUE(app.Permissions().Load(app.GetFirstConnect(), nullptr, 6, "", nullptr));
    EXPECT_TRUE(view->IsCommandEnabled(sWindow::CmdPermissions));
    FrameApp::Outside("INSERT INTO dbo.xobjectuser (objectusername) VALUES ('reader')");
    // Loading rights for a named user replaces those of the login, with no reconnect. The user has
    // to stand in the table of users first, and has no grant of his own here.
    ASSERT_TRUE(app.Permissions().Load(app.GetFirstConnect(), nullptr, 6, "", "reader"));
    EXPECT_FALSE(view->IsCommandEnabled(sWindow::CmdPermissions));
    EXPECT_FALSE(view->RunCommand(sWindow::CmdPermissions));
}

TEST_F(BrowserWindow, KeySetsGiveTheirConditions)
{
    sWindow* view = Open();
    ASSERT_NE(view, nullptr);
    sShowTable* grid = view->Grid();
    grid->SetCurrentRow(0);
    grid->drawCurrentNum(0);
    struct Case
    {
        std::vector<int> keys;
        const char* where;
        int cache;
    };
    // The cache value sums up the key set: the column's number when one column is the key,
    // KeySeveral for more than one. Key {3} gives 3, {0, 1} gives KeySeveral; with no key column
    // it is 0, the same as for a key in column 0.
    const Case cases[] = {
        {{0}, "\"dbo\".\"demo_client\".\"id\" = 1", 0},
        {{0, 1}, "\"dbo\".\"demo_client\".\"id\" = 1 AND \"dbo\".\"demo_client\".\"name\" = 'Петров'", sWindow::KeySeveral},
        // Without a key column the first field names the row for reading.
        {{}, "\"dbo\".\"demo_client\".\"id\" = 1", 0},
        {{3}, "\"dbo\".\"demo_client\".\"amount\" = 1234.50", 3},
        {{2}, "\"dbo\".\"demo_client\".\"birth\" = '1980-03-15 00:00:00'", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // The flags of the last case are still on the grid, so all are cleared before this case's
        // keys are set.
        for (short column = 0; column < grid->GetCountInfo(); ++column)
            grid->GetColumnInfo(column)->flags &= ~0x1u;
        for (int key : c.keys)
            grid->GetColumnInfo(static_cast<short>(key))->flags |= 0x1u;
        // Every build writes every key, the first as the later ones.
        for (int build = 0; build < 2; ++build) {
            // Each build gets an empty statement. The second one comes after the first has had its
            // chance to fill the key cache and has to give the same text, not just the part the
            // cache names.
            sStatement statement(sStatement::Conditions);
            EXPECT_EQ(view->BuildWhere(nullptr, statement, 1), c.where);
            EXPECT_STREQ(statement.getString(), c.where);
        }
        EXPECT_EQ(view->KeyCache(), c.cache);
    }
    // A second field of the same name gives the value: a dialog's row.
    grid->GetColumnInfo(0)->flags |= 0x1u;
    for (short column = 1; column < grid->GetCountInfo(); ++column)
        grid->GetColumnInfo(column)->flags &= ~0x1u;
    sTable other(app.GetFirstConnect(), nullptr);
    // The id is the second field here but column 0 of the grid, so it has to be matched by its
    // name. The grid is still on client 1, and the 2 in the result can come from nowhere but this
    // record.
    ASSERT_EQ(other.Open(1, "SELECT name, id FROM dbo.demo_client WHERE id = 2", 4, false), 1);
    other.MoveFirstEx();
    sStatement statement(sStatement::Conditions);
    EXPECT_EQ(view->BuildWhere(nullptr, other.GetFields(), statement, 1), "\"dbo\".\"demo_client\".\"id\" = 2");
}

TEST_F(BrowserWindow, ADialogWithItsOwnParameterGetsNoCondition)
{
    sWindow* view = Open();
    ASSERT_NE(view, nullptr);
    struct Case
    {
        const char* query;
        const char* where;
    };
    // A query that names a parameter of its own, @id, picks its row itself and gets no condition.
    // @@station with its two signs is not counted as such a parameter, so that dialog gets the
    // condition of the focused row like the first.
    const Case cases[] = {
        {"SELECT id, name FROM dbo.demo_client", "\"dbo\".\"demo_client\".\"id\" = 1"},
        {"SELECT id, name FROM dbo.demo_client WHERE id = @id", ""},
        {"SELECT id, name FROM dbo.demo_client WHERE id = @@station", "\"dbo\".\"demo_client\".\"id\" = 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        sTable dialogTable(app.GetFirstConnect(), nullptr);
        dialogTable.SetDefaultSQL(c.query);
        std::string text;
        sStatement statement(sStatement::Conditions);
        view->BuildWhereForDialog(statement, &dialogTable, text);
        EXPECT_EQ(text, c.where);
    }
}

TEST_F(BrowserWindow, ViewMessagesChangeTheMaskChecksAndRows)
{
    sWindow* view = Open();
    ASSERT_NE(view, nullptr);
    const std::uint32_t mask = view->CommandMask();
    struct Case
    {
        std::int32_t code;
        ViewArg argument;
        std::intptr_t answer;
        std::uint32_t mask;
    };
    // The cases follow one another on one window: 48 with "4" takes delete away and 45 with "4"
    // gives it back, so the refused messages after them meet the full mask again. The texts are
    // decimal sets of bits.
    const Case cases[] = {
        {48, ViewArg::OfText("4"), 48, mask & ~0x4u},
        {45, ViewArg::OfText("4"), 45, mask},
        // A code the view does not know, and a known code with an argument of the wrong
        // kind, answer 0 and change nothing.
        {31999, ViewArg::OfText("4"), 0, mask},
        {45, ViewArg::OfNumber(4), 0, mask},
        {2158, ViewArg::OfText("1"), 0, mask},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(view->OnUserMsg(c.code, c.argument), c.answer);
        EXPECT_EQ(view->CommandMask(), c.mask);
    }
    EXPECT_EQ(view->OnUserMsg(48, ViewArg::OfText("4")), 48);
    EXPECT_FALSE(view->IsCommandEnabled(sWindow::CmdDelete));
    EXPECT_EQ(view->OnUserMsg(45, ViewArg::OfText("4")), 45);
    EXPECT_TRUE(view->IsCommandEnabled(sWindow::CmdDelete));
    // Check boxes: toggled without a text, set by a text.
    const bool before = view->Grid()->HasCheckBoxes();
    // With no argument the message turns the boxes over, whatever they were; with "0" it turns
    // them off, and a second "0" would change nothing.
    EXPECT_EQ(view->OnUserMsg(2151, ViewArg()), 2151);
    EXPECT_EQ(view->Grid()->HasCheckBoxes(), !before);
    EXPECT_EQ(view->OnUserMsg(2151, ViewArg::OfText("0")), 2151);
    EXPECT_FALSE(view->Grid()->HasCheckBoxes());
    // The condition of the focused row for a dialog's cell write (28).
    ViewKeyCondition key{nullptr, nullptr, {}};
    EXPECT_EQ(view->OnUserMsg(VC_KEY_CONDITION, ViewArg::OfQuery(&key)), VC_KEY_CONDITION);
    // The view fills the condition in. Nothing in this test has moved the focus, so it names the
    // first client.
    EXPECT_EQ(key.condition, "\"dbo\".\"demo_client\".\"id\" = 1");
}

TEST_F(BrowserWindow, PageKeysMoveByAPageAndF5RefreshesAtOnce)
{
    FrameApp::Outside("INSERT INTO dbo.demo_client (name, kind) SELECT 'К' || g, 3 FROM "
                      "generate_series(1, 40) g");
    sWindow* view = Open();
    ASSERT_NE(view, nullptr);
    sShowTable* grid = view->Grid();
    // Eight rows to a page.
    const int rowHeight = grid->verticalHeader()->defaultSectionSize();
    QWidget* frame = view->GetParentFrame();
    // What surrounds the viewport keeps its height, and the viewport itself gets eight and a half
    // rows. The half row takes up rounding, so the whole rows shown come to exactly 8.
    frame->resize(frame->width(),
                  frame->height() - grid->viewport()->height() + 8 * rowHeight + rowHeight / 2);
    QCoreApplication::processEvents();
    ASSERT_EQ(grid->viewport()->height() / rowHeight, 8);
    struct Case
    {
        Qt::Key key;
        int from;
        int to;
    };
    // With eight rows to a page, Page Up takes row 10 to 3, seven rows back, and Page Down takes
    // it to 19, nine rows on. The 42 rows leave room both ways, so neither key is cut short by an
    // end of the list.
    for (const Case& c : {Case{Qt::Key_PageUp, 10, 3}, Case{Qt::Key_PageDown, 10, 19}}) {
        SCOPED_TRACE(c.key);
        grid->setFocus();
        grid->SetCurrentRow(c.from);
        QTest::keyClick(grid, c.key);
        EXPECT_EQ(grid->GetCurrentRow(), c.to);
    }
    // F5 reads the rows again before the key returns; F3 posts the filter builder.
    FrameApp::Outside("UPDATE dbo.demo_client SET name = 'Обновлён' WHERE id = 1");
    int builders = 0;
    // The counter stands in for the command's own handler, so no builder window opens. It is still
    // 0 right after the key and 1 once the loop has run, which tells a posted command from a
    // direct one.
    view->Router().OnCommand(sWindow::CmdFilterBuilder, [&builders] { ++builders; });
    QTest::keyClick(grid, Qt::Key_F5);
    EXPECT_EQ(Cell(*view, 0, 1), "Обновлён");
    QTest::keyClick(grid, Qt::Key_F3);
    EXPECT_EQ(builders, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(builders, 1);
}

TEST_F(BrowserWindow, TheCountBoxesSayTheCountsAndSumsInSixtyFourBits)
{
    FrameApp::Outside("DROP TABLE IF EXISTS dbo.big_rows; CREATE TABLE dbo.big_rows (id int "
                      "PRIMARY KEY, name varchar(10), amount int); INSERT INTO dbo.big_rows "
                      "VALUES (1, 'a', 2000000000), (2, 'b', 2000000000), (3, 'c', 5)");
    // The object's query is changed to a table whose amounts are plain integers and add up past 32
    // bits: 2000000000 twice and 5 make 4000000005, while a signed 32-bit sum ends at 2147483647
    // and would wrap to -294967291.
    SaveClients(ClientsMask, "SELECT id, name, amount FROM dbo.big_rows ORDER BY id");
    sWindow* view = Open();
    ASSERT_NE(view, nullptr);
    struct Case
    {
        int column;
        bool withTable;
        std::vector<std::string> parts;
    };
    // Column 1 is a text, so its box gives the counts of the database and of the list; column 2 is
    // a number, and its box adds the sum.
    const Case cases[] = {
        {1, true, {"Базе данных - 3", "Списке - 3"}},
        {2, true, {"Базе данных - 3", "списке - 3", "4000000005"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        view->Grid()->m_CurColumn = static_cast<std::uint16_t>(c.column);
        testsupport::ModalDriver driver;
        std::string shown;
        driver.AnswerMessageBox(IDOK, [&shown](const ui::MessageBoxRequest& box) { shown = box.text; });
        view->OnCountRecord();
        for (const std::string& part : c.parts)
            EXPECT_NE(shown.find(part), std::string::npos) << shown;
    }
    FrameApp::Outside("DROP TABLE IF EXISTS dbo.big_rows");
}

TEST_F(BrowserWindow, TerminalModeHasItsFiveButtons)
{
    app.m_bTerminalMode = true;
    sWindow* view = Open();
    // The mode is read while the window is being opened, so it can go off straight away, before an
    // ASSERT might leave the test with it on.
    app.m_bTerminalMode = false;
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 5; ++i)
        ASSERT_NE(view->TerminalButton(i), nullptr) << i;
    // The first and the last button share their top edge, so all stand in one row, and the grid
    // has to end above it.
    EXPECT_EQ(view->TerminalButton(0)->geometry().top(), view->TerminalButton(4)->geometry().top());
    EXPECT_LT(view->Grid()->geometry().bottom(), view->TerminalButton(0)->geometry().top());
    Grab(*app.GetMainFrame(), "browser-terminal.png");
}

}

namespace {

TEST_F(BrowserWindow, ALargeQueryShowsItsFirstScreenAndLeavesNoTransactionOpen)
{
    // The process number of the session is taken first, so that its state can be read from outside
    // while the window is open.
    const std::string pid = testsupport::QueryValue(*app.GetFirstConnect(), "SELECT pg_backend_pid()");
    SaveClients(ClientsMask, "SELECT g AS id, 'row' AS name FROM generate_series(1, 200000) g");
    sWindow* view = Open();
    ASSERT_NE(view, nullptr);
    sShowTable* grid = view->Grid();
    // The bounds say that a screenful was read and not the whole 200000 rows, without tying the
    // test to one window height.
    EXPECT_GE(grid->GetItemCount(), 35);
    EXPECT_LT(grid->GetItemCount(), 1000);
    EXPECT_FALSE(grid->m_fetchState & sShowTable::AllFetched);
    EXPECT_FALSE(view->GetDocument()->GetsTable()->IsLazyStartOpen());
    // A session that still had a transaction open would show as "idle in transaction", and that
    // would hold locks and old row versions on the server for as long as the window stood there.
    EXPECT_EQ(FrameApp::OutsideValue("SELECT state FROM pg_stat_activity WHERE pid = " + pid),
              "idle");
}


// A view embedded in a host form lives on in the host when its document closes, and the
// document lets its record set go at once: the grid's pending lazy start must not read it.
TEST_F(BrowserWindow, AGridWhoseDocumentClosesBeforeItsLazyStartEndsReadsNothingMore)
{
    SaveClients(ClientsMask, "SELECT g AS id, 'row' AS name FROM generate_series(1, 200000) g");
    // After Open the lazy start has already ended, as the test before shows. The statement is run
    // by itself here, to catch the grid while the start is still pending.
    ASSERT_EQ(Run(std::string("BROWSER ") + Clients), 0);
    CLaunchpadDoc* document = browsers.Template().FindDocument(CLaunchpadDoc::CmdBrowser, Clients);
    ASSERT_NE(document, nullptr);
    auto* view = dynamic_cast<sWindow*>(document->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(document->GetsTable()->IsLazyStartOpen());
    auto host = std::make_unique<QWidget>();
    // The new parent keeps the view alive when the document closes and takes its own windows down.
    view->setParent(host.get());
    // Turns null if the grid is deleted, so the test can ask for that without touching a deleted
    // window.
    QPointer<sShowTable> grid(view->Grid());
    document->CloseDocument();
    // Long enough for the grid's pending timer to fire with the record set gone. By then the grid
    // must have let go of its table.
    QTest::qWait(3 * sShowTable::LazyCommitMilliseconds);
    ASSERT_FALSE(grid.isNull());
    EXPECT_EQ(grid->GetsTable(), nullptr);
    host.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(BrowserWindow, ASecondExcelExportWhileOneRunsDoesNothing)
{
    sWindow* view = Open();
    ASSERT_NE(view, nullptr);
    testsupport::ClearLaunches();
    // The desktop has no program for the workbook: the first export says so, and while its
    // message is up the user asks for another one.
    testsupport::SetLaunchResult(false);
    testsupport::ModalDriver driver;
    std::size_t launchesDuring = 0;
    // Runs inside the first export, which is still waiting for its message box to be answered. The
    // second call comes in through that opening and has to return at once, without a launch or a
    // message of its own.
    driver.HandleMessageBox([&](QMessageBox& box) {
        EXPECT_TRUE(view->EndBusy() & sWindow::BusyExcel);
        view->RunExcel(nullptr);
        launchesDuring = testsupport::Launches().size();
        box.done(QMessageBox::Ok);
    });
    view->RunExcel(nullptr);
    // Launches succeed again from here, so the export at the end raises no further message.
    testsupport::SetLaunchResult(true);
    EXPECT_EQ(launchesDuring, 1u);
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(testsupport::Launches().size(), 1u);
    EXPECT_FALSE(view->EndBusy() & sWindow::BusyExcel);
    // Once it ended, the next export runs.
    view->RunExcel(nullptr);
    EXPECT_EQ(testsupport::Launches().size(), 2u);
}

TEST_F(BrowserWindow, RowsOfTheViewsTablePutIntoTheGrid)
{
    sWindow* view = Open();
    ASSERT_NE(view, nullptr);
    sShowTable* grid = view->Grid();
    sTable* table = view->OnGetRecordset();
    ASSERT_NE(table, nullptr);
    grid->SetCurrentRow(0);
    sFieldsManager* fields = table->GetFields();
    ASSERT_NE(fields, nullptr);
    // The fields manager is put on the first row's record; that is the one the message with no
    // table name takes over below.
    fields->SetFocusedRecord(grid->GetRecord(0));
    // A named table is a script's: not this window's to take.
    EXPECT_EQ(view->OnUserMsg(2123, ViewArg::OfText("@other")), 0);
    EXPECT_EQ(grid->GetItemCount(), 2);
    // The table's current record added after the current row, then one changed in place.
    EXPECT_EQ(view->OnUserMsg(2123, ViewArg()), 2123);
    // The copy goes after the current row 0: "Петров" stands in rows 0 and 1, and "Сидоров" has
    // moved down to row 2.
    ASSERT_EQ(grid->GetItemCount(), 3);
    EXPECT_EQ(Cell(*view, 1, 1), "Петров");
    EXPECT_EQ(Cell(*view, 2, 1), "Сидоров");
    grid->SetCurrentRow(2);
    // A manager without a current record leaves the table's own inner record to write to, so the
    // change lands where the message will look for it.
    sOneRecord* current = fields->GetCurRecord() ? fields->GetCurRecord() : &table->GetInnersOneRecord();
    current->SetFldText(1, "Изменённый");
    EXPECT_EQ(view->OnUserMsg(2154, ViewArg()), 2154);
    // Code 2154 overwrites the current row, now 2, and adds none; row 0 still has its old name.
    EXPECT_EQ(Cell(*view, 2, 1), "Изменённый");
    EXPECT_EQ(Cell(*view, 0, 1), "Петров");
}

// The browser's connection killed from a second connection.
class LostLink
{
public:
    // The process number has to be read while the link still stands. The end of the program is
    // replaced by a counter, so the test process survives the loss and can see how often it was
    // asked to end.
    explicit LostLink(sSqlManager& connection)
        : m_pid(testsupport::QueryValue(connection, "SELECT pg_backend_pid()")),
          m_previous(quordata::SetEndProgramFunction([this] { ++ends; }))
    {
    }
    // That a lost link was reported is remembered for the whole program. Without the reset a later
    // test would wait for a message that had already been given.
    ~LostLink()
    {
        quordata::SetEndProgramFunction(m_previous);
        quordata::ResetLostLinkReport();
    }
    // The server ends the session, and the program learns of it with its next statement on that
    // connection. The kill goes over the other connection, since a session ending itself would be
    // the program's own doing.
    void Kill() { FrameApp::Outside("SELECT pg_terminate_backend(" + m_pid + ")"); }
    int ends = 0;

private:
    std::string m_pid;
    quordata::EndProgramFunction m_previous;
};

TEST_F(BrowserWindow, ALinkLostDuringAFetchSaysSoOnce)
{
    SaveClients(ClientsMask, "SELECT g AS id, 'row ' || g AS name FROM generate_series(1, 5000) g");
    sWindow* view = Open();
    ASSERT_NE(view, nullptr);
    sShowTable* grid = view->Grid();
    const int shown = grid->GetItemCount();
    ASSERT_GT(shown, 0);
    // Rows have to be left on the server, or going to the last one would need no fetch and the
    // loss would go unnoticed.
    ASSERT_FALSE(grid->m_fetchState & sShowTable::AllFetched);
    LostLink link(*app.GetFirstConnect());
    link.Kill();
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    grid->OnLast();
    QCoreApplication::processEvents();
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(link.ends, 1);
    // Whatever rows the grid still shows are whole.
    for (int r = 0; r < grid->GetItemCount(); ++r)
        EXPECT_NE(grid->GetRecord(r), nullptr);
    // Asking again shows nothing more.
    grid->OnLast();
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
}

TEST_F(BrowserWindow, ALinkLostDuringARecordDialogsSaveWritesNothingAndSaysSoOnce)
{
    sWindow* view = Open();
    ASSERT_NE(view, nullptr);
    view->Grid()->SetCurrentRow(1);
    view->Grid()->drawCurrentNum(1);
    ASSERT_TRUE(view->RunCommand(sWindow::CmdUpdate));
    sDialog* dialog = DialogOf(view->HeldDialog());
    ASSERT_NE(dialog, nullptr);
    Type(*dialog, 1, QStringLiteral("Сидоренко"));
    // The link is cut after the dialog has opened and been filled in, because opening it needs the
    // connection.
    LostLink link(*app.GetFirstConnect());
    link.Kill();
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    // The lost link ends the program once said; the command goes no further.
    QPushButton* update = dialog->Button(sDialog::IdUpdate);
    ASSERT_NE(update, nullptr);
    // The end of the program travels as an exception out of the click, so the statements that
    // would have followed the save are not reached.
    EXPECT_ANY_THROW(update->click());
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(link.ends, 1);
    // Nothing half-written: the row as it was, for another connection and in the grid.
    EXPECT_EQ(Row("2"), "Сидоров");
    EXPECT_EQ(Cell(*view, 1, 1), "Сидоров");
}


// A tree browser over the clients by kind: the kinds, then each kind's clients, edited
// through the demo's client dialog from the tree.
class TreeRecords : public BrowserWindow
{
protected:
    void SetUp() override
    {
        BrowserWindow::SetUp();
        // The kinds' ids, 1 and 2, are the values in the clients' kind field; the second level of
        // the tree joins on them.
        FrameApp::Outside("DROP TABLE IF EXISTS dbo.tr_kind; "
                          "CREATE TABLE dbo.tr_kind (id integer PRIMARY KEY, name varchar(20)); "
                          "INSERT INTO dbo.tr_kind VALUES (1, 'Частные'), (2, 'Фирмы')");
    }
    void TearDown() override
    {
        BrowserWindow::TearDown();
        // Dropping a table waits for sessions that still hold it, so this comes after the base
        // class has taken down its part.
        FrameApp::Outside("DROP TABLE IF EXISTS dbo.tr_kind");
    }
    // The stored tree; the clients' level may name its own dialog; an end script.
    void SaveTree(std::uint32_t mask, const std::string& clientsEdit = {},
                  const std::string& endScript = {})
    {
        BRBrowserForm form;
        form.m_objectType = 2;
        form.m_objectName = "CLIENT_TREE";
        form.m_title = title;
        form.m_dialogName = demo::ClientDialog;
        form.m_secondOptions = static_cast<std::int32_t>(mask);
        form.m_windowRect = {0, 0, 640, 360};
        // Each TREE part is one level. The @id of the second is the id of the branch it hangs
        // under, so the branch "Фирмы" lists the clients whose kind is 2. An EDIT part closes the
        // second level and so gives a dialog to the clients, not to the kinds.
        form.m_windowTexts[1] =
            "TREE " + firstFlags + " SELECT id, name FROM dbo.tr_kind ORDER BY id "
            "TREE 0x1 SELECT id, name FROM dbo.demo_client WHERE kind = @id ORDER BY id"
            + (clientsEdit.empty() ? std::string() : " EDIT " + clientsEdit);
        // Text 5 is the script run at the window's end and text 6 the object's own menu. They are
        // stored only when given, so a plain tree has neither.
        if (!endScript.empty())
            form.m_windowTexts[5] = endScript;
        if (!menuText.empty())
            form.m_windowTexts[6] = menuText;
        form.m_columns = {{0x1, 6, "Код"}, {0, 20, "Наименование"}};
        app.Save(form);
        app.SetResourceDB(true);
    }
    // Gives null when the statement fails, the document is not found or the browser has no tree
    // beside it; tests check for that. It also sets the document member, which points to a deleted
    // document once the window has closed, until the next call.
    sTreeWindow* OpenTree()
    {
        if (Run("BROWSER CLIENT_TREE") != 0)
            return nullptr;
        QCoreApplication::processEvents();
        document = browsers.Template().FindDocument(CLaunchpadDoc::CmdBrowser, "CLIENT_TREE");
        auto* view = document ? dynamic_cast<sWindow*>(document->GetActiveView()) : nullptr;
        sTreeWindow* tree = view ? view->TreePane() : nullptr;
        if (tree) {
            // The first activation waits for the window to be shown, so a test that went on
            // earlier could meet a tree that has not done its opening work.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(tree));
        }
        return tree;
    }
    // Selects the client of the kind (1 or 2) by its name, the kind expanded.
    static QTreeWidgetItem* SelectClient(sTreeWindow& tree, int kind, const char* name)
    {
        sTreeView& items = tree.Tree();
        // The kinds are ordered by id, so kind 1 is the first root and kind 2 the second.
        QTreeWidgetItem* parent = items.topLevelItem(kind - 1);
        if (!parent)
            return nullptr;
        // A branch is read when it is opened; before that it has no children to search through.
        parent->setExpanded(true);
        QCoreApplication::processEvents();
        for (int c = 0; c < parent->childCount(); ++c)
            if (ui::FromQString(parent->child(c)->text(0)) == name) {
                // Set before the current item changes, since the tree's selection handling runs
                // inside setCurrentItem.
                items.SetState(sTreeView::MouseSelection);
                items.setCurrentItem(parent->child(c));
                items.setFocus();
                QCoreApplication::processEvents();
                return parent->child(c);
            }
        return nullptr;
    }
    static std::string Selected(sTreeWindow& tree)
    {
        QTreeWidgetItem* item = tree.Tree().currentItem();
        return item ? ui::FromQString(item->text(0)) : std::string();
    }
    static std::string ShownName(sDialog& dialog)
    {
        auto* line = dynamic_cast<sInputLine*>(dialog.FindWindowA(1));
        return line ? ui::FromQString(line->text()) : std::string();
    }

    // Set by OpenTree; tests use it to change the display options and to reach the browser beside
    // the tree.
    CLaunchpadDoc* document = nullptr;
    // The first level's flags, the title and the context menu text of the stored tree.
    std::string firstFlags = "0x1";
    std::string title = "Клиенты по видам";
    std::string menuText;
};

TEST_F(TreeRecords, F2OnAnItemEditsItsRowAndTheTreeShowsTheChangeThenReusesTheDialog)
{
    SaveTree(ClientsMask);
    sTreeWindow* tree = OpenTree();
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(SelectClient(*tree, 2, "Сидоров"), nullptr);
    QTest::keyClick(&tree->Tree(), Qt::Key_F2);
    EXPECT_EQ(tree->HeldDialog(), nullptr) << "F2 posts its command";
    QCoreApplication::processEvents();
    sDialogDoc* held = tree->HeldDialog();
    ASSERT_NE(held, nullptr);
    sDialog* dialog = DialogOf(held);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ShownName(*dialog), "Сидоров");
    Grab(*app.GetMainFrame(), "tree-record-dialog.png");
    Type(*dialog, 1, QStringLiteral("Сидоренко"));
    Press(*dialog, sDialog::IdUpdate);
    EXPECT_EQ(Row("2"), "Сидоренко");
    EXPECT_EQ(Row("1"), "Петров");
    // The branch is read again and the edited record selected.
    EXPECT_EQ(Selected(*tree), "Сидоренко");

    // The next item of another level's branch opens in the same dialog.
    ASSERT_NE(SelectClient(*tree, 1, "Петров"), nullptr);
    ASSERT_TRUE(tree->RunCommand(sTreeWindow::CmdUpdate));
    // The same document, compared by its address: the dialog moved on to another record instead of
    // a second one opening.
    EXPECT_EQ(tree->HeldDialog(), held);
    dialog = DialogOf(held);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ShownName(*dialog), "Петров");
}

TEST_F(TreeRecords, InsertUnderAKindTakesTheKindAsItsParentAndDeleteRemovesTheRow)
{
    SaveTree(ClientsMask);
    sTreeWindow* tree = OpenTree();
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(SelectClient(*tree, 2, "Сидоров"), nullptr);
    ASSERT_TRUE(tree->RunCommand(sTreeWindow::CmdInsert));
    sDialogDoc* held = tree->HeldDialog();
    ASSERT_NE(held, nullptr);
    // The dialog's parent record set is the kinds' level, on the selected client's kind.
    sFieldsManager* parent = held->GetLinkManager();
    // Level 0 holds the kinds and level 1 the clients. "Сидоров" is of kind 2, so the kinds'
    // current record, which the new client's dialog has as its parent, has the id 2.
    ASSERT_EQ(parent, tree->Levels().managers[0]);
    ASSERT_NE(parent->GetCurRecord(), nullptr);
    EXPECT_EQ(std::string(parent->GetCurRecord()->GetFldText(0)), "2");
    sDialog* dialog = DialogOf(held);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ShownName(*dialog), "");
    Type(*dialog, 1, QStringLiteral("Новиков"));
    Press(*dialog, sDialog::IdInsert);
    EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM dbo.demo_client"), "3");
    const std::string id =
        FrameApp::OutsideValue("SELECT id FROM dbo.demo_client WHERE name = 'Новиков'");
    ASSERT_FALSE(id.empty());

    // The new client is put under kind 2 from outside, and the tree is read again, so that
    // SelectClient finds it in that branch.
    FrameApp::Outside("UPDATE dbo.demo_client SET kind = 2 WHERE id = " + id);
    tree->OnRefresh();
    ASSERT_NE(SelectClient(*tree, 2, "Новиков"), nullptr);
    ASSERT_TRUE(tree->RunCommand(sTreeWindow::CmdDelete));
    dialog = DialogOf(tree->HeldDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ShownName(*dialog), "Новиков");
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDYES);
    Press(*dialog, sDialog::IdDelete);
    EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM dbo.demo_client WHERE id = " + id), "0");
    EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM dbo.demo_client"), "2");
}

TEST_F(TreeRecords, ALevelsOwnDialogOpensAnewForEachCommandAndIsNotHeld)
{
    // The second level gets a dialog of its own here, where the other tests leave both levels to
    // the dialog named by the object.
    SaveTree(ClientsMask, std::string("DIALOG {") + demo::ClientDialog + "}, 1");
    sTreeWindow* tree = OpenTree();
    ASSERT_NE(tree, nullptr);
    CDocTemplate* edits = app.GetDocTemplateAt(CLaunchpadApp::DialogEditTemplate);
    ASSERT_NE(edits, nullptr);
    const std::size_t before = edits->Documents().size();
    ASSERT_NE(SelectClient(*tree, 1, "Петров"), nullptr);
    ASSERT_TRUE(tree->RunCommand(sTreeWindow::CmdUpdate));
    EXPECT_EQ(tree->HeldDialog(), nullptr);
    ASSERT_EQ(edits->Documents().size(), before + 1);
    // The newest document is at the end of the list, and the count just checked says that it is
    // the one opened now.
    auto* first = dynamic_cast<CLaunchpadDoc*>(edits->Documents().back());
    sDialog* dialog = DialogOf(first);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ShownName(*dialog), "Петров");
}

TEST_F(TreeRecords, TheDialogsConditionIsTheSelectedRecordsOrNoneForAnInsertOnlyWindow)
{
    struct Case
    {
        std::uint32_t mask;
        const char* condition;
    };
    // An insert without edit and delete, bits 0x7 equal to 0x1, has no record to show, so the
    // dialog is given a condition that matches nothing. The view bit 0x2000 does not change that;
    // with the edit bit, 0x1 | 0x2, the selected record's condition is back.
    const Case cases[] = {
        // The record's values come as literals for the dialog's values filter.
        {ClientsMask, "/*{VALUES}*/[id] = 2"},
        {0x1, "1=0"},
        {0x1 | 0x2000, "1=0"},
        {0x1 | 0x2, "/*{VALUES}*/[id] = 2"},
    };
    SaveTree(ClientsMask);
    sTreeWindow* tree = OpenTree();
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(SelectClient(*tree, 2, "Сидоров"), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        // Clears the lower 16 bits of the mask before this case's bits are set, since code 45 only
        // adds. The tree takes the bits as a number, the browser window as a text.
        tree->OnUserMsg(48, ViewArg::OfNumber(0xFFFF));
        tree->OnUserMsg(45, ViewArg::OfNumber(c.mask));
        // The answer comes back through the application's next opening request, so the last case's
        // text is taken out first.
        app.m_openRequest.filter.clear();
        ViewRecordQuery query;
        EXPECT_EQ(tree->OnUserMsg(VC_CURRENT_RECORD, ViewArg::OfQuery(&query)), VC_CURRENT_RECORD);
        EXPECT_EQ(app.m_openRequest.filter, c.condition);
        // The record asked for is the clients' level in every case; the mask changes the condition
        // and not the source.
        EXPECT_EQ(query.result, tree->Levels().managers[1]);
    }
    app.m_openRequest.filter.clear();
}

TEST_F(BrowserWindow, TheDialogsConditionIsTheFocusedRowsOrNoneForAnInsertOnlyWindow)
{
    sWindow* view = Open();
    ASSERT_NE(view, nullptr);
    view->Grid()->SetCurrentRow(1);
    view->Grid()->drawCurrentNum(1);
    sStatement statement(sStatement::Conditions);
    // Built once, before the mask is changed, as the plain condition of row 1 to compare the
    // marked one with.
    const std::string focused = view->BuildWhere(nullptr, statement, 1);
    ASSERT_FALSE(focused.empty());
    for (const std::uint32_t mask : {ClientsMask, 0x1u, 0x1u | 0x2000u}) {
        SCOPED_TRACE(mask);
        // 65535 is 0xFFFF in the decimal form this window reads, the same clearing the tree's test
        // does with a number.
        view->OnUserMsg(48, ViewArg::OfText("65535"));
        view->OnUserMsg(45, ViewArg::OfText(std::to_string(mask)));
        app.m_openRequest.filter.clear();
        ViewRecordQuery query;
        EXPECT_EQ(view->OnUserMsg(VC_CURRENT_RECORD, ViewArg::OfQuery(&query)), VC_CURRENT_RECORD);
        // 0x1 and 0x2001 both leave 1 when masked with 0x7 and give "1=0". The clients' full mask
        // has the edit bit and gives the focused row's condition, marked so that the dialog takes
        // its values as literals.
        EXPECT_EQ(app.m_openRequest.filter,
                  (mask & 0x7u) == 0x1u ? "1=0" : CLaunchpadDoc::MarkedValues(focused));
    }
    // The request belongs to the application; a condition left in it could reach the next window
    // opened.
    app.m_openRequest.filter.clear();
}

TEST_F(TreeRecords, EnterInAChoiceListHandsTheSelectedRecordToTheWaitingLookup)
{
    SaveTree(ClientsMask);
    sTreeWindow* tree = OpenTree();
    ASSERT_NE(tree, nullptr);
    document->m_showOptions |= 0x4000008u;
    LookupReceiver receiver;
    document->m_lookUpOwner = &receiver;
    ASSERT_NE(SelectClient(*tree, 2, "Сидоров"), nullptr);
    QTest::keyClick(&tree->Tree(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(receiver.codes, std::vector<std::int32_t>{1});
    EXPECT_EQ(receiver.chosen, document);
    // The chosen record is the document's current one.
    ASSERT_NE(document->GetManager(), nullptr);
    // The lookup is handed the document and not the record, so the document's manager has to stand
    // on the client chosen.
    ASSERT_NE(document->GetManager()->GetCurRecord(), nullptr);
    EXPECT_EQ(std::string(document->GetManager()->GetCurRecord()->GetFldText(1)), "Сидоров");
    EXPECT_EQ(tree->HeldDialog(), nullptr) << "a choice opens no dialog";
    document->m_lookUpOwner = nullptr;

    // Outside a choice list Enter edits the item.
    document->m_showOptions &= ~0x4000008u;
    // The choice bits are off again, and the same key on the same item now leads to the held
    // dialog.
    QTest::keyClick(&tree->Tree(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_NE(tree->HeldDialog(), nullptr);
}

TEST_F(TreeRecords, TheEndScriptsResultsAndTheCloseNotice)
{
    struct Case
    {
        const char* script;
        int result;
        std::size_t boxes;
    };
    // An empty script and one that runs through give 512. The error -99 is a quiet refusal, 1024
    // without a box, while another error number gives 32 and one message.
    const Case cases[] = {
        {"", 512, 0},
        {"SELECT 1", 512, 0},
        {"ERROR -99 стоп", 1024, 0},
        {"ERROR 5001 сбой", 32, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Closed before the next script is stored, so that each case opens its tree anew and reads
        // its own script.
        app.CloseAllLaunchpadDoc();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SaveTree(ClientsMask, {}, c.script);
        sTreeWindow* tree = OpenTree();
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->EndText(), c.script);
        testsupport::ModalDriver driver;
        for (std::size_t b = 0; b < c.boxes; ++b)
            driver.AnswerMessageBox(IDOK);
        // A direct run leaves the script in place; the close notice below can therefore run it
        // again and needs a second answer for the box.
        EXPECT_EQ(tree->RunEndText(false), c.result);
        EXPECT_EQ(driver.MessageBoxes().size(), c.boxes);
        // The close notice runs the script once, then no more.
        EXPECT_EQ(tree->OnViewMessage(UM_VIEW_NOTICE, 1, ViewArg()), 64);
        if (c.boxes)
            driver.AnswerMessageBox(IDOK);
        // 256 is the notice that the window closes. It passes on the script's result, or its own
        // code 256 when there is no script, although the direct run of an empty script gave 512.
        EXPECT_EQ(tree->OnViewMessage(UM_VIEW_NOTICE, 256, ViewArg()), *c.script ? c.result : 256);
        // The text is emptied with that run, and this is what makes a second close notice run
        // nothing.
        EXPECT_EQ(tree->EndText(), "");
        EXPECT_EQ(tree->OnViewMessage(UM_VIEW_NOTICE, 256, ViewArg()), 256);
    }
}

TEST_F(TreeRecords, CancelClosesTheWindowAndAChoiceListOnlyHidesIt)
{
    SaveTree(ClientsMask);
    sTreeWindow* tree = OpenTree();
    ASSERT_NE(tree, nullptr);
    document->m_showOptions |= 0x8u;
    // Holds the frame weakly: had Cancel deleted it, the next check would find a null instead of a
    // stale pointer.
    QPointer<QWidget> frame(tree->GetParentFrame());
    ASSERT_TRUE(tree->RunCommand(sTreeWindow::CmdCancel));
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->isHidden());
    EXPECT_NE(browsers.Template().FindDocument(CLaunchpadDoc::CmdBrowser, "CLIENT_TREE"), nullptr);
    // Without the choice bit the same command closes for good, and the document is no longer found
    // once the deferred deletes have run.
    document->m_showOptions &= ~0x8u;
    ASSERT_TRUE(tree->RunCommand(sTreeWindow::CmdCancel));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(browsers.Template().FindDocument(CLaunchpadDoc::CmdBrowser, "CLIENT_TREE"), nullptr);
}

TEST_F(TreeRecords, RecordCommandsFollowTheMaskTheRightsAndTheKeyProcedures)
{
    SaveTree(ClientsMask & ~0x4u);
    sTreeWindow* tree = OpenTree();
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(SelectClient(*tree, 1, "Петров"), nullptr);
    EXPECT_TRUE(tree->IsCommandEnabled(sTreeWindow::CmdInsert));
    EXPECT_TRUE(tree->IsCommandEnabled(sTreeWindow::CmdUpdate));
    EXPECT_FALSE(tree->IsCommandEnabled(sTreeWindow::CmdDelete));
    // An F6 procedure takes editing away; the view mask still opens the record.
    tree->GetHotKey().AddKey(117, 0, 5001);
    EXPECT_FALSE(tree->MayEdit(true));
    EXPECT_TRUE(tree->IsCommandEnabled(sTreeWindow::CmdUpdate));
    tree->OnUserMsg(48, ViewArg::OfNumber(0x2000));
    EXPECT_FALSE(tree->IsCommandEnabled(sTreeWindow::CmdUpdate));
    EXPECT_TRUE(tree->IsCommandEnabled(sTreeWindow::CmdInsert));
    // Without the right to insert the refusal is said and nothing opens.
    Refuse(8, "CLIENT_TREE");
    EXPECT_FALSE(tree->IsCommandEnabled(sTreeWindow::CmdInsert));
}

// The tree's connection killed while the window reads every branch.
TEST_F(TreeRecords, ALinkLostWhileTheWindowExpandsSaysSoOnceAndAddsNothing)
{
    SaveTree(ClientsMask);
    sTreeWindow* tree = OpenTree();
    ASSERT_NE(tree, nullptr);
    sTreeView& items = tree->Tree();
    // The roots were read at opening, the branches were not, so reading all of them has to go to
    // the server.
    ASSERT_EQ(items.topLevelItemCount(), 2);
    LostLink link(*app.GetFirstConnect());
    link.Kill();
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    tree->RunCommand(sTreeWindow::CmdReadAll);
    QCoreApplication::processEvents();
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(link.ends, 1);
    EXPECT_EQ(items.topLevelItem(0)->childCount(), 0);
    EXPECT_EQ(items.topLevelItem(1)->childCount(), 0);
    // The index holds the two roots alone: a branch that failed to read has left no half-made item
    // behind.
    EXPECT_EQ(items.IndexedItemCount(), 2);
    tree->RunCommand(sTreeWindow::CmdReadAll);
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM dbo.demo_client"), "2");
}


// The window activates itself once its frame shows it: the event procedure after the tree
// is built runs once, the first root is selected, a first level with 0x800 has
// every branch read, and code 21 answers the width, or 0 when it is not the window's own.
TEST_F(TreeRecords, TheFirstActivationRunsOnceAfterTheTreeIsBuilt)
{
    FrameApp::Outside("DROP TABLE IF EXISTS dbo.tr_seen; CREATE TABLE dbo.tr_seen (n serial, code integer)");
    // The procedure writes down the code of each event it gets: 56 comes before the tree is built,
    // 57 after it.
    Run("PROC B:client_tree = { (ev_code, ev_value, ev_field, ev_text); "
        "INSERT INTO dbo.tr_seen (code) VALUES (ev_code[?]) }");
    struct Case
    {
        const char* flags;
        bool expanded;
    };
    // 0x801 is the usual 0x1 with 0x800 added, and that bit is the whole difference between a tree
    // with closed roots and one with every branch read.
    const Case cases[] = {{"0x1", false}, {"0x801", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // The log is emptied for each case, or the count of 1 would take in the first window's
        // events.
        FrameApp::Outside("DELETE FROM dbo.tr_seen");
        firstFlags = c.flags;
        SaveTree(ClientsMask);
        sTreeWindow* tree = OpenTree();
        ASSERT_NE(tree, nullptr);
        QCoreApplication::processEvents();
        EXPECT_TRUE(tree->GetState() & sTreeWindow::FirstActivationDone);
        EXPECT_EQ(Selected(*tree), "Частные");
        sTreeView& items = tree->Tree();
        ASSERT_EQ(items.topLevelItemCount(), 2);
        EXPECT_EQ(items.topLevelItem(0)->childCount() > 0, c.expanded);
        EXPECT_EQ(items.topLevelItem(1)->childCount() > 0, c.expanded);
        EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM dbo.tr_seen WHERE code = 57"), "1");
        // The procedure before the tree is built ran once, before the first activation.
        EXPECT_EQ(FrameApp::OutsideValue("SELECT string_agg(code::text, ',' ORDER BY n) FROM "
                                         "dbo.tr_seen WHERE code IN (56, 57)"),
                  "56,57");
        // Asked again, or by anybody else: no second run.
        EXPECT_EQ(tree->OnUserMsg(21, ViewArg::OfView(tree)), tree->width());
        // The width is given to the window's own request alone. Both requests leave the log at a
        // single 57, so asking does not start the activation over.
        EXPECT_EQ(tree->OnUserMsg(21, ViewArg()), 0);
        EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM dbo.tr_seen WHERE code = 57"), "1");
        app.CloseAllLaunchpadDoc();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    FrameApp::Outside("DROP TABLE dbo.tr_seen");
}

// The context menu holds the window's commands with their states and the browser object's
// own menu; a command chosen from it runs in the window. Outside an item the tool tip is the
// window's title, its first 70 characters; an item's is its text.
TEST_F(TreeRecords, TheContextMenuAndTheToolTips)
{
    app.SaveMenu("Вставка", {Item(5, 0, "Новый клиент", "n")});
    menuText = "Вставка, , 0";
    // The title has 17 characters before the 70 asterisks, 87 in all. The tip ends after 70, that
    // is after 53 of the asterisks.
    title = "Клиенты по видам " + std::string(70, '*');
    SaveTree(ClientsMask & ~0x4u);
    sTreeWindow* tree = OpenTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->ContextMenuText(), "Вставка, , 0");
    sTreeView& items = tree->Tree();
    std::vector<std::string> shown;
    std::vector<std::string> disabled;
    std::string picture;
    // The menu blocks the event that opens it, so the choice is queued beforehand and made inside
    // the menu's own loop. The command is copied, as this function has returned by then; the lists
    // belong to the test and are still there.
    const auto choose = [&](std::uint32_t command) {
        QTimer::singleShot(0, [&, command] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!popup)
                return;
            shown = Captions(popup);
            for (QAction* action : popup->actions())
                if (!action->isSeparator() && !action->isEnabled())
                    disabled.push_back(ui::FromQString(action->text()));
            Grab(*popup, "tree-context-menu.png");
            // The item is found by the command number it carries and not by its caption. The menu
            // is closed before the command runs, and the return leaves the loop over its items
            // right after.
            for (QAction* action : popup->actions())
                if (action->data().toUInt() == command) {
                    popup->close();
                    action->trigger();
                    return;
                }
            popup->close();
        });
    };
    const QPoint at = items.visualItemRect(items.topLevelItem(0)).center();
    choose(sTreeWindow::CmdReadAll);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, items.viewport()->mapToGlobal(at));
    QApplication::sendEvent(items.viewport(), &menu);
    QCoreApplication::processEvents();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "[Редактировать]");
    EXPECT_EQ(shown.back(), "Новый клиент");
    for (const char* caption : {"Перечитать записи", "Зачитать все записи", "Связать панели окна",
                                "Редактировать объект"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), caption), shown.end()) << caption;
    // Nothing can be found next before a search.
    EXPECT_NE(std::find(disabled.begin(), disabled.end(), "Найти следующий элемент"), disabled.end());
    // The command chosen read every branch.
    EXPECT_GT(items.topLevelItem(0)->childCount(), 0);
    EXPECT_GT(items.topLevelItem(1)->childCount(), 0);

    // The old tip is hidden first, so a request that shows nothing cannot pass with the text of
    // the one before.
    const auto tip = [&](QPoint point) {
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, point, items.viewport()->mapToGlobal(point));
        QApplication::sendEvent(items.viewport(), &help);
        return ui::FromQString(QToolTip::text());
    };
    // A point close to the bottom edge, below the last item, stands for the empty part of the
    // tree.
    EXPECT_EQ(tip(QPoint(5, items.viewport()->height() - 5)), title.substr(0, 70));
    EXPECT_EQ(tip(at), "Частные");
    QToolTip::hideText();
}

// The designer command needs the designer's function and a browser object, in both
// windows.
TEST_F(TreeRecords, TheDesignerCommandNeedsTheDesignersFunction)
{
    SaveTree(ClientsMask);
    sTreeWindow* tree = OpenTree();
    ASSERT_NE(tree, nullptr);
    auto* browser = dynamic_cast<sWindow*>(document->GetActiveView());
    ASSERT_NE(browser, nullptr);
    struct Case
    {
        const char* user;
        bool enabled;
    };
    // The fixture's login is granted the designer, "reader" nothing.
    const std::string login = testsupport::TestDatabaseLogin();
    // Both users are added unless they are there already; then the login alone is granted the
    // designer. The empty object name leaves the grant without a particular object.
    FrameApp::Outside("INSERT INTO dbo.xobjectuser (objectusername) SELECT name FROM "
                      "(VALUES ('" + login + "'), ('reader')) AS v (name) WHERE NOT EXISTS "
                      "(SELECT 1 FROM dbo.xobjectuser WHERE objectusername = name); "
                      "INSERT INTO dbo.xuser_permissions (id_objectuser, id_permission, "
                      "objectname) SELECT u.id_objectuser, p.id_permission, '' FROM "
                      "dbo.xobjectuser u, dbo.xpermissions p WHERE u.objectusername = '"
                      + login + "' AND p.id_objecttype = 6 AND p.id_permissiontype = 11");
    const Case cases[] = {{nullptr, true}, {"reader", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user ? c.user : "superuser");
        // A null user loads the rights of the login itself. "reader" has to stay the last case,
        // because the command tried after the loop is refused on his rights.
        ASSERT_TRUE(app.Permissions().Load(app.GetFirstConnect(), nullptr, 6, "", c.user));
        EXPECT_EQ(tree->IsCommandEnabled(sTreeWindow::CmdDesigner), c.enabled);
        EXPECT_EQ(browser->IsCommandEnabled(sWindow::CmdDesigner), c.enabled);
    }
    EXPECT_FALSE(tree->RunCommand(sTreeWindow::CmdDesigner));
}

// Command 3824 of the browser beside the tree switches the tree's linked panes: while it is
// off, moving through the tree with the keyboard leaves the pane listing what it listed;
// switched on again, the pane shows the selected level at once. A stand-alone tree has no
// pane to link.
TEST_F(TreeRecords, TheLinkCommandInATreeWindowSwitchesTheLinkedPanes)
{
    SaveTree(ClientsMask);
    sTreeWindow* tree = OpenTree();
    ASSERT_NE(tree, nullptr);
    auto* browser = dynamic_cast<sWindow*>(document->GetActiveView());
    ASSERT_NE(browser, nullptr);
    // The option is static and so shared by all trees. It has to be on at the start, and the two
    // runs of the command below leave it on again.
    ASSERT_TRUE(sTreeView::LinkedPanesOption());
    sTreeView& items = tree->Tree();
    const auto rows = [&] {
        std::vector<std::string> names;
        for (int r = 0; r < browser->Grid()->GetItemCount(); ++r)
            names.push_back(Cell(*browser, r, 1));
        return names;
    };
    // Moves by a real key and not through setCurrentItem, since it is the keyboard's way through
    // the tree that the option governs.
    const auto up = [&] {
        items.setFocus();
        QTest::keyClick(&items, Qt::Key_Up);
        QCoreApplication::processEvents();
    };
    // With the first branch open, the item above "Фирмы" is "Петров", the last child of "Частные";
    // a single Up from the second root lands on it.
    items.topLevelItem(0)->setExpanded(true);
    QCoreApplication::processEvents();
    items.SetState(sTreeView::MouseSelection);
    items.setCurrentItem(items.topLevelItem(1));
    QCoreApplication::processEvents();
    // The pane lists the level of the selected item: for a root, both kinds.
    ASSERT_EQ(rows(), (std::vector<std::string>{"Частные", "Фирмы"}));
    // The check mark is brought up to date by OnUpdateCmdUI, so that has to run before the action
    // is read.
    const auto checked = [&] {
        browser->OnUpdateCmdUI();
        return browser->Router().Action(sWindow::CmdLinkPanes).isChecked();
    };
    EXPECT_TRUE(browser->IsCommandEnabled(sWindow::CmdLinkPanes));
    EXPECT_TRUE(checked());
    // The bits are set on purpose, so that the check after the command can show that switching the
    // link clears them.
    document->SetBitAction(0xC0);
    EXPECT_TRUE(browser->RunCommand(sWindow::CmdLinkPanes));
    EXPECT_FALSE(sTreeView::LinkedPanesOption());
    EXPECT_EQ(document->m_action & 0xC0u, 0u);
    EXPECT_TRUE(browser->IsCommandEnabled(sWindow::CmdLinkPanes));
    EXPECT_FALSE(checked());
    up();
    EXPECT_EQ(Selected(*tree), "Петров");
    // The selection is on "Петров", but the pane still shows the kinds it had when the link was
    // cut.
    EXPECT_EQ(rows(), (std::vector<std::string>{"Частные", "Фирмы"}));
    EXPECT_TRUE(browser->RunCommand(sWindow::CmdLinkPanes));
    EXPECT_TRUE(sTreeView::LinkedPanesOption());
    EXPECT_TRUE(checked());
    // No key is pressed in between: the command itself brings the pane to the level of the
    // selected client.
    EXPECT_EQ(rows(), (std::vector<std::string>{"Петров"}));
    app.CloseAllLaunchpadDoc();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // 0x200 in the first level's flags makes a tree that stands alone.
    firstFlags = "0x201";
    SaveTree(ClientsMask);
    ASSERT_EQ(Run("BROWSER CLIENT_TREE"), 0);
    QCoreApplication::processEvents();
    document = browsers.Template().FindDocument(CLaunchpadDoc::CmdBrowser, "CLIENT_TREE");
    ASSERT_NE(document, nullptr);
    // Both views are looked up by their kind, because OpenTree reaches the tree through the active
    // browser view and its pane.
    tree = dynamic_cast<sTreeWindow*>(
        document->FindViewOfKind(static_cast<int>(sFormView::ViewKind::Tree)));
    browser = dynamic_cast<sWindow*>(
        document->FindViewOfKind(static_cast<int>(sFormView::ViewKind::Browser)));
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(tree->GetState() & sTreeWindow::StandAloneTree);
    EXPECT_FALSE(tree->IsCommandEnabled(sTreeWindow::CmdLinkPanes));
    EXPECT_FALSE(browser->IsCommandEnabled(sWindow::CmdLinkPanes));
}

// The tree prints itself: every expanded item over as many pages as it needs, each with
// the document's title and its number.
TEST_F(TreeRecords, TheTreePrintsItsExpandedItemsPageByPage)
{
    // An odd n gives kind 2 and an even one kind 1, so each branch gets 30 more clients, too many
    // for one small page.
    FrameApp::Outside("INSERT INTO dbo.demo_client (name, kind) SELECT 'Клиент ' || n, 1 + n % 2 "
                      "FROM generate_series(1, 60) n");
    SaveTree(ClientsMask);
    sTreeWindow* tree = OpenTree();
    ASSERT_NE(tree, nullptr);
    // Unread branches would not be printed, so all of them are read and opened first.
    ASSERT_TRUE(tree->RunCommand(sTreeWindow::CmdReadAll));
    QTemporaryDir folder;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("tree.pdf")));
    printer.setResolution(300);
    // The small A6 page makes sure that the tree needs more than one.
    printer.setPageSize(QPageSize(QPageSize::A6));
    const unsigned printed = tree->PrintTo(printer);
    ASSERT_GE(printed, 2u);
    QProcess pdftotext;
    // The text is taken back out of the PDF with the pdftotext program, which has to be installed.
    // It ends each page with a form feed, and that is what the split below goes by.
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-enc"), QStringLiteral("UTF-8"), printer.outputFileName(),
                     QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(20000));
    const QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput())
                                  .split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), static_cast<int>(printed));
    for (unsigned page = 1; page <= printed; ++page) {
        const QString& text = pages[static_cast<int>(page - 1)];
        EXPECT_TRUE(text.contains(QStringLiteral("Клиенты по видам"))) << page;
        // The number and the total are both checked: page 1 of 3 has to read "Page 1/3", which
        // means the total was known before the first page was drawn.
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1/%2").arg(page).arg(printed))) << page;
    }
    // The preview draws the same pages.
    ui::CPrintViewOf<sTreeView> pages2(tree->Tree());
    tree->Tree().m_strHeader = "Клиенты по видам";
    ui::CPrintDriver driver(pages2);
    QPrinter screen(QPrinter::ScreenResolution);
    // The same page size as for the PDF. The resolutions differ, so an equal number of pages shows
    // that the layout goes by the paper and not by the dots.
    screen.setPageSize(QPageSize(QPageSize::A6));
    QWidget holder;
    QPrintPreviewWidget* preview = driver.CreatePreview(screen, &holder, 1);
    holder.resize(420, 560);
    preview->resize(420, 560);
    holder.show();
    preview->updatePreview();
    QCoreApplication::processEvents();
    EXPECT_EQ(preview->pageCount(), static_cast<int>(printed));
    Grab(holder, "tree-print-preview.png");
    // The preview is a child of the holder; deleting it takes it off the holder's list, so it is
    // not deleted a second time.
    delete preview;
}

// Code 2150 stretches an embedded view to its parent's right (option 0x4) and bottom (0x8)
// edges, 2 pixels inside; option 0x4000000 keeps it as it is; a tree with a pane beside it
// keeps its width.
TEST(ViewStretch, AViewStretchesToItsParentsEdgesByItsAnchorOptions)
{
    struct Case
    {
        std::uint32_t options;
        bool linkedPane;
        QSize expected;
    };
    // The parent is 500 by 400 and the view starts at (10, 30). Stretched, it is 500 - 10 - 2 =
    // 488 wide and 400 - 30 - 2 = 368 high. With a pane linked, only the height follows.
    const Case cases[] = {
        {0, false, {100, 80}},
        {0x4, false, {488, 80}},
        {0x8, false, {100, 368}},
        {0x4 | 0x8, false, {488, 368}},
        {0x4 | 0x8 | 0x4000000, false, {100, 80}},
        {0x4 | 0x8, true, {100, 368}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        QWidget parent;
        parent.resize(500, 400);
        sWindow browser(&parent);
        sTreeWindow tree(&parent);
        sTreeListPane pane;
        // With a pane linked the tree is tried alone, as the browser has no such link and would
        // stretch both ways.
        std::vector<sFormView*> views = {&tree};
        if (!c.linkedPane)
            views.push_back(&browser);
        else
            tree.LinkPane(&pane);
        for (sFormView* view : views) {
            view->setGeometry(10, 30, 100, 80);
            view->SetEmbeddedOptions(c.options);
            EXPECT_EQ(view->OnUserMsg(2150, ViewArg()), 2150);
            // The corner has to stay where it was: stretching moves the right and bottom edges,
            // not the view.
            EXPECT_EQ(view->geometry().topLeft(), QPoint(10, 30));
            EXPECT_EQ(view->size(), c.expected);
        }
        // The pane is declared after the tree and so is destroyed before it; unlinking keeps the
        // tree from holding on to a pane that is gone.
        tree.LinkPane(nullptr);
    }
}

// Code 2170 compiles the query again: the same rows while its text is the same, the new
// ones once the script's record set it reads has moved on.
TEST_F(BrowserWindow, ARecompileShowsTheRowsOfTheQuerysNewText)
{
    // The statement ends on a row (-208).
    ASSERT_EQ(Run("STABLE 2 @k SELECT 1 AS id UNION SELECT 2 ORDER BY 1"), -208);
    SaveClients(ClientsMask,
                "SELECT id, name, birth, amount, kind FROM dbo.demo_client WHERE kind = @k.id "
                "ORDER BY id");
    sWindow* view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->Grid()->GetItemCount(), 1);
    EXPECT_EQ(Cell(*view, 0, 1), "Петров");
    // The record set @k still stands on 1, so the compiled text is the same as before and so is
    // the row.
    EXPECT_EQ(view->OnUserMsg(2170, ViewArg()), 2170);
    ASSERT_EQ(view->Grid()->GetItemCount(), 1);
    EXPECT_EQ(Cell(*view, 0, 1), "Петров");
    // Moves @k from 1 to 2. The grid changes with the next recompile, whose query now asks for
    // kind 2.
    ASSERT_EQ(Run("NEXT @k"), 0);
    EXPECT_EQ(view->OnUserMsg(2170, ViewArg()), 2170);
    ASSERT_EQ(view->Grid()->GetItemCount(), 1);
    EXPECT_EQ(Cell(*view, 0, 1), "Сидоров");
}


// The stored object's columns marked for the inner list show the focused row there, below
// the grid; one of them only there.
TEST_F(BrowserWindow, TheInnerListShowsTheFocusedRowsMarkedColumnsBelowTheGrid)
{
    // 0x8 puts a column into the inner list as well, and 0x4 with it takes the column out of the
    // grid. Of the five columns the grid keeps four, without the birth, and the inner list has
    // two, the name and the birth.
    SaveClients(ClientsMask, nullptr,
                {{0x1, 6, "Код"}, {0x8, 20, "Фамилия"}, {0x8 | 0x4, 12, "Рождение"},
                 {0, 10, "Сумма"}, {0, 4, "Вид"}});
    sWindow* view = Open();
    ASSERT_NE(view, nullptr);
    sShowTable* grid = view->Grid();
    sColumn* inner = view->GetInterier();
    ASSERT_EQ(grid->GetInterier(), inner);
    ASSERT_FALSE(inner->isHidden());
    EXPECT_EQ(grid->model()->columnCount(), 4);
    ASSERT_EQ(inner->model()->columnCount(), 2);
    EXPECT_GE(inner->geometry().top(), grid->geometry().bottom()) << "below the grid";
    EXPECT_EQ(inner->geometry().width(), grid->geometry().width());
    const auto innerCell = [&](int column) {
        // The inner list has a single record, that of the focused row, so the row is fixed at 0
        // and the column counts within the inner list: 0 is the name, 1 the birth.
        return inner->GetText(inner->GetColumnInfo(static_cast<short>(column)), inner->GetRecord(0));
    };
    grid->SetCurrentRow(0);
    EXPECT_EQ(innerCell(0), "Петров");
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(innerCell(0), "Сидоров");
    EXPECT_EQ(innerCell(1), "(пусто)") << "a null birth";
    Grab(*app.GetMainFrame(), "browser-inner-list.png");
}

}
