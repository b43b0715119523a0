// The open text of a runtime window split into its pieces, object texts told apart, and a
// window's actual parameters matched to the names its query declares.
#include <shell/OpenText.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One open text with the caller's flags, followed by the five pieces expected from it.
struct SplitCase
{
    const char* text;
    std::uint32_t callerFlags;
    const char* alias;
    const char* object;
    std::uint32_t flags;
    const char* title;
    const char* parameters;
};

}

TEST(OpenText, SplitsAliasObjectFlagsTitleAndParameters)
{
    // Pieces are separated by commas outside quotes and brackets, in the order object, flags,
    // title, parameters. The title keeps its quotes, and everything after it is one parameter
    // text, commas included. 2097160 is 0x200000 + 8, so dropping the high flag leaves 8. The flag
    // 0x40000 from the caller turns the splitting off.
    const SplitCase cases[] = {
        {"CLIENTS", 0, "", "CLIENTS", 0, "", ""},
        {" w1 = CLIENTS , 8 , 'Clients, all' , 1, 'a,b'", 0, "w1", "CLIENTS", 8,
         "'Clients, all'", "1, 'a,b'"},
        // The flag 0x200000 never comes from the text; what follows the number is dropped.
        {"CLIENTS, 2097160 junk, T", 0, "", "CLIENTS", 8, "T", ""},
        // Comparisons of a query are no alias; commas inside brackets and quotes stay.
        {"SELECT * FROM t WHERE a = 1, 0, @q", 0, "", "SELECT * FROM t WHERE a = 1", 0, "@q",
         ""},
        {"x = SELECT f(1, 2) FROM t, 4, \"T, 1\", {1,2}", 0, "x", "SELECT f(1, 2) FROM t", 4,
         "\"T, 1\"", "{1,2}"},
        {"@q,0,'Title'", 0, "", "@q", 0, "'Title'", ""},
        // A direct definition is one object, commas and all.
        {"SELECT a, b FROM t", 0x40000, "", "SELECT a, b FROM t", 0, "", ""},
        {"w = TREE a, 0, b", 0, "w", "TREE a", 0, "b", ""},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.text);
        const shell::OpenTextPieces pieces = shell::SplitOpenText(c.text, c.callerFlags);
        EXPECT_EQ(pieces.alias, c.alias);
        EXPECT_EQ(pieces.object, c.object);
        EXPECT_EQ(pieces.flags, c.flags);
        EXPECT_EQ(pieces.title, c.title);
        EXPECT_EQ(pieces.parameters, c.parameters);
    }
}

TEST(OpenText, TellsObjectTextsAndRecordSetNamesApart)
{
    using shell::ObjectText;
    // Keywords count in either case and after leading blanks. A name such as @q before SELECT
    // still makes the text a query, while @q alone is a name. SELECTION is taken as a query too,
    // because its beginning alone decides.
    const std::pair<const char*, ObjectText> kinds[] = {
        {"CLIENTS", ObjectText::Name},          {"select * from t", ObjectText::Sql},
        {"  Exec proc 1", ObjectText::Sql},      {"@q SELECT 1", ObjectText::Sql},
        {"#q select 1", ObjectText::Sql},        {"tree CLIENTS", ObjectText::Tree},
        {"CROSS a b", ObjectText::Cross},        {"SELECTION", ObjectText::Sql},
        {"@q", ObjectText::Name},
    };
    for (const auto& [text, kind] : kinds)
        EXPECT_EQ(shell::ClassifyObjectText(text), kind) << text;

    // A record-set name is one @ or # with at least one character after it. Blanks around it are
    // allowed; a blank, a comma or a second sign inside it is not.
    const std::pair<const char*, bool> names[] = {
        {"@q", true}, {" #query1 ", true}, {"@", false}, {"@q r", false}, {"@q@r", false},
        {"q", false}, {"@q,1", false},
    };
    for (const auto& [text, isName] : names)
        EXPECT_EQ(shell::IsRecordSetName(text), isName) << text;
}

TEST(OpenText, TitleOrRecordSetReference)
{
    struct Case
    {
        const char* text;
        bool objectIsText;
        bool titleGiven;
        const char* reference;
        const char* unquoted;
    };
    // The reference is worked out without regard to objectIsText: "SELECT 1, 0, Clients" has a
    // given title and still yields the reference "Clients". A caller that wants to bind a record
    // set therefore has to ask TitleIsGiven as well.
    const Case cases[] = {
        // After a record-set name the title is the title, quoted or bare.
        {"@q, 0, Clients", false, true, "@q", "Clients"},
        {"@q, 0, 'Clients'", false, true, "@q", "Clients"},
        // After an item name a bare title names the record set to bind.
        {"CLIENTS, 0, @q", false, false, "@q", "@q"},
        {"CLIENTS, 0, \"Clients\"", false, true, "", "Clients"},
        {"SELECT 1, 0, Clients", true, true, "Clients", "Clients"},
        {"CLIENTS", false, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const shell::OpenTextPieces pieces = shell::SplitOpenText(c.text, 0);
        EXPECT_EQ(shell::TitleIsGiven(pieces, c.objectIsText), c.titleGiven);
        EXPECT_EQ(shell::RecordSetReference(pieces), c.reference);
        EXPECT_EQ(shell::Unquoted(pieces.title), c.unquoted);
    }
}

TEST(OpenText, MatchesParametersToDeclaredNames)
{
    struct Case
    {
        std::vector<std::string> actual;
        std::vector<std::string> declared;
        int result;
        std::string expected;   // name:expression(*default) ..., or the text in error
    };
    // Values are matched by position, and a declared default fills a missing one: with two values
    // for three names, kind gets 3 and the star. Code 8015 comes with the text at fault: the
    // surplus value "3", the name left without a value, or the declaration that has no name.
    const Case cases[] = {
        {{"1", "'a'"}, {"id", "name", "kind = 3"}, 0, "id:1 name:'a' kind:3*"},
        {{}, {"kind = 'x, y'"}, 0, "kind:'x, y'*"},
        {{"1", "2", "3"}, {"id", "name = 2"}, 8015, "3"},
        {{"1"}, {"id", "name"}, 8015, "name"},
        {{"1"}, {" = 2"}, 8015, " = 2"},
        {{}, {}, 0, ""},
    };
    for (const Case& c : cases) {
        std::vector<shell::WindowParameter> parameters;
        std::string error;
        const int result = shell::MatchParameters(c.actual, c.declared, parameters, error);
        EXPECT_EQ(result, c.result) << c.expected;
        std::string got;
        // The parameters are read only after success; after a failure the error text is compared
        // in their place.
        if (result == 0) {
            for (const shell::WindowParameter& p : parameters)
                got += (got.empty() ? "" : " ") + p.name + ":" + p.expression
                    + (p.byDefault ? "*" : "");
        } else {
            got = error;
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST(OpenText, TakesPiecesOutsideQuotesAndBrackets)
{
    // The commas inside the quotes, the parentheses and the braces must not split, and the blanks
    // around the pieces must go.
    std::string rest = " 'a, b' , f(1, 2) ,{x, y}, last ";
    std::vector<std::string> pieces;
    // TakePiece removes what it returns from rest, so the loop ends when the text is used up. The
    // trailing blank goes with "last" and does not produce an empty fifth piece.
    while (!rest.empty())
        pieces.push_back(shell::TakePiece(rest));
    // The outer parentheses keep the macro from taking the commas of the list as separators of its
    // own arguments.
    EXPECT_EQ(pieces, (std::vector<std::string>{"'a, b'", "f(1, 2)", "{x, y}", "last"}));
}
