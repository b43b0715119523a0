// The recordset on the private cluster: reading through its cursor, moving, editing by
// generated keyed statements, holes of deleted rows, filters, parameters, long values.
#include <odbc/CDBException.h>
#include <odbc/CDBVariant.h>
#include <odbc/CDatabase.h>
#include <odbc/CODBCFieldInfo.h>
#include <odbc/CRecordset.h>
#include <testing/DatabaseQuery.h>
#include <testing/TestDatabase.h>

#include "NumbersRecordset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using testsupport::QueryValue;
constexpr odbc::TextDialect Native = odbc::TextDialect::Native;

class Items : public CRecordset
{
public:
    explicit Items(CDatabase* database) : CRecordset(database) { m_nFields = 4; }

    std::string GetDefaultSQL() override { return "dbo.items"; }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        pFX->SetFieldType(CFieldExchange::outputColumn);
        RFX_Long(pFX, "id", m_id);
        RFX_Text(pFX, "name", m_name, 40);
        RFX_Double(pFX, "amount", m_amount);
        RFX_Date(pFX, "stamp", m_stamp);
    }

    std::int32_t m_id = 0;
    std::string m_name;
    double m_amount = 0;
    TIMESTAMP_STRUCT m_stamp{};
};

// A query of one column and one parameter, the key not selected.
class NamesFrom : public CRecordset
{
public:
    explicit NamesFrom(CDatabase* database) : CRecordset(database)
    {
        m_nFields = 1;
        m_nParams = 1;
    }

    void DoFieldExchange(CFieldExchange* pFX) override
    {
        pFX->SetFieldType(CFieldExchange::outputColumn);
        RFX_Text(pFX, "name", m_name, 10);
        pFX->SetFieldType(CFieldExchange::inputParam);
        RFX_Long(pFX, "from", m_from);
    }

    std::string m_name;
    std::int32_t m_from = 0;
};

using odbctest::Numbers;

class Recordset : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
        db.ExecuteSQL("CREATE TABLE dbo.items (id serial PRIMARY KEY, name varchar(40), "
                      "amount float8, stamp timestamp);"
                      "INSERT INTO dbo.items (name, amount, stamp) SELECT 'item ' || g, g * "
                      "1.5, timestamp '2024-01-01' + g * interval '1 day' FROM "
                      "generate_series(1, 10) g",
                      Native);
    }

    std::string Names(const char* where = "")
    {
        std::string names;
        for (const testsupport::Row& row : testsupport::QueryRows(
                 db, std::string("SELECT name FROM dbo.items ") + where + " ORDER BY id",
                 Native))
            names += (row[0] ? *row[0] : "(null)") + ";";
        return names;
    }

    CDatabase db;
};

TEST_F(Recordset, ReadsTheTableForwardBackAndByPosition)
{
    Items items(&db);
    items.m_strSort = "id";
    ASSERT_TRUE(items.Open(CRecordset::snapshot));
    EXPECT_EQ(items.GetSQL(), "SELECT id,name,amount,stamp FROM dbo.items ORDER BY id");
    EXPECT_FALSE(items.IsBOF());
    EXPECT_EQ(items.m_id, 1);
    EXPECT_EQ(items.m_name, "item 1");
    EXPECT_DOUBLE_EQ(items.m_amount, 1.5);
    EXPECT_EQ(items.m_stamp.day, 2);
    items.MoveNext();
    EXPECT_EQ(items.m_id, 2);
    items.MoveLast();
    EXPECT_EQ(items.m_id, 10);
    EXPECT_EQ(items.GetRecordCount(), 10);
    items.MovePrev();
    EXPECT_EQ(items.m_id, 9);
    items.SetAbsolutePosition(4);
    EXPECT_EQ(items.m_id, 4);
    items.SetAbsolutePosition(-2);
    EXPECT_EQ(items.m_id, 9);
    items.MoveFirst();
    EXPECT_EQ(items.m_id, 1);
    items.MovePrev();
    EXPECT_TRUE(items.IsBOF());
    items.MoveNext();
    EXPECT_EQ(items.m_id, 1);
    items.MoveLast();
    items.MoveNext();
    EXPECT_TRUE(items.IsEOF());
    EXPECT_THROW(items.MoveNext(), CDBException);
    items.MovePrev();
    EXPECT_EQ(items.m_id, 10);
}

TEST_F(Recordset, ForwardOnlyRefusesToGoBackAndFreesItsCursorAtTheEnd)
{
    Items items(&db);
    ASSERT_TRUE(items.Open(CRecordset::forwardOnly, "SELECT id, name, amount, stamp FROM "
                                                     "dbo.items ORDER BY id"));
    int rows = 0;
    for (; !items.IsEOF(); items.MoveNext())
        ++rows;
    EXPECT_EQ(rows, 10);
    EXPECT_EQ(QueryValue(db, "SELECT count(*) FROM pg_cursors", Native), "0");
    try {
        items.MoveFirst();
        FAIL() << "a forward-only recordset moved back";
    } catch (const CDBException& e) {
        EXPECT_EQ(e.m_nRetCode, AFX_SQL_ERROR_RECORDSET_FORWARD_ONLY);
    }
}

TEST_F(Recordset, AnEmptyResultIsAtBothEnds)
{
    Items items(&db);
    items.m_strFilter = "id > 100";
    ASSERT_TRUE(items.Open(CRecordset::dynaset));
    EXPECT_TRUE(items.IsBOF());
    EXPECT_TRUE(items.IsEOF());
    EXPECT_THROW(items.Edit(), CDBException);
}

TEST_F(Recordset, EditsAddsAndDeletesRowsThatASecondQueryShows)
{
    Items items(&db);
    items.m_strSort = "id";
    ASSERT_TRUE(items.Open(CRecordset::dynaset));
    ASSERT_TRUE(items.CanUpdate());
    EXPECT_EQ(items.GetTableName(), "items");
    items.Edit();
    items.m_name = "first";
    EXPECT_TRUE(items.Update());
    EXPECT_EQ(items.m_name, "first");

    items.MoveNext();
    items.Edit();
    EXPECT_FALSE(items.Update()) << "nothing changed, nothing sent";

    items.AddNew();
    EXPECT_EQ(items.m_name, "");
    items.m_name = "added";
    items.m_amount = 0;
    EXPECT_TRUE(items.Update());
    EXPECT_EQ(items.m_id, 2) << "the row current before AddNew comes back";

    items.MoveNext();
    items.Delete();
    EXPECT_TRUE(items.IsDeleted());
    EXPECT_THROW(items.Edit(), CDBException);

    EXPECT_EQ(Names("WHERE id <= 4 OR id > 10"), "first;item 2;item 4;added;");
    EXPECT_EQ(QueryValue(db, "SELECT amount || ',' || (stamp IS NULL) FROM dbo.items WHERE "
                             "name = 'added'",
                         Native),
              "0,true")
        << "a number set to 0 is written, a member left alone takes its column's default";

    // The hole stays until the query runs again.
    items.MovePrev();
    items.MoveNext();
    EXPECT_TRUE(items.IsDeleted());
    items.Requery();
    items.SetAbsolutePosition(3);
    EXPECT_EQ(items.m_id, 4);
    EXPECT_FALSE(items.IsDeleted());
}

