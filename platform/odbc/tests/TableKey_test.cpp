// The key a recordset changes a table's rows by, read from the server for tables of every
// kind: primary keys in key order, a unique index of columns never null, the row's identity.
#include "RecordsetTable.h"

#include <odbc/CDatabase.h>
#include <odbc/Statement.h>
#include <testing/TestDatabase.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks which columns are chosen to tell a table's rows apart, for primary keys, unique indexes,
// row identities and a view without any key. Each KeyCase creates its tables, and the test runs a
// SELECT so that FindBaseTable can take the table from the result. ReadTableDetails and then
// FindKey fill the RecordsetTable, which is compared with the case. FindKey runs once more with
// the key marked as not read, and both ways have to agree.
constexpr odbc::TextDialect Native = odbc::TextDialect::Native;

using Key = std::vector<std::string>;

// One table and what is expected of it. The create text may hold several statements, and from is
// pasted after SELECT * FROM, so it carries its own quotes while the names in key are bare.
struct KeyCase
{
    const char* what;
    const char* create;
    const char* from;
    // Empty with `rowId` false: the table's rows cannot be told apart.
    Key key;
    // True when the key is made of system columns. A ctid is a row's place within one table, so
    // rows of two partitions can share it; that is why the partitioned case adds tableoid.
    bool rowId;
    // The column the server numbers by itself, such as the serial z or the identity column b;
    // empty where the table has none.
    std::string identity;
    // The server's letter for the relation: r for a table, p for a partitioned one, v for a view.
    char kind;
    // The key is the table's primary key.
    bool primary = true;
};

// Key order is the order in the constraint: columns a, b, c with PRIMARY KEY (c, a) give c, a. Two
// cases create dbo.parent and dbo.child, so a case counts on a database without another case's
// tables.
const KeyCase KeyCases[] = {
    {"a composite key declared in another order than its columns",
     "CREATE TABLE dbo.k_order (a int, b int, c int, PRIMARY KEY (c, a))", "dbo.k_order",
     {"c", "a"}, false, "", 'r'},
    {"quoted names with spaces, quotes and Cyrillic",
     "CREATE TABLE dbo.\"Счёт \"\"главный\"\" 1\" (\"Номер строки\" int, \"x\"\"y\" int, "
     "z serial, PRIMARY KEY (\"x\"\"y\", \"Номер строки\"))",
     "dbo.\"Счёт \"\"главный\"\" 1\"", {"x\"y", "Номер строки"}, false, "z", 'r'},
    {"a table of another schema beside one of the same name",
     "CREATE SCHEMA \"Другая схема\"; CREATE TABLE \"Другая схема\".t (n int, id int "
     "PRIMARY KEY); CREATE TABLE dbo.t (n int PRIMARY KEY, id int)",
     "\"Другая схема\".t", {"id"}, false, "", 'r'},
    {"a name in capitals beside its lower-case twin",
     "CREATE TABLE dbo.\"TWIN\" (a int, b int PRIMARY KEY); CREATE TABLE dbo.twin (a int "
     "PRIMARY KEY, b int)",
     "dbo.\"TWIN\"", {"b"}, false, "", 'r'},
    {"a key after a dropped column, with an identity column",
     "CREATE TABLE dbo.dropped (a int, b int GENERATED ALWAYS AS IDENTITY, id int PRIMARY "
     "KEY); ALTER TABLE dbo.dropped DROP COLUMN a",
     "dbo.dropped", {"id"}, false, "b", 'r'},
    {"a view over a keyed table",
     "CREATE TABLE dbo.base (id int PRIMARY KEY, n int); CREATE VIEW dbo.v_base AS SELECT "
     "id, n FROM dbo.base",
     "dbo.v_base", {}, false, "", 'v', false},
    {"a partitioned table",
     "CREATE TABLE dbo.parts (id int, part int, PRIMARY KEY (part, id)) PARTITION BY LIST "
     "(part); CREATE TABLE dbo.parts_1 PARTITION OF dbo.parts FOR VALUES IN (1)",
     "dbo.parts", {"part", "id"}, false, "", 'p'},
    {"a partitioned table without a key",
     "CREATE TABLE dbo.loose_parts (id int, part int) PARTITION BY LIST (part); CREATE "
     "TABLE dbo.loose_parts_1 PARTITION OF dbo.loose_parts FOR VALUES IN (1)",
     "dbo.loose_parts", {"ctid", "xmin", "tableoid"}, true, "", 'p', false},
    {"an inherited table",
     "CREATE TABLE dbo.parent (id int PRIMARY KEY, n int); CREATE TABLE dbo.child (extra "
     "int) INHERITS (dbo.parent)",
     "dbo.parent", {"id"}, false, "", 'r'},
    {"a child, which inherits no key",
     "CREATE TABLE dbo.parent (id int PRIMARY KEY, n int); CREATE TABLE dbo.child (extra "
     "int) INHERITS (dbo.parent)",
     "dbo.child", {"ctid", "xmin"}, true, "", 'r', false},
    {"a table with only a unique index of columns never null",
     "CREATE TABLE dbo.uniq (a int NOT NULL, b int NOT NULL, c int); CREATE UNIQUE INDEX "
     "uniq_ba ON dbo.uniq (b, a)",
     "dbo.uniq", {"b", "a"}, false, "", 'r', false},
    {"a unique index over a column that may be null",
     "CREATE TABLE dbo.uniq_null (a int NOT NULL, b int); CREATE UNIQUE INDEX uniq_null_ab "
     "ON dbo.uniq_null (a, b)",
     "dbo.uniq_null", {"ctid", "xmin"}, true, "", 'r', false},
    {"a temporary table", "CREATE TEMPORARY TABLE scratch (x int, id int PRIMARY KEY)",
     "pg_temp.scratch", {"id"}, false, "", 'r'},
    {"a table without a key", "CREATE TABLE dbo.nokey (a int, b text)", "dbo.nokey",
     {"ctid", "xmin"}, true, "", 'r', false},
    {"a primary key with an included column, which its index holds after the key's",
     "CREATE TABLE dbo.inc (note text, id int, PRIMARY KEY (id) INCLUDE (note))", "dbo.inc",
     {"id", "note"}, false, "", 'r'},
    {"an index of a nullable column named as a primary key's, without one",
     "CREATE TABLE dbo.oldpk (id int, n int); CREATE UNIQUE INDEX oldpk_pkey ON dbo.oldpk (n)",
     "dbo.oldpk", {"n"}, false, "", 'r', false},
};

