// Statements run on the connection directly: bound parameter arrays, the identity of an
// insert, errors of later statements, the one-row read, descriptions.
#include "TypedTable.h"

#include <quordata/CArrayPointParam.h>
#include <quordata/CDBFieldValue.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/CODBCStringValue.h>
#include <quordata/StatementFunctions.h>

#include <odbc/CDBException.h>
#include <odbc/CFieldExchange.h>
#include <odbc/Statement.h>
#include <testing/DatabaseQuery.h>
#include <testing/TestDatabase.h>

#include <sqlext.h>

#include <gtest/gtest.h>

namespace {

using testsupport::QueryValue;
constexpr odbc::TextDialect Native = odbc::TextDialect::Native;

using Statements = typedtable::Test;

TEST_F(Statements, AnInsertGivesItsIdentity)
{
    CODBCStringValue identity;
    db.ExecuteSQL_Ex("insert into [dbo].[typed] ([Name]) values ('one')", nullptr, &identity);
    EXPECT_EQ(identity.m_strValue, Value("SELECT max(id) FROM dbo.typed"));

    // With parameters of one row, and whatever a trigger does meanwhile.
    db.ExecuteSQL("CREATE TABLE dbo.log (id serial, what text); SELECT setval('dbo.log_id_seq', "
                  "500); CREATE FUNCTION dbo.log_typed() RETURNS trigger LANGUAGE plpgsql AS $$ "
                  "BEGIN INSERT INTO dbo.log (what) VALUES ('x'); RETURN NEW; END $$; CREATE "
                  "TRIGGER typed_log AFTER INSERT ON dbo.typed FOR EACH ROW EXECUTE FUNCTION "
                  "dbo.log_typed()",
                  Native);
    CArrayPointParam params;
    char name[11] = "two";
    // The parameter takes the address of the buffer itself, despite the pointer type of the cast,
    // so the buffer must live until the statement has run.
    params.AddParam("name", reinterpret_cast<char**>(&name), 10, SQL_VARCHAR, SQL_PARAM_INPUT);
    db.ExecuteSQL_Ex("INSERT INTO dbo.typed (name) VALUES (?)", &params, &identity);
    EXPECT_EQ(identity.m_strValue, Value("SELECT id FROM dbo.typed WHERE name = 'two'"));
}

TEST_F(Statements, AProcedureCallGivesItsResultInAndOutOfATransaction)
{
    // The setting belongs to this connection's session and is made before any transaction, so both
    // calls find it switched on.
    db.ExecuteSQL("SET quor.test_switch = 'on'", Native);
    CArrayPointParam params;
    std::uint8_t on = 0;
    char name[32] = "quor.test_switch";
    // Parameters are added in the order of the markers, and the first "?" of the call is the
    // result. The value is written into the variable bound here.
    params.AddParam("result", &on, SQL_BIT, SQL_PARAM_OUTPUT);
    params.AddParam("name", reinterpret_cast<char**>(&name), 31, SQL_VARCHAR, SQL_PARAM_INPUT);
    db.ExecuteSQL_Ex("{? = call dbo.x_setting_on(?)}", &params);
    EXPECT_EQ(on, 1);
    ASSERT_TRUE(db.BeginTrans());
    // Reset, or the 1 of the first call would pass for the result of the second.
    on = 0;
    db.ExecuteSQL_Ex("{? = call dbo.x_setting_on(?)}", &params);
    EXPECT_EQ(on, 1);
    ASSERT_TRUE(db.Rollback());
}

TEST_F(Statements, NoIdentityForOtherStatementsOrSeveralRows)
{
    CODBCStringValue identity;
    // A marker value: the string must be left as it was when there is no identity to give, not
    // cleared.
    identity.m_strValue = "untouched";
    db.ExecuteSQL_Ex("UPDATE dbo.typed SET name = 'x' WHERE id = 1", nullptr, &identity);
    EXPECT_EQ(identity.m_strValue, "untouched");

    // Three rows in one execution: the names lie 11 bytes apart in a single block, one for each
    // row. No single identity could stand for all three inserts.
    CArrayPointParam params(3);
    char names[3][11] = {"a", "b", "c"};
    params.AddParam("name", reinterpret_cast<char**>(names), 11, SQL_VARCHAR, SQL_PARAM_INPUT);
    db.ExecuteSQL_Ex("INSERT INTO dbo.typed (name) VALUES (?)", &params, &identity);
    EXPECT_EQ(identity.m_strValue, "untouched");
    EXPECT_EQ(Value("SELECT count(*) FROM dbo.typed WHERE name IN ('a', 'b', 'c')"), "3");
}

TEST_F(Statements, AnErrorInALaterStatementRaises)
{
    // In each text the first statement succeeds and only the second fails, with a key that exists,
    // a division by zero or an unknown column. Reading just the first result would miss the error.
    const char* batches[] = {
        "UPDATE dbo.typed SET name = 'first' WHERE id = 1\nINSERT INTO dbo.typed (id) VALUES (1)",
        "SELECT 1\nSELECT 1 / 0",
        "UPDATE dbo.typed SET name = 'first' WHERE id = 1; SELECT no_such_column FROM dbo.typed",
    };
    for (const char* batch : batches) {
        SCOPED_TRACE(batch);
        CODBCStringValue identity;
        EXPECT_THROW(db.ExecuteSQL_Ex(batch, nullptr, &identity), CDBException);
        // The update that had already succeeded is undone too, so the row still has its original
        // name.
        EXPECT_EQ(Value("SELECT name FROM dbo.typed WHERE id = 1"), "Ёлка")
            << "nothing of the failed text is left";
    }
    // The same rule with a bound parameter: the update finds its row, and the division after it
    // must still raise.
    CArrayPointParam params;
    std::int32_t id = 2;
    params.AddParam("id", &id, SQL_INTEGER, SQL_PARAM_INPUT);
    EXPECT_THROW(db.ExecuteSQL_Ex("UPDATE dbo.typed SET name = 'x' WHERE id = ?\nSELECT 1 / 0",
                                  &params),
                 CDBException);
}

TEST_F(Statements, OneRecordReadsTheFirstRowOfEveryType)
{
    CDBTypedPtrArrayEx<CDBFieldValue*> row;
    // The order makes the first row definite; without it the database could return any row first.
    ASSERT_TRUE(db.GetOneRecord((std::string(typedtable::Query) + " ORDER BY id").c_str(), row));
    ASSERT_EQ(row.GetSize(), 11);
    // Texts of the first eight columns, as GetData() renders them. The third value is too big for
    // 32 bits, so a cut to int would show here.
    const char* texts[] = {"1", "-7", "5000000000", "TRUE", "123.45", "Ёлка", "первая",
                           "0x0001ff"};
    for (int c = 0; c < 8; ++c) {
        SCOPED_TRACE(c);
        std::string text;
        row[c]->m_varValue.GetData(text, -1);
        EXPECT_EQ(text, texts[c]);
    }
    EXPECT_EQ(row[2]->m_varValue.m_dwType, DBVT_INT64);
    EXPECT_EQ(row[3]->m_varValue.m_dwType, DBVT_BOOL);
    EXPECT_EQ(row[4]->m_varValue.m_dwType, DBVT_STRING) << "numeric arrives as text";
    // The date and the GUID are checked by their type only, not by their text.
    EXPECT_EQ(row[8]->m_varValue.m_dwType, DBVT_DATE);
    EXPECT_EQ(row[10]->m_varValue.m_dwType, DBVT_GUID);
    EXPECT_EQ(row[6]->m_nSQLType, SQL_VARCHAR);
    EXPECT_EQ(row[7]->m_nSQLType, SQL_LONGVARBINARY) << "bytea has no size";
    EXPECT_EQ(row[7]->m_nPrecision, 536870912u);
    EXPECT_TRUE(row[0]->m_bAutoIncrement);

    // Called again, it holds only the second row.
    ASSERT_TRUE(db.GetOneRecord("SELECT [Name] AS [Label] FROM dbo.typed WHERE id = 2", row));
    // The eleven fields of the first call are gone; the array is rebuilt for each query.
    ASSERT_EQ(row.GetSize(), 1);
    EXPECT_EQ(row[0]->m_strName, "Label");
    EXPECT_EQ(*row[0]->m_varValue.m_pstring, "second");
}

// False means a result without rows. A statement that has no result at all, such as an UPDATE,
// counts as success and leaves the array empty.
TEST_F(Statements, OneRecordOfNoRowsOrNoResult)
{
    CDBTypedPtrArrayEx<CDBFieldValue*> row;
    EXPECT_FALSE(db.GetOneRecord("SELECT id, name FROM dbo.typed WHERE id < 0", row));
    ASSERT_EQ(row.GetSize(), 2) << "the descriptions stay";
    EXPECT_EQ(row[1]->m_varValue.m_dwType, DBVT_NULL);
    EXPECT_TRUE(db.GetOneRecord("UPDATE dbo.typed SET name = name WHERE id = 1", row));
    EXPECT_EQ(row.GetSize(), 0);
}

TEST_F(Statements, OneRecordWithParametersAndLongValues)
{
    // 300000 times two letters make 600000 characters, and 400000 times the two bytes 00 ff make
    // 800000 bytes, large enough that values cut short on the way would show.
    db.ExecuteSQL("UPDATE dbo.typed SET note = repeat('ab', 300000), data = decode(repeat("
                  "'00ff', 400000), 'hex') WHERE id = 3",
                  Native);
    CArrayPointParam params;
    std::int32_t id = 3;
    params.AddParam("id", &id, SQL_INTEGER, SQL_PARAM_INPUT);
    CDBTypedPtrArrayEx<CDBFieldValue*> row;
    ASSERT_TRUE(db.GetOneRecord("SELECT note, data FROM dbo.typed WHERE id = ?", row, &params,
                                true));
    EXPECT_EQ(row[0]->m_varValue.m_pstring->size(), 600000u);
    EXPECT_EQ(row[1]->m_varValue.m_pbinary->size(), 800000u);
    // Bytes at odd positions are ff, so the last one, 799999, shows that the end of the value
    // arrived and not just its length.
    EXPECT_EQ((*row[1]->m_varValue.m_pbinary)[799999], 0xff);
}

TEST_F(Statements, ParametersOfDriverTypeMustMatchTheMarkers)
{
    CArrayPointParam params;
    std::int32_t id = 1;
    // Type 99 leaves the SQL type open until the statement runs; afterwards the list holds the
    // type the driver reported for the marker.
    params.AddParam("id", &id, 99, SQL_PARAM_INPUT);
    CDBTypedPtrArrayEx<CDBFieldValue*> row;
    ASSERT_TRUE(db.GetOneRecord("SELECT name FROM dbo.typed WHERE id = ?", row, &params));
    EXPECT_EQ(*row[0]->m_varValue.m_pstring, "Ёлка");
    EXPECT_EQ(params.GetSQLType(0), SQL_INTEGER) << "taken from the driver";
    try {
        CArrayPointParam mismatched;
        mismatched.AddParam("id", &id, 99, SQL_PARAM_INPUT);
        db.GetOneRecord("SELECT name FROM dbo.typed WHERE id = ? OR id = ?", row, &mismatched);
        FAIL() << "a list of one parameter was bound to two markers";
    } catch (const CDBException& e) {
        // The code is checked as well, since other database errors raise the same exception class.
        EXPECT_EQ(e.m_nRetCode, AFX_SQL_ERROR_FIELD_SCHEMA_MISMATCH);
    }
}

TEST_F(Statements, DescribesColumnsAndParametersWithoutRunning)
{
    std::vector<CODBCFieldInfoEx> columns;
    std::vector<CODBCParamInfoEx> parameters;
    db.GetSQLFieldParamInfo("DELETE FROM dbo.typed WHERE id = ? AND name = ?", &columns,
                            &parameters);
    EXPECT_TRUE(columns.empty());
    ASSERT_EQ(parameters.size(), 2u);
    // A parameter's name is made from its position counted from one, so index 1 is PARAM_2.
    EXPECT_EQ(parameters[1].m_strName, "PARAM_2");
    EXPECT_EQ(parameters[0].m_nSQLType, SQL_INTEGER);
    EXPECT_EQ(Value("SELECT count(*) FROM dbo.typed"), "4") << "prepared, not run";

    // A list that is not wanted is passed as null, here the parameters and below the columns.
    db.GetSQLFieldParamInfo("SELECT id, name FROM dbo.typed WHERE id = ?", &columns, nullptr);
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[1].m_strName, "name");
    EXPECT_EQ(columns[1].m_nPrecision, 40u);