// A record of every fixed type the framework's exchange knows, over columns with defaults.
class Added : public CRecordset
{
public:
    explicit Added(CDatabase* database) : CRecordset(database) { m_nFields = 8; }

    std::string GetDefaultSQL() override { return "dbo.added"; }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        pFX->SetFieldType(CFieldExchange::outputColumn);
        RFX_Long(pFX, "qty", m_qty);
        RFX_Int(pFX, "plain", m_plain);
        RFX_Bool(pFX, "flag", m_flag);
        RFX_Double(pFX, "amount", m_amount);
        RFX_Single(pFX, "ratio", m_ratio);
        RFX_Date(pFX, "stamp", m_stamp);
        RFX_Text(pFX, "note", m_note, 20);
        RFX_Binary(pFX, "data", m_data, 20);
    }

    std::int32_t m_qty = 0;
    int m_plain = 0;
    std::int32_t m_flag = 0;
    double m_amount = 0;
    float m_ratio = 0;
    TIMESTAMP_STRUCT m_stamp{};
    std::string m_note;
    std::vector<std::uint8_t> m_data;
};

// What the caller set after AddNew is what the row holds, read by another session; what it
// left alone takes the column's default. Update inserts a row even when nothing was set.
TEST_F(Recordset, AddNewWritesWhatWasSetAndDefaultsTheRest)
{
    db.ExecuteSQL("CREATE TABLE dbo.added (id serial PRIMARY KEY, qty int DEFAULT 5, plain int, "
                  "flag boolean DEFAULT true, amount float8 DEFAULT "
                  "1.5, ratio real DEFAULT 2.5, stamp timestamp DEFAULT '2000-01-01', note "
                  "varchar(20) DEFAULT 'n', data bytea DEFAULT '\\x01')",
                  Native);
    CDatabase other;
    ASSERT_TRUE(other.OpenEx(testsupport::TestConnectString().c_str()));
    struct Case
    {
        const char* name;
        std::function<void(Added&)> set;
        const char* row;
    };
    const Case cases[] = {
        {"nothing set at all", [](Added&) {},
         "5|null|t|1.5|2.5|2000-01-01 00:00:00|n|\\x01"},
        {"zeros", [](Added& a) { a.m_qty = 0; a.m_plain = 0; a.m_flag = 0; a.m_amount = 0;
                                 a.m_ratio = 0; },
         "0|0|f|0|0|2000-01-01 00:00:00|n|\\x01"},
        {"negatives", [](Added& a) { a.m_qty = -3; a.m_amount = -1.25; a.m_plain = -7; },
         "-3|-7|t|-1.25|2.5|2000-01-01 00:00:00|n|\\x01"},
        {"a date", [](Added& a) { a.m_stamp = TIMESTAMP_STRUCT{2023, 4, 5, 6, 7, 8, 0}; },
         "5|null|t|1.5|2.5|2023-04-05 06:07:08|n|\\x01"},
        {"a text and bytes", [](Added& a) { a.m_note = "x"; a.m_data = {0xAB}; },
         "5|null|t|1.5|2.5|2000-01-01 00:00:00|x|\\xab"},
        {"an empty text left alone and one marked", [](Added& a) {
             a.m_note.clear();
             a.SetFieldNull(&a.m_data, false);
         },
         "5|null|t|1.5|2.5|2000-01-01 00:00:00|n|\\x"},
        {"marked null", [](Added& a) { a.SetFieldNull(&a.m_qty); a.SetFieldNull(&a.m_note); },
         "null|null|t|1.5|2.5|2000-01-01 00:00:00|null|\\x01"},
        {"the smallest integer, marked first", [](Added& a) {
             a.SetFieldNull(&a.m_qty, false);
             a.m_qty = std::numeric_limits<std::int32_t>::min();
         },
         "-2147483648|null|t|1.5|2.5|2000-01-01 00:00:00|n|\\x01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.ExecuteSQL("DELETE FROM dbo.added", Native);
        Added added(&db);
        ASSERT_TRUE(added.Open(CRecordset::dynaset));
        added.AddNew();
        c.set(added);
        EXPECT_TRUE(added.Update());
        EXPECT_EQ(QueryValue(other,
                             "SELECT concat_ws('|', coalesce(qty::text, 'null'), "
                             "coalesce(plain::text, 'null'), flag, amount, ratio, stamp, "
                             "coalesce(note, 'null'), data) FROM dbo.added",
                             Native),
                  c.row);
    }
}

// A byte has no value to spare for "not set": after AddNew it is written whatever it holds,
// 0 unless set, never its column's default.
class Levels : public CRecordset
{
public:
    explicit Levels(CDatabase* database) : CRecordset(database) { m_nFields = 1; }

    std::string GetDefaultSQL() override { return "dbo.levels"; }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        pFX->SetFieldType(CFieldExchange::outputColumn);
        RFX_Byte(pFX, "level", m_level);
    }

    std::uint8_t m_level = 0;
};

TEST_F(Recordset, AByteAfterAddNewIsAlwaysWritten)
{
    db.ExecuteSQL("CREATE TABLE dbo.levels (level smallint DEFAULT 7)", Native);
    Levels levels(&db);
    ASSERT_TRUE(levels.Open(CRecordset::dynaset));
    levels.AddNew();
    EXPECT_TRUE(levels.Update());
    levels.AddNew();
    levels.m_level = 9;
    EXPECT_TRUE(levels.Update());
    levels.AddNew();
    levels.SetFieldNull(&levels.m_level);
    EXPECT_TRUE(levels.Update());
    EXPECT_EQ(QueryValue(db, "SELECT string_agg(coalesce(level::text, 'null'), ',' ORDER BY "
                             "level NULLS LAST) FROM dbo.levels",
                         Native),
              "0,9,null");
}

