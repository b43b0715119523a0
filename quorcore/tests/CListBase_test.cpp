// The SQL-backed list on the fixture's database: framing, filling, both sorts, the kept
// selection, search, columns, the saved file, the indicator, the context menu and the
// settings in the profile; a hostile filter runs nothing.
#include "ItemList.h"

#include <quorcore/CConfigProfile.h>
#include <quorcore/CDlgSearch.h>
#include <quorcore/CErrorHandler.h>
#include <quorcore/CGlobalOptions.h>
#include <quorcore/CSearchHistory.h>
#include <quorcore/HostFlags.h>

#include <odbc/CDatabase.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <ui/CommandRouter.h>
#include <ui/MainWindow.h>
#include <ui/MessageBoxStyles.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using testsupport::ModalDriver;

using itemlist::Execute;
using itemlist::Query;

// Every test starts from a new table of six rows, A1 to F6, with the amounts 5, 15, 25, 7, 30 and
// 3; E5 has no date. The lists get raw pointers to the members below, so the fixture must outlive
// them: tests hold their lists in local variables, which go first.
class ListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        itemlist::CreateItemTable();
        // A fatal check in SetUp: without a connection the test body does not run.
        ASSERT_TRUE(m_db.OpenEx(testsupport::TestConnectString().c_str()));
    }

    // Gives a list with its columns but no rows; a test reads them with ResetData or by restoring
    // a profile. Options passed in replace the fixture's and must live as long as the list.
    std::unique_ptr<CItemList> MakeList(CGlobalOptions* options = nullptr)
    {
        auto list = std::make_unique<CItemList>(&m_db, &m_handler, options ? options : &m_options,
                                                &m_profile, &m_history);
        list->resize(420, 200);
        list->Init();
        return list;
    }

    static std::vector<std::string> Column(const CListBase& list, int column)
    {
        return itemlist::ColumnTexts(list, column);
    }

    static std::vector<int> Selected(const CListBase& list)
    {
        return itemlist::SelectedRows(list);
    }

    // The fatal check leaves only this helper, so a missing picture folder marks the test as
    // failed but lets it go on.
    static void Save(QWidget& window, const char* name)
    {
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
        EXPECT_TRUE(window.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/")
                                       + QLatin1String(name) + QStringLiteral(".png")));
    }

    CDatabase m_db;
    CErrorHandler m_handler{std::string("Список")};
    CGlobalOptions m_options;
    CConfigProfile m_profile;
    CSearchHistory m_history;
    ModalDriver m_driver;
};

