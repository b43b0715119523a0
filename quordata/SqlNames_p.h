// Names of tables and columns that callers hand in, checked and quoted before they become
// part of a statement: a text that is not a name never reaches the server.
#pragma once
#include <string>
#include <string_view>

namespace quordata {

// `name` as [part].[part] (up to three parts for a table, one for a column), each part a
// bare name or one in brackets or double quotes. Raises CDBException for anything else.
std::string QuotedTableName(const char* name);
std::string QuotedColumnName(const char* name);

// A text as a string literal of the statement, its quotes doubled.
std::string StringLiteral(std::string_view text);

}
