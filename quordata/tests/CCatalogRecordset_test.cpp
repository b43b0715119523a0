// The catalog recordsets and the schema queries on a test schema of the repository
// database: tables, columns, keys, indexes, procedures, privileges and types.
#include <quordata/CCatalogRecordset.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/SchemaQueries.h>

#include <odbc/CDBException.h>
#include <testing/TestDatabase.h>

#include <sqlext.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// SetUp runs for each test and creates the schema without IF NOT EXISTS, so every test needs a
// database that does not have cat_test yet.
class Catalog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
        // Created in order of dependence: `items` refers to `kinds`, and the view reads it. The
        // function with an apostrophe in its name is there for the module text test.
        db.ExecuteSQL(
            "CREATE SCHEMA cat_test;"
            "CREATE TABLE cat_test.kinds (id integer PRIMARY KEY, code varchar(10) NOT NULL "
            "UNIQUE, note text);"
            "CREATE TABLE cat_test.items (id serial PRIMARY KEY, kind integer REFERENCES "
            "cat_test.kinds (id), amount numeric(12,2));"
            "CREATE INDEX items_amount ON cat_test.items (amount);"
            "CREATE VIEW cat_test.kind_view AS SELECT id, code FROM cat_test.kinds;"
            "CREATE FUNCTION cat_test.double_it(value integer) RETURNS integer LANGUAGE sql "
            "AS 'SELECT value * 2';"
            "CREATE FUNCTION cat_test.\"it's\"() RETURNS integer LANGUAGE sql AS 'SELECT 1'",
            odbc::TextDialect::Native);
    }

    CDatabaseEx db;
};

// Collects one member from the current row to the last. MoveNext refills the same member, so its
// value is copied out before each step. The recordset stands at its end afterwards; anything
// wanted from the first row must be read before the call.
template <class Recordset, class Member>
std::vector<std::string> Values(Recordset& rs, Member member)
{
    std::vector<std::string> values;
    for (; !rs.IsEOF(); rs.MoveNext())
        values.push_back(rs.*member);
    return values;
}