TEST_F(ListTest, TheQueryIsFramedByTheFilterAndTheSort)
{
    // A list sorted on the server reads nothing here: it only frames.
    CGlobalOptions byServer;
    byServer.Set("bListSortByServer", true);
    auto list = MakeList(&byServer);
    list->InsertColumn(4, "Без поля");
    // Set before the first sort, because sorting on the server reads the rows again and "Q" is no
    // query that could run.
    list->m_noRecordset = true;
    struct Case
    {
        const char* what;
        const char* filter;
        int sortColumn;
        bool ascending;
        const char* framed;
    };
    const Case cases[] = {
        {"neither (a column without a field name frames no order)", "", 4, true, "Q"},
        {"a filter only", "amount > 5", 4, true, "SELECT * FROM (Q) T WHERE amount > 5 "},
        {"a sort only", "", 1, true, "SELECT * FROM (Q) T  ORDER BY Name "},
        {"a descending sort", "", 1, false, "SELECT * FROM (Q) T  ORDER BY Name DESC"},
        {"both", "code = 'A1'", 3, false,
         "SELECT * FROM (Q) T WHERE code = 'A1' ORDER BY Amount DESC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One list serves all the cases, so an empty filter also has to remove the one before it.
        // The false stores the filter without reading; the tests that pass true expect the rows to
        // follow at once.
        ASSERT_TRUE(list->SetFilter(c.filter, false));
        list->Sort(c.sortColumn, c.ascending);
        std::string sql = "Q";
        // Changes the text in place. The query becomes a derived table T, so filter and order can
        // name its result columns whatever the query itself looks like. The comparison is exact to
        // the blank: a sort alone leaves two blanks before ORDER BY, an ascending one ends in a
        // blank.
        list->FrameSQL(sql);
        EXPECT_EQ(sql, c.framed);
    }
}

TEST_F(ListTest, FillsAndSortsInTheListBothWays)
{
    auto list = MakeList();
    list->ResetData(false, 0);
    ASSERT_EQ(list->GetItemCount(), 6);
    EXPECT_EQ(Column(*list, 0), (std::vector<std::string>{"A1", "B2", "C3", "D4", "E5", "F6"}));
    EXPECT_EQ(list->GetItemText(4, 2), "нет");
    EXPECT_TRUE(Selected(*list).empty());

    // Clicking the amount: ascending; again: descending; the date column: ascending, the
    // row without a date first.
    list->OnColumnclick(3);
    // Amounts are compared as text in the list: "25" comes before "3", and "3" before "30". The
    // server would order them as numbers.
    EXPECT_EQ(Column(*list, 3), (std::vector<std::string>{"15", "25", "3", "30", "5", "7"}));
    list->OnColumnclick(3);
    EXPECT_EQ(Column(*list, 3), (std::vector<std::string>{"7", "5", "30", "3", "25", "15"}));
    EXPECT_FALSE(list->IsSortAscending());
    // Another column starts ascending again, whatever direction the last one had; only a second
    // click on the same column turns the order round.
    list->OnColumnclick(2);
    EXPECT_TRUE(list->IsSortAscending());
    EXPECT_EQ(Column(*list, 0), (std::vector<std::string>{"E5", "D4", "F6", "A1", "B2", "C3"}));
    list->Sort(2, false);
    EXPECT_EQ(Column(*list, 0), (std::vector<std::string>{"C3", "B2", "A1", "F6", "D4", "E5"}));
    // A refill comes back in the order of the sort column: the query is framed with it
    // (the server puts the row without a date first in a descending order).
    list->ResetData(false, 0);
    EXPECT_NE(list->m_lastSql.find("ORDER BY Made DESC"), std::string::npos);
    // The list does not sort again after a read. E5, without a date, was last in the list's own
    // descending order just above and is first in the server's, so the two orders differ for empty
    // dates.
    EXPECT_EQ(Column(*list, 0), (std::vector<std::string>{"E5", "C3", "B2", "A1", "F6", "D4"}));
}

TEST_F(ListTest, SortsOnTheServerWhenTheOptionSaysSo)
{
    CGlobalOptions options;
    options.Set("bListSortByServer", true);
    auto list = MakeList(&options);
    list->ResetData(false, 0);
    // Row 2 is C3 in the order of the first read. It has to be found again by its key, as the new
    // order moves it.
    list->SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // The server's order comes with a new read: a row added meanwhile shows.
    Execute("INSERT INTO dbo.listitems VALUES ('G7', 'Вишня', '2022-01-01', 1)");
    list->Sort(3, true);
    // Numeric order, as the server compares the column's values and not their texts. The 1 is G7,
    // which proves that the rows were read anew.
    EXPECT_EQ(Column(*list, 3),
              (std::vector<std::string>{"1", "3", "5", "7", "15", "25", "30"}));
    EXPECT_NE(list->m_lastSql.find("ORDER BY Amount"), std::string::npos);
    // C3 has the amount 25, the sixth of the seven, hence row 5. Descending, only E5 with 30
    // stands above it, so the check below goes by the code and not by a number.
    EXPECT_EQ(Selected(*list), std::vector<int>{5});   // C3 kept
    list->Sort(3, false);
    EXPECT_EQ(Column(*list, 0).front(), "E5");
    EXPECT_EQ(list->GetItemText(Selected(*list).front(), 0), "C3");
}

// A comparison that contradicts itself makes std::sort undefined, so the rules are tried on every
// pair and triple of rows, in both directions. The data holds what could break them: equal dates,
// empty cells and a text that is no date.
TEST_F(ListTest, TheDateComparisonIsAStrictWeakOrder)
{
    Execute("DELETE FROM dbo.listitems");
    Execute("INSERT INTO dbo.listitems VALUES ('1', 'a', '2021-05-10 00:00', 1), "
        "('2', 'b', '2021-05-10 00:00', 1), ('3', 'c', NULL, 1), ('4', 'd', NULL, 1), "
        "('5', 'e', '2019-01-01 00:00', 1), ('6', 'f', '2021-05-10 00:00', 1)");
    auto list = MakeList();
    list->ResetData(false, 0);
    // Row 3 is code 4, whose date was empty: now one empty cell and one unreadable text have to be
    // ordered against each other and against the real dates.
    list->SetItemText(3, 2, "не дата");
    for (bool ascending : {true, false}) {
        SCOPED_TRACE(ascending);
        list->Sort(2, ascending);
        const int count = list->GetItemCount();
        // CompareProc takes row numbers and reads the column and direction from the list, so its
        // answers hold only for the sort made just before. Two rows count as equal when neither is
        // less than the other.
        const auto less = [&](int a, int b) { return CListBase::CompareProc(a, b, list.get()) < 0; };
        const auto same = [&](int a, int b) { return !less(a, b) && !less(b, a); };
        for (int a = 0; a < count; ++a) {
            EXPECT_FALSE(less(a, a));
            for (int b = 0; b < count; ++b) {
                EXPECT_EQ(CListBase::CompareProc(a, b, list.get()),
                          -CListBase::CompareProc(b, a, list.get()));
                // Both relations must carry over: if a is before b and b before c, a is before c;
                // and if a equals b and b equals c, a equals c. The second one fails when an
                // unreadable date counts as equal to every other.
                for (int c = 0; c < count; ++c) {
                    if (less(a, b) && less(b, c)) {
                        EXPECT_TRUE(less(a, c)) << a << b << c;
                    }
                    if (same(a, b) && same(b, c)) {
                        EXPECT_TRUE(same(a, c)) << a << b << c;
                    }
                }
            }
            // The sorted rows are in order.
            if (a > 0) {
                EXPECT_FALSE(less(a, a - 1));
            }
        }
        // Equal dates are equal; texts that are no dates come before every date.
        const std::vector<std::string> codes = Column(*list, 0);
        // The sort has moved the rows, so they are looked up by code; a code that is missing would
        // give the row count.
        const auto at = [&](const char* code) {
            return static_cast<int>(std::find(codes.begin(), codes.end(), code) - codes.begin());
        };
        EXPECT_EQ(CListBase::CompareProc(at("1"), at("2"), list.get()), 0);
        EXPECT_EQ(CListBase::CompareProc(at("2"), at("6"), list.get()), 0);
        // Turning the direction round flips the sign here too, so rows without a date come last
        // when descending.
        EXPECT_EQ(CListBase::CompareProc(at("3"), at("5"), list.get()), ascending ? -1 : 1);
    }
}

TEST_F(ListTest, KeepsItsSelectionOverARefill)
{
    auto list = MakeList();
    list->Sort(3, true);   // the refills come in the order of the amounts
    list->ResetData(false, 0);
    // The false makes Find only return the row and leave the selection alone; the row is then
    // selected and focused by hand, as a user's click would do.
    list->SetItemState(list->Find("C3", 0, -1, false, 1), LVIS_SELECTED | LVIS_FOCUSED,
                       LVIS_SELECTED | LVIS_FOCUSED);
    // The new row has the smallest amount and pushes C3 from row 4 to row 5, so a selection kept
    // by row number would land on B2. The changed case of the code tests how the key is compared.
    Execute("INSERT INTO dbo.listitems VALUES ('0', 'Первая', '2021-01-01', 0)");
    Execute("UPDATE dbo.listitems SET code = 'c3' WHERE code = 'C3'");
    list->ResetData(true, list->GetItemCount());
    // 0, F6, A1, D4, B2, c3, E5
    ASSERT_EQ(Selected(*list), std::vector<int>{5});
    EXPECT_EQ(list->GetItemText(5, 0), "c3");   // the key matches ignoring case
    EXPECT_EQ(list->GetNextItem(-1, LVNI_FOCUSED), 5);
    EXPECT_EQ(list->GetFilter(), "");
    // The key was the last search: find next looks for it again.
    list->OnFindNext();
    EXPECT_TRUE(Selected(*list).empty());

    // The selected row is gone: the first row is selected.
    list->SetItemState(5, LVIS_SELECTED, LVIS_SELECTED);
    Execute("DELETE FROM dbo.listitems WHERE code = 'c3'");
    list->ResetData(true, list->GetItemCount());
    EXPECT_EQ(Selected(*list), std::vector<int>{0});
    // With false the refill does not look for the former row: nothing is selected, not even the
    // first row.
    list->ResetData(false, list->GetItemCount());
    EXPECT_TRUE(Selected(*list).empty());

    // No recordset: empty and nothing said; a fetch stopped by a row: the rows so far.
    list->m_noRecordset = true;
    list->ResetData(true, 0);
    EXPECT_EQ(list->GetItemCount(), 0);
    list->m_noRecordset = false;
    list->m_stopAfter = 2;
    list->ResetData(true, 0);
    EXPECT_EQ(list->GetItemCount(), 2);
}

TEST_F(ListTest, AQueryThatFailsLeavesTheListEmptyAndIsShown)
{
    auto list = MakeList();
    list->ResetData(false, 0);
    // Accepted, because the filter is checked only as text: it is one condition, and whether the
    // column exists is known to the server alone. The error comes with the read below.
    ASSERT_TRUE(list->SetFilter("no_such_column = 1", false));
    m_driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.caption, "Список");
        EXPECT_NE(box.text.find("no_such_column"), std::string::npos);
    });
    list->ResetData(true, list->GetItemCount());
    // The six rows read before are gone too: after a failed read the list does not go on showing
    // rows that do not match its filter.
    EXPECT_EQ(list->GetItemCount(), 0);
}

