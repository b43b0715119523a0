// Test helpers that read results through the system's connection class.
#include "testing/DatabaseQuery.h"

#include <odbc/CDatabase.h>
#include <odbc/Statement.h>

namespace testsupport {

// Runs one SQL text on a statement of its own and returns the first result set that has columns,
// each cell as text or as nullopt where GetText returns false. QueryValue reduces that to its
// first cell.
std::vector<Row> QueryRows(CDatabase& database, std::string_view sql, odbc::TextDialect dialect)
{
    odbc::Statement statement(database);
    database.OnSetOptions(statement.Handle());
    statement.ExecuteDirect(sql, dialect);
    std::vector<Row> rows;
    do {
        const SQLSMALLINT columns = statement.ResultColumns();
        // A result without columns holds no rows to fetch; continue jumps to the loop condition,
        // so MoreResults still moves on.
        if (columns == 0)
            continue;
        while (statement.Fetch()) {
            Row row;
            for (SQLUSMALLINT column = 1; column <= columns; ++column) {
                std::string value;
                if (statement.GetText(column, value))
                    row.emplace_back(std::move(value));
                else
                    row.emplace_back(std::nullopt);
            }
            rows.push_back(std::move(row));
        }
        return rows;
    } while (statement.MoreResults());
    return rows;
}

std::string QueryValue(CDatabase& database, std::string_view sql, odbc::TextDialect dialect)
{
    const std::vector<Row> rows = QueryRows(database, sql, dialect);
    // The two marker texts let a failed comparison show whether the row or only its value was
    // missing.
    if (rows.empty() || rows.front().empty())
        return "(no row)";
    return rows.front().front().value_or("(null)");
}

}
