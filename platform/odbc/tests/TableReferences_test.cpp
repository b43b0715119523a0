// How many times a query names a table where the table's columns can reach its result.
#include "RecordsetTable.h"

#include <gtest/gtest.h>

namespace {

struct ReferenceCase
{
    const char* query;
    std::size_t count;
};

constexpr ReferenceCase ReferenceCases[] = {
    {"SELECT id, name FROM t", 1},
    {"SELECT a.id, b.name FROM t a JOIN t b ON b.id = a.parent", 2},
    {"SELECT a.id, b.name FROM dbo.t AS a LEFT OUTER JOIN \"dbo\".\"t\" b USING (id)", 2},
    {"SELECT a.id FROM t a, t b WHERE a.id = b.id", 2},
    {"SELECT a.id FROM T a CROSS JOIN [t] b", 2},
    {"SELECT * FROM (t a JOIN t b ON a.id = b.id)", 2},
    {"SELECT a.id, s.name FROM t a JOIN (SELECT id, name FROM t) s ON s.id = a.id", 2},
    {"SELECT a.id, s.name FROM t a, LATERAL (SELECT name FROM t WHERE id = a.id) s", 2},
    {"WITH x AS (SELECT id, name FROM t) SELECT a.id, x.name FROM t a JOIN x ON x.id = a.id",
     2},
    {"WITH x AS MATERIALIZED (SELECT * FROM t) SELECT * FROM ONLY t JOIN x USING (id)", 2},
    {"SELECT a.id FROM t a JOIN u ON u.id = a.id", 1},
    // Another schema's table of the name is another table.
    {"SELECT a.id FROM t a JOIN other.t b ON b.id = a.id", 1},
    {"SELECT a.id FROM pg_temp.t a JOIN u ON u.id = a.id", 0},
    // Conditions, the select list and function arguments give the result no column of
    // the table.
    {"SELECT id FROM t WHERE id IN (SELECT parent FROM t)", 1},
    {"SELECT id, (SELECT max(n) FROM t) FROM t", 1},
    {"SELECT a.id FROM t a JOIN u ON u.id IN (SELECT id FROM t)", 1},
    {"SELECT id FROM t WHERE EXISTS (SELECT 1 FROM t x WHERE x.parent = t.id)", 1},
    {"SELECT id FROM t WHERE name IS DISTINCT FROM t", 1},
    {"SELECT id FROM t, generate_series(1, 2) t2", 1},
    {"SELECT 't a JOIN t b' FROM u -- FROM t JOIN t", 0},
};

TEST(TableReferences, CountsTheFromItemsThatNameTheTable)
{
    odbc::detail::RecordsetTable table;
    table.name = "t";
    table.schema = "dbo";
    for (const ReferenceCase& c : ReferenceCases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(odbc::detail::TableReferences(c.query, table), c.count);
    }
    table.schema = "pg_temp_3";
    EXPECT_EQ(odbc::detail::TableReferences("SELECT * FROM pg_temp.t JOIN t b USING (id)", table),
              2u);
}

}
