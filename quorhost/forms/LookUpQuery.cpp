// The lookup field's query text and conditions.
#include "forms/LookUpQuery.h"

#include <interpreter/QuotedLiteral.h>
#include <interpreter/sUtil.h>
#include <text/CaseRules.h>

#include <cctype>
#include <vector>

namespace forms {

namespace {

std::string Trimmed(std::string_view text)
{
    return std::string(text::TrimView(text));
}

// Whether the statement (after its marks) begins with the word.
bool BeginsWithWord(std::string_view text, std::string_view word)
{
    if (!text::StartsWithNoCase(text, word))
        return false;
    if (text.size() == word.size())
        return true;
    const auto next = static_cast<unsigned char>(text[word.size()]);
    // An underscore continues the word, so a browser named SELECT_LIST is not taken for a query.
    return !(std::isalnum(next) || next == '_');
}

}

LookUpParts SplitLookUpQuery(std::string_view text)
{
    std::vector<std::string> parts;
    std::string copy(text);
    // NextChr works in the writable copy and has to run before the part is trimmed, since it ends
    // the part at the semicolon.
    for (char* part = copy.data(); *part;) {
        char* rest = sUtil::NextChr(part, ';', 1);
        parts.push_back(Trimmed(part));
        part = rest;
    }
    // Parts left out become empty strings, so the indexes up to 3 below are valid even for an
    // empty text.
    parts.resize(std::max<std::size_t>(parts.size(), 4));
    LookUpParts result;
    std::string first = parts[0];
    // The marks are skipped just for the test; result.sql keeps them.
    const std::string_view head = sUtil::skipQueryMarks(first.c_str());
    if (BeginsWithWord(head, "SELECT") || BeginsWithWord(head, "Exec")) {
        result.kind = LookUpKind::Query;
        result.sql = first;
        result.browser = parts[1];
        result.check = parts[2];
        result.connection = parts[3];
        return result;
    }
    // Tested after the queries, so a SELECT with an "@name" in it stays a query.
    if (sUtil::str_find_chr(first.c_str(), '@', 1) && *sUtil::str_find_chr(first.c_str(), '@', 1)) {
        result.kind = LookUpKind::Calculated;
        result.sql = first;
        result.check = parts[1];
        return result;
    }
    // A browser's name: its rows are every row of the table it names.
    result.kind = LookUpKind::Browser;
    // The name is edited in place, and the length is then brought back to the terminating zero.
    sUtil::changeReshotka(first.data());
    first.resize(std::char_traits<char>::length(first.c_str()));
    const std::string rest = Trimmed(sUtil::skipNameSql(first.c_str()));
    result.sql = "SELECT * FROM " + rest;
    // The whole rest goes into FROM, but its first word alone, without the schema, names the
    // browser: "dbo.goods g" gives "goods".
    std::string word = rest.substr(0, rest.find_first_of(" \t\r\n"));
    if (const std::size_t dot = word.rfind('.'); dot != std::string::npos)
        word = word.substr(dot + 1);
    result.browser = word;
    result.check = parts[1];
    result.connection = parts[2];
    return result;
}

// The number stays text, so no digit is rounded: "+1 234,5" becomes "1234.5".
std::optional<std::string> LookUpNumber(std::string_view value)
{
    std::string digits;
    for (char c : text::TrimView(value))
        if (c != ' ' && c != '\xA0')
            digits.push_back(c == ',' ? '.' : c);
    if (!digits.empty() && digits.front() == '+')
        digits.erase(0, 1);
    if (digits.empty() || !interp::IsPlainNumber(digits))
        return std::nullopt;
    return digits;
}

// No value means that the entry cannot be one of the column's kind. The null test comes before the
// kind, so the entry is then not looked at.
std::optional<std::string> LookUpCondition(std::string_view column, LookUpColumnKind kind,
                                           std::string_view value, bool null, bool search)
{
    std::string condition(column);
    if (null)
        return condition + " is NULL";
    switch (kind) {
    case LookUpColumnKind::Number: {
        const std::optional<std::string> number = LookUpNumber(value);
        if (!number)
            return std::nullopt;
        return condition + (search ? " >= " : " = ") + *number;
    }
    case LookUpColumnKind::Date:
        return condition + (search ? " >= " : " = ") + interp::QuotedLiteral(text::TrimView(value));
    case LookUpColumnKind::Binary: {
        std::string_view digits = text::TrimView(value);
        // The prefix is taken off because it is written again below; "0x" alone has no digits and
        // gives no condition. A search compares for equality here too.
        if (digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
            digits.remove_prefix(2);
        if (digits.empty())
            return std::nullopt;
        for (char c : digits)
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                return std::nullopt;
        return condition + " = 0x" + std::string(digits);
    }
    case LookUpColumnKind::Text:
        break;
    }
    if (!search)
        return condition + " = " + interp::QuotedLiteral(value);
    // "ab" and "?ab" both search for 'ab%', while "a%b" keeps its own pattern. An empty entry
    // becomes '%', which matches every text but NULL.
    std::string pattern(value);
    if (!pattern.empty() && pattern.front() == '?')
        pattern.erase(0, 1);
    // A search finds the rows that begin with the entry.
    if (pattern.find('%') == std::string::npos)
        pattern.push_back('%');
    return condition + " LIKE " + interp::QuotedLiteral(pattern);
}

}
