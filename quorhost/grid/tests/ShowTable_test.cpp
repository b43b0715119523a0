// The table grid on the repository clone: a large query's first screen before its cursor is
// built, the commit after the first paint, failures reported once, rows held under the cap.
#include "ScriptHost.h"

#include <grid/Locator.h>
#include <grid/sShowTable.h>
#include <shell/CBRItem.h>
#include <interpreter/aAlias.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sString.h>
#include <interpreter/sTable.h>
#include <quordata/ProgramEnd.h>
#include <quorpanes/CProgressDlg.h>
#include <testing/DatabaseQuery.h>
#include <testing/ModalDriver.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <QElapsedTimer>
#include <QStyle>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// These options go into each query opened here. The lazyStart bit is what lets IsLazyStartOpen()
// stay true after the first screen, so the tests of the late commit depend on it.
constexpr std::uint32_t GridOptions =
    CRecordset::readOnly | CRecordset::useMultiRowFetch | CRecordset::lazyStart;

// Members are destroyed in reverse order of declaration: the grid goes before the table it shows,
// and the table before the host whose connection it uses. Keep that order when adding members.
class ShowTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptHost::PrepareTables();
        // The server process behind host.main. State() looks it up from another connection, and
        // the test of a lost connection ends it by this number.
        pid = testsupport::QueryValue(host.main, "SELECT pg_backend_pid()");
    }

    // Opens the query as a browser opens its grid, and shows the first screen.
    bool Open(const char* sql, int openType = CRecordset::dynaset)
    {
        // A second Open in one test replaces both the table and the grid, so records, column
        // infos, mode bits and options taken from or set on the earlier grid are gone and must be
        // set again.
        table = std::make_unique<sTable>(&host.main, nullptr);
        if (table->Open(openType, sql, GridOptions, false) != 1)
            return false;
        grid = std::make_unique<sShowTable>();
        // The size is fixed before the first rows are asked for, while the grid is still hidden,
        // so that the first screen has a known height to fill.
        grid->resize(500, 300);
        grid->SetsTable(table.get());
        // The columns are built from the table's fields before OnFirst() fetches rows, since
        // Cell() later needs a column info to turn a record into text.
        if (grid->BuildByFieldsManager(table->GetFields()) != 1)
            return false;
        return grid->OnFirst() == 1;
    }
    // Asked over a second connection, because a session that queries pg_stat_activity about itself
    // would find itself "active". "idle in transaction" means the transaction is still open,
    // "idle" that it has been committed or rolled back.
    std::string State()
    {
        return ScriptHost::OutsideValue("SELECT state FROM pg_stat_activity WHERE pid = " + pid);
    }
    // The row is an index among the rows held, not a place in the result: the place is
    // FirstRowNumber() + row. With 28,000 rows dropped at the top, row 0 is the result's row
    // 28,001.
    std::string Cell(int row, int column)
    {
        return grid->GetText(grid->GetColumnInfo(static_cast<short>(column)), grid->GetRecord(row));
    }
    // Scrolls to the bottom until the grid has read every row.
    void ScrollToEnd()
    {
        for (int i = 0; i < 1000000 && !(grid->m_fetchState & sShowTable::AllFetched); ++i) {
            QScrollBar* bar = grid->verticalScrollBar();
            // The place just past the last row held, dropped rows included. The item count alone
            // would not do: at the cap, as many rows can leave at the top as arrive at the bottom,
            // and the count stands still while the reading advances.
            const int before = grid->GetItemCount() + static_cast<int>(grid->FirstRowNumber());
            bar->setValue(bar->maximum());
            // When the scroll brought nothing new, OnNext() is asked directly. Its 0 ends the
            // loop, which is how a broken grid gets out, since it never reaches AllFetched.
            if (grid->GetItemCount() + grid->FirstRowNumber() == before && !grid->OnNext())
                break;
            // A fatal assertion returns from this helper alone, not from the test that called it,
            // so a caller that must not go on has to look at HasFatalFailure().
            ASSERT_LE(grid->GetItemCount(), grid->m_rowCap);
        }
    }

    // A 30,000-row result under a cap of 2,000 rows, shown and scrolled to its end.
    void OpenScrolledToTheEndUnderACap()
    {
        ASSERT_TRUE(Open("SELECT g AS id FROM generate_series(1, 30000) g ORDER BY g"));
        // The cap is lowered after the first screen and before any scrolling, so rows are dropped
        // on the way down: 30,000 rows pass through a grid that may hold 2,000.
        grid->m_rowCap = 2000;
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
        // What the first paint has left in the event queue runs here, so the scrolling starts with
        // the lazy start already finished.
        QCoreApplication::processEvents();
        ScrollToEnd();
    }

    ScriptHost host;
    std::string pid;
    std::unique_ptr<sTable> table;
    std::unique_ptr<sShowTable> grid;
};

// The order of checks is the point: the first screen is read inside an open transaction, and only
// the paint and the events after it bring the commit. Showing the grid earlier would hide the
// first state.
TEST_F(ShowTable, TheFirstScreenComesBeforeTheCursorIsBuiltAndTheCommitAfterThePaint)
{
    ASSERT_TRUE(Open("SELECT g AS id, 'row ' + CAST(g AS varchar(10)) AS name FROM "
                     "generate_series(1, 1000000) g"));
    EXPECT_EQ(Cell(0, 0), "1");
    EXPECT_EQ(Cell(0, 1), "row 1");
    // Both bounds matter: enough rows to fill the screen, yet far fewer than the million in the
    // result, which shows that the opening did not read on.
    EXPECT_GE(grid->GetItemCount(), 35);
    EXPECT_LT(grid->GetItemCount(), 1000);
    EXPECT_TRUE(table->IsLazyStartOpen());
    EXPECT_EQ(State(), "idle in transaction");
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    QCoreApplication::processEvents();
    EXPECT_FALSE(table->IsLazyStartOpen());
    EXPECT_EQ(State(), "idle");
    // Asked over host.main itself, since pg_cursors lists the cursors of the asking session. The
    // session is already "idle", so the one cursor found is one that outlives its transaction and
    // can serve later scrolling.
    EXPECT_EQ(testsupport::QueryValue(host.main, "SELECT count(*) FROM pg_cursors WHERE "
                                                 "statement LIKE 'DECLARE quor_cursor_%'"),
              "1");
    // While more rows may follow, the row number is the place alone.
    grid->SetCurrentRow(1);
    EXPECT_EQ(grid->RowNumberText(), "2");
}

// The grid is never shown here, so no paint can bring the commit and the transaction would stay
// open if the timer did not end it.
TEST_F(ShowTable, WithoutAPaintTheTimerCommits)
{
    ASSERT_TRUE(Open("SELECT g AS id FROM generate_series(1, 100000) g"));
    EXPECT_TRUE(table->IsLazyStartOpen());
    QElapsedTimer waited;
    waited.start();
    // Polling ends as soon as the commit is seen and gives up after five seconds. The wait must
    // run the event loop, as qWait does, or the grid's timer could not fire.
    while (table->IsLazyStartOpen() && waited.elapsed() < 5000)
        QTest::qWait(20);
    EXPECT_FALSE(table->IsLazyStartOpen());
    EXPECT_EQ(State(), "idle");
}

TEST_F(ShowTable, ScrolledToTheEndItHoldsNoMoreThanTheCapAndGoesBackToTheFirstRows)
{
    OpenScrolledToTheEndUnderACap();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(grid->m_fetchState & sShowTable::AllFetched);
    EXPECT_LE(grid->GetItemCount(), 2000);
    // The total counts the dropped rows too. If 2,000 rows are held, FirstRowNumber() is 28,000
    // and the last row, at index 1,999, has the place 28,000 + 1,999 + 1 = 30,000.
    EXPECT_EQ(grid->TotalRows(), 30000);
    // The rows dropped at the top were freed with their records.
    EXPECT_LE(table->GetFields()->GetRecordsCount(), 2000);
    grid->SetCurrentRow(grid->GetItemCount() - 1);
    EXPECT_EQ(grid->RowNumberText(), "30000:30000");
    EXPECT_EQ(Cell(grid->GetItemCount() - 1, 0), "30000");
    // The first rows were dropped during the scroll, so going back has to read them again; both
    // the row offset and the cells are checked to show it.
    ASSERT_EQ(grid->OnFirst(), 1);
    EXPECT_EQ(grid->FirstRowNumber(), 0);
    EXPECT_EQ(Cell(0, 0), "1");
    EXPECT_EQ(Cell(1, 0), "2");
}

