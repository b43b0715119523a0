// Expressions computed by the server through the calculated recordset.
#include "ScriptHost.h"

#include <interpreter/sTableMath.h>

#include <gtest/gtest.h>

#include <string>

namespace {

class CalculatedRecordset : public testing::Test
{
protected:
    // A member of the fixture is built anew for each test, so an alias set in one test is unknown
    // in the others.
    ScriptHost host;
};

TEST_F(CalculatedRecordset, ExpressionsGiveOneRowOfTheirColumns)
{
    sTableMath math(&host.main);
    // AddField returns the index of the new column, the same one GetFldText takes after Open.
    EXPECT_EQ(math.AddField("2 + 3"), 0);
    EXPECT_EQ(math.AddField("getdate()"), 1);
    ASSERT_EQ(math.Open(), 1);
    EXPECT_EQ(math.GetDefaultSQL(), "SELECT 2 + 3, getdate()");
    ASSERT_EQ(math.getCount(), 2);
    EXPECT_EQ(math.GetFldText(0), "5");
    const std::string now = math.GetFldText(1);
    // The clock's value cannot be fixed, so only the century is compared. A text too short for a
    // date is compared whole and shows up in the failure message.
    EXPECT_EQ(now.size() >= 10 ? now.substr(0, 2) : now, "20");
    // The values stay readable with the cursor gone.
    EXPECT_FALSE(math.GetState() & sTable::CursorOpen);
}

TEST_F(CalculatedRecordset, WithoutExpressionsNothingOpens)
{
    sTableMath math(&host.main);
    EXPECT_EQ(math.GetDefaultSQL(), "");
    // With no expression there is no query to send, so Open gives 0 and the recordset stays
    // invalid.
    EXPECT_EQ(math.Open(), 0);
    EXPECT_FALSE(math.valid());
}

TEST_F(CalculatedRecordset, SubstitutedExpressionsGoAsTheyStand)
{
    // Variables are substituted and attribute brackets of the list removed, unless the
    // expressions are final.
    host.Run("ALIAS k = 21");
    struct Case
    {
        const char* expression;
        bool substituted;
        const char* value;
    };
    // With k = 21 the first row is sent as 21 * 2. In the second, [N10] is cut off before sending.
    // The last two would lose "[1]" or turn 'k' into 21 if they were treated the same way.
    const Case Cases[] = {
        {"k * 2", false, "42"},
        {"7 * 6 [N10]", false, "42"},
        {"'a[1]'", true, "a[1]"},
        {"'k'", true, "k"},
    };
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.expression);
        sTableMath math(&host.main);
        math.AddField(c.expression);
        if (c.substituted)
            math.SetSubstituted();
        ASSERT_EQ(math.Open(), 1);
        EXPECT_EQ(math.GetFldText(0), c.value);
    }
}

TEST_F(CalculatedRecordset, AListReplacesTheExpressions)
{
    sTableMath math(&host.main);
    math.AddField("1");
    // The list form discards the "1" added before it, so two columns come back, not three.
    math.AddField(std::vector<std::string>{"'x' + 'y'", "10 / 4"});
    ASSERT_EQ(math.Open(), 1);
    ASSERT_EQ(math.getCount(), 2);
    EXPECT_EQ(math.GetFldText(0), "xy");
    // The server divides integers as integers: 10 / 4 is 2.
    EXPECT_EQ(math.GetFldText(1), "2");
}

}
