// The browser grid offscreen: live grids and their posted work, columns from a fields
// manager, cell and colour texts, rows, and grabs of its drawing.
#include <grid/Locator.h>
#include <grid/sColumn.h>
#include <interpreter/sField.h>
#include <shell/CBRItem.h>
#include <interpreter/sFieldsManager.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The ODBC type codes, in the form in which sField takes them.
constexpr int SqlInteger = 4;
constexpr int SqlDouble = 8;
constexpr int SqlVarchar = 12;
constexpr int SqlTimestamp = 93;

// The heading may begin with an alignment mark, which the grid is expected to strip. The mask is
// passed as null, so fields made here have no display format set.
std::unique_ptr<sField> Field(const char* name, int sqlType, const char* heading)
{
    auto field = std::make_unique<sField>(name, sqlType, 12, 0, 1);
    field->SetNameHeadingMask(name, heading, nullptr);
    return field;
}

// A query of a code, a name, an amount, a date and a colour column.
std::unique_ptr<sFieldsManager> Goods()
{
    // The order of these calls fixes the field numbers the tests use throughout: 0 id, 1 name, 2
    // amount, 3 stamp, 4 colour. A field put in between would shift the numbers in AddRow and in
    // the case tables.
    auto fields = std::make_unique<sFieldsManager>(nullptr, nullptr);
    fields->AddField(Field("id", SqlInteger, "Код"));
    fields->AddField(Field("name", SqlVarchar, "Наименование"));
    // The alignment mark is spelled as a backslash and a digit here and as the bare character in
    // the next field, so both spellings get read.
    fields->AddField(Field("amount", SqlDouble, "\\4Сумма"));
    fields->AddField(Field("stamp", SqlTimestamp, "\x03" "Дата"));
    fields->AddField(Field("colour", SqlVarchar, "Цвет"));
    return fields;
}

// The record is moved into the manager, which owns it from then on. The returned pointer is for
// handing to a grid and must not be deleted by the test. An amount given as "" is a null only when
// nullAmount is set as well.
sOneRecord* AddRow(sFieldsManager& fields, const char* id, const char* name, const char* amount,
                   const char* colour, bool nullAmount = false)
{
    // Five is the number of fields in Goods, and the texts below are set by the same field
    // numbers.
    auto record = std::make_unique<sOneRecord>(5);
    record->SetFldText(0, id);
    record->SetFldText(1, name);
    record->SetFldText(2, amount, nullAmount);
    record->SetFldText(3, "2024-05-01");
    record->SetFldText(4, colour);
    return fields.AddRecord(std::move(record));
}

// Nothing is compared with a stored picture: the test fails only if the file can't be written, and
// the drawing itself is there to be looked at.
void Grab(QWidget& widget, const char* name)
{
    // Saving an image doesn't create directories, so the path has to exist first.
    QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
    EXPECT_TRUE(widget.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/") + QString::fromLatin1(name)));
}

// Asks the model rather than the header view, so the answer follows the order of the model's
// columns.
std::string Heading(const sColumn& grid, int column)
{
    return ui::FromQString(grid.model()->headerData(column, Qt::Horizontal).toString());
}

// Work is posted under the grid's identity number and not its pointer, so it can be dropped when
// the number no longer belongs to a live grid.
TEST(sColumn, WorkPostedToAGridThatWentDoesNotRun)
{
    int ran = 0;
    auto grid = std::make_unique<sColumn>();
    const std::int32_t identity = grid->Identity();
    EXPECT_TRUE(sColumn::ValidPtr(grid.get()));
    EXPECT_EQ(sColumn::FromIdentity(identity), grid.get());
    sColumn::PostToGrid(identity, [&](sColumn&) { ++ran; });
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 1);
    // This second post is still queued when the grid is destroyed below, which is the case the
    // test is about. The counter has to stay at the 1 left by the first post.
    sColumn::PostToGrid(identity, [&](sColumn&) { ++ran; });
    // Kept as a bare address to ask ValidPtr about. It must not be dereferenced after the reset.
    const sColumn* gone = grid.get();
    grid.reset();
    EXPECT_FALSE(sColumn::ValidPtr(gone));
    // A new grid, perhaps at the same address, has an identity of its own.
    auto next = std::make_unique<sColumn>();
    EXPECT_NE(next->Identity(), identity);
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 1);
}

