// The browser window's other shapes on a repository clone, opened as the runtime opens
// them: from a layout text in _BRWRESOURCE (current and legacy), as a cross tab of three
// queries, as a tree with the window beside it as its linked pane, and printed to PDF
// through the print dialog; stored browsers whose parents come round.
#include "BrowserGrid.h"
#include "FrameApp.h"

#include <browsers/BrowserTemplate.h>
#include <browsers/sTreeWindow.h>
#include <browsers/sWindow.h>
#include <controls/sStaticText.h>
#include <frame/CChildFrame.h>
#include <grid/Locator.h>
#include <grid/sShowTable.h>
#include <interpreter/aAlias.h>
#include <interpreter/sCharToRect.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sRuntimeHost.h>
#include <interpreter/sSqlManager.h>
#include <shell/CLaunchpadApp.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/CBRItem.h>
#include <shell/sDocTemplate.h>
#include <shell/sMDISplitter.h>
#include <stockroom/BRBrowserForm.h>
#include <testing/DibImageWriter.h>
#include <testing/ModalDriver.h>
#include <testing/ResourceBounds.h>
#include <frame/CFlatToolBar.h>
#include <quorstores/sBitmap.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStyle>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The folder is made on demand, and a picture that can't be saved is an EXPECT failure, so the
// calling test still runs to its end. A later grab under the same name replaces the earlier
// picture.
void Grab(QWidget& widget, const char* name)
{
    QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
    EXPECT_TRUE(widget.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/")
                                   + QString::fromLatin1(name)));
}