// A null column set to 0 by an edit holds 0: the member read as 0 for the null, and the
// edit still tells the two apart.
TEST_F(Recordset, AnEditSetsANullColumnToZero)
{
    db.ExecuteSQL("UPDATE dbo.items SET amount = NULL, stamp = NULL WHERE id = 1", Native);
    Items items(&db);
    items.m_strSort = "id";
    ASSERT_TRUE(items.Open(CRecordset::dynaset));
    EXPECT_EQ(items.m_amount, 0);
    items.Edit();
    items.m_amount = 0;
    EXPECT_TRUE(items.Update());
    EXPECT_EQ(items.m_amount, 0);
    EXPECT_EQ(QueryValue(db, "SELECT amount || ',' || (stamp IS NULL) FROM dbo.items WHERE id = 1",
                         Native),
              "0,true");
    items.Edit();
    items.m_name = "renamed";
    items.CancelUpdate();
    EXPECT_TRUE(items.IsFieldNull(&items.m_stamp));
    EXPECT_EQ(items.m_stamp.year, 0) << "a null reads as zeros again";
}

TEST_F(Recordset, OpenOptionsLimitWhatCanBeChangedAndWhatIsSeen)
{
    Items append(&db);
    ASSERT_TRUE(append.Open(CRecordset::dynaset, nullptr, CRecordset::appendOnly));
    EXPECT_FALSE(append.CanUpdate());
    EXPECT_TRUE(append.CanAppend());
    try {
        append.Edit();
        FAIL() << "an append-only recordset edited a row";
    } catch (const CDBException& e) {
        EXPECT_EQ(e.m_nRetCode, AFX_SQL_ERROR_RECORDSET_READONLY);
    }
    append.AddNew();
    append.m_name = "appended";
    EXPECT_TRUE(append.Update());

    Items readOnly(&db);
    ASSERT_TRUE(readOnly.Open(CRecordset::dynaset, nullptr, CRecordset::readOnly));
    EXPECT_FALSE(readOnly.CanAppend());
    EXPECT_THROW(readOnly.AddNew(), CDBException);

    // Holes of deleted rows are passed over when asked.
    Items skipping(&db);
    skipping.m_strSort = "id";
    ASSERT_TRUE(skipping.Open(CRecordset::dynaset, nullptr, CRecordset::skipDeletedRecords));
    skipping.MoveNext();
    skipping.Delete();
    skipping.MoveNext();
    EXPECT_EQ(skipping.m_id, 3);
    skipping.MovePrev();
    EXPECT_EQ(skipping.m_id, 1);
    EXPECT_FALSE(skipping.IsDeleted());
}

TEST_F(Recordset, NullsAreStatusesNotValues)
{
    Items items(&db);
    items.m_strSort = "id";
    ASSERT_TRUE(items.Open(CRecordset::dynaset));
    items.Edit();
    items.SetFieldNull(&items.m_name);
    items.Update();
    items.Requery();
    EXPECT_TRUE(items.IsFieldNull(&items.m_name));
    EXPECT_FALSE(items.IsFieldNull(&items.m_amount));

    // An empty text is written as an empty text, not as NULL.
    items.Edit();
    items.SetFieldNull(&items.m_name, false);
    items.m_name.clear();
    items.Update();
    EXPECT_EQ(QueryValue(db, "SELECT name IS NULL FROM dbo.items WHERE id = 1", Native), "0");

    // A value a sentinel once stood for is written like any other.
    items.AddNew();
    items.m_name = "zero";
    items.SetFieldNull(&items.m_amount, false);
    items.m_amount = 0;
    items.Update();
    EXPECT_EQ(QueryValue(db, "SELECT amount FROM dbo.items WHERE name = 'zero'", Native), "0");

    // A text marked null after AddNew is written as NULL, not as an empty text.
    items.AddNew();
    items.m_amount = 7;
    items.SetFieldNull(&items.m_name);
    items.Update();
    EXPECT_EQ(QueryValue(db, "SELECT name IS NULL FROM dbo.items WHERE amount = 7", Native), "1");
}

TEST_F(Recordset, ARowChangedMeanwhileIsReportedNotOverwritten)
{
    Items items(&db);
    items.m_strSort = "id";
    ASSERT_TRUE(items.Open(CRecordset::dynaset));
    db.ExecuteSQL("DELETE FROM dbo.items WHERE id = 1", Native);
    items.Edit();
    items.m_name = "lost";
    try {
        items.Update();
        FAIL() << "an update of a vanished row succeeded";
    } catch (const CDBException& e) {
        EXPECT_EQ(e.m_nRetCode, AFX_SQL_ERROR_NO_ROWS_AFFECTED);
        EXPECT_NE(e.m_strError.find("изменил или удалил кто-то другой"), std::string::npos);
    }
    items.CancelUpdate();
    EXPECT_EQ(items.m_name, "item 1");
}

TEST_F(Recordset, AKeyTheQueryDoesNotSelectIsReadAsAHiddenColumn)
{
    NamesFrom names(&db);
    names.m_from = 8;
    ASSERT_TRUE(names.Open(CRecordset::dynaset,
                           "SELECT i.name FROM dbo.items AS i WHERE i.id >= ? ORDER BY i.id"));
    EXPECT_EQ(names.GetODBCFieldCount(), 1) << "the key column stays hidden";
    EXPECT_EQ(names.m_name, "item 8");
    names.MoveNext();
    names.Edit();
    names.m_name = "ninth";
    EXPECT_TRUE(names.Update());
    // The key as returned by the change: the same row can be changed again.
    names.Edit();
    names.m_name = "ninth again";
    EXPECT_TRUE(names.Update());
    names.MoveNext();
    names.Delete();
    EXPECT_EQ(Names("WHERE id >= 8"), "item 8;ninth again;");
}

TEST_F(Recordset, ATableWithoutAKeyIsChangedByRowIdentity)
{
    db.ExecuteSQL("CREATE TABLE dbo.loose (name varchar(40)); INSERT INTO dbo.loose VALUES "
                  "('a'), ('a'), ('b')",
                  Native);
    NamesFrom names(&db);
    names.m_nParams = 0;
    ASSERT_TRUE(names.Open(CRecordset::dynaset, "SELECT name FROM dbo.loose ORDER BY name"));
    names.MoveNext();
    names.Edit();
    names.m_name = "c";
    names.Update();
    names.Edit();
    names.m_name = "d";
    names.Update();
    EXPECT_EQ(QueryValue(db, "SELECT string_agg(name, ',' ORDER BY name) FROM dbo.loose",
                         Native),
              "a,b,d");
}