TEST(sColumn, ColumnsComeFromTheFieldsManager)
{
    // A manager without fields and a null manager are both answered with 0, and the grid is left
    // marked Unusable.
    sColumn empty;
    sFieldsManager none(nullptr, nullptr);
    EXPECT_EQ(empty.BuildByFieldsManager(&none), 0);
    EXPECT_EQ(empty.BuildByFieldsManager(nullptr), 0);
    EXPECT_TRUE(empty.m_State & sColumn::Unusable);

    auto fields = Goods();
    sColumn grid;
    // Has to be set before the build, which decides then which fields get a list column. With it,
    // the five fields of Goods give four columns, and column n shows field n + 1.
    grid.m_ViewFlags |= sColumn::NoFirstColumn;
    ASSERT_EQ(grid.BuildByFieldsManager(fields.get()), 1);
    EXPECT_FALSE(grid.m_State & sColumn::Unusable);
    EXPECT_TRUE(grid.m_State & sColumn::BuiltOverManager);
    EXPECT_EQ(fields->GetControl(), &grid);
    // The first field has no list column; the others follow in order.
    EXPECT_EQ(grid.GetCountInfo(), 4);
    // GetFieldInfo counts fields and GetColumnInfo counts list columns. Field 0 has no column, so
    // its key is -1, while column 0 belongs to field 1.
    EXPECT_EQ(grid.GetFieldInfo(0)->key, -1);
    EXPECT_EQ(grid.GetColumnInfo(0)->fieldNumber, 1);
    EXPECT_EQ(Heading(grid, 0), "Наименование");
    // "\4" right-aligns and is dropped, character 3 centres.
    EXPECT_EQ(Heading(grid, 1), "Сумма");
    // The role's value can carry vertical alignment bits too, so it is masked before the
    // comparison.
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt()
                  & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_EQ(Heading(grid, 2), "Дата");
    EXPECT_EQ(grid.model()->headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).toInt()
                  & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    // Column 1 is the amount and column 0 the name, as the id has no column here.
    EXPECT_TRUE(grid.GetColumnInfo(1)->flags & sColumn::Numeric);
    EXPECT_TRUE(grid.GetColumnInfo(0)->flags & sColumn::Text);
}

TEST(sColumn, ANullIsTheRowsNullFlagAndTheTextNullIsAText)
{
    auto fields = Goods();
    sColumn grid;
    ASSERT_EQ(grid.BuildByFieldsManager(fields.get()), 1);
    // This record stays outside the manager, as GetText needs just the field's info and a record.
    // Field 3 is never set, which makes it the empty date of the last case.
    sOneRecord record(5);
    record.SetFldText(1, "NULL");
    record.SetFldText(2, "", true);
    record.SetFldText(0, "0");
    struct Case
    {
        // A field number, as GetFieldInfo takes it. The grid here is built without NoFirstColumn,
        // so field 0 has a column as well.
        int field;
        int language;
        std::uint32_t options;
        const char* shown;
    };
    const Case cases[] = {
        {1, 2, 0, "NULL"},               // a text that reads NULL is a text
        {2, 2, 0, "(пусто)"},            // a null number
        {2, 3, 0, "NULL"},
        {2, 2, sColumn::EmptyForNull, ""},
        {0, 2, 0, "0"},
        {0, 2, sColumn::EmptyForZero, ""},
        {3, 2, sColumn::EmptyForZero, "(пусто)"}, // an empty date is a null, never a zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.field) + " " + std::to_string(c.options));
        grid.m_language = c.language;
        // Assigned rather than or-ed, so an option of one case doesn't carry over to the next.
        grid.m_BitOptions = c.options;
        EXPECT_EQ(grid.GetText(grid.GetFieldInfo(static_cast<short>(c.field)), &record), c.shown);
    }
    // A null text is shown as an empty string even with no option set, unlike the null number
    // above, which gets a word in the grid's language.
    sOneRecord nullText(5);
    nullText.SetFldText(1, "", true);
    grid.m_BitOptions = 0;
    EXPECT_EQ(grid.GetText(grid.GetFieldInfo(1), &nullText), "");
}

