// A table with a column of every type the repository uses, and rows to read, for the tests
// of the record classes.
#pragma once
#include <quordata/CDatabaseEx.h>

#include <odbc/Odbc.h>
#include <testing/DatabaseQuery.h>
#include <testing/TestDatabase.h>

#include <gtest/gtest.h>

#include <string>

namespace typedtable {

// Rows 1 to 3 hold values; row 4 is null in every column but its key.
inline void Create(CDatabase& db)
{
    db.ExecuteSQL(
        "CREATE TABLE dbo.typed (id serial PRIMARY KEY, small smallint, big bigint, flag "
        "boolean, amount numeric(12,2), name varchar(40), note text, data bytea, stamp "
        "timestamp, day date, token uuid);"
        "INSERT INTO dbo.typed (small, big, flag, amount, name, note, data, stamp, day, "
        "token) VALUES "
        "(-7, 5000000000, true, 123.45, 'Ёлка', 'первая', '\\x0001ff', '2024-05-06 07:08:09', "
        "'2020-12-31', '6f1f9d7e-3b2a-4c8d-9e0f-112233445566'),"
        "(2, -1, false, -0.5, 'second', '', '\\x', '1999-01-02 03:04:05', '1999-01-02', "
        "'00000000-0000-0000-0000-000000000001'),"
        "(3, 0, true, 0, 'third', 'x', '\\x41', '2000-02-29 23:59:59', '2000-02-29', "
        "'ffffffff-ffff-ffff-ffff-ffffffffffff'),"
        "(NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
        odbc::TextDialect::Native);
}

// A connection to the test process's database, with the table made.
class Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
        Create(db);
    }

    // The first value of a query run as PostgreSQL.
    std::string Value(const std::string& sql)
    {
        return testsupport::QueryValue(db, sql, odbc::TextDialect::Native);
    }

    CDatabaseEx db;
};

inline constexpr const char* Query =
    "SELECT id, small, big, flag, amount, name, note, data, stamp, day, token FROM dbo.typed";

}
