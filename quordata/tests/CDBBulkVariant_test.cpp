// Block columns in memory: per-row reads and writes with conversion, fitting into the
// row's slot, NULL rows, items, copies as views.
#include <quordata/CDBBulkVariant.h>
#include <quordata/CDBVariantEx.h>

#include <odbc/CFieldExchange.h>

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A column of `rows` rows of the type, with arrays as the block exchange makes them.
CDBBulkVariant Column(std::uint32_t type, int rows, int itemSize, std::size_t elementSize)
{
    CDBBulkVariant column;
    column.m_dwType = type;
    column.m_nRows = rows;
    column.m_nItemSize = itemSize;
    // Taken from the allocator the block exchange uses, because the column itself releases its
    // arrays later.
    column.m_pData = AfxAllocRowArray(static_cast<std::size_t>(rows) * elementSize);
    column.m_plLength = static_cast<SQLLEN*>(AfxAllocRowArray(rows * sizeof(SQLLEN)));
    // Every row starts as NULL, so a row that still reads as NULL after a write shows that the
    // write was refused.
    for (int r = 0; r < rows; ++r)
        column.m_plLength[r] = SQL_NULL_DATA;
    return column;
}

TEST(CDBBulkVariant, TextsMustFitTheirSlot)
{
    // A CHAR(10) column: slots of 11 bytes.
    CDBBulkVariant column = Column(DBVT_STRING, 2, 11, 11);
    // One byte of the slot is kept for the terminating zero: ten characters fill 11 bytes, and an
    // eleventh is refused, not cut.
    EXPECT_TRUE(column.PutData(0, "0123456789"));
    EXPECT_EQ(column.m_plLength[0], 10);
    EXPECT_FALSE(column.PutData(0, "0123456789a"));
    const std::uint8_t bytes[11] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k'};
    // Bytes bring no terminator of their own but need the same room in a text column: 11 are
    // refused, 10 go in.
    EXPECT_FALSE(column.PutData(0, bytes, 11));
    EXPECT_TRUE(column.PutData(0, bytes, 10));
    // A number goes in as its digits and is held to the same limit: 12345678901 has 11 digits and
    // is refused, 1234567890 has 10 and fits.
    EXPECT_FALSE(column.PutData(0, std::int64_t{12345678901}));
    EXPECT_TRUE(column.PutData(0, std::int64_t{1234567890}));
    std::string text;
    EXPECT_EQ(column.GetData(0, text, -1), 10);
    EXPECT_EQ(text, "1234567890");
    EXPECT_TRUE(column.PutData(1, 3.7));
    // A Real is written with six decimals, so 3.7 becomes "3.700000", 8 characters long.
    EXPECT_EQ(column.m_plLength[1], 8);
    EXPECT_STREQ(column.GetItemStr(1), "3.700000");
    // The item getters answer only for their own type: a text column has no bytes to point to, so
    // the result is null.
    EXPECT_EQ(column.GetItemBinary(1), nullptr);
    EXPECT_FALSE(column.PutData(2, "x")) << "row 2 is beyond the block";
    // The valid rows are 0 and 1. A row outside the block gives false on either side, without
    // touching the arrays.
    EXPECT_FALSE(column.PutData(-1, "x"));
}

// One text written into a Long column; `stored` is compared only where `accepted` is true.
struct WriteCase
{
    const char* text;
    std::int32_t stored;
    bool accepted;
};