// A colour text starts with a count and then that many colour numbers, background first, either as
// raw characters or as numbers after backslashes. The call returns where the remaining text
// begins, or null when neither the text nor the fallback gives a colour.
TEST(sColumn, ColourTexts)
{
    struct Case
    {
        const char* text;
        long fallback;
        std::uint32_t background;
        std::uint32_t foreground;
        const char* rest;
    };
    const std::uint32_t none = sColumn::NoColour;
    // The literals are split after the last escape because a hexadecimal escape takes every hex
    // digit that follows: "\x07abc" would be read as one number. In the written form, \12 is
    // decimal twelve and 0x10 is sixteen. A count of 2 with one number leaves the foreground
    // unset.
    const Case cases[] = {
        {"\x02\x04\x07" "abc", 0, sColumn::ColourOfNumber(4), sColumn::ColourOfNumber(7), "abc"},
        {"\x01\x05" "x", 0, sColumn::ColourOfNumber(5), none, "x"},
        {"\\2\\12\\3 rest", 0, sColumn::ColourOfNumber(12), sColumn::ColourOfNumber(3), " rest"},
        {"\\2\\12", 0, sColumn::ColourOfNumber(12), none, ""},
        {"\\1\\0x10", 0, sColumn::ColourOfNumber(16), none, ""},
        {"0", 0, sColumn::ColourOfNumber(253), none, "0"},
        {" plain", 0, none, none, nullptr},
        {" plain", 6, sColumn::ColourOfNumber(6), none, " plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Both start as NoColour for each case, so a colour that the text doesn't give is seen to
        // stay unset.
        std::uint32_t background = none;
        std::uint32_t foreground = none;
        const char* rest =
            sColumn::DefineColorFromText(c.text, c.fallback, &background, &foreground, false);
        EXPECT_EQ(background, c.background);
        EXPECT_EQ(foreground, c.foreground);
        if (c.rest) {
            EXPECT_STREQ(rest, c.rest);
        } else {
            EXPECT_EQ(rest, nullptr);
        }
    }
}

// MakeShortString changes the text in place and returns whether it shortened it. The last argument
// is a margin in pixels that counts against the width.
TEST(sColumn, TextsAreShortenedWithThreeDots)
{
    const QFontMetrics metrics(QApplication::font());
    std::string fits = "короткий";
    EXPECT_FALSE(sColumn::MakeShortString(metrics, fits, 400, 2));
    EXPECT_EQ(fits, "короткий");
    std::string narrow = "длинное наименование";
    // Two pixels are less than the dots themselves need, yet the dots are still what remains: the
    // text never becomes empty.
    EXPECT_TRUE(sColumn::MakeShortString(metrics, narrow, 2, 2));
    EXPECT_EQ(narrow, "...");
    std::string cut = "длинное наименование товара";
    // Exactly wide enough for the first word, the dots and the margin of 2, so the result has to
    // be cut and still fit.
    const int width = metrics.horizontalAdvance(QStringLiteral(u"длинное...")) + 2;
    EXPECT_TRUE(sColumn::MakeShortString(metrics, cut, width, 2));
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    EXPECT_LE(metrics.horizontalAdvance(ui::ToQString(cut)) + 2, width);
    // A text beginning with character 4 is reported as not shortened, even at a width where any
    // other text would become dots.
    std::string picture = "\x04picture";
    EXPECT_FALSE(sColumn::MakeShortString(metrics, picture, 2, 2));
    // At every width the longest beginning that fits beside the dots is kept.
    const std::string whole = "d149231f39b05ae135fa763edb358064";
    const int dots = metrics.horizontalAdvance(QStringLiteral("..."));
    // Starts at the width where just the dots and the margin fit, and ends one pixel before the
    // whole text would fit, since from there on nothing is shortened and the ASSERT would fail.
    for (int width = dots + 2; width < metrics.horizontalAdvance(ui::ToQString(whole)) + 2;
         ++width) {
        std::string shortened = whole;
        ASSERT_TRUE(sColumn::MakeShortString(metrics, shortened, width, 2)) << width;
        // The expected length is found by trying one more character at a time. The beginning and
        // the dots are measured separately and added, and the loop stops one character short of
        // the whole, which is the most a shortened text can keep.
        std::size_t longest = 0;
        while (longest + 1 < whole.size()
               && metrics.horizontalAdvance(ui::ToQString(whole.substr(0, longest + 1))) + 2
                          + dots
                      <= width)
            ++longest;
        EXPECT_EQ(shortened, whole.substr(0, longest) + "...") << width;
    }
}

TEST(sColumn, RowsAreAddedReplacedAndFreed)
{
    auto fields = Goods();
    sColumn grid;
    ASSERT_EQ(grid.BuildByFieldsManager(fields.get()), 1);
    // Puts in a placeholder row that counts as an item but has no record. The first real record
    // takes its place, so the AddRecord calls below return 0 to 4 and not 1 to 5.
    grid.InsertEmptyRecord();
    EXPECT_EQ(grid.GetItemCount(), 1);
    EXPECT_EQ(grid.GetRecord(0), nullptr);
    EXPECT_EQ(ui::FromQString(grid.model()->index(0, 0).data().toString()), "*** Нет Данных ***");
    sOneRecord* rows[5];
    for (int i = 0; i < 5; ++i)
        rows[i] = AddRow(*fields, std::to_string(i).c_str(), "товар", "1", "");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(grid.AddRecord(rows[i], 0, -1), i);
    EXPECT_FALSE(grid.m_State & sColumn::NoData);
    EXPECT_EQ(grid.GetItemCount(), 5);
    sOneRecord other(5);
    // The row is found by the record it shows. After the exchange no row shows rows[1], so the
    // same call made again finds nothing and returns 0.
    EXPECT_EQ(grid.SetRecord(rows[1], &other), 1);
    EXPECT_EQ(grid.GetRecord(1), &other);
    EXPECT_EQ(grid.SetRecord(rows[1], &other), 0);
    grid.FreeRecord(&other);
    EXPECT_EQ(grid.GetItemCount(), 4);
    // The list now holds rows 0, 2, 3 and 4 of the array. Arguments of 1 and 1 remove nothing,
    // while 0 and 3 take away the last two.
    grid.DelItem(1, 1);
    EXPECT_EQ(grid.GetItemCount(), 4);
    grid.DelItem(0, 3);
    EXPECT_EQ(grid.GetItemCount(), 2);
    EXPECT_EQ(grid.GetRecord(0), rows[0]);
    EXPECT_EQ(grid.GetRecord(1), rows[2]);
    // The list is filled again from the manager, which still holds all five records: the exchange
    // and the removals above changed the list and not the manager. The argument becomes the
    // current row.
    EXPECT_EQ(grid.RePopulate(3), 5);
    EXPECT_EQ(grid.GetCurrentRow(), 3);
    EXPECT_EQ(grid.m_MaxRow, 5);
    grid.DeleteItems();
    EXPECT_EQ(grid.GetItemCount(), 0);
    EXPECT_TRUE(grid.m_State & sColumn::NoData);
}

TEST(sColumn, AColourColumnStartingWithAMarkChecksTheRow)
{
    auto fields = Goods();
    sColumn grid;
    ASSERT_EQ(grid.BuildByFieldsManager(fields.get()), 1);
    // The flag makes field 4 the source of the row's colour, so it must be set before DefineColor
    // is called.
    grid.GetFieldInfo(4)->flags |= sColumn::ColourColumn;
    grid.SetCheckBoxes(true);
    sOneRecord* marked = AddRow(*fields, "1", "a", "1", ">4");
    sOneRecord* cleared = AddRow(*fields, "2", "b", "1", "<");
    grid.AddRecord(marked, 0, -1);
    grid.AddRecord(cleared, 0, -1);
    // DefineColor leaves its result in m_FonColor and sets the row's check as a side effect. In
    // ">4" the first character checks the row and the 4 after it is the colour. A lone "<" has no
    // number and ends at colour 253, as the text "0" does in ColourTexts.
    grid.DefineColor(marked, 0, 0);
    EXPECT_EQ(grid.m_FonColor, sColumn::ColourOfNumber(4));
    EXPECT_TRUE(grid.IsChecked(0));
    grid.DefineColor(cleared, 1, 0);
    EXPECT_FALSE(grid.IsChecked(1));
    EXPECT_EQ(grid.m_FonColor, sColumn::ColourOfNumber(253));
}

// Each test gets a fresh grid over the fields of Goods. A failed ASSERT in SetUp keeps the test
// body from running on a half-built grid.
class Pictures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fields = Goods();
        grid = std::make_unique<sColumn>();
        grid->resize(560, 190);
        ASSERT_EQ(grid->BuildByFieldsManager(fields.get()), 1);
    }

    // Members are destroyed in reverse order, so the grid goes before the manager it was built
    // over. Swapping the two declarations would turn that round.
    std::unique_ptr<sFieldsManager> fields;
    std::unique_ptr<sColumn> grid;
};

