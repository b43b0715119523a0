// Timestamps of a block read as text: the texts are the driver's own, for every form the
// server sends, read through the server's cursor and through the driver's result.
#include <odbc/CDatabase.h>
#include <odbc/CFieldExchange.h>
#include <odbc/CRecordset.h>
#include <testing/DatabaseQuery.h>
#include <testing/TestDatabase.h>

#include <gtest/gtest.h>

#include <sqlext.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Checks that timestamp, date and time columns read in blocks into text slots come out exactly as
// the driver itself writes them. TextBlock binds one column in blocks of three rows, reports the C
// type that was bound and collects the rows. For each StampCase the test sets the session's time
// zone, reads the query one value at a time for the expected texts, then opens a TextBlock in
// three ways and compares. Both reads share one connection, because the zone belongs to the
// session. NarrowBlock binds a slot too small for a full timestamp, and its column has to stay a
// text.
constexpr odbc::TextDialect Native = odbc::TextDialect::Native;
// Bytes for one value, the terminator included. ReadAll steps through the buffer by the same
// number, so the third row of a block starts at byte 160.
constexpr int SlotBytes = 80;

// The first column of a query, read in blocks of three rows into a text block, as the
// interpreter's tables and the dynamic records read every column.
class TextBlock : public CRecordset
{
public:
    explicit TextBlock(CDatabase* database) : CRecordset(database)
    {
        // Has to match the number of RFX calls in DoBulkFieldExchange, which is one.
        m_nFields = 1;
        // Set before Open, so that the buffers are bound for this many rows. Every case has at
        // least four rows, so each one needs a second block.
        SetRowsetSize(3);
    }

    void DoBulkFieldExchange(CFieldExchange* pFX) override
    {
        pFX->SetFieldType(CFieldExchange::outputColumn);
        RFX_Text_Bulk(pFX, "v", &m_values, &m_lengths, SlotBytes);
    }

    // The C type the driver fills for the column.
    SQLSMALLINT BoundType() const
    {
        // The application's row descriptor holds what was bound, not what the server's column is,
        // so it shows whether the recordset chose structures or characters.
        SQLHDESC rows = SQL_NULL_HDESC;
        SQLGetStmtAttr(m_hstmt, SQL_ATTR_APP_ROW_DESC, &rows, 0, nullptr);
        // Zero is neither of the C types the tests expect, so a call that fails shows up as a
        // mismatch.
        SQLSMALLINT type = 0;
        SQLGetDescField(rows, 1, SQL_DESC_CONCISE_TYPE, &type, 0, nullptr);
        return type;
    }

    // Every row from the first on, nulls as nullopt.
    std::vector<std::optional<std::string>> ReadAll()
    {
        std::vector<std::optional<std::string>> read;
        // MoveNext goes on by a whole block. Seven rows come as 3, 3 and 1, and GetRowsFetched
        // keeps the last pass to the one slot that was filled.
        for (; !IsEOF(); MoveNext())
            for (std::uint32_t r = 0; r < GetRowsFetched(); ++r) {
                const SQLLEN length = m_lengths[r];
                // The length alone tells a null from a value: an empty text would have length 0
                // and stay a value.
                if (length == SQL_NULL_DATA)
                    read.emplace_back();
                else
                    read.emplace_back(std::string(m_values + r * SlotBytes,
                                                  static_cast<std::size_t>(length)));
            }
        return read;
    }

    // Filled through the addresses given to RFX_Text_Bulk; nothing in this class allocates or
    // frees them, and they can be read only while the recordset is open on a block.
    char* m_values = nullptr;
    SQLLEN* m_lengths = nullptr;
};

// A query runs once for the expected texts and again for each way of opening. The rows are
// compared by position, so every query orders by n.
struct StampCase
{
    const char* label;
    // The session's time zone while the rows are read.
    const char* zone;
    // Rows of one column v, in order.
    const char* query;
    // The column is read as structures (timestamps), else as text.
    bool structures;
};