// Another session deletes the row read, vacuums the table and inserts a new row, which
// takes the freed slot: the slot's identity alone would now name the new row. Neither an
// update nor a delete through the first session may touch it.
TEST_F(Recordset, AKeylessRowReplacedInItsSlotIsNeverWrittenOver)
{
    db.ExecuteSQL("CREATE TABLE dbo.loose (name varchar(40)); INSERT INTO dbo.loose VALUES "
                  "('first')",
                  Native);
    const std::string slot = QueryValue(db, "SELECT ctid FROM dbo.loose", Native);
    CDatabase other;
    ASSERT_TRUE(other.OpenEx(testsupport::TestConnectString().c_str()));
    NamesFrom names(&db);
    names.m_nParams = 0;
    ASSERT_TRUE(names.Open(CRecordset::dynaset, "SELECT name FROM dbo.loose"));
    EXPECT_EQ(names.m_name, "first");
    other.ExecuteSQL("DELETE FROM dbo.loose", Native);
    other.ExecuteSQL("VACUUM dbo.loose", Native);
    other.ExecuteSQL("INSERT INTO dbo.loose VALUES ('someone else''s')", Native);
    ASSERT_EQ(QueryValue(other, "SELECT ctid FROM dbo.loose", Native), slot)
        << "the new row took the slot of the one read";

    for (const bool update : {true, false}) {
        SCOPED_TRACE(update ? "update" : "delete");
        try {
            if (update) {
                names.Edit();
                names.m_name = "overwritten";
                names.Update();
            } else {
                names.Delete();
            }
            ADD_FAILURE() << "the change went through";
        } catch (const CDBException& e) {
            EXPECT_EQ(e.m_nRetCode, AFX_SQL_ERROR_NO_ROWS_AFFECTED);
        }
        names.CancelUpdate();
        EXPECT_EQ(QueryValue(other, "SELECT string_agg(name, ',') FROM dbo.loose", Native),
                  "someone else's");
    }
}

// Rows of different partitions, or of a table and its child, share slot numbers: a change
// through the parent keyed by the slot alone changed a row of each.
TEST_F(Recordset, AKeylessEditOfATableWithPartitionsOrChildrenChangesOneRow)
{
    struct Case
    {
        const char* name;
        const char* tables;
        const char* secondRowInto;
    };
    const Case cases[] = {
        {"partitions",
         "CREATE TABLE dbo.parts (region int, name varchar(40)) PARTITION BY LIST (region);"
         "CREATE TABLE dbo.parts_1 PARTITION OF dbo.parts FOR VALUES IN (1);"
         "CREATE TABLE dbo.parts_2 PARTITION OF dbo.parts FOR VALUES IN (2);",
         "dbo.parts"},
        {"a child",
         "CREATE TABLE dbo.parts (region int, name varchar(40));"
         "CREATE TABLE dbo.parts_2 () INHERITS (dbo.parts);",
         "dbo.parts_2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string setup = std::string("DROP TABLE IF EXISTS dbo.parts CASCADE;")
                                  + c.tables + "INSERT INTO dbo.parts VALUES (1, 'one');"
                                  + "INSERT INTO " + c.secondRowInto + " VALUES (2, 'two')";
        db.ExecuteSQL(setup.c_str(), Native);
        ASSERT_EQ(QueryValue(db, "SELECT count(DISTINCT ctid) FROM dbo.parts", Native), "1")
            << "both rows in the same slot of their tables";
        NamesFrom names(&db);
        names.m_nParams = 0;
        ASSERT_TRUE(names.Open(CRecordset::dynaset,
                               "SELECT name FROM dbo.parts ORDER BY region"));
        names.Edit();
        names.m_name = "changed";
        EXPECT_TRUE(names.Update());
        names.Edit();
        names.m_name = "changed again";
        EXPECT_TRUE(names.Update()) << "the key came back with the change";
        names.MoveNext();
        names.Delete();
        EXPECT_EQ(QueryValue(db, "SELECT string_agg(name, ',' ORDER BY region) FROM dbo.parts",
                             Native),
                  "changed again");
    }
}

// A unique index that does not decide the comparison the change uses (here one of another
// collation than the column's) lets the key match two rows: the change is refused whole,
// in a transaction of its own or in the caller's, which goes on.
TEST_F(Recordset, AChangeThatWouldTouchTwoRowsChangesNone)
{
    db.ExecuteSQL("CREATE TABLE dbo.named (name varchar(20) COLLATE ci NOT NULL, "
                  "note varchar(20));"
                  "CREATE UNIQUE INDEX named_exactly ON dbo.named (name COLLATE \"C\");"
                  "INSERT INTO dbo.named VALUES ('Alpha', 'a'), ('ALPHA', 'b')",
                  Native);
    CDatabase other;
    ASSERT_TRUE(other.OpenEx(testsupport::TestConnectString().c_str()));
    auto notes = [&] {
        return QueryValue(other, "SELECT string_agg(note, ',' ORDER BY note) FROM dbo.named",
                          Native);
    };
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "in the caller's transaction" : "on its own");
        if (inTransaction) {
            ASSERT_TRUE(db.BeginTrans());
        }
        NamesFrom names(&db);
        names.m_nParams = 0;
        ASSERT_TRUE(names.Open(CRecordset::dynaset,
                               "SELECT note AS name FROM dbo.named ORDER BY note"));
        names.Edit();
        names.m_name = "both?";
        try {
            names.Update();
            ADD_FAILURE() << "two rows were changed";
        } catch (const CDBException& e) {
            EXPECT_EQ(e.m_nRetCode, AFX_SQL_ERROR_MULTIPLE_ROWS_AFFECTED);
        }
        names.CancelUpdate();
        try {
            names.Delete();
            ADD_FAILURE() << "two rows were deleted";
        } catch (const CDBException& e) {
            EXPECT_EQ(e.m_nRetCode, AFX_SQL_ERROR_MULTIPLE_ROWS_AFFECTED);
        }
        if (inTransaction) {
            EXPECT_FALSE(db.IsTransactionLost());
            db.ExecuteSQL("INSERT INTO dbo.named VALUES ('Beta', 'c')", Native);
            ASSERT_TRUE(db.CommitTrans());
            EXPECT_EQ(notes(), "a,b,c");
        } else {
            EXPECT_EQ(notes(), "a,b");
        }
    }
}

TEST_F(Recordset, AResultOverTwoTablesIsReadOnly)
{
    db.ExecuteSQL("CREATE TABLE dbo.kinds (id int PRIMARY KEY, kind varchar(10));"
                  "INSERT INTO dbo.kinds VALUES (1, 'one')",
                  Native);
    NamesFrom names(&db);
    names.m_nFields = 1;
    names.m_nParams = 0;
    ASSERT_TRUE(names.Open(CRecordset::dynaset,
                           "SELECT k.kind || i.name AS name FROM dbo.items i JOIN dbo.kinds k "
                           "ON k.id = i.id"));
    EXPECT_FALSE(names.CanUpdate());
    EXPECT_THROW(names.Edit(), CDBException);
}

