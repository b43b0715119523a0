// The application's connections on a repository clone: the list and its look-up, logout,
// the thread connection, the role walk with its first refusal (also as the interpreter asks
// for it) and the report clone.
#include "ShellApp.h"

#include <interpreter/sSqlManager.h>
#include <interpreter/sTable.h>
#include <shell/CRunCommandLineInfo.h>
#include <shell/sLUArray.h>
#include <shell/sSqlManagerArray.h>
#include <testing/ModalDriver.h>
#include <ui/CommandRouter.h>

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <testing/TestDatabase.h>

#include <gtest/gtest.h>

namespace {

// Every test gets an ShellApp of its own, since the test framework builds a new fixture for each
// one, so no connection, role or document entry is carried over in the application object. The
// tests open extra connections through OpenNamed, change them through the application or directly,
// and then ask the application what its list and slots hold. The order of opening matters, because
// the connection opened last is the active one. Roles builds on this fixture and adds two database
// roles.
class Connections : public ::testing::Test
{
protected:
    // A named connection opened like the first and made active.
    sSqlManager* OpenNamed(const char* name)
    {
        // The new manager becomes active without a call to SetActiveConnect. The open is checked
        // with EXPECT, as ASSERT cannot be used in a function that returns a value; after a failed
        // open the caller still gets the pointer.
        sSqlManager* connection = app.GetNewSqlManager();
        connection->SetName(name);
        EXPECT_EQ(connection->OpenEx(testsupport::TestConnectString().c_str(), 0, false), 1);
        return connection;
    }

    ShellApp app;
};

// What Logout does depends on which connection is active. The active one's own name only switches
// back to the first, so Sales must be logged out a second time, when it is no longer active,
// before it closes. Names match whatever their case.
TEST_F(Connections, LogoutSwitchesBackToTheFirstAndClosesOnlyOthers)
{
    sSqlManager* first = app.GetFirstConnect();
    sSqlManager* sales = OpenNamed("Sales");
    ASSERT_EQ(app.GetActiveConnect(), sales);

    // The active connection's own name: only the first becomes active again.
    EXPECT_EQ(app.Logout("SALES"), 0);
    EXPECT_EQ(app.GetActiveConnect(), first);
    EXPECT_EQ(app.Connections().GetSize(), 2);

    // The first connection's name while another is active: switched away, nothing closed.
    EXPECT_EQ(app.SetActiveConnect("sales"), 1);
    EXPECT_EQ(app.Logout("Main"), 1);
    EXPECT_EQ(app.GetActiveConnect(), first);
    EXPECT_TRUE(first->IsOpen());
    EXPECT_EQ(app.Connections().GetSize(), 2);

    // Another connection's name: it is closed and leaves the list.
    EXPECT_EQ(app.Logout("sales"), 1);
    EXPECT_EQ(app.Connections().GetSize(), 1);
    EXPECT_EQ(app.GetConnect("sales"), nullptr);
    EXPECT_EQ(app.GetActiveConnect(), first);

    EXPECT_EQ(app.Logout("nobody"), 0);
    EXPECT_EQ(app.SetActiveConnect("nobody"), -1);
    // A lower bound, so additional title refreshes do not fail the test.
    EXPECT_GE(app.titleRefreshes, 5);
}

TEST_F(Connections, AClosedConnectionIsDroppedAndAnOlderOneOfTheNameFound)
{
    // The names differ only in case, and in Cyrillic, so the comparison has to fold more than
    // ASCII letters. The list is first, older, newer at 0, 1, 2.
    sSqlManager* older = OpenNamed("Склад");
    sSqlManager* newer = OpenNamed("склад");
    newer->Close();
    // Starts at -1 so that the expected 1 can only have been written by the look-up.
    int index = -1;
    EXPECT_EQ(app.Connections().FindConnection("СКЛАД", &index), older);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(app.Connections().GetSize(), 2) << "the closed one is gone";
    EXPECT_EQ(app.GetActiveConnect(), app.GetFirstConnect())
        << "the active slot left with the deleted connection";
}

// GetThreadConnect and GetResourceConnect agree while the thread slot is filled. With the slot
// empty GetThreadConnect falls back to the active connection, while GetResourceConnect gives
// nullptr.
TEST_F(Connections, TheThreadConnectionIsAClonePresentOrAbsent)
{
    sSqlManager* thread = app.GetThreadConnectPtr();
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(thread->IsOpen());
    EXPECT_NE(thread, app.GetFirstConnect());
    EXPECT_EQ(app.GetThreadConnect(), thread);
    EXPECT_EQ(app.GetResourceConnect(), thread);

    // A thread connect text that cannot open leaves the slot empty.
    char program[] = "QuorHost";
    // Braces let a connect-string value hold a semicolon, so the password here is "ab;c" and does
    // not end at the first ";". The handler below checks that the error box does not show it.
    char text[] = "-J:Driver={No Such Driver};Database=x;PWD={ab;c}";
    // Laid out like argv: the closing nullptr is not part of the count of 2.
    char* arguments[] = {program, text, nullptr};
    CRunCommandLineInfo info;
    testing::internal::CaptureStderr();
    info.ParseCommandLine(2, arguments);
    testing::internal::GetCapturedStderr();
    app.ApplyCommandLine(info);
    // The answer is queued before the open, because the box is modal and would otherwise wait for
    // a user.
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.text.find("ab;c"), std::string::npos) << box.text;
    });
    EXPECT_FALSE(app.OpenThreadConnect());
    EXPECT_EQ(app.GetThreadConnectPtr(), nullptr);
    EXPECT_EQ(app.GetResourceConnect(), nullptr);
    EXPECT_EQ(app.GetThreadConnect(), app.GetActiveConnect());
}

