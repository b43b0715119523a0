// The text rules of the field code editor, as plain functions: the statement at the caret
// (run by F8 and F5), the expression around the caret (Ctrl+Enter), the first word of a
// selection and the keywords that name an object's kind (double-click navigation).
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorwidgets {

struct TextRange
{
    std::size_t start = 0;
    std::size_t end = 0;   // one past
    bool operator==(const TextRange&) const = default;
};

// From the start of the word at the caret to the next ";" (not included) or the end of the
// text; none when no word is at the caret.
std::optional<TextRange> StatementAtCaret(std::string_view text, std::size_t caret);
// Within one line: from after the nearest blank, tab, CR or LF before the column (or the
// line start) to the first such character at or after it (or the line end); none for an
// empty line.
std::optional<TextRange> ExpressionAtCaret(std::string_view line, std::size_t column);
// The first word, where "_", "#" and "@" may start a word and digits may continue it;
// empty when there is none. `rest` (when given) is the offset after the word.
std::string FirstWordOf(std::string_view text, std::size_t* rest = nullptr);
// Whether Ctrl+Enter asks for the statement's value (SELECT, EXECUTE, EXEC) rather than
// a substitution.
bool AsksForValue(std::string_view word);
// Whether a comma follows the first word, blanks between skipped.
bool CommaFollowsFirstWord(std::string_view text);
// The non-blank run that ends right at the column (a run of letters, digits and "_", or of
// other signs); empty after a blank or at the line start. What a double-click finds
// adjoining the word it selected ("@@" before a procedure's name).
std::string TokenBefore(std::string_view line, std::size_t column);
// The same after blanks before the column are skipped: the word one step to the left
// ("DIALOG" before a dialog's name).
std::string WordBefore(std::string_view line, std::size_t column);
// The object kind a keyword names (BROWSER 2, DIALOG 1, MDI 3, REPORT 10, EXECUTE 4, ARM 5,
// MODULE 11; any case); 0 for another word.
int KeywordKind(std::string_view word);

}
