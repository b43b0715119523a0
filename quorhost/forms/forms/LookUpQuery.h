// The lookup field's texts as pure functions: the stored query text cut into its parts, and
// the condition that finds an entered value in one column of the lookup's query.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace forms {

// What the first part of a lookup's text is.
enum class LookUpKind {
    Query,        // a SELECT or Exec statement
    Calculated,   // an expression over variables and fields ('@' outside quotes)
    Browser,      // the name of a browser object (or a table) whose rows are the query
};

struct LookUpParts
{
    LookUpKind kind = LookUpKind::Query;
    // The statement (for a calculated field its expression).
    std::string sql;
    // The browser to choose in: a browser object name, a quoted title or a statement.
    std::string browser;
    // The statement that checks an entered value, or empty.
    std::string check;
    // The connection reference (":name"), or empty.
    std::string connection;
};

// The text "query; browser; check; connection", cut at ';' outside quotes and brackets.
LookUpParts SplitLookUpQuery(std::string_view text);

// How a column's values are written into a condition.
enum class LookUpColumnKind { Number, Date, Binary, Text };

// The condition "column operator value" for a value entered into a lookup: a number is
// read (blanks, no-break spaces and either decimal separator allowed) and written in the
// form the server reads, a binary value must be hex digits (with or without "0x"), dates and
// texts are quoted literals; a search compares a number with ">=" and a text with LIKE on its
// beginning. A null value is "is NULL". No condition for a value the column cannot hold: the
// entry is then no value of the query.
std::optional<std::string> LookUpCondition(std::string_view column, LookUpColumnKind kind,
                                           std::string_view value, bool null, bool search);

// The number of an entry as the server reads it, or none for a text that is no number.
std::optional<std::string> LookUpNumber(std::string_view value);

}