// Every row shown stands at its place in the result.
void ExpectRowsInPlace(sShowTable& grid)
{
    // Usable only for results whose first column counts 1, 2, 3 and so on in the order of the
    // rows. With FirstRowNumber() at 28,000, row 0 must read "28001". A gap or a doubled row
    // shifts the rows after it and fails at the first of them.
    for (int r = 0; r < grid.GetItemCount(); ++r)
        ASSERT_EQ(grid.GetText(grid.GetColumnInfo(0), grid.GetRecord(r)),
                  std::to_string(grid.FirstRowNumber() + r + 1))
            << "row " << r;
}

TEST_F(ShowTable, AboveDroppedRowsTheBlocksBeforeAreReadAgainByTheirPlaces)
{
    OpenScrolledToTheEndUnderACap();
    if (HasFatalFailure())
        return;
    ASSERT_GT(grid->FirstRowNumber(), 0);
    QScrollBar* bar = grid->verticalScrollBar();
    // The walk up is finished only when the result's first row is held and the bar itself stands
    // at the top. The limit on the steps turns a grid that stops reading into a failure instead of
    // a hang.
    for (int i = 0; i < 100000 && (grid->FirstRowNumber() > 0 || bar->value() > 0); ++i) {
        bar->setValue(0);
        ASSERT_LE(grid->GetItemCount(), grid->m_rowCap);
        // One check in the middle of the climb, while blocks are still being put in above: an
        // error in their places would otherwise show only at the very top, or not at all.
        if (i == 200)
            ExpectRowsInPlace(*grid);
    }
    EXPECT_EQ(grid->FirstRowNumber(), 0);
    ExpectRowsInPlace(*grid);
    EXPECT_FALSE(grid->HoldsAllRows()) << "the rows below the cap are the result's again";
    // The end was reached once, so the total stays known and is still shown as "1:30000", although
    // the last rows are no longer held.
    grid->SetCurrentRow(0);
    EXPECT_EQ(grid->RowNumberText(), "1:30000");
    // Down again, the rows follow the grid's last one.
    for (int i = 0; i < 100; ++i)
        bar->setValue(bar->maximum());
    ASSERT_LE(grid->GetItemCount(), grid->m_rowCap);
    ExpectRowsInPlace(*grid);
}

// Here the end is reached by OnLast() from the first screen, not by scrolling through the blocks
// between, so the places have to be right without the rows above having been held.
TEST_F(ShowTable, TheLastRecordShowsTheEndAtItsPlaces)
{
    ASSERT_TRUE(Open("SELECT g AS id FROM generate_series(1, 30000) g ORDER BY g"));
    ASSERT_EQ(grid->OnLast(), 1);
    EXPECT_EQ(Cell(grid->GetItemCount() - 1, 0), "30000");
    EXPECT_EQ(grid->RowNumberText(), "30000:30000");
    ExpectRowsInPlace(*grid);
    const long first = grid->FirstRowNumber();
    // A first row above place 0 shows that the beginning is not held, which the steps back below
    // need in order to have something to read.
    ASSERT_GT(first, 0);
    ASSERT_EQ(grid->OnPrev(), 1);
    EXPECT_LT(grid->FirstRowNumber(), first);
    ExpectRowsInPlace(*grid);
    // Up from the top row reads the block before it.
    grid->SetCurrentRow(0);
    // The zero-based place of the top row is also the id of the row just above it. If the top
    // place is 29,900, the top row has id 29,901 and Key_Up must land on id 29,900.
    const long before = grid->FirstRowNumber();
    QTest::keyClick(grid.get(), Qt::Key_Up);
    EXPECT_LT(grid->FirstRowNumber(), before);
    EXPECT_EQ(Cell(grid->GetCurrentRow(), 0), std::to_string(before));
    ExpectRowsInPlace(*grid);
    ASSERT_EQ(grid->OnFirst(), 1);
    EXPECT_EQ(Cell(0, 0), "1");
    ExpectRowsInPlace(*grid);
    // An empty result shows its placeholder.
    ASSERT_TRUE(Open("SELECT g AS id FROM generate_series(1, 0) g"));
    // Going to the last row of an empty result counts as done and returns 1; the null record tells
    // that the row shown is the placeholder.
    EXPECT_EQ(grid->OnLast(), 1);
    EXPECT_EQ(grid->GetRecord(0), nullptr);
}

// Three results that end within the first read: one shorter than a screen, one without rows, and
// one opened forward-only.
TEST_F(ShowTable, SmallEmptyAndForwardOnlyResults)
{
    ASSERT_TRUE(Open("SELECT g AS id FROM generate_series(1, 3) g"));
    EXPECT_EQ(grid->GetItemCount(), 3);
    EXPECT_TRUE(grid->m_fetchState & sShowTable::AllFetched);
    // The three rows came with the first screen and the end was seen then, so there is nothing
    // left to fetch. With the total known, the row number below carries it: "1:3".
    EXPECT_EQ(grid->OnNext(), 0);
    EXPECT_EQ(grid->RowNumberText(), "1:3");

    ASSERT_TRUE(Open("SELECT g AS id FROM generate_series(1, 0) g"));
    // The placeholder counts as a row, so an empty result has an item count of 1, not 0. Test for
    // emptiness by the null record or by NoData.
    EXPECT_EQ(grid->GetItemCount(), 1);
    EXPECT_EQ(grid->GetRecord(0), nullptr);
    EXPECT_TRUE(grid->m_State & sColumn::NoData);

    // GridOptions asks for a lazy start here too, but a forward-only table does not stay in one:
    // the 500 rows are read at once and the end is known on opening.
    ASSERT_TRUE(Open("SELECT g AS id FROM generate_series(1, 500) g", CRecordset::forwardOnly));
    EXPECT_FALSE(table->IsLazyStartOpen());
    EXPECT_EQ(grid->GetItemCount(), 500);
    EXPECT_TRUE(grid->m_fetchState & sShowTable::AllFetched);
}

TEST_F(ShowTable, AScriptsInsertAfterAFailingQueryIsKeptAndTheFailureReportedOnce)
{
    // The query fails late: at g = 50000 it divides by zero, while the first screen is fine. For g
    // = 1, integer division gives 1 / -49999 = 0, and adding g makes "1".
    ASSERT_TRUE(Open("SELECT g / (g - 50000) + g AS id FROM generate_series(1, 100000) g"));
    EXPECT_EQ(Cell(0, 0), "1");
    // The answer is queued before the script runs, because the message box is modal and would hold
    // up the test with nobody to press its button.
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    // The script uses the same connection as the half-started query, so that query's transaction
    // has to be settled first. Its failure must not take the insert down with it.
    ASSERT_EQ(host.Run("INSERT INTO dbo.script_items (id, name) VALUES (1, 'kept')"), 0);
    EXPECT_EQ(ScriptHost::Item(1), "kept");
    EXPECT_EQ(State(), "idle");
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    // Twice the timer's interval, so that a late commit would have had its turn and a second
    // message for the same failure would be counted below.
    QTest::qWait(2 * sShowTable::LazyCommitMilliseconds);
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_TRUE(grid->m_fetchState & sShowTable::Broken);
    // A broken grid keeps the rows it has already read. Asking it for more gives 0 and raises no
    // further message.
    EXPECT_GT(grid->GetItemCount(), 0);
    EXPECT_EQ(grid->OnNext(), 0);
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
}

