// The grid's clicks and cell edits as the browser object's event procedure sees them: a
// document on the repository clone whose procedure records every event and can refuse one.
#include "ShellApp.h"

#include <grid/Locator.h>
#include <grid/sShowTable.h>
#include <interpreter/aAlias.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sTable.h>
#include <controls/sStaticText.h>
#include <shell/CBRItem.h>
#include <stockroom/BRDialogForm.h>
#include <testing/ModalDriver.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QBuffer>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class GridEvents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ShellApp::Outside(
            "DELETE FROM dbo.xobjects; DROP TABLE IF EXISTS dbo.grid_edit; "
            "DROP TABLE IF EXISTS dbo.grid_seen; "
            "CREATE TABLE dbo.grid_edit (id integer PRIMARY KEY, name varchar(40), "
            "amount numeric(10, 2), mark varchar(10)); INSERT INTO dbo.grid_edit VALUES "
            "(1, 'one', 1, '>1'), (2, 'two', 2, '>1'), (3, 'three', 3, '>1'); "
            "CREATE TABLE dbo.grid_seen (n serial, code integer, t varchar(80))");
        BRDialogForm form;
        form.m_objectType = 1;
        form.m_objectName = "Правка";
        form.m_title = "Правка";
        app.Save(form);
        document = app.OpenDocument(app.GetResourceItem(1, "Правка", 0));
        ASSERT_NE(document, nullptr);
        std::string procedure =
            "ALIAS veto = 0; PROC " + document->GetResursProcName()
            + " = { (ev_code, ev_value, ev_field, ev_text); "
              "INSERT INTO dbo.grid_seen (code, t) VALUES (ev_code[?], ev_text[?]); "
              "IF ev_code == veto THEN LET _RESULT := -2 }";
        app.GetFirstConnect()->sqlPrepare(procedure.data(), true);
        document->HasResourceProcedure();
        ASSERT_TRUE(document->IsResourceProcedure());
        Open("SELECT id, name, amount, mark FROM dbo.grid_edit ORDER BY id");
        previous = grid::SetLocator([this](const grid::LocatorRequest& request) {
            asked.push_back(request);
            return answer;
        });
    }
    void TearDown() override { grid::SetLocator(previous); }

    void Open(const char* sql)
    {
        grid.reset();
        table = std::make_unique<sTable>(app.GetFirstConnect(), nullptr);
        ASSERT_EQ(table->Open(CRecordset::dynaset, sql,
                              CRecordset::readOnly | CRecordset::useMultiRowFetch, false),
                  1);
        grid = std::make_unique<sShowTable>();
        grid->resize(500, 300);
        grid->SetsTable(table.get());
        ASSERT_EQ(grid->BuildByFieldsManager(table->GetFields()), 1);
        ASSERT_EQ(grid->OnFirst(), 1);
        grid->m_pDocument = document;
        grid->m_updateCondition = [this](int row) { return "id = " + Cell(row, 0); };
        for (sColumnInfo& info : grid->m_pInfo)
            info.flags |= sColumn::Editable;
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }
    void Veto(int code)
    {
        std::string text = "LET veto := " + std::to_string(code);
        app.GetFirstConnect()->sqlPrepare(text.data(), true);
        const aAlias* veto = app.GetaAlias("VETO", nullptr);
        ASSERT_NE(veto, nullptr);
        ASSERT_EQ(std::string(veto->GetText()), std::to_string(code));
    }
    // The events the procedure saw since the last call, as "code:text" joined by " ".
    std::string Seen()
    {
        const std::string seen = ShellApp::OutsideValue(
            "SELECT coalesce(string_agg(code || ':' || coalesce(t, ''), ' ' ORDER BY n), '') "
            "FROM dbo.grid_seen");
        ShellApp::Outside("DELETE FROM dbo.grid_seen");
        return seen;
    }
    std::string Cell(int row, int column)
    {
        return grid->GetText(grid->GetColumnInfo(static_cast<short>(column)), grid->GetRecord(row));
    }
    std::string Stored(int id)
    {
        return ShellApp::OutsideValue("SELECT name FROM dbo.grid_edit WHERE id = "
                                      + std::to_string(id));
    }
    QPoint CellPoint(int row, int column, int dx = 0)
    {
        const QRect rect = grid->visualRect(grid->model()->index(row, column));
        return dx ? QPoint(rect.left() + dx, rect.center().y()) : rect.center();
    }

    ShellApp app;
    CLaunchpadDoc* document = nullptr;
    std::unique_ptr<sTable> table;
    std::unique_ptr<sShowTable> grid;
    grid::LocatorAnswer answer{true, "", grid::LocatorEditTitle, grid::LocatorEdit};
    std::vector<grid::LocatorRequest> asked;
    grid::Locator previous;
};

