// Embedded SQL: text mode hands the host the statement with the values pasted in; bind
// mode compiles to the cursor built-ins.
#include "ZTestHost.h"

#include <tallyman/Z2VM.h>

#include <gtest/gtest.h>

namespace {

TEST(ZSql, TextModePastesValuesForTheHost)
{
    ZTestHost host;
    const ZTestHost::Result result = host.Run(
        "{ string name[20]; number id; name = \"O'Brien\"; id = 3.5;\n"
        "  Update people set name = :name where id = :id;\n"
        "  Delete from t where n = :(name);\n"
        "  return SQLcode(); }");
    ASSERT_TRUE(result.errors.empty()) << result.errors.front();
    ASSERT_EQ(host.m_statements.size(), 2u);
    EXPECT_EQ(host.m_statements[0].substr(0, 52), "Update people set name =  'O''Brien'                ");
    EXPECT_NE(host.m_statements[0].find("where id =  3.5  "), std::string::npos) << host.m_statements[0];
    EXPECT_NE(host.m_statements[1].find("n =   O'Brien"), std::string::npos) << host.m_statements[1];
}

TEST(ZSql, ValueWithTooManyQuotesIsNotRun)
{
    ZTestHost host;
    const ZTestHost::Result result = host.Run(
        "{ string v[8]; v = \"'''''''\"; Insert into t values(:v); return SQLcode(); }");
    ASSERT_TRUE(result.errors.empty()) << result.errors.front();
    EXPECT_TRUE(host.m_statements.empty());
    EXPECT_EQ(result.value, -1);
    EXPECT_NE(result.output.find("Слишком много `'` в подстановочной переменной"), std::string::npos);
}

TEST(ZSql, BindModeCompilesToCursorCalls)
{
    ZTestHost host;
    const ZTestHost::Result result = host.Run(
        "//@B+\n{ string s[20]; number n; Insert into t values(:s, :n); return 0; }");
    ASSERT_TRUE(result.errors.empty()) << result.errors.front();
    // In code order: the two binds and texec and tclose on the handle, then the open code
    // that jumps back to them when topen gave a handle.
    std::string calls;
    for (std::size_t i = 0; i + 1 < result.code.size(); ++i)
        if (result.code[i] == static_cast<std::uint8_t>(ZOp::BCAL))
            calls += std::to_string(result.code[i + 1]) + " ";
    EXPECT_NE(calls.find("67 66 68 64 60"), std::string::npos) << calls;
}

TEST(ZSql, CursorStatementsCompile)
{
    ZTestHost host;
    const ZTestHost::Result result = host.Run(
        "{ number c, a; string b[10]; open c select a, b from t where a > :a;\n"
        "  Fetch c, a, b; close c; #sql { update t set a = :a } return 0; }");
    EXPECT_TRUE(result.errors.empty()) << result.errors.front();
}

}