TEST_F(Connections, TheOdbcTraceCommandsNeedTheFirstConnectionOpen)
{
    ui::CommandRouter& commands = app.Commands();
    QAction& trace = commands.Action(CLaunchpadApp::ID_ODBC_TRACE);
    QAction& file = commands.Action(CLaunchpadApp::ID_ODBC_TRACE_FILE);
    commands.UpdateCommands();
    EXPECT_TRUE(trace.isEnabled());
    EXPECT_FALSE(trace.isChecked());
    EXPECT_EQ(trace.text(), QStringLiteral(u"Включить"));
    EXPECT_TRUE(file.isEnabled());
    app.GetFirstConnect()->Close();
    // The actions are read again only after another update, as closing the connection is not
    // itself expected to change them.
    commands.UpdateCommands();
    EXPECT_FALSE(trace.isEnabled());
    EXPECT_FALSE(file.isEnabled());
}

TEST_F(Connections, LookUpBrowsersAreReusedWhileTheirDocumentsAreOpen)
{
    sLUArray& lookUps = app.LookUpDocuments();
    auto* first = dynamic_cast<CLaunchpadDoc*>(app.browsers->CreateNewDocument());
    auto* second = dynamic_cast<CLaunchpadDoc*>(app.browsers->CreateNewDocument());
    // The table lives on the stack, so no document may delete it; this is why the ownership bit
    // matters at the end of the test.
    sTable records(app.GetFirstConnect());
    sTable* table = &records;
    first->SetsTable(table);
    QObject owner;
    first->m_lookUpOwner = &owner;
    // SetDocument gives the entry's index: 0 for the first document, 1 for the second, and 0 again
    // when the first is repeated.
    EXPECT_EQ(lookUps.SetDocument(first, "SELECT * FROM a"), 0);
    EXPECT_EQ(lookUps.SetDocument(second, "SELECT * FROM b"), 1);
    EXPECT_EQ(lookUps.SetDocument(first, "SELECT * FROM a"), 0) << "one entry a document";
    EXPECT_EQ(lookUps.FindFreeBySql("SELECT * FROM a"), nullptr) << "owned";
    // An entry counts as free only while its document has no owner. Releasing clears the owner,
    // and the same SQL text then finds the document that was refused a moment ago.
    lookUps.ReleaseDocument(first, true);
    EXPECT_EQ(first->m_lookUpOwner, nullptr);
    EXPECT_EQ(lookUps.FindFreeBySql("SELECT * FROM a"), first);
    EXPECT_EQ(lookUps.FindByTable(table), first);

    // A document the template no longer holds drops its entry unread.
    delete second;
    EXPECT_EQ(lookUps.FindFreeBySql("SELECT * FROM b"), nullptr);
    EXPECT_EQ(lookUps.GetSize(), 1);

    // The document now claims the stack table. CloseByTable must take the bit away before the
    // document is destroyed.
    first->SetDocState(CLaunchpadDoc::OwnsTable);
    lookUps.CloseByTable(table);
    EXPECT_EQ(lookUps.GetSize(), 0);
    EXPECT_EQ(first->GetDocState() & CLaunchpadDoc::OwnsTable, 0u);
    // Deferred deletions normally wait for the event loop, which does not run here, so they are
    // delivered by hand before the template's list is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(app.browsers->Documents().empty()) << "the document was closed";
}