TEST_F(GridEvents, AnEditRunsItsEventsAndIsWrittenUnlessTheProcedureRefusesIt)
{
    struct Case
    {
        int veto;
        bool confirmed;
        const char* typed;
        const char* events;
        bool locatorAsked;
        const char* stored;
    };
    const Case cases[] = {
        {0, true, "O'Brien", "61:two 64:O'Brien 66:O'Brien", true, "O'Brien"},
        {64, true, "refused", "61:two 64:refused", true, "two"},
        {61, true, "never", "61:two", false, "two"},
        {0, false, "cancelled", "61:two 65:cancelled", true, "two"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ShellApp::Outside("UPDATE dbo.grid_edit SET name = 'two' WHERE id = 2");
        Open("SELECT id, name, amount, mark FROM dbo.grid_edit ORDER BY id");
        Seen();
        Veto(c.veto);
        asked.clear();
        answer = {c.confirmed, c.typed, grid::LocatorEditTitle, grid::LocatorEdit};
        grid->SetCurrentRow(1);
        grid->m_CurColumn = 1;
        ASSERT_EQ(grid->BeginEdit(), 1);
        EXPECT_EQ(Seen(), c.events);
        ASSERT_EQ(asked.size(), c.locatorAsked ? 1u : 0u);
        if (c.locatorAsked) {
            EXPECT_EQ(asked[0].text, "two");
            EXPECT_EQ(asked[0].title, grid::LocatorEditTitle);
            EXPECT_EQ(asked[0].type, grid::LocatorEdit);
        }
        EXPECT_EQ(Stored(2), c.stored);
        EXPECT_EQ(Cell(1, 1), c.stored) << "the row shows what the database holds";
    }
}

TEST_F(GridEvents, AnEditStartedByTypingBeginsWithTheCharacter)
{
    Veto(0);
    answer = {true, "жук", grid::LocatorEditTitle, grid::LocatorEdit};
    grid->SetCurrentRow(0);
    grid->m_CurColumn = 1;
    grid->m_State |= sColumn::EditOnTyping;
    grid->setFocus();
    QTest::keyClick(grid.get(), 'z');
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "z");
    EXPECT_EQ(asked[0].inputState, grid::LocatorTypedStart);
    EXPECT_EQ(Stored(1), "жук");
    // Ctrl+E edits the value as it is.
    QTest::keyClick(grid.get(), Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].text, "жук");
    EXPECT_EQ(asked[1].inputState, 0u);
}

TEST_F(GridEvents, ColumnsThatCannotBeEditedAreLeftAlone)
{
    Veto(0);
    Open("SELECT id, name, amount * 2 FROM dbo.grid_edit ORDER BY id");
    ASSERT_TRUE(grid->GetColumnInfo(2)->field->IsItCalc());
    grid->SetCurrentRow(0);
    grid->m_CurColumn = 2;
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    Seen();
    EXPECT_EQ(grid->BeginEdit(), 1);
    EXPECT_EQ(driver.MessageBoxes().size(), 1u) << "a calculated field";
    grid->m_CurColumn = 1;
    grid->GetCurrentInfo()->flags &= ~sColumn::Editable;
    EXPECT_EQ(grid->BeginEdit(), 0);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(Seen(), "");
}

