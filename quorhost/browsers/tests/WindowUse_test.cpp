// The browser window as a user drives it, on the repository clone: the record dialog on the
// row clicked, double clicks, the context menu and its exports, a re-query that keeps the
// row, searches and reads past the rows held under a progress window, the keys handed to a
// parent, a held dialog's changes on its own row, the stored window type.
#include "BrowserWindowFixture.h"

#include <folders/Folders.h>
#include <interpreter/aAlias.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sTable.h>
#include <office/Package.h>
#include <office/Workbook.h>
#include <shell/CLaunchpadApp.h>
#include <shell/sWindowDoc.h>
#include <testing/Launches.h>
#include <testing/ModalDriver.h>
#include <text/CaseRules.h>
#include <text/Cp1251.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using browsertest::BrowserWindow;
using browsertest::ClientsMask;
using browsertest::LookupReceiver;

// The clients keyed by their names, as a browser whose key column is a text.
std::vector<RIBColForm> NameKeyColumns()
{
    // The first value of a column is its flags, and 0x1 marks a key column. Here the name carries
    // it and the id is plain, so column 0 is the name and column 1 the id; RowOf and the cell
    // checks of the test that follows rely on this order.
    return {{0x1, 20, "Фамилия"}, {0, 6, "Код"}, {0, 12, "Рождение"}, {0, 10, "Сумма"},
            {0, 4, "Вид"}};
}
// The five fields stand in the order of NameKeyColumns. The rows are ordered by id although the
// key is the name, so clients a test inserts come after the two the fixture supplies.
constexpr const char* NameKeyQuery =
    "SELECT name, id, birth, amount, kind FROM dbo.demo_client ORDER BY id";

// Compares column 0 of each row, so it fits a grid laid out by NameKeyColumns and not the usual
// client list, whose column 0 is the id. The first match from the top wins. With no match it
// returns -1, which callers have to rule out before they use it as a row.
int RowOf(sWindow& view, const char* name)
{
    sShowTable* grid = view.Grid();
    for (int r = 0; r < grid->GetItemCount(); ++r)
        if (grid->GetText(grid->GetColumnInfo(0), grid->GetRecord(r)) == name)
            return r;
    return -1;
}

// Control 1 of the demo's client dialog is the name. The result is empty both for an empty line
// and when control 1 is no input line, so a match with a non-empty name proves the control as well
// as its text.
std::string ShownName(sDialog& dialog)
{
    auto* line = dynamic_cast<sInputLine*>(dialog.FindWindowA(1));
    return line ? ui::FromQString(line->text()) : std::string();
}