// The texts depend on zone and precision. In Asia/Kolkata the value 10:00:00+03 is 07:00 in UTC
// and 12:30 for the session; timestamp(0) rounds 10:00:00.6 to 10:00:01 before the row is sent.
const StampCase StampCases[] = {
    {"fractions of every length", "UTC",
     "SELECT v::timestamp FROM (VALUES (1, '2020-05-06 07:08:09.1'), (2, '2020-05-06 "
     "07:08:09.12'), (3, '2020-05-06 07:08:09.123'), (4, '2020-05-06 07:08:09.1234'), (5, "
     "'2020-05-06 07:08:09.12345'), (6, '2020-05-06 07:08:09.123456'), (7, '2020-05-06 "
     "07:08:09.000001'), (8, '2020-05-06 07:08:09.100000'), (9, '2020-05-06 "
     "07:08:09.999999'), (10, '2020-05-06 07:08:09.010')) t(n, v) ORDER BY n",
     true},
    {"zero fraction, midnight, leap days", "UTC",
     "SELECT v::timestamp FROM (VALUES (1, '2021-03-04 00:00:00'), (2, '2021-03-04 "
     "23:59:59'), (3, '2024-02-29 12:00:00'), (4, '2000-02-29 00:00:00.5'), (5, "
     "'1900-02-28 23:59:59'), (6, '1970-01-01 00:00:00'), (7, '1969-12-31 "
     "23:59:59.999999')) t(n, v) ORDER BY n",
     true},
    {"years before 1000 and before Christ", "UTC",
     "SELECT v::timestamp FROM (VALUES (1, '0001-01-01 00:00:00'), (2, '0099-12-31 "
     "23:59:59.99'), (3, '0999-06-15 08:30:00'), (4, '0001-12-31 23:59:59 BC'), (5, "
     "'0044-03-15 12:00:00.25 BC'), (6, '4713-01-01 00:00:00 BC'), (7, '0801-02-29 "
     "00:00:00 BC')) t(n, v) ORDER BY n",
     true},
    {"infinity, the last day and what the driver cannot parse", "UTC",
     "SELECT v::timestamp FROM (VALUES (1, 'infinity'), (2, '-infinity'), (3, '9999-12-31 "
     "23:59:59'), (4, '9999-12-31 23:59:59.999999'), (5, '10000-01-01 00:00:00'), (6, "
     "'294276-12-31 23:59:59.999999'), (7, '4713-11-24 00:00:00 BC')) t(n, v) ORDER BY n",
     true},
    {"midnights around today beside the values the driver cannot parse", "UTC",
     "SELECT v FROM (VALUES (1, current_date::timestamp), (2, '12345-06-07 00:00:00'), (3, "
     "current_date - 1 + time '00:00'), (4, current_date + 1 + time '00:00'), (5, "
     "current_date + time '00:00:00.000001'), (6, current_date + time '12:00'), (7, "
     "'10000-01-01 00:00:00'), (8, current_date::timestamp), (9, current_date - 2 + "
     "time '00:00')) t(n, v) ORDER BY n",
     true},
    {"nulls between values", "UTC",
     "SELECT v::timestamp FROM (VALUES (1, NULL), (2, '2022-01-01 01:02:03'), (3, NULL), "
     "(4, NULL), (5, '10000-01-01 00:00:00'), (6, NULL)) t(n, v) ORDER BY n",
     true},
    {"precisions of the type", "UTC",
     "SELECT v FROM (VALUES (1, timestamp(0) '2020-01-01 10:00:00.6'), (2, timestamp(3) "
     "'2020-01-01 10:00:00.1239'), (3, timestamp(2) '2020-01-01 10:00:00.129'), (4, timestamp(6) '2020-01-01 "
     "10:00:00.0000005')) t(n, v) ORDER BY n",
     true},
    {"with time zone, east of Greenwich by a half hour", "Asia/Kolkata",
     "SELECT v::timestamptz FROM (VALUES (1, '2020-01-01 10:00:00+03'), (2, '2020-07-01 "
     "10:00:00.5-08'), (3, '1900-02-28 00:00:00.123456+05:30'), (4, 'infinity'), (5, "
     "'0044-03-15 12:00:00+00 BC'), (6, '1969-12-31 23:59:59.999999+00')) t(n, v) ORDER BY n",
     true},
    {"with time zone, west of Greenwich in summer", "America/Los_Angeles",
     "SELECT v::timestamptz FROM (VALUES (1, '2020-07-01 10:00:00+00'), (2, '2020-01-01 "
     "00:00:00-08'), (3, current_date::timestamptz), (4, '-infinity')) t(n, v) ORDER BY n",
     true},
    {"dates stay texts", "UTC",
     "SELECT v::date FROM (VALUES (1, '2024-02-29'), (2, '0044-03-15 BC'), (3, 'infinity'), "
     "(4, '10000-01-01'), (5, NULL)) t(n, v) ORDER BY n",
     false},
    {"times stay texts", "UTC",
     "SELECT v FROM (VALUES (1, time '00:00:00'), (2, time '23:59:59.999999'), (3, time "
     "'12:00:00.5'), (4, time '24:00:00')) t(n, v) ORDER BY n",
     false},
    {"times with zone stay texts", "UTC",
     "SELECT v::timetz FROM (VALUES (1, '10:00:00+03'), (2, '23:59:59.25-08'), (3, '00:00:00+05:30'), "
     "(4, NULL)) t(n, v) ORDER BY n",
     false},
};

