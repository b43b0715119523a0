// The text rules of the library host: the statement scanner, the command line of
// zFunction, the modules a source refers to, program specifications and names, and the
// long value format.
#include <tallyman/TallymanExports.h>

#include "Entry.h"
#include "LongValue.h"
#include "ProgramStore.h"
#include "TQuery.h"
#include "TSqlScanner.h"
#include "ZLibrary.h"

#include <quordata/CArrayPointParam.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// The scanner takes the host as a plain function pointer, which cannot carry data, so the words
// stand in a global. A test that scans with HostWord must fill it first.
std::map<std::string, std::string> g_hostWords;

// Returns 1 and fills the text for a known word. For an unknown one it returns 0 and leaves the
// text alone, which tells the scanner to keep the word. The comparison is exact, including case.
std::uint8_t HostWord(const char* word, std::string& text)
{
    const auto found = g_hostWords.find(word);
    if (found == g_hostWords.end())
        return 0;
    text = found->second;
    return 1;
}

struct ScanCase
{
    const char* name;
    const char* source;
    const char* text;
    int kind;
    // The names in the order of their markers, colon included. A name used twice is listed twice,
    // because each ? needs its own value.
    std::vector<std::string> parameters;
};

TEST(TSqlScanner, GivesTheTextTheKindAndTheParameters)
{
    g_hostWords = {{"Склад", "17"}, {"Имя", "O'Brien"}, {"CURSTATION", "dbo.CURSTATION()"}};
    const ScanCase cases[] = {
        {"one parameter twice", "select a from t where b = :p or c = :p",
         "select a from t where b = ? or c = ?", zsql::KindSelect, {":p", ":p"}},
        {"only a comment", "/* nothing */", " ", zsql::KindOther, {}},
        {"a nested block comment", "select /* a /* b */ c */ x", "select   x", zsql::KindSelect,
         {}},
        {"an unclosed comment runs to the end", "select 1 /* open", "select 1  ",
         zsql::KindSelect, {}},
        {"a line comment keeps its line break", "select 1 -- note\nfrom t",
         "select 1  \nfrom t", zsql::KindSelect, {}},
        {"a line comment ended by CR LF", "select 1 -- note\r\nfrom t", "select 1  \nfrom t",
         zsql::KindSelect, {}},
        {"a host word outside a literal", "select * from t where s = Склад",
         "select * from t where s = 17", zsql::KindSelect, {}},
        {"a host word inside a literal", "select 'Склад Склада' x", "select '17 Склада' x",
         zsql::KindSelect, {}},
        {"apostrophes of a replacement inside a literal are doubled",
         "select * from t where n = 'Имя'", "select * from t where n = 'O''Brien'",
         zsql::KindSelect, {}},
        {"a keyword inside a literal stays", "select 'select from'", "select 'select from'",
         zsql::KindSelect, {}},
        {"a dollar select", "$SELECT 1", "SELECT 1", zsql::KindSelect, {}},
        {"a dollar delete is a word of its own", "$DELETE x", "$DELETE x", zsql::KindOther, {}},
        {"colons inside quotes", "select ':a', \":b\" from t", "select ':a', \":b\" from t",
         zsql::KindSelect, {}},
        {"doubled quotes inside quotes", "select 'it''s :x' from \"a\"\"b\"",
         "select 'it''s :x' from \"a\"\"b\"", zsql::KindSelect, {}},
        {"a cast of the server keeps its colons", "select x::int from t",
         "select x::int from t", zsql::KindSelect, {}},
        {"a lone colon stays", "select 1 :", "select 1 :", zsql::KindSelect, {}},
        {"a call then a select", "exec p :a; select 1", "exec p ?; select 1", zsql::KindSelect,
         {":a"}},
        {"an insert from a select", "insert into t select * from u", "insert into t select * "
         "from u", zsql::KindInsert, {}},
        {"an update after a select", "with c as (select 1) update t set a = 1",
         "with c as (select 1) update t set a = 1", zsql::KindUpdate, {}},
        {"a procedure call", "EXECUTE put_Param :pn, :pv", "EXECUTE put_Param ?, ?",
         zsql::KindCall, {":pn", ":pv"}},
        {"a call after a delete stays a delete", "delete from t; call p()",
         "delete from t; call p()", zsql::KindDelete, {}},
        {"no statement word", "set nocount on", "set nocount on", zsql::KindOther, {}},
        {"Cyrillic names and parameters", "select Сумма from Счет where Код = :Код",
         "select Сумма from Счет where Код = ?", zsql::KindSelect, {":Код"}},
        {"the station word of the debug table",
         "insert into sl_zdebug(s_id,s) values(CURSTATION,:str)",
         "insert into sl_zdebug(s_id,s) values(dbo.CURSTATION(),?)", zsql::KindInsert,
         {":str"}},
    };
    // The kind comes from the strongest statement word, not the first one. A select after a call
    // wins, an insert or update wins over a select, but a call after a delete changes nothing.
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new list for each case, since the scanner adds the names it finds to the one it is
        // given.
        CArrayPointParam params;
        TSqlScanner scanner(c.source, &params, &HostWord);
        EXPECT_EQ(scanner.text(), c.text);
        EXPECT_EQ(scanner.kind(), c.kind);
        std::vector<std::string> names;
        for (int i = 0; i < params.GetParamCount(); ++i)
            names.emplace_back(params.GetName(i));
        EXPECT_EQ(names, c.parameters);
    }
}

