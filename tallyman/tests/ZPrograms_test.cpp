// Z programs compiled and run by the test host, with the output and the result they must give:
// both keyword sets, every statement kind, expressions, strings, arrays and structs.
#include "ZTestHost.h"

#include <tallyman/Z2VM.h>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Compiles small Z programs on a ZTestHost, runs them and compares the shown text and returned
// number with expected ones. Each row of Programs feeds two parameterised tests: one checks the
// row's own expectations, the other runs the compiled image again under an instruction budget and
// wants the first run's value and output. Two further tests build or list their own programs, for
// long else-if chains and for indexes outside an array. The Result of host.Run holds copies of
// code and output, so the host can be cleared and used again for the second run.
struct ProgramCase
{
    // Becomes part of the gtest name once characters other than letters and digits are turned into
    // '_', so two rows must still differ after that change.
    const char* name;
    const char* source;
    // An empty string demands that nothing is shown; other text needs only to occur somewhere in
    // the output, so a row may give just part of a message.
    const char* output;   // what the program shows, in order; "" when it shows nothing
    // Compared with EXPECT_DOUBLE_EQ, which tolerates a few units in the last place.
    double result;
};

// gtest finds this overload by argument-dependent lookup, so it has to stay in the namespace of
// ProgramCase; without it a failure would print the bytes of the struct.
void PrintTo(const ProgramCase& c, std::ostream* os)
{
    *os << c.name;
}

