// Calls of built-in functions: how each kind of argument list compiles, the companion rows
// of a last optional argument, the signature errors, and the trace of built-in calls.
#include "ZTestHost.h"

#include <tallyman/TZCompiler.h>

#include <gtest/gtest.h>

namespace {

std::string Code(ZTestHost& host, const char* source)
{
    TZCompiler compiler("m", source, 40000, &host);
    EXPECT_EQ(compiler.compile(nullptr, nullptr, 0), 0)
        << (compiler.errors().empty() ? "" : compiler.errors().front());
    return ZTestHost::CodeText(compiler.code());
}

TEST(BuiltinCalls, ArgumentListsCompileToTheirPushes)
{
    const struct
    {
        const char* source;
        const char* code;   // a part of the code
    } cases[] = {
        // A last optional argument: with all of them the companion row "%s@1".
        {"{ number c; texec(c); return 0; }", "PUSH 0; BCAL texec; DROPD"},
        {"{ number c; texec(c, 1); return 0; }", "PUSH 0; PUSHA 1; BCAL texec@1; DROPD"},
        {"{ number h, n; string s; tbind_num(h, s, n, n); return 0; }", "BCAL tbind_num@1"},
        // Values: each by its own type, the count last.
        {"{ put(\"%d\", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11); return 0; }",
         "PUSHA 10; PUSHA 11; PUSHA 12; BCAL put"},
        // References: numbers by address.
        {"{ number n; string s; get(\"%d %s\", n, s); return 0; }",
         "PUSHA 0; ADDB; PUSHA 1; ADDB; PUSHA 32; PUSHVC; PUSHA 3; BCAL get"},
        // The array of strings of tbind_str_array: the size of one string first.
        {"{ number h; string names[3][20]; tbind_str_array(h, \":n\", names); return 0; }",
         "PUSHA 3; PUSHA 1; ADDB; PUSHA 9; PUSHVC; PUSHA 3; BCAL tbind_str_array"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        ZTestHost host;
        const std::string code = Code(host, c.source);
        EXPECT_NE(code.find(c.code), std::string::npos) << code;
    }
}

TEST(BuiltinCalls, SignatureErrors)
{
    const struct
    {
        const char* source;
        const char* error;
    } cases[] = {
        {"{ string s; strnum(s, 5); return 0; }", "Ошибка_33 (1,24): недопустимый тип аргумента"},
        {"{ string s; strncpy(s, s); return 0; }",
         "Ошибка_29 (1,26): неверное число аргументов у функции"},
        {"{ number n; zexec(n); return 0; }", "Ошибка_33 (1,20): недопустимый тип аргумента"},
        {"{ number h; string s; tbind_str_array(h, s, s); return 0; }",
         "Ошибка_33 (1,46): недопустимый тип аргумента"},
        {"{ strlen(); return 0; }", "Ошибка_29 (1,11): неверное число аргументов у функции"},
        {"{ string s; strcpy(s, ); return 0; }", "Ошибка_33 (1,23): недопустимый тип аргумента"},
        {"{ return strlen; }", "Ошибка_26 (1,16): отсутствует левая скобка ("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        ZTestHost host;
        const ZTestHost::Result result = host.Run(c.source);
        ASSERT_FALSE(result.errors.empty());
        EXPECT_EQ(result.errors.front(), c.error);
    }
}

// A handler of a variable list removes its count and all its arguments: the stack is as it
// was before the call, the result on top.
TEST(BuiltinCalls, VariableListsLeaveTheStackBalanced)
{
    ZTestHost host;
    const ZTestHost::Result result = host.Run(
        "{ number a, i; a = 5; i = 0;\n"
        "  while (i < 1000) { sput(\"\", \"\", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11); i = i + 1; }\n"
        "  return a\n"
        "    + put(\"%d %d %d %d %d %d %d %d %d %d %d\", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11); }");
    ASSERT_TRUE(result.errors.empty()) << result.errors.front();
    EXPECT_EQ(result.value, 5 + 12);
    EXPECT_NE(result.output.find("1 2 3 4 5 6 7 8 9 10 11"), std::string::npos);
}

// With debug flag 4 every call goes to the debug output after the handler: module, address,
// result and the arguments as the row's kind and mask say.
TEST(BuiltinCalls, TraceOfCalls)
{
    ZTestHost host;
    host.z_debug = 4;
    const ZTestHost::Result result = host.Run(
        "{ string d[4]; number a[40], n;\n"
        "  strcpy(d, \"01234\\n6789012345678901234567890123456789012345678901234567\");\n"
        "  ГлобПараметры(a); n = 7; strnum(\"12\", n); put(\"%s\", d);\n"
        "  return 0; }",
        "tr");
    ASSERT_TRUE(result.errors.empty()) << result.errors.front();
    // Texts cut to 50 characters, their line breaks blanks; 30 numbers of an array; a number
    // by reference as its value after the call.
    const std::string numbers30 = "[0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0,"
                                  "   0, 0, 0, 0, 0, 0, 0, 0, 0, 0 ]";
    const std::string lines[] = {
        "debug: tr:   94: 1 = strcpy(\n     \"01234 6\"\n"
        "    ,\"01234 67890123456789012345678901234567890123456789\")\n",
        "debug: tr:  105: 0 = ГлобПараметры(\n     " + numbers30 + ")\n",
        "debug: tr:  143: 0 = strnum(\n     \"12\"\n    ,12)\n",
        "debug: tr:  182: 2 = put(\n     \"%s\"\n    ,\"01234 6\")\n",
    };
    std::size_t at = 0;
    for (const std::string& line : lines) {
        const std::size_t found = result.output.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << "\nin\n" << result.output;
        if (found != std::string::npos)
            at = found;
    }
}

}
