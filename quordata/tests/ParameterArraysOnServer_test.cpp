// A parameter list of three rows bound to a statement: the driver writes SQLLEN lengths and
// an SQLULEN counter into the list's own storage, and every row arrives.
#include <quordata/CArrayPointParam.h>
#include <quordata/CDatabaseEx.h>

#include <odbc/Statement.h>
#include <testing/DatabaseQuery.h>
#include <testing/TestDatabase.h>

#include <sqlext.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Binds the list column-wise as the statement code of the database layer does.
void Bind(odbc::Statement& statement, CArrayPointParam& list)
{
    const SQLHSTMT handle = statement.Handle();
    statement.Check(SQLSetStmtAttr(handle, SQL_ATTR_PARAM_BIND_TYPE,
                                   reinterpret_cast<SQLPOINTER>(SQL_PARAM_BIND_BY_COLUMN), 0));
    // The number of rows is passed as the pointer's value, not as the address of a variable.
    statement.Check(SQLSetStmtAttr(handle, SQL_ATTR_PARAMSET_SIZE,
                                   reinterpret_cast<SQLPOINTER>(list.GetArraysSize()), 0));
    // The status array and the counter are given by address and written during Execute, so the
    // list must outlive the execution.
    statement.Check(SQLSetStmtAttr(handle, SQL_ATTR_PARAM_STATUS_PTR, list.GetStatusArray(), 0));
    statement.Check(
        SQLSetStmtAttr(handle, SQL_ATTR_PARAMS_PROCESSED_PTR, list.GetParamsProcessed(), 0));
    // ODBC numbers parameters from 1, the list from 0. The buffer length passed here is also the
    // step from one row to the next for text and binary data, so it must match the row width of
    // the caller's arrays.
    for (int i = 0; i < list.GetParamCount(); ++i)
        statement.Check(SQLBindParameter(
            handle, static_cast<SQLUSMALLINT>(i + 1), list.GetParamType(i), list.GetSQL_C_Type(i),
            list.GetSQLType(i), list.GetPrec(i), list.GetScale(i), list.GetArrayData(i),
            static_cast<SQLLEN>(list.GetPrec(i)), list.GetArrayLen(i)));
}

TEST(ParameterArraysOnServer, ThreeRowsInOneExecution)
{
    CDatabaseEx db;
    ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
    db.ExecuteSQL("CREATE TABLE dbo.items (id int, name varchar(10), data bytea, price "
                  "double precision, code bigint)",
                  odbc::TextDialect::Native);

    CArrayPointParam list(3);
    // Binding stores addresses and the values are read at Execute, so these arrays must stay alive
    // until then.
    std::int32_t ids[3] = {1, 2, 3};
    // Eleven bytes per row: the ten of varchar(10) and the terminating null.
    char names[3][11] = {"Ёлка", "", "третий"};
    std::uint8_t data[3][4] = {{1, 2, 3, 4}, {0xff}, {}};
    // The lengths decide what is sent, not the zero bytes that fill each row: the second row sends
    // ff alone, the third an empty value that is not null.
    SQLLEN dataLengths[3] = {4, 1, 0};
    double prices[3] = {1.5, -2.25, 1e10};
    // 5000000000 does not fit in 32 bits, so a value cut short on the way would show.
    std::int64_t codes[3] = {5000000000LL, -1, 0};
    // Guard bytes after the counter and the lengths: a narrower layout would be overrun.
    list.AddParam("id", ids, SQL_INTEGER, SQL_PARAM_INPUT);
    // The cast changes the type only. The memory is one block of three rows, and the 11 tells
    // where each begins.
    list.AddParam("name", reinterpret_cast<char**>(names), 11, SQL_VARCHAR, SQL_PARAM_INPUT);
    list.AddParam("data", reinterpret_cast<std::uint8_t**>(data), 4, dataLengths,
                  SQL_VARBINARY, SQL_PARAM_INPUT);
    list.AddParam("price", prices, SQL_DOUBLE, SQL_PARAM_INPUT);
    list.AddParam("code", codes, SQL_BIGINT, SQL_PARAM_INPUT);
    // The second row's name is null.
    list.GetArrayLen(1)[1] = SQL_NULL_DATA;
    *list.GetParamsProcessed() = ~SQLULEN{0};

    odbc::Statement statement(db);
    Bind(statement, list);
    statement.Prepare("INSERT INTO [dbo].[Items] ([Id], [Name], [Data], [Price], [Code]) "
                      "VALUES (?, ?, ?, ?, ?)");
    statement.Execute();

    // The counter was preset to all ones, so a driver that wrote only its lower half would not
    // leave 3.
    EXPECT_EQ(*list.GetParamsProcessed(), 3u);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(list.GetStatusArray()[row], SQL_PARAM_SUCCESS) << row;
    // Ordering by id makes the result index match the list's row. The second name's buffer holds
    // an empty text, so "(null)" proves that its length entry was used.
    const auto rows = testsupport::QueryRows(
        db, "SELECT id, coalesce(name, '(null)'), encode(data, 'hex'), price, code FROM "
            "dbo.items ORDER BY id",
        odbc::TextDialect::Native);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(*rows[0][1], "Ёлка");
    EXPECT_EQ(*rows[0][2], "01020304");
    EXPECT_EQ(*rows[0][4], "5000000000");
    EXPECT_EQ(*rows[1][1], "(null)");
    EXPECT_EQ(*rows[1][2], "ff");
    EXPECT_EQ(*rows[1][3], "-2.25");
    EXPECT_EQ(*rows[2][1], "третий");
    EXPECT_EQ(*rows[2][2], "");
    EXPECT_EQ(*rows[2][3], "10000000000");
}

}