// Gives a test a shown main frame, freshly made tables and a template that finds browser documents
// by name. Tests store a browser or write a query, open it through Browse or BrowseQuery, and
// reach the window with ViewOf. Nothing is dropped from the database afterwards; the next SetUp
// does that.
class WindowKinds : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app.MakeFrame();
        app.GetMainFrame()->resize(1000, 700);
        app.GetMainFrame()->show();
        // The drop comes first so that tables left by an earlier run don't make CREATE TABLE fail.
        // The rows are chosen for the checks below: 75 rows take more than one small printed page,
        // person 20 has no sale in month 1 and so leaves a blank cross-tab cell, and 3000000000 is
        // too large for a signed 32-bit number.
        FrameApp::Outside(
            "DROP TABLE IF EXISTS dbo.wk_row, dbo.wk_group, dbo.wk_item, dbo.wk_month, "
            "dbo.wk_person, dbo.wk_sale; "
            "CREATE TABLE dbo.wk_row (id integer PRIMARY KEY, name varchar(40), amount numeric(10,2)); "
            "INSERT INTO dbo.wk_row SELECT g, 'Строка ' || g, g * 1.5 FROM generate_series(1, 75) g; "
            "CREATE TABLE dbo.wk_group (id integer PRIMARY KEY, name varchar(40)); "
            "CREATE TABLE dbo.wk_item (id integer PRIMARY KEY, group_id integer, name varchar(40)); "
            "INSERT INTO dbo.wk_group VALUES (1, 'Инструмент'), (2, 'Крепёж'); "
            "INSERT INTO dbo.wk_item VALUES (11, 1, 'Молоток'), (12, 1, 'Пила'), "
            "(21, 2, 'Болт'), (22, 2, 'Гайка'), (23, 2, 'Шайба'); "
            "CREATE TABLE dbo.wk_month (id integer, name varchar(20)); "
            "CREATE TABLE dbo.wk_person (id integer, name varchar(40)); "
            "CREATE TABLE dbo.wk_sale (person integer, month integer, amount bigint); "
            "INSERT INTO dbo.wk_month VALUES (1, 'Январь'), (2, 'Февраль'); "
            "INSERT INTO dbo.wk_person VALUES (10, 'Иванов'), (20, 'Петров'); "
            "INSERT INTO dbo.wk_sale VALUES (10, 1, 5), (10, 2, 7), (20, 2, 3000000000)");
    }
    void TearDown() override
    {
        // Documents are closed while app and browsers still exist, since the fixture's members are
        // destroyed only after TearDown. Closing may leave widgets waiting for deleteLater, so
        // those deletions are run here too and don't spill into the next test.
        app.CloseAllLaunchpadDoc();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        sRuntimeHost::s_language = language;
    }
    // A stored browser over the query text.
    void Store(const char* name, const std::string& query, std::vector<RIBColForm> columns = {},
               const char* parent = "")
    {
        BRBrowserForm form;
        // The same type number is passed to GetResourceItem in the test that looks up STORE2 by
        // hand; the two must agree for the object to be found.
        form.m_objectType = 2;
        form.m_objectName = name;
        form.m_parentObject = parent;
        form.m_title = name;
        form.m_secondOptions = 0x1 | 0x2 | 0x4;
        form.m_windowRect = {0, 0, 720, 420};
        form.m_windowTexts[1] = query;
        form.m_columns = std::move(columns);
        app.Save(form);
        app.SetResourceDB(true);
    }
    // The BROWSER statement on a stored object; the document, or null.
    CLaunchpadDoc* Browse(const char* name)
    {
        // The joined statement is a temporary that lives to the end of this expression, long
        // enough for the call. A nonzero result counts as failure and gives null. Null also comes
        // back when the statement succeeds but no browser document of that name is open
        // afterwards.
        if (app.GetFirstConnect()->sqlPrepare((std::string("BROWSER ") + name).data(), true) != 0)
            return nullptr;
        QCoreApplication::processEvents();
        return browsers.Template().FindDocument(CLaunchpadDoc::CmdBrowser, name);
    }
    // A browser over a query, opened as a window statement opens one.
    CLaunchpadDoc* BrowseQuery(const std::string& query)
    {
        // The query goes in braces, so SELECT 1 is passed as {SELECT 1}. Such a document has no
        // stored name to be found by, so the pointer from OpenNewDocument is what the tests work
        // with.
        CLaunchpadDoc* document = app.OpenNewDocument(
            CLaunchpadDoc::CmdBrowser, ("{" + query + "}").c_str(), 0, nullptr, nullptr, 0, false);
        QCoreApplication::processEvents();
        return document;
    }
    // Accepts null, so it can wrap Browse or BrowseQuery directly and a failed opening shows up as
    // a null view in the test's ASSERT. The search goes through all depths of the child frame,
    // which is why it also finds a window that sits inside a splitter.
    static sWindow* ViewOf(CLaunchpadDoc* document)
    {
        if (!document || !document->GetChildFrame())
            return nullptr;
        // The view classes carry no meta-object of their own: looked for by their type.
        for (QWidget* child : document->GetChildFrame()->findChildren<QWidget*>())
            if (auto* view = dynamic_cast<sWindow*>(child))
                return view;
        return nullptr;
    }
    // Reads the text through the grid's own column and record, so a test compares what the grid
    // would show rather than the raw database value. The row and column aren't checked here;
    // callers first make sure of the grid's size.
    static std::string Cell(sColumn& grid, int row, int column)
    {
        return grid.GetText(grid.GetColumnInfo(static_cast<short>(column)), grid.GetRecord(row));
    }
    // Copies the whole grid into plain strings, so one comparison covers the number of rows, the
    // number of columns and their order as well as the texts.
    static std::vector<std::vector<std::string>> Rows(sColumn& grid)
    {
        std::vector<std::vector<std::string>> rows;
        for (int r = 0; r < grid.GetItemCount(); ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < grid.GetCountInfo(); ++c)
                row.push_back(Cell(grid, r, c));
            rows.push_back(row);
        }
        return rows;
    }
    // Answers false when there is no current host, so a false result alone doesn't prove that a
    // host was there to look in.
    bool HasVariable(const char* name)
    {
        sRuntimeHost* host = sRuntimeHost::Current();
        return host && aAlias::GetaAlias(name, host->FixedVariables(), 0, nullptr);
    }

    // The order of these members matters: browsers is built from app and must be destroyed before
    // it. The language is read while the fixture is constructed, before a test can change the
    // static value, and TearDown writes it back.
    FrameApp app;
    browsers::BrowserTemplate browsers{app};
    int language = sRuntimeHost::s_language;
};