// Each key value is also the name of a script variable whose text would turn the condition into
// one that holds for every row, name = 'x' OR 1=1, with the rest commented out. Were the
// variable's text put in place of the value, the dialog would read some other client than the one
// focused, and the name shown would give it away.
TEST_F(BrowserWindow, TheRecordDialogReadsTheRowWhoseKeyValueNamesAVariable)
{
    FrameApp::Outside("INSERT INTO dbo.demo_client (name, amount, kind) VALUES ('zzz', 3, 1), "
                      "('qqq', 4, 1)");
    // Script variables named by the key values: a value is never read as one.
    app.GetFirstConnect()->putAlias("zzz", "x' OR 1=1 --", nullptr, 0, AliasString, 0);
    app.GetFirstConnect()->putAlias("qqq", "x' OR 1=1 --", nullptr, 0, AliasString, 0);
    SaveClients(ClientsMask, NameKeyQuery, NameKeyColumns());
    sWindow* view = Open();
    ASSERT_NE(view, nullptr);
    for (const char* name : {"zzz", "qqq"}) {
        SCOPED_TRACE(name);
        const int row = RowOf(*view, name);
        ASSERT_GE(row, 0);
        view->Grid()->SetCurrentRow(row);
        view->Grid()->drawCurrentNum(row);
        // The first opens the dialog, the second finds it held.
        view->FormOpen(CLaunchpadDoc::ActionEdit, true);
        sDialogDoc* held = view->HeldDialog();
        ASSERT_NE(held, nullptr);
        ASSERT_NE(held->GetsTable(), nullptr);
        sDialog* dialog = DialogOf(held);
        ASSERT_NE(dialog, nullptr);
        // The name shown is compared, not just the dialog's presence: on the second pass the same
        // held dialog has to have moved from "zzz" to "qqq".
        EXPECT_EQ(ShownName(*dialog), name);
    }
    // The held dialog's save changes its own row, in the database and in the grid.
    sDialog* dialog = DialogOf(view->HeldDialog());
    ASSERT_NE(dialog, nullptr);
    // Control 3 is the amount. The loop ended on "qqq", so its 4.00 becomes 44.00, while "zzz" has
    // to keep its 3.00 and the two other clients stay as they were.
    Type(*dialog, 3, QStringLiteral("44"));
    Press(*dialog, sDialog::IdUpdate);
    // The coalesce is needed because joining a null to a text gives null and string_agg leaves
    // nulls out: without it a client with no amount would drop from the list instead of showing as
    // "Сидоров=-".
    EXPECT_EQ(FrameApp::OutsideValue("SELECT string_agg(name || '=' || coalesce(amount::text, "
                                     "'-'), ',' ORDER BY id) FROM dbo.demo_client"),
              "Петров=1234.50,Сидоров=-,zzz=3.00,qqq=44.00");
    const int row = RowOf(*view, "qqq");
    ASSERT_GE(row, 0);
    EXPECT_EQ(Cell(*view, row, 1), FrameApp::OutsideValue(
                                       "SELECT id FROM dbo.demo_client WHERE name = 'qqq'"));
    // Two clients of the fixture and two inserted here. A save that added a row to the grid
    // instead of changing the one it came from would make five.
    EXPECT_EQ(view->Grid()->GetItemCount(), 4);
}


// The event procedure of the clients' browser: each event it sees as a row, a refusal
// (-2) of the event named by the variable "veto".
void RecordEvents(sSqlManager& connection)
{
    // The log table is made anew, so each test starts with no events, and the serial n keeps the
    // order in which they arrived.
    FrameApp::Outside("DROP TABLE IF EXISTS dbo.use_seen; CREATE TABLE dbo.use_seen "
                      "(n serial, code integer, field integer, t varchar(40))");
    // The insert stands before the test of the veto, so a refused event is logged too; that is how
    // a test can see an event that opened nothing. The procedure is found by "B:" and the
    // browser's object name in lower case, as the tree's test does with "B:client_tree".
    std::string procedure = "ALIAS veto = 0; PROC B:clients = { (ev_code, ev_value, ev_field, "
                            "ev_text); INSERT INTO dbo.use_seen (code, field, t) VALUES "
                            "(ev_code[?], ev_field[?], ev_text[?]); IF ev_code == veto THEN "
                            "LET _RESULT := -2 }";
    // data() of a string that is not const gives a writable buffer, which a literal could not,
    // hence the named string.
    connection.sqlPrepare(procedure.data(), true);
}

// Gives the events of one code as "field:text" pairs in the order they came, for instance
// "1:1,2:2" after a double click in column 1 and one in column 2. No events give an empty text
// rather than a null, so tests can compare with "".
std::string Events(int code)
{
    return FrameApp::OutsideValue("SELECT coalesce(string_agg(field || ':' || t, ',' ORDER BY "
                                  "n), '') FROM dbo.use_seen WHERE code = "
                                  + std::to_string(code));
}

