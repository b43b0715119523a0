// Cross tabs built from three row sources: the worked example with a totals row and
// column, data that fits no cell (no-category, error or dropped), rows out of order,
// columns without data removed, the labels by language, 64-bit integer totals, a grid
// showing the tab's totals right under a decimal comma, and the three queries read from
// the repository clone.
#include "BrowserGrid.h"
#include "ShellApp.h"

#include <browsers/CrossTab.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sString.h>
#include <interpreter/sTable.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace browsers;

namespace {

using Table = std::vector<std::vector<std::string>>;

// The column count is given apart from the rows, so a source without rows still has a width: Build
// with no data passes three columns and an empty table.
CrossRows Rows(int columns, Table rows)
{
    return CrossRows{columns, std::move(rows)};
}

// Column 0 is the key that the data refers to, column 1 the heading shown; both key lists ascend.
const CrossRows Months = Rows(2, {{"1", "January"}, {"2", "February"}});
const CrossRows People = Rows(2, {{"10", "first person"}, {"20", "second person"}});
// Each entry is row key, column key, value, sorted by row key and then column key. Person 20 has
// no entry for month 1, which leaves one cell empty in the expected tabs.
const Table Data = {{"10", "1", "5"}, {"10", "2", "7"}, {"20", "2", "3"}};

// The tab's texts, row by row, each row as long as the titles.
Table Texts(const CrossTab& tab)
{
    Table out;
    for (const auto& row : tab.rows) {
        std::vector<std::string> texts;
        // A row may hold fewer cells than there are titles; the missing ones become empty strings,
        // so tests can compare whole tables without caring how short a row was left.
        for (std::size_t i = 0; i < tab.titles.size(); ++i)
            texts.push_back(i < row.size() ? row[i].text : std::string());
        out.push_back(texts);
    }
    return out;
}

// Values are taken as integers through CrossValue{true}; the decimal test calls BuildCrossTab
// itself with false. The default language 1 gives the Russian labels.
CrossTab Build(std::uint32_t flags, const Table& data, int language = 1,
               const CrossRows& columns = Months, const CrossRows& rows = People)
{
    return BuildCrossTab(flags, "Person", columns, rows, Rows(3, data), CrossValue{true},
                         language);
}

TEST(CrossTab, ParsesFlagsAndThreeQueries)
{
    struct Case
    {
        const char* text;
        std::uint32_t flags;
    };
    // The two texts differ in what the parser must accept: hexadecimal flags with braces, and
    // decimal flags with parentheses. Blanks around a query are cut off, and the semicolon inside
    // 'a;b' does not end one.
    for (const Case& c : {Case{" 0x6 {select a, b from m; select k, n from p ; select x, "
                               "y, 'a;b' from d}", 6},
                          Case{"22 (select a, b from m;select k, n from p;select x, y, "
                               "'a;b' from d)", 22}}) {
        SCOPED_TRACE(c.text);
        const CrossTabText text = ParseCrossTab(c.text);
        EXPECT_EQ(text.flags, c.flags);
        EXPECT_EQ(text.columnQuery, "select a, b from m");
        EXPECT_EQ(text.rowQuery, "select k, n from p");
        EXPECT_EQ(text.dataQuery, "select x, y, 'a;b' from d");
    }
}

TEST(CrossTab, WorkedExampleWithTotals)
{
    // The totals column adds along a row, 5 + 7 = 12 and 3 alone; the totals row adds down, 5,
    // then 7 + 3 = 10, and the corner is 15 either way.
    const CrossTab tab = Build(CrossTotalsRow | CrossTotalsColumn, Data);
    ASSERT_TRUE(tab.ok);
    EXPECT_EQ(tab.titles,
              (std::vector<std::string>{"Person", "January", "February", "  Итого"}));
    // Counted from zero over the titles, with the row heading as 0.
    EXPECT_EQ(tab.totalsField, 3);
    EXPECT_EQ(Texts(tab), (Table{{"first person", "5", "7", "12"},
                                 {"second person", "", "3", "3"},
                                 {"  Итого", "5", "10", "15"}}));
}

// titles and texts stay empty for a case with ok false, since the loop checks only the error text
// there.
struct FitCase
{
    const char* what;
    std::uint32_t flags;
    Table data;
    bool ok;
    std::vector<std::string> titles;
    Table texts;
};

TEST(CrossTab, DataThatFitsNoCell)
{
    const std::uint32_t totals = CrossTotalsRow | CrossTotalsColumn;
    const std::vector<std::string> plain{"Person", "January", "February", "  Итого"};
    const std::vector<std::string> withNoCategory{"Person", "January", "February", "  Итого",
                                                  "  Нет категории"};
    Table unknownColumn = Data;
    // Inserted after the two entries of person 10, so the data stays sorted and the only thing
    // wrong with the entry is month 3, which Months does not have.
    unknownColumn.insert(unknownColumn.begin() + 2, {"10", "3", "1"});
    Table unknownRow = Data;
    // Key 30 lies past the last person, so the entry belongs at the end to keep the order.
    unknownRow.push_back({"30", "1", "4"});
    // Both months are known here, but month 2 comes before month 1 within person 10. The column
    // keys are matched going forward, so January's 5 finds its column already passed and counts as
    // fitting no cell.
    Table outOfOrder = {{"10", "2", "7"}, {"10", "1", "5"}, {"20", "2", "3"}};
    // Unmatched values are dropped, refused or kept apart by flag. Kept apart, they stay out of
    // the totals: person 10 shows 12 with 1 beside it. With CrossNoCategoryInTotals the extra
    // column moves in front of the totals and is added, 5 + 7 + 1 = 13, and the corner grows from
    // 15 to 16. The extra column or row appears only where a value needs it, so the unknown row
    // key keeps the plain titles.
    const FitCase cases[] = {
        {"unknown column key, error", totals | CrossMismatchIsError, unknownColumn, false, {}, {}},
        {"unknown column key, no category", totals | CrossNoCategory, unknownColumn, true,
         withNoCategory,
         {{"first person", "5", "7", "12", "1"},
          {"second person", "", "3", "3", ""},
          {"  Итого", "5", "10", "15", "1"}}},
        {"unknown column key, dropped", totals, unknownColumn, true, plain,
         {{"first person", "5", "7", "12"},
          {"second person", "", "3", "3"},
          {"  Итого", "5", "10", "15"}}},
        {"unknown row key, no-category row last", totals | CrossNoCategory, unknownRow, true,
         plain,
         {{"first person", "5", "7", "12"},
          {"second person", "", "3", "3"},
          {"  Итого", "5", "10", "15"},
          {"  Нет категории", "4", "", ""}}},
        {"unknown row key, error", totals | CrossMismatchIsError, unknownRow, false, {}, {}},
        {"columns out of order, no category", totals | CrossNoCategory, outOfOrder, true,
         withNoCategory,
         {{"first person", "", "7", "7", "5"},
          {"second person", "", "3", "3", ""},
          {"  Итого", "", "10", "10", "5"}}},
        {"columns out of order, error", totals | CrossMismatchIsError, outOfOrder, false, {},
         {}},
        {"no category into the totals", totals | CrossNoCategory | CrossNoCategoryInTotals,
         unknownColumn, true,
         {"Person", "January", "February", "  Нет категории", "  Итого"},
         {{"first person", "5", "7", "1", "13"},
          {"second person", "", "3", "", "3"},
          {"  Итого", "5", "10", "1", "16"}}},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.what);
        const CrossTab tab = Build(c.flags, c.data);
        EXPECT_EQ(tab.ok, c.ok);
        if (!c.ok) {
            // Refused cases share one message whether the row key, the column key or the order was
            // at fault.
            EXPECT_EQ(tab.error, "  Неверные данные для построения шахматки.\n  Нет категории.");
            continue;
        }
        EXPECT_TRUE(tab.error.empty());
        EXPECT_EQ(tab.titles, c.titles);
        EXPECT_EQ(Texts(tab), c.texts);
    }
}

