// The base table of a result and its key, from the driver's column attributes and its
// catalog functions.
#include "RecordsetTable.h"

#include "odbc/CDBException.h"
#include "odbc/CDatabase.h"
#include "odbc/Statement.h"

#include <sqlext.h>
#include <text/CaseRules.h>
#include <tsql/Tokenizer.h>

#include <algorithm>
#include <initializer_list>
#include <map>

namespace odbc::detail {

namespace {

// The buffer starts zeroed, so an attribute the driver leaves unwritten comes back as an empty
// string, which FindBaseTable takes as a column without a base table.
std::string TextAttribute(Statement& statement, SQLUSMALLINT column, SQLUSMALLINT field)
{
    char buffer[512] = {};
    SQLSMALLINT length = 0;
    const SQLRETURN result = Call([&] {
        return SQLColAttribute(statement.Handle(), column, field, buffer, sizeof buffer,
                               &length, nullptr);
    });
    statement.Check(result);
    return buffer;
}

// Only the text is returned, so callers can't tell a null from an empty text and treat both alike.
std::string ColumnText(Statement& statement, SQLUSMALLINT column)
{
    std::string value;
    statement.GetText(column, value);
    return value;
}

// To a catalog function a null pointer means that the argument is not given, while an empty string
// asks for objects that have no catalog or schema. The cast only satisfies ODBC's signature. The
// pointer leads into the caller's string, which must live through the call.
SQLCHAR* Argument(const std::string& text)
{
    return text.empty() ? nullptr
                        : reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str()));
}

SQLSMALLINT ArgumentLength(const std::string& text)
{
    return text.empty() ? 0 : SQL_NTS;
}

// The driver's answer on a catalog function read as rows of texts.
std::vector<std::vector<std::string>> Rows(Statement& statement, int columns)
{
    std::vector<std::vector<std::string>> rows;
    while (statement.Fetch()) {
        std::vector<std::string>& row = rows.emplace_back();
        for (int c = 1; c <= columns; ++c)
            row.push_back(ColumnText(statement, static_cast<SQLUSMALLINT>(c)));
    }
    // All rows are copied before the cursor is closed, so the same statement can run another
    // catalog function: FindKey calls SQLStatistics on the handle that served SQLPrimaryKeys.
    // Result column n is found at row[n - 1].
    statement.CloseCursor();
    return rows;
}

// Tells whether a unique index over these columns can serve as a key. A unique index may admit
// several rows with nulls, so one nullable column is enough to reject it.
bool NotNullColumns(CDatabase& database, const RecordsetTable& table,
                    const std::vector<std::string>& columns)
{
    Statement statement(database);
    database.CountRequest();
    statement.Check(Call([&] {
        return SQLColumns(statement.Handle(), Argument(table.catalog),
                          ArgumentLength(table.catalog), Argument(table.schema),
                          ArgumentLength(table.schema), Argument(table.name), SQL_NTS,
                          nullptr, 0);
    }));
    std::map<std::string, bool> nullable;
    // SQLColumns gives the column's name fourth and its nullability eleventh, where 0 means no
    // nulls. An unknown nullability is not "0" and so counts as nullable.
    for (const std::vector<std::string>& row : Rows(statement, 11))
        nullable[row[3]] = row[10] != "0";
    return std::all_of(columns.begin(), columns.end(), [&](const std::string& column) {
        const auto found = nullable.find(column);
        // A column absent from the driver's list also makes the answer false, since nothing shows
        // that it excludes nulls.
        return found != nullable.end() && !found->second;
    });
}

}

// True when the columns that have a base table all share a single one. Computed columns keep an
// empty name in table.columns. A table joined to itself passes too, since its names agree;
// TableReferences returns 2 for such a query.
bool FindBaseTable(Statement& statement, unsigned columns, RecordsetTable& table)
{
    table.columns.assign(columns, std::string());
    bool found = false;
    for (unsigned c = 1; c <= columns; ++c) {
        const auto column = static_cast<SQLUSMALLINT>(c);
        const std::string name = TextAttribute(statement, column, SQL_DESC_BASE_TABLE_NAME);
        if (name.empty())
            continue;
        const std::string schema = TextAttribute(statement, column, SQL_DESC_SCHEMA_NAME);
        const std::string catalog = TextAttribute(statement, column, SQL_DESC_CATALOG_NAME);
        if (!found) {
            table.name = name;
            table.schema = schema;
            table.catalog = catalog;
            found = true;
        } else if (name != table.name || schema != table.schema || catalog != table.catalog) {
            // By now the table holds the first table's names and part of its columns, so after
            // false its contents must not be used as a result.
            return false;
        }
        table.columns[c - 1] = TextAttribute(statement, column, SQL_DESC_BASE_COLUMN_NAME);
    }
    return found;
}