// Both pointers may be null. The parameter is still turned into ?, only its name is not collected,
// and the word stays although g_hostWords knows it.
TEST(TSqlScanner, WithoutTheHostEveryWordStays)
{
    g_hostWords = {{"Склад", "17"}};
    TSqlScanner scanner("select Склад from t where 'Склад' = :p", nullptr, nullptr);
    EXPECT_EQ(scanner.text(), "select Склад from t where 'Склад' = ?");
}

TEST(TSqlScanner, SplitsTextsOfSeveralStatementsAtTopLevelSemicolons)
{
    // Semicolons and question marks inside apostrophes, double quotes or brackets are plain text.
    // The semicolon at the end, followed only by blanks, must not produce a fourth, empty
    // statement.
    const auto statements = zsql::SplitStatements(
        "exec put_Param ?, ?; exec put_Param ?, '; ?'; select \"a;b\", [c;d] from t where x = ?;  ");
    ASSERT_EQ(statements.size(), 3u);
    EXPECT_EQ(statements[0].first, "exec put_Param ?, ?");
    // The second member counts the ? markers of that one statement, so a list of parameters can be
    // dealt out among the statements in order.
    EXPECT_EQ(statements[0].second, 2);
    // The blank after the semicolon is gone from the start of the statement, and the ? inside the
    // quotes is not counted below.
    EXPECT_EQ(statements[1].first, "exec put_Param ?, '; ?'");
    EXPECT_EQ(statements[1].second, 1);
    EXPECT_EQ(statements[2].second, 1);
}

struct CommandCase
{
    const char* text;
    // Whether the text is a command at all. The letter must be a word of its own, so "zz name" and
    // "Zexec name" are not commands.
    bool runs;
    // Set by the case of the first letter: a capital Z asks for compiled code, a small z does not.
    bool compiled;
    const char* name;
    std::vector<std::string> arguments;
};

TEST(ZFunctionCommand, FollowsTheCommandGrammar)
{
    // Blanks and commas separate alike, and a run of them counts as one separator, so "Отчет, , 3"
    // has the single argument 3 and no empty one. Quotes of either sort keep blanks inside a word,
    // and an unclosed quote runs to the end. A lone z is a valid command with an empty name.
    const CommandCase cases[] = {
        {"Z 'Отчет' 1, 2", true, true, "Отчет", {"1", "2"}},
        {"  Z Отчет, , 3", true, true, "Отчет", {"3"}},
        {"z \"a b\" 'x y',z", true, false, "a b", {"x y", "z"}},
        {"z", true, false, "", {}},
        {"z ,,,", true, false, "", {}},
        {"Z,name,1", true, true, "name", {"1"}},
        {"Z 'unclosed", true, true, "unclosed", {}},
        {"zz name", false, false, "", {}},
        {"Zexec name", false, false, "", {}},
        {"", false, false, "", {}},
        {"Z CalcSalary 1 2 3", true, true, "CalcSalary", {"1", "2", "3"}},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.text);
        ZCommand command;
        EXPECT_EQ(zentry::ParseCommand(c.text, command), c.runs);
        // For a text that is not a command only the refusal is checked, not what the command then
        // holds.
        if (!c.runs)
            continue;
        EXPECT_EQ(command.compiled, c.compiled);
        EXPECT_EQ(command.name, c.name);
        EXPECT_EQ(command.arguments, c.arguments);
    }
    std::string many = "Z p";
    // Sixty arguments, 0 to 59, against a limit of 50. The extra ones are dropped without failing
    // the command, so the last one kept is 49.
    for (int i = 0; i < 60; ++i)
        many += " " + std::to_string(i);
    ZCommand command;
    ASSERT_TRUE(zentry::ParseCommand(many.c_str(), command));
    EXPECT_EQ(command.arguments.size(), 50u) << "the argument list holds 50";
    EXPECT_EQ(command.arguments.back(), "49");
}