TEST(CrossTab, RowsOutOfStepWithTheData)
{
    // Keys 5 and 15 have no data: one lies before the first data row's key, the other between the
    // two that have data.
    const CrossRows people = Rows(2, {{"5", "zero"}, {"10", "first person"},
                                      {"15", "middle"}, {"20", "second person"}});
    // Rows passed over before the first data row and between data rows show only with 0x1.
    EXPECT_EQ(Texts(Build(CrossRowsWithoutData, Data, 1, Months, people)),
              (Table{{"zero", "", ""},
                     {"first person", "5", "7"},
                     {"middle", "", ""},
                     {"second person", "", "3"}}));
    EXPECT_EQ(Texts(Build(0, Data, 1, Months, people)),
              (Table{{"first person", "5", "7"}, {"second person", "", "3"}}));
    // A data row before the first row key goes to the no-category row.
    Table early = Data;
    // Key 7 sorts before the first person, 10, so the front is its place in the order; its month 2
    // is known, which puts the 9 under February.
    early.insert(early.begin(), {"7", "2", "9"});
    EXPECT_EQ(Texts(Build(CrossNoCategory, early)),
              (Table{{"first person", "5", "7"},
                     {"second person", "", "3"},
                     {"  Нет категории", "", "9"}}));
    EXPECT_FALSE(Build(CrossMismatchIsError, early).ok);
    // Data that matches no row at all is an error whatever the flags.
    EXPECT_FALSE(Build(0, Table{{"99", "1", "1"}}).ok);
    // A row query without headings shows the row keys.
    EXPECT_EQ(Texts(Build(0, Data, 1, Months, Rows(1, {{"10"}, {"20"}}))),
              (Table{{"10", "5", "7"}, {"20", "", "3"}}));
}

