// Which query texts a cursor can read, and where the key columns of a table go.
#include "QueryText.h"

#include <gtest/gtest.h>

namespace {

using odbc::detail::AddSelectColumns;
using odbc::detail::SingleQuery;

struct QueryCase
{
    const char* text;
    const char* query;  // empty: not one query a cursor can be declared for
};

// Outer blanks, a closing semicolon and trailing comments are cut off, while a semicolon within a
// string or comment does not end the query. A row lock is refused at the top level only, so the
// one in a parenthesised subquery passes; a DELETE inside a WITH is refused even though it is in
// parentheses.
constexpr QueryCase QueryCases[] = {
    {"SELECT a FROM t", "SELECT a FROM t"},
    {"SELECT a FROM t;  ", "SELECT a FROM t"},
    {"  with x AS (SELECT 1) SELECT * FROM x", "with x AS (SELECT 1) SELECT * FROM x"},
    {"VALUES (1), (2)", "VALUES (1), (2)"},
    {"(SELECT 1) UNION (SELECT 2)", "(SELECT 1) UNION (SELECT 2)"},
    {"SELECT 'a;b' FROM t -- ; into\n", "SELECT 'a;b' FROM t"},
    {"SELECT a INTO u FROM t", ""},
    {"SELECT a FROM t FOR UPDATE", ""},
    {"SELECT a FROM t FOR NO KEY UPDATE", ""},
    {"SELECT (SELECT b FROM u FOR UPDATE) FROM t", "SELECT (SELECT b FROM u FOR UPDATE) FROM t"},
    {"WITH d AS (DELETE FROM t RETURNING *) SELECT * FROM d", ""},
    {"SELECT 1; SELECT 2", ""},
    {"UPDATE t SET a = 1", ""},
    {"INSERT INTO t SELECT 1", ""},
    {"CALL p()", ""},
    {";", ""},
    {"", ""},
};

TEST(SingleQuery, TellsQueriesACursorCanReadFromEverythingElse)
{
    for (const QueryCase& c : QueryCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SingleQuery(c.text), c.query);
    }
}

struct ColumnsCase
{
    const char* text;
    const char* result;  // empty: refused, text unchanged
};

// The key goes to the end of the outer select list and is qualified by the name the table has in
// FROM: the alias if there is one, else the name as written, quotes included. After a line comment
// it must follow the line break, or it would become part of the comment. DISTINCT, GROUP BY and
// UNION are refused, since a result row then no longer stands for one table row. An alias "items"
// on a function or subquery is not the table.
constexpr ColumnsCase ColumnsCases[] = {
    {"SELECT name FROM items", "SELECT name , items.\"id\" AS k1 FROM items"},
    {"SELECT i.name FROM dbo.items AS i WHERE i.id > 1",
     "SELECT i.name , i.\"id\" AS k1 FROM dbo.items AS i WHERE i.id > 1"},
    {"SELECT x.name FROM dbo.items x JOIN dbo.kinds k ON k.id = x.kind",
     "SELECT x.name , x.\"id\" AS k1 FROM dbo.items x JOIN dbo.kinds k ON k.id = x.kind"},
    {"SELECT k.kind, i.name FROM dbo.kinds k, dbo.items i",
     "SELECT k.kind, i.name , i.\"id\" AS k1 FROM dbo.kinds k, dbo.items i"},
    {"SELECT * FROM \"items\" ORDER BY 1",
     "SELECT * , \"items\".\"id\" AS k1 FROM \"items\" ORDER BY 1"},
    {"SELECT name -- the name\nFROM items",
     "SELECT name -- the name\n, items.\"id\" AS k1 FROM items"},
    {"SELECT (SELECT max(a) FROM u) FROM items",
     "SELECT (SELECT max(a) FROM u) , items.\"id\" AS k1 FROM items"},
    {"SELECT name FROM other.items", ""},
    {"SELECT name FROM kinds", ""},
    {"SELECT DISTINCT name FROM items", ""},
    {"SELECT name FROM items GROUP BY name", ""},
    {"SELECT name FROM items UNION SELECT name FROM items", ""},
    {"SELECT name FROM items_of(1) items", ""},
    {"SELECT name FROM (SELECT * FROM other) AS items", ""},
    {"SELECT s.name FROM (SELECT 1 AS a) s, items WHERE items.id = s.a",
     "SELECT s.name , items.\"id\" AS k1 FROM (SELECT 1 AS a) s, items WHERE items.id = s.a"},
};

TEST(AddSelectColumns, PutsKeyColumnsBeforeFromOrRefuses)
{
    for (const ColumnsCase& c : ColumnsCases) {
        SCOPED_TRACE(c.text);
        // The text is edited in place, so each case works on a copy and can be compared with the
        // original after a refusal.
        std::string text = c.text;
        // Key columns are passed ready quoted, and the prefix is numbered from 1, which gives k1.
        const bool added = AddSelectColumns(text, "dbo", "items", {"\"id\""}, "k");
        EXPECT_EQ(added, *c.result != '\0');
        EXPECT_EQ(text, *c.result ? c.result : c.text);
    }
}

TEST(AddSelectColumns, ATemporaryTableIsInTheSessionsOwnSchema)
{
    // The text names the session's temporary schema, the driver reports its real name.
    std::string text = "SELECT name FROM pg_temp.\"#scan\" WHERE id = 1";
    // The driver's pg_temp_3 has to match the text's pg_temp, and the added column keeps the
    // text's spelling of the schema.
    EXPECT_TRUE(AddSelectColumns(text, "pg_temp_3", "#scan", {"ctid"}, "k"));
    EXPECT_EQ(text, "SELECT name , pg_temp.\"#scan\".ctid AS k1 FROM pg_temp.\"#scan\" "
                    "WHERE id = 1");
    // No other schema stands for it.
    for (const char* reported : {"pg_temp_", "pg_temporary", "dbo", "pg_toast_3"}) {
        SCOPED_TRACE(reported);
        text = "SELECT name FROM pg_temp.\"#scan\"";
        // Each name is a near miss: "pg_temp_" lacks the number, "pg_temporary" only begins alike,
        // and "pg_toast_3" has a number after another prefix.
        EXPECT_FALSE(AddSelectColumns(text, reported, "#scan", {"ctid"}, "k"));
    }
}

}
