// The parameterised recordset on a repository database: parameters and their count check,
// reading every column type by index, the field exchange of the database layer in a
// record with members, the identity of an insert, column attributes.
#include "TypedTable.h"

#include <quordata/CArrayPointParam.h>
#include <quordata/CDBByteArray_Ntv.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/CODBCRecord.h>
#include <quordata/FieldExchangeEx.h>
#include <time/SystemTime.h>

#include <odbc/CDBException.h>
#include <testing/DatabaseQuery.h>
#include <testing/TestDatabase.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>

namespace {

using testsupport::QueryValue;
constexpr odbc::TextDialect Native = odbc::TextDialect::Native;

// A record of the kind other libraries declare: one member per column.
class TypedRecord : public CODBCRecord
{
public:
    // The count must match the exchange calls below, eleven of them, one for each column of the
    // query.
    explicit TypedRecord(CDatabase* database) : CODBCRecord(database) { m_nFields = 11; }

    void DoFieldExchange(CFieldExchange* pFX) override
    {
        // The kind of field is announced first; the calls after it then bind output columns. They
        // go by position, so their order must be that of the query's columns.
        pFX->SetFieldType(CFieldExchange::outputColumn);
        RFX_Long(pFX, "id", m_id);
        RFX_Short(pFX, "small", m_small);
        RFX_Int64(pFX, "big", m_big);
        RFX_Bool(pFX, "flag", m_flag);
        // The numeric column is exchanged as text, which keeps its decimal digits as they are,
        // where a double would hold a binary approximation.
        RFX_Text_Ntv(pFX, "amount", m_amount, 20, SQL_NUMERIC, 2);
        RFX_Text_Ntv(pFX, "name", m_name, 40, SQL_VARCHAR, 0);
        RFX_Text_Ntv(pFX, "note", m_note, 2048, SQL_VARCHAR, 0);
        RFX_Binary_Ntv(pFX, "data", m_data, 2048);
        RFX_Date(pFX, "stamp", m_stamp);
        RFX_Date(pFX, "day", m_day);
        RFX_GUID(pFX, "token", m_token);
        CODBCRecord::DoFieldExchange(pFX);
    }

    // The record knows a field by the address of its member, as in IsFieldNull(&record.m_big), so
    // these calls work only with the members bound above.
    std::int32_t m_id = 0;
    std::int16_t m_small = 0;
    std::int64_t m_big = 0;
    std::int32_t m_flag = 0;
    std::string m_amount;
    std::string m_name;
    std::string m_note;
    std::vector<std::uint8_t> m_data;
    TIMESTAMP_STRUCT m_stamp{};
    TIMESTAMP_STRUCT m_day{};
    GUID m_token{};
};

using Record = typedtable::Test;

// The result is mostly the size of the column's value and not the length of its text: "5000000000"
// has ten characters but returns 8, the size of its integer.
struct TextCase
{
    short column;
    const char* text;
    std::int32_t result;
};

TEST_F(Record, ReadsEveryColumnTypeByIndexAsText)
{
    CODBCRecord record(&db);
    // The pattern applies to the date column, 9. The timestamp, column 8, is not among the cases.
    record.SetFormatDate("%d.%m.%Y");
    ASSERT_TRUE(record.Open(CRecordset::snapshot, (std::string(typedtable::Query)
                                                   + " ORDER BY id").c_str()));
    // Where the value is a text, the result is its length, as with "123.45" and 6. The GUID comes
    // without braces here, hence 36.
    const TextCase cases[] = {
        {0, "1", 4},
        {1, "-7", 4},
        {2, "5000000000", 8},
        {3, "TRUE", 1},
        {4, "123.45", 6},
        {5, "Ёлка", 4},
        {6, "первая", 6},
        {7, "0x0001ff", 3},
        {9, "31.12.2020", 6},
        {10, "6F1F9D7E-3B2A-4C8D-9E0F-112233445566", 36},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.column);
        std::string text = "old";
        EXPECT_EQ(record.GetFieldData(c.column, text, -1), c.result);
        EXPECT_EQ(text, c.text);
    }
    // Row 4 is null everywhere but in its key.
    record.SetAbsolutePosition(4);
    for (short column = 1; column <= 10; ++column) {
        SCOPED_TRACE(column);
        std::string text = "old";
        EXPECT_EQ(record.GetFieldData(column, text, -1), -1);
        EXPECT_EQ(text, "");
    }
    try {
        std::string text;
        // The columns run from 0 to 10, so 11 is the first index past the end. It must throw,
        // since -1 already means null.
        record.GetFieldData(11, text, -1);
        FAIL() << "a column beyond the result was read";
    } catch (const CDBException& e) {
        EXPECT_EQ(e.m_nRetCode, AFX_SQL_ERROR_FIELD_NOT_FOUND);
    }
}

