// What the recordsets need to know of a query text in the server's dialect: whether it is
// one query a cursor can be declared for, and how to add the key columns of its table to
// its select list.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace odbc::detail {

// The text without a trailing ";" when it is a single SELECT (WITH, VALUES, TABLE) that
// a server-side cursor can read: no second statement, no SELECT INTO, no FOR UPDATE, no
// data-changing WITH. Empty otherwise.
std::string_view SingleQuery(std::string_view text);

// Adds `columns` (already quoted) of the table `table` (schema `schema`) to the select
// list of the query, each "AS <alias><n>" with n from 1, before its FROM. False, and the
// text unchanged, when the query cannot take them without changing its rows (DISTINCT,
// GROUP BY, set operations) or the table is not among its FROM items.
bool AddSelectColumns(std::string& text, std::string_view schema, std::string_view table,
                      const std::vector<std::string>& columns, std::string_view alias);

}