TEST_F(Pictures, Colours)
{
    grid->GetFieldInfo(4)->flags |= sColumn::ColourColumn;
    grid->m_ViewFlags |= sColumn::NegativeBackground | sColumn::CurrentCellHighlight;
    grid->m_BitOptions |= sColumn::GridLines;
    // The rows cover the different looks in one picture: no colour, both spellings of a colour
    // pair, a plain number, negative amounts, a null amount in the fourth row, and a long name in
    // the current cell.
    const char* names[] = {"Стол письменный", "Кресло", "Шкаф книжный с длинным названием",
                           "Лампа", "Полка"};
    const char* amounts[] = {"1250.50", "-300", "7800", "", "-15.25"};
    const char* colours[] = {"", "\x02\x04\x07", "6", "", "\\2\\4\\2"};
    for (int i = 0; i < 5; ++i)
        grid->AddRecord(AddRow(*fields, std::to_string(i + 1).c_str(), names[i], amounts[i],
                               colours[i], i == 3),
                        0, -1);
    grid->m_CurColumn = 1;
    grid->SetCurrentRow(2);
    grid->show();
    // The window has to be on screen and laid out before it is grabbed, or the picture could show
    // an unfinished state.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    Grab(*grid, "grid-colours.png");
}

TEST_F(Pictures, Checks)
{
    grid->SetCheckBoxes(true);
    for (int i = 0; i < 4; ++i) {
        grid->AddRecord(AddRow(*fields, std::to_string(i + 1).c_str(), "товар", "10", ""), 0, -1);
        // The row must exist before it can be checked. Rows 0 and 2 end up checked, and the
        // current row 1 is an unchecked one.
        grid->SetCheck(i, i % 2 == 0);
    }
    grid->SetCurrentRow(1);
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    EXPECT_TRUE(grid->IsChecked(0));
    EXPECT_FALSE(grid->IsChecked(1));
    Grab(*grid, "grid-checks.png");
}