TEST_F(GridEvents, ClicksAndColumnKeysRunTheirEventsWithTheMark)
{
    Veto(0);
    Seen();
    // A click on a cell makes its column current: event 60.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellPoint(2, 2));
    EXPECT_EQ(grid->GetCurrentRow(), 2);
    EXPECT_EQ(grid->m_CurColumn, 2);
    EXPECT_EQ(table->GetFields()->GetCurRecord(), grid->GetRecord(2));
    EXPECT_EQ(Seen(), "60:-1");
    grid->setFocus();
    QTest::keyClick(grid.get(), Qt::Key_Left);
    EXPECT_EQ(grid->m_CurColumn, 1);
    EXPECT_EQ(Seen(), "60:-1");

    // On the check image a click marks and clears the row, and the colour column's text
    // carries the mark.
    grid->SetCheckBoxes(true);
    grid->GetColumnInfo(3)->flags |= sColumn::ColourColumn;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellPoint(0, 0, 4));
    EXPECT_TRUE(grid->IsChecked(0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellPoint(0, 0, 4));
    EXPECT_FALSE(grid->IsChecked(0));
    EXPECT_EQ(Seen(), "59:1 59:0");
    EXPECT_EQ(grid->GetRecord(0)->GetFldText(3), std::string("\x05") + "1");
    // Shift with a click gives the rows passed the mark of the row left.
    grid->SetCheck(0, true);
    grid->SetCurrentRow(0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, CellPoint(2, 1));
    EXPECT_TRUE(grid->IsChecked(1));
    EXPECT_TRUE(grid->IsChecked(2));
    EXPECT_EQ(Seen(), "59:1 59:1");
}

TEST_F(GridEvents, AHeaderClickOrdersByItsColumn)
{
    grid->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(grid->m_CurColumn, 1);
    EXPECT_EQ(Cell(0, 1), "one");
    EXPECT_EQ(Cell(2, 1), "two");
    grid->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(Cell(0, 1), "two");
}

}