// Each filter would run a second statement on the server, whether T-SQL sees it or not:
// refused with the list's message before anything is read, and the rows stay, as another
// connection sees them.
TEST_F(ListTest, AFilterOfTwoStatementsIsRefusedAndRunsNothing)
{
    auto list = MakeList();
    list->ResetData(false, 0);
    struct Hostile
    {
        const char* filter;
        const char* said;  // a part of the message
    };
    // The two languages end a string in different places. In E'\'' PostgreSQL takes \' as a quote
    // inside the string and ends it at the next one, so the ";" starts a new statement. T-SQL
    // takes the doubled quote as one character and reads on to the last quote of the text. $q$'$q$
    // works alike: a finished string for one, an opening quote for the other.
    const Hostile hostile[] = {
        {"1=1; DELETE FROM dbo.listitems", "\";\""},
        {"code = 'A1' ;INSERT INTO dbo.listitems VALUES ('X', 'x', NULL, 0) --", "\";\""},
        {"1=1 DELETE FROM dbo.listitems", "вторую команду"},
        {"1=1 --\r; DELETE FROM dbo.listitems", "\";\""},
        // PostgreSQL's own strings, inside which T-SQL sees the whole rest of the text.
        {"code = E'\\''; DELETE FROM dbo.listitems; --'", "E'…'"},
        {"code = e'\\'' OR ''=''; DELETE FROM dbo.listitems; --'", "e'…'"},
        {"code = U&'\\0041'", "U&'…'"},
        {"amount = B'101'", "B'…'"},
        {"amount = x'0F'", "x'…'"},
        {"code = $q$'$q$; DELETE FROM dbo.listitems; --'", "$…$"},
        {"code = $$'$$; DELETE FROM dbo.listitems; --'", "$…$"},
    };
    for (const Hostile& h : hostile) {
        SCOPED_TRACE(h.filter);
        // Queued before the call, since SetFilter opens the box and waits for its answer.
        m_driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& box) {
            EXPECT_NE(box.text.find("Условие фильтра"), std::string::npos) << box.text;
            EXPECT_NE(box.text.find(h.said), std::string::npos) << box.text;
            EXPECT_EQ(box.style, MB_ICONEXCLAMATION);
        });
        EXPECT_FALSE(list->SetFilter(h.filter, true));
        // A refused filter is not stored, so a later refill cannot run it either.
        EXPECT_EQ(list->GetFilter(), "");
        EXPECT_EQ(list->GetItemCount(), 6);
        EXPECT_EQ(Query("SELECT count(*) FROM dbo.listitems"), "6");
    }
    // A ";" inside a string or a comment is part of one condition, as is a backslash in a
    // string: it is a character, and the string ends where T-SQL ends it.
    EXPECT_TRUE(list->SetFilter("name <> 'a;b' /* ; */", true));
    EXPECT_EQ(list->GetItemCount(), 6);
    EXPECT_TRUE(list->SetFilter("name <> 'a\\' AND code <> '; DELETE FROM dbo.listitems'", true));
    EXPECT_EQ(list->GetItemCount(), 6);
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.listitems"), "6");
}