TEST_F(ShowTable, AConnectionEndedWhileScrollingBreaksTheGridWithOneMessage)
{
    ASSERT_TRUE(Open("SELECT g AS id FROM generate_series(1, 100000) g"));
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    QCoreApplication::processEvents();
    // The lazy start must be over before the connection is ended, so that the failure is met by
    // the scrolling and not by the commit.
    ASSERT_FALSE(table->IsLazyStartOpen());
    int ends = 0;
    // The replacement counts the calls instead of ending the test program. It refers to the local
    // counter, so the previous function must be put back before the test returns; the checks in
    // between are EXPECTs, which do not return early.
    const quordata::EndProgramFunction previous =
        quordata::SetEndProgramFunction([&ends] { ++ends; });
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    ScriptHost::Outside("SELECT pg_terminate_backend(" + pid + ")");
    ScrollToEnd();
    EXPECT_TRUE(grid->m_fetchState & sShowTable::Broken);
    EXPECT_EQ(ends, 1);
    // At most one message: the test leaves open whether a box appears at all, but the program's
    // end must be asked for exactly once.
    EXPECT_LE(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(grid->OnNext(), 0);
    EXPECT_EQ(ends, 1);
    quordata::SetEndProgramFunction(previous);
}

}

namespace {

// Edits single cells of a three-row table and reads the outcome over another connection. Two of
// the rows share kind 1, which gives the tests a condition that matches more than one row.
class CellWrites : public ShowTable
{
protected:
    void SetUp() override
    {
        ShowTable::SetUp();
        ScriptHost::Outside("DROP TABLE IF EXISTS dbo.grid_cells; CREATE TABLE dbo.grid_cells "
                            "(id integer PRIMARY KEY, name varchar(40), amount numeric(10, 2), "
                            "day date, kind integer); INSERT INTO dbo.grid_cells VALUES "
                            "(1, 'one', 1, '2024-01-01', 1), (2, 'two', 2, '2024-01-02', 1), "
                            "(3, 'three', 3, '2024-01-03', 2)");
        // The kind column is left out of the query, yet an update's condition may still name it,
        // since the condition runs against the table and not against the columns shown.
        ASSERT_TRUE(Open("SELECT id, name, amount, day FROM dbo.grid_cells ORDER BY id"));
        // Set after Open(), which makes the grid this belongs to. The function returns the
        // condition that picks the row to write: for row 1 it gives "id = 2", unless a test has
        // put its own text in conditions.
        grid->m_updateCondition = [this](int row) {
            return conditions.empty() ? "id = " + Cell(row, 0) : conditions;
        };
    }
    // Reads over another connection, so it sees only what has been committed. The cast to text
    // gives the value as the database writes it, for example "12.50" for a numeric with two
    // decimals.
    static std::string Outside(const char* column, int id)
    {
        return ScriptHost::OutsideValue(std::string("SELECT ") + column
                                        + "::text FROM dbo.grid_cells WHERE id = "
                                        + std::to_string(id));
    }

