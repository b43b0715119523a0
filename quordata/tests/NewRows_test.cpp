// New rows through every record class of the layer: a record with members, the dynamic record
// and the dynamic bulk record's staging row. What the caller set is what the row holds, read
// by another session, 0 and the all-zero GUID included; what it left alone takes the column's
// default; an insert is made even when nothing was set.
#include <quordata/CDatabaseEx.h>
#include <quordata/CDynamicBulkRecord.h>
#include <quordata/CDynamicRecord.h>
#include <quordata/CODBCRecord.h>
#include <quordata/FieldExchangeEx.h>

#include <testing/DatabaseQuery.h>
#include <testing/TestDatabase.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {

// Runs one table of cases through three ways of inserting a row and compares what was stored as
// text. The fixture creates the table, with a default for each selected column except plain, and
// opens a second session for reading. Each test hands AddEveryCase a function that inserts one
// row; for each case the table is emptied, the function called and Row() compared with the
// expected string. The column order of Query is shared by the record's field exchange, the column
// numbers in Put and the text built by Row, so a change to one means changing all of them.
constexpr odbc::TextDialect Native = odbc::TextDialect::Native;
// The id column is left out, so its serial default fills it and no case has to expect a number.
constexpr const char* Query = "SELECT small, big, flag, stamp, token, name, plain FROM dbo.fresh";

class FreshRecord : public CODBCRecord
{
public:
    // The count must match the seven field exchange calls below; a new column needs both.
    explicit FreshRecord(CDatabase* database) : CODBCRecord(database) { m_nFields = 7; }

    void DoFieldExchange(CFieldExchange* pFX) override
    {
        pFX->SetFieldType(CFieldExchange::outputColumn);
        RFX_Short(pFX, "small", m_small);
        RFX_Int64(pFX, "big", m_big);
        RFX_Bool(pFX, "flag", m_flag);
        RFX_Date(pFX, "stamp", m_stamp);
        RFX_GUID(pFX, "token", m_token);
        RFX_Text_Ntv(pFX, "name", m_name, 20, SQL_VARCHAR, 0);
        RFX_Long(pFX, "plain", m_plain);
        CODBCRecord::DoFieldExchange(pFX);
    }

    // Zero is also a value that the "zeros" case assigns, so equality with the initial value
    // cannot mean "not set": that case expects 0 in small, while the empty case expects the
    // default 5.
    std::int16_t m_small = 0;
    std::int64_t m_big = 0;
    std::int32_t m_flag = 0;
    TIMESTAMP_STRUCT m_stamp{};
    GUID m_token{};
    std::string m_name;
    std::int32_t m_plain = 0;
};

// What a case sets; a column without a value is left alone.
struct Values
{
    // The optional keeps "write 0" apart from "leave alone": .small = 0 puts a zero, an omitted
    // member puts nothing.
    std::optional<std::int16_t> small = std::nullopt;
    std::optional<std::int64_t> big = std::nullopt;
    std::optional<std::int32_t> flag = std::nullopt;
    std::optional<TIMESTAMP_STRUCT> stamp = std::nullopt;
    std::optional<GUID> token = std::nullopt;
    std::optional<std::string> name = std::nullopt;
    std::optional<std::int32_t> plain = std::nullopt;
};

// Writes the values through the record's PutData, column by column.
template <class Record>
void Put(Record& record, const Values& v)
{
    // The first argument counts Query's columns from 0, so small is 0 and plain is 6.
    if (v.small) {
        EXPECT_TRUE(record.PutData(0, *v.small));
    }
    if (v.big) {
        EXPECT_TRUE(record.PutData(1, *v.big));
    }
    if (v.flag) {
        EXPECT_TRUE(record.PutData(2, *v.flag));
    }
    if (v.stamp) {
        EXPECT_TRUE(record.PutData(3, *v.stamp));
    }
    if (v.token) {
        EXPECT_TRUE(record.PutData(4, *v.token));
    }
    if (v.name) {
        EXPECT_TRUE(record.PutData(5, v.name->c_str()));
    }
    if (v.plain) {
        EXPECT_TRUE(record.PutData(6, *v.plain));
    }
}

GUID Token(std::uint32_t first)
{
    GUID token{};
    // Data1 forms the first eight hex digits, so Token(7) reads
    // 00000007-0000-0000-0000-000000000000.
    token.Data1 = first;
    return token;
}

struct Case
{
    const char* name;
    Values values;
    const char* row;
};