TEST_F(ListTest, FindsByContainedOrWholeTextWithoutWrapping)
{
    auto list = MakeList();
    list->ResetData(false, 0);
    struct Case
    {
        const char* text;
        int column, start, exact;
        int found;
    };
    // The start row itself is not searched, so -1 begins at row 0. For "ab_c" the search starts
    // below row 3, which holds that text; F6 with "abXc" is no match, so the underscore is a plain
    // character and not a wildcard.
    const Case cases[] = {
        {"АБР", 1, -1, 0, 1},      // contained, ignoring case
        {"а", 1, -1, 0, 0},        // "Ёлка"
        {"а", 1, 1, 0, 2},         // from the row after the start
        {"абрикос", 1, -1, 1, 1},  // the whole cell, ignoring case
        {"абри", 1, -1, 1, -1},
        {"ab_c", 1, 3, 0, -1},     // no wrap to the top
        {"", 2, -1, 1, -1},        // no cell is empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(list->Find(c.text, c.column, c.start, true, c.exact), c.found);
        // The list is shared, so the misses also show that a failed search removes the selection
        // the case before it made.
        EXPECT_EQ(Selected(*list), c.found >= 0 ? std::vector<int>{c.found} : std::vector<int>{});
    }
    // Find next with no earlier search looks for the empty text.
    auto fresh = MakeList();
    fresh->ResetData(false, 0);
    fresh->SetItemText(4, 0, "");
    fresh->OnFindNext();
    EXPECT_EQ(Selected(*fresh), std::vector<int>{0});   // every cell holds the empty text
    // Whether whole cells are compared is remembered along with the text: the empty text now
    // matches only the cell emptied above, in row 4, and no longer every cell. The false leaves
    // the move to find next.
    fresh->Find("", 0, -1, false, 1);
    fresh->OnFindNext();
    EXPECT_EQ(Selected(*fresh), std::vector<int>{4});
}