class BlockTimestamps : public ::testing::TestWithParam<StampCase>
{
protected:
    void SetUp() override { ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str())); }

    CDatabase db;
};

TEST_P(BlockTimestamps, ReadAsTextTheyAreTheDriversOwnTexts)
{
    const StampCase& c = GetParam();
    // Comes before any read, so that the expected texts and the blocks are made in the same zone.
    db.ExecuteSQL((std::string("SET TIME ZONE '") + c.zone + "'").c_str(), Native);
    // The driver's text binding of the same rows, one value at a time.
    std::vector<std::optional<std::string>> expected;
    for (const testsupport::Row& row : testsupport::QueryRows(db, c.query, Native))
        expected.push_back(row[0]);
    // Four rows are the fewest that go past a block of three. A shorter case would never test the
    // step to the next block.
    ASSERT_GT(expected.size(), 3u) << c.label;

    struct Opening
    {
        unsigned type;
        std::uint32_t options;
    };
    // The server's cursor, the driver's result, and a forward read of the cursor.
    for (const Opening opening : {Opening{CRecordset::snapshot, CRecordset::readOnly},
                                  Opening{CRecordset::snapshot, CRecordset::executeDirect},
                                  Opening{CRecordset::forwardOnly, CRecordset::readOnly}}) {
        TextBlock block(&db);
        // With useMultiRowFetch the recordset calls DoBulkFieldExchange and fills three slots at a
        // time; the flag is added to the options of every opening.
        ASSERT_TRUE(block.Open(opening.type, c.query,
                               opening.options | CRecordset::useMultiRowFetch))
            << c.label;
        // Equal texts alone would not show which way they were made. This tells structures turned
        // into text from a column bound as text all along.
        EXPECT_EQ(block.BoundType(), c.structures ? SQL_C_TYPE_TIMESTAMP : SQL_C_CHAR)
            << c.label;
        EXPECT_EQ(block.ReadAll(), expected)
            << c.label << ", type " << opening.type << ", options " << opening.options;
        // A forward-only recordset cannot go back, so the repositioning below is left to the two
        // snapshots.
        if (opening.type == CRecordset::forwardOnly)
            continue;
        // Read again from a block that starts in the middle, and back to the first.
        block.SetAbsolutePosition(2);
        ASSERT_FALSE(block.IsEOF()) << c.label;
        // Positions count from one and the expected texts from zero: slot 0 of a block that starts
        // at row 2 is expected[1], in the first case the value with fraction .12.
        EXPECT_EQ(block.m_lengths[0] == SQL_NULL_DATA
                      ? std::optional<std::string>()
                      : std::optional<std::string>(std::string(
                          block.m_values, static_cast<std::size_t>(block.m_lengths[0]))),
                  expected[1])
            << c.label;
        // ReadAll starts from the current block, which now begins at row 2; without this step the
        // first row would be missing.
        block.MoveFirst();
        EXPECT_EQ(block.ReadAll(), expected) << c.label << ", options " << opening.options;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, BlockTimestamps, ::testing::ValuesIn(StampCases));

// A slot too small for the longest text keeps the column a text, cut as the driver cuts it.
class NarrowBlock : public TextBlock
{
public:
    using TextBlock::TextBlock;
    void DoBulkFieldExchange(CFieldExchange* pFX) override
    {
        pFX->SetFieldType(CFieldExchange::outputColumn);
        RFX_Text_Bulk(pFX, "v", &m_values, &m_lengths, 20);
    }
};

// ReadAll steps by SlotBytes and does not fit slots of 20 bytes, so this test looks at slot 0
// directly.
TEST(BlockTimestampsNarrow, ASlotWithoutRoomForEveryFormStaysAText)
{
    CDatabase db;
    ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
    NarrowBlock block(&db);
    ASSERT_TRUE(block.Open(CRecordset::snapshot,
                           "SELECT timestamp '2020-05-06 07:08:09.123456' AS v",
                           CRecordset::readOnly | CRecordset::useMultiRowFetch));
    EXPECT_EQ(block.BoundType(), SQL_C_CHAR);
    ASSERT_EQ(block.GetRowsFetched(), 1u);
    // Twenty bytes hold 19 characters and the terminator, which is the text up to the seconds. It
    // is read up to the terminator, since the length below is larger than the slot.
    EXPECT_EQ(std::string(block.m_values), "2020-05-06 07:08:09");
    // The length is that of the whole text, not of the cut one: 19 characters, the point and six
    // digits make 26.
    EXPECT_EQ(block.m_lengths[0], 26);
}

}