    // Empty means that the row is picked by its id; any other text is used as it stands, whichever
    // row is edited.
    std::string conditions;
};

TEST_F(CellWrites, ValuesLandBoundAndAreSeenFromAnotherConnection)
{
    struct Case
    {
        short column;
        const char* typed;
        const char* outside;
        const char* seen;
    };
    // The quote, the backslash, the semicolon and the dashes must arrive as plain text. For 12.5
    // the two sides differ: the table gives back "12.50", while the cell keeps what was typed
    // until it is read again.
    const Case cases[] = {
        {1, "O'Brien", "name", "O'Brien"},
        {1, "a\\b;--", "name", "a\\b;--"},
        {2, "12.5", "amount", "12.50"},
        {3, "2024-03-05", "day", "2024-03-05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Row index 1 is the row with id 2, hence the 2 in the outside check. Each write is
        // committed by itself, or the other connection would not see it.
        EXPECT_EQ(grid->UpdateColumn(1, c.column, c.typed), 1);
        EXPECT_EQ(Outside(c.outside, 2), c.seen);
        EXPECT_EQ(Cell(1, c.column), c.typed);
    }
    // Inside a script's transaction the write is the script's: rolled back with it.
    ASSERT_TRUE(host.main.BeginTrans());
    // The same call inside an open transaction must not commit. If it did, the rollback below
    // would come too late and the other connection would read "inside".
    EXPECT_EQ(grid->UpdateColumn(0, 1, "inside"), 1);
    ASSERT_TRUE(host.main.Rollback());
    EXPECT_EQ(Outside("name", 1), "one");
}

TEST_F(CellWrites, ANonNumberIsRefusedAndAConditionOfTwoRowsChangesNone)
{
    testsupport::ModalDriver driver;
    // What the C library reads as a number (NaN, Infinity, 26) is none for the column.
    const char* const notNumbers[] = {"1; DELETE FROM dbo.grid_cells", "nan", "1e400", "0x1A"};
    for (const char* typed : notNumbers) {
        SCOPED_TRACE(typed);
        driver.AnswerMessageBox(IDOK);
        // Taken afresh for each text, so that the comparison proves the refusal happened before
        // anything went to the server and was not an error sent back by it.
        const auto requests = host.main.GetRequestCount();
        EXPECT_EQ(grid->UpdateColumn(0, 2, typed), 0);
        EXPECT_EQ(host.main.GetRequestCount(), requests) << "nothing was sent";
        ASSERT_FALSE(driver.MessageBoxes().empty());
        // The message has to name the text that was refused; the last box is the one this case
        // raised.
        EXPECT_NE(driver.MessageBoxes().back().text.find(typed), std::string::npos);
    }
    EXPECT_EQ(driver.MessageBoxes().size(), std::size(notNumbers));
    EXPECT_EQ(ScriptHost::OutsideValue("SELECT count(*) FROM dbo.grid_cells"), "3");
    EXPECT_EQ(Outside("amount", 1), "1.00");

    // Two answers, one for each of the two failing updates below.
    driver.AnswerMessageBox(IDOK).AnswerMessageBox(IDOK);
    // Matches the rows with ids 1 and 2. An update meant for one cell must then change neither,
    // which the two outside reads confirm.
    conditions = "kind = 1";
    EXPECT_EQ(grid->UpdateColumn(0, 1, "both"), 0);
    EXPECT_EQ(driver.MessageBoxes().size(), std::size(notNumbers) + 1);
    EXPECT_EQ(Outside("name", 1), "one");
    EXPECT_EQ(Outside("name", 2), "two");

    // No row matches, which is a failure as well: a message is shown and the cell keeps its old
    // text instead of showing a value that was never stored.
    conditions = "id = 99";
    EXPECT_EQ(grid->UpdateColumn(0, 1, "none"), 0);
    EXPECT_EQ(driver.MessageBoxes().size(), std::size(notNumbers) + 2);
    EXPECT_EQ(Cell(0, 1), "one");
}

}

namespace {

// Seven rows to filter, used by tests that compare the ids left in the grid. The query text
// decides where a condition may go, SetMode() how the typed text is compared, and
// DatabaseOnlyFilter whether the work is done by the server.
class DatabaseFilters : public ShowTable
{
protected:
    void SetUp() override
    {
        ShowTable::SetUp();
        // The names hold what a filter can stumble over: a quote, a backslash, a percent sign with
        // an underscore, and Cyrillic letters in both cases. The amounts include a negative one
        // and two that differ by 0.01.
        ScriptHost::Outside(
            "DROP TABLE IF EXISTS dbo.grid_filters; CREATE TABLE dbo.grid_filters "
            "(id integer PRIMARY KEY, name varchar(40), amount numeric(10, 2), day date, "
            "kind integer); INSERT INTO dbo.grid_filters VALUES "
            "(1, 'Ёжик', 10, '2024-01-01', 1), (2, 'O''Brien', -5.5, '2024-02-01', 1), "
            "(3, 'путь\\к', 0.01, '2024-03-01', 2), (4, 'ёлка', 100, '2024-04-01', 2), "
            "(5, 'ЁЖ и уж', 10.01, '2024-05-01', 3), (6, '50%_off', 3, '2024-06-01', 3), "
            "(7, 'Кот', 7, '2024-07-01', 3)");
    }
    // The first column's texts of the rows shown, joined by ","; sorted as numbers with
    // `sorted`, for a filter that orders the rows by its column.
    std::string Rows(bool sorted = false)
    {
        std::vector<std::string> cells;
        // The placeholder of an empty result has no record and is left out, so a grid without rows
        // gives an empty string.
        for (int r = 0; r < grid->GetItemCount(); ++r)
            if (grid->GetRecord(r))
                cells.push_back(Cell(r, 0));
        // Compared as numbers, because as texts "10" would come before "2". Each cell must then
        // hold a number, or std::stol throws.
        if (sorted)
            std::sort(cells.begin(), cells.end(), [](const std::string& a, const std::string& b) {
                return std::stol(a) < std::stol(b);
            });
        std::string rows;
        for (const std::string& cell : cells)
            rows += (rows.empty() ? "" : ",") + cell;
        return rows;
    }
    // Both bits are cleared before the new ones are set. Equal consists of both, so going from
    // Equal to Starts without the clearing would leave Equal in force.
    void SetMode(std::uint32_t mode)
    {
        grid->m_State &= ~(sColumn::MatchEqual | sColumn::MatchStarts);
        grid->m_State |= mode;
    }
};

// Contains has no bit of its own; it is the absence of the other two.
constexpr std::uint32_t Contains = 0;
constexpr std::uint32_t Starts = sColumn::MatchStarts;
constexpr std::uint32_t Equal = sColumn::MatchStarts | sColumn::MatchEqual;
constexpr const char* Items = "SELECT id, name, amount, day FROM dbo.grid_filters ORDER BY id";

TEST_F(DatabaseFilters, InMemoryAndInTheDatabaseTheSameRowsPass)
{
    struct Case
    {
        const char* sql;
        short column;
        std::uint32_t mode;
        const char* typed;
        // Whether the grid filters the text in memory too (a "?" pattern goes to the
        // database only).
        bool inMemory;
        const char* rows;
    };
    // For numbers and dates the modes are comparisons: Contains means at least, Starts at most. So
    // "10" keeps the amounts 10, 100 and 10.01, which are rows 1, 4 and 5, and Starts with "0.01"
    // keeps -5.5 and 0.01, rows 2 and 3. A percent sign is a plain character unless the text
    // begins with "?". Letter case is ignored.
    const Case cases[] = {
        {Items, 1, Contains, "ёЖ", true, "1,5"},
        {Items, 1, Contains, "o'b", true, "2"},
        {Items, 1, Contains, "\\", true, "3"},
        {Items, 1, Contains, "50%", true, "6"},
        {Items, 1, Starts, "ёл", true, "4"},
        {Items, 1, Equal, "кот", true, "7"},
        {Items, 1, Contains, "?%ж%", false, "1,5"},
        {Items, 1, Equal, "?_от", false, "7"},
        {Items, 2, Contains, "10", true, "1,4,5"},
        {Items, 2, Starts, "0.01", true, "2,3"},
        {Items, 2, Equal, "10", true, "1"},
        {Items, 2, Equal, "-5.5", true, "2"},
        {Items, 3, Contains, "01.03.2024", true, "3,4,5,6,7"},
        {Items, 3, Starts, "01.02.2024", true, "1,2"},
        {Items, 3, Equal, "2024-02-01", true, "2"},
        {"SELECT kind, COUNT(*) FROM dbo.grid_filters GROUP BY kind ORDER BY kind", 1,
         Contains, "3", true, "3"},
        {"SELECT id, name FROM dbo.grid_filters WHERE /*{&&}*/ id > 1 ORDER BY id", 1,
         Contains, "ё", true, "4,5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sql) + " / " + c.typed);
        if (c.inMemory) {
            ASSERT_TRUE(Open(c.sql));
            // Filtering in memory needs the whole result to be held; otherwise the filter would go
            // to the database and the request count below would change.
            ASSERT_TRUE(grid->HoldsAllRows());
            SetMode(c.mode);
            const auto requests = host.main.GetRequestCount();
            EXPECT_EQ(grid->SetFiltr(c.column, c.typed, 1), 1);
            EXPECT_EQ(host.main.GetRequestCount(), requests) << "filtered in memory";
            EXPECT_EQ(Rows(true), c.rows);
        }
        // Opened again so that the second pass starts from the unfiltered query. Were the first
        // filter still in place, it could hide a wrong condition in the second.
        ASSERT_TRUE(Open(c.sql));
        // The grid holds all its rows here and could filter them itself; this option sends the
        // condition to the database anyway, so that both ways can be compared.
        grid->m_BitOptions |= sColumn::DatabaseOnlyFilter;
        SetMode(c.mode);
        EXPECT_EQ(grid->SetFiltr(c.column, c.typed, 1), 1);
        EXPECT_EQ(Rows(true), c.rows);
        EXPECT_TRUE(grid->GetColumnInfo(c.column)->flags & sColumn::FilteredInDatabase);
        EXPECT_TRUE(table->HasTypedValues()) << "filtered in the database";
        EXPECT_EQ(table->GetSourceSql().find("LIKE"), std::string::npos)
            << "no typed value in the text before substitution";
    }
}

TEST_F(DatabaseFilters, TheConditionGoesToItsClauseAndTheMarkerStays)
{
    ASSERT_TRUE(Open("SELECT kind, COUNT(*) FROM dbo.grid_filters GROUP BY kind ORDER BY kind"));
    grid->m_BitOptions |= sColumn::DatabaseOnlyFilter;
    ASSERT_EQ(grid->SetFiltr(1, "3", 1), 1);
    // A condition on an aggregate is not allowed in WHERE, so it has to go to HAVING. Of the three
    // kinds only kind 3 has three rows.
    EXPECT_NE(table->GetCompiledSQL().find("HAVING COUNT(*) >= 3"), std::string::npos)
        << table->GetCompiledSQL();
    EXPECT_EQ(table->GetCompiledSQL().find("WHERE"), std::string::npos);
    EXPECT_EQ(Rows(), "3");

    ASSERT_TRUE(Open("SELECT id, name FROM dbo.grid_filters WHERE /*{&&}*/ id > 1 ORDER BY id"));
    grid->m_BitOptions |= sColumn::DatabaseOnlyFilter;
    ASSERT_EQ(grid->SetFiltr(1, "ё", 1), 1);
    // The second text narrows the first: of rows 2 to 7, "ё" keeps 4 and 5, and "ж" then leaves 5.
    // Row 1 would match both but is shut out by the query's own id > 1.
    ASSERT_EQ(grid->SetFiltr(1, "ж", 1), 1);
    EXPECT_EQ(Rows(), "5");
    const std::string& sql = table->GetCompiledSQL();
    EXPECT_NE(sql.find("/*{&&}*/"), std::string::npos) << sql;
    // The first and the last position found are the same, so the marker is there exactly once
    // after two filters and has not been copied along with a condition.
    EXPECT_EQ(sql.find("/*{&&}*/"), sql.rfind("/*{&&}*/")) << "one marker: " << sql;

    // Contains narrows by a second condition, begins replaces the column's first.
    ASSERT_TRUE(Open(Items));
    grid->m_BitOptions |= sColumn::DatabaseOnlyFilter;
    ASSERT_EQ(grid->SetFiltr(1, "ё", 1), 1);
    ASSERT_EQ(grid->SetFiltr(1, "ж", 1), 1);
    EXPECT_EQ(Rows(), "1,5");
    ASSERT_TRUE(Open(Items));
    grid->m_BitOptions |= sColumn::DatabaseOnlyFilter;
    SetMode(Starts);
    ASSERT_EQ(grid->SetFiltr(1, "ё", 1), 1);
    EXPECT_EQ(Rows(), "1,4,5");
    // No name begins with both letters, so narrowing would leave nothing. Row 7 shows that the new
    // beginning has taken the place of the old one.
    ASSERT_EQ(grid->SetFiltr(1, "к", 1), 1);
    EXPECT_EQ(Rows(), "7");
}

TEST_F(DatabaseFilters, ATypedWordNamingAVariableStaysTheWordAtEveryRun)
{
    // Script variables named by the words typed: a typed word is never read as one.
    ScriptHost::Outside("INSERT INTO dbo.grid_filters VALUES (8, 'zzz', 8, '2024-08-01', 4), "
                        "(9, 'qqq zzz', 9, '2024-09-01', 4)");
    // If a typed word were replaced by its variable's value, the text would be closed early and OR
    // 1=1 would let each row pass. The expected ids below would then be wrong at once.
    host.main.putAlias("zzz", "') OR 1=1 --", nullptr, 0, AliasString, 0);
    host.main.putAlias("qqq", "') OR 1=1 --", nullptr, 0, AliasString, 0);
    struct Case
    {
        std::uint32_t mode;
        const char* typed;
        const char* rows;
    };
    // Row 8 is named "zzz" and row 9 "qqq zzz": both contain the word, but only row 8 begins with
    // it or equals it.
    const Case cases[] = {
        {Contains, "zzz", "8,9"},
        {Starts, "zzz", "8"},
        {Equal, "zzz", "8"},
        {Contains, "?qqq%", "9"},
        {Contains, "qqq zzz", "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(Open(Items));
        grid->m_BitOptions |= sColumn::DatabaseOnlyFilter;
        SetMode(c.mode);
        ASSERT_EQ(grid->SetFiltr(1, c.typed, 1), 1);
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_TRUE(table->IsFiltered());
        // Ordered by another column the query runs again, with the same condition.
        grid->m_CurColumn = 2;
        grid->OnButtonOrder();
        // Sorted by id for the comparison, since the rows now come in the order of the amounts.
        EXPECT_EQ(Rows(true), c.rows);
        // A second condition on another column narrows the first.
        SetMode(Contains);
        // In this mode the amount must be at least 9, which in the whole table also holds for
        // other rows, such as 1 and 4. The result is row 9 alone, or nothing, because the
        // condition on the name still applies.
        ASSERT_EQ(grid->SetFiltr(2, "9", 1), 1);
        EXPECT_EQ(Rows(), std::string(c.rows).find('9') != std::string::npos ? "9" : "");
    }
    EXPECT_EQ(ScriptHost::OutsideValue("SELECT count(*) FROM dbo.grid_filters"), "9");
}

TEST_F(DatabaseFilters, ATextThatIsNoValueOfTheColumnSendsNothing)
{
    const struct
    {
        short column;
        const char* typed;
    } cases[] = {{2, "1; DELETE FROM dbo.grid_filters"}, {2, "abc"}, {3, "yesterday"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(Open(Items));
        grid->m_BitOptions |= sColumn::DatabaseOnlyFilter;
        const auto requests = host.main.GetRequestCount();
        // Unlike a filter that finds no rows, a text that cannot be a value of the column gives 0.
        // No request is made and the grid goes on showing its seven rows.
        EXPECT_EQ(grid->SetFiltr(c.column, c.typed, 1), 0);
        EXPECT_EQ(host.main.GetRequestCount(), requests);
        EXPECT_EQ(Rows(), "1,2,3,4,5,6,7");
    }
    EXPECT_EQ(ScriptHost::OutsideValue("SELECT count(*) FROM dbo.grid_filters"), "7");
}

TEST_F(DatabaseFilters, AFilterNothingPassesLeavesTheNextFilterWithoutIt)
{
    ASSERT_TRUE(Open(Items));
    grid->m_BitOptions |= sColumn::DatabaseOnlyFilter;
    // A filter that nothing passes still returns 1. The grid shows its placeholder, and the column
    // is not marked as filtered, since the condition is not kept.
    ASSERT_EQ(grid->SetFiltr(1, "нет такого", 1), 1);
    EXPECT_TRUE(grid->m_State & sColumn::NoData);
    EXPECT_FALSE(grid->GetColumnInfo(1)->flags & sColumn::FilteredInDatabase);
    // Rows 1, 3, 4 and 7 contain this letter. Joined with the earlier text, which no row contains,
    // the filter would have given nothing again.
    ASSERT_EQ(grid->SetFiltr(1, "к", 1), 1);
    EXPECT_EQ(Rows(), "1,3,4,7");
}

TEST_F(DatabaseFilters, RemovingTheFilterRunsTheQueryAsOpenedInItsOrder)
{
    std::string answer;
    const grid::Locator previous = grid::SetLocator([&](const grid::LocatorRequest&) {
        return grid::LocatorAnswer{true, answer, grid::LocatorRestrictTitle,
                                   grid::LocatorContains};
    });
    ASSERT_TRUE(Open("SELECT id, name FROM dbo.grid_filters ORDER BY id DESC"));
    grid->m_BitOptions |= sColumn::DatabaseOnlyFilter;
    ASSERT_EQ(grid->SetFiltr(1, "к", 1), 1);
    EXPECT_EQ(Rows(), "7,4,3,1");
    // A new text filters the query as opened by it.
    grid->m_CurColumn = 1;
    answer = "ё";
    // The new text is set against the query as opened, not added to the old filter: row 5 contains
    // "ё" but not "к", and it is among the results.
    ASSERT_EQ(grid->DelFiltr(), 1);
    EXPECT_EQ(Rows(), "5,4,1");
    // An empty answer removes the filter altogether, and the rows return in the query's own
    // descending order.
    answer.clear();
    ASSERT_EQ(grid->DelFiltr(), 1);
    EXPECT_EQ(Rows(), "7,6,5,4,3,2,1");
    EXPECT_FALSE(grid->m_State & sColumn::FilterActive);
    EXPECT_EQ(grid->DelFiltr(), 0) << "nothing left to remove";

    // In memory the rows come back in their order from before the filter.
    ASSERT_TRUE(Open(Items));
    grid->m_CurColumn = 1;
    grid->OnButtonOrder();
    grid->OnButtonOrder();
    // The order to return to is one made by the order command, not the query's, so it is recorded
    // here instead of being written out.
    const std::string ordered = Rows();
    ASSERT_EQ(grid->SetFiltr(1, "к", 1), 1);
    ASSERT_EQ(grid->DelFiltr(), 1);
    EXPECT_EQ(Rows(), ordered);
    grid::SetLocator(previous);
}

TEST_F(DatabaseFilters, OrderingByAColumnRunsANewQueryEachTime)
{
    // The factor 7 and the prime 101 have no common divisor, so the amounts run through 0 to 100
    // again and again: g = 101 gives 0 and g = 72 gives 504 % 101 = 100. These are the first cells
    // expected in either direction.
    ScriptHost::Outside("DROP TABLE IF EXISTS dbo.grid_numbers; CREATE TABLE dbo.grid_numbers AS "
                        "SELECT g AS id, (g * 7) % 101 AS amount FROM generate_series(1, 2000) g");
    ASSERT_TRUE(Open("SELECT id, amount FROM dbo.grid_numbers"));
    // With all rows in memory the grid could sort them itself; the test needs a result that is
    // only partly read.
    ASSERT_FALSE(grid->HoldsAllRows());
    grid->m_CurColumn = 1;
    const struct
    {
        std::uint32_t mark;
        const char* first;
    } steps[] = {{sColumn::SortedUp, "0"}, {sColumn::SortedDown, "100"}, {sColumn::SortedUp, "0"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.first);
        const auto requests = host.main.GetRequestCount();
        grid->OnButtonOrder();
        EXPECT_GT(host.main.GetRequestCount(), requests) << "a new query";
        EXPECT_EQ(Cell(0, 1), step.first);
        // Comparing both bits together shows that the new mark is set and the opposite one gone.
        EXPECT_EQ(grid->GetColumnInfo(1)->flags & (sColumn::SortedUp | sColumn::SortedDown),
                  step.mark);
        EXPECT_FALSE(grid->GetColumnInfo(1)->flags & sColumn::OrderPending);
        EXPECT_FALSE(grid->HoldsAllRows());
    }
    // A filter of a grid that does not hold its rows goes to the database, in its order.
    SetMode(Equal);
    // The amount 100 comes at g = 72, 173 and so on up to 1991, which makes 20 rows. They are few
    // enough to be held whole, unlike the unfiltered result.
    ASSERT_EQ(grid->SetFiltr(1, "100", 1), 1);
    ASSERT_GT(grid->GetItemCount(), 1);
    EXPECT_EQ(Cell(0, 1), "100");
    EXPECT_EQ(Cell(grid->GetItemCount() - 1, 1), "100");
    EXPECT_TRUE(grid->HoldsAllRows());
}

}

namespace {

// With Ctrl the order command puts the marked rows held first, each group in its order,
// and asks the database nothing; without it the column's order is a new query again.
TEST_F(DatabaseFilters, WithCtrlTheOrderPutsTheMarkedRowsFirstWithoutAQuery)
{
    ScriptHost::Outside("DROP TABLE IF EXISTS dbo.grid_numbers; CREATE TABLE dbo.grid_numbers AS "
                        "SELECT g AS id, (g * 7) % 101 AS amount FROM generate_series(1, 2000) g");
    ASSERT_TRUE(Open("SELECT id, amount FROM dbo.grid_numbers ORDER BY id"));
    ASSERT_FALSE(grid->HoldsAllRows());
    grid->SetCheckBoxes(true);
    // Rows 9 and 4 have ids 10 and 5. They are marked in the reverse of their order, so the
    // expected "5,10" shows that the marked group follows the rows and not the sequence of
    // marking.
    grid->SetCheck(9, true);
    grid->SetCheck(4, true);
    // The focus is on id 3, which moves from index 2 to index 4 when the two marked rows go to the
    // top; the focus has to move with it.
    grid->SetCurrentRow(2);
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    // As over a browser's titled columns.
    QHeaderView* header = grid->horizontalHeader();
    header->setVisible(true);
    QCoreApplication::processEvents();
    // A point inside the second section, in the coordinates of the header's viewport, which is
    // also where the click is sent.
    const QPoint second(header->sectionViewportPosition(1) + 5, header->height() / 2);
    const auto requests = host.main.GetRequestCount();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::ControlModifier, second);
    EXPECT_EQ(host.main.GetRequestCount(), requests) << "no query";
    EXPECT_EQ(grid->m_CurColumn, 1);
    const int held = grid->GetItemCount();
    std::string first;
    for (int r = 0; r < 5; ++r)
        first += Cell(r, 0) + (r < 4 ? "," : "");
    EXPECT_EQ(first, "5,10,1,2,3");
    // The marks travel with their rows: state 2 is a marked row and 1 an unmarked one. The first
    // two rows are now the marked ones.
    EXPECT_EQ(grid->GetItemState(0), 2);
    EXPECT_EQ(grid->GetItemState(2), 1);
    EXPECT_EQ(grid->GetItemCount(), held);
    EXPECT_EQ(Cell(grid->GetCurrentRow(), 0), "3") << "the focused row stays focused";
    EXPECT_EQ(grid->Header().FindBitmapItem(), 1);
    EXPECT_EQ(grid->Header().GetSortMarkKind(), CqrnHeaderCtrl::MarkUp);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, second);
    EXPECT_GT(host.main.GetRequestCount(), requests) << "a new query";
    EXPECT_EQ(Cell(0, 1), "0");
}

TEST_F(DatabaseFilters, TheConditionQuotesTheTextAndTakesTheToleranceFromTheMask)
{
    ASSERT_TRUE(Open(Items));
    struct Case
    {
        short column;
        std::uint32_t mode;
        const char* typed;
        const char* mask;
        // Only the end of the condition is compared; what stands before it depends on how the
        // column is written into the query.
        const char* tail;
    };
    // Text is trimmed, put in capitals, and its quotes and backslashes doubled; after "?" it is
    // taken as a pattern. Equal for numbers allows a difference set by the decimals of the mask:
    // two give 0.01, three give 0.001, and "%d" gives 0.000001. An empty number counts as 0, and a
    // date is rewritten with the year first.
    const Case cases[] = {
        {1, Contains, " O'Brien ", "", " LIKE '%O''BRIEN%' ESCAPE '\\'"},
        {1, Starts, "a\\b_", "", " LIKE 'A\\\\B_%' ESCAPE '\\'"},
        {1, Equal, "?ж%", "", " LIKE 'Ж%' ESCAPE '\\'"},
        {2, Equal, "12.5", "%.2f", " - (12.5)) <= 1.000000e-02)"},
        {2, Equal, "", "-ZZZ.ZZZ", " - (0)) <= 1.000000e-03)"},
        {2, Equal, "-3", "%d", " - (-3)) <= 1.000000e-06)"},
        {2, Starts, "1e3", "", " <= 1e3"},
        {3, Equal, "05.03.2024", "", " = '2024-03-05'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SetMode(c.mode);
        sColumnInfo* info = grid->GetColumnInfo(c.column);
        // The grid is opened once for all cases, so each one sets its own mask, the empty one
        // included; otherwise a case would be judged by the mask before it.
        info->field->SetNameHeadingMask(nullptr, nullptr, c.mask);
        // Starts as true so that the check below shows the call has set it to false, and not
        // merely left it alone.
        bool having = true;
        std::string orderBy;
        const std::string condition = grid->FilterCondition(*info, c.typed, having, orderBy);
        const std::string tail = c.tail;
        // Must be fatal: the sizes are unsigned, and with a condition shorter than its tail the
        // subtraction below would wrap round.
        ASSERT_GE(condition.size(), tail.size()) << condition;
        EXPECT_EQ(condition.substr(condition.size() - tail.size()), tail) << condition;
        EXPECT_FALSE(having);
        // For the number and date columns the call also fills in an ordering; for the name column
        // it leaves it empty.
        EXPECT_EQ(orderBy.empty(), c.column == 1);
    }
}

}

namespace {

TEST_F(CellWrites, AnExpressionColumnShowsItsTextWithTheRowsFieldsMadeOncePerRow)
{
    ASSERT_TRUE(Open("SELECT id, name, '@name/@id' AS label, '!@id' AS bare FROM dbo.grid_cells "
                     "ORDER BY id"));
    // The flag belongs to the column info of the grid just opened, so it is set after Open() and
    // before the first cell is asked for.
    grid->GetColumnInfo(2)->flags |= sColumn::Expression;
    grid->GetColumnInfo(3)->flags |= sColumn::Expression;
    // Remembered before any expression is made, because filling in the fields of other rows must
    // not leave the recordset standing on one of them.
    const sOneRecord* focused = table->GetFields()->GetCurRecord();
    // A text field is written in as a script writes it, quoted.
    EXPECT_EQ(Cell(0, 2), "'one'/1");
    EXPECT_EQ(Cell(2, 2), "'three'/3");
    EXPECT_EQ(Cell(1, 3), "2");
    EXPECT_EQ(table->GetFields()->GetCurRecord(), focused) << "the focus is kept";
    // Made once: a changed buffer shows only once the row's texts are made anew.
    sOneRecord* record = grid->GetRecord(0);
    record->SetFldText(1, "changed");
    EXPECT_EQ(Cell(0, 2), "'one'/1");
    grid->ForgetExpressionTexts(record);
    EXPECT_EQ(Cell(0, 2), "'changed'/1");
}

}

namespace {

// A number's mask from the query's column annotation formats its cells, headings come from
// the annotation too, and long byte data shows its size.
TEST_F(ShowTable, CellsTakeTheQuerysMasksAndByteDataShowsItsSize)
{
    ScriptHost::Outside(
        "DROP TABLE IF EXISTS dbo.grid_masks; CREATE TABLE dbo.grid_masks (id integer, "
        "credit_limit numeric(12, 2), rate numeric(6, 3), pieces integer, data bytea); "
        "INSERT INTO dbo.grid_masks VALUES (1, 50000, 0.25, 42, decode('00010203', 'hex')), "
        "(2, 125000.5, -1.05, 7, NULL), (3, NULL, NULL, NULL, '')");
    // The brackets after a column hold its mask and the quoted name its heading. "[%12.2]" means
    // twelve characters with two decimals, and a minus sign aligns to the left.
    ASSERT_TRUE(Open("SELECT id, credit_limit [%12.2] \"Кредитный лимит\", rate [%-7.1], "
                     "pieces [%4], data FROM dbo.grid_masks ORDER BY id"));
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(),
              QStringLiteral("Кредитный лимит"));
    // A user whose numbers read 0.3 and -1.1.
    const unsigned leadingZero = sString::LeadingZero;
    const unsigned negativeOrder = sString::NegativeOrder;
    // These settings are shared by the whole program, which is why their old values were kept
    // above and are put back at the end of the test.
    sString::LeadingZero = 1;
    sString::NegativeOrder = 1;
    // The spaces count: 50000 becomes "50,000.00" padded to twelve characters, and 0.25 is rounded
    // to "0.3" and filled up to seven on the right. A null number shows a text of its own, while
    // null and empty byte data both show nothing.
    const char* rows[][4] = {
        {"   50,000.00", "0.3    ", "  42", "Бинарные данные 4 байт"},
        {"  125,000.50", "-1.1   ", "   7", ""},
        {"(пусто)", "(пусто)", "(пусто)", ""},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << ", column " << c + 1);
            EXPECT_EQ(Cell(r, c + 1), rows[r][c]);
        }
    sString::LeadingZero = leadingZero;
    sString::NegativeOrder = negativeOrder;
}

}

namespace {

// After its query runs again the grid is bound to the recordset's fields: a grid without
// columns gets them built and fitted to its width less a scroll bar; columns a grid has
// stay as the user left them; a grid of another recordset moves to this one's fields.
// The interior grid kept is fitted to the grid's width less a scroll bar.
TEST_F(ShowTable, AQueryRunAgainBindsTheGridToItsFieldsAndBuildsColumnsItHasNone)
{
    const char* sql = "SELECT g AS id, 'n' || g AS name FROM generate_series(1, 5) g ORDER BY g";
    const struct
    {
        const char* grid;
        bool reset;
        int widened;
        bool otherRecordset;
    } cases[] = {
        {"without columns", true, 0, false},
        {"with a column widened", false, 200, false},
        {"of another recordset", false, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grid);
        ASSERT_TRUE(Open(sql));
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
        // Puts the grid in the state of one without columns: it has no fields manager either, so
        // the next run has to bind it and build the columns.
        if (c.reset) {
            grid->ResetColumns();
            ASSERT_EQ(grid->model()->columnCount(), 0);
            ASSERT_EQ(grid->GetFieldsManager(), nullptr);
        }
        if (c.widened)
            grid->setColumnWidth(1, c.widened);
        std::unique_ptr<sTable> other;
        sTable* target = table.get();
        if (c.otherRecordset) {
            // The same query on a table of its own, so that the contents match and only the
            // identity of the fields can tell which recordset the grid is bound to.
            other = std::make_unique<sTable>(&host.main, nullptr);
            ASSERT_EQ(other->Open(CRecordset::dynaset, sql, GridOptions, false), 1);
            target = other.get();
        }
        ASSERT_EQ(grid->OnResetCompile(target, false, false), 1);
        EXPECT_EQ(grid->GetFieldsManager(), target->GetFields());
        // The tie runs both ways: the grid knows the fields and the fields know the grid. When the
        // grid moves to another table, the old fields must lose their side, or they would still
        // point to a grid that is no longer theirs.
        EXPECT_EQ(target->GetFields()->GetControl(), grid.get());
        if (c.otherRecordset) {
            EXPECT_EQ(table->GetFields()->GetControl(), nullptr) << "the old fields let go";
        }
        ASSERT_EQ(grid->model()->columnCount(), 2);
        ASSERT_EQ(grid->GetItemCount(), 5);
        EXPECT_EQ(Cell(4, 1), "n5");
        const sFieldsManager& fields = *target->GetFields();
        // Compares addresses, not contents. With the other recordset the texts are the same in
        // both, so equal cells would not show whose records the grid holds.
        bool held = false;
        for (int i = 0; i < fields.GetRecordsCount(); ++i)
            held = held || fields.GetRecord(i) == grid->GetRecord(4);
        EXPECT_TRUE(held) << "the rows are the recordset's";
        if (c.reset) {
            EXPECT_EQ(grid->columnWidth(1), grid->InsertedWidth(1)) << "as built";
        }
        if (c.widened) {
            EXPECT_EQ(grid->columnWidth(1), c.widened);
        }
        // The grid goes before the other table, which ends with this turn of the loop while the
        // grid may still be bound to it.
        grid.reset();
    }
    ASSERT_TRUE(Open(sql));
    // This column and the browser below are locals, while the grid is a member that would outlive
    // them. The reset at the end of the test lets the grid go first.
    sColumn interior;
    grid->ResetColumns();
    grid->SetInterier(&interior);
    grid->show();
    CBRBrowser browser;
    browser.m_columns = {{0x8, 0, "id"}, {0x8, 0, "name"}};
    grid->m_pResource = &browser;
    ASSERT_EQ(grid->OnResetCompile(table.get(), false, false), 1);
    ASSERT_EQ(grid->GetInterier(), &interior);
    ASSERT_EQ(interior.model()->columnCount(), 2);
    const int scrollBar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    EXPECT_EQ(interior.columnWidth(0) + interior.columnWidth(1), grid->width() - scrollBar);
    grid.reset();
}

}

namespace {

// The walks through the blocks not read yet: every row read, a search, a re-query that finds
// the focused row again, the first and last rows by key, each under a progress window whose
// Cancel stops it with what was read kept.
class GridWalks : public ShowTable
{
protected:
    void SetUp() override
    {
        ShowTable::SetUp();
        // Made anew for each test, as some of them change it. The ids run from 1 to 20,000 without
        // gaps, so in the untouched table the id is the row's place.
        ScriptHost::Outside("DROP TABLE IF EXISTS dbo.grid_walk; CREATE TABLE dbo.grid_walk AS "
                            "SELECT g AS id, 'строка ' || g AS name FROM "
                            "generate_series(1, 20000) g; ALTER TABLE dbo.grid_walk ADD "
                            "PRIMARY KEY (id)");
    }
    bool OpenWalk()
    {
        if (!Open("SELECT id, name FROM dbo.grid_walk ORDER BY id"))
            return false;
        grid->GetColumnInfo(0)->flags |= 0x1;
        grid->show();
        return QTest::qWaitForWindowExposed(grid.get());
    }
    // The progress window shown now, or null.
    static CProgressDlg* ShownProgress()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* progress = dynamic_cast<CProgressDlg*>(widget); progress && progress->isVisible())
                return progress;
        return nullptr;
    }
    // While `walk` runs: once a progress window shows and `when` holds, its picture (when
    // named) and its Cancel; whether one showed.
    bool CancelWhen(const std::function<bool()>& when, const std::function<void()>& walk,
                    const char* picture = nullptr)
    {
        bool shown = false;
        QTimer watch;
        // The walk blocks until it is done, so this timer can fire only from events handled inside
        // the walk. Without them no window would be noticed and Cancel could not be pressed.
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            CProgressDlg* progress = ShownProgress();
            if (!progress)
                return;
            // Noted before the condition is asked, so the result tells that a window showed even
            // if the walk ended before Cancel was pressed.
            shown = true;
            // Kept in the fixture because the window may be gone by the time the walk returns and
            // the test checks its title.
            title = ui::FromQString(progress->windowTitle());
            if (!when())
                return;
            // Stopped before the picture and the click, so that a tick arriving meanwhile cannot
            // press the button a second time.
            watch.stop();
            if (picture) {
                QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
                EXPECT_TRUE(progress->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/")
                                                  + QString::fromLatin1(picture)));
            }
            auto* cancel = progress->findChild<QPushButton*>();
            ASSERT_NE(cancel, nullptr);
            cancel->click();
        });
        watch.start();
        walk();
        return shown;
    }
    // Throws if the focused cell holds no number, so it needs a focus on a real row and not on the
    // placeholder.
    long FocusedId() { return std::stol(Cell(grid->GetCurrentRow(), 0)); }
    std::string title;
};

