// Reading results in tests: every row of the first result with columns, as texts.
#pragma once
#include <odbc/Odbc.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CDatabase;

namespace testsupport {

using Row = std::vector<std::optional<std::string>>;

// Runs a text on the connection (through the rewriter unless `dialect` says Native) and
// returns the rows of its first result that has columns; nulls are nullopt.
std::vector<Row> QueryRows(CDatabase& database, std::string_view sql,
                           odbc::TextDialect dialect = odbc::TextDialect::TSql);

// The first column of the first row; "(null)" for a null, "(no row)" without a row.
std::string QueryValue(CDatabase& database, std::string_view sql,
                       odbc::TextDialect dialect = odbc::TextDialect::TSql);

}