// A table named twice gives each row's columns from two of its rows, and a change keyed
// by one of them would write the other's values there: such a result is read-only. A
// table named again only in a condition is not.
TEST_F(Recordset, AResultOverATableNamedTwiceIsReadOnly)
{
    struct Case
    {
        const char* sql;
        std::uint32_t options;
        bool editable;
    };
    const Case cases[] = {
        {"SELECT a.id, b.name, a.amount, a.stamp FROM dbo.items a JOIN dbo.items b "
         "ON b.id = a.id + 1",
         CRecordset::none, false},
        {"SELECT a.id, b.name, a.amount, a.stamp FROM dbo.items a, dbo.items b "
         "WHERE b.id = a.id + 1",
         CRecordset::executeDirect, false},
        {"SELECT a.id, b.name, a.amount, a.stamp FROM dbo.items a JOIN (SELECT id, name FROM "
         "dbo.items) b ON b.id = a.id + 1",
         CRecordset::none, false},
        {"SELECT id, name, amount, stamp FROM dbo.items WHERE id IN (SELECT id + 1 FROM "
         "dbo.items) ORDER BY id",
         CRecordset::none, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const std::string before = Names();
        Items items(&db);
        ASSERT_TRUE(items.Open(CRecordset::dynaset, c.sql, c.options));
        ASSERT_FALSE(items.IsEOF());
        EXPECT_EQ(items.CanUpdate(), c.editable);
        if (!c.editable) {
            try {
                items.Edit();
                ADD_FAILURE() << "edited";
            } catch (const CDBException& e) {
                EXPECT_EQ(e.m_nRetCode, AFX_SQL_ERROR_RECORDSET_READONLY);
                EXPECT_EQ(e.m_strError, "Набор записей открыт только для чтения.\n");
            }
            EXPECT_THROW(items.AddNew(), CDBException);
            EXPECT_EQ(Names(), before);
            continue;
        }
        items.Edit();
        items.m_name = "edited";
        ASSERT_TRUE(items.Update());
        EXPECT_EQ(QueryValue(db, "SELECT name FROM dbo.items WHERE id = 2", Native), "edited");
    }
}

TEST_F(Recordset, FilterSortAndParametersApplyAgainOnRequery)
{
    NamesFrom names(&db);
    names.m_from = 9;
    ASSERT_TRUE(names.Open(CRecordset::snapshot,
                           "SELECT name FROM dbo.items WHERE id >= ? ORDER BY id"));
    EXPECT_EQ(names.m_name, "item 9");
    names.m_from = 10;
    names.Requery();
    EXPECT_EQ(names.m_name, "item 10");
    names.MoveNext();
    EXPECT_TRUE(names.IsEOF());

    Items items(&db);
    items.m_strFilter = "id < 3";
    items.m_strSort = "id DESC";
    ASSERT_TRUE(items.Open());
    EXPECT_EQ(items.m_id, 2);
    items.m_strFilter = "id > 8";
    items.Requery();
    EXPECT_EQ(items.m_id, 10);
}

TEST_F(Recordset, LongTextsAreReadWholeNeverCut)
{
    db.ExecuteSQL("UPDATE dbo.items SET name = NULL; ALTER TABLE dbo.items ALTER name TYPE "
                  "text; UPDATE dbo.items SET name = repeat('0123456789', 100000) WHERE id = 1",
                  Native);
    NamesFrom names(&db);
    names.m_from = 1;
    ASSERT_TRUE(names.Open(CRecordset::snapshot,
                           "SELECT name FROM dbo.items WHERE id >= ? ORDER BY id"));
    EXPECT_EQ(names.m_name.size(), 1000000u);
    EXPECT_EQ(names.m_name.substr(999990), "0123456789");
    names.MoveNext();
    EXPECT_TRUE(names.IsFieldNull(&names.m_name));
}

TEST_F(Recordset, TheCursorSeesTheConnectionsTemporaryTablesAndUncommittedRows)
{
    db.ExecuteSQL("CREATE TEMPORARY TABLE scratch (id int, name varchar(10))", Native);
    ASSERT_TRUE(db.BeginTrans());
    db.ExecuteSQL("INSERT INTO scratch VALUES (1, 'mine'); INSERT INTO dbo.items (name) "
                  "VALUES ('uncommitted')",
                  Native);
    NamesFrom names(&db);
    names.m_nParams = 0;
    ASSERT_TRUE(names.Open(CRecordset::snapshot, "SELECT name FROM scratch"));
    EXPECT_EQ(names.m_name, "mine");
    NamesFrom pending(&db);
    pending.m_from = 11;
    ASSERT_TRUE(pending.Open(CRecordset::snapshot, "SELECT name FROM dbo.items WHERE id >= ?"));
    EXPECT_EQ(pending.m_name, "uncommitted");
    ASSERT_TRUE(db.CommitTrans());
    // The cursor outlives the transaction and holds none open.
    pending.MoveNext();
    EXPECT_TRUE(pending.IsEOF());
    EXPECT_EQ(QueryValue(db, "SELECT count(*) FROM pg_stat_activity WHERE pid = "
                             "pg_backend_pid() AND state = 'idle in transaction'",
                         Native),
              "0");
}

// The numbers 1 .. rows in order, as a text to open.
std::string Series(long rows)
{
    return "SELECT g AS n FROM generate_series(1, " + std::to_string(rows) + ") g ORDER BY g";
}

// The rows the driver holds for the recordset's statement.
SQLLEN HeldRows(const CRecordset& recordset)
{
    SQLLEN rows = -1;
    SQLRowCount(recordset.m_hstmt, &rows);
    return rows;
}

TEST_F(Recordset, ALargeResultIsHeldOneWindowAtATime)
{
    // However many rows the query gives, the driver holds only the rows of the cursor's
    // last window.
    constexpr long Rows = 50000;
    Numbers numbers(&db);
    ASSERT_TRUE(numbers.Open(CRecordset::snapshot, Series(Rows).c_str()));
    EXPECT_EQ(QueryValue(db, "SELECT count(*) FROM pg_cursors WHERE statement LIKE 'DECLARE "
                             "quor_cursor_%'",
                         Native),
              "1");
    const auto heldRows = [&] { return HeldRows(numbers); };
    long read = 0;
    SQLLEN most = 0;
    for (; !numbers.IsEOF(); numbers.MoveNext()) {
        ++read;
        most = std::max(most, heldRows());
        if (numbers.m_n != read)
            break;
    }
    EXPECT_EQ(read, Rows);
    EXPECT_GT(most, 0);
    EXPECT_LE(most, Rows / 10);
    numbers.MoveLast();
    EXPECT_EQ(numbers.m_n, Rows);
    EXPECT_LE(heldRows(), Rows / 10);
    numbers.Close();
    EXPECT_EQ(QueryValue(db, "SELECT count(*) FROM pg_cursors", Native), "0");
}

TEST_F(Recordset, AJumpForwardReadsAFewRowsAndTheReadGoesOnInOrder)
{
    Numbers numbers(&db);
    ASSERT_TRUE(numbers.Open(CRecordset::snapshot, Series(50000).c_str()));
    // Far ahead of the first window, then on past the jump's few rows, then back.
    for (const long place : {40000L, 45000L, 30000L}) {
        numbers.SetAbsolutePosition(place);
        EXPECT_EQ(numbers.m_n, place);
        EXPECT_LE(HeldRows(numbers), 16) << place;
        long read = place;
        for (int step = 0; step < 50 && !numbers.IsEOF(); ++step) {
            numbers.MoveNext();
            if (numbers.m_n != ++read)
                break;
        }
        EXPECT_EQ(read, place + 50) << place;
    }
}

// A query's column v read in blocks into a text block of 100-byte slots.
class TextColumn : public CRecordset
{
public:
    static constexpr int SlotBytes = 100;

    TextColumn(CDatabase* database, std::uint32_t blockRows) : CRecordset(database)
    {
        m_nFields = 1;
        SetRowsetSize(blockRows);
    }

    void DoBulkFieldExchange(CFieldExchange* pFX) override
    {
        pFX->SetFieldType(CFieldExchange::outputColumn);
        RFX_Text_Bulk(pFX, "v", &m_values, &m_lengths, SlotBytes);
    }

    char* m_values = nullptr;
    SQLLEN* m_lengths = nullptr;
};

TEST_F(Recordset, AForwardBlockReadSizesItsWindowsByTheValuesRead)
{
    struct Case
    {
        const char* label;
        std::uint32_t blockRows;
        long rows;
        // The value of row n is `prefix` followed by n.
        std::size_t prefix;
        // Bounds of the rows held by a window after the cursor's first.
        SQLLEN fewestMost;
        SQLLEN most;
    };
    // Small rows: windows beyond the columns' described sizes, the largest at 20,020 rows.
    // Rows of 200 KB: windows of the fewest rows a grown window holds (20 in whole blocks),
    // where the described size of a text would hold a thousand of them.
    const Case cases[] = {{"small", 140, 60000, 1, 10000, 20020},
                          {"large", 10, 400, 200000, 1, 50}};
    for (const Case& c : cases) {
        TextColumn column(&db, c.blockRows);
        const std::string query = "SELECT repeat('x', " + std::to_string(c.prefix)
                                  + ") || g AS v FROM generate_series(1, "
                                  + std::to_string(c.rows) + ") g ORDER BY g";
        ASSERT_TRUE(column.Open(CRecordset::snapshot, query.c_str(),
                                CRecordset::readOnly | CRecordset::useMultiRowFetch))
            << c.label;
        long read = 0;
        // The rows each window held, in order: a window begins with the first block past
        // the rows of the one before.
        std::vector<SQLLEN> windows;
        long windowEnd = 0;
        for (; !column.IsEOF(); column.MoveNext()) {
            if (read >= windowEnd) {
                SQLLEN held = -1;
                SQLRowCount(column.m_hstmt, &held);
                windows.push_back(held);
                windowEnd = read + static_cast<long>(held);
            }
            for (std::uint32_t r = 0; r < column.GetRowsFetched(); ++r) {
                ++read;
                const std::string tail = std::to_string(read);
                const auto whole = static_cast<SQLLEN>(c.prefix + tail.size());
                ASSERT_EQ(column.m_lengths[r], whole) << c.label << ", row " << read;
                const std::string expected = (std::string(c.prefix, 'x') + tail)
                                                 .substr(0, TextColumn::SlotBytes - 1);
                ASSERT_EQ(std::string(column.m_values + r * TextColumn::SlotBytes),
                          expected)
                    << c.label << ", row " << read;
            }
        }
        EXPECT_EQ(read, c.rows) << c.label;
        ASSERT_GE(windows.size(), 3u) << c.label;
        const SQLLEN most = *std::max_element(windows.begin() + 1, windows.end());
        EXPECT_GE(most, c.fewestMost) << c.label;
        EXPECT_LE(most, c.most) << c.label;
        // Every window but the last holds whole blocks: no row is read a second time.
        for (std::size_t w = 0; w + 1 < windows.size(); ++w)
            EXPECT_EQ(windows[w] % static_cast<SQLLEN>(c.blockRows), 0)
                << c.label << ", window " << w;
    }
}

TEST_F(Recordset, ClosingTheConnectionClosesItsRecordsets)
{
    Items first(&db);
    Items second(&db);
    ASSERT_TRUE(first.Open());
    ASSERT_TRUE(second.Open(CRecordset::dynaset));
    EXPECT_EQ(db.GetRecordsets().size(), 2u);
    db.Close();
    EXPECT_FALSE(first.IsOpen());
    EXPECT_FALSE(second.IsOpen());
    EXPECT_TRUE(db.GetRecordsets().empty());
}

TEST_F(Recordset, GetFieldValueReadsByIndexOrByNameIgnoringCase)
{
    Items items(&db);
    items.m_strSort = "id";
    ASSERT_TRUE(items.Open(CRecordset::snapshot,
                           "SELECT [Id] AS [ItemId], name, amount, stamp FROM dbo.items"));
    CODBCFieldInfo info;
    items.GetODBCFieldInfo("itemid", info);
    EXPECT_EQ(info.m_strName, "ItemId") << "the name as the text spelled it";
    EXPECT_EQ(info.m_nSQLType, SQL_INTEGER);
    std::string text;
    items.GetFieldValue("NAME", text);
    EXPECT_EQ(text, "item 1");
    CDBVariant value;
    items.GetFieldValue(short{2}, value);
    EXPECT_EQ(value.m_dwType, DBVT_DOUBLE);
    EXPECT_DOUBLE_EQ(value.m_dblVal, 1.5);
    try {
        items.GetFieldValue("missing", text);
        FAIL() << "an unknown column was read";
    } catch (const CDBException& e) {
        EXPECT_EQ(e.m_nRetCode, AFX_SQL_ERROR_FIELD_NOT_FOUND);
    }
}

}