TEST(CDBBulkVariant, TextsIntoNumbersAreDecimalUnlessMarkedHexadecimal)
{
    // "0x1F" is marked hexadecimal and gives 16 + 15 = 31. "1A" has no mark, so it is read as
    // decimal up to the first other character and gives 1, as "10 boxes" gives 10. 99999999999 is
    // above 2147483647, the largest 32-bit value, and is refused.
    const WriteCase cases[] = {
        {"12", 12, true},     {"0x1F", 31, true}, {"1A", 1, true},
        {"10 boxes", 10, true}, {"99999999999", 0, false},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.text);
        CDBBulkVariant column = Column(DBVT_LONG, 1, 0, 4);
        EXPECT_EQ(column.PutData(0, c.text), c.accepted);
        std::int32_t value = 0;
        if (c.accepted) {
            EXPECT_EQ(column.GetData(0, value), 4);
            EXPECT_EQ(value, c.stored);
        } else {
            EXPECT_TRUE(column.IsDataNull(0)) << "a refused write leaves the row";
        }
    }
    CDBBulkVariant flags = Column(DBVT_BOOL, 3, 0, 4);
    flags.PutData(0, "true");
    flags.PutData(1, "1");
    flags.PutData(2, "no");
    const std::int32_t expected[] = {1, 1, 0};
    for (int r = 0; r < 3; ++r) {
        // Starts at a value the column cannot give, so a read that leaves the target alone does
        // not pass for a 0 or a 1.
        std::uint8_t value = 9;
        flags.GetData(r, value);
        EXPECT_EQ(value, expected[r]);
    }
    // The cast picks the text overload, which a bare null would leave ambiguous. A null text is a
    // successful write of NULL, not a refusal.
    EXPECT_TRUE(flags.PutData(0, static_cast<const char*>(nullptr)));
    EXPECT_TRUE(flags.IsDataNull(0));
}

// A decimal column's text read as a Real gives strtod's double to the bit, on the short
// decimals read directly as on everything else: exponents, signs and spaces, texts strtod
// reads only a part of, more digits than a double holds exactly, and a text filling its
// slot to the end.
TEST(CDBBulkVariant, DecimalTextsReadAsRealsGiveWhatStrtodGives)
{
    // 999999999999999 has 15 digits, which a double holds exactly; 9007199254740993 is 2^53 + 1,
    // the first whole number it cannot hold. Such texts lie on both sides of the limit for reading
    // the digits directly.
    std::vector<std::string> texts = {
        "0", "-0.00", "12.", ".5", "-.5", "7", "-1234.50", "999999999999999",
        "99999999.9999999", "0.000000000000001", "9007199254740993", "1234567890.123456",
        "0.1", "0.3", "2.675", "1e5", "-2.5E-3", " 12", "+3", "1.2.3", "12abc", "", "-", ".",
        "inf", "nan", "0x1p3", "00000000000000012.5", "1.0000000000000000000001"};
    // The seed is fixed and the generator's sequence is set by the C++ standard, so a failure
    // comes back in the next run.
    std::mt19937_64 random(20261231);
    char text[40];
    for (int i = 0; i < 100000; ++i) {
        // Money as a numeric(12,2) gives it, and up to 15 digits with the point anywhere.
        const long long cents = static_cast<long long>(random() % 100000000000000ULL);
        // The whole part and the two decimals are printed apart: 1234 cents give "12.34", and 5
        // give "0.05". The sign is chosen separately, so "-0.00" can occur too.
        std::snprintf(text, sizeof text, "%s%lld.%02lld", random() % 2 ? "-" : "",
                      cents / 100, cents % 100);
        texts.push_back(text);
        // Gives 1 to 16 digits. The point may land before the first digit or after the last, which
        // makes texts such as ".5" and "12.".
        const int digits = 1 + static_cast<int>(random() % 16);
        std::string number;
        for (int d = 0; d < digits; ++d)
            number += static_cast<char>('0' + random() % 10);
        number.insert(random() % (number.size() + 1), ".");
        texts.push_back(number);
    }
    constexpr int Slot = 32;
    // One row more than there are texts; it is left for the text that fills its slot.
    CDBBulkVariant column = Column(DBVT_STRING, static_cast<int>(texts.size()) + 1, Slot, Slot);
    for (std::size_t r = 0; r < texts.size(); ++r)
        ASSERT_TRUE(column.PutData(static_cast<int>(r), texts[r].c_str())) << texts[r];
    // The last row's text fills its slot with no end inside it.
    const int last = static_cast<int>(texts.size());
    // Written straight into the slot, because PutData keeps a byte for the terminating zero and
    // would refuse 32 characters. The read has to stop at the stored length: this is the last row,
    // so a search for a zero would run past the block.
    std::memset(column.GetItemStr(last), '5', Slot);
    column.m_plLength[last] = Slot;
    texts.push_back(std::string(Slot, '5'));
    for (std::size_t r = 0; r < texts.size(); ++r) {
        // Starts at 1, so texts without a number, such as "" or "-", must really write the 0 that
        // strtod gives.
        double value = 1;
        ASSERT_EQ(column.GetData(static_cast<int>(r), value), 8) << texts[r];
        const double expected = std::strtod(texts[r].c_str(), nullptr);
        // Compared as bits, because == would take -0.0 for 0.0 and would never find a NaN equal to
        // itself.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(expected))
            << "\"" << texts[r] << "\" read " << value << ", strtod " << expected;
    }
}

