// The dynamic bulk record on a repository database: blocks of every column type, the row
// inside the block, rows written back one statement each with their own outcomes.
#include "TypedTable.h"

#include <quordata/CDynamicBulkRecord.h>

#include <odbc/CDBException.h>

#include <gtest/gtest.h>

namespace {

using BulkRecord = typedtable::Test;

// The table holds four rows, so blocks of three make one full block and one of a single row.
// RowsetPos counts from 1 inside the block, GetRowAbsolutePos through the whole result, so row 1
// of the second block is 3 + 1 = 4.
TEST_F(BulkRecord, ReadsEveryColumnTypeBlockByBlock)
{
    CDynamicBulkRecord record(&db);
    record.SetRowsetSize(3);
    record.SetSqlQuery((std::string(typedtable::Query) + " ORDER BY id").c_str());
    ASSERT_TRUE(record.Open(CRecordset::snapshot));
    EXPECT_EQ(record.GetRowsetPos(), 1);
    EXPECT_EQ(record.GetRowsFetched(), 3u);
    const char* first[] = {"1", "-7", "5000000000", "TRUE", "123.45", "Ёлка", "первая",
                           "0x0001ff"};
    for (short c = 0; c < 8; ++c) {
        SCOPED_TRACE(c);
        std::string text;
        record.GetFieldData(c, text, 0);
        EXPECT_EQ(text, first[c]);
    }
    EXPECT_EQ(record.GetField(5).m_varValue.m_nItemSize, 41) << "varchar(40) and its zero";
    // 12 digits, sign, point and closing zero make 15 bytes.
    EXPECT_EQ(record.GetField(4).m_varValue.m_nItemSize, 15) << "numeric(12,2): sign, point";
    GUID token{};
    EXPECT_EQ(record.GetFieldData(10, token), 16);
    EXPECT_EQ(token.Data1, 0x6f1f9d7eu);
    TIMESTAMP_STRUCT stamp{};
    EXPECT_EQ(record.GetFieldData(8, stamp), 16);
    EXPECT_EQ(stamp.year, 2024);

    ASSERT_TRUE(record.RowsetPos(3, SQL_LOCK_NO_CHANGE));
    // Preset to -5 so that a 0 stored by the read differs from a variable left alone.
    std::int64_t big = -5;
    EXPECT_EQ(record.GetFieldData(2, big), 8);
    EXPECT_EQ(big, 0);
    EXPECT_EQ(record.GetRowAbsolutePos(), 3);
    EXPECT_FALSE(record.RowsetPos(4, SQL_LOCK_NO_CHANGE));

    record.MoveNext();
    EXPECT_EQ(record.GetRowsetPos(), 1) << "a move selects the block's first row";
    EXPECT_EQ(record.GetRowsFetched(), 1u);
    EXPECT_TRUE(record.IsFieldDataNull(5));
    EXPECT_EQ(record.GetRowAbsolutePos(), 4);
    record.MovePrev();
    std::int32_t id = 0;
    record.GetFieldData(0, id);
    EXPECT_EQ(id, 1);
    // After MovePrev the first block is current again, so this move reaches the block of one row
    // and the next one passes the end.
    record.MoveNext();
    record.MoveNext();
    EXPECT_TRUE(record.IsEOF());
    EXPECT_EQ(record.GetRowsetPos(), 0);
    try {
        record.GetFieldData(0, id);
        FAIL() << "a row was read with none current";
    } catch (const CDBException& e) {
        EXPECT_EQ(e.m_nRetCode, AFX_SQL_ERROR_NO_CURRENT_RECORD);
    }
}

TEST_F(BulkRecord, ThreeRowsInAFirstBlockOfTwentyFive)
{
    CDynamicBulkRecord record(&db);
    ASSERT_TRUE(record.Open(CRecordset::snapshot, "SELECT id FROM dbo.typed WHERE id < 4"));
    // No size was set, so the block has its default of 25 rows. Position 26 lies outside it, and
    // the slot after the three fetched rows reports SQL_ROW_NOROW.
    EXPECT_EQ(record.GetRowsetSize(), 25u);
    EXPECT_EQ(record.GetRowsetPos(), 1);
    EXPECT_FALSE(record.RowsetPos(26, SQL_LOCK_NO_CHANGE));
    EXPECT_TRUE(record.RowsetPos(3, SQL_LOCK_NO_CHANGE));
    EXPECT_EQ(record.GetRowStatus(4), SQL_ROW_NOROW);

    CDynamicBulkRecord empty(&db);
    ASSERT_TRUE(empty.Open(CRecordset::snapshot, "SELECT id FROM dbo.typed WHERE id < 0"));
    EXPECT_EQ(empty.GetRowsetPos(), 0);
    std::int32_t id = 0;
    EXPECT_THROW(empty.GetFieldData(0, id), CDBException);
}

TEST_F(BulkRecord, RowsAreUpdatedAddedAndDeletedEachByItsOwnStatement)
{
    CDynamicBulkRecord record(&db);
    record.SetRowsetSize(4);
    ASSERT_TRUE(record.Open(CRecordset::dynaset,
                            "SELECT id, name, amount, token FROM dbo.typed ORDER BY id"));
    ASSERT_TRUE(record.RowsetPos(2, SQL_LOCK_NO_CHANGE));
    EXPECT_TRUE(record.PutData(1, "second, changed"));
    EXPECT_TRUE(record.PutData(2, 2.5));
    EXPECT_TRUE(record.RowsetUpdate(2, SQL_LOCK_NO_CHANGE));
    EXPECT_EQ(record.GetRowStatus(2), SQL_ROW_UPDATED);

    // A row someone else deleted meanwhile reports its own failure; the others succeed.
    db.ExecuteSQL("DELETE FROM dbo.typed WHERE id = 3", odbc::TextDialect::Native);
    // PutData stages into the current row, so each row is selected before it is filled. Row 3 is
    // staged too, although its record is gone by now.
    for (std::uint16_t row : {1, 3, 4}) {
        record.RowsetPos(row, SQL_LOCK_NO_CHANGE);
        record.PutData(1, "all");
    }
    // Row 0 stands for the whole block. One failure makes the result false, but the rows around it
    // are written all the same. Row 2 has nothing staged since its own update and keeps "second,
    // changed".
    EXPECT_FALSE(record.RowsetUpdate(0, SQL_LOCK_NO_CHANGE));
    EXPECT_EQ(record.GetRowStatus(1), SQL_ROW_UPDATED);
    EXPECT_EQ(record.GetRowStatus(3), SQL_ROW_ERROR);
    EXPECT_EQ(record.GetRowStatus(4), SQL_ROW_UPDATED);

    record.RowsetPos(4, SQL_LOCK_NO_CHANGE);
    EXPECT_TRUE(record.RowsetDelete(4, SQL_LOCK_NO_CHANGE));
    EXPECT_FALSE(record.RowsetDelete(3, SQL_LOCK_NO_CHANGE)) << "already gone";

    // A staging row of the block makes a new row of the columns put into it.
    record.RowsetPos(1, SQL_LOCK_NO_CHANGE);
    // Row 1 lends its slots to the new row: RowsetAdd inserts what was put and leaves the record
    // of row 1 alone, which still reads "all" below. No id is put, and the database gives the new
    // row 5.
    record.PutData(1, "added");
    GUID token{};
    token.Data1 = 7;
    record.PutData(3, token);
    EXPECT_TRUE(record.RowsetAdd(1, SQL_LOCK_NO_CHANGE));
    EXPECT_EQ(Value("SELECT string_agg(id || ':' || coalesce(name, '-'), ',' ORDER BY id) "
                    "FROM dbo.typed"),
              "1:all,2:second, changed,5:added");
    EXPECT_EQ(Value("SELECT amount FROM dbo.typed WHERE id = 2"), "2.50");
    EXPECT_EQ(Value("SELECT token FROM dbo.typed WHERE id = 5"),
              "00000007-0000-0000-0000-000000000000");

    // The hole stays in the block until the query runs again.
    record.MoveFirst();
    EXPECT_EQ(record.GetRowStatus(4), SQL_ROW_DELETED);
    // The deleted rows drop out and the added one comes in, which leaves 1, 2 and 5.
    record.Requery();
    EXPECT_EQ(record.GetRowsFetched(), 3u);
}

TEST_F(BulkRecord, ARowTheServerRefusesRaisesAndKeepsItsErrorStatus)
{
    db.ExecuteSQL("CREATE UNIQUE INDEX typed_name ON dbo.typed (name)",
                  odbc::TextDialect::Native);
    CDynamicBulkRecord record(&db);
    record.SetRowsetSize(3);
    ASSERT_TRUE(record.Open(CRecordset::dynaset, "SELECT id, name FROM dbo.typed ORDER BY id"));
    ASSERT_TRUE(record.RowsetPos(2, SQL_LOCK_NO_CHANGE));
    // Another row already has this name, so the unique index refuses the update with SQLSTATE
    // 23505. A row that is merely gone makes RowsetUpdate return false; an error from the server
    // raises instead, and the row's status has to be set before the exception leaves.
    ASSERT_TRUE(record.PutData(1, "third"));
    try {
        record.RowsetUpdate(2, SQL_LOCK_NO_CHANGE);
        FAIL() << "a refused row was reported written";
    } catch (const CDBException& e) {
        EXPECT_NE(e.m_strStateNativeOrigin.find("23505"), std::string::npos)
            << e.m_strStateNativeOrigin;
    }
    EXPECT_EQ(record.GetRowStatus(2), SQL_ROW_ERROR);
    EXPECT_EQ(Value("SELECT name FROM dbo.typed WHERE id = 2"), "second");
}

TEST_F(BulkRecord, DeletingAWholePartialBlockIsNoSuccess)
{
    CDynamicBulkRecord record(&db);
    record.SetRowsetSize(3);
    ASSERT_TRUE(record.Open(CRecordset::dynaset, "SELECT id FROM dbo.typed ORDER BY id"));
    record.MoveNext();
    EXPECT_EQ(record.GetRowsFetched(), 1u);
    // Row 0 covers the three slots of the block though one row was fetched. The delete of row 1 is
    // carried out in spite of the false result, so a caller has to look at the row statuses.
    EXPECT_FALSE(record.RowsetDelete(0, SQL_LOCK_NO_CHANGE)) << "rows 2 and 3 hold nothing";
    EXPECT_EQ(record.GetRowStatus(1), SQL_ROW_DELETED);
    EXPECT_EQ(Value("SELECT count(*) FROM dbo.typed"), "3");
}

// A temporary table can be seen only by the session that made it, and row 2501 only inside its
// open transaction. A read through a separate connection would miss both, so the cursor must run
// on db itself.
TEST_F(BulkRecord, ALargeReadSeesTheConnectionsOwnTablesAndPendingRows)
{
    db.ExecuteSQL("CREATE TEMPORARY TABLE mine AS SELECT g AS id FROM generate_series(1, 2500) g",
                  odbc::TextDialect::Native);
    ASSERT_TRUE(db.BeginTrans());
    db.ExecuteSQL("INSERT INTO mine VALUES (2501)", odbc::TextDialect::Native);
    CDynamicBulkRecord record(&db);
    record.SetRowsetSize(1000);
    ASSERT_TRUE(record.Open(CRecordset::forwardOnly, "SELECT id FROM mine ORDER BY id",
                            CRecordset::readOnly));
    long rows = 0;
    std::int32_t last = 0;
    for (; !record.IsEOF(); record.MoveNext()) {
        rows += static_cast<long>(record.GetRowsFetched());
        // Selects the last row fetched, so that after blocks of 1000, 1000 and 501 rows last holds
        // the final id.
        record.RowsetPos(static_cast<std::uint16_t>(record.GetRowsFetched()), SQL_LOCK_NO_CHANGE);
        record.GetFieldData(0, last);
        // Other statements run on the connection while the cursor is open.
        EXPECT_EQ(Value("SELECT count(*) FROM mine"), "2501");
    }
    EXPECT_EQ(rows, 2501);
    EXPECT_EQ(last, 2501) << "the row not yet committed";
    ASSERT_TRUE(db.Rollback());
}

TEST_F(BulkRecord, AReadOnlyBlockIsRefused)
{
    CDynamicBulkRecord record(&db);
    ASSERT_TRUE(record.Open(CRecordset::snapshot, "SELECT id, name FROM dbo.typed"));
    // PutData merely stages the value and does not throw here; it is the write that raises.
    record.PutData(1, "x");
    EXPECT_THROW(record.RowsetUpdate(1, SQL_LOCK_NO_CHANGE), CDBException);
}

TEST_F(BulkRecord, LongValuesAreReadWholeBesideTheirSlots)
{
    // One MiB each: a distinct last letter in the text shows a cut end, and the leading zero in
    // the binary data would make it read as empty if it were taken for a string.
    std::string note(1 << 20, 'q');
    note.back() = 'z';
    std::vector<std::uint8_t> data(1 << 20, 0xa5);
    data.front() = 0;
    CDynamicBulkRecord writer(&db);
    writer.SetRowsetSize(1);
    // Set before Open; two MiB leave room for the values of one MiB that PutData stages. The
    // reader below sets no such size.
    writer.SetSizeLONGVAR(2 << 20);
    ASSERT_TRUE(writer.Open(CRecordset::dynaset, "SELECT note, data FROM dbo.typed WHERE id = 2"));
    ASSERT_TRUE(writer.PutData(0, note.c_str()));
    ASSERT_TRUE(writer.PutData(1, data));
    ASSERT_TRUE(writer.RowsetUpdate(1, SQL_LOCK_NO_CHANGE));

    // Slots of 2048 bytes: the values come whole all the same, here in the middle of a
    // block.
    CDynamicBulkRecord reader(&db);
    reader.SetRowsetSize(3);
    ASSERT_TRUE(reader.Open(CRecordset::snapshot,
                            "SELECT note, data FROM dbo.typed ORDER BY id"));
    ASSERT_TRUE(reader.RowsetPos(2, SQL_LOCK_NO_CHANGE));
    std::string text;
    EXPECT_EQ(reader.GetFieldData(0, text, -1), 1 << 20);
    EXPECT_EQ(text, note);
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(reader.GetFieldData(1, bytes), 1 << 20);
    EXPECT_EQ(bytes, data);
}

}