TEST_F(ListTest, SelectsInvertsAndTellsItsIndicator)
{
    auto list = MakeList();
    // Four more rows make ten, so that the count, the focused row and the number of selected rows
    // are three different numbers.
    Execute("INSERT INTO dbo.listitems SELECT 'Z' || g, 'z', NULL, g FROM generate_series(1, 4) g");
    list->ResetData(false, 0);
    ASSERT_EQ(list->GetItemCount(), 10);
    list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    list->SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Row count, focused row counted from 1, selected rows: row 3 is shown as 4.
    EXPECT_EQ(list->IndicatorText(), "10 : 4 : 2");
    list->show();
    Save(*list, "CListBase");
    list->Router().UpdateCommand(quorcore::ID_INDICATOR_LIST, false);
    EXPECT_EQ(list->Router().Action(quorcore::ID_INDICATOR_LIST).text(),
              QStringLiteral("10 : 4 : 2"));
    list->OnInvertSelection();
    EXPECT_EQ(Selected(*list), (std::vector<int>{0, 2, 4, 5, 6, 7, 8, 9}));
    // Only the selection is turned round; the focus stays on row 3, which is no longer selected.
    EXPECT_EQ(list->GetNextItem(-1, LVNI_FOCUSED), 3);
    list->SelectAll();
    EXPECT_EQ(list->GetSelectedCount(), 10);
    list->ClearSelection();
    EXPECT_EQ(list->GetSelectedCount(), 0);
    // Clearing takes the focus away as well, so -1 comes back for a focused row.
    EXPECT_EQ(list->GetNextItem(-1, LVNI_FOCUSED), -1);

    list->SetSingleSelection(true);
    // With single selection, selecting all does nothing rather than picking some row. The
    // indicator then drops its third number, and the command to invert is disabled.
    list->SelectAll();
    EXPECT_EQ(list->GetSelectedCount(), 0);
    list->SetItemState(6, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(list->IndicatorText(), "10 : 7");
    list->Router().UpdateCommand(quorcore::ID_INVERT_SELECTION, true);
    EXPECT_FALSE(list->Router().Action(quorcore::ID_INVERT_SELECTION).isEnabled());
}

TEST_F(ListTest, HidesAndShowsColumnsPastTheFifteenthToo)
{
    auto list = MakeList();
    // Thirteen more columns make seventeen, enough to pass the end of the first run of column
    // commands.
    for (int column = 4; column < 17; ++column)
        list->InsertColumn(column, text::Format("Колонка %d", column + 1).c_str(), LVCFMT_LEFT,
                           40);
    list->ResetData(false, 0);
    list->OnBaseListShowCol(quorcore::ShowColumnCommand(1));
    EXPECT_EQ(list->GetColumnWidth(1), 0);
    list->OnBaseListShowCol(quorcore::ShowColumnCommand(1));
    // The same command hides and shows. Hiding stores the width, which is why the column comes
    // back 140 wide.
    EXPECT_EQ(list->GetColumnWidth(1), 140);
    // A column hidden by other means comes back 50 wide.
    list->SetColumnWidth(2, 0);
    list->OnBaseListShowCol(quorcore::ShowColumnCommand(2));
    EXPECT_EQ(list->GetColumnWidth(2), 50);
    // Columns 16 and 17 have commands of their own, clear of save and find next.
    EXPECT_EQ(quorcore::ShowColumnCommand(14), 46025u);
    EXPECT_EQ(quorcore::ShowColumnCommand(15), 46200u);
    EXPECT_EQ(quorcore::ShowColumnCommand(16), 46201u);
    // Sent through the router and not called directly, to prove that the handler is registered for
    // columns past the fifteenth as well.
    ASSERT_TRUE(list->Router().Route(quorcore::ShowColumnCommand(16)));
    EXPECT_EQ(list->GetColumnWidth(16), 0);
    EXPECT_TRUE(m_driver.AllHandled());   // no save dialog came

    // The context menu's columns: one entry per column with its heading, checked while
    // shown; with the user's commands on top.
    QMenu user;
    user.addAction(QStringLiteral("Открыть объект"));
    EXPECT_EQ(list->InsertUserMenu(&user), 1);
    list->show();
    bool seen = false;
    // ShowContextMenu blocks in the menu's own event loop, so the checks run from a timer that
    // fires inside it. A fatal check leaves only the lambda; the flag set at its end tells whether
    // it ran through.
    QTimer::singleShot(50, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->actions().front()->text(), QStringLiteral("Открыть объект"));
        QMenu* columns = nullptr;
        // The submenu is found by being one and not by its position, because the user's commands
        // stand before the list's own.
        for (QAction* action : popup->actions())
            if (action->menu())
                columns = action->menu();
        ASSERT_NE(columns, nullptr);
        // Qt sends this signal when a submenu opens; sending it by hand brings the entries up to
        // date without moving the mouse.
        emit columns->aboutToShow();
        const QList<QAction*> entries = columns->actions();
        ASSERT_EQ(entries.size(), 17);
        EXPECT_EQ(entries[1]->text(), QStringLiteral("Наименование"));
        EXPECT_TRUE(entries[1]->isChecked());
        // Column 16 was hidden by its command above. Triggering this entry shows it again, with
        // the stored width of 40.
        EXPECT_FALSE(entries[16]->isChecked());
        EXPECT_EQ(entries[16]->data().toUInt(), 46201u);
        Save(*popup, "CListBase-menu");
        entries[16]->trigger();
        popup->close();
        seen = true;
    });
    list->ShowContextMenu(list->mapToGlobal(QPoint(20, 20)));
    EXPECT_TRUE(seen);
    EXPECT_EQ(list->GetColumnWidth(16), 40);
}