TEST_F(Record, ReadsEveryColumnTypeByIndexIntoPlainTypes)
{
    CODBCRecord record(&db);
    ASSERT_TRUE(record.Open(CRecordset::snapshot, (std::string(typedtable::Query)
                                                   + " ORDER BY id").c_str()));
    // Forward and back to id 1: the reads by index must follow the cursor in both directions.
    record.MoveNext();
    record.MovePrev();
    std::int32_t id = 0;
    EXPECT_EQ(record.GetFieldData(0, id), 4);
    EXPECT_EQ(id, 1);
    std::int16_t small = 0;
    EXPECT_EQ(record.GetFieldData(1, small), 2);
    EXPECT_EQ(small, -7);
    std::int64_t big = 0;
    EXPECT_EQ(record.GetFieldData(2, big), 8);
    EXPECT_EQ(big, 5000000000LL);
    std::uint8_t flag = 0;
    EXPECT_EQ(record.GetFieldData(3, flag), 1);
    EXPECT_EQ(flag, 1);
    double amount = 0;
    EXPECT_EQ(record.GetFieldData(4, amount), 8);
    // 123.45 has no exact binary form, so the comparison allows the rounding of a double.
    EXPECT_DOUBLE_EQ(amount, 123.45);
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(record.GetFieldData(7, bytes), 3);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0, 1, 0xff}));
    SYSTEMTIME time{};
    // The results are the sizes of the structures: 16 for SYSTEMTIME, 6 for DATE_STRUCT with its
    // three fields of two bytes, 16 for a GUID.
    EXPECT_EQ(record.GetFieldData(8, time), 16);
    EXPECT_EQ(time.wYear, 2024);
    EXPECT_EQ(time.wSecond, 9);
    DATE_STRUCT day{};
    EXPECT_EQ(record.GetFieldData(9, day), 6);
    EXPECT_EQ(day.year, 2020);
    EXPECT_EQ(day.month, 12);
    GUID token{};
    EXPECT_EQ(record.GetFieldData(10, token), 16);
    // The first eight digits of the text are Data1 as a number, and the last two, 66, are the last
    // byte of Data4.
    EXPECT_EQ(token.Data1, 0x6f1f9d7eu);
    EXPECT_EQ(token.Data4[7], 0x66);
    EXPECT_FALSE(record.IsFieldDataNull(5));
    record.SetAbsolutePosition(4);
    EXPECT_TRUE(record.IsFieldDataNull(5));
    // A null sets the caller's variable to 0. Only the result, -1, tells it from a stored zero, so
    // callers who care must look at it.
    std::int32_t none = 9;
    EXPECT_EQ(record.GetFieldData(1, none), -1);
    EXPECT_EQ(none, 0);
}

