// The statement buffer: clause chains, deletions, growth, markers, hints, words.
#include "TestHost.h"

#include <interpreter/sException.h>
#include <interpreter/sField.h>
#include <interpreter/sStatement.h>

#include <time/COleDateTime.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using S = sStatement;

// Operators + and - share one precedence and group left to right, so the chain runs in reading
// order. Each item picks its own separator from what stands before it: "b" follows "a" with a
// comma, 5 follows the comparison without one, and S::DESC joins the sort item instead of starting
// a new one.
TEST(sStatement, BuildsAQueryClauseByClause)
{
    sStatement statement("", nullptr);
    statement - F::Select + "a" + "b" - F::From + "T" - F::Where + "x" + S::EQ - 5 + S::AND
        + "y" + S::LT - 7 - F::Order + "a" + S::DESC;
    EXPECT_STREQ(statement.getString(), "SELECT a, b FROM T WHERE x = 5 AND y < 7 ORDER BY a DESC");
}

TEST(sStatement, WordsAreKnownByTheirEntriesNotTheirText)
{
    sStatement statement("SELECT * FROM T", nullptr);
    // S::AND writes nothing while the clause body is still empty, so callers can put it before
    // each condition without knowing whether theirs is the first.
    statement - F::Where + S::AND + "x = 1";
    EXPECT_STREQ(statement.getString(), "SELECT * FROM T WHERE x = 1");
    // A text "AND" from elsewhere is a plain item.
    sStatement plain("SELECT * FROM T", nullptr);
    // This literal has the same letters as S::AND but is not that entry, so it is written out even
    // in an empty body.
    plain - F::Where + "AND";
    EXPECT_STREQ(plain.getString(), "SELECT * FROM T WHERE AND");
    sStatement compared("", nullptr);
    // The comparison chosen here is remembered by the statement and shapes the next value. For
    // LIKE_CONTAINS the value " O'B " loses its outer blanks, gets its quote doubled and is
    // wrapped in percent signs, giving '%O''B%'.
    compared - F::Select + "a" - F::From + "T" - F::Where + "n" + S::LIKE_CONTAINS;
    S::AgregatValueString(compared, " O'B ");
    EXPECT_STREQ(compared.getString(), "SELECT a FROM T WHERE n LIKE '%O''B%'");
    // Writing the value does not reset the remembered comparison.
    EXPECT_EQ(compared.Comparison(), S::LIKE_CONTAINS);
}

