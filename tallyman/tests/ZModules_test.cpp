// Modules importing each other: exported constants, functions, structs and their bound
// functions; the compiler's import errors; the loader's link failures.
#include "ZTestHost.h"

#include <tallyman/Z2VM.h>

#include <gtest/gtest.h>

namespace {

// The records of an image's export or import section: their tags and offsets.
struct Record
{
    char tag;
    // Offset of the tag byte from the start of the image, not of the section. The fields of the
    // record begin one byte later.
    std::size_t at;
};

// Walks one section record by record, since records have no common length: the tag decides how
// many bytes follow. Expects a complete image, because the walk ends only at a zero byte in the
// place of a tag or at an unknown tag.
std::vector<Record> Records(const ZCompiledCode& image, bool imports)
{
    std::vector<Record> records;
    // The exports follow the header directly, while the start of the imports has to be read from
    // the 32-bit offset at byte 20 of the image.
    std::size_t at = imports ? static_cast<std::size_t>(zcode::ReadInt32(image.data() + 20))
                             : zcode::HeaderSize;
    // Moves behind the terminating zero of a name. Stopping on that zero would make the loop below
    // take it for the end of the section.
    auto skipName = [&] {
        while (image[at] != 0)
            ++at;
        ++at;
    };
    while (image[at] != 0) {
        const char tag = static_cast<char>(image[at]);
        records.push_back({tag, at});
        // Steps over the tag, so the sizes below count only what follows it.
        ++at;
        switch (tag) {
        // This record has a variable length: a 16-bit count and then four bytes for each entry. A
        // count of 3 gives 2 + 4 * 3 = 14 bytes.
        case 'R':
            at += 2 + 4 * static_cast<std::size_t>(zcode::ReadInt16(image.data() + at));
            break;
        case 'M': at += 5; skipName(); break;
        case 'L': at += 5; skipName(); break;
        case 'C': at += 8; skipName(); break;
        case 'A': at += 12; break;
        // The fixed part of a struct record differs between the sections, 16 bytes in the exports
        // and 10 in the imports, and so does that of the P record below. A wrong value for imports
        // would put the walk out of step.
        case 'S': at += imports ? 10 : 16; skipName(); break;
        case 'F': at += 8; skipName(); break;
        case 'P': at += imports ? 10 : 14; skipName(); break;
        case 'X': at += 7; skipName(); break;
        // The length of an unknown record is not known, so the next tag cannot be found. The test
        // is marked as failed and the records read so far are returned.
        default: ADD_FAILURE() << "record " << tag; return records;
        }
    }
    return records;
}

// The signature of the first struct record of a section.
std::int32_t StructSignature(const ZCompiledCode& image, bool imports)
{
    // In an import record the signature follows the tag directly. In an export record it fills the
    // last four of the 16 fixed bytes, 12 bytes further on, hence offset 13 from the tag.
    for (const Record& r : Records(image, imports))
        if (r.tag == 'S')
            return zcode::ReadInt32(image.data() + r.at + (imports ? 1 : 13));
    // The function returns a value, so the ASSERT macros cannot be used here. The failure is
    // recorded and 0 is returned just to go on.
    ADD_FAILURE() << "no struct record";
    return 0;
}

// Square replaces the area function of Shape, and describe takes a Shape but has to reach the area
// of the struct it is really given. The field named hidden has no export mark, which
// HiddenMembersAreNotVisible relies on.
constexpr const char* Shapes =
    "struct Shape* { number kind*; };\n"
    "Shape function area*() { return 1; }\n"
    "struct Square* : Shape { number side*; number hidden; };\n"
    "Square q function area*() { return q.side * q.side; }\n"
    "function describe*(Shape &s) { return s.area() + s.kind * 100; }\n"
    "{ return 0; }";

TEST(ZModules, ImportsConstantsFunctionsAndStructs)
{
    ZTestHost host;
    ASSERT_TRUE(host.AddModule("base", "const K* = 40;\nstruct P* { number x*, y*; };\n"
                                       "number calls;\n"
                                       "function twice*(v) { calls = calls + 1; return v * 2; }\n"
                                       "{ put(\"base body\"); return 0; }")
                    .empty());
    // Since mid imports base as well, the program below reaches base by two ways, directly and
    // through mid.
    ASSERT_TRUE(host.AddModule("mid", "import base;\n"
                                      "function more*(v) { return base.twice(v) + 1; }\n"
                                      "{ return 0; }")
                    .empty());
    // The name b stands for base in this source, while mid keeps its own name.
    const ZTestHost::Result result =
        host.Run("import b = base, mid;\n"
                 "{ b.P p; p.x = 1; return b.K + b.twice(p.x) + mid.more(3); }");
    ASSERT_TRUE(result.errors.empty()) << result.errors.front();
    // K gives 40, twice(1) gives 2, and more(3) gives 3 * 2 + 1 = 7, so the sum is 49.
    EXPECT_EQ(result.value, 40 + 2 + 7);
    // The imported module's main block runs once although two modules import it.
    EXPECT_EQ(result.output, "base body\n");
}

// A struct of this module extends an imported one and overrides its bound function: the
// descriptors of both modules route the call, and the base chain answers isstruct.
TEST(ZModules, BoundFunctionsOfImportedStructs)
{
    ZTestHost host;
    ASSERT_TRUE(host.AddModule("shapes", Shapes).empty());
    // Big is unknown to shapes when that module is compiled, so describe can reach the new area
    // only through the descriptor of the struct passed to it.
    const ZTestHost::Result result =
        host.Run("import shapes;\n"
                 "struct Big : shapes.Square { number extra; };\n"
                 "Big b function area() { return 1000 + b.extra; }\n"
                 "function test(shapes.Shape &s) { return isstruct(s, Big) * 10000; }\n"
                 "{ shapes.Square s; Big b; s.side = 3; s.kind = 1; b.kind = 2; b.extra = 5;\n"
                 "  return shapes.describe(s) + shapes.describe(b) + test(b) + test(s); }");
    ASSERT_TRUE(result.errors.empty()) << result.errors.front();
    // For s the area is 3 * 3 = 9 and the kind adds 100, making 109. For b it is 1000 + 5 plus
    // 200, making 1205. Only b is a Big, so test(b) adds 10000 and test(s) adds 0. Each part keeps
    // its own digits in the sum.
    EXPECT_EQ(result.value, 109 + 1205 + 10000);
}

// A struct of this module extends an imported struct: its descriptor names every imported
// struct of its base chain and the one that defines each inherited function, also when that
// struct is one the importer never names itself, or one of a third module.
TEST(ZModules, StructsExtendingImportedStructsLinkTheirWholeChain)
{
    ZTestHost host;
    ASSERT_TRUE(host.AddModule("root", "struct Root* { number r*; };\n"
                                       "Root function f*() { return this.r + 1; }\n"
                                       "{ return 0; }")
                    .empty());
    // Two chains come out of mid: Mid extends a struct of a third module, while Next extends Own
    // from mid itself. The sources below name only Mid or Next, never Root or Own.
    ASSERT_TRUE(host.AddModule("mid", "import root;\n"
                                      "struct Mid* : root.Root { number m*; };\n"
                                      "function callf*(Mid &x) { return x.f(); }\n"
                                      "struct Own* { number o*; };\n"
                                      "Own function g*() { return 7; }\n"
                                      "struct Next* : Own { number n*; };\n"
                                      "{ return 0; }")
                    .empty());
    // The results follow from the inherited members: g returns 7, the field o gives back its 2,
    // and f returns r + 1, so 5 for r = 4. In the last row f gives 1 + 1 = 2, and 2 * 1000 + 99 =
    // 2099; had the call in callf landed on h, the thousands would show 99 instead.
    const struct
    {
        const char* source;
        double result;
    } cases[] = {
        {"import mid;\nstruct Leaf : mid.Next { number l; };\n{ Leaf v; return v.g(); }", 7},
        {"import mid;\nstruct Leaf : mid.Next { number l; };\n{ Leaf v; v.o = 2; return v.o; }",
         2},
        {"import mid;\nstruct Leaf : mid.Mid { number l; };\n{ Leaf v; v.r = 4; return v.f(); }",
         5},
        // The function of the struct's own slot is not taken for the third module's one.
        {"import mid;\nstruct Leaf : mid.Mid { number l; };\n"
         "Leaf function h() { return 99; }\n"
         "{ Leaf v; v.r = 1; return mid.callf(v) * 1000 + v.h(); }",
         2099},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        // The rows share one host, so its output is emptied to let the check below see this run
        // alone.
        host.m_output.clear();
        const ZTestHost::Result result = host.Run(c.source);
        ASSERT_TRUE(result.errors.empty()) << result.errors.front();
        EXPECT_EQ(result.value, c.result);
        // Link failures are reported through the host's output, so it has to stay empty even when
        // the value is right.
        EXPECT_EQ(result.output, "");
    }
}

TEST(ZModules, HiddenMembersAreNotVisible)
{
    ZTestHost host;
    ASSERT_TRUE(host.AddModule("shapes", Shapes).empty());
    const ZTestHost::Result result =
        host.Run("import shapes;\n{ shapes.Square s; s.hidden = 1; return 0; }");
    ASSERT_FALSE(result.errors.empty());
    // A hidden field gives the same error as a name that does not exist, so the importer does not
    // learn that the field is there.
    EXPECT_EQ(result.errors.front(), "Ошибка_47 (2,22): не является полем структуры имя  hidden");
}

TEST(ZModules, ImportErrors)
{
    ZTestHost host;
    ASSERT_TRUE(host.AddModule("m1", "const C* = 1;\n{ return 0; }").empty());
    // The faulty images are made from good ones and entered directly into the host's map of
    // compiled modules, where the import finds them by name. No source could produce them.
    ZCompiledCode wrongFormat = host.m_compiled["m1"];
    wrongFormat[2] = 21;
    host.m_compiled["wrongformat"] = wrongFormat;
    // An unchanged image under another key: the name in the import and the name the module was
    // compiled under no longer agree.
    host.m_compiled["alias"] = host.m_compiled["m1"];
    // The module record (index 0, at 28 without relocations) with an index beyond the table.
    ZCompiledCode badIndex = host.m_compiled["m1"];
    // Makes sure that the tag really is at 28, so that the byte changed next is the module index
    // and not part of something else.
    ASSERT_EQ(badIndex[28], 'M');
    badIndex[29] = 21;
    host.m_compiled["badindex"] = badIndex;
    // A struct record whose base type number is beyond 400, and one whose symbol number is
    // beyond 1600.
    ASSERT_TRUE(host.AddModule("types", "struct T* { number x*; };\n{ return 0; }").empty());
    ZCompiledCode badType = host.m_compiled["types"];
    // Copied before either image is changed, so each one has a single fault and gives its own
    // error.
    ZCompiledCode badSymbol = badType;
    // The offsets are collected once, before the first change, and hold for both images because
    // they are equal in layout. Writing a number over another one moves nothing.
    for (const Record& r : Records(badType, false))
        if (r.tag == 'S') {
            zcode::WriteInt16(badType.data() + r.at + 7, 401);
            zcode::WriteInt16(badSymbol.data() + r.at + 5, 1601);
        }
    host.m_compiled["badtype"] = badType;
    host.m_compiled["badsymbol"] = badSymbol;
    // The list takes 7 characters for "import ", 38 for n0 to n9 and 50 for n10 to n19 with their
    // separators. The semicolon is thus character 96, where error 227 is expected, so the first
    // nineteen modules have to be accepted.
    std::string twenty = "import ";
    for (int i = 0; i < 20; ++i) {
        const std::string name = std::string(1, 'n') + std::to_string(i);
        ASSERT_TRUE(host.AddModule(name, "{ return 0; }").empty());
        twenty += (i > 0 ? ", " : "") + name;
    }
    const struct
    {
        std::string source;
        // The name the importing source is compiled under. It matters in the row where it is m1,
        // because that module then imports itself.
        const char* name;
        const char* error;
    } cases[] = {
        {"import nothere;\n{ return 0; }", "test",
         "Ошибка_101 (1,15):   Не найден модуль nothere"},
        {"import m1;\n{ return m1.D; }", "test", "Ошибка_11 (2,13): неописанный идентификатор  D"},
        {"import m1;\n{ return 0; }", "m1", "Ошибка_79 (1,10):   Line 0"},
        {"import wrongformat;\n{ return 0; }", "test",
         "Ошибка_102 (1,19):   Неверен код модуля wrongformat"},
        {"import alias;\n{ return 0; }", "test",
         "Ошибка_58 (1,13): неверна структура или неоткомпилирован модуль  alias"},
        {"import badindex;\n{ return 0; }", "test", "Ошибка_228 (1,16):   Line 0"},
        {"import badtype;\n{ return 0; }", "test", "Ошибка_103 (1,15):   Line 0"},
        {"import badsymbol;\n{ return 0; }", "test", "Ошибка_104 (1,17):   Line 0"},
        {twenty + ";\n{ return 0; }", "test", "Ошибка_227 (1,96):   Line 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const ZTestHost::Result result = host.Run(c.source, c.name);
        ASSERT_FALSE(result.errors.empty());
        EXPECT_EQ(result.errors.front(), c.error);
    }
}

TEST(ZModules, ImportSectionNamesOnlyTheModulesUsed)
{
    ZTestHost host;
    ASSERT_TRUE(host.AddModule("m1", "const C* = 1;\nfunction f*() { return 2; }\n{ return 0; }")
                    .empty());
    // An import that is never used leaves no record, so such a program does not depend on the
    // module when it is loaded.
    const ZTestHost::Result unused = host.Run("import m1;\n{ return 0; }");
    ASSERT_TRUE(unused.errors.empty());
    EXPECT_TRUE(Records(unused.code, true).empty());
    const ZTestHost::Result used = host.Run("import m1;\n{ return m1.f() + m1.C; }");
    ASSERT_TRUE(used.errors.empty());
    std::string tags;
    for (const Record& r : Records(used.code, true))
        tags += r.tag;
    // The module record comes first, then the constant, then the function, although the source
    // uses f before C. The constant has a record too, which lets the loader compare its value.
    EXPECT_EQ(tags, "LCP");
    EXPECT_EQ(used.value, 3);
}

// The declaration hash of a struct: the same in every importer, changed by the order of its
// exported fields, not by the name of a hidden one.
TEST(ZModules, StructSignatures)
{
    ZTestHost host;
    // Compiles a source as module s, replacing the image of the call before, and returns the
    // signature from its export section.
    auto exported = [&](const char* source) {
        const std::vector<std::string> errors = host.AddModule("s", source);
        EXPECT_TRUE(errors.empty());
        return StructSignature(host.m_compiled["s"], false);
    };
    const std::int32_t original
        = exported("struct P* { number a*, b*; number h; };\n{ return 0; }");
    EXPECT_NE(exported("struct P* { number b*, a*; number h; };\n{ return 0; }"), original);
    EXPECT_EQ(exported("struct P* { number a*, b*; number other; };\n{ return 0; }"), original);
    // The call before left the variant with the field named other in the host. The original is
    // compiled again so that the importers below are built against it.
    exported("struct P* { number a*, b*; number h; };\n{ return 0; }");
    const ZTestHost::Result first = host.Run("import s;\n{ s.P p; p.a = 1; return p.a; }");
    // This importer reads only b and takes the struct as a parameter, while the first one uses a.
    // The signature must not depend on what an importer does with the struct.
    const ZTestHost::Result second = host.Run("import s;\nfunction f(s.P &p) { return p.b; }\n"
                                              "{ s.P q; return f(q); }");
    ASSERT_TRUE(first.errors.empty());
    ASSERT_TRUE(second.errors.empty());
    EXPECT_EQ(StructSignature(first.code, true), original);
    EXPECT_EQ(StructSignature(second.code, true), original);
}

// An image linked against one version of a module, loaded with another.
TEST(ZModules, LinkFailuresRunTheStub)
{
    // Each row changes one declaration of lib between before and after, so that only one check of
    // the loader can fail. A null after stands for the row that damages the image instead of
    // compiling a new one.
    const struct
    {
        const char* name;
        const char* before;
        const char* after;
        const char* failure;
    } cases[] = {
        {"constant", "const C* = 1;\nfunction f*(x) { return x; }\nstruct P* { number x*; };",
         "const C* = 2;\nfunction f*(x) { return x; }\nstruct P* { number x*; };",
         "main. Константа C в модуле lib имеет другое значение. Крах"},
        {"function", "const C* = 1;\nfunction f*(x) { return x; }\nstruct P* { number x*; };",
         "const C* = 1;\nfunction f*(x, y) { return x; }\nstruct P* { number x*; };",
         "main. Функция f в модуле lib имеет другую сигнатуру. Крах"},
        {"struct", "const C* = 1;\nfunction f*(x) { return x; }\nstruct P* { number x*; };",
         "const C* = 1;\nfunction f*(x) { return x; }\nstruct P* { number x*, y*; };",
         "main. Структура P в модуле lib имеет другую сигнатуру. Крах"},
        {"missing", "const C* = 1;\nfunction f*(x) { return x; }\nstruct P* { number x*; };",
         "const C* = 1;\nstruct P* { number x*; };",
         "main. Не найдена функция f в модуле lib. Крах"},
        {"failed", "const C* = 1;\nfunction f*(x) { return x; }\nstruct P* { number x*; };",
         nullptr, "4. Неверная структура модуля main. Крах"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZTestHost host;
        ASSERT_TRUE(host.AddModule("lib", std::string(c.before) + "\n{ return 0; }").empty());
        // Uses the struct, the constant and the function, because only what is used gets an import
        // record to be checked. With the first version the result is 1 + 2 = 3.
        const ZTestHost::Result first =
            host.Run("import lib;\n{ lib.P p; return lib.C + lib.f(2); }", "main");
        ASSERT_TRUE(first.errors.empty()) << first.errors.front();
        EXPECT_EQ(first.value, 3);
        if (c.after != nullptr)
            ASSERT_TRUE(host.AddModule("lib", std::string(c.after) + "\n{ return 0; }").empty());
        else
            host.m_compiled["lib"][2] = 21;   // a damaged image: the importer fails with it
        // Drops what the first run wrote, so the messages searched below come from loading the old
        // image against the new lib.
        host.m_output.clear();
        Z2VM machine("main", first.code.data(), static_cast<std::int32_t>(first.code.size()),
                     nullptr, &host);
        // Linking is done by the constructor, so the failure is known before run is called.
        EXPECT_TRUE(machine.failed());
        // Running a failed machine is allowed: the stub returns 0, not the 3 of the program.
        EXPECT_EQ(machine.run(), 0);
        EXPECT_NE(host.m_output.find(std::string("Z2VM Error:\n") + c.failure), std::string::npos)
            << host.m_output;
        EXPECT_NE(host.m_output.find("Плохая программа"), std::string::npos);
    }
}

TEST(ZModules, MissingModuleAtLoad)
{
    ZTestHost host;
    ASSERT_TRUE(host.AddModule("gone", "const C* = 1;\n{ return 0; }").empty());
    // The constant has to be used, since an import without any use would leave no record and the
    // missing module would not be noticed.
    const ZTestHost::Result first = host.Run("import gone;\n{ return gone.C; }");
    ASSERT_TRUE(first.errors.empty());
    // Taken out only after the program has been compiled, so the failure arises at load and not as
    // the compiler's error 101.
    host.m_compiled.erase("gone");
    host.m_output.clear();
    Z2VM machine("main", first.code.data(), static_cast<std::int32_t>(first.code.size()), nullptr,
                 &host);
    EXPECT_EQ(machine.run(), 0);
    EXPECT_NE(host.m_output.find("Не найден модуль gone. Крах"), std::string::npos)
        << host.m_output;
}

}