TEST_F(Record, FloatTextsTakeTheirDecimalsFromThePrecision)
{
    CODBCRecord record(&db);
    ASSERT_TRUE(record.Open(CRecordset::snapshot, "SELECT CAST(1.23456 AS float8)"));
    // A positive precision is the number of decimals, rounded: 3 turns 1.23456 into 1.235. Zero
    // and negative values both mean two decimals, 1.23.
    const std::pair<int, const char*> cases[] = {{3, "1.235"}, {0, "1.23"}, {-5, "1.23"}};
    for (const auto& [precision, expected] : cases) {
        SCOPED_TRACE(precision);
        // The query runs again for each case, so each reads a freshly fetched row.
        record.Requery();
        std::string text;
        record.GetFieldData(0, text, precision);
        EXPECT_EQ(text, expected);
    }
}

TEST_F(Record, TooFewParametersForTheMarkersRaiseBeforeAnythingRuns)
{
    CODBCRecord record(&db);
    // One value for a text with two markers.
    record.AddParamValue(std::int32_t{1}, SQL_PARAM_INPUT);
    const char* sql = "SELECT name FROM dbo.typed WHERE id >= ? AND id <= ?";
    try {
        record.Open(CRecordset::snapshot, sql);
        FAIL() << "the record opened with too few parameters";
    } catch (const CDBException& e) {
        // The count is checked by the record itself, so the error carries its own text and not one
        // of the driver.
        EXPECT_EQ(e.m_strError, "Не совпадает количество параметров запроса !");
        EXPECT_EQ(e.m_nRetCode, SQL_ERROR);
    }
    EXPECT_FALSE(record.IsOpen());
    EXPECT_EQ(record.GetDynParamCount(), 0) << "closing deletes the parameters";

    // The failed Open dropped the first parameter, so the list starts afresh. The markers take 2
    // and 3 in order, and 99 is left over.
    record.AddParamValue(std::int32_t{2}, SQL_PARAM_INPUT);
    record.AddParamValue(std::int32_t{3}, SQL_PARAM_INPUT);
    record.AddParamValue(std::int32_t{99}, SQL_PARAM_INPUT);
    ASSERT_TRUE(record.Open(CRecordset::snapshot, sql)) << "more parameters than markers";
    std::string name;
    record.GetFieldData(0, name, -1);
    EXPECT_EQ(name, "second");
    record.Close();
    // Close dropped the parameters too, so the same text now has none for its two markers and is
    // refused.
    EXPECT_THROW(record.Open(CRecordset::snapshot, sql), CDBException);
}