// The tests mostly ask whether a row is present instead of comparing whole lists, so further rows
// from the server or the driver do no harm.
bool Has(const std::vector<std::string>& values, const std::string& value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

TEST_F(Catalog, ListsTheTablesAndViewsOfTheSchema)
{
    CTables tables(&db);
    // A null argument sets no restriction, so this asks for every table and view of the schema.
    // Open already stands on the first row, which is why the owner can be read without a MoveNext.
    ASSERT_TRUE(tables.Open(nullptr, "cat_test", nullptr, nullptr));
    EXPECT_EQ(tables.m_strOwner, "cat_test");
    std::vector<std::string> rows;
    for (; !tables.IsEOF(); tables.MoveNext())
        rows.push_back(tables.m_strTableName + ":" + tables.m_strTableType);
    EXPECT_TRUE(Has(rows, "kinds:TABLE"));
    EXPECT_TRUE(Has(rows, "items:TABLE"));
    EXPECT_TRUE(Has(rows, "kind_view:VIEW"));

    CTables none(&db);
    // Finding nothing is no failure: Open answers true, and the empty result shows as IsBOF and
    // IsEOF both true.
    ASSERT_TRUE(none.Open(nullptr, "cat_test", "no_such_table", nullptr));
    EXPECT_TRUE(none.IsBOF());
    EXPECT_TRUE(none.IsEOF());
}

TEST_F(Catalog, ListsColumnsWithTheirTypes)
{
    CColumns columns(&db);
    ASSERT_TRUE(columns.Open(nullptr, "cat_test", "kinds", nullptr));
    // The columns come in the order of the table's definition, so the test can step through id,
    // code and note one by one.
    EXPECT_EQ(columns.m_strColumnName, "id");
    EXPECT_EQ(columns.m_nDataType, SQL_INTEGER);
    // The definition does not say NOT NULL for this column; PRIMARY KEY implies it.
    EXPECT_EQ(columns.m_nNullable, SQL_NO_NULLS);
    columns.MoveNext();
    EXPECT_EQ(columns.m_strColumnName, "code");
    EXPECT_EQ(columns.m_nDataType, SQL_VARCHAR);
    EXPECT_EQ(columns.m_lPrecision, 10);
    EXPECT_EQ(columns.m_strTypeName, "varchar");
    columns.MoveNext();
    EXPECT_EQ(columns.m_strColumnName, "note");
    columns.MoveNext();
    // The table has three columns, so the third MoveNext passes the end.
    EXPECT_TRUE(columns.IsEOF());
}

TEST_F(Catalog, ListsKeysAndIndexes)
{
    CPrimaryKeys keys(&db);
    ASSERT_TRUE(keys.Open(nullptr, "cat_test", "items"));
    EXPECT_EQ(keys.m_strColumnName, "id");
    // The position within the key counts from 1, not from 0.
    EXPECT_EQ(keys.m_nKeySeq, 1);

    CForeignKeys foreign(&db);
    // The first three arguments name the table with the primary key, the last three the one with
    // the foreign key. Giving only the first side asks which tables refer to `kinds`, and the
    // answer is the column `kind` of `items`.
    ASSERT_TRUE(foreign.Open(nullptr, "cat_test", "kinds", nullptr, nullptr, nullptr));
    EXPECT_EQ(foreign.m_strForeignTable, "items");
    EXPECT_EQ(foreign.m_strForeignColumn, "kind");
    EXPECT_EQ(foreign.m_strPrimaryColumn, "id");

    CStatistics indexes(&db);
    ASSERT_TRUE(indexes.Open(nullptr, "cat_test", "items", SQL_INDEX_ALL, SQL_QUICK));
    std::vector<std::string> rows;
    // SQLStatistics may also return a row about the table itself, which has no index name; such
    // rows are passed over.
    for (; !indexes.IsEOF(); indexes.MoveNext())
        if (!indexes.m_strIndexName.empty())
            rows.push_back(indexes.m_strIndexName + ":" + indexes.m_strColumnName + ":"
                           + std::to_string(indexes.m_nNonUnique));
    // The last part is the non-unique flag: 1 for the plain index, 0 for the primary key.
    // PostgreSQL names the key's index itself, from the table's name and "_pkey".
    EXPECT_TRUE(Has(rows, "items_amount:amount:1"));
    EXPECT_TRUE(Has(rows, "items_pkey:id:0"));

    CSpecialColumns version(&db);
    ASSERT_TRUE(version.Open(SQL_ROWVER, nullptr, "cat_test", "kinds", SQL_SCOPE_SESSION,
                             SQL_NULLABLE));
    // For the row version the PostgreSQL driver gives the system column xmin, which changes
    // whenever a row is updated.
    EXPECT_EQ(version.m_strColumnName, "xmin");
}

TEST_F(Catalog, ListsProceduresAndTheirColumns)
{
    CProcedures procedures(&db);
    ASSERT_TRUE(procedures.Open(nullptr, "cat_test", nullptr));
    // The type is read from its own column, past the three parameter counts.
    EXPECT_EQ(procedures.m_nProcedureType, SQL_PT_FUNCTION);
    // Comes after the check of the type, because it moves the recordset to its end.
    const std::vector<std::string> names = Values(procedures, &CProcedures::m_strProcedureName);
    EXPECT_TRUE(Has(names, "double_it"));

    CProcedureColumns columns(&db);
    ASSERT_TRUE(columns.Open(nullptr, "cat_test", "double_it", nullptr));
    std::vector<std::string> rows;
    for (; !columns.IsEOF(); columns.MoveNext())
        rows.push_back(columns.m_strColumnName + ":" + std::to_string(columns.m_nColumnType)
                       + ":" + std::to_string(columns.m_nDataType));
    // Checks the name, direction and data type of the parameter together, so a value read from a
    // neighbouring column of the result would show.
    EXPECT_TRUE(Has(rows, "value:" + std::to_string(SQL_PARAM_INPUT) + ":"
                              + std::to_string(SQL_INTEGER)));
}

TEST_F(Catalog, ListsPrivilegesOfTablesAndColumns)
{
    // The PostgreSQL driver lists the owner's privileges.
    CTablePrivileges tables(&db);
    ASSERT_TRUE(tables.Open(nullptr, "cat_test", "kinds"));
    std::vector<std::string> rows;
    for (; !tables.IsEOF(); tables.MoveNext())
        rows.push_back(tables.m_strTableName + ":" + tables.m_strGrantee + ":"
                       + tables.m_strPrivilege);
    // The owner is the login of the test server's settings, so the expected rows follow the
    // configuration.
    const std::string owner = testsupport::TestDatabaseServer().login;
    EXPECT_TRUE(Has(rows, "kinds:" + owner + ":SELECT"));
    EXPECT_TRUE(Has(rows, "kinds:" + owner + ":UPDATE"));

    // It has no function for the privileges of columns: the recordset says so and stays
    // closed.
    CColumnPrivileges columns(&db);
    EXPECT_FALSE(columns.Open(nullptr, "cat_test", "kinds", "note"));
    EXPECT_FALSE(columns.IsOpen());
}

TEST_F(Catalog, ListsTheDataTypes)
{
    CGetTypeInfo types(&db);
    // SQL_ALL_TYPES lists every type of the server; a single type code, as below, restricts the
    // list to it.
    ASSERT_TRUE(types.Open(SQL_ALL_TYPES));
    std::vector<std::string> rows;
    for (; !types.IsEOF(); types.MoveNext())
        rows.push_back(types.m_strTypeName + ":" + std::to_string(types.m_nDataType));
    EXPECT_TRUE(Has(rows, "int4:" + std::to_string(SQL_INTEGER)));
    EXPECT_TRUE(Has(rows, "bytea:" + std::to_string(SQL_LONGVARBINARY)));
    CGetTypeInfo integers(&db);
    ASSERT_TRUE(integers.Open(SQL_INTEGER));
    EXPECT_EQ(integers.m_nDataType, SQL_INTEGER);
}

TEST_F(Catalog, OwnersOfAKindAreTheSchemasOfItsObjects)
{
    std::vector<std::string> names{"kept"};
    // The value 6 is refused with false, and the list must come back untouched. The entry "kept"
    // is there to show it.
    EXPECT_FALSE(GetListOwnerNames(&db, names, static_cast<eObjectDBType>(6)));
    EXPECT_EQ(names, std::vector<std::string>{"kept"});
    ASSERT_TRUE(GetListOwnerNames(&db, names, dbView));
    EXPECT_TRUE(Has(names, "cat_test"));
    EXPECT_FALSE(Has(names, "pg_catalog")) << "the server's own tables are no views";
    const std::size_t once = names.size();
    ASSERT_TRUE(GetListOwnerNames(&db, names, dbView));
    // The first call leaves "kept" and k schemas, so `once` is k + 1. The second call adds the
    // same k again, giving 2k + 1, which is 2 * once - 1: with one schema the size goes from 2 to
    // 3.
    EXPECT_EQ(names.size(), 2 * once - 1) << "the list is appended to";
    names.clear();
    ASSERT_TRUE(GetListOwnerNames(&db, names, dbUserTable));
    EXPECT_TRUE(Has(names, "cat_test"));
    // The fixture creates nothing in dbo, so the test database must bring user tables of its own
    // in that schema.
    EXPECT_TRUE(Has(names, "dbo"));
}

TEST_F(Catalog, TheTextOfAModuleByItsName)
{
    std::string script = "unchanged";
    // An unknown name is no error: the answer is true and the script keeps its old text. A caller
    // that has to tell the two cases apart must look at the script, for instance by clearing it
    // first.
    EXPECT_TRUE(GetUserScript(&db, dbFunction, "cat_test.no_such", script));
    EXPECT_EQ(script, "unchanged");
    ASSERT_TRUE(GetUserScript(&db, dbFunction, "cat_test.double_it", script));
    EXPECT_NE(script.find("value * 2"), std::string::npos) << script;
    // The brackets mark the name and are not part of it. The apostrophe inside has to reach the
    // server as a character of the name without ending a literal.
    ASSERT_TRUE(GetUserScript(&db, dbFunction, "cat_test.[it's]", script));
    EXPECT_NE(script.find("SELECT 1"), std::string::npos) << script;
    ASSERT_TRUE(GetUserScript(&db, dbView, "cat_test.kind_view", script));
    EXPECT_NE(script.find("CREATE VIEW"), std::string::npos) << script;
    // An invalid kind gives false, unlike a name that is not found.
    EXPECT_FALSE(GetUserScript(&db, static_cast<eObjectDBType>(-1), "x", script));
}

}