TEST_F(ListTest, ADeletedColumnTakesItsCellsAndHiddenWidthAlong)
{
    auto list = MakeList();
    list->ResetData(false, 0);
    // Heading, cells and width are taken before anything is hidden or deleted, to be compared with
    // what stands one place to the left afterwards.
    const std::string heading2 = list->GetColumnHeading(2);
    const std::vector<std::string> cells2 = Column(*list, 2);
    const int columns = list->GetColumnCount();
    // Column 2 hidden by its command keeps its width for when it is shown again.
    const int width2 = list->GetColumnWidth(2);
    list->OnBaseListShowCol(quorcore::ShowColumnCommand(2));
    ASSERT_EQ(list->GetColumnWidth(2), 0);

    ASSERT_TRUE(list->DeleteColumn(1));
    EXPECT_EQ(list->GetColumnCount(), columns - 1);
    EXPECT_EQ(list->GetColumnHeading(1), heading2);
    EXPECT_EQ(Column(*list, 1), cells2);
    // Stored widths go by column number, so they have to move with the columns. Former column 2 is
    // now 1, and the command of column 1 must bring back its width and not that of the deleted
    // column.
    list->OnBaseListShowCol(quorcore::ShowColumnCommand(1));
    EXPECT_EQ(list->GetColumnWidth(1), width2);
    // The highest number is now columns - 2, so this one is just past the end.
    EXPECT_FALSE(list->DeleteColumn(columns - 1));
    EXPECT_FALSE(list->DeleteColumn(-1));
}

TEST_F(ListTest, SavesTheVisibleColumnsInTheCodePage)
{
    auto list = MakeList();
    list->ResetData(false, 0);
    // Width 0 is what counts as hidden here, however it came about: the date column is left out of
    // the file.
    list->SetColumnWidth(2, 0);
    QTemporaryDir folder;
    m_driver.HandleDialog<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("txt"));
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("Text Files (*.txt)")});
        // The name it offers, in the folder the user goes to.
        dialog.setDirectory(folder.path());
        // QFileDialog declares accept() protected; through the base class it is public and still
        // runs the file dialog's version.
        static_cast<QDialog&>(dialog).accept();
    });
    ASSERT_TRUE(list->OnSaveToFile());
    QFile file(folder.filePath(QStringLiteral("Список.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Each cell, the last one too, is followed by a tab, and each line ends in CR LF, the heading
    // line included.
    const std::string expected =
        "Код\tНаименование\tСумма\t\r\n"
        "A1\tЁлка\t5\t\r\nB2\tабрикос\t15\t\r\nC3\tБанан\t25\t\r\n"
        "D4\tab_c\t7\t\r\nE5\tO'Neil\t30\t\r\nF6\tabXc\t3\t\r\n";
    EXPECT_EQ(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())), expected);
    // In UTF-8 the letter would begin with 0xD0, so this byte tells the two encodings apart even
    // if the literal above were encoded like the file.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xCA);   // "К" in code page 1251

    // An empty list writes its heading line alone.
    Execute("DELETE FROM dbo.listitems");
    list->ResetData(false, 0);
    EXPECT_EQ(list->SaveText(), "Код\tНаименование\tСумма\t\r\n");
    Save(*list, "CListBase-empty");
}

TEST_F(ListTest, AFileThatCannotBeWrittenIsToldAndLeftAsItWas)
{
    auto list = MakeList();
    list->ResetData(false, 0);
    QTemporaryDir folder;
    // The folder "нет" does not exist, so the file cannot be created; the save must not make the
    // folder either.
    const QString missing = folder.filePath(QStringLiteral("нет/папки.txt"));
    m_driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.caption, "Список");
        EXPECT_NE(box.text.find("папки.txt"), std::string::npos);
    });
    EXPECT_FALSE(list->SaveToFile(missing));
    EXPECT_FALSE(QFile::exists(missing));
    // A file nobody may replace keeps what it held.
    QFile kernel(QStringLiteral("/proc/version"));
    ASSERT_TRUE(kernel.open(QIODevice::ReadOnly));
    const QByteArray before = kernel.readAll();
    kernel.close();
    m_driver.AnswerMessageBox(IDOK);
    EXPECT_FALSE(list->SaveToFile(QStringLiteral("/proc/version")));
    ASSERT_TRUE(kernel.open(QIODevice::ReadOnly));
    EXPECT_EQ(kernel.readAll(), before);
}