// Many programs pack several answers into one number, so a wrong total hints at the part that
// failed. In the comparisons row each operator has its own power of two: with a = 3, <, <=, >= and
// == hold, giving 1 + 2 + 8 + 16 = 27. In the keyword rows the loop skips 2 and stops after 6, so
// s = 1 + 3 + 4 + 5 + 6 = 19 and adds 190 to 1000 * f(4) = 24000. Rows with a runtime error expect
// both the message and the value the run goes on to: 6 / 0 yields 6.
const ProgramCase Programs[] = {
    // Statements, in English and in Russian.
    {"return", "{ return 7; }", "", 7},
    {"English keywords",
     "const Two = 2;\n"
     "struct P { number v; };\n"
     "function f(x) { if (x > 1) return x * f(x - 1); else return 1; }\n"
     "{ number i, s; string t; P p; i = 0; s = 0;\n"
     "  while (1) { i = i + 1; if (i > 6) break; if (i == 2) continue; s = s + i; }\n"
     "  ; { p.v = sizeof t; }\n"
     "  return f(4) * 1000 + s * 10 + p.v / 32 + Two; }",
     "", 24000 + 190 + 1 + 2},
    {"Russian keywords",
     "константа Два = 2;\n"
     "структура Т { число в; };\n"
     "функция ф(х) { если (х > 1) вернуть х * ф(х - 1); иначе вернуть 1; }\n"
     "{ число и, с; перем п; строка т; Т р; и = 0; с = 0;\n"
     "  цикл (1) { и = и + 1; если (и > 6) прервать; если (и == 2) продолжить; с = с + и; }\n"
     "  ; { р.в = размер т; п = 1; }\n"
     "  вернуть ф(4) * 1000 + с * 10 + р.в / 32 + Два; }",
     "", 24000 + 190 + 1 + 2},
    {"calls as statements",
     "function shout(string s) { put(\"%s!\", s); return 0; }\n"
     "{ shout(\"a\"); strlen(\"ignored\"); return 1; }",
     "a!", 1},
    {"nested loops and breaks",
     "{ number i, j, n; i = 0; n = 0;\n"
     "  while (i < 5) { j = 0; while (1) { j = j + 1; if (j > i) break; n = n + 1; }\n"
     "    i = i + 1; }\n"
     "  return n; }",
     "", 10},
    {"else if",
     "function sign(x) { if (x < 0) return -1; else if (x == 0) return 0; else return 1; }\n"
     "{ return sign(-5) * 100 + sign(0) * 10 + sign(3); }",
     "", -99},
    {"undeclared names become numbers", "{ x = 4; return x * 2; }", "", 8},
    // Lexical rules.
    {"keywords are case-sensitive, names keep 31 characters, a number may end with a point",
     "{ number abcdefghijklmnopqrstuvwxyz01234; abcdefghijklmnopqrstuvwxyz0123456789 = 5;\n"
     "  IF = 2; return abcdefghijklmnopqrstuvwxyz01234XYZ * IF + 12. ; }",
     "", 22},
    {"escapes and literals joined over a comment",
     "{ string s[40]; s = \"a\\\"b\\\\c\\q\" /* c */ \"d\"; put(\"%s\", s); return strlen(s); }",
     "a\"b\\c\\qd", 8},
    {"comments and option comments",
     "// comment\n/* nested /* block */ comment */\n//@D+\n//@D-\n{ y = 1; return y; }", "", 1},

    // Expressions.
    {"arithmetic and precedence", "{ number x; x = 2 * 3 + 1; return x - 10 / 4 + 7 % 4; }", "",
     7 - 2.5 + 3},
    {"floating remainder and unary", "{ number a; a = 7.5; return -a % 2 + !0 + !a + +1; }", "",
     -1.5 + 1 + 0 + 1},
    {"and or short circuit",
     "function f() { put(\"f\"); return 1; }\n"
     "{ number a; a = 0; if (a && f()) return 1; if (a || f()) return 2; return 3; }",
     "f\n", 2},
    {"condition as value", "{ number a, b; a = 1; b = 0; return (a && !b) * 10 + (a || b); }", "",
     11},
    {"comparisons",
     "{ number a; a = 3; return (a < 4) + (a <= 3) * 2 + (a > 3) * 4 + (a >= 3) * 8 "
     "+ (a == 3) * 16 + (a != 3) * 32; }",
     "", 27},
    {"constants fold", "const A = 2, B = A * 10 + 1 % 1;\n{ return B + A; }", "", 22},
    {"external constants", "{ return ВНЕШНЯЯ + Z_MsSQL; }", "", 79},
    {"division by zero goes on", "{ number x, y; x = 6; y = 0; return x / y; }",
     "z runtime Error: деление на ноль", 6},

    // Strings.
    {"concatenation with numbers",
     "{ string s[40]; number n; n = 3; s = \"a\" + n + \"b\" + 2.5; put(\"%s\", s);\n"
     "  return strlen(s); }",
     "a3b2.5", 6},
    {"number to string",
     "{ string s; s = 2.5; put(\"[%s]\", s); s = 0.000000000000001; put(\"[%s]\", s);\n"
     "  return 0; }",
     "[2.5]\n[0]", 0},
    {"string comparisons",
     "{ string a[10], b[10]; a = \"abc\"; b = \"abd\"; number r;\n"
     "  r = (a < b) + (a == a) * 2 + (a <= b) * 4 + (b > a) * 8 + (b >= b) * 16;\n"
     "  if (a != b) r = r + 32; return r; }",
     "", 63},
    {"strings by reference",
     "function fill(string s) { s = \"done\"; return sizeof s; }\n"
     "function append(string s[]) { s = s + \"!\"; return sizeof s; }\n"
     "{ string s[10]; number n; n = fill(s); put(\"%s\", s); n = n * 10 + append(s);\n"
     "  put(\"%s\", s); return n; }",
     "done\ndone!", 322},
    {"arrays of strings",
     "{ string t[3][5]; number i; i = 0;\n"
     "  while (i < 3) { t[i] = \"s\" + i; i = i + 1; }\n"
     "  put(\"%s %s %s\", t[0], t[1], t[2]); return sizeof t; }",
     "s0 s1 s2", 3},
    {"string initializers",
     "string g = \"glob\";\n{ string s[] = \"abc\"; number a[2] = \"12345678\";\n"
     "  put(\"%s %s\", g, s); return sizeof s + sizeof a; }",
     "glob abc", 3},

    // Arrays.
    {"arrays",
     "{ number a[5], i; i = 0; while (i < 5) { a[i] = i * i; i = i + 1; }\n"
     "  return a[4] + a[2]; }",
     "", 20},
    {"two dimensions",
     "{ number m[3][4], i, j; i = 0;\n"
     "  while (i < 3) { j = 0; while (j < 4) { m[i][j] = i * 10 + j; j = j + 1; }\n"
     "  i = i + 1; } return m[2][3] + m[1][0] + sizeof m + sizeof m[1]; }",
     "", 23 + 10 + 12 + 4},
    {"array copy",
     "{ number a[3], b[3]; a[0] = 1; a[1] = 2; a[2] = 3; b = a;\n"
     "  return b[0] + b[1] + b[2]; }",
     "", 6},
    {"array initializers",
     "number h[3] = {1, -2, - -3};\n{ number v[] = {4, 5}; number w[4] = {7};\n"
     "  return h[0] + h[1] + h[2] + v[1] + sizeof v + w[0] + w[3]; }",
     "", 1 - 2 - 3 + 5 + 2 + 7},
    {"array bounds at run time", "{ number a[3], i; i = 3; a[i] = 1; return 5; }",
     "z runtime Error: выход за границы массива", 5},
    {"open array parameter",
     "function sum(number a[]) { number i, s; i = 0; s = 0;\n"
     "  while (i < sizeof a) { s = s + a[i]; i = i + 1; } i = a[7]; return s; }\n"
     "{ number v[4] = {1, 2, 3, 4}; return sum(v); }",
     "выход за границы массива", 10},
    {"reference parameters",
     "function inc(&x) { x = x + 1; return 0; }\n"
     "{ number n, a[2]; n = 1; inc(n); inc(n); inc(a[1]); return n + a[1] * 10; }",
     "", 13},

    // Globals, functions.
    {"globals and their initializers",
     "number g = 5;\nnumber h = g + 1;\nfunction f() { g = g + h; return g; }\n"
     "{ return f() + g; }",
     "", 22},
    {"forward declaration",
     "function g(x);\nfunction f(x) { return g(x) * 2; }\n"
     "function g(x) { return x + 1; }\n{ return f(3); }",
     "", 8},
    {"recursion",
     "function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }\n"
     "{ return fib(15); }",
     "", 610},
    {"blocks reuse frame cells",
     "{ number r; r = 0; { number a; a = 5; r = r + a; } { number b; r = r + b + 6; }\n"
     "  return r; }",
     "", 16},

    // Structs.
    {"structs", "struct P { number x, y; };\n{ P p; p.x = 3; p.y = 4; return p.x * p.y; }", "",
     12},
    {"nested structs and arrays of structs",
     "struct P { number x, y; };\nstruct L { P a, b; string name[8]; };\n"
     "{ L l[2]; l[1].b.y = 5; l[1].name = \"line\"; put(\"%s\", l[1].name);\n"
     "  return l[1].b.y + sizeof l + sizeof l[0].a; }",
     "line", 5 + 10 + 2},
    {"struct inheritance and assignment",
     "struct A { number a; };\nstruct B : A { number b; };\n"
     "{ B v; A w; v.a = 1; v.b = 2; w = v; return w.a + v.b * 10 + sizeof v; }",
     "", 23},
    {"struct initializer",
     "struct P { number x; string n[8]; };\nP g = {5, \"ab\"};\n"
     "{ put(\"%s\", g.n); return g.x; }",
     "ab", 5},
    {"bound functions and overrides",
     "struct A { number v; };\nA function value() { return this.v; }\n"
     "struct B : A { number w; };\nB function value() { return this.v + this.w; }\n"
     "function call(A &x) { return x.value(); }\n"
     "{ A a; B b; a.v = 1; b.v = 2; b.w = 3; return call(a) * 10 + call(b) + b.value() * 100; }",
     "", 515},
    {"receiver named",
     "struct C { number n; };\nC self function add(d) { self.n = self.n + d;\n"
     "  return self.n; }\n{ C c; c.n = 1; c.add(4); return c.add(2); }",
     "", 7},
    {"isstruct",
     "struct A { number v; };\nstruct B : A { number w; };\nstruct C : B { number z; };\n"
     "function test(A &x) { return isstruct(x, B) * 10 + isstruct(x, C); }\n"
     "{ A a; B b; C c; return test(a) * 100 + test(b) * 10 + test(c)\n"
     "  + isstruct(c, A) * 1000; }",
     "", 1000 + 100 + 11},

    // Built-ins the compiler itself uses, and the machine's.
    {"formatted strings",
     "{ string s[40]; sput(s, \"%5.2d|%05d|%-4s|%g\", 3.14159, -42, \"ab\", 0);\n"
     "  put(\"%s\", s); return 0; }",
     " 3.14|-0042|ab  | ", 0},
    {"string built-ins",
     "{ string s[20]; s = \"  Abc Def \"; ltrim(s); rtrim(s); strupr(s);\n"
     "  put(\"%s\", s); return strstr(s, \"DEF\"); }",
     "ABC DEF", 4},
    {"round and trunc", "{ return round(2.5, 1) * 100 + trunc(-2.99, 1) * 10 + round(8, 5); }", "",
     300 - 20 + 10},
    {"program arguments", "{ string s[4]; s = \"k\"; return ParamCount() + ParamStr(0, s); }", "",
     0},
};

