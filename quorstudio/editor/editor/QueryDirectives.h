// The texts behind the column names of a dialog's or browser's query: the substitution
// directive (variable and value pairs, every piece followed by 0x07), the query text with
// the variables replaced, and the constant SELECT of a query directive.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorstudio {

inline constexpr std::string_view DirectiveSeparator = "\x07";

struct SubstitutionDirective
{
    std::vector<std::pair<std::string, std::string>> pairs;
    // A last name stored without its value: not a pair, but kept so that writing the
    // directive back gives the stored text unchanged.
    std::optional<std::string> unpaired;
};

// The pairs of a stored directive; text after the last separator is no piece.
SubstitutionDirective ReadSubstitutionDirective(std::string_view stored);
// The stored text: every name and value followed by the separator, the unpaired name
// after the pairs.
std::string WriteSubstitutionDirective(const SubstitutionDirective& directive);

// Each variable of the directive replaced by its value as a whole word (case ignored;
// a word ends at the text's ends, blanks, line breaks, tabs, "," and "="), then the
// comments removed, the text trimmed and a leading "@word" with its blanks dropped.
std::string ApplySubstitutionDirective(std::string_view query, std::string_view directive);
// The text without a leading "@" and the word (letters, digits, "_") and blanks after it.
std::string_view StripAtWordPrefix(std::string_view text);
// Whether a query directive holds more than comments and blanks.
bool HasQueryDirective(std::string_view directive);
// What the text of a SELECT tells of its columns without a server: whether a column carries
// an attribute in brackets after it (a mask or format, which only the runtime takes out
// before the statement is described), and each column's name as the statement gives it:
// its alias, or the last part of a plain column name; "?" for a column the text does not
// name. `known` is false when the text is no SELECT or its list holds a "*".
struct SelectListReading
{
    bool known = false;
    bool attributes = false;
    std::vector<std::string> names;
};
SelectListReading ReadSelectList(std::string_view query);
// "SELECT" and a line "\r\n<i> as '<name>'," per column (the last without the comma); a
// column without a name is called "Field<i>"; a quote in a name is doubled.
std::string BuildQueryDirective(const std::vector<std::string>& names);

}