namespace {

// A name token as the name it stands for: a quoted one without its quotes.
std::string NameOf(std::string_view token, tsql::TokenKind kind)
{
    // Bare names are returned with their case unchanged, because the comparisons in
    // TableReferences ignore case. In a quoted name a doubled closing quote becomes one: [a]]b]
    // gives a]b.
    if (kind != tsql::TokenKind::QuotedIdentifier || token.size() < 2)
        return std::string(token);
    const char close = token.front() == '[' ? ']' : '"';
    std::string name;
    for (std::size_t i = 1; i + 1 < token.size(); ++i) {
        name += token[i];
        if (token[i] == close && token[i + 1] == close)
            ++i;
    }
    return name;
}

// The schema a text names, as the driver reports it: the session's own pg_temp is
// pg_temp_<n>.
bool SameSchema(std::string_view written, std::string_view reported)
{
    return text::EqualNoCase(written, reported)
           || (text::EqualNoCase(written, "pg_temp") && reported.substr(0, 8) == "pg_temp_");
}

}

// Walks the query with a stack of parenthesis levels and counts the table's places in FROM lists.
// For table a, "SELECT * FROM a, (SELECT * FROM a) x WHERE EXISTS (SELECT 1 FROM a)" gives 2: the
// subquery in FROM is read, the one in the condition is not.
std::size_t TableReferences(std::string_view query, const RecordsetTable& table)
{
    std::vector<tsql::Token> all;
    tsql::Tokenize(query, all);
    std::vector<tsql::Token> tokens;
    for (const tsql::Token& token : all)
        if (tsql::IsSignificant(token))
            tokens.push_back(token);
    auto text = [&](std::size_t t) { return tsql::TokenText(query, tokens[t]); };
    auto isWord = [&](std::size_t t, std::initializer_list<std::string_view> words) {
        if (t >= tokens.size() || tokens[t].kind != tsql::TokenKind::Identifier)
            return false;
        for (std::string_view word : words)
            if (text::EqualNoCase(text(t), word))
                return true;
        return false;
    };
    auto isMark = [&](std::size_t t, std::string_view mark) {
        return t < tokens.size() && tokens[t].kind == tsql::TokenKind::Punctuation
               && text(t) == mark;
    };
    auto isName = [&](std::size_t t) {
        return t < tokens.size()
               && (tokens[t].kind == tsql::TokenKind::Identifier
                   || tokens[t].kind == tsql::TokenKind::QuotedIdentifier);
    };

    // One level of parentheses: whether it is read at all (a condition's subquery or a
    // function's arguments are not), whether it is in a FROM list, and whether the next
    // token begins an item of the list.
    struct Level
    {
        bool read = true;
        bool inFrom = false;
        bool itemStart = false;
    };
    std::vector<Level> levels(1);
    std::size_t count = 0;
    for (std::size_t t = 0; t < tokens.size(); ++t) {
        Level& level = levels.back();
        if (isMark(t, "(")) {
            Level inner;
            // A parenthesised item (a join, a subquery) or a WITH query's body is read.
            inner.read = level.read
                         && ((level.inFrom && level.itemStart)
                             || (t > 0 && isWord(t - 1, {"as", "materialized"})));
            // A parenthesis that opens a FROM item starts inside the list, so the first name of
            // "(a JOIN b ...)" is counted. If a SELECT follows instead, it resets both flags. The
            // body of a WITH query starts outside any list.
            inner.inFrom = inner.itemStart = inner.read && level.inFrom && level.itemStart;
            level.itemStart = false;
            levels.push_back(inner);
            continue;
        }
        if (isMark(t, ")")) {
            // The outermost level is never removed, so a stray closing parenthesis can't leave
            // levels.back() without an element.
            if (levels.size() > 1)
                levels.pop_back();
            continue;
        }
        // In an unread level only parentheses are followed, which keeps the stack matched; levels
        // nested in it are unread as well.
        if (!level.read)
            continue;
        if (isMark(t, ",")) {
            // In a FROM list a comma starts the next item. In a select list inFrom is false, so
            // column names after a comma are not taken for tables.
            level.itemStart = level.inFrom;
            continue;
        }
        if (isWord(t, {"select"})) {
            level.inFrom = level.itemStart = false;
        } else if (isWord(t, {"from"}) && !isWord(t - 1, {"distinct"})) {
            // IS DISTINCT FROM is a comparison and opens no list. For the first token t - 1 wraps
            // round to a huge index, which isWord rejects by its bounds test.
            level.inFrom = level.itemStart = true;
        } else if (isWord(t, {"join"})) {
            level.itemStart = level.inFrom;
        } else if (isWord(t, {"where", "group", "having", "order", "limit", "offset", "fetch",
                               "for", "window", "union", "intersect", "except", "returning"})) {
            level.inFrom = level.itemStart = false;
        } else if (isWord(t, {"lateral", "only"})) {
            // They come before an item, which follows.
        } else if (level.inFrom && level.itemStart && isName(t)) {
            std::size_t last = t;
            while (isMark(last + 1, ".") && isName(last + 2))
                last += 2;
            // Cleared once the name is read, so that an alias after it isn't counted as another
            // table, even when it is spelled like the table's name.
            level.itemStart = false;
            const bool function = isMark(last + 1, "(");
            const bool named =
                text::EqualNoCase(NameOf(text(last), tokens[last].kind), table.name)
                && (last == t
                    || SameSchema(NameOf(text(last - 2), tokens[last - 2].kind), table.schema));
            if (!function && named)
                ++count;
            // Moves to the name's last part, and the loop's own increment goes on behind it.
            // Otherwise the parts after the dots would be read as tokens of their own.
            t = last;
        } else {
            level.itemStart = false;
        }
    }
    return count;
}

