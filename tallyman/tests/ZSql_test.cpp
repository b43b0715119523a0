// Embedded SQL: text mode hands the host the statement with the values pasted in; bind
// mode and the cursor statements compile to the cursor built-ins, whose calls are checked in
// the code.
#include "ZTestHost.h"

#include <tallyman/TZCompiler.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The names of the built-ins the module's code calls, in code order.
std::string BuiltinCalls(const ZCompiledCode& image)
{
    std::string calls;
    const std::string code = ZTestHost::CodeText(image) + "; ";
    for (std::size_t at = code.find("BCAL "); at != std::string::npos;
         at = code.find("BCAL ", at + 1)) {
        const std::size_t end = code.find(';', at);
        if (!calls.empty())
            calls += ' ';
        calls.append(code, at + 5, end - at - 5);
    }
    return calls;
}

// Text mode hands the host each statement with the values pasted in; a value that does not
// fit its place keeps the statement from being run.
TEST(ZSql, TextModePastesValuesForTheHost)
{
    const struct
    {
        const char* name;
        const char* source;
        std::vector<std::string> statements;
        double result;
        const char* shown;   // a part of what the run shows, or ""
    } cases[] = {
        // A string of 20 characters takes 3 cells: 24 places and 2 for the quotes; a number
        // 17. Inside braces any expression; a concatenation gets a temporary of its parts'
        // sizes.
        {"strings, numbers and expressions",
         "{ string name[20]; number id; name = \"O'Brien\"; id = 3.5;\n"
         "  Update people set name = :name where id = :id;\n"
         "  Delete from t where n = :(name) -- the rest of the line stays\n"
         "    and m = :{id * 2} and s = :({name + \"!\"}) /* kept */ // dropped\n;\n"
         "  return SQLcode(); }",
         {"Update people set name =  'O''Brien'" + std::string(16, ' ') + " where id =  3.5"
              + std::string(14, ' '),
          "Delete from t where n =   O'Brien" + std::string(16, ' ')
              + " -- the rest of the line stays\n    and m = 7" + std::string(16, ' ')
              + " and s =  O'Brien!" + std::string(23, ' ') + " /* kept */ "},
         0, ""},
        {"a value with too many quotes",
         "{ string v[8]; v = \"'''''''\"; Insert into t values(:v); return SQLcode(); }",
         {}, -1,
         "Слишком много `'` в подстановочной переменной\n'''''''\nУвеличьте её размер"},
        // A string parameter is the caller's, of any size: pasted in, it takes no more than
        // the place kept for the declared string, and a longer value is not run with the text
        // after it overwritten.
        {"parameter strings",
         "function del(string name[10]) { Delete from t where name = :name and id = 5;\n"
         "  return SQLcode(); }\n"
         "function any(string name[]) { Delete from t where name = :(name) and id = 6;\n"
         "  return SQLcode(); }\n"
         "{ string big[2000]; number i, r; big = \"short\"; r = del(big) + any(big);\n"
         "  i = 0; while (i < 1200) { big = big + \"x\"; i = i + 1; }\n"
         "  return r * 10 + del(big) + any(big); }",
         {"Delete from t where name =  'short'" + std::string(11, ' ') + " and id = 5",
          "Delete from t where name =   short" + std::string(1024 - 6, ' ') + " and id = 6"},
         -2, "Значение подстановочной переменной не помещается в SQL оператор"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZTestHost host;
        const ZTestHost::Result result = host.Run(c.source);
        ASSERT_TRUE(result.errors.empty()) << result.errors.front();
        EXPECT_EQ(host.m_statements, c.statements);
        EXPECT_EQ(result.value, c.result);
        EXPECT_NE(result.output.find(c.shown), std::string::npos) << result.output;
    }
}

struct ShapeCase
{
    const char* name;
    const char* source;
    const char* calls;
};

const ShapeCase Shapes[] = {
    {"close", "{ number c; close c; return 0; }", "tclose"},
    {"fetch", "{ number c, a; string b[10]; Fetch c, a, b; Fetch c; return 0; }", "tget tget"},
    {"open in text mode", "{ number a; open c select x from t where x = :a; return 0; }",
     "nummem topen"},
    {"opent", "{ string s[5]; opent c select x from t where y = :s; return 0; }", "strmem topen"},
    {"update in text mode", "{ string s[5]; Update t set a = :(s); return 0; }", "strmem2 DO_SQL"},
    // Bind mode: the binds and texec and tclose on the handle, then the open code that jumps
    // back to them when topen gave a handle.
    {"insert in bind mode", "//@B+\n{ string s[20]; number n; Insert into t values(:s, :n); "
                            "return 0; }",
     "tbind_str tbind_num texec tclose topen"},
    {"sql block with a cursor",
     "{ number c, n; #sql c { select a from t where b = :n and c := 1 } return c; }",
     "tbind_num topen"},
    {"sql block without a cursor", "{ number n; #SQL { delete from t where b = :(n) } return 0; }",
     "tbind_num texec tclose topen"},
};

TEST(ZSql, StatementsCompileToTheCursorBuiltins)
{
    for (const ShapeCase& c : Shapes) {
        SCOPED_TRACE(c.name);
        ZTestHost host;
        TZCompiler compiler("m", c.source, 40000, &host);
        ASSERT_EQ(compiler.compile(nullptr, nullptr, 0), 0) << compiler.errors().front();
        EXPECT_EQ(BuiltinCalls(compiler.code()), c.calls);
    }
}

TEST(ZSql, Errors)
{
    const struct
    {
        const char* source;
        const char* error;
    } cases[] = {
        {"{ close c; return 0; }", "Ошибка_11 (1,9): неописанный идентификатор  c"},
        {"//@D+\n{ open c select 1; return 0; }", "Ошибка_11 (2,8): неописанный идентификатор  c"},
        {"{ number c; Fetch c, ; return 0; }", "Ошибка_33 (1,22): недопустимый тип аргумента"},
        {"{ number c; close ; return 0; }", "Ошибка_ 4 (1,19): ожидался идентификатор"},
        {"{ number c; close c return 0; }",
         "Ошибка_10 (1,21): пропущена точка с запятой между операторами"},
        {"{ #sql { select 'abc } return 0; }", "Ошибка_45 (1,9): незавершенная строка"},
        {"//@B+\n{ number a; Update t set a = :{a}; return 0; }",
         "Ошибка_ 4 (2,31): ожидался идентификатор"},
        {"{ Update t set a = :x; return 0; }", "Ошибка_11 (1,21): неописанный идентификатор  x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        ZTestHost host;
        const ZTestHost::Result result = host.Run(c.source);
        ASSERT_FALSE(result.errors.empty());
        EXPECT_EQ(result.errors.front(), c.error);
    }
}

}