TEST_F(Pictures, Empty)
{
    grid->InsertEmptyRecord();
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    Grab(*grid, "grid-empty.png");
}

}

namespace {

// Six rows whose names bring in a quote, a backslash and Ё in both cases, and whose amounts hold
// 10 twice in different spellings. The ids are single digits, so the list's content and order can
// be written as one short string such as "426153".
class InMemory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fields = Goods();
        ASSERT_EQ(grid.BuildByFieldsManager(fields.get()), 1);
        const char* names[] = {"Ёжик", "O'Brien", "путь\\к", "ёлка", "Кот", "ЁЖ и уж"};
        const char* amounts[] = {"10", "2.5", "100", "-3", "10.0", "7"};
        for (int i = 0; i < 6; ++i)
            grid.AddRecord(AddRow(*fields, std::to_string(i + 1).c_str(), names[i], amounts[i],
                                  ""),
                           0, -1);
    }
    // Reads the rows in list order. A row without a record, such as the placeholder, adds nothing.
    std::string Ids()
    {
        std::string ids;
        for (int row = 0; row < grid.GetItemCount(); ++row)
            if (const sOneRecord* record = grid.GetRecord(row))
                ids += record->GetFldText(0);
        return ids;
    }

    // The manager is declared first so that it outlives the grid.
    std::unique_ptr<sFieldsManager> fields;
    sColumn grid;
};

TEST_F(InMemory, FiltersByKindModeAndText)
{
    struct Case
    {
        short field;
        std::uint32_t mode;
        const char* text;
        const char* ids;
    };
    // The amounts are 10, 2.5, 100, -3, 10 and 7. Contains with 7 keeps those of 7 or more, ids 1,
    // 3, 5 and 6. Starts with 2.5 keeps those of 2.5 or less, ids 2 and 4.
    const Case cases[] = {
        {1, 0, "ёЖ", "16"},                      // contains, case ignored, Ё and Е apart
        {1, sColumn::MatchStarts, "ё", "146"},
        {1, sColumn::MatchEqual, "кот", "5"},
        {1, 0, "'", "2"},
        {1, 0, "\\", "3"},                       // a backslash matches itself
        {1, 0, "", "123456"},
        {2, sColumn::MatchEqual, "10", "15"},    // numbers equal as numbers
        {2, 0, "7", "1356"},                     // contains: at least the number
        {2, sColumn::MatchStarts, "2.5", "24"},  // starts: at most the number
        {2, 0, "abc", ""},                       // a non-number matches no number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.mode));
        // The mode lives in two bits of m_State, and contains is the absence of both, so they are
        // cleared before the case's own is set.
        grid.m_State = (grid.m_State & ~(sColumn::MatchEqual | sColumn::MatchStarts)) | c.mode;
        // The answer is 1 even when no row passes: it says that the filter was applied, not that
        // something was found.
        ASSERT_EQ(grid.SetFiltr(c.field, c.text, 0), 1);
        EXPECT_EQ(Ids(), c.ids);
        // One character per id makes the string's length the number of rows that passed.
        EXPECT_EQ(grid.m_Filtered, static_cast<int>(std::strlen(c.ids)));
        EXPECT_EQ(grid.DelFiltr(), 1);
        EXPECT_EQ(Ids(), "123456");
    }
    // "?" patterns are refused.
    EXPECT_EQ(grid.SetFiltr(1, "?к", 0), 0);
    EXPECT_EQ(Ids(), "123456");
}

TEST_F(InMemory, RowsThatGoWhileFilteredDoNotComeBackWithTheRest)
{
    grid.m_State |= sColumn::MatchStarts;
    ASSERT_EQ(grid.SetFiltr(1, "ё", 0), 1);
    ASSERT_EQ(Ids(), "146");
    // A row freed under the filter: removing the filter brings back the others only.
    grid.FreeRecord(grid.GetRecord(1));
    EXPECT_EQ(Ids(), "16");
    EXPECT_EQ(grid.DelFiltr(), 1);
    EXPECT_EQ(Ids(), "12356");
    // The list emptied under a filter (its records freed with it): the filter is over.
    ASSERT_EQ(grid.SetFiltr(1, "ё", 0), 1);
    grid.DeleteItems();
    EXPECT_FALSE(grid.HasFilterCache());
    EXPECT_FALSE(grid.m_State & sColumn::FilterActive);
    // Removing a filter that is no longer there still answers 1, while setting one on an empty
    // list answers 0.
    EXPECT_EQ(grid.DelFiltr(), 1);
    EXPECT_EQ(Ids(), "");
    EXPECT_EQ(grid.SetFiltr(1, "ё", 0), 0);
}