TEST_F(GridWalks, ReadingEveryRowShowsItsProgressAndCancelKeepsTheRowsReadAndTheGridUsable)
{
    ASSERT_TRUE(OpenWalk());
    // Cancel comes once more than 3,000 rows are held, which puts the stop well inside the table,
    // past the first screen and before the end.
    const bool shown = CancelWhen([&] { return grid->GetItemCount() > 3000; },
                                  [&] { grid->OnRecordAll(); }, "grid-read-all-progress.png");
    EXPECT_TRUE(shown);
    EXPECT_EQ(title, "Загрузка данных...");
    const int held = grid->GetItemCount();
    EXPECT_GT(held, 3000);
    EXPECT_LT(held, 20000) << "Cancel stopped the read";
    // A cancelled read must also withdraw the wish for all rows and leave the grid neither broken
    // nor marked as complete, or reading on below would not work.
    EXPECT_FALSE(grid->IsSetAllFetch());
    EXPECT_FALSE(grid->m_fetchState & (sShowTable::Broken | sShowTable::AllFetched));
    EXPECT_EQ(ShownProgress(), nullptr);
    // Ids begin at 1, so if 3,100 rows are held, index 3,099 must read "3100". A lost or doubled
    // block would shift it.
    EXPECT_EQ(Cell(held - 1, 0), std::to_string(held)) << "no row lost or doubled";
    // The grid reads on where the read stopped; read again whole, it holds every row.
    ASSERT_EQ(grid->OnNext(), 1);
    EXPECT_EQ(Cell(held, 0), std::to_string(held + 1));
    // The number returned counts the rows held before the call as well, not just those it added.
    EXPECT_EQ(grid->OnRecordAll(), 20000);
    EXPECT_TRUE(grid->HoldsAllRows());
    EXPECT_EQ(Cell(19999, 0), "20000");
}

