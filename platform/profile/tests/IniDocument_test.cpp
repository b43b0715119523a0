// Editing a settings file touches only the lines it must.
#include "IniDocument_p.h"

#include <gtest/gtest.h>

namespace {

using profile::detail::IniDocument;

// Parse followed by Serialize has to give back the same bytes, so that saving a file changes
// nothing but the edited lines. The texts hold what a parser might tidy away: mixed or missing
// line ends, blanks around names, and lines outside any section.
TEST(IniDocument, UntouchedTextSerializesAsItWasRead)
{
    const char* texts[] = {
        "",
        "[a]\nk=v\n",
        "[a]\r\nk=v\r\n; comment\r\n\r\n[b]\r\nx = 1\r\n",
        "no newline at end\n[s]\nk=v",
        "  key before any section = 1\n[S]\n  spaced key  =  spaced value  \n",
        // A carriage return at the very end is no line break: it stays, save after save.
        "[a]\r\nk=v\r\nlast line ends in a carriage return\r",
        "x=1\n\r\r",
    };
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        EXPECT_EQ(IniDocument::Parse(t).Serialize(), t);
        // The second round shows that a save is stable: text written once and parsed again must
        // not gain or lose a byte at its end.
        EXPECT_EQ(IniDocument::Parse(IniDocument::Parse(t).Serialize()).Serialize(), t);
    }
}

// Find, Sections and Keys must agree on what counts as a section and as a key. The last two calls
// show that repeats are still listed although Find stops at the first.
TEST(IniDocument, LookupRules)
{
    const IniDocument document = IniDocument::Parse(
        "orphan=1\n"
        "[Соединение]\n"
        "  UID =  Иванов  \n"
        "uid=second\n"
        "; Commented=1\n"
        "NoEquals\n"
        "Empty=\n"
        "[ Spaced ]\n"
        "k=v\n"
        "[соединение]\n"
        "Later=1\n");
    struct Case
    {
        const char* section;
        const char* key;
        const char* value; // null: not found
    };
    const Case cases[] = {
        {"СОЕДИНЕНИЕ", "uid", "Иванов"},      // case-insensitive, first key wins
        {"Соединение", "Empty", ""},          // present and empty
        {"Соединение", "; Commented", nullptr},
        {"Соединение", "NoEquals", nullptr},  // a line without "=" is not a key
        {"Соединение", "Later", nullptr},     // only the first section of a name counts
        {"Spaced", "k", "v"},
        {"", "orphan", nullptr},              // keys before any section belong to none
        {"Missing", "k", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        const auto found = document.Find(c.section, c.key);
        if (c.value)
            EXPECT_EQ(found.value_or("<missing>"), c.value);
        else
            EXPECT_FALSE(found.has_value());
    }
    EXPECT_EQ(document.Sections(),
              (std::vector<std::string>{"Соединение", "Spaced", "соединение"}));
    // Asked in the spelling of the last header, Keys still answers from the first section of that
    // name, so "Later" is absent. Both spellings of the repeated key are listed, while the comment
    // line and the line without "=" are not.
    EXPECT_EQ(document.Keys("соединение"), (std::vector<std::string>{"UID", "uid", "Empty"}));
}

TEST(IniDocument, EditsKeepEverythingElse)
{
    struct Case
    {
        const char* name;
        const char* before;
        // The lambdas in the table capture nothing, which is what lets them convert to this plain
        // function pointer.
        void (*edit)(IniDocument&);
        const char* after;
    };
    // In the first case the value runs to the end of the line, so "1 ; x" is replaced whole.
    // Removing [B] also takes the blank line before it. A section added to an empty document gets
    // no blank line in front.
    const Case cases[] = {
        {"replace keeps the key's spelling and the comments", "; top\n[A]\nKey=1 ; x\n; tail\n",
         [](IniDocument& d) { d.Set("a", "KEY", "2"); }, "; top\n[A]\nKey=2\n; tail\n"},
        {"a new key goes behind the last key, before blank lines", "[A]\nk=1\n\n[B]\nz=1\n",
         [](IniDocument& d) { d.Set("A", "n", "2"); }, "[A]\nk=1\nn=2\n\n[B]\nz=1\n"},
        {"a new section is appended after a blank line", "[A]\nk=1\n",
         [](IniDocument& d) { d.Set("Б", "ключ", "значение"); },
         "[A]\nk=1\n\n[Б]\nключ=значение\n"},
        {"a new file", "", [](IniDocument& d) { d.Set("S", "k", "v"); }, "[S]\nk=v\n"},
        {"CRLF files stay CRLF", "[A]\r\nk=1\r\n", [](IniDocument& d) { d.Set("A", "m", "2"); },
         "[A]\r\nk=1\r\nm=2\r\n"},
        {"remove a key", "[A]\nk=1\nm=2\n", [](IniDocument& d) { d.RemoveKey("a", "K"); },
         "[A]\nm=2\n"},
        {"remove a section and its lines", "[A]\nk=1\n\n[B]\nm=2\n[C]\n",
         [](IniDocument& d) { d.RemoveSection("b"); }, "[A]\nk=1\n[C]\n"},
        {"a key of an empty section follows its header", "[A]\n\n[B]\n",
         [](IniDocument& d) { d.Set("A", "k", "1"); }, "[A]\nk=1\n\n[B]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniDocument document = IniDocument::Parse(c.before);
        c.edit(document);
        EXPECT_EQ(document.Serialize(), c.after);
    }
}

// Set, RemoveKey and RemoveSection return whether the document changed. Setting "k" to the "1" it
// already holds gives false, and so does removing something absent.
TEST(IniDocument, UnchangedValueIsNoChange)
{
    IniDocument document = IniDocument::Parse("[A]\nk=1\n");
    EXPECT_FALSE(document.Set("A", "k", "1"));
    EXPECT_FALSE(document.RemoveKey("A", "missing"));
    EXPECT_FALSE(document.RemoveSection("missing"));
    EXPECT_TRUE(document.Set("A", "k", "2"));
}

}