TEST_F(Record, ParametersOfEveryTypeFindTheirRow)
{
    GUID token{};
    // With only the last byte set this is the token ending in 1, which belongs to the row named
    // "second".
    token.Data1 = 0;
    token.Data4[7] = 1;
    TIMESTAMP_STRUCT stamp{1999, 1, 2, 3, 4, 5, 0};
    const std::vector<std::uint8_t> data{0x41};
    struct Case
    {
        const char* where;
        // Adds the parameter in the way under test; it runs on a new record before each Open.
        std::function<void(CODBCRecord&)> add;
        const char* name;
    };
    const Case cases[] = {
        {"small = ?", [](CODBCRecord& r) { r.AddParamValue(std::int16_t{-7}, SQL_PARAM_INPUT); },
         "Ёлка"},
        {"big = ?", [](CODBCRecord& r) { r.AddParamValue(std::int64_t{-1}, SQL_PARAM_INPUT); },
         "second"},
        {"amount = ?", [](CODBCRecord& r) { r.AddParamValue(0.0, SQL_PARAM_INPUT); }, "third"},
        {"name = ?",
         [](CODBCRecord& r) { r.AddParamValue("Ёлка", SQL_PARAM_INPUT, 40, SQL_VARCHAR, 0); },
         "Ёлка"},
        {"token = ?", [&](CODBCRecord& r) { r.AddParamValue(token, SQL_PARAM_INPUT); },
         "second"},
        {"stamp = ?", [&](CODBCRecord& r) { r.AddParamValue(stamp, SQL_PARAM_INPUT); },
         "second"},
        {"data = ?", [&](CODBCRecord& r) { r.AddParamValue(data, SQL_PARAM_INPUT, 1); }, "third"},
        {"flag = ? AND id = 3",
         [](CODBCRecord& r) {
             // The type tells which member of the variant holds the value, so both must be set.
             // The row of id 1 has a true flag as well, hence the id in the condition.
             CDBVariantEx value;
             value.m_dwType = DBVT_BOOL;
             value.m_boolVal = 1;
             r.AddParamValue(value, SQL_PARAM_INPUT, 0);
         },
         "third"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        CODBCRecord record(&db);
        // The parameter must be there before Open, which compares the count with the markers.
        c.add(record);
        ASSERT_TRUE(record.Open(CRecordset::snapshot,
                                (std::string("SELECT name FROM dbo.typed WHERE ") + c.where)
                                    .c_str()));
        std::string name;
        record.GetFieldData(0, name, -1);
        EXPECT_EQ(name, c.name);
    }
}

TEST_F(Record, AProcedureCallRunsAsItIsGiven)
{
    CODBCRecord record(&db);
    record.AddParamValue("setting", SQL_PARAM_INPUT, 20, SQL_VARCHAR, 0);
    // The call escape goes through unchanged, as GetSQL() confirms below: nothing is put before or
    // after it, as would happen with a select.
    ASSERT_TRUE(record.Open(CRecordset::snapshot, "{call dbo.x_setting_on(?)}"));
    EXPECT_EQ(record.GetODBCFieldCount(), 1);
    std::string on;
    EXPECT_GE(record.GetFieldData(0, on, -1), 0);
    // Either answer will do; the setting depends on the server, and only a boolean result is
    // expected.
    EXPECT_TRUE(on == "TRUE" || on == "FALSE") << on;
    EXPECT_EQ(record.GetSQL(), "{call dbo.x_setting_on(?)}");
}

TEST_F(Record, ParametersAreNamedInOrderAndSizedForTheirValue)
{
    CODBCRecord record(&db);
    // The result is the zero-based index for GetParam, while names count from one: index 1 is
    // PARAM_2.
    EXPECT_EQ(record.AddParamValue(std::int32_t{1}, SQL_PARAM_INPUT), 0);
    // The given size, 1, is too small for "abc" and is raised to 4, three characters and the
    // terminator.
    EXPECT_EQ(record.AddParamValue("abc", SQL_PARAM_INPUT, 1, SQL_VARCHAR, 0), 1);
    EXPECT_EQ(record.GetParam(1).m_strName, "PARAM_2");
    EXPECT_EQ(record.GetParam(1).m_nPrecision, 4u);
    EXPECT_EQ(record.GetParam(0).m_nSQLType, SQL_C_SLONG) << "SQL_DEFAULT takes the C type";
    EXPECT_THROW(record.GetParam(2), CInvalidArgException);
    // A variant with no type set has nothing to bind: it is refused with -1 and the count stays at
    // two.
    CDBVariantEx nothing;
    EXPECT_EQ(record.AddParamValue(nothing, SQL_PARAM_INPUT, 0), -1);
    EXPECT_EQ(record.GetDynParamCount(), 2);
}

TEST_F(Record, ANullParameterIsBoundAsNull)
{
    CODBCRecord record(&db);
    record.AddParamValue("x", SQL_PARAM_INPUT, 10, SQL_VARCHAR, 0);
    // The null is a status beside the value: the "x" given before is not sent. The cast in the
    // query gives the marker a type, which a bare null would lack.
    record.SetParamNull(0);
    ASSERT_TRUE(record.Open(CRecordset::snapshot, "SELECT CAST(? AS varchar(10)) IS NULL"));
    std::string text;
    record.GetFieldData(0, text, -1);
    EXPECT_EQ(text, "TRUE");
}

TEST_F(Record, AParameterListBindsTheCallersBuffers)
{
    CArrayPointParam list;
    // The list keeps the addresses of these variables, so they must live until the record has run
    // its query.
    std::int32_t from = 2;
    // Room for the 40 characters declared below and the terminator.
    char name[41] = "third";
    list.AddParam("from", &from, SQL_INTEGER, SQL_PARAM_INPUT);
    // Despite the cast to char**, the address is that of the characters themselves, not of a
    // pointer to them.
    list.AddParam("name", reinterpret_cast<char**>(&name), 40, SQL_VARCHAR, SQL_PARAM_INPUT);
    CODBCRecord record(&db);
    record.AddParamPoint(list);
    ASSERT_TRUE(record.Open(CRecordset::snapshot,
                            "SELECT id FROM dbo.typed WHERE id >= ? AND name = ?"));
    std::int32_t id = 0;
    record.GetFieldData(0, id);
    EXPECT_EQ(id, 3);
}

TEST_F(Record, TheCompatibilitySchemaCountsAsSqlServerAndItsSnapshotsAreReadOnly)
{
    EXPECT_TRUE(IsMS_SQL_Server(&db));
    CDatabaseEx closed;
    // A database that is not open, like a null pointer, answers false and raises nothing.
    EXPECT_FALSE(IsMS_SQL_Server(&closed));
    EXPECT_FALSE(IsMS_SQL_Server(nullptr));

    TypedRecord snapshot(&db);
    ASSERT_TRUE(snapshot.Open(CRecordset::snapshot, typedtable::Query));
    EXPECT_TRUE(snapshot.m_bMSSQLServer);
    // On such a server the kind of the recordset decides: the same class and query can be updated
    // as a dynaset but not as a snapshot.
    EXPECT_FALSE(snapshot.CanUpdate());
    TypedRecord dynaset(&db);
    ASSERT_TRUE(dynaset.Open(CRecordset::dynaset, typedtable::Query));
    EXPECT_TRUE(dynaset.CanUpdate());
    TypedRecord fresh(&db);
    fresh.m_strFilter = "id = 2";
    ASSERT_TRUE(fresh.OpenNew(CRecordset::dynaset, typedtable::Query));
    // OpenNew gives a record for reading only, even when a dynaset is asked for.
    EXPECT_FALSE(fresh.CanUpdate());
    EXPECT_FALSE(fresh.CanAppend());
    EXPECT_EQ(fresh.m_name, "second") << "the filter is appended to the text";
}

TEST_F(Record, MembersEditAddAndDeleteRowsAndTheInsertGivesItsIdentity)
{
    // A trigger that makes an identity of its own: the insert's identity is still the row's.
    db.ExecuteSQL("CREATE TABLE dbo.audit (id serial PRIMARY KEY, what text);"
                  "SELECT setval('dbo.audit_id_seq', 1000);"
                  "CREATE FUNCTION dbo.audit_typed() RETURNS trigger LANGUAGE plpgsql AS $$ "
                  "BEGIN INSERT INTO dbo.audit (what) VALUES ('typed'); RETURN NEW; END $$;"
                  "CREATE TRIGGER typed_audit AFTER INSERT ON dbo.typed FOR EACH ROW EXECUTE "
                  "FUNCTION dbo.audit_typed()",
                  Native);
    // The audit sequence starts above 1000, so an identity taken from the trigger's insert could
    // not be mistaken for that of the new row.
    TypedRecord record(&db);
    record.m_strSort = "id";
    ASSERT_TRUE(record.Open(CRecordset::dynaset, typedtable::Query));
    EXPECT_EQ(record.m_name, "Ёлка");
    EXPECT_EQ(record.m_amount, "123.45");
    EXPECT_EQ(record.m_big, 5000000000LL);
    EXPECT_EQ(record.m_data, (std::vector<std::uint8_t>{0, 1, 0xff}));
    EXPECT_EQ(record.m_token.Data1, 0x6f1f9d7eu);
    // Edit, assigning to the members, then Update: the changed fields are found by comparison,
    // without a call for each of them.
    record.Edit();
    record.m_name = "ель";
    record.m_big = 7;
    record.m_amount = "1.50";
    EXPECT_TRUE(record.Update());
    EXPECT_STREQ(record.GetIdentity(), "") << "an edit makes no identity";

    record.AddNew();
    record.m_name = "new";
    record.m_small = 32484;
    record.m_big = 1246576928;
    // Marks the token as not null, so that the zero GUID left by AddNew is written as a value. The
    // note, left alone, ends up null in the same row.
    record.SetFieldNull(&record.m_token, false);
    EXPECT_TRUE(record.Update());
    // Ids grow with each insert, so the highest one is that of the row just added.
    const std::string id = Value("SELECT max(id) FROM dbo.typed");
    EXPECT_EQ(record.GetIdentity(), id);
    EXPECT_EQ(record.GetIdentityTypeSQL(), SQL_INTEGER);
    EXPECT_EQ(Value("SELECT small || ',' || big || ',' || token FROM dbo.typed WHERE id = " + id),
              "32484,1246576928,00000000-0000-0000-0000-000000000000")
        << "values the old sentinels stood for are written like any other";
    EXPECT_EQ(Value("SELECT note IS NULL FROM dbo.typed WHERE id = " + id), "1");

    // The record still stands on id 1 after the insert, so one step leads to id 2, and that row is
    // deleted.
    record.MoveNext();
    record.Delete();
    // The row of id 4 has a null name, which string_agg leaves out; hence three names for four
    // rows.
    EXPECT_EQ(Value("SELECT string_agg(name, ',' ORDER BY id) FROM dbo.typed"), "ель,third,new");
    EXPECT_EQ(Value("SELECT amount || ' ' || big FROM dbo.typed WHERE id = 1"), "1.50 7");
}

// The insert itself works with this kind too; only the identity stays empty.
TEST_F(Record, AForwardOnlyRecordReadsNoIdentity)
{
    TypedRecord record(&db);
    ASSERT_TRUE(record.Open(CRecordset::forwardOnly, typedtable::Query));
    record.AddNew();
    record.m_name = "forward";
    EXPECT_TRUE(record.Update());
    EXPECT_STREQ(record.GetIdentity(), "");
    EXPECT_EQ(Value("SELECT count(*) FROM dbo.typed WHERE name = 'forward'"), "1");
}

TEST_F(Record, NullsAreStatusesAndCancelRestoresEveryKind)
{
    TypedRecord record(&db);
    record.m_strFilter = "id = 4";
    ASSERT_TRUE(record.Open(CRecordset::dynaset, typedtable::Query));
    EXPECT_TRUE(record.IsFieldNull(&record.m_big));
    // The member holds 0 for a null, so a caller must ask IsFieldNull() to tell it from a stored
    // zero.
    EXPECT_EQ(record.m_big, 0) << "no value stands for null";
    EXPECT_TRUE(record.IsFieldNull(&record.m_token));
    EXPECT_TRUE(record.IsFieldNull(&record.m_data));
    EXPECT_TRUE(record.m_data.empty());
    record.Requery();

    // A changed filter has no effect on the rows already read; the Requery applies it and moves
    // the record to id 1.
    record.m_strFilter = "id = 1";
    record.Requery();
    record.AddNew();
    record.m_big = 9;
    record.m_token.Data1 = 5;
    // The values assigned after AddNew are dropped and the members show the current row, id 1,
    // again.
    record.CancelUpdate();
    EXPECT_EQ(record.m_big, 5000000000LL);
    EXPECT_EQ(record.m_token.Data1, 0x6f1f9d7eu);

    record.Edit();
    // Assigning is not what makes a field dirty: its value is compared with the one read.
    record.m_big = 5000000000LL;
    EXPECT_FALSE(record.IsFieldDirty(&record.m_big)) << "set back to the value read";
    // Adding 2^32 leaves the lower 32 bits as they were, so a comparison of those alone would miss
    // the change. The next case alters only the lower half.
    record.m_big = 5000000000LL + (std::int64_t{1} << 32);
    EXPECT_TRUE(record.IsFieldDirty(&record.m_big)) << "a change in the high half";
    record.m_big = 5000000001LL;
    EXPECT_TRUE(record.IsFieldDirty(&record.m_big)) << "a change in the low half";
    record.CancelUpdate();
}

TEST_F(Record, AMegabyteOfTextAndOfBytesRoundTrip)
{
    std::string note(1 << 20, 'x');
    // Puts letters outside ASCII all over the text. 997 % 3 is 1, so the three letters take turns:
    // index 0 gets the first, 997 the second, 1994 the third.
    for (std::size_t i = 0; i < note.size(); i += 997)
        note[i] = "Жаб"[i % 3];
    std::vector<std::uint8_t> data(1 << 20);
    // The second term shifts the pattern by one with every 256 bytes, so blocks differ: index 0
    // gives 0, index 256 gives 1. Equal blocks would hide a swapped or repeated piece.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 7 + i / 256);

    TypedRecord record(&db);
    ASSERT_TRUE(record.Open(CRecordset::dynaset, typedtable::Query));
    record.AddNew();
    record.m_name = "big";
    record.m_note = note;
    record.m_data = data;
    ASSERT_TRUE(record.Update());
    // Copied into a string of its own, since the same record is queried again below.
    const std::string id = record.GetIdentity();
    // Measured by the server, so a value cut on the way in is told apart from one cut while
    // reading.
    EXPECT_EQ(Value("SELECT length(note) || ',' || octet_length(data) FROM dbo.typed "
                    "WHERE id = " + id),
              "1048576,1048576");

    // Members bound with 2048 bytes read the whole values.
    record.m_strFilter = "id = " + id;
    record.Requery();
    EXPECT_EQ(record.m_note, note);
    EXPECT_EQ(record.m_data, data);
    // And through the reads by index.
    CODBCRecord plain(&db);
    plain.AddParamValue(std::atoi(id.c_str()), SQL_PARAM_INPUT);
    ASSERT_TRUE(plain.Open(CRecordset::snapshot, "SELECT note, data FROM dbo.typed WHERE id = ?"));
    std::string text;
    EXPECT_EQ(plain.GetFieldData(0, text, -1), 1 << 20);
    EXPECT_EQ(text, note);
    std::ostringstream file;
    EXPECT_EQ(plain.GetFieldData(1, file), 1 << 20);
    EXPECT_EQ(file.str(), std::string(data.begin(), data.end()));
    // A parameter of a megabyte.
    CODBCRecord find(&db);
    // Size 0 leaves the length to the value itself, for the text and for the bytes.
    find.AddParamValue(note.c_str(), SQL_PARAM_INPUT, 0, SQL_LONGVARCHAR, 0);
    find.AddParamValue(data, SQL_PARAM_INPUT, 0);
    ASSERT_TRUE(find.Open(CRecordset::snapshot,
                          "SELECT id FROM dbo.typed WHERE note = ? AND data = ?"));
    std::int32_t found = 0;
    find.GetFieldData(0, found);
    EXPECT_EQ(std::to_string(found), id);
}

// A column type, the maximum passed to the exchange, and the size of the buffer expected from
// both.
struct SizeCase
{
    const char* type;
    int maxLength;
    SQLLEN buffer;
};

// A record of a single text column whose maximum is chosen by the test. It must be known at
// construction, because Open already runs the exchange.
class TextRecord : public CODBCRecord
{
public:
    TextRecord(CDatabase* database, int maxLength) : CODBCRecord(database), m_max(maxLength)
    {
        m_nFields = 1;
    }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        pFX->SetFieldType(CFieldExchange::outputColumn);
        RFX_Text_Ntv(pFX, "value", m_value, m_max, SQL_VARCHAR, 0);
    }
    int m_max;
    std::string m_value;
};

