// Finds the statements of a PostgreSQL text that control the transaction. The text is read
// by the server's rules (with standard_conforming_strings on), not by T-SQL's: a dollar
// quote or an E'' string hides a ";" from one and not from the other.
#include "TransactionControl.h"

#include <text/CaseRules.h>
#include <tsql/Tokenizer.h>

#include <algorithm>
#include <initializer_list>

namespace odbc::detail {

namespace {

bool IsWordStart(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}

bool IsWordPart(unsigned char c)
{
    return IsWordStart(c) || (c >= '0' && c <= '9') || c == '$';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool IsAnyWord(std::string_view word, std::initializer_list<std::string_view> words)
{
    for (std::string_view candidate : words)
        if (text::EqualNoCase(word, candidate))
            return true;
    return false;
}

// Past blanks and comments ("--" to the end of the line, nested "/* */").
std::size_t SkipBlanks(std::string_view text, std::size_t i)
{
    while (i < text.size()) {
        if (IsBlank(text[i])) {
            ++i;
        } else if (text.substr(i, 2) == "--") {
            const std::size_t line = text.find('\n', i);
            i = line == std::string_view::npos ? text.size() : line + 1;
        } else if (text.substr(i, 2) == "/*") {
            int depth = 0;
            do {
                if (text.substr(i, 2) == "/*") {
                    ++depth;
                    i += 2;
                } else if (text.substr(i, 2) == "*/") {
                    --depth;
                    i += 2;
                } else {
                    ++i;
                }
            } while (depth > 0 && i < text.size());
        } else {
            break;
        }
    }
    return i;
}

std::size_t WordEnd(std::string_view text, std::size_t i)
{
    while (i < text.size() && IsWordPart(static_cast<unsigned char>(text[i])))
        ++i;
    return i;
}

// The end of an E'' string opened at `open`: a backslash takes the next character as it
// is, and a doubled quote stands for itself. An unclosed string ends the text.
std::size_t EscapedStringEnd(std::string_view text, std::size_t open)
{
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] == '\\' || (text[i] == '\'' && i + 1 < text.size() && text[i + 1] == '\''))
            ++i;
        else if (text[i] == '\'')
            return i + 1;
    }
    return text.size();
}

// The end of a dollar-quoted string opened at `open` ($$ or $tag$), or `open` when the "$"
// opens none (a parameter such as $1).
std::size_t DollarQuotedEnd(std::string_view text, std::size_t open)
{
    std::size_t close = open + 1;
    if (close < text.size() && text[close] != '$') {
        if (!IsWordStart(static_cast<unsigned char>(text[close])))
            return open;
        while (close < text.size() && text[close] != '$'
               && IsWordPart(static_cast<unsigned char>(text[close])))
            ++close;
        if (close >= text.size() || text[close] != '$')
            return open;
    }
    const std::string_view tag = text.substr(open, close + 1 - open);
    const std::size_t end = text.find(tag, close + 1);
    return end == std::string_view::npos ? text.size() : end + tag.size();
}

}

std::string_view TransactionControlWord(std::string_view text)
{
    bool statementStart = true;
    // Inside a BEGIN ATOMIC body, where ";" ends the body's statements, not the text's: the
    // body's END and its CASEs' ENDs are counted.
    int atomicDepth = 0;
    std::string_view previousWord;
    std::size_t i = 0;
    while ((i = SkipBlanks(text, i)) < text.size()) {
        const char c = text[i];
        if (IsWordStart(static_cast<unsigned char>(c))) {
            const std::size_t end = WordEnd(text, i);
            const std::string_view word = text.substr(i, end - i);
            if (end < text.size() && text[end] == '\'' && (word == "E" || word == "e")) {
                i = EscapedStringEnd(text, end);
                statementStart = false;
                previousWord = {};
                continue;
            }
            if (statementStart) {
                if (IsAnyWord(word, {"abort", "begin", "commit", "end", "release", "rollback",
                                     "savepoint"}))
                    return word;
                if (IsAnyWord(word, {"prepare", "start"})) {
                    const std::size_t next = SkipBlanks(text, end);
                    if (text::EqualNoCase(text.substr(next, WordEnd(text, next) - next),
                                          "transaction"))
                        return word;
                }
            }
            if (text::EqualNoCase(word, "atomic") && text::EqualNoCase(previousWord, "begin"))
                ++atomicDepth;
            else if (atomicDepth > 0 && text::EqualNoCase(word, "case"))
                ++atomicDepth;
            else if (atomicDepth > 0 && text::EqualNoCase(word, "end"))
                --atomicDepth;
            previousWord = word;
            statementStart = false;
            i = end;
            continue;
        }
        std::size_t next = i + 1;
        if (c == '\'' || c == '"')
            next = tsql::QuotedEnd(text, i, c);
        else if (c == '$')
            next = std::max(DollarQuotedEnd(text, i), i + 1);
        statementStart = c == ';' ? atomicDepth == 0 : false;
        previousWord = {};
        i = next;
    }
    return {};
}

}
