// Batches with declared script variables: their typed values reach the server as values,
// never as statement text, and the first row of each result comes back into variables.
#include "ScriptHost.h"

#include <interpreter/aAlias.h>
#include <interpreter/sException.h>

#include <testing/ModalDriver.h>
#include <time/COleDateTime.h>
#include <ui/MessageBoxStyles.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Sends batches to the test database through ExecuteSQLAndFetch and checks the script variables
// they leave behind. A test puts typed variables into the host's fixed list, names them in the
// parenthesised list that opens the batch, and uses them there as @name. Named result columns are
// then read back from the host under upper-case names, while unnamed ones collect in the string
// passed to Fetch. The host member is constructed before SetUp prepares the tables.
class BatchFetch : public testing::Test
{
protected:
    void SetUp() override { ScriptHost::PrepareTables(); }

    void Add(std::unique_ptr<aAlias> variable) { host.FixedVariables().Add(std::move(variable)); }

    int Fetch(const std::string& text, std::string& unnamed)
    {
        return host.main.ExecuteSQLAndFetch(text.c_str(), unnamed);
    }

    ScriptHost host;
};

TEST_F(BatchFetch, TypedValuesComeBackFromTheServer)
{
    // The quote in O'Brien would end a literal early if the value were pasted into the text; the
    // parts add up to 150 + 7 + 143 = 300 characters.
    const std::string longText = std::string(150, 'a') + "O'Brien" + std::string(143, 'z');
    ASSERT_EQ(longText.size(), 300u);
    Add(std::make_unique<aAlias>(2.25, "R", nullptr));
    Add(std::make_unique<aAlias>(-41L, "N", nullptr));
    Add(std::make_unique<aAlias>(COleDateTime(2024, 2, 29, 13, 4, 5), "D", nullptr));
    Add(std::make_unique<aAlias>(longText.c_str(), "S", nullptr));
    std::string unnamed;
    // The list accepts a name with or without a colon and tolerates nosuch, which names no
    // variable. With n = -41, 1-@n must give 42; written in as text it would read 1--41, where the
    // two dashes start a comment. The @s inside quotes and the one after the dashes are not
    // references.
    EXPECT_EQ(Fetch("(r, :n, d, s, nosuch); "
                    "SELECT @r * 2 AS rr, 1-@n AS nn, @d AS dd, @s AS ss, len(@s) AS sl, "
                    "'@s' AS lit -- @s\n",
                    unnamed),
              0);
    EXPECT_EQ(host.Text("RR"), "4.5");
    EXPECT_EQ(host.Text("NN"), "42");
    EXPECT_EQ(host.Text("SS"), longText);
    EXPECT_EQ(host.Text("SL"), "300");
    EXPECT_EQ(host.Text("LIT"), "@s");
    const aAlias* date = host.GetaAlias("DD", nullptr);
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->GetType(), AliasDate);
    COleDateTime read;
    *date >> read;
    EXPECT_EQ(read, COleDateTime(2024, 2, 29, 13, 4, 5));
    EXPECT_EQ(unnamed, "");
}

TEST_F(BatchFetch, HostileValuesChangeNoStatement)
{
    ScriptHost::Outside("INSERT INTO dbo.script_items (id, name) VALUES (1, 'one')");
    // A number's text that failed to read stays stored beside the number read so far.
    auto number = std::make_unique<aAlias>(0L, "N", nullptr);
    number->SetText("12; DELETE FROM dbo.script_items", 0);
    Add(std::move(number));
    const char* const hostile = "x'); DELETE FROM dbo.script_items; --";
    Add(std::make_unique<aAlias>(hostile, "S", nullptr));
    std::string unnamed;
    EXPECT_EQ(Fetch("(n, s); SELECT @n AS nn, @s AS ss", unnamed), 0);
    // Only the number read from the leading digits reaches the server, not the stored text.
    EXPECT_EQ(host.Text("NN"), "12");
    EXPECT_EQ(host.Text("SS"), hostile);
    // The row survives only if neither DELETE ran as a statement.
    EXPECT_EQ(ScriptHost::Item(1), "one");
}

TEST_F(BatchFetch, EveryResultAndUnnamedColumnsAreRead)
{
    std::string unnamed;
    // A list naming no variable still runs its batch.
    EXPECT_EQ(Fetch("(nosuch); SELECT 7 AS seven; SELECT 'b' AS second_result", unnamed), 0);
    EXPECT_EQ(host.Text("SEVEN"), "7");
    EXPECT_EQ(host.Text("SECOND_RESULT"), "b");
    EXPECT_EQ(Fetch("SELECT 1, 'two'", unnamed), 0);
    // Values of unnamed columns are joined with a blank, in column order.
    EXPECT_EQ(unnamed, "1 two");
    // An existing variable keeps its type: a Long reads the column as a number.
    Add(std::make_unique<aAlias>(5L, "KEPT", nullptr));
    EXPECT_EQ(Fetch("SELECT 8 AS kept", unnamed), 0);
    const aAlias* kept = host.GetaAlias("KEPT", nullptr);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetType(), AliasLong);
    EXPECT_STREQ(kept->GetText(), "8");
}

TEST_F(BatchFetch, AFailingBatchRaises8069)
{
    testsupport::ModalDriver driver;
    std::string shown;
    // The answer is registered before the batch runs, because the failure shows a message box as
    // well as raising the exception.
    driver.AnswerMessageBox(IDOK, [&shown](const ui::MessageBoxRequest& box) { shown = box.text; });
    std::string unnamed;
    try {
        Fetch("SELECT no_column FROM dbo.script_items", unnamed);
        ADD_FAILURE() << "no error raised";
    } catch (const sException& error) {
        EXPECT_EQ(error.m_code, 8069);
    }
    EXPECT_NE(shown.find("no_column"), std::string::npos) << shown;
}

}
