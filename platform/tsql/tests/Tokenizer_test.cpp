// The T-SQL tokens: literals, names, comments and variables are never split or merged.
#include <tsql/Tokenizer.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tsql::TokenKind;

// Renders each token as its kind and its exact characters, so that one string comparison checks
// both where a token ends and what it was taken for: "a ?" gives "name<a> param<?>".
std::string Describe(std::string_view text)
{
    std::vector<tsql::Token> tokens;
    tsql::Tokenize(text, tokens);
    std::string out;
    for (const tsql::Token& t : tokens) {
        // Blanks are left out to keep the expected strings short; TokensCoverTheWholeText is what
        // checks that they are tokens too.
        if (t.kind == TokenKind::Space)
            continue;
        // Indexed by the value of TokenKind, so the order must follow the enum: a kind added there
        // needs its name at the same place here.
        static const char* const Names[] = {"space", "comment", "string", "nstring", "name",
                                            "quoted", "var", "sysvar", "number", "hex",
                                            "param", "punct"};
        if (!out.empty())
            out += ' ';
        out += Names[static_cast<int>(t.kind)];
        out += '<';
        out += tsql::TokenText(text, t);
        out += '>';
    }
    return out;
}

TEST(Tokenizer, KindsOfTokens)
{
    struct Case
    {
        const char* text;
        const char* tokens;
    };
    // Boundaries that are easy to get wrong: a CR alone ends a line comment, so the ";" after it
    // is code, and the N that ends THEN starts no N'' string.
    const Case cases[] = {
        {"SELECT [a]]b] FROM \"x\"\"y\"",
         "name<SELECT> quoted<[a]]b]> name<FROM> quoted<\"x\"\"y\">"},
        {"'it''s' N'Ёж' n'x'", "string<'it''s'> nstring<N'Ёж'> nstring<n'x'>"},
        {"a--c ; 'x'\nb", "name<a> comment<--c ; 'x'> name<b>"},
        {"a--c\r; b", "name<a> comment<--c> punct<;> name<b>"},
        {"/* a /* nested */ still */x", "comment</* a /* nested */ still */> name<x>"},
        {"@p @@IDENTITY ?", "var<@p> sysvar<@@IDENTITY> param<?>"},
        {"1 2.5 .5 1e5 1E-3 0x0AfF 0x",
         "number<1> number<2.5> number<.5> number<1e5> number<1E-3> hex<0x0AfF> hex<0x>"},
        {"a<=b<>c!=d||e::f", "name<a> punct<<=> name<b> punct<<>> name<c> punct<!=> "
                             "name<d> punct<||> name<e> punct<::> name<f>"},
        {"Имя_1 #temp dbo.x", "name<Имя_1> name<#temp> name<dbo> punct<.> name<x>"},
        {"'unterminated", "string<'unterminated>"},
        {"[open", "quoted<[open>"},
        {"THEN'a'", "name<THEN> string<'a'>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Describe(c.text), c.tokens);
    }
}

TEST(Tokenizer, TokensCoverTheWholeText)
{
    const std::string text = "SELECT  [x] -- c\n, 'a'/*b*/N'c'\t@v";
    std::vector<tsql::Token> tokens;
    tsql::Tokenize(text, tokens);
    std::string joined;
    for (const tsql::Token& t : tokens)
        joined += tsql::TokenText(text, t);
    // Blanks and comments are joined too: a gap between tokens would lose characters here, an
    // overlap would repeat them.
    EXPECT_EQ(joined, text);
}

}
