// The dynamic record on a repository database: cells of every column type, moves, rows
// edited, added and deleted through PutData, long values read whole.
#include "TypedTable.h"

#include <quordata/CDynamicRecord.h>
#include <time/SystemTime.h>

#include <odbc/CDBException.h>

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace {

using DynamicRecord = typedtable::Test;

// One column's expected cell in the first row by id: the variant type, the reported precision and
// the text it turns into.
struct CellCase
{
    short column;
    std::uint32_t type;
    SQLULEN precision;
    const char* text;
};

TEST_F(DynamicRecord, MakesACellOfTheRightTypeForEveryColumn)
{
    CDynamicRecord record(&db);
    // Without the sort the first row could be any of the table, while the cases below hold the
    // values of id 1.
    record.SetSqlQuery((std::string(typedtable::Query) + " ORDER BY id").c_str());
    // The pattern has no seconds, so the stamp reads "2024-05-06 07:08", and the date column,
    // having no time of its own, shows midnight.
    record.SetFormatDateTime("%Y-%m-%d %H:%M");
    ASSERT_TRUE(record.Open(CRecordset::snapshot));
    const CellCase cases[] = {
        {0, DBVT_LONG, 10, "1"},
        {1, DBVT_SHORT, 5, "-7"},
        {2, DBVT_INT64, 19, "5000000000"},
        {3, DBVT_BOOL, 1, "TRUE"},
        {4, DBVT_STRING, 12, "123.45"},
        {5, DBVT_STRING, 40, "Ёлка"},
        {6, DBVT_STRING, 2048, "первая"},
        {7, DBVT_BINARY, 2048, "0x0001ff"},
        {8, DBVT_DATE, 26, "2024-05-06 07:08"},
        {9, DBVT_DATE, 10, "2020-12-31 00:00"},
        {10, DBVT_GUID, 37, "{6F1F9D7E-3B2A-4C8D-9E0F-112233445566}"},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.column);
        const CDBFieldValue& field = record.GetField(c.column);
        EXPECT_EQ(field.m_varValue.m_dwType, c.type);
        EXPECT_EQ(field.m_nPrecision, c.precision);
        std::string text;
        // The result is the text's length in bytes, without a terminator, which is what strlen
        // gives for the expected text.
        EXPECT_EQ(record.GetFieldData(c.column, text, 0), static_cast<int>(std::strlen(c.text)));
        EXPECT_EQ(text, c.text);
    }
    EXPECT_EQ(record.GetField(0).m_strName, "id");
    EXPECT_TRUE(record.GetField(0).m_bAutoIncrement);
    EXPECT_EQ(record.FieldInfo(5).boundSize, 44) << "varchar(40): 43 and the terminator";
    std::int64_t big = 0;
    EXPECT_EQ(record.GetFieldData(2, big), 8);
    EXPECT_EQ(big, 5000000000LL);
    // A conversion that makes no sense for the type ends in -1, the same result a null gives, and
    // does not throw.
    std::int32_t refused = 0;
    EXPECT_EQ(record.GetFieldData(10, refused), -1) << "a GUID is no number";

    // Three steps lead from id 1 to id 4, the row that is null in each column but its key.
    record.MoveNext();
    record.MoveNext();
    record.MoveNext();
    for (short column = 1; column < 11; ++column) {
        SCOPED_TRACE(column);
        // The old content shows that reading a null empties the caller's string.
        std::string text = "old";
        EXPECT_EQ(record.GetFieldData(column, text, -1), -1);
        EXPECT_TRUE(text.empty());
    }
    // One step back to id 3: the cells must be filled again from that row after holding nulls.
    record.MovePrev();
    std::string name;
    record.GetFieldData(5, name, -1);
    EXPECT_EQ(name, "third");
}

TEST_F(DynamicRecord, EditsAddsAndDeletesRowsThatASecondQueryShows)
{
    CDynamicRecord record(&db);
    // Set before Open, so that the single MoveNext below lands on id 2 and MoveFirst on id 1.
    record.m_strSort = "id";
    ASSERT_TRUE(record.Open(CRecordset::dynaset, typedtable::Query));
    // A cell can be written only between Edit or AddNew and Update.
    EXPECT_THROW(record.PutData(5, "outside"), CDBException);
    record.MoveNext();
    record.Edit();
    EXPECT_TRUE(record.PutData(5, "changed"));
    EXPECT_TRUE(record.PutData(4, 9.75));
    EXPECT_FALSE(record.PutData(10, "not a guid")) << "refused, the cell unchanged";
    // A null pointer writes a database null. The aggregate below shows it as "null" for id 2,
    // while id 3 keeps its "x".
    EXPECT_TRUE(record.PutData(6, static_cast<const char*>(nullptr)));
    EXPECT_TRUE(record.Update());

    record.AddNew();
    // Values that once stood for "not set" are written like any other.
    EXPECT_TRUE(record.PutData(1, std::int16_t{32484}));
    EXPECT_TRUE(record.PutData(2, std::int64_t{1246576928}));
    // An empty string stays a value apart from null: the second query below finds the new row by
    // name = ''.
    EXPECT_TRUE(record.PutData(5, ""));
    EXPECT_TRUE(record.PutData(10, GUID{}));
    TIMESTAMP_STRUCT stamp{2001, 2, 3, 4, 5, 6, 0};
    EXPECT_TRUE(record.PutData(8, stamp));
    EXPECT_TRUE(record.Update());

    // Deletes id 1, so ids 2, 3 and 4 and the added row remain for the query.
    record.MoveFirst();
    record.Delete();
    // coalesce gives nulls a visible mark. The row of id 4 reads "-:-:null", while the added row,
    // with its empty name, reads ":-:null".
    EXPECT_EQ(Value("SELECT string_agg(coalesce(name, '-') || ':' || coalesce(amount::text, "
                    "'-') || ':' || coalesce(note, 'null'), ',' ORDER BY id) FROM dbo.typed"),
              "changed:9.75:null,third:0.00:x,-:-:null,:-:null");
    EXPECT_EQ(Value("SELECT small || ' ' || big || ' ' || token || ' ' || stamp FROM dbo.typed "
                    "WHERE name = ''"),
              "32484 1246576928 00000000-0000-0000-0000-000000000000 2001-02-03 04:05:06");
}

