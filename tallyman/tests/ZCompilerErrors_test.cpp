// Compiler diagnostics: every error text with its number and position, the suppression of
// follow-on errors, the fatal limits, the warnings and the listing.
#include "ZTestHost.h"

#include <tallyman/TZCompiler.h>

#include <testing/TestEnvironment.h>

#include <gtest/gtest.h>

namespace {

// One row of the table below: a whole program and the first error line that compiling it has to
// give. Both pointers refer to string literals, so a row owns no memory.
struct ErrorCase
{
    const char* source;
    const char* error;   // the whole line of the first error
};

// A module the importing sources use: an exported struct with an exported and a hidden
// bound function, and a constant.
constexpr const char* BaseModule = "struct S* { number x*; };\n"
                                   "S function hidden() { return 1; }\n"
                                   "S function shown*() { return 2; }\n"
                                   "const K* = 5;\n"
                                   "{ return 0; }";

// The error number is padded to two places, so number 1 reads "Ошибка_ 1" with a space after the
// underscore. The position is the line and the one-based column of the token the compiler stands
// at, which can be the one after the faulty part: in "{ number ; return 0; }" the semicolon is the
// tenth character, giving (1,10). At the end of the text the column is the length of the last
// line, hence (1,0) for the empty source. A changed blank in a source therefore moves the expected
// column.
const ErrorCase Errors[] = {
    {"", "Ошибка_49 (1,0): неожиданный конец программы"},
    {"{ return 1; } x", "Ошибка_49 (1,15): неожиданный конец программы"},
    {"{ 1 = 2; return 0; }", "Ошибка_ 1 (1,3): неверный символ в начале оператора"},
    {"{ number x; x(1); return 0; }", "Ошибка_ 2 (1,13): не является функцией имя  x"},
    {"{ number a; a[1] = 2; return 0; }", "Ошибка_ 3 (1,15): не является массивом имя"},
    {"{ number ; return 0; }", "Ошибка_ 4 (1,10): ожидался идентификатор"},
    {"import base base;\n{ return 0; }",
     "Ошибка_ 5 (1,13): пропущена запятая или точка с запятой"},
    {"{ number a[0]; return 0; }",
     "Ошибка_ 6 (1,13): границы массива должны быть целой положительной константой"},
    {"{ number a[2; return 0; }", "Ошибка_ 9 (1,13): требуется ]"},
    {"{ number a return 0; }", "Ошибка_10 (1,12): пропущена точка с запятой между операторами"},
    {"//@D+\n{ x = 1; return 0; }", "Ошибка_11 (2,3): неописанный идентификатор  x"},
    {"{ number a; a; return 0; }", "Ошибка_13 (1,14): требуется ="},
    {"{ break; return 0; }", "Ошибка_14 (1,3): break, continue должны быть внутри цикла"},
    {"{ number i; while (i) while (i) while (i) while (i) while (i) while (i) while (i) "
     "while (i) while (i) while (i) while (i) i = 1; return 0; }",
     "Ошибка_15 (1,119): превышен уровень вложенности циклов"},
    {"{ number a; a = (1; return 0; }", "Ошибка_16 (1,19): требуется )"},
    {"struct A {number a;}; struct B:A{number b;}; struct C:B{number c;}; struct D:C{number d;};"
     " struct E:D{number e;}; struct F:E{number f;}; struct G:F{number g;};"
     " struct H:G{number h;}; struct I:H{number i;};\n{ return 0; }",
     "Ошибка_17 (1,194): превышен уровень расширения типов (более 7) "},
    {"{ number a, a; return 0; }", "Ошибка_18 (1,13): нельзя переопределять имя  a"},
    {"{ return 1; ) }", "Ошибка_19 (1,13): неверный символ после оператора"},
    {"{ number a; if (a = 1) return 1; return 0; }", "Ошибка_20 (1,19): требуется сравнение"},
    {"{ string s; number n; n = s * 2; return 0; }",
     "Ошибка_21 (1,31): недопустимые операнды в выражении"},
    {"struct P { string n[8]; };\nP g = {5};\n{ return 0; }", "Ошибка_22 (2,8): требуется строка"},
    {"{ return ; }", "Ошибка_24 (1,10): неверный символ в начале выражения"},
    // A lone CR ends a line.
    {"{\r\r return ; }", "Ошибка_24 (3,9): неверный символ в начале выражения"},
    {"const C = 1;\n{ C = 2; return 0; }",
     "Ошибка_25 (2,8): недопустимо выражение слева от знака присваивания"},
    {"function f(x) { return x; }\n{ f 1; return 0; }",
     "Ошибка_26 (2,5): отсутствует левая скобка ("},
    {"function f(x) { number y; y = x; }\n{ return 0; }", "Ошибка_27 (2,1): отсутствует return"},
    {"{ number a; a = 1; return 0; ", "Ошибка_28 (1,29): требуется }"},
    {"function f(x) { return x; }\n{ return f(1, 2); }",
     "Ошибка_29 (2,17): неверное число аргументов у функции"},
    {"struct P { number x; };\nP g = {\"a\"};\n{ return 0; }",
     "Ошибка_31 (2,8): недопустимое выражение справа от знака присваивания"},
    {"const C = ParamCount();\n{ return 0; }", "Ошибка_32 (1,23): недопустимое выражение"},
    {"{ return strlen(5); }", "Ошибка_33 (1,18): недопустимый тип аргумента"},
    {"{ number a[5]; a[5] = 1; return 0; }", "Ошибка_34 (1,21): индекс за границами массива"},
    {"{ string s[3] = \"abcd\"; return 0; }", "Ошибка_35 (1,17): превышены границы массива"},
    // No room for the terminating zero.
    {"{ string s[8] = \"abcdefgh\"; return 0; }", "Ошибка_35 (1,17): превышены границы массива"},
    {"number a[2] = {x};\n{ return 0; }",
     "Ошибка_36 (1,16): массивы инициализируются только константами"},
    {"function f() { open f select a from t; return 0; }\n{ return 0; }",
     "Ошибка_38 (1,23): Недопустимо выражение в SQL операторе"},
    {"{ return abs(1, 2, 3, 4, 5, 6, 7, 8, 9); }",
     "Ошибка_41 (1,38): не допускается более 8 аргументов у встроенной функции"},
    {"struct A number x;\n{ return 0; }", "Ошибка_42 (1,10): требуется {"},
    {"/* never closed\n{ return 0; }", "Ошибка_44 (2,13): незавершенный комментарий"},
    {"{ put(\"abc\n", "Ошибка_45 (1,7): незавершенная строка"},
    {"{ number a; a.b = 1; return 0; }", "Ошибка_46 (1,15): не является структурой имя  b"},
    {"struct P { number x; };\n{ P p; p.y = 1; return 0; }",
     "Ошибка_47 (2,10): не является полем структуры имя  y"},
    {"{ number a[2]; number b; b = a; return 0; }",
     "Ошибка_48 (1,31): не совместимые операнды по присваиванию"},
    {"function f(x);\nfunction f(x, y) { return x; }\n{ return 0; }",
     "Ошибка_50 (2,18): определение функции не совпадает с предварительным определением"},
    {"struct A { number v; };\nA function f() { return 1; }\n{ A a; return a.f.x; }",
     "Ошибка_51 (3,18): неверный вызов функции, связанной с типом"},
    {"function f(x);\n{ return f(1); }",
     "Ошибка_52 (2,16): используется, но не определена функция  f"},
    // A function of an outside library is accepted and stays undefined.
    {"function g(x) [zlib lib g2];\n{ return 0; }",
     "Ошибка_52 (2,13): используется, но не определена функция  g"},
    {"{ if (1) return 1; }", "Ошибка_54 (1,20): return не последний выполняемый оператор"},
    {"{ return 1; ; }", "Ошибка_54 (1,15): return не последний выполняемый оператор"},
    {"{ put(\"a\" / 2); return 0; }", "Ошибка_55 (1,7): символ '/' после строки игнорируется"},
    {"import base;\nstruct T* : base.S { number y*; };\nT function hidden() { return 3; }\n"
     "{ return 0; }",
     "Ошибка_57 (3,21): нельзя переопределять функцию  hidden"},
    {"{ #foo return 0; }", "Ошибка_59 (1,3): неверны символы после #"},
    {"struct A { number x; };\nA function f*() { return 1; }\n{ return 0; }",
     "Ошибка_60 (2,17): нельзя экспортировать функцию, если структура не экспортируется"},
    {"struct A { number x; };\nstruct B* : A { number y; };\n{ return 0; }",
     "Ошибка_61 (2,15): нельзя экспортировать структуру, если ее предок не экспортируется"},
    {"import base;\nbase.S function h() { return 1; }\n{ return 0; }",
     "Ошибка_62 (2,21): нельзя определять функцию, связанную со структурой, определенной в "
     "другом модуле"},
    {"struct A* { number x*; };\nA function f() { return 1; }\nstruct B* : A { number y*; };\n"
     "B function f*() { return 2; }\n{ return 0; }",
     "Ошибка_63 (4,17): нельзя экспортировать функцию, если она заменяет не экспортированную"},
    {"struct A { number x* ; };\n{ return 0; }",
     "Ошибка_64 (1,20): нельзя экспортировать поле, если структура не экспортируется"},
    {"struct P { number x; };\nstruct A* { number x*; };\nA function f*(P &p) { return 1; }\n"
     "{ return 0; }",
     "Ошибка_65 (3,21): не экспортируется структура, являющаяся параметром связанной функции"},
    {"struct A { number v; };\n{ return isstruct(5, A); }", "Ошибка_82 (2,24):   Line 0"},
    {"import nothere;\n{ return 0; }", "Ошибка_101 (1,15):   Не найден модуль nothere"},
};

// Only the first error is compared, because one fault may bring further errors after it. A failed
// ASSERT leaves the whole test and skips the remaining rows, while a failed EXPECT lets the loop
// go on to the next one.
TEST(ZCompilerErrors, FirstErrorOfEachSource)
{
    for (const ErrorCase& c : Errors) {
        SCOPED_TRACE(c.source);
        // A new host for each row keeps the modules and the output of one source away from the
        // next.
        ZTestHost host;
        // AddModule returns the errors of the module it compiles, so an empty result means that
        // base is ready. This comes before Run because the rows that import base would otherwise
        // fail with a different error.
        ASSERT_TRUE(host.AddModule("base", BaseModule).empty());
        const ZTestHost::Result result = host.Run(c.source);
        // Has to be an ASSERT: calling front() on an empty vector below would be undefined.
        ASSERT_FALSE(result.errors.empty());
        // A source with errors must give no image at all, not even the part made before the fault.
        EXPECT_TRUE(result.code.empty());
        EXPECT_EQ(result.errors.front(), c.error);
    }
}

// Texts and statements past the limits of the compiler's buffers.
TEST(ZCompilerErrors, TooLongTexts)
{
    // Two literals of this length go into one statement. Each passes alone, as the result is error
    // 39 and not 37; it is the statement as a whole that grows too long.
    const std::string x8000(8000, 'x');
    // The sources are built at run time, so the row holds them as std::string, while the expected
    // lines remain plain literals. In the Update row with 16000 characters the words around the
    // literal count too, and the error stands at column 9, directly behind the word Update. In the
    // last row 38 characters precede the first long literal, and the comma after the second :a is
    // character 38 + 8000 + 10 = 8048.
    const struct
    {
        std::string source;
        const char* error;
    } cases[] = {
        {"{ put(\"" + std::string(16001, 'x') + "\"); return 0; }",
         "Ошибка_37 (1,7): слишком длинная строка"},
        {"{ Update t set a = '" + std::string(16000, 'x') + "'; return 0; }",
         "Ошибка_37 (1,9): слишком длинная строка"},
        {"{ number a; Update t set x = :a, y = '" + x8000 + "', z = :a, w = '" + x8000
             + "'; return 0; }",
         "Ошибка_39 (1,8048): Слишком длинный SQL оператор"},
    };
    for (const auto& c : cases) {
        ZTestHost host;
        const ZTestHost::Result result = host.Run(c.source);
        ASSERT_FALSE(result.errors.empty());
        EXPECT_EQ(result.errors.front(), c.error);
    }
}

TEST(ZCompilerErrors, FatalLimitsEndTheCompilation)
{
    // Builds a0[1], a1[2] and so on up to a259[260]. No two arrays have the same length, so each
    // one needs a type of its own and the type table overflows.
    std::string types = "number ";
    for (int i = 0; i < 260; ++i)
        types += (i > 0 ? ", a" : "a") + std::to_string(i) + "[" + std::to_string(i + 1) + "]";
    // Here 1900 plain numbers share one type, so the table of variables runs full and not the one
    // of types.
    std::string names = "{ number ";
    for (int i = 0; i < 1900; ++i)
        names += (i > 0 ? ", a" : "a") + std::to_string(i);
    // With 400 assignments, three units of code for each would already make 1200, past the limit
    // of 1000 given for this row.
    std::string code = "{ number a; ";
    for (int i = 0; i < 400; ++i)
        code += "a = a + 1; ";
    const std::string parentheses(600, '(');
    const struct
    {
        std::string source;
        // The code limit handed to the compiler. It is 40000 where another limit has to be reached
        // first, and small in the two rows that test the code limit itself: a literal of 15000
        // characters cannot fit into 10000.
        int limit;
        const char* text;
    } cases[] = {
        {types + ";\n{ return 0; }", 40000, "Авария_97: Слишком много типов данных"},
        {names + "; return 0; }", 40000, "Авария_98: Слишком много переменных"},
        {code + "return a; }", 1000, "Авария_99: Программа слишком длинная"},
        // A literal's block is checked whole before it is written, not after it crossed.
        {"{ put(\"" + std::string(15000, 'x') + "\"); return 0; }", 10000,
         "Авария_99: Программа слишком длинная"},
        // Nesting deep enough to exhaust the stack of the recursive parser.
        {"{ return " + parentheses + "1; }", 40000, "Авария_96: Слишком глубокая вложенность"},
        {"{ return " + std::string(600, '-') + "1; }", 40000,
         "Авария_96: Слишком глубокая вложенность"},
        {"{ " + std::string(600, '{') + " return 0; }", 40000,
         "Авария_96: Слишком глубокая вложенность"},
        {"number a[1] = " + std::string(600, '{') + "1;\n{ return 0; }", 40000,
         "Авария_96: Слишком глубокая вложенность"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ZTestHost host;
        // The compiler is created directly here, because the test has to set the code limit. The
        // source text belongs to the row and outlives the compiler.
        TZCompiler compiler("m", c.source.c_str(), c.limit, &host);
        // Null as the second argument compiles the text given to the constructor. The result is
        // the number of errors, so a fatal stop must count as at least one and not look like
        // success.
        EXPECT_GT(compiler.compile(nullptr, nullptr, 0), 0);
        EXPECT_TRUE(compiler.code().empty());
        // The specific reason is looked for in the host's output, with its heading before it and
        // the abort line after it. The search allows other text around these three lines.
        EXPECT_NE(
            host.m_output.find(std::string("Z compile Error:\n") + c.text + "\nАварийный выход"),
            std::string::npos)
            << host.m_output;
        ASSERT_FALSE(compiler.errors().empty());
        // The error list closes with a general compiler error, so a caller that looks only at
        // errors() still sees that the compilation failed.
        EXPECT_NE(compiler.errors().back().find("ошибка компилятора  Line 0"), std::string::npos);
    }
}

// Checks three things on one compiler object: the returned count goes past the number of stored
// texts, neighbouring faults are reported once, and the state that suppresses errors does not leak
// into the next compilation.
TEST(ZCompilerErrors, FollowOnErrorsAreSuppressedAndCountsGoOn)
{
    ZTestHost host;
    std::string source = "{ ";
    // Each declaration has one fault, the bound 0, followed by valid tokens up to the next fault.
    // That distance keeps the errors from being suppressed as follow-on errors, so all 25 count.
    for (int i = 0; i < 25; ++i)
        source += "number a" + std::to_string(i) + "[0]; ";
    source += "return 0; }";
    // The constructor's text is used by the first compile call only; the later calls pass their
    // own source as the second argument.
    TZCompiler compiler("m", source.c_str(), 40000, &host);
    EXPECT_EQ(compiler.compile(nullptr, nullptr, 0), 25);
    // Only the first 20 texts are stored, although the call above returned 25. The size of
    // errors() is therefore no substitute for the returned count.
    EXPECT_EQ(compiler.errors().size(), 20u);
    // Faults on consecutive tokens give one error.
    EXPECT_EQ(compiler.compile(nullptr, "{ number a; a = ) ); return 0; }", 0), 1);
    // A second compilation with the same object reports its first error whatever the last one
    // left, so no faulty source compiles without errors.
    EXPECT_EQ(compiler.compile(nullptr, "{ number x[0]; return 0; }", 0), 1);
}

// Each name is there for one reason: y is never read, s is substituted into an SQL statement,
// early and text are read before they get a value, and unused is not touched again. The variable r
// is assigned before it is read and must stay without a warning.
TEST(ZCompilerErrors, Warnings)
{
    ZTestHost host;
    const ZTestHost::Result result =
        host.Run("function f(x, y) { return x; }\n"
                 "function g(string s[]) { Update t set a = :s; return 0; }\n"
                 "{ number unused, early, r; string text;\n"
                 "  r = early + 1; put(\"%s\", text); return r + f(1, 2) + g(\"a\"); }");
    // The streamed front() is evaluated only when the assertion fails, which is when the vector
    // has an element.
    ASSERT_TRUE(result.errors.empty()) << result.errors.front();
    const std::vector<std::string> expected = {
        "Предупреждение_200 (1,0): имя y определено, но не используется",
        "Предупреждение_202 (2,0): Для параметра s подставляемое значение ограничено 1023 "
        "символами",
        "Предупреждение_201 (4,0): имя early возможно используется до инициализации",
        "Предупреждение_201 (4,0): имя text возможно используется до инициализации",
        "Предупреждение_200 (3,0): имя unused определено, но не используется",
    };
    // Comparing the whole vector also catches a surplus warning or a changed order.
    EXPECT_EQ(result.warnings, expected);
}

// The listing: each source line as it is read with the instructions made for it; relisting
// writes the source again with each line's code offset and its errors under it.
TEST(ZCompilerErrors, ListingAndRelisting)
{
    // Declared before the compiler, so the folder is destroyed after it and still exists as long
    // as the compiler does.
    testsupport::TemporaryFolder folder;
    ZTestHost host;
    // The listing goes beside the module with the extension replaced: prog.z gives prog.lst.
    // Path() is joined without a separator, so it has to end with one.
    const std::string module = folder.Path() + "prog.z";
    // The third line lacks an operand after the plus sign. The semicolon found in its place is
    // character 18, which gives the position (3,18) expected below.
    const char* source = "function twice(x) { return x * 2; }\n{ number y;\n  y = twice(3) + ;\n"
                         "  return y; }";
    TZCompiler compiler(module.c_str(), source, 40000, &host);
    // Has to precede compile, because the listing is written while the source is being read.
    compiler.setListing(1, nullptr, true);
    EXPECT_EQ(compiler.compile(nullptr, nullptr, 0), 1);
    // Relisting needs the source text again and adds to the same file: the parts expected from
    // both passes are searched in one text.
    compiler.relist(source);
    const std::string listing = testsupport::ReadFile(folder.Path() + "prog.lst");
    const std::string parts[] = {
        "      1  0 ;function twice(x) { return x * 2; }\n",
        "    5    PUSHB\n",
        "   15    PUSH  x\n",
        "   18    PUSHA       2\n",
        "   21    MULD\n",
        "   22    POPD  B:-5\n",
        "      3  1 ;  y = twice(3) + ;\n",
        "   40    CALL4  twice\n",
        "Ошибка_24 (3,18): неверный символ в начале выражения\n",
        // Relisting: the error under its line, the caret under its column.
        "      1  0      0 ;function twice(x) { return x * 2; }\n",
        "      3  1     36 ;  y = twice(3) + ;\n*****" + std::string(30, ' ')
            + " ^ Ошибка_24 (3,18): неверный символ в начале выражения\n",
    };
    // Each search starts where the last part was found, so the parts have to appear in this order,
    // with other lines allowed between them.
    std::size_t at = 0;
    for (const std::string& part : parts) {
        const std::size_t found = listing.find(part, at);
        EXPECT_NE(found, std::string::npos) << part << "\nin\n" << listing;
        // A missing part leaves the position as it was. The parts after it are still searched from
        // the last match, and one failure does not cause others.
        if (found != std::string::npos)
            at = found;
    }
}

}