TEST_F(InMemory, SortingTogglesAndRemovingAFilterGivesTheOldOrder)
{
    // The sort works on the current column. Ids 1 and 5 both have the amount 10 and keep the order
    // 1, 5 in both directions, so sorting down is not simply the first result reversed.
    grid.m_CurColumn = 2;
    grid.OnSortItems(false);
    EXPECT_EQ(Ids(), "426153");
    EXPECT_TRUE(grid.GetColumnInfo(2)->flags & sColumn::SortedUp);
    grid.OnSortItems(false);
    EXPECT_EQ(Ids(), "315624");
    EXPECT_TRUE(grid.GetColumnInfo(2)->flags & sColumn::SortedDown);
    grid.m_CurColumn = 1;
    // Texts by their case-folded code page 1251 bytes, as every comparison of the system.
    grid.OnSortItems(false);
    // In code page 1251 ё comes before а, so the three names with Ё stand ahead of Кот, and the
    // Latin O'Brien is first. Id 6 precedes id 1 because after "ёж" a space is less than "и".
    EXPECT_EQ(Ids(), "261453");
    // Filtered, then sorted the other way: removing the filter brings back the order it had.
    ASSERT_EQ(grid.SetFiltr(1, "о", 0), 1);
    EXPECT_EQ(Ids(), "5");
    // Just the one row left by the filter is sorted here, so the order saved with the filter stays
    // what it was.
    grid.OnSortItems(false);
    EXPECT_EQ(grid.DelFiltr(), 1);
    EXPECT_EQ(Ids(), "261453");
    // Seek begins at this row and moves it past the row it finds, so repeating the call walks
    // through the matches: row 1, then row 2, then null.
    int start = 0;
    EXPECT_EQ(grid.Seek(1, "ЁЖ", 0, &start, true), grid.GetRecord(1));
    EXPECT_EQ(start, 2);
    EXPECT_EQ(grid.Seek(1, "ЁЖ", 0, &start, true), grid.GetRecord(2));
    EXPECT_EQ(grid.Seek(1, "ЁЖ", 0, &start, true), nullptr);
}

}

namespace {

TEST_F(InMemory, TheLocatorIsAskedWithTheColumnAndItsAnswerSetsTheModes)
{
    std::vector<grid::LocatorRequest> asked;
    grid::LocatorAnswer answer{true, "ёж", grid::LocatorRestrictTitle, grid::LocatorEqual};
    // SetLocator returns the locator it replaces. The lambda refers to locals of this test, so the
    // earlier one is put back before they go.
    const grid::Locator previous = grid::SetLocator([&](const grid::LocatorRequest& request) {
        asked.push_back(request);
        return answer;
    });
    // The request is put together from the grid's state: the text from m_SearchText, the title
    // from SearchMode, the type from the two match bits, and the history key from the column's
    // heading.
    grid.m_CurColumn = 1;
    grid.m_SearchText = "ё";
    grid.m_State |= sColumn::SearchMode;
    ASSERT_EQ(grid.GetLocator(), 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "ё");
    EXPECT_EQ(asked[0].title, grid::LocatorSearchTitle);
    EXPECT_EQ(asked[0].type, grid::LocatorContains);
    EXPECT_EQ(asked[0].historyKey, "Наименование");
    EXPECT_EQ(asked[0].field, grid.GetColumnInfo(1)->field);
    EXPECT_EQ(grid.m_SearchText, "ёж");
    EXPECT_FALSE(grid.m_State & sColumn::SearchMode);
    // Equal is stored as both match bits together, starts as MatchStarts alone and contains as
    // neither. Reading the type back must therefore look at MatchEqual first.
    EXPECT_TRUE(grid.m_State & sColumn::MatchEqual);
    EXPECT_TRUE(grid.m_State & sColumn::MatchStarts);
    // The next opening shows what the last one ended with; a cancel changes nothing.
    answer = {false, "x", grid::LocatorSearchTitle, grid::LocatorContains};
    EXPECT_EQ(grid.GetLocator(), 0);
    EXPECT_EQ(asked[1].title, grid::LocatorRestrictTitle);
    EXPECT_EQ(asked[1].type, grid::LocatorEqual);
    EXPECT_EQ(grid.m_SearchText, "ёж");
    answer = {true, "к", grid::LocatorSearchTitle, grid::LocatorStarts};
    EXPECT_EQ(grid.GetLocator(), 1);
    EXPECT_TRUE(grid.m_State & sColumn::SearchMode);
    EXPECT_TRUE(grid.m_State & sColumn::MatchStarts);
    EXPECT_FALSE(grid.m_State & sColumn::MatchEqual);
    grid::SetLocator(previous);
    EXPECT_EQ(grid.GetLocator(), 0);
}

}