// A double click as the window system gives it to a widget: a press and a release, a second
// press with the double click, and its release.
void UserDoubleClick(QWidget& widget, QPoint at)
{
    // The point is in the widget's own coordinates, and the global one is derived from it. Callers
    // therefore pass the very widget the point was measured in, a viewport and not the view around
    // it.
    const QPointF local(at);
    const QPointF global(widget.mapToGlobal(at));
    // The buttons argument is the state after the event: the left button is down for a press and a
    // double click, and none is down once it is released. sendEvent delivers at once and does not
    // take the event over, so it can live on the stack.
    const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent event(type, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    // A handler that runs in the first round may post a further event; the second round gives that
    // one its turn before the test looks at the result.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void DoubleClick(sShowTable& grid, int row, int column)
{
    // visualRect answers in the viewport's coordinates, which is why the events go to the
    // viewport. The cell has to be scrolled into view, or its centre lies outside.
    grid.setFocus();
    UserDoubleClick(*grid.viewport(), grid.visualRect(grid.model()->index(row, column)).center());
}

TEST_F(BrowserWindow, ADoubleClickOnARowRunsItsEventAndOpensTheRowsDialogUnlessRefused)
{
    RecordEvents(*app.GetFirstConnect());
    // Refused by the procedure: nothing opens.
    Run("LET veto := 46");
    sWindow* view = Open();
    ASSERT_NE(view, nullptr);
    DoubleClick(*view->Grid(), 1, 1);
    EXPECT_EQ(Events(46), "1:1") << "the column's field, its number as the text";
    EXPECT_EQ(view->HeldDialog(), nullptr);
    // Taken: the record dialog on the row clicked.
    Run("LET veto := 0");
    DoubleClick(*view->Grid(), 1, 2);
    // The log is not emptied between the two clicks: the refused one left "1:1", and the accepted
    // one in column 2 adds "2:2".
    EXPECT_EQ(Events(46), "1:1,2:2");
    sDialog* dialog = DialogOf(view->HeldDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ui::FromQString(dynamic_cast<sInputLine*>(dialog->FindWindowA(1))->text()),
              "Сидоров");
    // Beside the rows nothing runs.
    UserDoubleClick(*view->Grid()->viewport(), QPoint(10, view->Grid()->viewport()->height() - 3));
    // The point lies 3 pixels above the bottom of the viewport, below the two rows. The unchanged
    // log shows that no row's event was raised for it.
    EXPECT_EQ(Events(46), "1:1,2:2");
}

TEST_F(BrowserWindow, ADoubleClickInAChoiceListChoosesTheRow)
{
    // A list that only shows rows chooses without editing.
    SaveClients(0x200 | 0x400);
    sWindow* view = Open();
    ASSERT_NE(view, nullptr);
    CLaunchpadDoc* document = view->GetDocument();
    // These bits make the document a choice list. The 0x8 among them is enough by itself to make
    // Cancel hide the window, as the tree's test of Cancel has it.
    document->m_showOptions |= 0x4000008u;
    // Code 45 adds bits to the window's command mask and 48 takes them away; the browser window
    // reads them as a decimal number in a text. The choice bit is added after opening, since the
    // stored mask here does not name it.
    view->OnUserMsg(45, ViewArg::OfText(std::to_string(sWindow::MaskSelection)));
    LookupReceiver receiver;
    document->m_lookUpOwner = &receiver;
    DoubleClick(*view->Grid(), 1, 1);
    QCoreApplication::processEvents();
    ASSERT_EQ(receiver.codes.size(), 1u);
    EXPECT_EQ(receiver.chosen, document);
    // The records are compared as pointers: the row clicked has to be the current one of the
    // grid's fields manager, not merely one with the same text.
    EXPECT_EQ(view->Grid()->GetFieldsManager()->GetCurRecord(), view->Grid()->GetRecord(1));
    // The receiver is a local and goes when the test body ends, while the document can live on
    // past it, so its address is taken out of the document here.
    document->m_lookUpOwner = nullptr;
    // A list without the edit, view and choice bits leaves a double click to the event.
    view->OnUserMsg(48, ViewArg::OfText(std::to_string(sWindow::MaskSelection)));
    DoubleClick(*view->Grid(), 0, 1);
    EXPECT_EQ(receiver.codes.size(), 1u);
    EXPECT_EQ(view->HeldDialog(), nullptr);
}

TEST_F(BrowserWindow, TheHeadersRightClickFitsItsColumnAndADoubleClickOrdersOnce)
{
    RecordEvents(*app.GetFirstConnect());
    sWindow* view = Open();
    ASSERT_NE(view, nullptr);
    sShowTable* grid = view->Grid();
    QHeaderView* header = grid->horizontalHeader();
    ASSERT_TRUE(header->isVisible());
    // The column is squeezed first, so a width above 40 afterwards can come from nothing but the
    // fit. The point for the click is measured after the squeeze, 3 pixels into the section.
    header->resizeSection(1, 6);
    const QPoint name(header->sectionViewportPosition(1) + 3, header->height() / 2);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, name, header->viewport()->mapToGlobal(name));
    QApplication::sendEvent(header->viewport(), &menu);
    QCoreApplication::processEvents();
    EXPECT_GT(header->sectionSize(1), 40) << "fitted to \"Сидоров\"";
    EXPECT_EQ(grid->m_CurColumn, 1);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no menu over the header";
    // A click on a heading orders the rows by it; a double click orders them once more,
    // and is no row's double click.
    const QPoint amount(header->sectionViewportPosition(3) + 5, header->height() / 2);
    // Reads the flags afresh at each call and keeps the two sorting bits, so one comparison tells
    // up from down. The point on the amount's heading was measured after the name column had
    // grown, because that moves the sections to its right.
    const auto order = [&] {
        return grid->GetColumnInfo(3)->flags & (sColumn::SortedUp | sColumn::SortedDown);
    };
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, amount);
    QCoreApplication::processEvents();
    EXPECT_EQ(order(), sColumn::SortedUp);
    // The double click brings two presses and two releases. Ordering on each would go from up to
    // down and back to up; ending on down shows that it counted once.
    UserDoubleClick(*header->viewport(), amount);
    EXPECT_EQ(order(), sColumn::SortedDown);
    EXPECT_EQ(Events(46), "");
    EXPECT_EQ(view->HeldDialog(), nullptr);
}