// Tries the primary key, then a unique index without nullable columns, then PostgreSQL's row
// identity. ReadTableDetails has to run before it: that function clears the key, and on PostgreSQL
// it sets the kind and hasChildren used by the last step. False means that no key was found.
bool FindKey(CDatabase& database, RecordsetTable& table)
{
    table.keyIsRowId = false;
    Statement statement(database);
    // When ReadTableDetails has already found the primary key, the request to the driver's catalog
    // is saved.
    if (!table.primaryKeyRead) {
        table.key.clear();
        database.CountRequest();
        statement.Check(Call([&] {
            return SQLPrimaryKeys(statement.Handle(), Argument(table.catalog),
                                  ArgumentLength(table.catalog), Argument(table.schema),
                                  ArgumentLength(table.schema), Argument(table.name), SQL_NTS);
        }));
        std::vector<std::vector<std::string>> rows = Rows(statement, 5);
        // Sorts by the column's position in the key as a number; as text, position 10 would come
        // before 2.
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            return std::atoi(a[4].c_str()) < std::atoi(b[4].c_str());
        });
        for (const std::vector<std::string>& row : rows)
            table.key.push_back(row[3]);
    }
    if (!table.key.empty())
        return true;

    // A unique index whose columns are never null tells rows apart as well.
    database.CountRequest();
    statement.Check(Call([&] {
        return SQLStatistics(statement.Handle(), Argument(table.catalog),
                             ArgumentLength(table.catalog), Argument(table.schema),
                             ArgumentLength(table.schema), Argument(table.name), SQL_NTS,
                             SQL_INDEX_UNIQUE, SQL_QUICK);
    }));
    std::map<std::string, std::vector<std::pair<int, std::string>>> indexes;
    for (const std::vector<std::string>& row : Rows(statement, 9)) {
        // Keeps rows marked unique ("0" in NON_UNIQUE) that name both an index and a column. The
        // row SQLStatistics may add about the table as a whole has none of these and drops out.
        if (row[3] != "0" || row[5].empty() || row[8].empty())
            continue;
        indexes[row[5]].emplace_back(std::atoi(row[7].c_str()), row[8]);
    }
    // The map is ordered by index name, so of several suitable indexes the first by name is taken,
    // whatever order the driver lists them in. Each candidate costs one more catalog request until
    // one suits.
    for (auto& [name, columns] : indexes) {
        std::sort(columns.begin(), columns.end());
        std::vector<std::string> names;
        for (const auto& column : columns)
            names.push_back(column.second);
        if (NotNullColumns(database, table, names)) {
            table.key = names;
            return true;
        }
    }
    if (database.Dialect() == ServerDialect::PostgreSql
        && (table.kind == 'r' || table.kind == 'p' || table.kind == 'm')) {
        // ctid is the place of a row version and xmin the transaction that wrote it. An update
        // writes a new version, so the pair read earlier no longer finds a row that has changed
        // since.
        table.key = {"ctid", "xmin"};
        // A ctid is unique only within one physical table: rows in two partitions or inheriting
        // tables can share it, and tableoid tells them apart.
        if (table.hasChildren)
            table.key.push_back("tableoid");
        table.keyIsRowId = true;
        return true;
    }
    return false;
}