TEST_F(ListTest, RestoresItsSettingsFromTheProfile)
{
    {
        auto list = MakeList();
        list->InitProfileParams("Objects");
        // The section is the list's class name followed by the text given, so two lists of one
        // class need different texts to keep their settings apart.
        EXPECT_EQ(list->GetProfileSection(), "CItemListObjects");
        ASSERT_TRUE(list->SetFilter("amount > 4", true));
        list->Sort(3, false);
        list->SetColumnWidth(0, 80);
        list->SetColumnWidth(3, 0);
        list->ClearSelection();
        // Needed for the save: filter, sort and row key are written only while a row is selected,
        // as the end of this test shows.
        list->SetItemState(list->Find("B2", 0, -1, false, 1), LVIS_SELECTED, LVIS_SELECTED);
        list->SaveProfileParams();
    }
    const char* section = "CItemListObjects";
    // One width per column with a comma after each, the last too. The hidden column is stored as 0
    // and so stays hidden when restored.
    EXPECT_EQ(m_profile.ReadResourceProfileString(section, "CBaseList_Column_Width", ""),
              "80,140,110,0,");
    // The row is remembered by the texts of its first two columns and not by its number.
    EXPECT_EQ(m_profile.ReadResourceProfileString(section, "CBaseList_Field1", ""), "B2");
    EXPECT_EQ(m_profile.ReadResourceProfileString(section, "CBaseList_Field2", ""), "абрикос");
    EXPECT_EQ(m_profile.ReadResourceProfileString(section, "CBaseList_CurrentFilter", ""),
              "amount > 4");
    EXPECT_EQ(m_profile.ReadResourceProfileLong(section, "CBaseList_Sorted_Column", -1), 3);
    EXPECT_EQ(m_profile.ReadResourceProfileLong(section, "CBaseList_Sorted_Ascend", -1), 0);

    auto restored = MakeList();
    restored->InitProfileParams("Objects");
    EXPECT_EQ(restored->GetFilter(), "amount > 4");
    EXPECT_EQ(restored->GetSortColumn(), 3);
    EXPECT_FALSE(restored->IsSortAscending());
    // Read with the restored filter and order.
    EXPECT_EQ(Column(*restored, 0), (std::vector<std::string>{"E5", "C3", "B2", "D4", "A1"}));
    EXPECT_EQ(restored->GetColumnWidth(0), 80);
    EXPECT_EQ(restored->GetColumnWidth(3), 0);
    ASSERT_EQ(Selected(*restored), std::vector<int>{2});

    // No row selected at the save: only the widths change, the rest stays.
    restored->SetFilter("amount > 20", true);
    restored->ClearSelection();
    restored->SaveProfileParams();
    EXPECT_EQ(m_profile.ReadResourceProfileString(section, "CBaseList_CurrentFilter", ""),
              "amount > 4");

    // A list of another number of columns ignores the widths; a stored ascending value of
    // 2 means descending.
    m_profile.WriteResourceProfileString(section, "CBaseList_Column_Width", "120,80,");
    m_profile.WriteResourceProfileLong(section, "CBaseList_Sorted_Ascend", 2);
    auto third = MakeList();
    // The result 0 says that the widths were not applied.
    EXPECT_EQ(LoadBaseListSettings(third.get(), section, &m_profile), 0);
    third->InitProfileParams("Objects");
    EXPECT_EQ(third->GetColumnWidth(0), 60);
    EXPECT_FALSE(third->IsSortAscending());
    auto nothing = std::make_unique<CItemList>(&m_db, &m_handler, &m_options, nullptr, nullptr);
    nothing->Init();
    nothing->InitProfileParams("Objects");
    EXPECT_EQ(nothing->GetItemCount(), 0);   // no profile: nothing at all, not even a fill
}

