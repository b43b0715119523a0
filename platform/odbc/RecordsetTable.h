// The table a recordset changes rows in: the result's one base table, its key (primary
// key, else a unique index, else the row's identity on PostgreSQL) and its identity column.
#pragma once
#include <odbc/Odbc.h>

#include <string>
#include <string_view>
#include <vector>

class CDatabase;

namespace odbc {
class Statement;
}

namespace odbc::detail {

struct RecordsetTable
{
    std::string catalog;
    std::string schema;
    std::string name;
    // The base column of each result column (from 0); empty for an expression.
    std::vector<std::string> columns;
    // The key's columns, in key order. A table without one is keyed by its row's identity,
    // the system columns ctid and xmin (and tableoid, for a table with partitions or
    // children, whose ctids repeat): a row deleted or changed meanwhile, or another row in
    // its slot, no longer has both.
    std::vector<std::string> key;
    bool keyIsRowId = false;
    // The primary key was read with the table's details (PostgreSQL): `key` holds it.
    bool primaryKeyRead = false;
    // The column whose value the server makes for a new row; empty when none.
    std::string identityColumn;
    // PostgreSQL's relation kind ('r' table, 'p' partitioned, 'v' view, ...).
    char kind = 'r';
    // Tables inherit from it (or are its partitions): a change through it reaches theirs.
    bool hasChildren = false;
};

// The base table of the result on `statement` (its first `columns` columns): false when
// no column has one, or when columns come from more than one table.
bool FindBaseTable(Statement& statement, unsigned columns, RecordsetTable& table);
// How many times the query names the table as an item of a FROM list whose columns can
// reach its result (its own FROM, joins, subqueries and WITH queries there, not subqueries
// of a condition or of the select list). A result over a table named twice (a self-join)
// tells its columns' table but not which of its rows each comes from.
std::size_t TableReferences(std::string_view query, const RecordsetTable& table);
// The key of the table; false when rows cannot be told apart (a view without a key, or
// a table of SQL Server without a primary key or unique index).
bool FindKey(CDatabase& database, RecordsetTable& table);
// The relation's kind, whether it has children, its identity (or serial) column and its
// primary key, on PostgreSQL, in one statement; before FindKey, which keys a table without
// a key by its rows' identity.
void ReadTableDetails(CDatabase& database, RecordsetTable& table);

// A column of the key as the server's statements name it: a row identity's system column
// bare, any other quoted.
std::string KeyColumnName(const RecordsetTable& table, const std::string& column,
                          ServerDialect dialect);
std::string QualifiedName(const RecordsetTable& table, ServerDialect dialect);

}