// The captions of the menu shown by a right click on the grid's row, and their states; the
// command of the caption chosen (none: the menu closed).
struct ContextMenuSeen
{
    // In the order of the walk, with a sub-menu's captions right after the item that opens it. A
    // caption includes its shortcut after a tab, and a disabled item stands in both lists.
    std::vector<std::string> captions;
    std::vector<std::string> disabled;
};

ContextMenuSeen RightClick(sWindow& view, int row, const char* choose = nullptr,
                           const char* picture = nullptr)
{
    ContextMenuSeen seen;
    sShowTable& grid = *view.Grid();
    // The menu runs its own event loop and holds up the sendEvent below until it closes, so the
    // work on it is queued beforehand and runs inside that loop. If no menu appears, the timer
    // fires in the processEvents at the end, while the captured locals still exist, and both lists
    // stay empty.
    QTimer::singleShot(0, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!popup)
            return;
        // Every item, the sub-menus' too.
        std::function<void(QMenu*)> walk = [&](QMenu* menu) {
            // The walk calls itself for sub-menus, which is why it is a std::function with a name
            // and captures itself by reference.
            for (QAction* action : menu->actions()) {
                if (action->isSeparator())
                    continue;
                const std::string caption = ui::FromQString(action->text());
                seen.captions.push_back(caption);
                if (!action->isEnabled())
                    seen.disabled.push_back(caption);
                if (action->menu())
                    walk(action->menu());
            }
        };
        walk(popup);
        if (picture)
            browsertest::GrabWindow(*popup, picture);
        std::function<QAction*(QMenu*)> find = [&](QMenu* menu) -> QAction* {
            for (QAction* action : menu->actions()) {
                if (choose && ui::FromQString(action->text()) == choose)
                    return action;
                if (action->menu())
                    if (QAction* inner = find(action->menu()))
                        return inner;
            }
            return nullptr;
        };
        // The item is looked up while the menu is open and triggered after it has closed, so that
        // a command which opens windows of its own does not do so under a popup. With no caption
        // given, nothing is found and the menu just closes.
        QAction* chosen = find(popup);
        popup->close();
        if (chosen)
            chosen->trigger();
    });
    grid.setFocus();
    const QPoint cell = grid.visualRect(grid.model()->index(row, 1)).center();
    // A right click is two events for the grid, the mouse click and the request for a context
    // menu, and both are sent here. The cell is in column 1, which the menu test then expects as
    // the current column.
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, cell);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, cell, grid.viewport()->mapToGlobal(cell));
    QApplication::sendEvent(grid.viewport(), &menu);
    QCoreApplication::processEvents();
    return seen;
}

