// Compiler diagnostics: each source gives its error (number and text) first.
#include "ZTestHost.h"

#include <tallyman/TZCompiler.h>

#include <gtest/gtest.h>

namespace {

struct ErrorCase
{
    const char* source;
    const char* error;
};

const ErrorCase Errors[] = {
    {"", "Ошибка_49"},
    {"{ return 1; } x", "Ошибка_49"},
    {"{ number a; a[1] = 2; return 0; }", "не является массивом имя"},
    {"{ number a[5]; a[5] = 1; return 0; }", "Ошибка_34 (1,21): индекс за границами массива"},
    {"{ number a[0]; return 0; }", "Ошибка_ 6"},
    {"{ number a[2; return 0; }", "требуется ]"},
    {"{ number a return 0; }", "Ошибка_10"},
    {"//@D+\n{ x = 1; return 0; }", "Ошибка_11 (2,3): неописанный идентификатор  x"},
    {"{ number a; a; return 0; }", "Ошибка_13"},
    {"{ break; return 0; }", "Ошибка_14"},
    {"{ number a; a = (1; return 0; }", "требуется )"},
    {"struct A {number x;}; struct B:A{number y;}; struct C:B{number z;}; struct D:C{number z;}; struct E:D{number z;}; struct F:E{number z;}; struct G:F{number z;}; struct H:G{number z;}; struct I:H{number z;};\n{ return 0; }", "Ошибка_17"},
    {"{ number a, a; return 0; }", "Ошибка_18"},
    {"{ return 1; ) }", "Ошибка_19"},
    {"{ number a; if (a = 1) return 1; return 0; }", "Ошибка_20"},
    {"{ string s; number n; n = s * 2; return 0; }", "Ошибка_21"},
    {"struct P { number x; };\nP g = {\"a\"};\n{ return 0; }", "Ошибка_31"},
    {"{ return ; }", "Ошибка_24"},
    {"{ 1 = 2; return 0; }", "Ошибка_ 1"},
    {"function f(x) { return x; }\n{ f 1; return 0; }", "Ошибка_26"},
    {"function f(x) { number y; y = x; }\n{ return 0; }", "Ошибка_27"},
    {"{ number a; a = 1; return 0; ", "Ошибка_28"},
    {"function f(x) { return x; }\n{ return f(1, 2); }", "Ошибка_29"},
    {"{ number a; a = \"x\" + ; return 0; }", "Ошибка_24"},
    {"const C = ParamCount();\n{ return 0; }", "Ошибка_32"},
    {"{ return strlen(5); }", "Ошибка_33"},
    {"{ string s[3] = \"abcd\"; return 0; }", "Ошибка_35"},
    {"{ string s[8] = \"abcdefgh\"; return 0; }", "Ошибка_35"},
    {"number a[2] = {x};\n{ return 0; }", "Ошибка_36"},
    {"{ put(\"abc\n", "Ошибка_45"},
    {"/* never closed\n{ return 0; }", "Ошибка_44"},
    {"{ number a; a.b = 1; return 0; }", "Ошибка_46"},
    {"struct P { number x; };\n{ P p; p.y = 1; return 0; }", "Ошибка_47"},
    {"{ number a[2]; number b; b = a; return 0; }", "Ошибка_48"},
    {"function f(x);\nfunction f(x, y) { return x; }\n{ return 0; }", "Ошибка_50"},
    {"function f(x);\n{ return f(1); }", "Ошибка_52"},
    {"{ if (1) return 1; }", "Ошибка_54"},
    {"{ return 1; ; }", "Ошибка_54"},
    {"{ put(\"a\" / 2); return 0; }", "Ошибка_55"},
    {"{ #foo return 0; }", "Ошибка_59"},
    {"struct A { number x; };\nA function f() *;\n{ return 0; }", "Ошибка_"},
    {"struct A { number x* ; };\n{ return 0; }", "Ошибка_64"},
    {"import nothere;\n{ return 0; }", "Ошибка_101 (1,15):   Не найден модуль nothere"},
    {"{ number a; while(1) { while(1) { while(1) { while(1) { while(1) { while(1) { while(1) { while(1) { while(1) { while(1) { while(1) { a = 1; } } } } } } } } } } } return 0; }", "Ошибка_15"},
};

TEST(ZCompilerErrors, FirstErrorOfEachSource)
{
    for (const ErrorCase& c : Errors) {
        SCOPED_TRACE(c.source);
        ZTestHost host;
        const ZTestHost::Result result = host.Run(c.source);
        ASSERT_FALSE(result.errors.empty());
        EXPECT_TRUE(result.code.empty());
        bool found = false;
        for (const std::string& e : result.errors)
            found = found || e.find(c.error) != std::string::npos;
        EXPECT_TRUE(found) << result.errors.front();
    }
}

TEST(ZCompilerErrors, FollowOnErrorsAreSuppressedAndCountsGoOn)
{
    ZTestHost host;
    std::string source = "{ ";
    for (int i = 0; i < 25; ++i)
        source += "number a" + std::to_string(i) + "[0]; ";
    source += "return 0; }";
    TZCompiler compiler("m", source.c_str(), 40000, &host);
    EXPECT_EQ(compiler.compile(nullptr, nullptr, 0), 25);
    EXPECT_EQ(compiler.errors().size(), 20u);
    // A second compilation with the same object reports its first error again.
    EXPECT_EQ(compiler.compile(nullptr, "{ number x[0]; return 0; }", 0), 1);
}

TEST(ZCompilerErrors, CodeLimitIsFatal)
{
    ZTestHost host;
    std::string source = "{ number a; ";
    for (int i = 0; i < 400; ++i)
        source += "a = a + 1; ";
    source += "return a; }";
    TZCompiler compiler("m", source.c_str(), 1000, &host);
    EXPECT_GT(compiler.compile(nullptr, nullptr, 0), 0);
    EXPECT_NE(host.m_output.find("Z compile Error:\nАвария_99: Программа слишком длинная"), std::string::npos);
    EXPECT_TRUE(compiler.code().empty());
}

TEST(ZCompilerErrors, Warnings)
{
    ZTestHost host;
    const ZTestHost::Result result = host.Run("{ number unused, early, r; r = early + 1; return r; }");
    ASSERT_TRUE(result.errors.empty());
    ASSERT_GE(result.warnings.size(), 2u);
    std::string all;
    for (const std::string& w : result.warnings)
        all += w + "\n";
    EXPECT_NE(all.find("Предупреждение_201 (1,"), std::string::npos) << all;
    EXPECT_NE(all.find("имя unused определено, но не используется"), std::string::npos) << all;
}

}