// A chain of else-if branches longer than statements may nest: each branch is compiled in
// turn, not inside the one before it.
TEST(ZElseIfChains, LongChainsCompileAndRun)
{
    std::string source = "function f(x) { ";
    for (int i = 0; i < 3000; ++i)
        source += "if (x == " + std::to_string(i) + ") return " + std::to_string(i * 2)
                  + "; else ";
    // f(2999) has to fail every earlier test to reach the last branch, f(17) leaves early, and
    // f(5000) matches none and falls to the closing return -1: 5998 + 34 - 1 = 6031.
    source += "return -1; }\n{ return f(2999) + f(17) + f(5000); }";
    ZTestHost host;
    const ZTestHost::Result result = host.Run(source);
    // The message is built only when the assertion fails, so front() is not called on an empty
    // list.
    ASSERT_TRUE(result.errors.empty()) << result.errors.front();
    EXPECT_EQ(result.value, 5998 + 34 - 1);
}

// The run that traces or counts its instructions executes each of them by itself; the other
// dispatches common sequences at once. Both give the same.
void ExpectTheSameInstructionByInstruction(ZTestHost& host, const ZTestHost::Result& fused)
{
    // fused.output is a copy, so the host's text can be emptied here; otherwise the second run's
    // text would be appended to the first's and the two could not be compared.
    host.m_output.clear();
    Z2VM plain(&host);
    // Setting a budget is what makes the machine count, and so take each instruction singly. The
    // figure has to exceed what a program uses; the recursion row's fib(15), for one, makes 1973
    // calls in all.
    plain.setInstructionBudget(100000000);
    // Loads the image of the first run instead of compiling again, so both runs execute the same
    // bytes.
    plain.reload("test", fused.code.data(), static_cast<std::int32_t>(fused.code.size()));
    EXPECT_DOUBLE_EQ(plain.run(), fused.value);
    EXPECT_EQ(host.m_output, fused.output);
}

