// Variables written into statement texts: whole words, scopes, suffixes, quotes, array
// elements and references.
#include "TestHost.h"

#include <interpreter/sException.h>
#include <interpreter/sStatement.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks what a statement's text becomes when the host's variables are written into it. The
// fixture fills a host with variables, a test builds a statement from a text, runs subst and
// compares the text read back. Tables of text and expected text cover the plain rules; tests about
// reuse, scope or errors drive the statement object themselves. The order of adding matters: a
// pass takes the newest variable first, so a value can bring in the name of an older variable but
// not of a newer one.
struct Case
{
    const char* text;
    const char* result;
};

class Substitution : public testing::Test
{
protected:
    void SetUp() override
    {
        host.AddVariable("NAME", "O'Brien", AliasString);
        host.AddVariable("N", "42", AliasLong);
        host.AddVariable("R", "2.5", AliasReal);
        host.AddVariable("D", "2024-03-01 10:20:30", AliasDate);
        // An empty date comes out as NULL without quotes, unlike D.
        host.AddVariable("ND", "", AliasDate);
        host.AddVariable("QUOTE", "say \"hi\"", AliasString);
        host.AddVariable("EMPTY", "NULL", AliasString);
        host.AddVariable("TARGET", "found", AliasString);
        // A reference's value is the name of another variable: REF gives TARGET's text, and LOST,
        // which names no variable, gives NULL.
        host.AddVariable("REF", "TARGET", AliasReference);
        host.AddVariable("LOST", "NOWHERE", AliasReference);
        host.AddVariable("LIST", "a, b", AliasString);
        // Elements keep their own types: ARR(2) is a string and comes out bare, ARR{1+2} works out
        // index 3 and comes out as a quoted date.
        auto array = std::make_unique<aAliasArray>("10", "ARR", nullptr);
        array->GetAt("2", AliasString)->SetText("third", 0);
        array->GetAt("3", AliasDate)->SetText("2024-05-06", 0);
        host.Add(std::move(array));
    }

    std::string Substituted(const char* text)
    {
        // The statement dies with this function, so its text is returned as a std::string of its
        // own.
        sStatement statement(text, nullptr);
        statement.subst();
        return statement.getString();
    }

    TestHost host;
};