namespace {

// A document that counts the re-reads of its linked documents.
class CountingDocument : public CLaunchpadDoc
{
public:
    void ReReadLinkDoc(std::int32_t hint) override
    {
        hints.push_back(hint);
    }
    std::vector<std::int32_t> hints;
};

TEST_F(GridEvents, ARowChangeRunsTheRowChangeTextOnceAndNoneWhileSuspended)
{
    CountingDocument counting;
    counting.SetResource(app.GetResourceItem(1, "Правка", 0));
    grid->m_pDocument = &counting;
    grid->m_LastRow = sColumn::NoRow;
    grid->SetCurrentRow(1);
    EXPECT_EQ(counting.hints, (std::vector<std::int32_t>{128}));
    EXPECT_EQ(table->GetFields()->GetCurRecord(), grid->GetRecord(1));
    EXPECT_EQ(grid->drawCurrentNum(1), 1);
    EXPECT_EQ(counting.hints.size(), 1u) << "the same row again";
    grid->SetCurrentRow(2);
    EXPECT_EQ(counting.hints.size(), 2u);
    grid->m_LastRow = sColumn::RowChangeOff;
    grid->SetCurrentRow(0);
    EXPECT_EQ(counting.hints.size(), 2u);
    EXPECT_EQ(table->GetFields()->GetCurRecord(), grid->GetRecord(2));
    // Ordering reads the rows again without a row change; the next focus runs it.
    grid->m_LastRow = sColumn::NoRow;
    grid->m_CurColumn = 1;
    grid->OnButtonOrder();
    const std::size_t before = counting.hints.size();
    grid->SetCurrentRow(1);
    EXPECT_EQ(counting.hints.size(), before + 1);
    grid->m_pDocument = nullptr;
}

TEST_F(GridEvents, ALinkedGridFollowsTheRowUnlessItDoesNotShowIt)
{
    CountingDocument counting;
    counting.SetResource(app.GetResourceItem(1, "Правка", 0));
    grid->m_pDocument = &counting;
    sColumn second;
    second.resize(300, 200);
    ASSERT_EQ(second.BuildByFieldsManager(table->GetFields()), 1);
    ASSERT_EQ(table->GetFields()->GetSecondControl(), &second);
    ASSERT_EQ(second.GetItemCount(), grid->GetItemCount());
    grid->m_ViewFlags |= sColumn::LinkedScrolling;
    grid->SetCurrentRow(2);
    EXPECT_EQ(second.GetCurrentRow(), 2);
    EXPECT_TRUE(grid->m_ViewFlags & sColumn::LinkedScrolling);
    // A second grid without the row: the link is switched off.
    second.DeleteItem(0);
    grid->SetCurrentRow(0);
    EXPECT_FALSE(grid->m_ViewFlags & sColumn::LinkedScrolling);
    grid->m_pDocument = nullptr;
    table->GetFields()->FreeControl(&second);
}

// Command 3824 switches linked scrolling on in both grids, the second on the same row; its
// filter goes when it hides the row; a row it does not have at all leaves both unlinked.
TEST_F(GridEvents, TheLinkCommandLinksBothGridsOnTheFocusedRowOrNeither)
{
    bool checked = true;
    EXPECT_FALSE(grid->OnUpdateLinkList(&checked)) << "a single grid";
    EXPECT_FALSE(checked);
    sColumn second;
    second.resize(300, 200);
    ASSERT_EQ(second.BuildByFieldsManager(table->GetFields()), 1);
    EXPECT_TRUE(grid->OnUpdateLinkList(&checked));
    const auto linked = [&] {
        return std::make_pair(bool(grid->m_ViewFlags & sColumn::LinkedScrolling),
                              bool(second.m_ViewFlags & sColumn::LinkedScrolling));
    };
    grid->SetCurrentRow(1);
    grid->OnLinkList();
    EXPECT_EQ(linked(), std::make_pair(true, true));
    EXPECT_EQ(second.GetCurrentRow(), 1);
    EXPECT_TRUE(grid->OnUpdateLinkList(&checked));
    EXPECT_TRUE(checked);
    grid->OnLinkList();
    EXPECT_EQ(linked(), std::make_pair(false, false));
    // The second grid filtered to the first row: the filter goes and the row is found.
    ASSERT_EQ(second.SetFiltr(1, "one", 1), 1);
    ASSERT_EQ(second.GetItemCount(), 1);
    grid->SetCurrentRow(2);
    grid->OnLinkList();
    EXPECT_EQ(linked(), std::make_pair(true, true));
    EXPECT_EQ(second.GetItemCount(), 3);
    EXPECT_EQ(second.GetCurrentRow(), 2);
    grid->OnLinkList();
    // Without the row at all: neither is linked.
    second.DeleteItem(0);
    grid->SetCurrentRow(0);
    grid->OnLinkList();
    EXPECT_EQ(linked(), std::make_pair(false, false));
    table->GetFields()->FreeControl(&second);
}

}

