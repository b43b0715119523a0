// Z programs compiled and run by the test host, with the output and result they must give.
#include "ZTestHost.h"

#include <gtest/gtest.h>

namespace {

struct ProgramCase
{
    const char* name;
    const char* source;
    const char* output;
    double result;
};

const ProgramCase Programs[] = {
    {"return", "{ return 7; }", "", 7},
    {"arithmetic", "{ number x; x = 2 * 3 + 1; return x - 10 / 4 + 7 % 4; }", "", 7 - 2.5 + 3},
    {"while and if", "{ number i, s; i = 0; s = 0; while (i < 10) { if (i % 2 == 0) s = s + i; else s = s - 1; i = i + 1; } return s; }", "", 15},
    {"Russian keywords", "функция f(x) { если (x > 1) вернуть x * f(x - 1); иначе вернуть 1; }\n{ число n; n = 0; цикл (n < 3) { n = n + 1; } вернуть f(5) + n; }", "", 123},
    {"break and continue", "{ number i, s; i = 0; s = 0; while (1) { i = i + 1; if (i > 5) break; if (i == 2) continue; s = s + i; } return s; }", "", 13},
    {"and or short circuit", "function f() { put(\"f\"); return 1; }\n{ number a; a = 0; if (a && f()) return 1; if (a || f()) return 2; return 3; }", "f\n", 2},
    {"condition as value", "{ number a, b; a = 1; b = 0; return (a && !b) * 10 + (a || b); }", "", 11},
    {"string concatenation", "{ string s[40]; number n; n = 3; s = \"a\" + n + \"b\"; put(\"%s\", s); return strlen(s); }", "a3b", 3},
    {"number to string", "{ string s; s = 2.5; put(\"[%s]\", s); return 0; }", "[2.5]", 0},
    {"string compare", "{ string a[10], b[10]; a = \"abc\"; b = \"abd\"; number r; r = (a < b) + (a == a) * 2; if (a != b) r = r + 4; return r + (a != b); }", "", 6},
    {"arrays", "{ number a[5], i; i = 0; while (i < 5) { a[i] = i * i; i = i + 1; } return a[4] + a[2]; }", "", 20},
    {"array copy", "{ number a[3], b[3]; a[0] = 1; a[1] = 2; a[2] = 3; b = a; return b[0] + b[1] + b[2]; }", "", 6},
    {"array bounds at run time", "{ number a[3], i; i = 3; a[i] = 1; return 5; }", "z runtime Error: выход за границы массива", 5},
    {"division by zero", "{ number x, y; x = 6; y = 0; return x / y; }", "z runtime Error: деление на ноль", 6},
    {"globals and initializers", "number g = 5;\nnumber h[3] = {1, -2, 3};\nstring t = \"hi\";\n{ put(\"%s\", t); return g + h[0] + h[1] + h[2]; }", "hi", 7},
    {"constants", "const A = 2, B = A * 10;\n{ return B + A; }", "", 22},
    {"external constant", "{ return ВНЕШНЯЯ + Z_MsSQL; }", "", 79},
    {"reference parameters", "function inc(&x) { x = x + 1; return 0; }\nfunction fill(string s) { s = \"done\"; return 0; }\n{ number n; string s[10]; n = 1; inc(n); inc(n); fill(s); put(\"%s\", s); return n; }", "done", 3},
    {"open array parameter", "function sum(number a[]) { number i, s; i = 0; s = 0; while (i < sizeof a) { s = s + a[i]; i = i + 1; } return s; }\n{ number v[4] = {1, 2, 3, 4}; return sum(v); }", "", 10},
    {"forward declaration", "function g(x);\nfunction f(x) { return g(x) * 2; }\nfunction g(x) { return x + 1; }\n{ return f(3); }", "", 8},
    {"recursion", "function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }\n{ return fib(15); }", "", 610},
    {"structs", "struct P { number x, y; };\n{ P p; p.x = 3; p.y = 4; return p.x * p.y; }", "", 12},
    {"struct inheritance", "struct A { number a; };\nstruct B : A { number b; };\n{ B v; v.a = 1; v.b = 2; return v.a + v.b * 10 + sizeof v; }", "", 23},
    {"struct initializer", "struct P { number x; string n[8]; };\nP g = {5, \"ab\"};\n{ put(\"%s\", g.n); return g.x; }", "ab", 5},
    {"bound functions", "struct A { number v; };\nA function value() { return this.v; }\nstruct B : A { number w; };\nB function value() { return this.v + this.w; }\nfunction call(A &x) { return x.value(); }\n{ A a; B b; a.v = 1; b.v = 2; b.w = 3; return call(a) * 10 + call(b); }", "", 15},
    {"isstruct", "struct A { number v; };\nstruct B : A { number w; };\nfunction test(A &x) { return isstruct(x, B); }\n{ A a; B b; return test(a) * 10 + test(b); }", "", 1},
    {"struct receiver name", "struct C { number n; };\nC self function add(d) { self.n = self.n + d; return self.n; }\n{ C c; c.n = 1; c.add(4); return c.add(2); }", "", 7},
    {"blocks reuse frame cells", "{ number r; r = 0; { number a; a = 5; r = r + a; } { number b; b = 6; r = r + b; } return r; }", "", 11},
    {"sput and formats", "{ string s[40]; sput(s, \"%5.2d|%05d|%-4s|%g\", 3.14159, -42, \"ab\", 0); put(\"%s\", s); return 0; }", " 3.14|-0042|ab  | ", 0},
    {"string built-ins", "{ string s[20]; s = \"  Abc Def \"; ltrim(s); rtrim(s); strupr(s); put(\"%s\", s); return strstr(s, \"DEF\"); }", "ABC DEF", 4},
    {"round and trunc", "{ return round(2.5, 1) * 100 + trunc(-2.99, 1) * 10 + round(8, 5); }", "", 300 - 20 + 10},
    {"undeclared becomes number", "{ x = 4; return x * 2; }", "", 8},
    {"line comments and options", "// comment\n/* nested /* block */ comment */\n{ return 1; }", "", 1},
    {"adjacent literals", "{ put(\"ab\" /* c */ \"cd\"); return 0; }", "abcd", 0},
    {"escapes", "{ put(\"a\\tb\\\\c\\q\"); return 0; }", "a\tb\\c\\q", 0},
    {"parameter strings", "{ return ParamCount(); }", "", 0},
    {"global memory", "{ GMput(1000, 5); return GMget(1000) + GMget(999); }", "", 5},
};

class ZPrograms : public ::testing::TestWithParam<ProgramCase>
{
};

TEST_P(ZPrograms, CompileAndRun)
{
    const ProgramCase& c = GetParam();
    ZTestHost host;
    const ZTestHost::Result result = host.Run(c.source);
    ASSERT_TRUE(result.errors.empty()) << result.errors.front();
    EXPECT_NE(result.output.find(c.output), std::string::npos) << result.output;
    EXPECT_DOUBLE_EQ(result.value, c.result);
}

INSTANTIATE_TEST_SUITE_P(Table, ZPrograms, ::testing::ValuesIn(Programs),
                         [](const ::testing::TestParamInfo<ProgramCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

}