TEST(sStatement, KeepsOrReplacesAClauseBody)
{
    struct Case
    {
        const char* text;
        // True opens the clause with operator +, which keeps the body already there; false uses
        // operator -, which drops that body first.
        bool keep;
        const char* condition;
        const char* result;
    };
    // New text goes at the end of the WHERE body, ahead of a following ORDER BY. A WHERE inside a
    // subquery or a quoted text is not the statement's own clause, so in those rows a new WHERE is
    // opened at the end and no AND is written.
    const Case cases[] = {
        {"SELECT * FROM T WHERE a=1", true, "b=2", "SELECT * FROM T WHERE a=1 AND b=2"},
        {"SELECT * FROM T WHERE a=1", false, "b=2", "SELECT * FROM T WHERE b=2"},
        {"SELECT * FROM T WHERE a=1 ORDER BY a", true, "b=2",
         "SELECT * FROM T WHERE a=1 AND b=2 ORDER BY a"},
        {"SELECT * FROM T WHERE a=1 ORDER BY a", false, "b=2",
         "SELECT * FROM T WHERE b=2 ORDER BY a"},
        {"SELECT * FROM T ORDER BY a", true, "b=2", "SELECT * FROM T WHERE b=2 ORDER BY a"},
        {"SELECT * FROM (SELECT * FROM U WHERE c=3) q", true, "b=2",
         "SELECT * FROM (SELECT * FROM U WHERE c=3) q WHERE b=2"},
        {"SELECT 'WHERE' FROM T", true, "b=2", "SELECT 'WHERE' FROM T WHERE b=2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        sStatement statement(c.text, nullptr);
        if (c.keep)
            statement + F::Where + S::AND + c.condition;
        else
            statement - F::Where + S::AND + c.condition;
        EXPECT_STREQ(statement.getString(), c.result);
    }
    // AgregatWhere works in the keeping manner: the first call opens the clause, and the second
    // finds a=1 there and joins b=2 with AND.
    sStatement where("SELECT * FROM T", nullptr);
    S::AgregatWhere(where, "a=1");
    S::AgregatWhere(where, "b=2");
    EXPECT_STREQ(where.getString(), "SELECT * FROM T WHERE a=1 AND b=2");
}

TEST(sStatement, DeletesClausesAndItems)
{
    struct Case
    {
        const char* text;
        // Null leaves no clause selected, which goes with a name that is itself a clause keyword
        // and removes the whole clause.
        const char* clause;   // the clause made current first
        const char* name;     // null: the clause keyword itself
        const char* result;
    };
    // Removing an item also takes what would be left dangling: its comma, its DESC, its AND or OR,
    // and the clause keyword once the body is empty. A field inside a call, as in UPPER(x), takes
    // its whole condition along. Inside parentheses only the condition and its OR go, so the blank
    // before the closing one stays: "(x = 1 )". An unknown name changes nothing.
    const Case cases[] = {
        {"SELECT a FROM T ORDER BY a, b DESC", nullptr, S::ORDER_BY, "SELECT a FROM T"},
        {"SELECT a FROM T ORDER BY a, b DESC", S::ORDER_BY, "b", "SELECT a FROM T ORDER BY a"},
        {"SELECT a FROM T ORDER BY a, b DESC", S::ORDER_BY, "a", "SELECT a FROM T ORDER BY b DESC"},
        {"SELECT a FROM T ORDER BY a DESC", S::ORDER_BY, "a", "SELECT a FROM T"},
        {"SELECT a FROM T WHERE x = 5 AND y < 7", S::WHERE, "y", "SELECT a FROM T WHERE x = 5"},
        {"SELECT a FROM T WHERE x = 5 AND y < 7", S::WHERE, "x", "SELECT a FROM T WHERE y < 7"},
        {"SELECT a FROM T WHERE UPPER(x) = 'A' AND y = 1", S::WHERE, "x",
         "SELECT a FROM T WHERE y = 1"},
        {"SELECT a FROM T WHERE (x = 1 OR z = 2) AND y = 1", S::WHERE, "z",
         "SELECT a FROM T WHERE (x = 1 ) AND y = 1"},
        {"SELECT a FROM T WHERE x = 1 ORDER BY a", S::WHERE, "x", "SELECT a FROM T ORDER BY a"},
        {"SELECT a FROM T WHERE x = 1", S::WHERE, "none", "SELECT a FROM T WHERE x = 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " - " << c.name);
        sStatement statement(c.text, nullptr);
        if (c.clause) {
            // Keep must be set before putKeyWord, so that the clause becomes current with its body
            // in place; the deletion below needs that body to search.
            statement.setState(S::Keep);
            statement.putKeyWord(c.clause);
        }
        statement - c.name;
        EXPECT_STREQ(statement.getString(), c.result);
    }
    sStatement words("UPDATE T SET a = 1", nullptr);
    // A word that is not in the text is reported by 0, not by an exception.
    EXPECT_EQ(words.delKeyWord("nothing", ""), 0);
}

TEST(sStatement, FindsClausesOutsideQuotesAndSubqueries)
{
    // The subquery has an ORDER BY of its own and the text goes on after a semicolon. The outer
    // WHERE body must run over the whole subquery, and the outer ORDER BY body must stop at the
    // semicolon, giving "a" and not "a;x".
    sStatement statement("SELECT a FROM T WHERE b IN (SELECT c FROM U ORDER BY c) ORDER BY a;x",
                         nullptr);
    EXPECT_EQ(statement.getKeyWord(S::WHERE), "b IN (SELECT c FROM U ORDER BY c)");
    EXPECT_EQ(statement.getKeyWord(S::ORDER_BY), "a");
    // An absent clause and an empty one both read as an empty string.
    EXPECT_EQ(statement.getKeyWord(S::GROUP_BY), "");
    char* body = nullptr;
    // endPtr sets body to the first character after the keyword and returns the position just past
    // the clause, both inside the statement's buffer. The blanks around T are still there, while
    // getKeyWord gives its text trimmed.
    char* end = statement.endPtr(body, statement.getString(), S::FROM);
    EXPECT_EQ(std::string(body, end), " T ");
}

TEST(sStatement, GrowsPastItsBuffer)
{
    sStatement statement(std::string(500, 'a').c_str(), nullptr);
    // The buffer is made with room to spare: 500 characters give 500 + 127 = 627. A short text
    // gets 511, as the one-letter statement below shows.
    EXPECT_EQ(statement.Capacity(), 627);
    const std::string wide(600, 'b');
    statement << wide.c_str();
    // One separating character comes between the old text and the new: 500 + 1 + 600 = 1101, well
    // past the 627 available, so the buffer has to grow and carry the old text over.
    EXPECT_EQ(std::strlen(statement.getString()), 1101u);
    EXPECT_GE(statement.Capacity(), 1101);
    sStatement small("x", nullptr);
    EXPECT_EQ(small.Capacity(), 511);
    statement = small;
    EXPECT_STREQ(statement.getString(), "x");
    sStatement copy(statement);
    // A copy owns a buffer of its own; two statements sharing one would change each other's text.
    EXPECT_NE(copy.getString(), statement.getString());
    EXPECT_STREQ(copy.getString(), "x");
}

TEST(sStatement, NumbersMarkersAndHints)
{
    sStatement statement("a=[?] AND b=[?]", nullptr);
    // Without a bind list the markers stay unnumbered and the count is 0.
    EXPECT_EQ(statement.PrepareBindParam(), 0);
    int list = 0;
    // The pointer leads to a plain int, so the calls that follow must not read through it as a
    // bind list.
    statement.SetBindParam(reinterpret_cast<sDelBindParam*>(&list));
    // Markers are numbered from 1 in text order and the result is their count. A repeated call
    // answers -1 and does not number them again.
    EXPECT_EQ(statement.PrepareBindParam(), 2);
    EXPECT_STREQ(statement.getString(), "a=[?1] AND b=[?2]");
    EXPECT_EQ(statement.PrepareBindParam(), -1);

    sStatement hinted("WHERE /*{&&}*/ a=1", nullptr);
    // The condition goes in front of the marker together with its "and", and the marker itself
    // stays in the text. The result is the number of places filled, so a text without a marker
    // gives 0 and is left alone.
    EXPECT_EQ(hinted.BuildHintWhere("x>1"), 1);
    EXPECT_STREQ(hinted.getString(), "WHERE  x>1 and /*{&&}*/  a=1");
    sStatement plain("WHERE a=1", nullptr);
    EXPECT_EQ(plain.BuildHintWhere("x>1"), 0);
    EXPECT_STREQ(plain.getString(), "WHERE a=1");

    sStatement numbers("", nullptr);
    numbers - F::Select;
    // In a select list operator - separates numbers by commas, with none before the first. The
    // unsigned value must keep its sign-free form; read as a signed 32-bit number it would come
    // out as -1.
    numbers - 4294967295u - static_cast<short>(-5) - 1.5;
    EXPECT_STREQ(numbers.getString(), "SELECT 4294967295, -5, 1.5");
    sStatement outside("x", nullptr);
    // With no clause open the separator is a single blank, not a comma.
    outside - 7;
    EXPECT_STREQ(outside.getString(), "x 7");
    sStatement date("", nullptr);
    // A date after a comparison is written as a quoted text in year-month-day order with the time.
    date - F::Select + "a" - F::From + "T" - F::Where + "d" + S::GE
        + COleDateTime(2024, 3, 1, 10, 0, 0);
    EXPECT_STREQ(date.getString(), "SELECT a FROM T WHERE d >= '2024-03-01 10:00:00'");
}

TEST(sStatement, InvalidStatementsAndTheirErrors)
{
    sStatement statement("", nullptr);
    // changeString hands the buffer over to the caller and leaves the statement invalid. The
    // unique_ptr to an array then releases it with delete[].
    char* taken = statement.changeString();
    std::unique_ptr<char[]> owner(taken);
    EXPECT_FALSE(statement.valid());
    // On an invalid statement these operators pass quietly. They stand outside the try block, so
    // an exception from either would fail the test.
    statement + "x";
    statement - F::Where;
    // Called directly, without an operator, these manipulators do check the statement and throw
    // 8005.
    for (sStatement& (*manipulator)(sStatement&) : {F::Select, F::Order, F::Exec}) {
        try {
            manipulator(statement);
            // ADD_FAILURE records the failure and goes on, so the remaining manipulators are still
            // tried; FAIL would leave the test.
            ADD_FAILURE() << "an invalid statement is refused";
        } catch (const sException& error) {
            EXPECT_EQ(error.m_code, 8005);
        }
    }
}

TEST(sStatement, WordSearch)
{
    struct Case
    {
        const char* text;
        const char* word;
        int found;
    };
    // Case is ignored, but the neighbours must not be name characters: XYZ and x_y do not match,
    // while a point or a parenthesis is a proper border. A leading ":" or "@" belongs to the name,
    // so ":xy" is passed over and the plain xy at 6 is found.
    const Case cases[] = {
        {"a XY b", "xy", 2},   {"a XYZ xy", "xy", 6}, {"a :xy xy", "xy", 6},
        {"a @xy", "xy", -1},   {"(xy)", "xy", 1},     {"'xy' xy", "xy", 1},
        {"a.xy", "xy", 2},     {"x_y", "y", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const char* found = S::wordWhole(c.text, c.word, 6);
        EXPECT_EQ(found ? found - c.text : -1, c.found);
    }
    // Level 1 steps over the quoted text and finds the second xy; level 6 in the table above looks
    // inside quotes and stops at the first.
    EXPECT_EQ(S::wordWhole("'xy' xy", "xy", 1) - "'xy' xy", 5);
    std::size_t length = 0;
    // Leading blanks are skipped and not counted in the length, which is 6 for "select". The
    // length pointer may be left out or null.
    EXPECT_NE(S::wordBegin("  select x", "SELECT", &length), nullptr);
    EXPECT_EQ(length, 6u);
    EXPECT_EQ(S::wordBegin("selected", "SELECT"), nullptr);
    // The last argument names further characters that may end the word, here the semicolon.
    EXPECT_NE(S::wordBegin("select;", "SELECT", nullptr, ";"), nullptr);
    EXPECT_TRUE(S::IsValidChar('a'));
    EXPECT_FALSE(S::IsValidChar('.'));
    EXPECT_TRUE(S::nextChar_doPreView("ab", "abc"));
    EXPECT_FALSE(S::nextChar_doPreView("ad", "abc"));
}

TEST(sStatement, TextHelpers)
{
    sStatement statement("", nullptr);
    // Every call appends to the same text, so the expected string is the pieces in order:
    // "...abc..." centred in 9, "   ab" set right in 5, "abcd" set left and cut to 4, "--", and
    // "xy" cut to 2.
    statement.center_text(9, "abc", 0, '.');
    statement.center_text(5, "ab", 1);
    statement.center_text(4, "abcdef", -1);
    statement.putBlank(2, '-');
    statement.strzcpy("xyz", 2);
    EXPECT_STREQ(statement.getString(), "...abc...   ababcd--xy");
    sStatement bang("!  a   b ", nullptr);
    // The leading "!" is dropped and each run of blanks shrinks to one.
    EXPECT_STREQ(bang.getSqlStatement(), "a b");
    sStatement quoted(" 'abc' x", nullptr);
    // Only the text between the quotes remains; what follows the closing quote is lost.
    quoted.delStrAsterisk();
    EXPECT_STREQ(quoted.getString(), "abc");
    sStatement braced("{a;b}", nullptr);
    braced.delLastASTERISK(0);
    EXPECT_STREQ(braced.getString(), "a;b");
    sStatement format("x :V", nullptr);
    S::AgregatFormat(format, "k");
    EXPECT_STREQ(format.getString(), "x :V[k]");
}

TEST(sStatement, SelectsBuiltFromATable)
{
    const sSelectAll fields("a,b", "T");
    // A select with a field list carries the "!$" prefix, while the one for all columns has none.
    EXPECT_STREQ(fields.getString(), "!$ SELECT a,b FROM T");
    const sSelectAll all("T");
    EXPECT_STREQ(all.getString(), "SELECT * FROM T");
    const std::int32_t id = 42;
    // With 1 the last argument is read as the address of a 32-bit integer and written bare; with 0
    // it is a text, quoted with its inner quotes doubled. The flag must match what the pointer
    // leads to, since the pointer's type does not tell.
    const sSelectAll byNumber("T", "id", 1, &id);
    EXPECT_STREQ(byNumber.getString(), "SELECT * FROM T WHERE id = 42");
    const sSelectAll byText("T", "name", 0, "O'B");
    EXPECT_STREQ(byText.getString(), "SELECT * FROM T WHERE name = 'O''B'");
    const sUpperStatement upper("a, b", "T");
    EXPECT_STREQ(upper.getString(), "SELECT a, b FROM T");
    EXPECT_TRUE(upper.getState(S::Upper));
}

TEST(sStatement, CountsAndAggregates)
{
    sStatement statement("SELECT a FROM T WHERE x=1 ORDER BY a", nullptr);
    // The select list becomes COUNT(*) and ORDER BY is removed, while WHERE stays because it
    // decides which rows are counted.
    F::Count(statement);
    EXPECT_STREQ(statement.getString(), "SELECT COUNT(*) FROM T WHERE x=1");
    sStatement grouped("!$ SELECT a, SUM(b) FROM T GROUP BY a HAVING SUM(b) > 1", nullptr);
    // The field goes between the parentheses of the function. GROUP BY and HAVING are removed, so
    // one value covers the whole table, and the prefix survives.
    grouped.GetAgregatString("MAX()", "b");
    EXPECT_STREQ(grouped.getString(), "!$ SELECT MAX(b) FROM T");
    sStatement other("UPDATE T SET a = 1", nullptr);
    // A text that is not a select ends up empty, so a caller must check for that before running
    // it.
    F::Count(other);
    EXPECT_STREQ(other.getString(), "");
}

}