namespace {

TEST_F(GridEvents, ACellNamingAPictureShowsTheRepositorysPicture)
{
    const char* developer = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
    QImage red(16, 16, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(red.save(&buffer, "BMP"));
    ShellApp::Outside(std::string("DELETE FROM dbo.ximage; INSERT INTO dbo.ximage (devid, name, "
                                  "data) VALUES ('")
                      + developer + "', 'flag', decode('" + bytes.toHex().toStdString()
                      + "', 'hex')); UPDATE dbo.grid_edit SET mark = chr(4) || 'flag' WHERE id = 1; "
                        "UPDATE dbo.grid_edit SET mark = chr(4) || 'none' WHERE id = 2");
    app.m_strDeveloperId = developer;
    grid->m_pDocument = nullptr;
    Open("SELECT id, name, amount, mark FROM dbo.grid_edit ORDER BY id");
    grid->m_pDocument = nullptr;
    grid->SetCurrentRow(2);
    grid->resize(900, 200);
    QCoreApplication::processEvents();
    ASSERT_EQ(Cell(0, 3), "\x04" "flag");
    const QImage shown = grid->viewport()->grab().toImage();
    const QRect first = grid->visualRect(grid->model()->index(0, 3));
    const QRect second = grid->visualRect(grid->model()->index(1, 3));
    EXPECT_EQ(QColor(shown.pixel(first.left() + 4, first.center().y())), QColor(Qt::red));
    EXPECT_NE(QColor(shown.pixel(second.left() + 4, second.center().y())), QColor(Qt::red))
        << "a name without a picture shows nothing";
    QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
    EXPECT_TRUE(grid->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/grid-pictures.png")));
}

}

namespace {

// The browser's top and bottom texts are read while its grid's read-only start is still open.
// On the program's thread connection they never touch it. On the grid's own connection (a
// program without a thread connection) reads leave it open, a text that writes ends it and
// writes once, and a text of another kind ends it before it runs.
TEST_F(GridEvents, TheTopAndBottomTextsAreReadInsideTheGridsStartAndOneThatWritesWritesOnce)
{
    ShellApp::Outside("CREATE OR REPLACE FUNCTION dbo.grid_noted() RETURNS integer LANGUAGE sql "
                      "AS $$ INSERT INTO dbo.grid_seen (code, t) VALUES (0, 'text'); SELECT 7 $$");
    struct Case
    {
        const char* sql;
        std::uint32_t type;
        const char* shown;
        bool startStaysOpen;
        const char* written;
    };
    const Case cases[] = {
        {"SELECT name FROM dbo.grid_edit WHERE id = 2", sStaticText::TypeUpperText, "two", true,
         ""},
        {"SELECT count(*) FROM dbo.grid_edit", sStaticText::TypeLowerText, "3", true, ""},
        {"SELECT dbo.grid_noted()", sStaticText::TypeUpperText, "7", false, "0:text"},
        {"SELECT dbo.grid_noted()", sStaticText::TypeLowerText, "7", false, "0:text"},
        {"SELECT 'plain'", 0, "plain", false, ""},
    };
    sSqlManager* connection = app.GetFirstConnect();
    sSqlManager* threadConnection = app.GetThreadConnectPtr();
    for (sSqlManager* textConnection : {threadConnection, connection})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.sql) + (textConnection == connection ? " on the grid's"
                                                                              : " elsewhere"));
            app.SetThreadConnect(textConnection);
            grid.reset();
            table = std::make_unique<sTable>(connection, nullptr);
            ASSERT_EQ(table->Open(CRecordset::dynaset,
                                  "SELECT g AS id FROM generate_series(1, 100000) g",
                                  CRecordset::readOnly | CRecordset::useMultiRowFetch
                                      | CRecordset::lazyStart,
                                  false),
                      1);
            grid = std::make_unique<sShowTable>();
            grid->resize(500, 300);
            grid->SetsTable(table.get());
            ASSERT_EQ(grid->BuildByFieldsManager(table->GetFields()), 1);
            ASSERT_EQ(grid->OnFirst(), 1);
            ASSERT_TRUE(connection->IsLazyStartOpen());
            sStaticText text;
            text.SetsTable(table.get());
            testsupport::ModalDriver boxes;
            text.SetSql(c.sql, 0, c.type, 255, 0);
            EXPECT_TRUE(boxes.MessageBoxes().empty());
            EXPECT_EQ(text.Text(), c.shown);
            EXPECT_EQ(connection->IsLazyStartOpen(),
                      c.startStaysOpen || textConnection != connection);
            EXPECT_EQ(Seen(), c.written);
            // The grid reads on from its cursor either way.
            EXPECT_EQ(grid->OnNext(), 1);
            EXPECT_EQ(Cell(grid->GetItemCount() - 1, 0), std::to_string(grid->GetItemCount()));
        }
    app.SetThreadConnect(threadConnection);
}

}