TEST(CrossTab, EmptyColumnsRemovedAndShapes)
{
    // March has a key but no data. Dropping it must also move the totals column from index 4 to 3,
    // which totalsField has to follow.
    const CrossRows months =
        Rows(2, {{"1", "January"}, {"2", "February"}, {"3", "March"}});
    const CrossTab tab =
        Build(CrossDropEmptyColumns | CrossTotalsColumn | CrossTotalsRow, Data, 1, months);
    ASSERT_TRUE(tab.ok);
    EXPECT_EQ(tab.titles,
              (std::vector<std::string>{"Person", "January", "February", "  Итого"}));
    EXPECT_EQ(tab.totalsField, 3);
    EXPECT_EQ(Texts(tab).back(), (std::vector<std::string>{"  Итого", "5", "10", "15"}));
    // Kept without the flag.
    EXPECT_EQ(Build(CrossTotalsColumn, Data, 1, months).titles.size(), 5u);

    // Two result columns of data cannot build a tab; no rows give the fields alone.
    EXPECT_FALSE(BuildCrossTab(0, "P", Months, People, Rows(2, {{"10", "1"}}), {}, 1).ok);
    // No data at all is accepted, unlike data that matches no row: the four titles remain, and no
    // person is listed.
    const CrossTab empty = Build(CrossTotalsColumn, {});
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.rows.empty());
    EXPECT_EQ(empty.titles.size(), 4u);
}