TEST_F(Record, TextColumnsAreBoundByTheirSizeOrTheMaximum)
{
    // Each buffer has one byte more for the terminator. varchar(3000) with a maximum of 8000 is
    // bound by its own size, 3001; numbers read as text take the maximum, 301 for 300.
    const SizeCase cases[] = {
        {"varchar(100)", 2048, 2049},
        {"varchar(4000)", 2048, 2049},
        {"varchar(3000)", 8000, 3001},
        {"numeric(10,2)", 300, 301},
        {"integer", 300, 301},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.type);
        TextRecord record(&db, c.maxLength);
        ASSERT_TRUE(record.Open(CRecordset::snapshot,
                                (std::string("SELECT CAST(12 AS ") + c.type + ")").c_str()));
        EXPECT_EQ(record.FieldInfo(0).boundSize, c.buffer);
        // Only the first two characters are compared, because numeric(10,2) adds its decimals:
        // "12.00".
        EXPECT_EQ(record.m_value.substr(0, 2), "12");
    }
}

TEST_F(Record, TrailingBlanksAreCutWhenTheConnectionSaysSo)
{
    // Set on the connection before the records are opened, since the cut is made while a row is
    // read into the member.
    db.m_bStripTrailingSpaces = true;
    const std::pair<const char*, const char*> cases[] = {
        {"'ab  '", "ab"}, {"'  '", ""}, {"'a b '", "a b"}};
    for (const auto& [literal, expected] : cases) {
        SCOPED_TRACE(literal);
        TextRecord record(&db, 40);
        ASSERT_TRUE(record.Open(CRecordset::snapshot,
                                (std::string("SELECT CAST(") + literal + " AS varchar(10))")
                                    .c_str()));
        EXPECT_EQ(record.m_value, expected);
        // The stored length follows the cut text, 2, 0 and 3 here. Only blanks at the end count:
        // the one inside "a b" stays.
        EXPECT_EQ(record.FieldInfo(0).length, static_cast<SQLLEN>(std::strlen(expected)));
    }
}