TEST_F(Substitution, VariablesTakeTheirPlaces)
{
    // The suffix decides the form. With a blank before the quote, NAME[ '] wraps the value and
    // doubles the quote inside it, giving 'O''Brien'; NAME['] leaves O'Brien as it is. NAME[k]
    // gives its length, 7. Braces and double quotes shield a name, single quotes do not.
    const Case cases[] = {
        {"SELECT * FROM T WHERE c1 = N", "SELECT * FROM T WHERE c1 = 42"},
        {"WHERE c1 = NAME", "WHERE c1 = O'Brien"},
        {"WHERE c1 = NAME[ ']", "WHERE c1 = 'O''Brien'"},
        {"WHERE c1 = NAME[']", "WHERE c1 = O'Brien"},
        {"WHERE c1 = QUOTE[ \"]", "WHERE c1 = \"say \"\"hi\"\"\""},
        {"WHERE c1 = QUOTE[ ']", "WHERE c1 = 'say \"hi\"'"},
        {"c1 = {NAME} \"NAME\" 'N'", "c1 = {NAME} \"NAME\" '42'"},
        {"c1 = :N @N NX XN N_1", "c1 = :N @N NX XN N_1"},
        {"c1 = n", "c1 = 42"},
        {"c1 = D", "c1 = '2024-03-01'"},
        {"c1 = D[]", "c1 = '2024-03-01 10:20:30'"},
        {"c1 = ND", "c1 = NULL"},
        {"c1 = EMPTY[ ']", "c1 = NULL"},
        {"c1 = R, c2 = c2.N", "c1 = 2.5, c2 = c2.42"},
        {"c1 = NAME[k]", "c1 = 7"},
        {"c1 = N[T] N[N]", "c1 = Long N"},
        {"c1 = D[я']", "c1 = '01 марта 2024'"},
        {"c1 = N[w}]", "c1 = {Сорок два}"},
        {"c1 = ARR(2) ARR{1+2}", "c1 = third '2024-05-06'"},
        {"c1 = REF, c2 = LOST", "c1 = found, c2 = NULL"},
        {"c1 = LOST[ ']", "c1 = NULL"},
        {"c1 in (LIST)", "c1 in (a, b)"},
        {"!SELECT N", "!SELECT N"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The left side is a std::string, so this compares characters although c.result is a plain
        // pointer.
        EXPECT_EQ(Substituted(c.text), c.result);
    }
}

TEST_F(Substitution, AStatementSetAgainSubstitutesAgain)
{
    sStatement statement("", nullptr);
    for (int turn = 0; turn < 2; ++turn) {
        statement.setData("c1 = N", nullptr, nullptr);
        // The second turn shows that a substituted statement takes a new text and is valid again.
        EXPECT_TRUE(statement.valid());
        statement.subst();
        EXPECT_STREQ(statement.getString(), "c1 = 42");
    }
}

TEST_F(Substitution, OlderVariablesSeeTheValuesWrittenBefore)
{
    host.AddVariable("TWO WORDS", "3", AliasString);
    host.AddVariable("OLD", "1", AliasString);
    host.AddVariable("CHAIN", "OLD+OLD", AliasString);
    host.AddVariable("QUOTED", "\"OLD\"", AliasString);
    host.AddVariable("COLON", "x:", AliasString);
    host.AddVariable("BRACED", "{OLD} OLD", AliasString);
    host.AddVariable("GONE", "", AliasString);
    host.AddVariable("NAMER", "TWO WORDS", AliasString);
    // Names may hold a blank: MY VAR is found as one name and its value OLD then becomes 1.
    host.AddVariable("MY VAR", "OLD", AliasString);
    host.AddVariable("Y", "7", AliasString);
    host.AddVariable("STRINGX", "joined", AliasString);
    host.AddVariable("EARLIER", "LATER", AliasString);
    host.AddVariable("LATER", "2", AliasString);
    // LATER[T]X first becomes StringX, which matches the older STRINGX regardless of case and
    // turns into joined. LATER[T]Y becomes StringY, where Y is no longer a word of its own and
    // stays.
    const Case cases[] = {
        {"c1 = CHAIN", "c1 = 1+1"},
        {"c1 = QUOTED, OLD", "c1 = \"OLD\", 1"},
        {"c1 = COLON OLD", "c1 = x: 1"},
        {"c1 = CHAIN CHAIN,OLD", "c1 = 1+1 1+1,1"},
        {"c1 = GONE, GONE, OLD GONE", "c1 = , , 1 "},
        {"c1 = BRACED", "c1 = {OLD} 1"},
        {"c1 = BRACED {OLD} CHAIN", "c1 = {OLD} 1 {OLD} 1+1"},
        {"c1 = NAMER", "c1 = 3"},
        {"c1 = MY VAR, OLD", "c1 = 1, 1"},
        // A newer variable has had its turn when an older one writes its name.
        {"c1 = EARLIER", "c1 = LATER"},
        {"c1 = EARLIER LATER", "c1 = LATER 2"},
        // A value that runs into the next word makes one word of both.
        {"c1 = LATER[T]X", "c1 = joined"},
        {"c1 = LATER[T]Y", "c1 = StringY"},
        {"c1 = LATER[T] Y", "c1 = String 7"},
    };
    // Twice through one statement: the second pass starts from the words of the first.
    sStatement statement("", nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (int turn = 0; turn < 2; ++turn) {
            statement.setData(c.text, nullptr, nullptr);
            statement.subst();
            EXPECT_STREQ(statement.getString(), c.result);
        }
    }
}

TEST_F(Substitution, RenamedAndRescopedVariablesAreSeen)
{
    // The reference leads to the variable the host owns, so the changes below act on what the next
    // pass finds.
    aAlias& variable = host.AddVariable("BEFORE", "v", AliasString);
    EXPECT_EQ(Substituted("c1 = BEFORE AFTER"), "c1 = v AFTER");
    variable.SetName("AFTER");
    EXPECT_EQ(Substituted("c1 = BEFORE AFTER"), "c1 = BEFORE v");
    // These serve as distinct addresses for cookies; their values are not read.
    int window = 0, other = 0;
    variable.SetCookie(&other);
    sStatement scoped("c1 = AFTER", nullptr);
    scoped.SetCookieAlias(&window);
    scoped.subst();
    EXPECT_STREQ(scoped.getString(), "c1 = AFTER");
    host.FixedVariables().free(&variable);
    EXPECT_EQ(Substituted("c1 = AFTER"), "c1 = AFTER");
}

TEST_F(Substitution, BangEndsThePass)
{
    sStatement statement("N[!] NAME", nullptr);
    // The result is a set of bits, so the one of interest is masked out.
    EXPECT_EQ(statement.subst() & sStatement::Substituted, sStatement::Substituted);
    // NAME is older than N: the pass ended at N.
    EXPECT_STREQ(statement.getString(), "42 NAME");
    sStatement literal("{N}", nullptr);
    EXPECT_EQ(literal.subst(), 0u);
    sStatement forced("{N} N", sStatement::SubstituteLiterals, nullptr);
    // Even with SubstituteLiterals the braced N stays; the bare one is replaced.
    forced.subst();
    EXPECT_STREQ(forced.getString(), "{N} 42");
}

TEST_F(Substitution, ScopesAndTheNewestFirst)
{
    int window = 0, other = 0;
    host.AddVariable("S", "global", AliasString);
    host.AddVariable("S", "window", AliasString, &window);
    // Added last, so a statement without a cookie takes this one, while a statement with window's
    // cookie passes over it.
    host.AddVariable("S", "other", AliasString, &other);
    sStatement scoped("c1 = S", nullptr);
    scoped.SetCookieAlias(&window);
    scoped.subst();
    EXPECT_STREQ(scoped.getString(), "c1 = window");
    sStatement global("c1 = S", nullptr);
    global.subst();
    EXPECT_STREQ(global.getString(), "c1 = other");
}

TEST_F(Substitution, MalformedArrayReferences)
{
    // An array without an index, an index left open, and an index with no element, as the fixture
    // fills 2 and 3.
    for (const char* text : {"ARR", "ARR(2", "ARR(7)"}) {
        SCOPED_TRACE(text);
        sStatement statement(text, nullptr);
        try {
            statement.subst();
            // Without this a pass that throws nothing would leave the test green.
            ADD_FAILURE() << "expected error 824";
        } catch (const sException& error) {
            EXPECT_EQ(error.m_code, 824);
        }
    }
}

TEST_F(Substitution, ValuesLongerThanTheBuffer)
{
    host.AddVariable("BIG", std::string(2000, 'b').c_str(), AliasString);
    // The text grows to 4012 characters, and the second BIG must still be found after the first
    // has moved it.
    const std::string result = Substituted("c1 = BIG, c2 = BIG");
    EXPECT_EQ(result, "c1 = " + std::string(2000, 'b') + ", c2 = " + std::string(2000, 'b'));
    sStatement words("a b a", nullptr);
    // The result is 1 although two words are replaced, so it is not a count of replacements.
    EXPECT_EQ(words.replaceString("a", "xyz"), 1);
    EXPECT_STREQ(words.getString(), "xyz b xyz");
}

}
