// What the repository recordsets write into their SQL texts: literals, bracketed names,
// and the measuring of the longest stored data of a file table.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

class CDatabase;

namespace quorstores::detail {

// A text literal with its single quotes doubled.
std::string SqlLiteral(std::string_view text);
// A name in brackets, a "]" in it doubled.
std::string BracketedName(std::string_view name);

// The prefix of the help database's tables for the setting that names it: its last name
// in brackets, "dbo" when empty ("help.dbo" and "" give "[dbo].").
std::string HelpDatabasePrefixOf(std::string setting);

// The data limit of a recordset that reads [data] of `table`'s rows that `condition`
// selects (none when empty): a longer stored value raises `limit`; then the limit is the
// limit plus 255 when positive, else 1044480. A failed measurement leaves the limit.
std::int32_t MeasuredDataLimit(CDatabase* database, const std::string& table,
                               const std::string& condition, std::int32_t limit);

}