TEST(CDBBulkVariant, NumbersConvertAndOverflowIsRefused)
{
    CDBBulkVariant column = Column(DBVT_LONG, 1, 0, 4);
    EXPECT_TRUE(column.PutData(0, 3.7));
    std::int32_t whole = 0;
    column.GetData(0, whole);
    // The fraction is cut, not rounded: 3.7 gives 3.
    EXPECT_EQ(whole, 3);
    CDBBulkVariant shorts = Column(DBVT_SHORT, 1, 0, 2);
    // 70000 does not fit 16 bits; keeping the low ones would store 70000 - 65536 = 4464 without a
    // sign of it.
    EXPECT_FALSE(shorts.PutData(0, std::int32_t{70000})) << "never the low 16 bits";
    EXPECT_TRUE(shorts.PutData(0, std::int32_t{-7000}));
    CDBBulkVariant doubles = Column(DBVT_DOUBLE, 1, 0, 8);
    doubles.PutData(0, -2.9);
    std::int64_t cut = 0;
    EXPECT_EQ(doubles.GetData(0, cut), 8);
    // Cut toward zero, so -2.9 gives -2 and not -3.
    EXPECT_EQ(cut, -2);
    CDBBulkVariant singles = Column(DBVT_SINGLE, 1, 0, 4);
    singles.PutData(0, 1.5f);
    std::string text = "kept";
    EXPECT_EQ(singles.GetData(0, text, -1), 4);
    // A Single becomes text with two decimals, unlike the six a Real gets when written into a text
    // column.
    EXPECT_EQ(text, "1.50");
    DATE_STRUCT date{};
    // A number has no reading as a date. The -1 is the same answer a NULL row gives, so only
    // IsDataNull tells the two apart.
    EXPECT_EQ(singles.GetData(0, date), -1);
}

TEST(CDBBulkVariant, NullRowsLeaveTheTargetAndDatesKeepTheirTime)
{
    CDBBulkVariant dates = Column(DBVT_DATE, 2, 0, sizeof(TIMESTAMP_STRUCT));
    std::string text = "kept";
    EXPECT_EQ(dates.GetData(0, text, -1), -1);
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(dates.PutData(0, TIMESTAMP_STRUCT{2024, 5, 6, 7, 8, 9, 500}));
    // Written over the full timestamp of the line before: the date parts are replaced and the hour
    // 7 stays, but the fraction of 500 is reset to 0.
    EXPECT_TRUE(dates.PutData(0, DATE_STRUCT{2020, 12, 31}));
    TIMESTAMP_STRUCT stamp{};
    EXPECT_EQ(dates.GetData(0, stamp), 16);
    EXPECT_EQ(stamp.year, 2020);
    EXPECT_EQ(stamp.hour, 7) << "the time stays";
    EXPECT_EQ(stamp.fraction, 0u);
    dates.m_pszDateFormat = "%d.%m.%Y";
    // With a format set, the text is built from its strftime-style fields, and the result is the
    // length of that text, 10, not the 16 bytes of the stored value.
    EXPECT_EQ(dates.GetData(0, text, -1), 10);
    EXPECT_EQ(text, "31.12.2020");
    // A text that is no date is refused; the next one is a real leap day and is stored as a full
    // timestamp of 16 bytes.
    EXPECT_FALSE(dates.PutData(1, "no date at all"));
    EXPECT_TRUE(dates.PutData(1, "2000-02-29 23:59:59"));
    EXPECT_EQ(dates.m_plLength[1], 16);
}