namespace {

// A browser's column of picture names, as an application lists its goods: each cell shows
// the repository's picture stored by the browser object's developer, in a column narrower
// than the name, on the focused row's current cell too.
TEST_F(GridEvents, PictureNamesOfABrowsersColumnShowTheObjectDevelopersPictures)
{
    const char* developer = "6D3A1C2E-5B7F-4E21-9C0D-3F8A2B1E4D5C";
    const auto bitmap = [](Qt::GlobalColor colour) {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        return bytes.toHex().toStdString();
    };
    ShellApp::Outside(
        std::string("DELETE FROM dbo.ximage; INSERT INTO dbo.ximage (devid, name, data) VALUES ('")
        + developer + "', 'goods-1', decode('" + bitmap(Qt::red) + "', 'hex')), ('" + developer
        + "', 'goods-2', decode('" + bitmap(Qt::blue) + "', 'hex')); "
          "DROP TABLE IF EXISTS dbo.grid_goods; CREATE TABLE dbo.grid_goods AS SELECT g AS id, "
          "'goods ' || g AS name, chr(4) || 'goods-' || g AS picture FROM generate_series(1, 3) g");
    // The program's developer is another: the object's is the one that counts.
    app.m_strDeveloperId = "00000000-0000-0000-0000-000000000001";
    CBRBrowser browser;
    browser.m_strDeveloperId = std::string("{") + developer + "}";
    Open("SELECT id, name, picture FROM dbo.grid_goods ORDER BY id");
    grid->m_pDocument = nullptr;
    grid->m_pResource = &browser;
    grid->m_ViewFlags |= sColumn::CurrentCellHighlight;
    grid->setColumnWidth(2, 30);
    grid->m_CurColumn = 2;
    grid->SetCurrentRow(1);
    grid->setFocus();
    QCoreApplication::processEvents();
    const QImage shown = grid->viewport()->grab().toImage();
    const auto colourAt = [&](int row) {
        const QRect cell = grid->visualRect(grid->model()->index(row, 2));
        return QColor(shown.pixel(cell.left() + 5, cell.center().y()));
    };
    EXPECT_EQ(colourAt(0), QColor(Qt::red));
    EXPECT_EQ(colourAt(1), QColor(Qt::blue)) << "the focused row's current cell";
    EXPECT_NE(colourAt(2), QColor(Qt::red)) << "goods-3 has no picture";
    EXPECT_NE(colourAt(2), QColor(Qt::blue));
    grid->m_pResource = nullptr;
}

}

namespace {

// The stored browser object's columns stand for the query's fields in their order: a hidden
// one has no list column, the others take their width in characters, their title where the
// query gives no heading, and their colour, expression and editing options.
TEST_F(GridEvents, TheStoredColumnsOfTheBrowserObjectBuildTheGridsColumns)
{
    CBRBrowser browser;
    browser.m_columns = {{0x1, 6, "Код"},
                         {0x4, 30, "Имя"},
                         {0x80, 12, "Сумма"},
                         {0x10 | 0x100, 0, "Отметка"}};
    grid.reset();
    table = std::make_unique<sTable>(app.GetFirstConnect(), nullptr);
    ASSERT_EQ(table->Open(CRecordset::dynaset,
                          "SELECT id, name, amount [%8.2] \"Сумма в запросе\", mark FROM "
                          "dbo.grid_edit ORDER BY id",
                          CRecordset::readOnly | CRecordset::useMultiRowFetch, false),
              1);
    grid = std::make_unique<sShowTable>();
    grid->resize(500, 300);
    ASSERT_EQ(grid->AddColumns(table.get(), &browser), 1);
    ASSERT_EQ(grid->OnFirst(), 1);
    EXPECT_EQ(grid->model()->columnCount(), 3) << "the hidden column has none";
    EXPECT_EQ(grid->GetFieldInfo(1)->key, -1);
    const struct
    {
        short field;
        int column;
        const char* heading;
        std::uint32_t options;
        int widthChars;
    } columns[] = {
        {0, 0, "Код", 0, 6},
        {2, 1, "Сумма в запросе", sColumn::Editable, 12},
        {3, 2, "Отметка", sColumn::ColourColumn, 0},
    };
    const QFontMetrics metrics(grid->font());
    for (const auto& c : columns) {
        SCOPED_TRACE(c.heading);
        const sColumnInfo* info = grid->GetFieldInfo(c.field);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->key, c.column);
        EXPECT_EQ(grid->model()->headerData(c.column, Qt::Horizontal).toString(),
                  ui::ToQString(c.heading));
        EXPECT_EQ(info->flags & sColumn::StoredOptions, c.options);
        if (c.widthChars > 0) {
            EXPECT_EQ(grid->columnWidth(c.column),
                      metrics.horizontalAdvance(QString(c.widthChars, u'A')));
        }
    }
    EXPECT_TRUE(grid->horizontalHeader()->isVisibleTo(grid.get()));
    EXPECT_EQ(Cell(1, 1), "    2.00") << "the query's mask";
    // Without an object the grid shows every field.
    grid.reset();
    grid = std::make_unique<sShowTable>();
    ASSERT_EQ(grid->AddColumns(table.get(), nullptr), 1);
    EXPECT_EQ(grid->model()->columnCount(), 4);
}

}