// A small result opened with executeDirect is one request to the server, a cursor's read
// is three (declare, fetch, close); both read the same rows and parameters.
TEST_F(Recordset, ExecuteDirectReadsTheDriversResultInOneRequest)
{
    struct Case
    {
        std::uint32_t options;
        std::uint64_t requests;
    };
    for (const Case& c : {Case{CRecordset::readOnly | CRecordset::executeDirect, 1},
                          Case{CRecordset::readOnly, 3}}) {
        SCOPED_TRACE(c.options);
        NamesFrom names(&db);
        names.m_from = 7;
        const std::uint64_t before = db.GetRequestCount();
        ASSERT_TRUE(names.Open(CRecordset::forwardOnly,
                               "SELECT name FROM dbo.items WHERE id > ? ORDER BY id", c.options));
        std::string read;
        for (; !names.IsEOF(); names.MoveNext())
            read += names.m_name + ";";
        names.Close();
        EXPECT_EQ(read, "item 8;item 9;item 10;");
        EXPECT_EQ(db.GetRequestCount() - before, c.requests);
        EXPECT_EQ(QueryValue(db, "SELECT count(*) FROM pg_cursors", Native), "0");
    }
}

// A requery of an unchanged text executes the statement the driver holds prepared, with the
// parameters' new values; a changed filter or sort prepares the new text, and so does a
// requery after a failed run. A cursor's read is declared anew each time.
TEST_F(Recordset, RequeryOfAnUnchangedTextPreparesItOnce)
{
    struct Step
    {
        std::int32_t from;
        const char* filter;
        const char* sort;
        std::uint64_t prepares;
        const char* rows;
    };
    const Step steps[] = {
        {8, "id > ?", "", 0, "item 9;item 10;"},
        {9, "id > ?", "", 0, "item 10;"},
        {5, "id > ?", "id DESC", 1, "item 10;item 9;item 8;item 7;item 6;"},
        {7, "id > ?", "id DESC", 0, "item 10;item 9;item 8;"},
        {7, "id > ? AND id < 10", "id DESC", 1, "item 9;item 8;"},
        {8, "id > ? AND id < 10", "id DESC", 0, "item 9;"},
    };
    for (const std::uint32_t options :
         {CRecordset::readOnly | CRecordset::executeDirect, std::uint32_t{CRecordset::readOnly}}) {
        SCOPED_TRACE(options);
        const bool cursor = !(options & CRecordset::executeDirect);
        NamesFrom names(&db);
        names.m_from = 7;
        names.m_strFilter = "id > ?";
        ASSERT_TRUE(names.Open(CRecordset::forwardOnly, "SELECT name FROM dbo.items", options));
        for (const Step& step : steps) {
            SCOPED_TRACE(step.from);
            names.m_from = step.from;
            names.m_strFilter = step.filter;
            names.m_strSort = step.sort;
            const std::uint64_t before = db.GetPrepareCount();
            ASSERT_TRUE(names.Requery());
            std::string read;
            for (; !names.IsEOF(); names.MoveNext())
                read += names.m_name + ";";
            EXPECT_EQ(read, step.rows);
            EXPECT_EQ(db.GetPrepareCount() - before, cursor ? 1 : step.prepares);
        }
        names.Close();
        EXPECT_EQ(QueryValue(db, "SELECT count(*) FROM pg_cursors", Native), "0");
    }
}