class Roles : public Connections
{
protected:
    void SetUp() override
    {
        const std::string suffix = testsupport::TestDatabaseName();
        // The database name in the suffix keeps runs on differently named databases from asking
        // for the same role names.
        m_role = "Роль_" + suffix;
        m_other = "Другая_" + suffix;
        ShellApp::Outside("SELECT tsql.create_application_role('" + m_role + "', 'тайна');"
                          "SELECT tsql.create_application_role('" + m_other + "', 'иная')");
    }
    // The same names are created again for the next test, so they must be dropped here. This also
    // runs after a failed ASSERT, and while the application and its connections still exist.
    void TearDown() override
    {
        ShellApp::Outside("SELECT tsql.drop_application_role('" + m_role + "');"
                          "SELECT tsql.drop_application_role('" + m_other + "')");
    }
    shell::TAppRole Role(const std::string& name, const char* password) const
    {
        shell::TAppRole role;
        role.m_strName = name;
        role.m_strPassword = password;
        return role;
    }
    std::string m_role;
    std::string m_other;
};

// The thread and first connections have the role before the second refuses, and they keep it: a
// refusal does not undo the earlier steps.
TEST_F(Roles, TheRoleGoesOnEveryConnectionUntilTheFirstRefusal)
{
    sSqlManager* second = OpenNamed("second");
    sSqlManager* third = OpenNamed("third");
    // The second connection holds another role: it refuses, and the walk stops there.
    second->SetAppRole(m_other.c_str(), "иная");
    EXPECT_FALSE(app.SetAppRole(Role(m_role, "тайна")));
    EXPECT_TRUE(app.GetThreadConnectPtr()->IsSetRole());
    EXPECT_TRUE(app.GetFirstConnect()->IsSetRole());
    EXPECT_FALSE(third->IsSetRole()) << "after the refusal nothing more is tried";

    // The third connection is active, being opened last, so this closes the second instead of just
    // switching away from it. The next walk also meets connections that already hold the role, and
    // these must not count as refusals.
    app.Logout("second");
    EXPECT_TRUE(app.SetAppRole(Role(m_role, "тайна")));
    EXPECT_TRUE(third->IsSetRole());
}

TEST_F(Roles, TheInterpretersRoleRequestReachesConnectionsOutsideTheHostsSlots)
{
    sSqlManager* second = OpenNamed("second");
    sSqlManager* third = OpenNamed("third");
    app.ResetActiveConnect();
    // The named connections are in the application's list alone, in no slot of the host.
    EXPECT_TRUE(app.SetAppRoleOnConnections(m_role.c_str(), "тайна"));
    for (sSqlManager* connection : {app.GetThreadConnectPtr(), app.GetFirstConnect(), second, third})
        EXPECT_TRUE(connection->IsSetRole()) << connection->GetName();

    // A connection holding another role refuses: the answer is false.
    sSqlManager* fourth = OpenNamed("fourth");
    fourth->SetAppRole(m_other.c_str(), "иная");
    EXPECT_FALSE(app.SetAppRoleOnConnections(m_role.c_str(), "тайна"));
}

TEST_F(Roles, TheReportConnectionIsACloneOfTheFirstWithItsRole)
{
    // The role is set before the report connection is first asked for, so the clone has to take it
    // over when it is opened.
    ASSERT_TRUE(app.SetAppRole(Role(m_role, "тайна")));
    sSqlManager* report = app.GetReportConnect();
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->IsOpen());
    EXPECT_NE(report, app.GetFirstConnect());
    EXPECT_EQ(report->GetConnect(), app.GetFirstConnect()->GetConnect());
    EXPECT_TRUE(report->IsSetRole());
    EXPECT_EQ(app.GetReportConnect(), report) << "opened once";
}

}