namespace {

// A browser window's grid and its interior grid below it, over the edit table, built from a
// stored object whose columns name and amount go to the interior grid (name there only).
struct InteriorWindow
{
    InteriorWindow(sTable& table, CLaunchpadDoc* document, const CBRBrowser* browser)
    {
        host.resize(520, 260);
        auto* layout = new QVBoxLayout(&host);
        grid = new sShowTable(&host);
        interior = new sColumn(&host);
        interior->m_InterierList = 1;
        interior->hide();
        layout->addWidget(grid, 1);
        layout->addWidget(interior);
        interior->setFixedHeight(60);
        grid->m_pDocument = document;
        built = grid->AddColumns(&table, interior, browser);
        grid->OnFirst();
        host.show();
    }
    std::string InteriorCell(int column) const
    {
        return interior->GetText(interior->GetColumnInfo(static_cast<short>(column)),
                                 interior->GetRecord(0));
    }
    QWidget host;
    sShowTable* grid = nullptr;
    sColumn* interior = nullptr;
    int built = 0;
};

void SetInteriorColumns(CBRBrowser& browser)
{
    browser.m_columns = {{0x1, 6, "Код"},
                         {0x8 | 0x4, 20, "Имя"},
                         {0x8, 12, "Сумма"},
                         {0, 0, "Отметка"}};
}

// The interior grid shows the focused row's columns marked for it, row by row; it takes no
// focus, gives its keys to the grid and ignores clicks.
TEST_F(GridEvents, TheInteriorGridShowsTheFocusedRowsMarkedColumnsAndGivesItsKeysToTheGrid)
{
    grid.reset();
    CBRBrowser browser;
    SetInteriorColumns(browser);
    InteriorWindow window(*table, document, &browser);
    ASSERT_EQ(window.built, 1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.host));
    sShowTable& main = *window.grid;
    sColumn& interior = *window.interior;
    ASSERT_EQ(main.GetInterier(), &interior);
    EXPECT_FALSE(interior.isHidden());
    EXPECT_TRUE(interior.m_ViewFlags & sColumn::Interior);
    EXPECT_EQ(interior.focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(interior.horizontalHeader()->isVisibleTo(&interior));
    ASSERT_EQ(main.model()->columnCount(), 3) << "the name is the interior grid's only";
    ASSERT_EQ(interior.model()->columnCount(), 2);
    EXPECT_EQ(interior.model()->headerData(0, Qt::Horizontal).toString(), ui::ToQString("Имя"));
    EXPECT_EQ(interior.model()->headerData(1, Qt::Horizontal).toString(), ui::ToQString("Сумма"));
    EXPECT_EQ(main.model()->headerData(1, Qt::Horizontal).toString(), ui::ToQString("Сумма"));
    const struct
    {
        int row;
        const char* name;
        const char* amount;
    } rows[] = {{1, "two", "2.00"}, {2, "three", "3.00"}, {0, "one", "1.00"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        main.SetCurrentRow(r.row);
        ASSERT_EQ(interior.GetItemCount(), 1);
        EXPECT_EQ(interior.GetRecord(0), main.GetRecord(r.row));
        EXPECT_EQ(window.InteriorCell(0), r.name);
        EXPECT_EQ(window.InteriorCell(1), r.amount);
    }
    main.SetCurrentRow(1);
    QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
    EXPECT_TRUE(window.host.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/grid-interior.png")));
    // A key typed in the interior grid moves the grid's row; the interior grid follows.
    Seen();
    QTest::keyClick(&interior, Qt::Key_Down);
    EXPECT_EQ(main.GetCurrentRow(), 2);
    EXPECT_EQ(window.host.focusWidget(), &main);
    EXPECT_EQ(window.InteriorCell(0), "three");
    // A click there changes nothing and runs no event.
    QTest::mouseClick(interior.viewport(), Qt::LeftButton, {},
                      interior.visualRect(interior.model()->index(0, 1)).center());
    EXPECT_EQ(main.GetCurrentRow(), 2);
    EXPECT_EQ(Seen(), "");
    // A new list font is the interior grid's too, its rows measured again.
    QFont large = main.font();
    large.setPixelSize(30);
    main.SetLFont(&large);
    EXPECT_EQ(interior.font().pixelSize(), 30);
    EXPECT_EQ(interior.verticalHeader()->defaultSectionSize(),
              main.verticalHeader()->defaultSectionSize());
    EXPECT_GE(main.verticalHeader()->defaultSectionSize(), QFontMetrics(large).height() + 2);
    // Without marked columns the interior grid is let go and hidden.
    InteriorWindow plain(*table, document, nullptr);
    EXPECT_EQ(plain.grid->GetInterier(), nullptr);
    EXPECT_TRUE(plain.interior->isHidden());
    plain.grid->SetCurrentRow(1);
    EXPECT_EQ(plain.interior->GetItemCount(), 0);
}

// However the focused row's record leaves the grid, the interior grid never shows a freed
// one: it shows the grid's focused record, or nothing.
TEST_F(GridEvents, TheInteriorGridLetsItsRowGoWithTheGridsRecord)
{
    grid.reset();
    table.reset();
    CBRBrowser browser;
    SetInteriorColumns(browser);
    using Leave = std::function<void(sShowTable&, std::unique_ptr<sTable>&)>;
    const struct
    {
        const char* way;
        Leave leave;
    } ways[] = {
        {"the record freed", [](sShowTable& g, auto&) { g.FreeRecord(g.GetRecord(1)); }},
        {"the top rows dropped", [](sShowTable& g, auto&) { g.DropTopRows(2); }},
        {"the rows deleted", [](sShowTable& g, auto&) { g.DeleteItems(); }},
        {"all rows freed", [](sShowTable& g, auto&) { g.FreeAllRecords(1); }},
        {"the columns reset", [](sShowTable& g, auto&) { g.ResetColumns(); }},
        {"the record set closed", [](sShowTable&, auto& t) { t.reset(); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        auto own = std::make_unique<sTable>(app.GetFirstConnect(), nullptr);
        ASSERT_EQ(own->Open(CRecordset::dynaset,
                            "SELECT id, name, amount, mark FROM dbo.grid_edit ORDER BY id",
                            CRecordset::readOnly | CRecordset::useMultiRowFetch, false),
                  1);
        InteriorWindow window(*own, document, &browser);
        ASSERT_EQ(window.built, 1);
        window.grid->SetCurrentRow(1);
        ASSERT_EQ(window.interior->GetItemCount(), 1);
        w.leave(*window.grid, own);
        const int row = window.grid->GetCurrentRow();
        if (window.interior->GetItemCount() > 0) {
            EXPECT_EQ(window.interior->GetRecord(0), window.grid->GetRecord(row));
        }
        // Painting reads the row it holds.
        window.interior->grab();
        window.grid->SetsTable(nullptr);
    }
}

}