    db.GetSQLFieldParamInfo("{? = call dbo.x_setting_on(?)}", nullptr, &parameters);
    ASSERT_FALSE(parameters.empty());
    // With "? =" the first marker is the procedure's result. Without it, as in the next call, the
    // first marker is already an argument and must not be reported as output.
    EXPECT_EQ(parameters[0].m_nParamType, SQL_PARAM_OUTPUT);
    db.GetSQLFieldParamInfo("{call dbo.x_setting_on(?)}", nullptr, &parameters);
    ASSERT_FALSE(parameters.empty());
    EXPECT_NE(parameters[0].m_nParamType, SQL_PARAM_OUTPUT);
}

TEST_F(Statements, CursorTypeOfAStatement)
{
    odbc::Statement statement(db);
    // A new ODBC statement is forward-only by default, so this holds before anything is set.
    EXPECT_TRUE(IsCursorType(statement.Handle(), SQL_CURSOR_FORWARD_ONLY));
    // ODBC takes an integer attribute in place of the pointer and ignores the length, hence the
    // cast and the 0.
    SQLSetStmtAttr(statement.Handle(), SQL_ATTR_CURSOR_TYPE,
                   reinterpret_cast<SQLPOINTER>(SQL_CURSOR_STATIC), 0);
    EXPECT_TRUE(IsCursorType(statement.Handle(), SQL_CURSOR_STATIC));
    // A null handle gives false; there is no statement to ask.
    EXPECT_FALSE(IsCursorType(SQL_NULL_HSTMT, SQL_CURSOR_STATIC));
}

}