// A browser whose stored parent is itself, and two whose parents name each other: each opens
// on its rows, says once where its chain comes round, and takes no more processor time than
// a plain browser; the program goes on.
TEST_F(WindowKinds, ABrowserWhoseParentsComeRoundOpensWithOneMessage)
{
    Store("WK_SELF", "SELECT id, name FROM dbo.wk_row WHERE id <= 3 ORDER BY id", {}, "WK_SELF");
    // This names a parent that isn't stored yet. That is harmless because no browser is opened
    // until both halves of the ring exist.
    Store("WK_RING_A", "SELECT id, name FROM dbo.wk_row WHERE id <= 2 ORDER BY id", {},
          "WK_RING_B");
    Store("WK_RING_B", "SELECT id, name FROM dbo.wk_row WHERE id <= 4 ORDER BY id", {},
          "WK_RING_A");
    struct Case
    {
        const char* name;
        const char* said;
        int rows;
    };
    // The message gives names in lower case, and the chain is reported as returning to the object
    // that was opened, whichever end of the ring that is. The row counts 3, 2 and 4 differ so that
    // a window filled from its parent's query would be noticed.
    const Case cases[] = {
        {"WK_SELF", "wk_self возвращается к объекту wk_self", 3},
        {"WK_RING_A", "wk_ring_a возвращается к объекту wk_ring_a", 2},
        {"WK_RING_B", "wk_ring_b возвращается к объекту wk_ring_b", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [&c](const ui::MessageBoxRequest& box) {
            EXPECT_NE(box.text.find(c.said), std::string::npos) << box.text;
        });
        // Declared outside the inner block because the processor limit must end with the opening,
        // while the document is still examined after it.
        CLaunchpadDoc* document = nullptr;
        {
            // A walk that never ends stops the test by SIGXCPU.
            testsupport::BoundedWork bounds(5);
            document = Browse(c.name);
            EXPECT_LT(bounds.CpuSeconds(), 1.0);
        }
        EXPECT_TRUE(driver.AllHandled());
        sWindow* view = ViewOf(document);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->Grid(), nullptr);
        EXPECT_EQ(view->Grid()->GetItemCount(), c.rows);
    }
    // The control case: no parent is named, and no message box answer is prepared for it.
    Store("WK_PLAIN", "SELECT id FROM dbo.wk_row WHERE id = 1");
    sWindow* plain = ViewOf(Browse("WK_PLAIN"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->Grid()->GetItemCount(), 1);
}