TEST(CDBBulkVariant, ItemsAreOwnedCopiesAndSetItemsFitTheSlot)
{
    CDBBulkVariant guids = Column(DBVT_GUID, 1, 0, 16);
    EXPECT_TRUE(guids.PutData(0, "{12345678-0000-0000-0000-000000000000}"));
    CDBVariantEx item;
    // The item gets its own copy of the value, so its m_bRef is false and clearing it cannot reach
    // the row.
    guids.GetItem(0, item);
    EXPECT_EQ(item.m_dwType, DBVT_GUID);
    EXPECT_FALSE(item.m_bRef);
    item.Clear();
    GUID read{};
    EXPECT_EQ(guids.GetData(0, read), 16);
    EXPECT_EQ(read.Data1, 0x12345678u) << "clearing the item leaves the row";

    CDBBulkVariant longs = Column(DBVT_LONG, 1, 0, 4);
    CDBVariantEx value;
    value = std::int32_t{42};
    longs.SetItem(0, value);
    EXPECT_FALSE(longs.IsDataNull(0));
    std::int32_t number = 0;
    longs.GetData(0, number);
    EXPECT_EQ(number, 42);

    CDBBulkVariant texts = Column(DBVT_STRING, 1, 4, 4);
    value = "abcdef";
    texts.SetItem(0, value);
    // SetItem cuts where PutData refuses: of "abcdef" the slot of 4 bytes keeps "abc" and the
    // terminating zero, and the stored length is 3.
    EXPECT_STREQ(texts.GetItemStr(0), "abc");
    EXPECT_EQ(texts.m_plLength[0], 3);
}

TEST(CDBBulkVariant, BytesOutAndWholeValues)
{
    // Bytes need no terminator, so a slot of 4 takes four of them, while a text slot of 4 takes
    // three characters.
    CDBBulkVariant bytes = Column(DBVT_BINARY, 1, 4, 4);
    const std::uint8_t four[4] = {1, 2, 3, 4};
    EXPECT_TRUE(bytes.PutData(0, four, 4));
    // A null buffer of size 0 asks only for the length. With a shorter buffer, as below, the
    // result is the number of bytes copied: 2 of the 4.
    EXPECT_EQ(bytes.GetData(0, nullptr, 0), 4);
    std::uint8_t buffer[2] = {};
    EXPECT_EQ(bytes.GetData(0, buffer, 2), 2);
    std::ostringstream file;
    EXPECT_EQ(bytes.GetData(0, file), 4);
    std::string text;
    bytes.GetData(0, text, -1);
    // Bytes become text as "0x" and two hexadecimal digits for each byte.
    EXPECT_EQ(text, "0x01020304");
    std::istringstream five("12345");
    EXPECT_FALSE(bytes.PutData(0, five)) << "five bytes do not fit four";

    // A value the slot cut, held whole beside it.
    CDBBulkVariant texts = Column(DBVT_STRING, 1, 4, 4);
    texts.PutData(0, "abc");
    // Sets the state a fetch leaves after cutting a value: the length tells the full 10 characters
    // while the slot holds 3. A length beyond the slot is what marks the row as truncated.
    texts.m_plLength[0] = 10;
    EXPECT_TRUE(texts.IsDataTruncated(0));
    // The whole text is kept outside the slot. From then on the row no longer counts as truncated,
    // and GetData gives this text instead of the slot's.
    texts.SetWholeValue(0, "abcdefghij");
    EXPECT_FALSE(texts.IsDataTruncated(0));
    texts.GetData(0, text, -1);
    EXPECT_EQ(text, "abcdefghij");
}

TEST(CDBBulkVariant, ACopyIsAViewThatFreesNothing)
{
    CDBBulkVariant original = Column(DBVT_LONG, 1, 0, 4);
    original.PutData(0, std::int32_t{5});
    {
        CDBBulkVariant view(original);
        // The copy points to the same arrays and does not own them, so neither its Clear nor its
        // destruction may release them. The original must outlive every view of it.
        EXPECT_EQ(view.m_pData, original.m_pData);
        view.Clear();
    }
    std::int32_t value = 0;
    EXPECT_EQ(original.GetData(0, value), 4);
    EXPECT_EQ(value, 5);
    // Clear on the owner releases the arrays and resets the type to 0, leaving an empty column.
    original.Clear();
    EXPECT_EQ(original.m_pData, nullptr);
    EXPECT_EQ(original.m_dwType, 0u);
}

}