// A forward read of the driver's result runs on a statement the server keeps planned, which
// each requery executes with the parameters' new values; a scrolling read has the values
// written into its text by the driver, so the server keeps nothing for it.
TEST_F(Recordset, AForwardSmallResultRunsOnAPlanTheServerKeeps)
{
    struct Case
    {
        unsigned openType;
        const char* kept;
    };
    for (const Case& c : {Case{CRecordset::forwardOnly, "1 4"}, Case{CRecordset::snapshot, "0 "}}) {
        SCOPED_TRACE(c.openType);
        NamesFrom names(&db);
        names.m_from = 7;
        ASSERT_TRUE(names.Open(c.openType, "SELECT name FROM dbo.items WHERE id > ? ORDER BY id",
                               CRecordset::readOnly | CRecordset::executeDirect));
        std::string read;
        for (const std::int32_t from : {8, 9, 5}) {
            names.m_from = from;
            ASSERT_TRUE(names.Requery());
            for (; !names.IsEOF(); names.MoveNext())
                read += names.m_name + ";";
            read += "|";
        }
        EXPECT_EQ(read, "item 9;item 10;|item 10;|item 6;item 7;item 8;item 9;item 10;|");
        EXPECT_EQ(QueryValue(db,
                             "SELECT count(*) || ' ' || coalesce(sum(generic_plans + "
                             "custom_plans)::text, '') FROM pg_prepared_statements WHERE "
                             "statement LIKE '%dbo.items WHERE id > $1%'",
                             Native),
                  c.kept);
        names.Close();
    }
}

// A run of a kept statement that fails raises, and the next requery prepares the text again
// and reads the rows of the parameters' values.
TEST_F(Recordset, RequeryAfterAFailedRunPreparesAgain)
{
    NamesFrom names(&db);
    names.m_from = 0;
    ASSERT_TRUE(names.Open(CRecordset::forwardOnly,
                           "SELECT name FROM dbo.items WHERE 10 / (id - ?) > 0 AND id > 7",
                           CRecordset::readOnly | CRecordset::executeDirect));
    names.m_from = 9;
    EXPECT_THROW(names.Requery(), CDBException);
    names.m_from = 0;
    const std::uint64_t before = db.GetPrepareCount();
    ASSERT_TRUE(names.Requery());
    EXPECT_EQ(db.GetPrepareCount() - before, 1u);
    EXPECT_EQ(names.m_name, "item 8");
}

// A cursor declared directly outside a transaction brings its first window back in the
// declaration's exchange: ten rows are read in one request, and the cursor read to its end
// is closed in a second. A query
// that fails on its first rows fails the open and leaves no cursor behind.
TEST_F(Recordset, ACursorDeclaredDirectlyReadsItsFirstWindowInTheSameExchange)
{
    constexpr std::uint32_t options = CRecordset::readOnly | CRecordset::declareDirectly;
    Items items(&db);
    const std::uint64_t before = db.GetRequestCount();
    ASSERT_TRUE(items.Open(CRecordset::forwardOnly,
                           "SELECT id, name, amount, stamp FROM dbo.items ORDER BY id", options));
    EXPECT_EQ(db.GetRequestCount() - before, 1u);
    int rows = 0;
    std::string last;
    while (!items.IsEOF()) {
        ++rows;
        last = items.m_name;
        items.MoveNext();
    }
    EXPECT_EQ(rows, 10);
    EXPECT_EQ(last, "item 10");
    // Read to its end, the cursor is closed.
    EXPECT_EQ(db.GetRequestCount() - before, 2u);
    items.Close();
    EXPECT_EQ(db.GetRequestCount() - before, 2u);

    Items failing(&db);
    EXPECT_THROW(failing.Open(CRecordset::forwardOnly,
                              "SELECT id, name, amount / (id - 3), stamp FROM dbo.items ORDER BY id",
                              options),
                 CDBException);
    EXPECT_EQ(QueryValue(db, "SELECT count(*) FROM pg_cursors", Native), "0");
    EXPECT_EQ(QueryValue(db, "SELECT count(*) FROM dbo.items", Native), "10");
}

