// The table grid on the repository clone: a large query's first screen before its cursor is
// built, the commit after the first paint, failures reported once, rows held under the cap.
#include "ScriptHost.h"

#include <grid/sShowTable.h>
#include <interpreter/sTable.h>
#include <quordata/ProgramEnd.h>
#include <testing/DatabaseQuery.h>
#include <testing/ModalDriver.h>
#include <ui/MessageBoxStyles.h>

#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr std::uint32_t GridOptions =
    CRecordset::readOnly | CRecordset::useMultiRowFetch | CRecordset::lazyStart;

class ShowTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptHost::PrepareTables();
        pid = testsupport::QueryValue(host.main, "SELECT pg_backend_pid()");
    }

    // Opens the query as a browser opens its grid, and shows the first screen.
    bool Open(const char* sql, int openType = CRecordset::dynaset)
    {
        table = std::make_unique<sTable>(&host.main, nullptr);
        if (table->Open(openType, sql, GridOptions, false) != 1)
            return false;
        grid = std::make_unique<sShowTable>();
        grid->resize(500, 300);
        grid->SetsTable(table.get());
        if (grid->BuildByFieldsManager(table->GetFields()) != 1)
            return false;
        return grid->OnFirst() == 1;
    }
    std::string State()
    {
        return ScriptHost::OutsideValue("SELECT state FROM pg_stat_activity WHERE pid = " + pid);
    }
    std::string Cell(int row, int column)
    {
        return grid->GetText(grid->GetColumnInfo(static_cast<short>(column)), grid->GetRecord(row));
    }
    // Scrolls to the bottom until the grid has read every row.
    void ScrollToEnd()
    {
        for (int i = 0; i < 1000000 && !(grid->m_fetchState & sShowTable::AllFetched); ++i) {
            QScrollBar* bar = grid->verticalScrollBar();
            const int before = grid->GetItemCount() + static_cast<int>(grid->FirstRowNumber());
            bar->setValue(bar->maximum());
            if (grid->GetItemCount() + grid->FirstRowNumber() == before && !grid->OnNext())
                break;
            ASSERT_LE(grid->GetItemCount(), grid->m_rowCap);
        }
    }

    ScriptHost host;
    std::string pid;
    std::unique_ptr<sTable> table;
    std::unique_ptr<sShowTable> grid;
};

TEST_F(ShowTable, TheFirstScreenComesBeforeTheCursorIsBuiltAndTheCommitAfterThePaint)
{
    ASSERT_TRUE(Open("SELECT g AS id, 'row ' + CAST(g AS varchar(10)) AS name FROM "
                     "generate_series(1, 1000000) g"));
    EXPECT_EQ(Cell(0, 0), "1");
    EXPECT_EQ(Cell(0, 1), "row 1");
    EXPECT_GE(grid->GetItemCount(), 35);
    EXPECT_LT(grid->GetItemCount(), 1000);
    EXPECT_TRUE(table->IsLazyStartOpen());
    EXPECT_EQ(State(), "idle in transaction");
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    QCoreApplication::processEvents();
    EXPECT_FALSE(table->IsLazyStartOpen());
    EXPECT_EQ(State(), "idle");
    EXPECT_EQ(testsupport::QueryValue(host.main, "SELECT count(*) FROM pg_cursors WHERE "
                                                 "statement LIKE 'DECLARE quor_cursor_%'"),
              "1");
    EXPECT_EQ(grid->RowNumberText().substr(grid->RowNumberText().size() - 3), "...");
}

TEST_F(ShowTable, WithoutAPaintTheTimerCommits)
{
    ASSERT_TRUE(Open("SELECT g AS id FROM generate_series(1, 100000) g"));
    EXPECT_TRUE(table->IsLazyStartOpen());
    QElapsedTimer waited;
    waited.start();
    while (table->IsLazyStartOpen() && waited.elapsed() < 5000)
        QTest::qWait(20);
    EXPECT_FALSE(table->IsLazyStartOpen());
    EXPECT_EQ(State(), "idle");
}

TEST_F(ShowTable, ScrolledToTheEndItHoldsNoMoreThanTheCapAndGoesBackToTheFirstRows)
{
    ASSERT_TRUE(Open("SELECT g AS id FROM generate_series(1, 30000) g ORDER BY g"));
    grid->m_rowCap = 2000;
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    QCoreApplication::processEvents();
    ScrollToEnd();
    ASSERT_TRUE(grid->m_fetchState & sShowTable::AllFetched);
    EXPECT_LE(grid->GetItemCount(), 2000);
    EXPECT_EQ(grid->TotalRows(), 30000);
    // The rows dropped at the top were freed with their records.
    EXPECT_LE(table->GetFields()->GetRecordsCount(), 2000);
    grid->SetCurrentRow(grid->GetItemCount() - 1);
    EXPECT_EQ(grid->RowNumberText(), "30000:30000");
    EXPECT_EQ(Cell(grid->GetItemCount() - 1, 0), "30000");
    ASSERT_EQ(grid->OnFirst(), 1);
    EXPECT_EQ(grid->FirstRowNumber(), 0);
    EXPECT_EQ(Cell(0, 0), "1");
    EXPECT_EQ(Cell(1, 0), "2");
}

