// The library's shortcuts to the database: the current connection its entry points lend it,
// and failures shown through the library's handler only when asked.
#include <gatehouse/LibraryFrame.h>

#include <odbc/CDatabase.h>
#include <quorcore/CErrorHandler.h>
#include <quorcore/CRecSet.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the library's database shortcuts against a test database and checks their results and their
// error boxes. SetUp lends the fixture's connection to the library as the current one, which the
// calls without a connection argument then use, and TearDown takes it back before the connection
// is destroyed. The last argument of the shortcuts decides whether a failure is shown.
class LibraryFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
        // The call returns the connection lent before; null proves that no earlier test left its
        // own behind.
        EXPECT_EQ(gatehouse::SetCurrentConnection(&db), nullptr);
    }
    void TearDown() override { gatehouse::SetCurrentConnection(nullptr); }

    CDatabase db;
};

TEST_F(LibraryFrame, ShortcutsWithoutAConnectionUseTheCurrentOne)
{
    EXPECT_TRUE(gatehouse::Execute("INSERT INTO [xPolicy] ([PolicyName]) VALUES ('Clerks')",
                                   true));
    EXPECT_TRUE(gatehouse::ExecuteInTransaction(
        "INSERT INTO [xPolicy] ([PolicyName]) VALUES ('Cashiers')", true));
    // Two rows mean that the insert made in a transaction was committed as well.
    EXPECT_EQ(gatehouse::Count("SELECT COUNT(*) FROM [xPolicy]", true), 2);
    std::string user;
    EXPECT_TRUE(gatehouse::CurrentUser(&db, user, true));
    EXPECT_EQ(user, testsupport::TestDatabaseLogin());
    std::string name;
    EXPECT_EQ(gatehouse::LoadText(&db, "SELECT MIN([PolicyName]) FROM [xPolicy]", name, true), 1);
    EXPECT_EQ(name, "Cashiers");
    EXPECT_EQ(gatehouse::RoleMember(&db, "sysadmin", true, true), 1);
    EXPECT_EQ(gatehouse::RoleMember(&db, "db_owner", false, true), 1);

    // Built without a database, so the pointer checked below can only have been set by
    // OpenRecordset.
    CRecSetString policies(nullptr);
    ASSERT_TRUE(gatehouse::OpenRecordset(policies, "SELECT [PolicyName] FROM [xPolicy] ORDER BY 1",
                                         true));
    EXPECT_EQ(policies.m_pDatabase, &db);
    EXPECT_EQ(policies.m_strValue, "Cashiers");
}

TEST_F(LibraryFrame, AFailureIsShownOnlyWhenAskedFor)
{
    const char* wrong = "SELECT nothing FROM nowhere";
    EXPECT_FALSE(gatehouse::Execute(wrong, false));
    EXPECT_EQ(gatehouse::Count(wrong, false), -1);
    EXPECT_EQ(gatehouse::RoleMember(&db, "x') OR (1=1", true, false), 0);

    // Created after the failures that must stay silent, so its one answer is left for the failure
    // that is shown.
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& request) {
        EXPECT_EQ(request.caption, gatehouse::ErrorHandler().GetDefaultCaption());
        EXPECT_NE(request.text.find("nowhere"), std::string::npos);
    });
    EXPECT_FALSE(gatehouse::ExecuteInTransaction(wrong, true));
    // The failed statement must also end its transaction, or later work on the connection would
    // land in it.
    EXPECT_FALSE(db.IsTransactionPending());
}

}
