// Modules importing each other: exported constants, functions, structs; failures to link.
#include "ZTestHost.h"

#include <tallyman/Z2VM.h>

#include <gtest/gtest.h>

namespace {

TEST(ZModules, ImportsConstantsFunctionsAndStructs)
{
    ZTestHost host;
    ASSERT_TRUE(host.AddModule("base", "const K* = 40;\nstruct P* { number x*, y*; };\nnumber calls;\n"
                                       "function twice*(v) { calls = calls + 1; return v * 2; }\n"
                                       "{ put(\"base body\"); return 0; }").empty());
    ASSERT_TRUE(host.AddModule("mid", "import base;\nfunction more*(v) { return base.twice(v) + 1; }\n{ return 0; }").empty());
    const ZTestHost::Result result =
        host.Run("import b = base, mid;\n{ b.P p; p.x = 1; return b.K + b.twice(p.x) + mid.more(3); }");
    ASSERT_TRUE(result.errors.empty()) << result.errors.front();
    EXPECT_EQ(result.value, 40 + 2 + 7);
    // The imported module's main block runs once although two modules import it.
    EXPECT_EQ(result.output, "base body\n");
}

TEST(ZModules, ImportErrors)
{
    ZTestHost host;
    ASSERT_TRUE(host.AddModule("m1", "const C* = 1;\n{ return 0; }").empty());
    EXPECT_NE(host.Run("import nothere;\n{ return 0; }").errors.front().find("Не найден модуль nothere"), std::string::npos);
    EXPECT_NE(host.Run("import m1;\n{ return m1.D; }").errors.front().find("Ошибка_11"), std::string::npos);
    EXPECT_NE(host.Run("import m1;\n{ return 0; }", "m1").errors.front().find("Ошибка_79"), std::string::npos);
}

TEST(ZModules, ChangedConstantFailsTheLink)
{
    ZTestHost host;
    ASSERT_TRUE(host.AddModule("lib", "const C* = 1;\n{ return 0; }").empty());
    ZTestHost::Result first = host.Run("import lib;\n{ return lib.C; }");
    ASSERT_TRUE(first.errors.empty());
    ASSERT_TRUE(host.AddModule("lib", "const C* = 2;\n{ return 0; }").empty());
    host.m_output.clear();
    Z2VM machine("main", first.code.data(), static_cast<std::int32_t>(first.code.size()), nullptr, &host);
    EXPECT_EQ(machine.run(), 0);
    EXPECT_NE(host.m_output.find("Константа C в модуле lib имеет другое значение"), std::string::npos) << host.m_output;
    EXPECT_NE(host.m_output.find("Плохая программа"), std::string::npos);
}

}