TEST_F(DynamicRecord, AMegabyteOfTextAndOfBytesRoundTrip)
{
    std::string note(1 << 20, '\xE9');  // й
    // One odd byte inside the run makes a shifted or repeated piece show up in the comparison.
    note[12345] = 'z';
    std::vector<std::uint8_t> data(1 << 20);
    // The period of 251 does not divide a power of two: 2048 % 251 is 40, so neighbouring blocks
    // of 2048 bytes differ, and a lost one would be noticed.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i % 251);
    CDynamicRecord record(&db);
    ASSERT_TRUE(record.Open(CRecordset::dynaset, typedtable::Query));
    record.AddNew();
    ASSERT_TRUE(record.PutData(6, note.c_str()));
    ASSERT_TRUE(record.PutData(7, data));
    ASSERT_TRUE(record.Update());

    // A second record reads the row back, so the values come from the database and not from the
    // cells just written.
    CDynamicRecord reader(&db);
    ASSERT_TRUE(reader.Open(CRecordset::snapshot,
                            "SELECT note, data FROM dbo.typed WHERE length(note) > 10"));
    std::string text;
    EXPECT_EQ(reader.GetFieldData(0, text, -1), 1 << 20) << "bound with 2048, read whole";
    EXPECT_EQ(text, note);
    std::ostringstream file;
    EXPECT_EQ(reader.GetFieldData(1, file), 1 << 20);
    EXPECT_EQ(file.str(), std::string(data.begin(), data.end()));
}

TEST_F(DynamicRecord, LongColumnsTakeTheSizeSetBeforeTheOpen)
{
    CDynamicRecord record(&db);
    // The size is used when Open binds the columns. It replaces the 2048 that long columns show
    // otherwise, for bytes and for text alike.
    record.SetSizeLONGVAR(100000);
    ASSERT_TRUE(record.Open(CRecordset::snapshot, "SELECT data, note FROM dbo.typed"));
    EXPECT_EQ(record.GetField(0).m_nPrecision, 100000u);
    EXPECT_EQ(record.FieldInfo(0).boundSize, 100000);
    EXPECT_EQ(record.GetField(1).m_nPrecision, 100000u) << "text has no size limit";
}

TEST_F(DynamicRecord, WithoutAConnectionItOpensItsOwnFromItsConnectString)
{
    CDynamicRecord record;
    record.SetConnectString(testsupport::TestConnectString().c_str());
    record.SetSqlQuery("SELECT count(*) AS rows FROM dbo.typed");
    ASSERT_TRUE(record.Open(CRecordset::snapshot));
    std::int64_t rows = 0;
    record.GetFieldData(0, rows);
    EXPECT_EQ(rows, 4);
}

TEST_F(DynamicRecord, AnotherTextGivesAnotherColumnSet)
{
    CDynamicRecord record(&db);
    ASSERT_TRUE(record.Open(CRecordset::snapshot, "SELECT id, name FROM dbo.typed"));
    EXPECT_EQ(record.GetODBCFieldCount(), 2);
    // Opened again with no Close between: the two old columns must give way to the three new ones.
    ASSERT_TRUE(record.Open(CRecordset::snapshot,
                            "SELECT stamp AS [When], big, flag FROM dbo.typed ORDER BY id"));
    EXPECT_EQ(record.GetODBCFieldCount(), 3);
    EXPECT_EQ(record.GetField(0).m_strName, "When");
    EXPECT_EQ(record.GetField(1).m_varValue.m_dwType, DBVT_INT64);
    SYSTEMTIME time{};
    // 16 is the size of a SYSTEMTIME, eight fields of two bytes.
    EXPECT_EQ(record.GetFieldData(0, time), 16);
    EXPECT_EQ(time.wHour, 7);
    record.Close();
    EXPECT_EQ(record.GetODBCFieldCount(), 0);
}

}