// GoogleTest finds this by the argument's namespace and prints the label when a case fails,
// instead of the bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* out)
{
    *out << c.what;
}

class TableKey : public ::testing::TestWithParam<KeyCase>
{
protected:
    void SetUp() override { ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str())); }

    // The temporary table exists only in the session that created it, so creating, selecting and
    // reading the key all go through this connection.
    CDatabase db;
};

// The details and the key of a table with a primary key take one exchange; the other kinds
// read the driver's catalog after it, as they did.
TEST_P(TableKey, IsTheTablesKeyInKeyOrder)
{
    const KeyCase& c = GetParam();
    SCOPED_TRACE(c.what);
    db.ExecuteSQL(c.create, Native);
    odbc::Statement statement(db);
    // Run for its result columns, from which FindBaseTable learns the table; no row is fetched.
    statement.ExecuteDirect(std::string("SELECT * FROM ") + c.from, Native);
    odbc::detail::RecordsetTable table;
    ASSERT_TRUE(odbc::detail::FindBaseTable(statement, static_cast<unsigned>(
                                                           statement.ResultColumns()),
                                            table));
    statement.CloseCursor();
    // Taken after the cursor is closed, so that nothing the SELECT needed is counted.
    const std::uint64_t before = db.GetRequestCount();
    odbc::detail::ReadTableDetails(db, table);
    const bool keyed = odbc::detail::FindKey(db, table);
    // A row identity counts as a key too; only the view, with an empty key, is expected to give
    // false.
    EXPECT_EQ(keyed, !c.key.empty());
    EXPECT_EQ(table.key, c.key);
    EXPECT_EQ(table.keyIsRowId, c.rowId);
    EXPECT_EQ(table.identityColumn, c.identity);
    EXPECT_EQ(table.kind, c.kind);
    if (c.primary) {
        // One request for both calls: the primary key comes with the table's details, and FindKey
        // asks the server nothing more.
        EXPECT_EQ(db.GetRequestCount() - before, 1u);
    }
    // The driver's catalog, which the other server's path and a table not found still
    // read, gives the same key.
    table.primaryKeyRead = false;
    // The table still holds the key of the first call, so this one has to replace it: c, a must
    // not become c, a, c, a.
    EXPECT_EQ(odbc::detail::FindKey(db, table), !c.key.empty());
    EXPECT_EQ(table.key, c.key);
    EXPECT_EQ(table.keyIsRowId, c.rowId);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TableKey, ::testing::ValuesIn(KeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                             // Test names may hold only letters, digits and underscores, which the
                             // labels do not keep to, so the index is used: the composite key is
                             // Case0.
                             return "Case" + std::to_string(info.index);
                         });

}