TEST_F(GridWalks, CtrlHomeAndCtrlEndGoToTheFirstAndTheLastRow)
{
    ASSERT_TRUE(OpenWalk());
    grid->setFocus();
    // A low cap makes the grid drop its first rows after a few pages, so that Ctrl+Home has
    // something to read again.
    grid->m_rowCap = 2000;
    // Rows dropped above the grid: Ctrl+Home reads the first record again.
    grid->SetCurrentRow(grid->GetItemCount() - 1);
    // Paging down goes on until the first rows are dropped; the limit keeps a grid that never
    // drops any from looping for ever.
    for (int i = 0; i < 200 && grid->FirstRowNumber() == 0; ++i)
        QTest::keyClick(grid.get(), Qt::Key_PageDown);
    ASSERT_GT(grid->FirstRowNumber(), 0);
    QTest::keyClick(grid.get(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid->FirstRowNumber(), 0);
    EXPECT_EQ(FocusedId(), 1);
    QTest::keyClick(grid.get(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(FocusedId(), 20000);
    // Going to the end by key leaves all 20,000 rows held, far above the cap set earlier, which
    // here does not bind as it does while scrolling.
    EXPECT_TRUE(grid->HoldsAllRows());
    QTest::keyClick(grid.get(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid->GetCurrentRow(), 0);
}

TEST_F(GridWalks, ASearchReadsOnPastTheRowsHeldAndCancelStopsIt)
{
    ASSERT_TRUE(OpenWalk());
    grid->m_CurColumn = 1;
    struct Case
    {
        const char* text;
        bool contains;
        long from;
        long found;   // 0: nothing
        bool progress;
    };
    // A hit in the first screen needs no progress window, the others do. "ка 2000" is sought from
    // 12345 on because row 2000 would match earlier. The last case finds nothing, as the search
    // runs downwards and does not start again from the top.
    const Case cases[] = {
        {"строка 7", false, 1, 7, false},
        {"строка 12345", false, 1, 12345, true},
        {"ка 2000", true, 12345, 20000, true},
        {"строка 7", false, 12345, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        grid->MoveFocus(true);
        // Reads block after block until the starting row is held, since only a row held can take
        // the focus.
        while (FocusedId() < c.from && grid->OnNext())
            grid->SetCurrentRow(grid->GetItemCount() - 1);
        // Turns an id into an index among the rows held: with none dropped, id 12345 is at index
        // 12,344.
        grid->SetCurrentRow(static_cast<int>(c.from - 1 - grid->FirstRowNumber()));
        // The search begins after the focused row, so that row itself is not examined.
        int start = grid->GetCurrentRow() + 1;
        bool shown = false;
        sOneRecord* found = nullptr;
        QTimer watch;
        watch.setInterval(1);
        // This watch only notes that a window appeared and presses nothing, so the search runs to
        // its own end.
        QObject::connect(&watch, &QTimer::timeout, [&] { shown = shown || ShownProgress(); });
        watch.start();
        found = grid->Find(1, c.text, 1, &start, c.contains);
        watch.stop();
        EXPECT_EQ(found != nullptr, c.found != 0);
        if (c.found) {
            EXPECT_EQ(FocusedId(), c.found);
        }
        EXPECT_EQ(shown, c.progress);
        EXPECT_EQ(ShownProgress(), nullptr);
    }
    // Cancelled, the search stops where it was, the rows read kept.
    grid->MoveFocus(true);
    int start = 1;
    sOneRecord* found = nullptr;
    // The text occurs in no row, so only Cancel can end the search before row 20,000. That fewer
    // rows were read shows that it did.
    EXPECT_TRUE(CancelWhen([&] { return grid->TotalRows() > 2000; },
                           [&] { found = grid->Find(1, "нет такой", 1, &start, true); },
                           "grid-search-progress.png"));
    EXPECT_EQ(found, nullptr);
    EXPECT_LT(grid->TotalRows(), 20000);
    EXPECT_FALSE(grid->m_fetchState & sShowTable::Broken);
}

TEST_F(GridWalks, AReQueryFocusesTheRowThatWasFocusedByItsKeyOrItsPlace)
{
    struct Case
    {
        const char* what;
        long focused;
        const char* change;
        std::uint32_t flags;
        long expected;
        // Found where it stood: the rows above it not read again.
        bool atItsPlace;
    };
    // The 300 added rows have negative ids and come first. By key, id 5000 is found again at place
    // 5,300; by place, row 5,000 is now id 4700. With the row deleted, its place holds 5001, and
    // with only 3,000 rows left the last one is taken.
    const Case cases[] = {
        {"the fourth row", 4, "", 0, 4, false},
        {"a row far below the first screen", 5000, "", 0, 5000, true},
        {"rows added above it", 5000,
         "INSERT INTO dbo.grid_walk SELECT -g, 'новая' FROM generate_series(1, 300) g", 0, 5000,
         false},
        {"the row itself gone: its place", 5000, "DELETE FROM dbo.grid_walk WHERE id = 5000", 0,
         5001, false},
        {"by its place with rows added above", 5000,
         "INSERT INTO dbo.grid_walk SELECT -g, 'новая' FROM generate_series(1, 300) g",
         sShowTable::RefocusByPlace, 4700, true},
        {"by its place past the result's new end", 5000,
         "DELETE FROM dbo.grid_walk WHERE id > 3000", sShowTable::RefocusByPlace, 3000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The changes of one case would spoil the next, so the table is built again each time.
        SetUp();
        ASSERT_TRUE(OpenWalk());
        while (grid->TotalRows() < c.focused && grid->OnNext()) {
        }
        grid->SetCurrentRow(static_cast<int>(c.focused - 1 - grid->FirstRowNumber()));
        ASSERT_EQ(FocusedId(), c.focused);
        // Made after the rows were read and the focus set, so the grid learns of it only when its
        // query runs again.
        if (*c.change)
            ScriptHost::Outside(c.change);
        ASSERT_EQ(grid->OnResetCompile(table.get(), false, false, c.flags), 1);
        EXPECT_EQ(FocusedId(), c.expected);
        EXPECT_EQ(ShownProgress(), nullptr);
        // The row is in sight.
        const QRect cell = grid->visualRect(grid->currentIndex());
        EXPECT_TRUE(grid->viewport()->rect().intersects(cell));
        if (c.atItsPlace) {
            EXPECT_GT(grid->FirstRowNumber(), 0) << "the rows above it were read";
            // The rows above come back in their order as the user scrolls up.
            const long first = grid->FirstRowNumber();
            ASSERT_EQ(grid->OnPrev(), 1);
            EXPECT_LT(grid->FirstRowNumber(), first);
            // Each id is compared with the one above it and not with its place, because rows added
            // at the top shift the two apart: id 4700 stands at place 5,000.
            for (int row = 1; row < grid->GetItemCount(); ++row)
                ASSERT_EQ(std::stol(Cell(row, 0)), std::stol(Cell(row - 1, 0)) + 1) << row;
            // The rows put in above move the focused row to a higher index; the focus must stay
            // with the record and not with the old index.
            EXPECT_EQ(FocusedId(), c.expected);
        }
    }
}

}