namespace {

TEST_F(InMemory, Keys)
{
    grid.resize(600, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.SetCurrentRow(0);
    std::vector<int> commands;
    // Collects the commands instead of passing them to a view.
    grid.m_postCommand = [&](int command) { commands.push_back(command); };
    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        int column;                     // the current column after the key
        const char* clipboard;          // or null
        const char* firstHeading;       // or null
    };
    // The cases build on each other: each key acts on the column where the one before left the
    // grid, so their order matters. Ctrl+C copies the current cell and Ctrl+Insert the whole row,
    // where the empty colour leaves the bar at the end. Ctrl with an arrow moves the column
    // itself, and the current column goes with it.
    const Case cases[] = {
        {Qt::Key_Right, Qt::NoModifier, 1, nullptr, nullptr},
        {Qt::Key_End, Qt::NoModifier, 4, nullptr, nullptr},
        {Qt::Key_Home, Qt::NoModifier, 0, nullptr, nullptr},
        {Qt::Key_Left, Qt::NoModifier, 0, nullptr, nullptr},
        {Qt::Key_C, Qt::ControlModifier, 0, "1", nullptr},
        {Qt::Key_Insert, Qt::ControlModifier, 0, "1|Ёжик|10|2024-05-01|", nullptr},
        // Ctrl+Left on the first column wraps it to the end.
        {Qt::Key_Left, Qt::ControlModifier, 4, nullptr, "Наименование"},
        {Qt::Key_Right, Qt::ControlModifier, 0, nullptr, "Код"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        QTest::keyClick(&grid, static_cast<Qt::Key>(c.key), c.modifiers);
        EXPECT_EQ(grid.m_CurColumn, c.column);
        if (c.clipboard) {
            EXPECT_EQ(ui::FromQString(QApplication::clipboard()->text()), c.clipboard);
        }
        if (c.firstHeading) {
            EXPECT_EQ(Heading(grid, 0), c.firstHeading);
        }
    }
    // Shift+Home makes the column one character wide; Shift+Left stops at three.
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ShiftModifier);
    const int character = QFontMetrics(grid.font()).averageCharWidth();
    EXPECT_EQ(grid.columnWidth(0), character);
    // Three characters are the least width this key leaves, so from a width of one the column
    // grows instead of shrinking.
    QTest::keyClick(&grid, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(grid.columnWidth(0), 3 * character);
    // Backspace posts the view's command 3806; it runs later, once.
    QTest::keyClick(&grid, Qt::Key_Backspace);
    EXPECT_TRUE(commands.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(commands, std::vector<int>{sColumn::RestoreCommand});
}

TEST(sColumn, ACommandPostedByAGridThatWentDoesNotRun)
{
    auto fields = Goods();
    int commands = 0;
    {
        // The inner scope destroys the grid while its command is still queued. The counter and the
        // manager are declared outside, so they outlive it.
        sColumn grid;
        ASSERT_EQ(grid.BuildByFieldsManager(fields.get()), 1);
        grid.m_postCommand = [&](int) { ++commands; };
        QTest::keyClick(&grid, Qt::Key_Backspace);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(commands, 0);
}

TEST(sColumn, DecimalsRewriteANumberColumnsMask)
{
    struct Case
    {
        int sqlType;
        const char* mask;
        int decimals;
        const char* result;
    };
    // The precision is replaced, or put in where there is none, while the width, the minus and the
    // final letter stay. An empty mask of a double gets a new one. A mask without a percent sign,
    // negative decimals, and the integer, date and text columns are left as they are.
    const Case cases[] = {
        {SqlDouble, "%12.2f", 3, "%12.3f"},
        {SqlDouble, "%f", 3, "%.3f"},
        {SqlDouble, "%-8f", 1, "%-8.1f"},
        {SqlDouble, "%.2x", 0, "%.0x"},
        {SqlDouble, "", 2, "%.2x"},
        {SqlDouble, "-ZZZ.ZZ", 4, "-ZZZ.ZZ"},
        {SqlDouble, "%12.2f", -1, "%12.2f"},
        {SqlInteger, "%d", 2, "%d"},
        {SqlTimestamp, "%x", 2, "%x"},
        {SqlVarchar, "", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " " + std::to_string(c.decimals));
        sField field("n", c.sqlType, 12, 2, 1);
        field.SetNameHeadingMask(nullptr, nullptr, c.mask);
        // SetDecimals is static and gets a hand-made column info, so no grid is needed. The new
        // mask is written into the field itself, which is why the field is read afterwards.
        sColumnInfo info;
        info.field = &field;
        info.flags = field.GetFlags();
        sColumn::SetDecimals(info, c.decimals);
        EXPECT_STREQ(field.GetFldMask(), c.result);
    }
}

TEST_F(InMemory, ATypedCharacterOpensTheLocatorToSearchOrRestrict)
{
    std::vector<grid::LocatorRequest> asked;
    grid::LocatorAnswer answer{true, "ё", grid::LocatorRestrictTitle, grid::LocatorStarts};
    const grid::Locator previous = grid::SetLocator([&](const grid::LocatorRequest& request) {
        asked.push_back(request);
        return answer;
    });
    grid.resize(400, 200);
    grid.m_CurColumn = 1;
    grid.SetCurrentRow(0);
    // The typed character becomes the text offered by the locator, and the answer's text is what
    // is used. Restricting to names that start with "ё" leaves ids 1, 4 and 6.
    QTest::keyClick(&grid, 'x');
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "x");
    EXPECT_EQ(Ids(), "146");
    // Nothing passes: the next character removes that filter before it asks again.
    answer = {true, "нет", grid::LocatorRestrictTitle, grid::LocatorContains};
    QTest::keyClick(&grid, 'y');
    EXPECT_EQ(Ids(), "");
    // A search hides no rows but moves the current one: all six are back, and Кот, id 5, is row 4.
    answer = {true, "кот", grid::LocatorSearchTitle, grid::LocatorContains};
    QTest::keyClick(&grid, 'k');
    EXPECT_EQ(Ids(), "123456");
    EXPECT_EQ(grid.GetCurrentRow(), 4) << "the search found Кот";
    // Cancelled: nothing changes.
    answer.confirmed = false;
    QTest::keyClick(&grid, 'z');
    EXPECT_EQ(grid.GetCurrentRow(), 4);
    // The locator was asked for the cancelled key too, so it was the refused answer that left the
    // grid alone.
    EXPECT_EQ(asked.size(), 4u);
    grid::SetLocator(previous);
}

}

namespace {

// Fitting the columns to a width: equal shares, or with force the difference shared (a
// column counted at most 600 pixels, and no change for a share of -1 to 1); the interior
// grid fitted the same way without force.
TEST(sColumn, ColumnsFitAWidthByEqualSharesOrByTheDifference)
{
    // The first column takes whatever the others leave: 503 gives four columns 100 and the first
    // 103. With force, 400 less the 350 in use is 50, or 10 each. In the last case the widths
    // count as 1130, so each share is 10, the wide column goes from 700 to 710, and 1180 less the
    // other four leaves 210 for the first.
    const struct
    {
        const char* fit;
        std::vector<int> before;
        int width;
        bool force;
        std::vector<int> after;
    } cases[] = {
        {"equal shares, the rest to the first", {50, 60, 70, 80, 90}, 503, false,
         {103, 100, 100, 100, 100}},
        {"the difference shared", {50, 60, 70, 80, 90}, 400, true, {60, 70, 80, 90, 100}},
        {"a share of 1 changes nothing", {50, 60, 70, 80, 90}, 357, true, {50, 60, 70, 80, 90}},
        {"a share of -1 changes nothing", {50, 60, 70, 80, 90}, 345, true, {50, 60, 70, 80, 90}},
        {"a wide column counts as 600 and keeps its width", {300, 60, 700, 80, 90}, 1180, true,
         {210, 70, 710, 90, 100}},
    };
    auto fields = Goods();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fit);
        sColumn grid;
        sColumn interior;
        grid.resize(600, 200);
        grid.SetInterier(&interior);
        ASSERT_EQ(grid.BuildByFieldsManager(fields.get()), 1);
        // The widths are set after the build, since the columns don't exist before it.
        for (int i = 0; i < 5; ++i)
            grid.setColumnWidth(i, c.before[static_cast<std::size_t>(i)]);
        grid.ResizeColumn(c.width, c.force);
        std::vector<int> after;
        for (int i = 0; i < 5; ++i)
            after.push_back(grid.columnWidth(i));
        EXPECT_EQ(after, c.after);
        // The build makes the grid the manager's control, and the manager outlives the grid of
        // each case, so the two are parted before the grid goes out of scope.
        fields->FreeControl(&grid);
    }
    // The interior grid's columns share the grid's width.
    CBRBrowser browser;
    browser.m_columns = {{0x8, 0, ""}, {0x8 | 0x4, 0, ""}};
    sColumn grid;
    sColumn interior;
    grid.resize(600, 200);
    grid.m_pResource = &browser;
    grid.SetInterier(&interior);
    ASSERT_EQ(grid.BuildByFieldsManager(fields.get()), 1);
    // The build of the outer grid also fills the interior one, with one column for each entry of
    // the browser's list. The resource and the interior grid must therefore both be set
    // beforehand.
    ASSERT_EQ(interior.model()->columnCount(), 2);
    // The width passed in is what gets shared, not the grid's own 600: 300 over two columns is 150
    // each.
    grid.ResizeColumnInterier(300, false);
    EXPECT_EQ(interior.columnWidth(0), 150);
    EXPECT_EQ(interior.columnWidth(1), 150);
    fields->FreeControl(&grid);
}

}