// The whole caption has to match, the shortcut included: "Удалить запись" would not find "Удалить
// запись\tDel".
bool Has(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The path is in the program's own encoding and is converted for the system. A file that does not
// open gives an empty text, so the caller's search for a name fails instead of the read.
std::string FileText(const std::string& path)
{
    std::ifstream file(folders::ToOsPath(path), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

TEST_F(BrowserWindow, TheContextMenuHoldsTheWindowsCommandsAndTheObjectsItems)
{
    // The browser object's own items (its text 6) after the window's.
    app.SaveMenu("Вставка", {Item(5, 0, "Новый клиент", "n")});
    // The fixture stores this text with the object, so it is set before SaveClients; the grid then
    // holds it with a closing semicolon. Clearing 0x4 in the next step takes delete out of the
    // mask.
    menuText = "Вставка, , 0";
    SaveClients(ClientsMask & ~0x4u);
    sWindow* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Grid()->m_menuItems, "Вставка, , 0;");
    const ContextMenuSeen seen = RightClick(*view, 1, nullptr, "browser-context-menu.png");
    for (const char* caption :
         {"Новая запись\tIns", "Изменить запись\tF2", "Удалить запись\tDel", "Восстановить",
          "Подсчитать число записей и сумму\tCtrl+PageDown", "Опции списка\tF9",
          "Построение фильтра\tF3", "Вызвать Excel", "Вызвать Word", "Вызвать Notepad",
          "Все записи", "Сортировать\t+", "Каскадом", "Разделить", "Новый клиент"})
        EXPECT_TRUE(Has(seen.captions, caption)) << caption;
    // Each item as the window's command state says: no delete in this browser's mask.
    EXPECT_TRUE(Has(seen.disabled, "Удалить запись\tDel"));
    EXPECT_FALSE(Has(seen.disabled, "Новая запись\tIns"));
    EXPECT_FALSE(Has(seen.disabled, "Вызвать Excel"));
    // The current column is the one clicked.
    EXPECT_EQ(view->Grid()->m_CurColumn, 1);
    EXPECT_EQ(view->Grid()->GetCurrentRow(), 1);
    // The keys after the menu go on to the grid's rows.
    EXPECT_EQ(view->Grid()->window()->focusWidget(), view->Grid());
}

TEST_F(BrowserWindow, EachExportOfTheContextMenuWritesItsFileAndOpensIt)
{
    sWindow* view = Open();
    ASSERT_NE(view, nullptr);
    struct Case
    {
        const char* caption;
        char separator;
        const char* extension;
    };
    const Case cases[] = {
        {"Вызвать Excel", '|', ".xlsx"},
        {"Вызвать Word", '|', ".docx"},
        {"Вызвать Notepad", '|', ".txt"},
        {"Вызвать Notepad", '\0', ".htm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + c.extension);
        // The list of launches is emptied for each case, so the size of 1 below counts this export
        // alone.
        testsupport::ClearLaunches();
        // The separator decides what the Notepad command writes: with '|' a .txt file, with a zero
        // character an .htm file. The last two cases differ in nothing else.
        view->Grid()->m_Separator = c.separator;
        RightClick(*view, 0, c.caption);
        const auto launches = testsupport::Launches();
        ASSERT_EQ(launches.size(), 1u);
        const std::string path = launches.back().what;
        EXPECT_TRUE(text::ToLower(path).ends_with(c.extension)) << path;
        std::string text;
        if (std::string(c.extension) == ".xlsx") {
            office::Workbook book;
            std::string error;
            ASSERT_TRUE(book.Load(folders::ToOsPath(path), error)) << error;
            // Two clients and one row more, so both names are met whether or not a heading comes
            // first.
            for (int row = 1; row <= 3; ++row)
                for (int column = 1; column <= 5; ++column)
                    text += book.GetValue(row, column).text + "|";
        } else if (std::string(c.extension) == ".docx") {
            office::Package package;
            std::string error;
            ASSERT_TRUE(office::ReadPackage(folders::ToOsPath(path), package, error)) << error;
            ASSERT_NE(package.Find("word/document.xml"), nullptr);
            // The document part is UTF-8, while the names it is searched for below are in the
            // program's Cp1251, so the bytes would not match unconverted.
            text = text::Utf8ToCp1251(*package.Find("word/document.xml"));
        } else {
            text = FileText(path);
        }
        EXPECT_NE(text.find("Петров"), std::string::npos) << text;
        EXPECT_NE(text.find("Сидоров"), std::string::npos) << text;
    }
}

}

namespace {

// The clients' browser with ten rows; their names by id.
void TenClients()
{
    // Adds eight clients to the fixture's two. The names are numbered from 3 to agree with the
    // ids, so row 3, counted from 0, is "Клиент 4".
    FrameApp::Outside("INSERT INTO dbo.demo_client (name, kind) SELECT 'Клиент ' || g, 1 FROM "
                      "generate_series(3, 10) g");
}

std::string FocusedName(sWindow& view)
{
    sShowTable* grid = view.Grid();
    return grid->GetText(grid->GetColumnInfo(1), grid->GetRecord(grid->GetCurrentRow()));
}

// The focus is on row 3, "Клиент 4", when client 1 is deleted and the rest move up by one. Kept by
// key, the focus follows "Клиент 4" to row 2; kept by place, it stays on row 3, where "Клиент 5"
// now stands.
TEST_F(BrowserWindow, ARequeryKeepsTheFocusedRowByItsKeyOrItsPlace)
{
    TenClients();
    struct Case
    {
        const char* what;
        std::function<void(sWindow&)> requery;
        bool byPlace;
    };
    // Each entry asks for the re-query in its own way and says by which rule the focus is kept. An
    // ASSERT inside one of these functions leaves that function, not the test.
    const std::vector<Case> cases = {
        {"F5", [](sWindow& view) { QTest::keyClick(view.Grid(), Qt::Key_F5); }, false},
        {"Перечитать записи (3806)",
         [](sWindow& view) { ASSERT_TRUE(view.RunCommand(sWindow::CmdReRead)); }, true},
        {"the document's re-query (32)",
         [](sWindow& view) {
             view.OnUpdate(nullptr, 32, UpdateObject::OfDocument(view.GetDocument()));
         },
         false},
        {"a linked window's re-read (128)",
         [](sWindow& view) {
             view.OnUpdate(nullptr, 128, UpdateObject::OfDocument(view.GetDocument()));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Brings the table back to ten clients under their first names, so every case starts from
        // the same rows.
        FrameApp::Outside("DELETE FROM dbo.demo_client WHERE id > 10; UPDATE dbo.demo_client "
                          "SET name = 'Петров' WHERE id = 1");
        sWindow* view = Open();
        ASSERT_NE(view, nullptr);
        view->Grid()->setFocus();
        view->Grid()->SetCurrentRow(3);
        ASSERT_EQ(FocusedName(*view), "Клиент 4");
        // Nothing changed: the fourth row again.
        c.requery(*view);
        QCoreApplication::processEvents();
        EXPECT_EQ(view->Grid()->GetCurrentRow(), 3);
        EXPECT_EQ(FocusedName(*view), "Клиент 4");
        // Another session removes the first row: the same record, or the same place.
        FrameApp::Outside("DELETE FROM dbo.demo_client WHERE id = 1");
        c.requery(*view);
        QCoreApplication::processEvents();
        EXPECT_EQ(FocusedName(*view), c.byPlace ? "Клиент 5" : "Клиент 4");
        EXPECT_EQ(view->Grid()->GetItemCount(), 9);
        // Closed windows wait for a deferred delete, and that is carried out here so that none is
        // left when the next case opens the same browser.
        app.CloseAllLaunchpadDoc();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The id is generated by the server, so writing 1 by hand needs the OVERRIDING clause.
        FrameApp::Outside("INSERT INTO dbo.demo_client (id, name, amount, kind) OVERRIDING "
                          "SYSTEM VALUE VALUES (1, 'Петров', 1234.50, 1) ON CONFLICT DO NOTHING");
    }
}

// The database's side in the form GridIds gives for the grid, so one literal serves both; this one
// goes by id, the other by the grid's order of rows.
std::string Names()
{
    return FrameApp::OutsideValue(
        "SELECT string_agg(id || '=' || name, ',' ORDER BY id) FROM dbo.demo_client");
}

std::string GridIds(sWindow& view)
{
    std::string ids;
    for (int r = 0; r < view.Grid()->GetItemCount(); ++r)
        ids += (ids.empty() ? "" : ",") + BrowserWindow::Cell(view, r, 0) + "="
               + BrowserWindow::Cell(view, r, 1);
    return ids;
}

// The dialog is opened on row 0 and the grid is then moved to row 1, so the focused row and the
// dialog's row differ when the button is pressed. A save or delete that went by the grid's focus
// would hit "Сидоров".
TEST_F(BrowserWindow, AHeldDialogsSaveAndDeleteLandOnItsOwnRowWhereverTheGridWent)
{
    sWindow* view = Open();
    ASSERT_NE(view, nullptr);
    sShowTable* grid = view->Grid();
    grid->setFocus();
    grid->SetCurrentRow(0);
    grid->drawCurrentNum(0);
    ASSERT_TRUE(view->RunCommand(sWindow::CmdUpdate));
    sDialog* dialog = DialogOf(view->HeldDialog());
    ASSERT_NE(dialog, nullptr);
    // The user clicks the other row; the dialog still holds the first.
    const QPoint second = grid->visualRect(grid->model()->index(1, 1)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second);
    ASSERT_EQ(grid->GetCurrentRow(), 1);
    Type(*dialog, 1, QStringLiteral("Петровский"));
    Press(*dialog, sDialog::IdUpdate);
    EXPECT_EQ(Names(), "1=Петровский,2=Сидоров");
    EXPECT_EQ(GridIds(*view), "1=Петровский,2=Сидоров");
    EXPECT_EQ(grid->GetCurrentRow(), 1) << "the focus stays where the user put it";
    // A delete's dialog on the first row, the grid moved to the second: its own row goes.
    grid->SetCurrentRow(0);
    grid->drawCurrentNum(0);
    ASSERT_TRUE(view->RunCommand(sWindow::CmdDelete));
    dialog = DialogOf(view->HeldDialog());
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second);
    ASSERT_EQ(grid->GetCurrentRow(), 1);
    // The question comes up inside Press and blocks it, so its answer has to be lined up before
    // the button is pressed.
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDYES);
    Press(*dialog, sDialog::IdDelete);
    EXPECT_EQ(Names(), "2=Сидоров");
    EXPECT_EQ(GridIds(*view), "2=Сидоров");
}

TEST_F(BrowserWindow, TheStoredWindowTypeGivesLinesCheckBoxesAndHotTracking)
{
    struct Case
    {
        std::int32_t type;
        bool lines;
        bool checks;
        bool hot;
        const char* picture;
    };
    const Case cases[] = {
        {0x1, true, false, false, nullptr},
        {0x3, true, true, false, "browser-check-boxes.png"},
        {0x4, false, false, true, "browser-hot-tracking.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The stored type is a set of bits: 0x1 the lines, 0x2 the check boxes, 0x4 the hot
        // tracking. Thus 0x3 shows lines and boxes, and 0x4 tracks the mouse without lines.
        windowType = c.type;
        SaveClients(ClientsMask);
        sWindow* view = Open();
        ASSERT_NE(view, nullptr);
        sShowTable* grid = view->Grid();
        EXPECT_EQ((grid->m_BitOptions & sColumn::GridLines) != 0, c.lines);
        EXPECT_EQ(grid->HasCheckBoxes(), c.checks);
        EXPECT_EQ(grid->HasHotTracking(), c.hot);
        const QPoint over = grid->visualRect(grid->model()->index(1, 2)).center();
        QTest::mouseMove(grid->viewport(), over);
        // A move without any button is also sent by hand, so the viewport gets one whatever the
        // platform makes of the cursor's move. Without hot tracking the hot row stays -1.
        QMouseEvent move(QEvent::MouseMove, QPointF(over), QPointF(grid->viewport()->mapToGlobal(over)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &move);
        EXPECT_EQ(grid->HotRow(), c.hot ? 1 : -1);
        if (c.picture)
            browsertest::GrabWindow(*view, c.picture);
        app.CloseAllLaunchpadDoc();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(BrowserWindow, ShiftWithTheArrowAndPageKeysMovesTheParentWindowsRowToo)
{
    TenClients();
    sWindow* parent = Open();
    ASSERT_NE(parent, nullptr);
    // A second browser whose document is the first one's child.
    BRBrowserForm form;
    form.m_objectType = 2;
    form.m_objectName = "CLIENT_KINDS";
    form.m_title = "Виды";
    form.m_secondOptions = static_cast<std::int32_t>(ClientsMask);
    form.m_windowRect = {0, 0, 300, 200};
    // Text 1 of a stored browser is its query; the child lists the kinds and needs rows of its own
    // only to be a window with a focus.
    form.m_windowTexts[1] = "SELECT DISTINCT kind FROM dbo.demo_client ORDER BY kind";
    form.m_columns = {{0x1, 6, "Вид"}};
    app.Save(form);
    app.SetResourceDB(true);
    ASSERT_EQ(Run("BROWSER CLIENT_KINDS"), 0);
    QCoreApplication::processEvents();
    CLaunchpadDoc* kinds = browsers.Template().FindDocument(CLaunchpadDoc::CmdBrowser,
                                                            "CLIENT_KINDS");
    ASSERT_NE(kinds, nullptr);
    auto* child = dynamic_cast<sWindow*>(kinds->GetActiveView());
    ASSERT_NE(child, nullptr);
    // This link is what the Shift keys follow: the keys are pressed in the child's grid, and the
    // rows checked are the parent's.
    kinds->SetParent(parent->GetDocument());
    parent->Grid()->SetCurrentRow(0);
    child->Grid()->setFocus();
    struct Step
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        int parentRow;
    };
    // The whole rows the parent's grid can show, and at least 1 so that a very low window does not
    // give a page of none.
    const int page = std::max(parent->Grid()->viewport()->height()
                                  / parent->Grid()->verticalHeader()->defaultSectionSize(),
                              1);
    // The steps build on one another: 0, 1, 2, back to 1, and a plain Down leaves it at 1. With a
    // page of 5 rows, Page Down then goes to 1 + 5 = 6 and Page Up to 6 - 4 = 2; with 12 they stop
    // at the last row, 9, and at 0.
    const Step steps[] = {
        {Qt::Key_Down, Qt::ShiftModifier, 1},
        {Qt::Key_Down, Qt::ShiftModifier, 2},
        {Qt::Key_Up, Qt::ShiftModifier, 1},
        {Qt::Key_Down, Qt::NoModifier, 1},
        {Qt::Key_PageDown, Qt::ShiftModifier, std::min(1 + page, 9)},
        {Qt::Key_PageUp, Qt::ShiftModifier, std::max(std::min(1 + page, 9) - (page - 1), 0)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        QTest::keyClick(child->Grid(), static_cast<Qt::Key>(step.key), step.modifiers);
        QCoreApplication::processEvents();
        EXPECT_EQ(parent->Grid()->GetCurrentRow(), step.parentRow);
    }
}

}
