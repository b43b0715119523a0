// The text rules of the field code editor.
#include "quorwidgets/CodeRules.h"

#include <quillset/TextUtilities.h>

#include <text/CaseRules.h>

#include <algorithm>

namespace quorwidgets {

namespace {

// Finds words, statements and tokens in the field code text around a caret or column. The
// functions keep no state between calls, and ranges are given as a start and an exclusive end.
// FirstWordOf serves CommaFollowsFirstWord, and WordBefore steps over blanks and leaves the rest
// to TokenBefore.
bool IsCodeWordChar(char c)
{
    return IsWordLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '@' || c == '#';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}

// Goes back to the start of the word at the caret, then on to the next semicolon or the end: with
// caret 6 in "a = foo(1); b" the range is 4 to 10, without the semicolon. A caret touching no word
// gives nothing.
std::optional<TextRange> StatementAtCaret(std::string_view text, std::size_t caret)
{
    if (caret > text.size())
        return std::nullopt;
    std::size_t start = caret;
    while (start > 0 && IsCodeWordChar(text[start - 1]))
        --start;
    if (start == caret && (caret >= text.size() || !IsCodeWordChar(text[caret])))
        return std::nullopt;
    const std::size_t semicolon = text.find(';', start);
    return TextRange{start, semicolon == std::string_view::npos ? text.size() : semicolon};
}

std::optional<TextRange> ExpressionAtCaret(std::string_view line, std::size_t column)
{
    if (line.empty())
        return std::nullopt;
    column = std::min(column, line.size());
    std::size_t start = column;
    while (start > 0 && !IsBlank(line[start - 1]))
        --start;
    std::size_t end = column;
    while (end < line.size() && !IsBlank(line[end]))
        ++end;
    // Between two blanks both walks stop at once and the range is empty, not absent.
    return TextRange{start, end};
}

std::string FirstWordOf(std::string_view text, std::size_t* rest)
{
    // GetWordInString needs a terminated string, which a view does not promise; rest is an offset
    // and so stays good after the copy is gone.
    const std::string copy(text);
    static const CWordInStringProp rules{"_#@", "0123456789"};
    std::string word;
    const char* end = nullptr;
    if (!GetWordInString(copy.c_str(), word, &end, &rules))
        word.clear();
    if (rest)
        *rest = end ? static_cast<std::size_t>(end - copy.c_str()) : copy.size();
    return word;
}

bool AsksForValue(std::string_view word)
{
    return text::EqualNoCase(word, "SELECT") || text::EqualNoCase(word, "EXECUTE")
           || text::EqualNoCase(word, "EXEC");
}

bool CommaFollowsFirstWord(std::string_view text)
{
    std::size_t rest = 0;
    if (FirstWordOf(text, &rest).empty())
        return false;
    const std::string tail(text.substr(rest));
    const char* after = PassChars(tail.c_str());
    return after && *after == ',';
}

std::string TokenBefore(std::string_view line, std::size_t column)
{
    column = std::min(column, line.size());
    if (column == 0 || IsBlank(line[column - 1]))
        return {};
    auto isWord = [](char c) { return IsWordLetter(c) || (c >= '0' && c <= '9') || c == '_'; };
    const bool word = isWord(line[column - 1]);
    // The token is a run of one kind: "x+=" gives "+=" at column 3 and "x" at column 1.
    std::size_t start = column;
    while (start > 0 && !IsBlank(line[start - 1]) && isWord(line[start - 1]) == word)
        --start;
    return std::string(line.substr(start, column - start));
}

std::string WordBefore(std::string_view line, std::size_t column)
{
    column = std::min(column, line.size());
    while (column > 0 && IsBlank(line[column - 1]))
        --column;
    return TokenBefore(line, column);
}

int KeywordKind(std::string_view word)
{
    static constexpr struct
    {
        const char* keyword;
        int kind;
    } Keywords[] = {{"BROWSER", 2}, {"DIALOG", 1}, {"MDI", 3},   {"REPORT", 10},
                    {"EXECUTE", 4}, {"ARM", 5},    {"MODULE", 11}};
    for (const auto& entry : Keywords)
        if (text::EqualNoCase(word, entry.keyword))
            return entry.kind;
    // 0 means no keyword; the comparison ignores case.
    return 0;
}

}
