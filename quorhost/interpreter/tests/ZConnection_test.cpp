// The Z library keeps the first connection it is given for its later commands. When that
// connection goes, the next command keeps the live connection it is given instead of using
// the deleted one. A test process of its own: the first Z command of the process runs on a
// connection that is not the host's first.
#include "ScriptHost.h"
#include "ZProgramHost.h"

#include <HostDatabase.h>

#include <odbc/CDatabase.h>
#include <quorstores/CExternDLL.h>
#include <tallyman/TallymanExports.h>
#include <testing/ModalDriver.h>
#include <ui/MessageBoxStyles.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// A host whose stored Z programs are compiled in the test.
using ZHost = zhosttest::ZProgramHost<ScriptHost>;

// Marks a connection's server session with a name the Z program reads back.
void Mark(CDatabase& connection, const char* name)
{
    connection.ExecuteSQL(
        (std::string("SELECT set_config('quor.who', '") + name + "', false)").c_str(),
        odbc::TextDialect::Native);
}

TEST(ZConnection, AfterTheKeptConnectionGoesTheNextCommandRunsOnTheLiveOne)
{
    ScriptHost::PrepareTables();
    ZHost host;
    zhosttest::InstallApplicationObjects(host.main);
    Mark(host.main, "main");
    const auto open = [&host](sSqlManager& connection, const char* name) {
        connection.SetAttributes(name, host.main);
        ASSERT_EQ(connection.OpenLikeMe(host.main, 2), 1);
        Mark(connection, name);
    };
    auto other = std::make_unique<sSqlManager>();
    open(*other, "other");
    host.SetActiveConnect(other.get());

    // The first command of the process loads the library on the active connection, which
    // the library keeps; the program is not stored yet.
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK);
        EXPECT_EQ(host.main.doUDF("Z Кто"), -1);
        EXPECT_TRUE(driver.AllHandled());
    }
    host.programs["Кто"] = host.Compile(
        "Кто", "{ string w[20], q[80]; SelectInto(\"select current_setting('quor.who')\", w);"
               " sput(q, \"ALIAS zwho = %s\", w); DO_SQL(q); return 0; }");
    ASSERT_FALSE(host.programs["Кто"].empty());

    // The library's statements run on the connection it kept, not on the one a later
    // command is given.
    EXPECT_EQ(host.Run("UDF Z Кто"), 0);
    EXPECT_EQ(host.Text("ZWHO"), "other");
    host.SetActiveConnect(&host.main);
    EXPECT_EQ(host.Run("UDF Z Кто"), 0);
    EXPECT_EQ(host.Text("ZWHO"), "other");

    // The kept connection goes (as a logout deletes it): the next command keeps the live
    // connection it is given, and its session gets the library's prologue.
    other.reset();
    ASSERT_EQ(host.GetActiveConnect(), &host.main);
    host.Run("LET zwho := ''");
    EXPECT_EQ(host.Run("UDF Z Кто"), 0);
    EXPECT_EQ(host.Text("ZWHO"), "main");
    EXPECT_EQ(zhosttest::Value(host.main, "SELECT current_setting('quor.context_info', true) "
                                          "LIKE '%?quor'"),
              "1");

    // A connection the library does not keep goes without changing the kept one: a command
    // on a third connection still runs on the kept one.
    {
        sSqlManager passing;
        open(passing, "passing");
        host.SetActiveConnect(&passing);
        EXPECT_EQ(host.Run("UDF Z Кто"), 0);
        EXPECT_EQ(host.Text("ZWHO"), "main");
    }
    sSqlManager third;
    open(third, "third");
    host.SetActiveConnect(&third);
    host.Run("LET zwho := ''");
    EXPECT_EQ(host.Run("UDF Z Кто"), 0);
    EXPECT_EQ(host.Text("ZWHO"), "main");
    host.SetActiveConnect(&host.main);
}

}
