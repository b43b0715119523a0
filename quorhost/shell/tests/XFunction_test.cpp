// The common SQL routine of the built-in functions: script text or direct batches, a text
// named by a variable, and what a function call gets back.
#include "ScriptHost.h"

#include <interpreter/aAlias.h>
#include <interpreter/sXFunction.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class XFunction : public testing::Test
{
protected:
    void SetUp() override { ScriptHost::PrepareTables(); }

    ScriptHost host;
};

TEST_F(XFunction, TextsRunAsScriptOrAsDirectBatches)
{
    host.FixedVariables().Add(std::make_unique<aAlias>(
        "$INSERT INTO dbo.script_items (id, name) VALUES (7, 'from a variable')", "T",
        nullptr));
    struct Case
    {
        const char* text;
        bool inCall;
        std::string returned;
        const char* rows;
    };
    const Case cases[] = {
        // Script text: statements at ";", its code the result.
        {"INSERT INTO dbo.script_items (id, name) VALUES (1, 'a'); "
         "INSERT INTO dbo.script_items (id, name) VALUES (2, 'b')",
         false, "", "1,2"},
        // "$" and GO make it direct: batches sent as they stand, the last one fetched.
        {"  $INSERT INTO dbo.script_items (id, name) VALUES (3, 'c')", false, "", "3"},
        {"INSERT INTO dbo.script_items (id, name) VALUES (4, 'go on')\r\nGO\r\n"
         "INSERT INTO dbo.script_items (id, name) VALUES (5, 'e')\r\ngo\r\n"
         "SELECT count(*) + 0 FROM dbo.script_items",
         true, "2", "4,5"},
        // A function call gets the fetched value, or the code as text.
        {"$SELECT 41 + 1", true, "42", ""},
        {"INSERT INTO dbo.script_items (id, name) VALUES (6, 'f')", true, "0", "6"},
        // A reference runs the variable's text.
        {":T", false, "", "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptHost::Outside("DELETE FROM dbo.script_items");
        const std::uint32_t before =
            c.inCall ? host.main.ModeOn(sSqlManager::IntoFunctionBit) : host.main.GetMode();
        std::string returned;
        EXPECT_LE(sXFunction::xDoSqlCommon(&host.main, c.text, false, &returned), 0);
        host.main.ModeOff(sSqlManager::IntoFunctionBit, before);
        EXPECT_EQ(returned, c.returned);
        EXPECT_EQ(ScriptHost::OutsideValue("SELECT coalesce(string_agg(id::text, ',' ORDER BY id), '') "
                                           "FROM dbo.script_items"),
                  c.rows);
    }
}

}