TEST_F(Record, ColumnAttributesComeFromTheDriver)
{
    CODBCRecord record(&db);
    // The third column is an expression with no table column behind it, so there is nothing an
    // update could write to.
    ASSERT_TRUE(record.Open(CRecordset::snapshot, "SELECT id, name, id + 1 FROM dbo.typed"));
    EXPECT_TRUE(record.IsFieldAutoIncrement(0));
    EXPECT_FALSE(record.IsFieldAutoIncrement(1));
    EXPECT_TRUE(record.IsFieldUpdatable(1));
    EXPECT_FALSE(record.IsFieldUpdatable(2)) << "an expression";
    EXPECT_EQ(record.IsFieldSearchable(1), SQL_SEARCHABLE);
    // The result has columns 0 to 2. The first index past them and a negative one both raise an
    // error.
    EXPECT_THROW(record.IsFieldSearchable(3), CDBException);
    EXPECT_THROW(record.IsFieldSearchable(-1), CDBException);
}

TEST_F(Record, ByteArraysTakeAFetchedLengthWithoutMoving)
{
    CDBByteArray_Ntv bytes;
    bytes.reserve(8);
    // A driver writes to the address it was given at binding, so setting the fetched length must
    // not move the buffer.
    const std::uint8_t* data = bytes.data();
    bytes.SetLength(5);
    EXPECT_EQ(bytes.size(), 5u);
    EXPECT_EQ(bytes.data(), data);
    // 9 exceeds the 8 bytes reserved. Growing would move the buffer, so the call is refused.
    EXPECT_THROW(bytes.SetLength(9), CInvalidArgException);
}

}