// The first row consists of the column defaults, with null for plain, which has none. The other
// rows differ from it only in the fields their case sets: "zeros" changes small, big, flag and
// plain and keeps the default date, GUID and name.
const Case Cases[] = {
    {"nothing set at all", {},
     "5|6|true|2000-01-01 00:00:00|11111111-1111-1111-1111-111111111111|n|null"},
    {"zeros", {.small = 0, .big = 0, .flag = 0, .plain = 0},
     "0|0|false|2000-01-01 00:00:00|11111111-1111-1111-1111-111111111111|n|0"},
    {"negatives", {.small = -2, .big = -3, .plain = -4},
     "-2|-3|true|2000-01-01 00:00:00|11111111-1111-1111-1111-111111111111|n|-4"},
    {"a date", {.stamp = TIMESTAMP_STRUCT{2023, 4, 5, 6, 7, 8, 0}},
     "5|6|true|2023-04-05 06:07:08|11111111-1111-1111-1111-111111111111|n|null"},
    {"the all-zero GUID", {.token = GUID{}},
     "5|6|true|2000-01-01 00:00:00|00000000-0000-0000-0000-000000000000|n|null"},
    {"a GUID", {.token = Token(7)},
     "5|6|true|2000-01-01 00:00:00|00000007-0000-0000-0000-000000000000|n|null"},
    {"a text", {.name = "x"},
     "5|6|true|2000-01-01 00:00:00|11111111-1111-1111-1111-111111111111|x|null"},
};

class NewRows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
        // Creation fails if the table exists, so every test needs a database without it.
        db.ExecuteSQL("CREATE TABLE dbo.fresh (id serial PRIMARY KEY, small smallint DEFAULT 5, "
                      "big bigint DEFAULT 6, flag boolean DEFAULT true, stamp timestamp DEFAULT "
                      "'2000-01-01', token uuid DEFAULT '11111111-1111-1111-1111-111111111111', "
                      "name varchar(20) DEFAULT 'n', plain int)",
                      Native);
        ASSERT_TRUE(other.OpenEx(testsupport::TestConnectString().c_str()));
    }

    // The one row of the table, as another session reads it.
    std::string Row()
    {
        // Reading from another session shows committed data only, so an insert left in an open
        // transaction would not be seen. Each column is wrapped in coalesce because concat_ws
        // skips nulls: without it a null plain would end the text at the name.
        return testsupport::QueryValue(
            other,
            "SELECT concat_ws('|', coalesce(small::text, 'null'), coalesce(big::text, 'null'), "
            "coalesce(flag::text, 'null'), coalesce(stamp::text, 'null'), "
            "coalesce(token::text, 'null'), coalesce(name, 'null'), "
            "coalesce(plain::text, 'null')) FROM dbo.fresh",
            Native);
    }

    // Adds a row of each case's values with `insert`, on an empty table, and checks it.
    void AddEveryCase(const std::function<void(const Values&)>& insert)
    {
        for (const Case& c : Cases) {
            SCOPED_TRACE(c.name);
            // Row reads a single value, so a row left from the previous case must not remain. The
            // serial goes on counting, which is harmless as id is not compared.
            db.ExecuteSQL("DELETE FROM dbo.fresh", Native);
            // A failed ASSERT inside the function returns only from that function; the comparison
            // still runs, and so do the remaining cases.
            insert(c.values);
            EXPECT_EQ(Row(), c.row);
        }
    }

    CDatabaseEx db;
    CDatabaseEx other;
};

TEST_F(NewRows, ARecordWithMembersWritesWhatWasSet)
{
    AddEveryCase([&](const Values& v) {
        FreshRecord record(&db);
        ASSERT_TRUE(record.Open(CRecordset::dynaset, Query));
        record.AddNew();
        // Plain assignment is all the caller does; nothing marks the field as changed. A member
        // that is not assigned keeps what AddNew left in it, and the column must then get its
        // default.
        if (v.small)
            record.m_small = *v.small;
        if (v.big)
            record.m_big = *v.big;
        if (v.flag)
            record.m_flag = *v.flag;
        if (v.stamp)
            record.m_stamp = *v.stamp;
        if (v.token)
            record.m_token = *v.token;
        if (v.name)
            record.m_name = *v.name;
        if (v.plain)
            record.m_plain = *v.plain;
        EXPECT_TRUE(record.Update());
    });
}

TEST_F(NewRows, TheDynamicRecordWritesWhatWasPut)
{
    AddEveryCase([&](const Values& v) {
        CDynamicRecord record(&db);
        ASSERT_TRUE(record.Open(CRecordset::dynaset, Query));
        record.AddNew();
        // The values go in between AddNew and Update; for the empty case nothing is put and Update
        // must still insert a row.
        Put(record, v);
        EXPECT_TRUE(record.Update());
    });
}

TEST_F(NewRows, TheBulkRecordsStagingRowWritesWhatWasPut)
{
    AddEveryCase([&](const Values& v) {
        CDynamicBulkRecord record(&db);
        record.SetRowsetSize(2);
        ASSERT_TRUE(record.Open(CRecordset::dynaset, Query));
        // The table is empty here, so no fetched row stands at position 1. The position must be
        // accepted all the same, since the values put next go to that row of the rowset and
        // RowsetAdd inserts it.
        ASSERT_TRUE(record.RowsetPos(1, SQL_LOCK_NO_CHANGE));
        Put(record, v);
        EXPECT_TRUE(record.RowsetAdd(1, SQL_LOCK_NO_CHANGE));
    });
}

}