// An index outside its array is reported and the run goes on, but nothing is stored: the
// neighbours of the array keep their values, a load gives 0 and a copy from the element
// gives zeros. Each program also runs instruction by instruction.
TEST(ZArrayBounds, ARefusedIndexStoresNothing)
{
    struct Case
    {
        const char* name;
        const char* source;
        // How many times the array bounds message must appear, one for each refused access; a
        // missing or repeated report fails the case.
        int reports;
        double result;
    };
    // In the first row a[2] and a[-1] are refused, so b = 1 and c = 2 survive and give 1 * 10 + 2
    // = 12; a 99 stored in c would give 109, a 98 in b 982. In the struct row p[2] = q leaves q
    // alone, then q = p[2] fills q with zeros, so the result is 0 with two reports, while -1 would
    // mean that the first copy had changed q.
    const Case cases[] = {
        {"local array", "{ number b, a[2], c, i; b = 1; c = 2; i = 2; a[i] = 99;\n"
                        "  i = -1; a[i] = 98; return b * 10 + c; }", 2, 12},
        {"global array", "number gb, ga[2], gc;\n{ number i; gb = 1; gc = 2; i = 2;\n"
                         "  ga[i] = 99; i = -1; ga[i] = 98; return gb * 10 + gc; }", 2, 12},
        {"a load gives 0", "{ number a[2], c, i; c = 7; i = 2; return a[i] + 1; }", 1, 1},
        {"through a reference", "function set(&x) { x = 99; return 0; }\n"
                                "{ number a[2], c, i; c = 2; i = 2; set(a[i]); return c; }",
         1, 2},
        {"an open array", "function set(number a[]) { number i; i = 2; a[i] = 99; return 0; }\n"
                          "{ number a[2], c; c = 2; set(a); return c; }", 1, 2},
        {"a string built-in", "{ string t[2][8], u[8]; number i; u = \"keep\"; i = 2;\n"
                              "  strcpy(t[i], \"over\"); if (u == \"keep\") return 1;\n"
                              "  return 0; }", 1, 1},
        {"struct copies", "struct P { number x, y; };\n"
                          "{ P p[2], q; number i; q.x = 5; q.y = 6; i = 2; p[i] = q;\n"
                          "  if (q.x != 5) return -1; q = p[i]; return q.x * 10 + q.y; }", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZTestHost host;
        const ZTestHost::Result result = host.Run(c.source);
        ASSERT_TRUE(result.errors.empty()) << result.errors.front();
        EXPECT_DOUBLE_EQ(result.value, c.result);
        int reports = 0;
        // Searches again from one byte past each hit until find gives npos; the local array row
        // has two hits, for i = 2 and i = -1.
        for (std::size_t at = result.output.find("выход за границы массива");
             at != std::string::npos; at = result.output.find("выход за границы массива", at + 1))
            ++reports;
        EXPECT_EQ(reports, c.reports) << result.output;
        // The bad index has to be stopped by the array check itself, so the message about the
        // bounds of memory must not appear.
        EXPECT_EQ(result.output.find("выход за границы памяти"), std::string::npos)
            << result.output;

        // Comes after the checks of this run because it empties the host's output; result keeps
        // its own copy.
        ExpectTheSameInstructionByInstruction(host, result);
    }
}

// Holds no state; it ties the two TEST_P bodies below to the rows of Programs, and gtest makes a
// new fixture object for each test.
class ZPrograms : public ::testing::TestWithParam<ProgramCase>
{
};

TEST_P(ZPrograms, CompileAndRun)
{
    const ProgramCase& c = GetParam();
    ZTestHost host;
    const ZTestHost::Result result = host.Run(c.source);
    ASSERT_TRUE(result.errors.empty()) << result.errors.front();
    // The empty case needs its own branch: find("") succeeds at position 0 of any text, so the
    // substring test would accept unexpected output.
    if (*c.output == 0)
        EXPECT_EQ(result.output, "");
    else
        EXPECT_NE(result.output.find(c.output), std::string::npos) << result.output;
    EXPECT_DOUBLE_EQ(result.value, c.result);
}

// Compares the two ways of execution with each other, not with the table: a row whose runs agree
// on a wrong value passes here and fails in CompileAndRun.
TEST_P(ZPrograms, SequencesRunAsTheirInstructions)
{
    const ProgramCase& c = GetParam();
    ZTestHost host;
    const ZTestHost::Result fused = host.Run(c.source);
    ASSERT_TRUE(fused.errors.empty()) << fused.errors.front();
    ExpectTheSameInstructionByInstruction(host, fused);
}

// Gives tests such as Table/ZPrograms.CompileAndRun/else_if; gtest rejects duplicate names within
// the suite.
INSTANTIATE_TEST_SUITE_P(Table, ZPrograms, ::testing::ValuesIn(Programs),
                         [](const ::testing::TestParamInfo<ProgramCase>& info) {
                             std::string name;
                             // gtest accepts letters, digits and underscores here, so "string
                             // built-ins" becomes string_built_ins. The cast matters because
                             // isalnum is undefined for negative char values other than EOF.
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

}