void ReadTableDetails(CDatabase& database, RecordsetTable& table)
{
    table.identityColumn.clear();
    table.key.clear();
    table.primaryKeyRead = false;
    // For other servers the key stays empty and primaryKeyRead false, so FindKey asks the driver.
    // The kind and hasChildren keep their earlier values.
    if (database.Dialect() != ServerDialect::PostgreSql)
        return;
    Statement statement(database);
    // Under the connection's time limit, like the statements around it: the driver sets the
    // session's limit again before a statement whose limit differs from the last one's.
    database.OnSetOptions(statement.Handle());
    // SQLBindParameter keeps the addresses and reads them at execution, so both lengths and the
    // table's two strings must stay in place until ExecuteDirect has run.
    SQLLEN schemaLength = SQL_NTS;
    SQLLEN nameLength = SQL_NTS;
    statement.Check(SQLBindParameter(statement.Handle(), 1, SQL_PARAM_INPUT, SQL_C_CHAR,
                                     SQL_VARCHAR, 128, 0, table.schema.data(), 0,
                                     &schemaLength));
    statement.Check(SQLBindParameter(statement.Handle(), 2, SQL_PARAM_INPUT, SQL_C_CHAR,
                                     SQL_VARCHAR, 128, 0, table.name.data(), 0, &nameLength));
    // The details' row comes first, then the primary key's columns in key order, its
    // index's included columns after them, as the driver's catalog gives them.
    statement.ExecuteDirect(
        "WITH t AS (SELECT c.oid, c.relkind, c.relhassubclass FROM pg_class c "
        "JOIN pg_namespace n ON n.oid = c.relnamespace "
        "WHERE n.nspname::text = ? AND c.relname::text = ?) "
        "SELECT 0, t.relkind::text, (SELECT a.attname::text FROM pg_attribute a "
        "WHERE a.attrelid = t.oid AND a.attnum > 0 AND NOT a.attisdropped AND "
        "(a.attidentity <> '' OR pg_get_serial_sequence(t.oid::regclass::text, a.attname) "
        "IS NOT NULL) ORDER BY a.attnum LIMIT 1), t.relhassubclass OR t.relkind = 'p' FROM t "
        "UNION ALL SELECT k.position, a.attname::text, NULL, NULL FROM t "
        "JOIN pg_index i ON i.indrelid = t.oid AND i.indisprimary "
        "CROSS JOIN LATERAL unnest(i.indkey) WITH ORDINALITY AS k(attnum, position) "
        "JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = k.attnum ORDER BY 1",
        TextDialect::Native);
    // The details' row has 0 in its sorting column and key positions count from 1, so it comes
    // first. Its second column is the table's kind, while in the later rows the same column is a
    // key column's name. Without a row the key stays empty.
    if (statement.Fetch()) {
        const std::string kind = ColumnText(statement, 2);
        table.kind = kind.empty() ? 'r' : kind.front();
        table.identityColumn = ColumnText(statement, 3);
        table.hasChildren = ColumnText(statement, 4) == "1";
        while (statement.Fetch())
            table.key.push_back(ColumnText(statement, 2));
        // A table without one is left to the driver's catalog, which also takes an index
        // named as a primary key's for its key.
        table.primaryKeyRead = !table.key.empty();
    }
    statement.CloseCursor();
}

std::string KeyColumnName(const RecordsetTable& table, const std::string& column,
                          ServerDialect dialect)
{
    // System columns cannot be a table's own, so a row identity's names are never a column's.
    if (table.keyIsRowId
        && std::find(table.key.begin(), table.key.end(), column) != table.key.end())
        return column;
    return QuoteName(column, dialect);
}

// An empty schema is left out together with its dot, and the server then resolves the name by its
// own rules. The catalog is not written.
std::string QualifiedName(const RecordsetTable& table, ServerDialect dialect)
{
    std::string name;
    if (!table.schema.empty())
        name = QuoteName(table.schema, dialect) + ".";
    return name + QuoteName(table.name, dialect);
}

}

namespace odbc {

// Only the closing quote is doubled, as it alone could end the name early: a]b becomes [a]]b], and
// a"b becomes "a""b" for PostgreSQL. The name must come unquoted, or its quotes become part of it.
std::string QuoteName(std::string_view name, ServerDialect dialect)
{
    const char open = dialect == ServerDialect::PostgreSql ? '"' : '[';
    const char close = dialect == ServerDialect::PostgreSql ? '"' : ']';
    std::string quoted(1, open);
    for (char c : name) {
        quoted += c;
        if (c == close)
            quoted += close;
    }
    quoted += close;
    return quoted;
}

}