struct ModulesCase
{
    const char* name;
    const char* source;
    // Nonzero also lists programs started with zexec or zexecc under a quoted name; zero lists
    // imports alone.
    int includeStrings;
    std::vector<std::string> modules;
};

TEST(ParserModules, ListsTheModulesASourceRefersTo)
{
    // In "b = c" the module is the name after the equals sign, and b is only what the source calls
    // it. A repeated module is dropped without regard to case, so "A" adds nothing after "a".
    // Block comments nest, so an import behind an inner comment is still hidden.
    const ModulesCase cases[] = {
        {"imports and duplicates", "import a, b = c, A;", 1, {"a", "c"}},
        {"a started program only with the flag", "x = zexec('x', 1); y = ZEXECC ( \"y\" );", 1,
         {"x", "y"}},
        {"no started programs without the flag", "x = zexec('x', 1);", 0, {}},
        {"not inside comments and quotes",
         "/* import a /* nested */ import b */ -- import c\n 'import d' \"import e\" import f",
         1, {"f"}},
        {"a line comment ended by CR LF", "-- import a\r\nimport b", 1, {"b"}},
        {"Cyrillic names", "IMPORT Зарплата, Б = Кадры", 1, {"Зарплата", "Кадры"}},
        {"zexec with a name that is not quoted", "zexec(name)", 1, {}},
        {"an import word inside another word", "reimport a", 1, {}},
        {"an empty source", "", 1, {}},
    };
    for (const ModulesCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> modules;
        ParserModules(c.source, &modules, c.includeStrings);
        EXPECT_EQ(modules, c.modules);
    }
    // The list is added to and not cleared, so names from earlier sources take part in the search
    // for duplicates: a is dropped because "A" is already there.
    std::vector<std::string> modules = {"A"};
    ParserModules("import a, b", &modules, 1);
    EXPECT_EQ(modules, (std::vector<std::string>{"A", "b"})) << "the first form met wins";
}

struct SpecCase
{
    const char* text;
    const char* table;
    const char* column;
    const char* keyColumn;
    const char* key;
    const char* projectColumn;
    const char* project;
};

// A part is taken as a table or column name only when a slash follows it, while the key and the
// project may end the text. So "t/c" sets just the table, and "a/b/c/d/e" ignores the e. The last
// part keeps its slashes, as "p/q" shows.
TEST(ProgramSpec, ParsesTheFormsOfASpecification)
{
    const SpecCase cases[] = {
        {"name", "T", "prog", "name", "K", "prjname", ""},
        {"t/c", "t", "prog", "name", "K", "prjname", ""},
        {"t/c/x", "t", "c", "name", "K", "prjname", ""},
        {"t/c/k/key", "t", "c", "k", "key", "prjname", ""},
        {"t/c/k/key/with/slashes", "t", "c", "k", "key", "with", "slashes"},
        {"a/b/c/d/e", "a", "b", "c", "d", "prjname", ""},
        {"t/c/k/key/pc/Замещение", "t", "c", "k", "key", "pc", "Замещение"},
        {"t/c/k/key/pc/p/q", "t", "c", "k", "key", "pc", "p/q"},
    };
    for (const SpecCase& c : cases) {
        SCOPED_TRACE(c.text);
        ZProgramSpec program;
        // The table and the key hold values beforehand, to show that a text without them leaves
        // these defaults in place.
        program.table = "T";
        program.key = "K";
        // The project is given a stale value because it must be cleared even when the
        // specification names none.
        program.project = "left over";
        parseLongSpec(c.text, program);
        EXPECT_EQ(program.table, c.table);
        EXPECT_EQ(program.column, c.column);
        EXPECT_EQ(program.keyColumn, c.keyColumn);
        EXPECT_EQ(program.key, c.key);
        EXPECT_EQ(program.projectColumn, c.projectColumn);
        EXPECT_EQ(program.project, c.project);
    }
    ZProgramSpec program;
    // Names of 40 characters are cut to 31 without an error, so two long names that differ only
    // after that become the same.
    parseLongSpec(std::string(40, 't') + "/c/k/" + std::string(40, 'k'), program);
    EXPECT_EQ(program.table.size(), 31u);
    EXPECT_EQ(program.key.size(), 31u);
}