TEST_F(ShowTable, SmallEmptyAndForwardOnlyResults)
{
    ASSERT_TRUE(Open("SELECT g AS id FROM generate_series(1, 3) g"));
    EXPECT_EQ(grid->GetItemCount(), 3);
    EXPECT_TRUE(grid->m_fetchState & sShowTable::AllFetched);
    EXPECT_EQ(grid->OnNext(), 0);
    EXPECT_EQ(grid->RowNumberText(), "1:3");

    ASSERT_TRUE(Open("SELECT g AS id FROM generate_series(1, 0) g"));
    EXPECT_EQ(grid->GetItemCount(), 1);
    EXPECT_EQ(grid->GetRecord(0), nullptr);
    EXPECT_TRUE(grid->m_State & sColumn::NoData);

    ASSERT_TRUE(Open("SELECT g AS id FROM generate_series(1, 500) g", CRecordset::forwardOnly));
    EXPECT_FALSE(table->IsLazyStartOpen());
    EXPECT_EQ(grid->GetItemCount(), 500);
    EXPECT_TRUE(grid->m_fetchState & sShowTable::AllFetched);
}

TEST_F(ShowTable, AScriptsInsertAfterAFailingQueryIsKeptAndTheFailureReportedOnce)
{
    ASSERT_TRUE(Open("SELECT g / (g - 50000) + g AS id FROM generate_series(1, 100000) g"));
    EXPECT_EQ(Cell(0, 0), "1");
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    ASSERT_EQ(host.Run("INSERT INTO dbo.script_items (id, name) VALUES (1, 'kept')"), 0);
    EXPECT_EQ(ScriptHost::Item(1), "kept");
    EXPECT_EQ(State(), "idle");
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    QTest::qWait(2 * sShowTable::LazyCommitMilliseconds);
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_TRUE(grid->m_fetchState & sShowTable::Broken);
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
    ASSERT_FALSE(table->IsLazyStartOpen());
    int ends = 0;
    const quordata::EndProgramFunction previous =
        quordata::SetEndProgramFunction([&ends] { ++ends; });
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    ScriptHost::Outside("SELECT pg_terminate_backend(" + pid + ")");
    ScrollToEnd();
    EXPECT_TRUE(grid->m_fetchState & sShowTable::Broken);
    EXPECT_EQ(ends, 1);
    EXPECT_LE(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(grid->OnNext(), 0);
    EXPECT_EQ(ends, 1);
    quordata::SetEndProgramFunction(previous);
}

}

namespace {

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
        ASSERT_TRUE(Open("SELECT id, name, amount, day FROM dbo.grid_cells ORDER BY id"));
        grid->m_updateCondition = [this](int row) {
            return conditions.empty() ? "id = " + Cell(row, 0) : conditions;
        };
    }
    static std::string Outside(const char* column, int id)
    {
        return ScriptHost::OutsideValue(std::string("SELECT ") + column
                                        + "::text FROM dbo.grid_cells WHERE id = "
                                        + std::to_string(id));
    }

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
    const Case cases[] = {
        {1, "O'Brien", "name", "O'Brien"},
        {1, "a\\b;--", "name", "a\\b;--"},
        {2, "12.5", "amount", "12.50"},
        {3, "2024-03-05", "day", "2024-03-05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(grid->UpdateColumn(1, c.column, c.typed), 1);
        EXPECT_EQ(Outside(c.outside, 2), c.seen);
        EXPECT_EQ(Cell(1, c.column), c.typed);
    }
    // Inside a script's transaction the write is the script's: rolled back with it.
    ASSERT_TRUE(host.main.BeginTrans());
    EXPECT_EQ(grid->UpdateColumn(0, 1, "inside"), 1);
    ASSERT_TRUE(host.main.Rollback());
    EXPECT_EQ(Outside("name", 1), "one");
}

TEST_F(CellWrites, ANonNumberIsRefusedAndAConditionOfTwoRowsChangesNone)
{
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK).AnswerMessageBox(IDOK).AnswerMessageBox(IDOK);
    const auto requests = host.main.GetRequestCount();
    EXPECT_EQ(grid->UpdateColumn(0, 2, "1; DELETE FROM dbo.grid_cells"), 0);
    EXPECT_EQ(host.main.GetRequestCount(), requests) << "nothing was sent";
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(ScriptHost::OutsideValue("SELECT count(*) FROM dbo.grid_cells"), "3");

    conditions = "kind = 1";
    EXPECT_EQ(grid->UpdateColumn(0, 1, "both"), 0);
    EXPECT_EQ(driver.MessageBoxes().size(), 2u);
    EXPECT_EQ(Outside("name", 1), "one");
    EXPECT_EQ(Outside("name", 2), "two");

    conditions = "id = 99";
    EXPECT_EQ(grid->UpdateColumn(0, 1, "none"), 0);
    EXPECT_EQ(driver.MessageBoxes().size(), 3u);
    EXPECT_EQ(Cell(0, 1), "one");
}

}