TEST_F(WindowKinds, LayoutTextsInTheCurrentAndTheLegacyFormBuildTheWindow)
{
    const FloatSize cell = sCharToRect::m_float_size;
    struct Case
    {
        const char* what;
        const char* text;
        bool legacy;
        std::uint32_t mask;
        int secondWidthCells;
    };
    // Expected values differ from the texts in two places. The third field of the header gives the
    // mask, and 0x8 is added to it: 0x7 becomes 0xF and 0x3 becomes 0xB. A column width is counted
    // in characters and stops at 255, so the 300 asked for in the current form gives 255, while 20
    // stays 20.
    const Case cases[] = {
        {"current",
         "ver=4011;(100,50,640,300,1),0x0,0x7,,,,0,{};"
         "T,{SELECT 'Строк: ' || count(*) FROM dbo.wk_row; SELECT 'Итог списка'};"
         "C,{'Номер',0x1,8;'Наименование',0x120,300;'Сумма',0,10};",
         false, 0x7 | 0x8, 255},
        {"legacy",
         "(2,3,20,60,0),0x0,0x3;C,{'Номер',0x1,6;'Наименование',0,20;'Сумма',0,10};", true,
         0x3 | 0x8, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The layout has to be in the variable before the browser is opened, because opening is
        // what reads it. It applies to that one browser only.
        app.GetFirstConnect()->put_aAlias(c.text, "_BRWRESOURCE", 0, AliasString, 0);
        CLaunchpadDoc* document = BrowseQuery("SELECT id, name, amount FROM dbo.wk_row ORDER BY id");
        sWindow* view = ViewOf(document);
        ASSERT_NE(view, nullptr);
        // The text was consumed.
        EXPECT_FALSE(HasVariable("_BRWRESOURCE"));
        EXPECT_EQ(view->m_legacyLayout, c.legacy);
        EXPECT_EQ(view->CommandMask(), c.mask);
        EXPECT_FALSE(view->IsCommandEnabled(sWindow::CmdSplit));
        sShowTable& grid = *view->Grid();
        EXPECT_EQ(grid.HeadingText(0), "Номер");
        EXPECT_EQ(grid.HeadingText(1), "Наименование");
        // Widths are measured with the grid's own font, so the expected pixels follow whatever
        // font the platform supplies. With an average character of 7 pixels, 20 characters would
        // be 140 pixels.
        const int charWidth = QFontMetrics(grid.font()).averageCharWidth();
        EXPECT_EQ(grid.horizontalHeader()->sectionSize(1), c.secondWidthCells * charWidth);
        EXPECT_EQ(Cell(grid, 0, 1), "Строка 1");
        CMDIChildWnd* frame = view->GetParentFrame();
        ASSERT_NE(frame, nullptr);
        // The two forms measure the window differently: the current one gives 640 by 300 directly
        // in pixels, the legacy one gives cells that must be converted. Only the current text has
        // a T part, so only there are the lines above and below the grid shown.
        if (!c.legacy) {
            EXPECT_EQ(frame->size(), QSize(640, 300));
            EXPECT_FALSE(view->TopText()->isHidden());
            EXPECT_FALSE(view->BottomText()->isHidden());
            // Lets the event loop run so that the two texts can be filled in and laid out before
            // their contents and positions are compared. The first query of the T part goes above
            // the grid, the second below it.
            QTest::qWait(50);
            EXPECT_NE(view->TopText()->Text().find("Строк: 75"), std::string::npos);
            EXPECT_EQ(view->BottomText()->Text(), "Итог списка");
            // The texts above and below the grid.
            EXPECT_LE(view->TopText()->geometry().bottom(), grid.geometry().top());
            EXPECT_GE(view->BottomText()->geometry().top(), grid.geometry().bottom());
            Grab(*frame, "browser-layout.png");
        } else {
            // Sized to the far edges: cell 2 plus sixty cells wide, twenty lines high below
            // line 3 and three captions more.
            const double cx = sWindow::CellWidth();
            const double cy = sCharToRect::m_float_size.cy > 0 ? sCharToRect::m_float_size.cy
                                                               : sCharToRect::m_size.cy;
            // The two parts are rounded separately, and the right edge loses half a pixel before
            // rounding down. With a cell width of 8 this is lround(16) + floor(479.5), or 16 + 479
            // = 495. Adding first and rounding once could differ by a pixel.
            EXPECT_EQ(frame->width(), static_cast<int>(std::lround(2 * cx))
                                          + static_cast<int>(std::floor(60 * cx - 0.5)));
            EXPECT_GT(frame->height(), static_cast<int>(20 * cy));
            EXPECT_TRUE(view->TopText()->isHidden());
        }
        // The window is closed and really deleted inside the loop, so the next case starts without
        // the previous browser.
        document->CloseDocument();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Without a new text the next browser opens bare.
    sWindow* bare = ViewOf(BrowseQuery("SELECT * FROM dbo.wk_row"));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->CommandMask(), sWindow::MaskWithoutItem);
    EXPECT_FALSE(bare->m_legacyLayout);
    sCharToRect::m_float_size = cell;
}

// Needs neither the database nor a main frame: the width calculation works on a bare grid whose
// columns are set by hand.
TEST(WindowWidth, ALegacyWindowWithoutAWidthTakesItFromItsColumns)
{
    const FloatSize saved = sCharToRect::m_float_size;
    // A cell 8 pixels wide makes the limits easy to follow: 36 cells are 288 pixels and 80 cells
    // are 640. The size is static, so the old one is put back at the end.
    sCharToRect::m_float_size = {8, 16};
    const int bars = 3 * QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    struct Case
    {
        const char* what;
        std::vector<int> widths;
        int title;
        int expected;
        bool fitted;
    };
    // The sum of the columns is held between a lower and an upper limit. Columns of 100 pixels
    // rise to 288; a title of 50 characters raises that lower limit to 400; one of 120 would need
    // 960 and stops at 640. A sum of 400 is kept, and 800 is cut to 640. Only the last answers
    // false, since there the columns themselves don't fit. The room for three scroll bars is added
    // on top of the expected number.
    const Case cases[] = {
        {"narrow columns take 36 cells", {40, 60, 0, 0}, 10, 36 * 8, true},
        {"a long title widens them", {40, 60, 0, 0}, 50, 50 * 8, true},
        {"a title beyond 80 cells stops there", {40, 60, 0, 0}, 120, 80 * 8, true},
        {"columns between keep their sum", {200, 200, 0, 0}, 10, 400, true},
        {"wide columns stop at 80 cells", {400, 400, 0, 0}, 10, 80 * 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto fields = browsertest::Query();
        sColumn grid;
        browsertest::Show(grid, *fields, {});
        for (std::size_t i = 0; i < c.widths.size(); ++i)
            grid.setColumnWidth(static_cast<int>(i), c.widths[i]);
        // Starts with no width, the situation the calculation is for. The left edge is set to 5 so
        // the check can show that the rectangle grows to the right and isn't moved.
        QRect rect(5, 7, 0, 100);
        EXPECT_EQ(sWindow::FitFrameWidthToColumns(rect, grid, c.title), c.fitted);
        EXPECT_EQ(rect.width(), c.expected + bars);
        EXPECT_EQ(rect.left(), 5);
    }
    sCharToRect::m_float_size = saved;
}

TEST_F(WindowKinds, ACrossTabShowsItsPivotWithTotalsAndRefusesRecordCommands)
{
    sRuntimeHost::s_language = 1;
    // The first query supplies the columns, the second the rows, and the third the cells as row
    // key, column key and value. The sale (20, 2, 3000000000) therefore lands in the row of Петров
    // under Февраль.
    Store("SALES",
          "CROSS 0x6 {SELECT id, name FROM dbo.wk_month ORDER BY id; "
          "SELECT id, name FROM dbo.wk_person ORDER BY id; "
          "SELECT person, month, amount FROM dbo.wk_sale ORDER BY person, month}");
    CLaunchpadDoc* document = Browse("SALES");
    sWindow* view = ViewOf(document);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(document->IsCross());
    // The pivot is computed from three results, so there is no single recordset behind the rows;
    // the record commands checked further down are disabled to match.
    EXPECT_EQ(view->OnGetRecordset(), nullptr);
    sShowTable& grid = *view->Grid();
    // One column for the person's name, two months and the row total.
    ASSERT_EQ(grid.GetCountInfo(), 4);
    EXPECT_EQ(grid.HeadingText(1), "Январь");
    EXPECT_EQ(grid.HeadingText(3), "  Итого");
    // Totals beyond 2^31 are right: they are summed from numbers, not from texts.
    EXPECT_EQ(Rows(grid), (std::vector<std::vector<std::string>>{
                              {"Иванов", "5", "7", "12"},
                              {"Петров", "", "3000000000", "3000000000"},
                              {"  Итого", "5", "3000000007", "3000000012"}}));
    for (std::uint32_t command : {sWindow::CmdInsert, sWindow::CmdUpdate, sWindow::CmdDelete})
        EXPECT_FALSE(view->IsCommandEnabled(command)) << command;
    Grab(*view->GetParentFrame(), "cross-tab-window.png");

    // A re-query reads the data again.
    FrameApp::Outside("INSERT INTO dbo.wk_sale VALUES (20, 1, 4)");
    // The same grid object is refilled, so the reference taken above stays good. The new sale of 4
    // fills the blank cell of person 20 and lifts the grand total from 3000000012 to 3000000016,
    // while the number of rows stays at three.
    view->OnResetCompile();
    ASSERT_EQ(grid.GetItemCount(), 3);
    EXPECT_EQ(Cell(grid, 1, 1), "4");
    EXPECT_EQ(Cell(grid, 2, 3), "3000000016");
}

TEST_F(WindowKinds, ACrossTabsCellsAreNotEditedWhateverItsColumnsSay)
{
    Store("SALES",
          "CROSS 0x6 {SELECT id, name FROM dbo.wk_month ORDER BY id; "
          "SELECT id, name FROM dbo.wk_person ORDER BY id; "
          "SELECT person, month, amount FROM dbo.wk_sale ORDER BY person, month}",
          {{0, 12, "Сотрудник"}, {sColumn::Editable, 10, "Январь"},
           {sColumn::Editable, 10, "Февраль"}});
    int edits = 0;
    // Stands in for the cell editor: it counts edit requests and accepts them with the text 1. If
    // an edit did get through, both checks at the end would fail, as the count would rise and the
    // cell would no longer read 5. The function refers to a local counter, so the previous locator
    // is put back before the test ends.
    const grid::Locator previous = grid::SetLocator([&](const grid::LocatorRequest& request) {
        edits += request.type == grid::LocatorEdit;
        return grid::LocatorAnswer{request.type == grid::LocatorEdit, "1",
                                   grid::LocatorEditTitle, grid::LocatorEdit};
    });
    CLaunchpadDoc* document = Browse("SALES");
    sWindow* view = ViewOf(document);
    ASSERT_NE(view, nullptr);
    sShowTable& grid = *view->Grid();
    // Makes sure the stored flag has reached the grid. Without it the cell would be read-only for
    // an ordinary reason and the test would prove nothing about cross tabs.
    ASSERT_TRUE(grid.GetColumnInfo(1)->flags & sColumn::Editable);
    grid.SetCurrentRow(0);
    grid.m_CurColumn = 1;
    grid.setFocus();
    // Editing is tried in two ways, by the Ctrl+E command and then by typing a digit with
    // EditOnTyping switched on. The current row and column are set beforehand so that both keys
    // have a real cell to act on.
    QTest::keyClick(&grid, Qt::Key_E, Qt::ControlModifier);
    grid.m_State |= sColumn::EditOnTyping;
    QTest::keyClick(&grid, Qt::Key_7);
    QCoreApplication::processEvents();
    grid::SetLocator(previous);
    EXPECT_EQ(edits, 0);
    EXPECT_EQ(Cell(grid, 0, 1), "5");
}

TEST_F(WindowKinds, ACrossTabWhoseDataDoesNotFitSaysSoOnceAndDoesNotOpen)
{
    struct Case
    {
        const char* what;
        const char* data;
        int boxes;
    };
    // In the first case the column key 3 matches neither month 1 nor month 2, which is reported in
    // a box. In the second the data lacks its value column, and the opening ends without a box.
    // Both share one stored name, so the second case replaces the first.
    const Case cases[] = {
        {"a column key that is not among the columns", "SELECT 10, 3, 1", 1},
        {"a data query of two columns", "SELECT 10, 1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store("BADSALES", std::string("CROSS 0x20 {SELECT id, name FROM dbo.wk_month ORDER BY id; "
                                      "SELECT id, name FROM dbo.wk_person ORDER BY id; ")
                              + c.data + "}");
        testsupport::ModalDriver driver;
        // An answer is prepared only where a box is expected, and the count is compared in both
        // cases, so an extra box would be noticed as well as an absent one.
        if (c.boxes)
            driver.AnswerMessageBox(IDOK);
        CLaunchpadDoc* document = Browse("BADSALES");
        QCoreApplication::processEvents();
        // The refused document may still be waiting for its deletion, so that is carried out
        // before the name is looked up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(driver.MessageBoxes().size(), static_cast<std::size_t>(c.boxes));
        EXPECT_EQ(browsers.Template().FindDocument(CLaunchpadDoc::CmdBrowser, "BADSALES"), nullptr);
        (void)document;
    }
}

TEST_F(WindowKinds, ATreeBrowserHasItsTreeInTheSplitterAndTheWindowListsTheSelectedLevel)
{
    // Two levels, each with its own query. The second takes @id from the item it is opened under,
    // so expanding group 2 reads items 21, 22 and 23.
    Store("STORE",
          "TREE 0x1009 SELECT id, name FROM dbo.wk_group ORDER BY id "
          "TREE 0x109 SELECT id, name FROM dbo.wk_item WHERE group_id = @id ORDER BY id",
          {{0, 8, "Код"}, {0, 30, "Наименование"}});
    CLaunchpadDoc* document = Browse("STORE");
    sWindow* view = ViewOf(document);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(document->IsTree());
    // The window's direct parent must be the splitter, with the tree at index 0 and the window at
    // index 1.
    auto* splitter = dynamic_cast<sMDISplitter*>(view->parentWidget());
    ASSERT_NE(splitter, nullptr);
    sTreeWindow* tree = view->TreePane();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(splitter->widget(0), tree);
    EXPECT_EQ(splitter->widget(1), view);
    EXPECT_TRUE(tree->GetState() & sTreeWindow::Filled);
    sTreeView& items = tree->Tree();
    ASSERT_EQ(items.topLevelItemCount(), 2);
    EXPECT_EQ(view->GetParentFrame()->size(), QSize(720, 420));
    // The pane is the wider column.
    EXPECT_GT(splitter->sizes()[1], splitter->sizes()[0]);

    QTreeWidgetItem* fasteners = items.topLevelItem(1);
    ASSERT_EQ(ui::FromQString(fasteners->text(0)), "Крепёж");
    // The children are read on expansion, so they can be counted and selected only after this.
    fasteners->setExpanded(true);
    ASSERT_EQ(fasteners->childCount(), 3);
    // Marks the coming change of item as a selection by mouse, since no real click is sent. It is
    // set again before the second selection below.
    items.SetState(sTreeView::MouseSelection);
    items.setCurrentItem(fasteners->child(1));
    QCoreApplication::processEvents();
    // The window lists the selected item and its siblings.
    sShowTable& grid = *view->Grid();
    ASSERT_EQ(grid.GetItemCount(), 3);
    EXPECT_EQ(Cell(grid, 0, 1), "Болт");
    EXPECT_EQ(Cell(grid, 1, 1), "Гайка");
    Grab(*view->GetParentFrame(), "tree-browser.png");

    // Collapsing drops the level's records: the window lets go of them first.
    items.SetState(sTreeView::MouseSelection);
    // The selection first moves to another group, so the level about to be collapsed no longer
    // holds the current item.
    items.setCurrentItem(items.topLevelItem(0));
    fasteners->setExpanded(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(fasteners->childCount(), 0);
    for (int r = 0; r < grid.GetItemCount(); ++r)
        EXPECT_NE(grid.GetRecord(r), nullptr);
    // Paints at once, so the grid has to read its remaining records here, after the collapsed
    // level's records have gone.
    grid.viewport()->repaint();
    // Closing the window frees the tree and the pane in any order.
    document->CloseDocument();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(browsers.Template().FindDocument(CLaunchpadDoc::CmdBrowser, "STORE"), nullptr);
}

TEST_F(WindowKinds, ATreeOutsideASplitterIsNotBuilt)
{
    Store("STORE2", "TREE 0x1009 SELECT id, name FROM dbo.wk_group ORDER BY id");
    const CBRItem* item = app.GetResourceItem(2, "STORE2", 0);
    auto* document = dynamic_cast<CLaunchpadDoc*>(browsers.Template().CreateNewDocument());
    ASSERT_NE(document, nullptr);
    document->SetResource(item);
    // Shows that the document does accept the tree text. The missing tree below is then due to the
    // window's place and not to a bad query.
    ASSERT_NE(document->BuildsTable("TREE 0x1009 SELECT id, name FROM dbo.wk_group", 0, 1, item),
              nullptr);
    // Created without a parent, so there is no splitter to put a tree into. The window still gets
    // its grid, but with no columns.
    sWindow view;
    view.SetDocument(document);
    view.OnInitialUpdate();
    EXPECT_EQ(view.TreePane(), nullptr);
    EXPECT_EQ(view.Grid()->GetCountInfo(), 0);
}

TEST_F(WindowKinds, AToolbarButtonTakesItsStoredPictureOnce)
{
    const std::string developer = "6f9619ff-8b86-d011-b42d-00c04fc964ff";
    // The application's own id is replaced by the one the picture row is stored under, and put
    // back at the end.
    const std::string kept = app.m_strDeveloperId;
    app.m_strDeveloperId = developer;
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(qRgb(200, 30, 30));
    std::string hex;
    // Writes the bitmap file as hexadecimal for a bytea literal, high half of the byte first: 200
    // is 12 * 16 + 8 and becomes c8.
    for (unsigned char byte : testsupport::dib::MakeBitmapFile(image, {24})) {
        hex += "0123456789abcdef"[byte >> 4];
        hex += "0123456789abcdef"[byte & 15];
    }
    // The delete lets the test be repeated against the same database without leaving a second
    // picture of that name.
    FrameApp::Outside("DELETE FROM dbo.ximage WHERE name = 'tb_red'; "
                      "INSERT INTO dbo.ximage (devid, name, data) VALUES ('" + developer
                      + "', 'tb_red', '\\x" + hex + "'::bytea)");
    sWindow* view = ViewOf(BrowseQuery("SELECT id, name FROM dbo.wk_row"));
    ASSERT_NE(view, nullptr);
    auto* frame = dynamic_cast<CChildFrame*>(view->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    CFlatToolBar* bar = frame->OwnToolBar();
    ASSERT_NE(bar, nullptr);
    const int buttons = bar->GetButtonCount();
    struct Case
    {
        const char* what;
        const char* picture;
        std::uint32_t command;
        int answer;
    };
    // The order counts: the second case is refused only because the first has already added
    // command 4444. An answer of 1 means a button was added, so three calls leave the bar just one
    // button longer.
    const Case cases[] = {
        {"a stored picture", "tb_red", 4444, 1},
        {"a second button of the command", "tb_red", 4444, 0},
        {"a picture not stored", "tb_none", 4445, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sWindow::AddToolBarButton(c.picture, frame, c.command, 0, 0), c.answer);
    }
    ASSERT_EQ(bar->GetButtonCount(), buttons + 1);
    EXPECT_EQ(bar->GetButtonCommand(0), 4444u);
    // The button is placed first on the bar, but its picture is the last in the image list, so the
    // two are looked up at opposite ends.
    const QImage shown = bar->NormalImages().back().toImage();
    EXPECT_EQ(shown.pixelColor(8, 8), QColor(200, 30, 30));
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->actions().front()->isVisible());
    Grab(*frame, "browser-toolbar-button.png");
    app.m_strDeveloperId = kept;
    // The bitmap store is static and would otherwise carry the loaded picture into later tests.
    CLaunchpadApp::s_bitmaps.DestroyAll();
}

// Adds to the window fixture what is needed to print into a temporary folder and read the result
// back as text, page by page. The folder and its PDF go when the fixture is destroyed.
class PrintedWindow : public WindowKinds
{
protected:
    static std::vector<std::string> Pages(const QString& file)
    {
        // Needs the pdftotext program on the machine. The layout option keeps columns side by
        // side, and the final dash sends the text to standard output instead of a file.
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"),
                        {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                         file, QStringLiteral("-")});
        EXPECT_TRUE(pdftotext.waitForFinished(20000));
        const std::string text = ui::FromQString(QString::fromUtf8(pdftotext.readAllStandardOutput()));
        std::vector<std::string> pages(1);
        // A form feed closes a page, so the text after the last one is an empty leftover, which is
        // dropped. For example, a, form feed, b, form feed splits into a, b and an empty string,
        // and two pages remain. Output with no text at all gives an empty list.
        for (char c : text) {
            if (c == '\f')
                pages.emplace_back();
            else
                pages.back() += c;
        }
        if (pages.back().find_first_not_of(" \n") == std::string::npos)
            pages.pop_back();
        return pages;
    }
    static bool Has(const std::string& page, const char* text)
    {
        return page.find(text) != std::string::npos;
    }
    // The layout option may put spaces between characters, so a page number such as -1- is looked
    // for with the spaces taken out. The page is taken by value because it is changed here.
    static std::string Squeezed(std::string page)
    {
        std::erase(page, ' ');
        return page;
    }
    // Chooses a PDF file in the print dialog, on a small page.
    static void ToPdf(QPrintDialog& dialog, const QString& file)
    {
        QPrinter* printer = dialog.printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        // The small format makes 75 rows run over several pages, which the checks on first and
        // last pages depend on.
        printer->setPageSize(QPageSize(QPageSize::A6));
        printer->setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
        // The dialog's own accept would take its fields back into the printer.
        dialog.done(QDialog::Accepted);
    }
    QTemporaryDir folder;
};

TEST_F(PrintedWindow, ThePrintCommandPrintsTheGridThroughThePrintDialog)
{
    app.GetFirstConnect()->put_aAlias(
        "ver=4011;(0,0,640,400,0),0x0,0x7;"
        "T,{SELECT 'Отбор: все строки'; SELECT 'Конец списка'};"
        "C,{'Код',0,6;'Наименование',0,20;'Сумма',0,10};",
        "_BRWRESOURCE", 0, AliasString, 0);
    CLaunchpadDoc* document = BrowseQuery("SELECT id, name, amount FROM dbo.wk_row ORDER BY id");
    sWindow* view = ViewOf(document);
    ASSERT_NE(view, nullptr);
    document->ReReadTitle("Список строк", nullptr, false);
    QTest::qWait(50);
    const QString file = folder.filePath(QStringLiteral("window.pdf"));
    {
        testsupport::ModalDriver driver;
        // The dialog is modal and runs inside RunCommand, so its handler has to be in place before
        // the command starts.
        driver.HandleDialog<QPrintDialog>([&](QPrintDialog& dialog) { ToPdf(dialog, file); });
        ASSERT_TRUE(view->IsCommandEnabled(sWindow::CmdPrint));
        ASSERT_TRUE(view->RunCommand(sWindow::CmdPrint));
    }
    const std::vector<std::string> pages = Pages(file);
    // With a single page the first would also be the last, and the checks on where the title and
    // the closing text appear would say little.
    ASSERT_GE(pages.size(), 2u);
    std::string all;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const std::string& page = pages[p];
        SCOPED_TRACE(page);
        EXPECT_TRUE(Has(Squeezed(page), ("-" + std::to_string(p + 1) + "-").c_str()));
        EXPECT_EQ(Has(page, "Список строк"), p == 0);
        EXPECT_EQ(Has(page, "Отбор: все строки"), p == 0);
        EXPECT_EQ(Has(page, "Конец списка"), p + 1 == pages.size());
        // The column headings are repeated on each page, unlike the title and the opening text,
        // which belong to the first page, and the closing text, which belongs to the last.
        EXPECT_TRUE(Has(page, "Наименование"));
        // The pages are joined because a given row may fall on any of them. The space after Строка
        // 1 in the search below keeps Строка 10 and its neighbours from counting as the first row.
        all += page;
    }
    // Every row is printed, the last one too, though the grid had not read it.
    EXPECT_TRUE(Has(all, "Строка 1 "));
    EXPECT_TRUE(Has(all, "Строка 75"));

}

TEST_F(PrintedWindow, ThePreviewShowsTheWindowsPages)
{
    CLaunchpadDoc* document = BrowseQuery("SELECT id, name, amount FROM dbo.wk_row ORDER BY id");
    sWindow* view = ViewOf(document);
    ASSERT_NE(view, nullptr);
    testsupport::ModalDriver driver;
    // Starts at zero, so the final check also fails if the preview dialog never appears and the
    // handler isn't run.
    int pages = 0;
    driver.HandleDialog<QDialog>([&](QDialog& dialog) {
        auto* preview = dialog.findChild<QPrintPreviewWidget*>();
        ASSERT_NE(preview, nullptr);
        // The pages have to be generated before they are counted. Rejecting the dialog afterwards
        // ends its modal loop and lets RunCommand return, and the command still counts as carried
        // out.
        preview->updatePreview();
        QApplication::processEvents();
        pages = preview->pageCount();
        Grab(dialog, "browser-print-preview.png");
        dialog.reject();
    });
    ASSERT_TRUE(view->RunCommand(sWindow::CmdPrintPreview));
    EXPECT_GE(pages, 1);
}

}
