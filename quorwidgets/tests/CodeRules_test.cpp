// The field code editor's text rules, by table.
#include <quorwidgets/CodeRules.h>

#include <gtest/gtest.h>

namespace {

using namespace quorwidgets;

// Ranges are start and end offsets, the end exclusive, so the ";" at 15 stays out. The start is
// the word at the caret, not the statement's beginning: a caret at the very end takes the word
// before it and yields just the final "2".
TEST(CodeRules, TheStatementRunsFromTheWordAtTheCaretToTheSemicolon)
{
    const std::string text = "select 1 from a;\r\nupdate b set c = 2";
    struct Case
    {
        std::size_t caret;
        std::optional<TextRange> range;
    };
    const Case cases[] = {
        {3, TextRange{0, 15}},                  // the first statement only
        {0, TextRange{0, 15}},
        {20, TextRange{18, text.size()}},       // no ";" after: to the end
        {17, std::nullopt},                     // on the line break: no word
        {text.size(), TextRange{text.size() - 1, text.size()}},
        {text.size() + 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caret);
        EXPECT_EQ(StatementAtCaret(text, c.caret), c.range);
    }
}

// A tab bounds an expression like a blank, and a caret right behind the last character still finds
// it: column 19 is the tab after "@price". Between two blanks the result is an empty range at the
// caret, whereas an empty line gives none.
TEST(CodeRules, TheExpressionAroundTheCaretStandsBetweenBlanks)
{
    struct Case
    {
        const char* line;
        std::size_t column;
        std::optional<TextRange> range;
    };
    const Case cases[] = {
        {"set @total = @price\t* 2", 8, TextRange{4, 10}},
        {"set @total = @price\t* 2", 4, TextRange{4, 10}},
        {"set @total = @price\t* 2", 19, TextRange{13, 19}},
        {"@name", 2, TextRange{0, 5}},
        {"a  b", 2, TextRange{2, 2}},
        {"", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ExpressionAtCaret(c.line, c.column), c.range);
    }
}

// "@" and "#" belong to a word, and keywords match whole and without case, so "EXECUTED" does not
// pass for "EXEC".
TEST(CodeRules, WordsKeywordsAndTheValueStatements)
{
    EXPECT_EQ(FirstWordOf("  exec proc1"), "exec");
    EXPECT_EQ(FirstWordOf("@var1 + 2"), "@var1");
    EXPECT_EQ(FirstWordOf("#temp, x"), "#temp");
    EXPECT_EQ(FirstWordOf("  "), "");
    for (const char* word : {"SELECT", "select", "Execute", "EXEC"})
        EXPECT_TRUE(AsksForValue(word)) << word;
    for (const char* word : {"EXECUTED", "update", ""})
        EXPECT_FALSE(AsksForValue(word)) << word;
    // Blanks may stand between the word and its comma, but a second word may not, and a comma
    // without a word before it does not count.
    EXPECT_TRUE(CommaFollowsFirstWord("goods ,"));
    EXPECT_TRUE(CommaFollowsFirstWord("goods,"));
    EXPECT_FALSE(CommaFollowsFirstWord("goods x,"));
    EXPECT_FALSE(CommaFollowsFirstWord(","));
    struct Case
    {
        const char* word;
        int kind;
    };
    // The kinds are the object numbers the editor's open commands pass, such as 2 for a browser; 0
    // means the word names no kind.
    const Case cases[] = {{"browser", 2}, {"Dialog", 1}, {"MDI", 3},   {"report", 10},
                          {"EXECUTE", 4}, {"arm", 5},    {"module", 11}, {"menu", 0},
                          {"", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(KeywordKind(c.word), c.kind) << c.word;
}

}