TEST_F(ListTest, AHostileRestoredFilterIsRefusedAndRunsNothing)
{
    for (const char* stored : {"1=1; DROP TABLE dbo.listitems",
                               "code = E'\\''; DELETE FROM dbo.listitems; --'"}) {
        SCOPED_TRACE(stored);
        // Written straight into the profile, past the check in SetFilter, so the text has to be
        // checked again when it is restored.
        m_profile.WriteResourceProfileString("CItemListObjects", "CBaseList_CurrentFilter",
                                             stored);
        auto list = MakeList();
        m_driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_NE(box.text.find("Условие фильтра"), std::string::npos) << box.text;
        });
        list->InitProfileParams("Objects");
        EXPECT_EQ(list->GetFilter(), "");
        // Refusing the filter does not stop the restore: the list is still read, without a
        // condition, and shows all six rows.
        EXPECT_EQ(list->GetItemCount(), 6);
        EXPECT_EQ(Query("SELECT count(*) FROM dbo.listitems"), "6");
    }

    // A restored filter that no longer fits the query: shown, and the list stays empty.
    m_profile.WriteResourceProfileString("CItemListObjects", "CBaseList_CurrentFilter",
                                         "old_column = 3");
    auto stale = MakeList();
    // This text is a single condition and passes the check, so the one box expected here comes
    // from the server's refusal while reading.
    m_driver.AnswerMessageBox(IDOK);
    stale->InitProfileParams("Objects");
    EXPECT_EQ(stale->GetItemCount(), 0);
}

TEST_F(ListTest, ALetterTypedOpensTheSearchWithIt)
{
    auto list = MakeList();
    list->show();
    list->setFocus();
    // No dialog is expected yet, so a search window opening here would be one that nobody answers.
    QTest::keyClick(list.get(), Qt::Key_K);   // an empty list opens nothing
    EXPECT_TRUE(m_driver.AllHandled());
    list->ResetData(false, 0);
    m_driver.HandleDialog<CDlgSearch>([](CDlgSearch& search) {
        auto* edit = search.findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QStringLiteral("k"));
        // The cursor stands after the letter and nothing is selected, so the next key adds to the
        // text instead of replacing it.
        EXPECT_EQ(edit->cursorPosition(), 1);
        EXPECT_FALSE(edit->hasSelectedText());
        search.reject();
    });
    QTest::keyClick(list.get(), Qt::Key_K);
    EXPECT_TRUE(m_driver.AllHandled());
}

TEST_F(ListTest, TheKeysOfItsTableRunItsCommands)
{
    auto list = MakeList();
    list->ResetData(false, 0);
    list->show();
    list->setFocus();
    // Added after the read, so the seventh row can appear only if F5 really reads again.
    Execute("INSERT INTO dbo.listitems VALUES ('G7', 'Вишня', NULL, 1)");
    QTest::keyClick(list.get(), Qt::Key_F5);
    EXPECT_EQ(list->GetItemCount(), 7);
    QTest::keyClick(list.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(list->GetSelectedCount(), 7);
    QTest::keyClick(list.get(), Qt::Key_8, Qt::ControlModifier);
    EXPECT_EQ(list->GetSelectedCount(), 0);
    // Leaves a text to search for but selects nothing. F3 then starts at the top and finds row 1.
    list->Find("абрикос", 1, -1, false, 1);
    QTest::keyClick(list.get(), Qt::Key_F3);
    EXPECT_EQ(Selected(*list), std::vector<int>{1});
}

TEST_F(ListTest, TheContextMenuGoesToTheMainWindowOutsideTheRuntime)
{
    auto list = MakeList();
    list->ResetData(false, 0);
    list->show();
    QWidget mainWindow;
    ui::CommandRouter mainRouter(mainWindow);
    std::vector<std::uint32_t> routed;
    mainRouter.OnCommand(quorcore::ID_BASELIST_REFRESH,
                         [&] { routed.push_back(quorcore::ID_BASELIST_REFRESH); });
    ui::SetMainWindowRouter(&mainRouter);
    // Chooses a command in the menu about to open. It has to be called before ShowContextMenu,
    // which returns only after the popup closes.
    const auto pick = [](std::uint32_t id) {
        QTimer::singleShot(50, [id] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(popup, nullptr);
            for (QAction* action : popup->actions())
                if (action->data().toUInt() == id)
                    action->trigger();
            popup->close();
        });
    };
    // Makes a refresh visible: six rows mean that the list did not get the command, seven that it
    // did.
    Execute("INSERT INTO dbo.listitems VALUES ('G7', 'Вишня', NULL, 1)");
    pick(quorcore::ID_BASELIST_REFRESH);
    list->ShowContextMenu(QPoint(10, 10));
    // The command arrived at the main window's router, and the list, still with six rows, did not
    // run it as well.
    EXPECT_EQ(routed, std::vector<std::uint32_t>{quorcore::ID_BASELIST_REFRESH});
    EXPECT_EQ(list->GetItemCount(), 6);

    quorcore::SetHostIsRuntime(true);
    pick(quorcore::ID_BASELIST_REFRESH);
    list->ShowContextMenu(QPoint(10, 10));
    EXPECT_EQ(list->GetItemCount(), 7);
    // Both settings hold for the whole process. Left as they are, later tests would run as the
    // runtime program, and the pointer would outlive the local router.
    quorcore::SetHostIsRuntime(false);
    ui::SetMainWindowRouter(nullptr);
}

}