TEST(CrossTab, LabelsByLanguage)
{
    Table data = Data;
    // Month 3 is unknown, so this blank value lands in the no-category column, in the row of
    // person 10.
    data.insert(data.begin() + 2, {"10", "3", " "});
    // Two values for the same unknown person and the same month meet in one cell, the second of
    // them empty.
    data.push_back({"30", "2", "x"});
    data.push_back({"30", "2", ""});
    for (const auto& [language, total, absent, blank] :
         {std::tuple{1, "  Итого", "  Нет категории", "(пусто)"},
          std::tuple{2, "  Total", "  Absent", "NULL"}}) {
        SCOPED_TRACE(language);
        const CrossTab tab = Build(CrossNoCategory, data, language);
        EXPECT_EQ(tab.titles.back(), absent);
        const Table texts = Texts(tab);
        // The two persons and the no-category row; the checks below rely on that last row being
        // index 2.
        ASSERT_EQ(texts.size(), 3u);
        // A value of blanks only is shown as the language's word for empty, so it can be told from
        // a cell that got no value.
        EXPECT_EQ(texts[0].back(), blank);
        EXPECT_EQ(texts[2][0], absent);
        // Without a totals row the values of a no-category cell are joined, not summed.
        EXPECT_EQ(texts[2][2], std::string("x;") + blank);
        EXPECT_EQ(Texts(Build(CrossTotalsRow | CrossTotalsColumn, Data, language)).back()[0],
                  total);
        EXPECT_EQ(Build(CrossTotalsColumn, Data, language).titles.back(), total);
        // Row key 1 is not among the people, so the build is refused; a message is expected in
        // either language, its wording left unchecked.
        EXPECT_FALSE(Build(CrossMismatchIsError, {{"1", "1", "1"}}, language).error.empty());
    }
}

TEST(CrossTab, IntegerTotalsBeyond32Bits)
{
    // 3000000000 + 2000000000 passes the 32-bit range even unsigned. 9007199254740993 is 2^53 + 1,
    // which a double cannot hold, so the January total 9007202254740993 comes out exact only if
    // the sum is kept in integers.
    const CrossTab tab = Build(CrossTotalsRow | CrossTotalsColumn,
                               {{"10", "1", "3000000000"}, {"10", "2", "2000000000"},
                                {"20", "1", "9007199254740993"}});
    ASSERT_TRUE(tab.ok);
    EXPECT_EQ(Texts(tab)[0][3], "5000000000");
    EXPECT_EQ(Texts(tab)[2][1], "9007202254740993");
}

// The separators are static members of sString and so shared by all cases. The destructor also
// runs when an ASSERT leaves the test early, so '.' and ',' are set again for whatever runs next.
class Separators
{
public:
    Separators(char decimal, char thousand)
    {
        sString::DecimalSep = decimal;
        sString::ThousandSep = thousand;
    }
    ~Separators()
    {
        sString::DecimalSep = '.';
        sString::ThousandSep = ',';
    }
};

TEST(CrossTab, GridShowsTotalsUnderDecimalComma)
{
    Separators separators(',', ' ');
    // The source values carry a decimal point although the separator is now a comma: the
    // separators matter for what is shown, not for how the data is read.
    const CrossTab tab =
        BuildCrossTab(CrossTotalsRow | CrossTotalsColumn, "Person", Months, People,
                      Rows(3, {{"10", "1", "1234.5"}, {"10", "2", "0.25"}, {"20", "2", "1000"}}),
                      CrossValue{false}, 1);
    ASSERT_TRUE(tab.ok);
    // A cell holds a number beside its text; 1234.5 + 0.25 + 1000 gives 2234.75.
    EXPECT_DOUBLE_EQ(tab.rows[2][3].number, 2234.75);

    auto value = browsertest::Field("amount", browsertest::SqlDouble, 12, "Сумма", "%.2x");
    sFieldsManager fields(nullptr, nullptr);
    // The value field serves as the pattern for the columns of figures: the checks below find its
    // mask and flags again on the February field.
    FillCrossTab(tab, *value, fields);
    ASSERT_EQ(fields.GetSize(), 4);
    EXPECT_STREQ(fields.GetsField(0)->GetFldHeading(), "Person");
    EXPECT_STREQ(fields.GetsField(3)->GetFldHeading(), "  Итого");
    EXPECT_STREQ(fields.GetsField(2)->GetFldMask(), "%.2x");
    EXPECT_EQ(fields.GetsField(2)->GetFlags(), value->GetFlags());

    sColumn grid;
    // EmptyForNull is what lets the missing January value of the second person come out as an
    // empty text further down.
    grid.m_BitOptions |= sColumn::EmptyForNull | sColumn::GridLines;
    ASSERT_EQ(grid.BuildByFieldsManager(&fields), 1);
    for (int i = 0; i < fields.GetRecordsCount(); ++i)
        grid.AddRecord(fields.GetRecord(i), 0, -1);
    ASSERT_EQ(grid.GetItemCount(), 3);
    // Goes through the grid's own formatting, so the checks see the text as drawn, with mask and
    // separators applied.
    const auto shown = [&](int row, short column) {
        return grid.GetText(grid.GetColumnInfo(column), grid.GetRecord(row));
    };
    // Column 1 is January: 1234.5 gets two decimals from the mask, a comma, and a space between
    // the thousands.
    EXPECT_EQ(shown(0, 1), "1 234,50");
    EXPECT_EQ(shown(0, 3), "1 234,75");
    EXPECT_EQ(shown(1, 1), "");
    EXPECT_EQ(shown(2, 3), "2 234,75");
    // The label keeps its two leading spaces on the way through the record and the grid.
    EXPECT_EQ(shown(2, 0), "  Итого");

    grid.resize(520, 140);
    grid.show();
    for (short c = 0; c < 4; ++c)
        grid.setColumnWidth(c, 120);
    browsertest::Grab(grid, "cross-tab.png");
}