TEST(ProgramSpec, OnlyNamesEnterStatements)
{
    // A name may have one qualifier, a leading # or brackets, and within brackets a blank is
    // allowed. The text "[a]]" fails because a doubled closing bracket stands for the character
    // itself, so the name is never closed. An empty part fails too, as in "t." and "[]".
    const std::pair<const char*, bool> cases[] = {
        {"z_scripts", true},     {"dbo.z_scripts", true}, {"[Программы]", true},
        {"Программы", true},     {"#temp", true},         {"dbo.[a b]", true},
        {"", false},             {"t; drop table x", false}, {"t where 1=1 --", false},
        {"a.b.c", false},        {"1t", false},           {"t.", false},
        {"@v", false},           {"[a]]", false},         {"t'", false},
        {"[]", false},
    };
    for (const auto& [name, valid] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(IsSqlName(name), valid);
    }
}

TEST(InitExtFunc, WithoutAStatementRunnerKeepsOnlyTheBoxFlags)
{
    ZLibrary& library = ZLibrary::Instance();
    // In 0x75 the bits 0x40, 0x04 and 0x01 are set besides 0x30, so the check below shows that
    // those are cleared and the two box bits survive.
    library.z_debug = 0x75;
    ZHostCallbacks callbacks;
    // The result is the library's own table of callbacks and not the caller's structure.
    EXPECT_EQ(InitExtFunc(&callbacks), &library.m_host);
    EXPECT_EQ(library.z_debug, 0x30);
    // The library is one object for the whole process, so the flags and the current environment
    // are put back for the tests that follow.
    library.z_debug = 0;
    ZEnvironment::SetCurrent(nullptr);
}

TEST(LongValue, UsesTheLongFormWhereTwoBytesCannotHoldTheLength)
{
    // The sizes surround the limit. The stored length includes its own two bytes, so 65532 gives
    // 65534 and still fits. For 65533 it would be 65535, which is 0xFFFF, the mark of the long
    // form, so that size must already use it.
    for (std::size_t size : {0u, 1u, 65532u, 65533u, 65534u, 200000u}) {
        SCOPED_TRACE(size);
        std::string data(size, '\0');
        // Neighbouring bytes differ, so data returned from a wrong offset would not compare equal.
        for (std::size_t i = 0; i < size; ++i)
            data[i] = static_cast<char>(i * 31 + 7);
        const std::string value = zsql::EncodeLongValue(data);
        const bool longForm = size + 2 >= 0xFFFF;
        // The short header is two bytes of length; the long one is the two-byte mark and four more
        // bytes.
        ASSERT_EQ(value.size(), size + (longForm ? 6 : 2));
        // The low byte comes first. The casts keep bytes above 127 from turning negative before
        // they are joined.
        EXPECT_EQ(static_cast<unsigned char>(value[0]) | static_cast<unsigned char>(value[1]) << 8,
                  longForm ? 0xFFFF : static_cast<int>(size + 2));
        std::size_t offset = 0;
        std::size_t length = 0;
        ASSERT_TRUE(zsql::DecodeLongValue(value, offset, length));
        EXPECT_EQ(value.substr(offset, length), data);
    }
}

TEST(LongValue, AValueWhoseLengthDisagreesIsTakenAsItStands)
{
    std::size_t offset = 0;
    std::size_t length = 0;
    // Read as a length, the first two bytes give 0x6261, or 25185, which does not match the four
    // bytes there are.
    const char plain[] = {'a', 'b', 'c', 'd'};
    EXPECT_FALSE(zsql::DecodeLongValue(std::string_view(plain, 4), offset, length));
    EXPECT_FALSE(zsql::DecodeLongValue("x", offset, length));
    // The length 5 covers the two header bytes and three of data, and agrees with the size of the
    // value.
    const char shortForm[] = {5, 0, 'a', 'b', 'c'};
    // The size is passed along because the value contains a zero byte, where a plain C string
    // would end.
    EXPECT_TRUE(zsql::DecodeLongValue(std::string_view(shortForm, 5), offset, length));
    EXPECT_EQ(offset, 2u);
    EXPECT_EQ(length, 3u);
    // The mark of the long form is followed by a length of 99, but only one byte of data comes
    // after it. The length must be refused, or the caller would read past the end.
    const char longFormLying[] = {'\xFF', '\xFF', 99, 0, 0, 0, 'a'};
    EXPECT_FALSE(zsql::DecodeLongValue(std::string_view(longFormLying, 7), offset, length));
}

}