// A cursor declared directly: outside a transaction unprepared, with no prepare sent; a
// text that does not parse is reported and the connection reads on; inside a transaction
// it is prepared all the same, so the driver keeps the transaction and the work before it.
TEST_F(Recordset, ACursorDeclaredDirectlyThatDoesNotParseLosesNoWork)
{
    db.ExecuteSQL("CREATE TABLE dbo.kept (v integer)", Native);
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction);
        db.ExecuteSQL("DELETE FROM dbo.kept", Native);
        if (inTransaction) {
            ASSERT_TRUE(db.BeginTrans());
        }
        db.ExecuteSQL("INSERT INTO dbo.kept VALUES (1)", Native);
        constexpr std::uint32_t options = CRecordset::readOnly | CRecordset::declareDirectly;
        Items broken(&db);
        EXPECT_THROW(broken.Open(CRecordset::forwardOnly,
                                 "SELECT id, name, amount, stamp FROM dbo.items oops oops",
                                 options),
                     CDBException);
        Items items(&db);
        const std::uint64_t before = db.GetPrepareCount();
        ASSERT_TRUE(items.Open(CRecordset::forwardOnly,
                               "SELECT id, name, amount, stamp FROM dbo.items ORDER BY id",
                               options));
        EXPECT_EQ(db.GetPrepareCount() > before, inTransaction);
        EXPECT_EQ(items.m_name, "item 1");
        items.Close();
        if (inTransaction) {
            ASSERT_TRUE(db.CommitTrans());
        }
        EXPECT_EQ(QueryValue(db, "SELECT count(*) FROM dbo.kept", Native), "1");
        // The first read's cursor, read whole outside a transaction, waits for the next
        // declaration outside one to carry its close; the one inside closed at once.
        EXPECT_EQ(QueryValue(db, "SELECT count(*) FROM pg_cursors", Native), "1");
    }
}

// A cursor read whole by the window of its declaration's exchange, outside a transaction,
// is closed by the session's next such declaration, in the same exchange. Meanwhile it
// holds no lock and no transaction: another session alters its table at once. A larger
// result, a cursor declared in a transaction, and the eighth waiting close close at once;
// a failed declaration still closes what it carried, a cursor closed by other means is
// passed over, and a session that ended takes its waiting closes with it.
TEST_F(Recordset, AWholeReadCursorsCloseGoesWithTheSessionsNextDeclaration)
{
    constexpr std::uint32_t options = CRecordset::readOnly | CRecordset::declareDirectly;
    const auto cursors = [this] {
        return QueryValue(db, "SELECT count(*) FROM pg_cursors", Native);
    };
    const auto readOne = [&](const char* sql) {
        Items items(&db);
        const std::uint64_t before = db.GetRequestCount();
        EXPECT_TRUE(items.Open(CRecordset::snapshot, sql, options));
        EXPECT_EQ(db.GetRequestCount() - before, 1u) << sql;
        std::string name = items.m_name;
        items.Close();
        return name;
    };
    const char* all = "SELECT id, name, amount, stamp FROM dbo.items ORDER BY id";
    EXPECT_EQ(readOne(all), "item 1");
    EXPECT_EQ(cursors(), "1");

    CDatabase other;
    ASSERT_TRUE(other.OpenEx(testsupport::TestConnectString().c_str()));
    const std::string pid = QueryValue(db, "SELECT pg_backend_pid()", Native);
    EXPECT_EQ(QueryValue(other, "SELECT state FROM pg_stat_activity WHERE pid = " + pid,
                         Native),
              "idle");
    other.ExecuteSQL("SET lock_timeout = '1s'; ALTER TABLE dbo.items ADD COLUMN extra int",
                     Native);

    // The next declaration carries the close: still one exchange, one cursor left.
    EXPECT_EQ(readOne("SELECT id, name, amount, stamp FROM dbo.items WHERE id > 4 ORDER BY id"),
              "item 5");
    EXPECT_EQ(cursors(), "1");

    // More rows than the first window: closed at once (the waiting close went with its
    // declaration).
    {
        Numbers numbers(&db);
        ASSERT_TRUE(numbers.Open(CRecordset::snapshot,
                                 "SELECT g AS n FROM generate_series(1, 5000) g", options));
        numbers.Close();
        EXPECT_EQ(cursors(), "0");
    }
    // Declared inside a transaction: closed at once.
    {
        ASSERT_TRUE(db.BeginTrans());
        Items items(&db);
        ASSERT_TRUE(items.Open(CRecordset::snapshot, all, options));
        items.Close();
        ASSERT_TRUE(db.CommitTrans());
        EXPECT_EQ(cursors(), "0");
    }

    // A declaration that fails has closed the cursors whose closes it carried all the same,
    // and the next declaration carries nothing.
    EXPECT_EQ(readOne(all), "item 1");
    EXPECT_EQ(cursors(), "1");
    {
        Items failing(&db);
        EXPECT_THROW(failing.Open(CRecordset::snapshot,
                                  "SELECT id, name, amount / (id - 3), stamp FROM dbo.items",
                                  options),
                     CDBException);
        EXPECT_EQ(cursors(), "0");
    }
    EXPECT_EQ(readOne(all), "item 1");
    EXPECT_EQ(cursors(), "1");

    // A waiting close whose cursor the program closed itself is passed over.
    db.ExecuteSQL("CLOSE ALL", Native);
    {
        Items items(&db);
        ASSERT_TRUE(items.Open(CRecordset::snapshot, all, options));
        EXPECT_EQ(items.m_name, "item 1");
        items.Close();
    }
    EXPECT_EQ(cursors(), "1");

    // At most eight wait: the eighth close sends them all.
    for (int i = 0; i < 7; ++i) {
        Items items(&db);
        ASSERT_TRUE(items.Open(CRecordset::snapshot, all, CRecordset::readOnly));
    }
    EXPECT_EQ(cursors(), "0");

    // Ended from outside, the session takes its waiting close with it: after a new open the
    // first declaration carries nothing.
    EXPECT_EQ(readOne(all), "item 1");
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(),
                                 "SELECT pg_terminate_backend("
                                     + QueryValue(db, "SELECT pg_backend_pid()", Native) + ")");
    EXPECT_THROW(QueryValue(db, "SELECT 1", Native), CDBException);
    db.Close();
    ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
    EXPECT_EQ(readOne(all), "item 1");
    EXPECT_EQ(cursors(), "1");
}