TEST(CrossTabQueries, ThreeQueriesOfTheDatabase)
{
    ShellApp app;
    // Dropping the tables first lets the test run again on a database where an earlier run left
    // them. amount is bigint because 3000000000 does not fit an integer column.
    ShellApp::Outside(
        "DROP TABLE IF EXISTS dbo.ct_months, dbo.ct_people, dbo.ct_sales; "
        "CREATE TABLE dbo.ct_months (id integer, name varchar(20)); "
        "CREATE TABLE dbo.ct_people (id integer, name varchar(40)); "
        "CREATE TABLE dbo.ct_sales (person integer, month integer, amount bigint); "
        "INSERT INTO dbo.ct_months VALUES (1, 'January'), (2, 'February'); "
        "INSERT INTO dbo.ct_people VALUES (10, 'first person'), (20, 'second person'); "
        "INSERT INTO dbo.ct_sales VALUES (10, 1, 5), (10, 2, 7), (20, 2, 3000000000)");
    // Each query sorts by its keys, because the tab is built by walking the three sources in step;
    // entries out of order would count as fitting no cell.
    const CrossTabText text = ParseCrossTab(
        "0x6 {SELECT id, name FROM dbo.ct_months ORDER BY id; "
        "SELECT id, name FROM dbo.ct_people ORDER BY id; "
        "SELECT person, month, amount FROM dbo.ct_sales ORDER BY person, month}");
    CrossRows sources[3];
    // The order, columns, rows, data, matches the arguments of BuildCrossTab below.
    const std::string* queries[] = {&text.columnQuery, &text.rowQuery, &text.dataQuery};
    for (int i = 0; i < 3; ++i) {
        // A new table is opened for each query and destroyed at the end of the pass; ReadCrossRows
        // has by then taken its rows into sources, which the build uses after the loop.
        sTable table(app.GetFirstConnect(), nullptr);
        ASSERT_EQ(table.Open(CRecordset::snapshot, queries[i]->c_str(), CRecordset::readOnly,
                             false),
                  1);
        sources[i] = ReadCrossRows(table);
    }
    EXPECT_EQ(sources[2].columns, 3);
    // The flags come from the parsed text, and 0x6 asks for both totals. Language 2 labels them "
    // Total"; February adds up to 7 + 3000000000 = 3000000007, and the corner to 3000000012.
    const CrossTab tab =
        BuildCrossTab(text.flags, "Person", sources[0], sources[1], sources[2], {true}, 2);
    ASSERT_TRUE(tab.ok);
    EXPECT_EQ(Texts(tab), (Table{{"first person", "5", "7", "12"},
                                 {"second person", "", "3000000000", "3000000000"},
                                 {"  Total", "5", "3000000007", "3000000012"}}));
}

}
