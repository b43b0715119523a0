// The driver manager's trace and the recordset trace: files, settings, the lines of the
// recordsets of a connection, and never a password in any of them.
#include <quordata/CDatabaseEx.h>
#include <quordata/CRecordsetTrace.h>
#include <waypoint/ProfilePaths.h>

#include <odbc/CDBException.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// InitWaypoint appends to the process's search list: each test starts without one.
const bool WaypointReset = testsupport::AddTestReset(waypoint::ResetProcessState);

// Gives each test an open connection, a settings file of its own naming, a folder to write in and
// the server's password to search for in the written files.
class Trace : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(InitWaypoint(nullptr, "trace.ini"), 1);
        ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
        password = testsupport::TestDatabaseServer().password;
        // File names are appended to this without a slash, so it has to end with one.
        folder = testsupport::ProcessFolder();
    }

    void TearDown() override
    {
        // Runs after a failed ASSERT too. The recordset trace file is shared by the whole class,
        // not held by one object, so if it stayed open the next OpenTraceFile would return false.
        db.SetTrace(false, true);
        CRecordsetTrace::CloseTraceFile();
    }

    std::string folder;
    std::string password;
    CDatabaseEx db;
};

TEST_F(Trace, TheTraceFileIsRememberedInTheSettings)
{
    // An empty name selects the default path, while the null further down goes back to the file
    // stored in the settings.
    CDatabaseEx::SetTraceFile("");
    std::string path;
    CDatabaseEx::GetTraceFile(path);
    EXPECT_EQ(path, "./TraceODBC.log");
    const std::string chosen = folder + "logs/a.log";
    CDatabaseEx::SetTraceFile(chosen.c_str());
    EXPECT_EQ(GetPrivateProfileStringPP("ODBC", "TraceFile", ""), chosen);
    CDatabaseEx::GetTraceFile(path);
    EXPECT_EQ(path, chosen);
    CDatabaseEx::SetTraceFile(nullptr);
    CDatabaseEx::GetTraceFile(path);
    EXPECT_EQ(path, chosen) << "the setting's file";
}

TEST_F(Trace, TracingWritesTheFileButNeverThePassword)
{
    const std::string file = folder + "odbc.log";
    CDatabaseEx::SetTraceFile(file.c_str());
    EXPECT_FALSE(db.IsTraceOn(false));
    // SetTrace returns the state before the call: false the first time, true the second.
    EXPECT_FALSE(db.SetTrace(true, false));
    EXPECT_TRUE(db.IsTraceOn(false));
    EXPECT_TRUE(db.SetTrace(true, false)) << "already on: nothing changes";
    db.ExecuteSQL("SELECT 'traced statement'");
    // A connection opened while tracing would log its connect string.
    CDatabaseEx second;
    ASSERT_TRUE(second.OpenDBEx(db));
    // This connection never calls SetTrace itself, yet its statement must be in the file: tracing
    // switched on through db covers it too.
    second.ExecuteSQL("SELECT 'second connection'");
    db.SetTrace(false, true);
    ASSERT_TRUE(testsupport::FileExists(file));
    const std::string trace = testsupport::ReadFile(file);
    EXPECT_NE(trace.find("traced statement"), std::string::npos);
    EXPECT_NE(trace.find("second connection"), std::string::npos);
    EXPECT_EQ(trace.find(password), std::string::npos);
    // A mask that stops at a semicolon would leave the rest readable: for "ab;cd" this looks for
    // "cd". Without a semicolon, find gives npos, adding 1 wraps to 0, and the whole password is
    // searched for again.
    EXPECT_EQ(trace.find(password.substr(password.find(';') + 1)), std::string::npos)
        << "nor the part after the driver manager's own mask";
}

TEST_F(Trace, TheRecordsetTraceFileSitsBesideTheDriverManagersFile)
{
    const std::string file = folder + "Logs/SQL.LOG";
    CDatabaseEx::SetTraceFile(file.c_str());
    // Only the extension is replaced: SQL.LOG gives SQL.trr in the same folder.
    EXPECT_EQ(CDatabaseEx::GetFileNameTraceRecordSets(), folder + "Logs/SQL.trr");
    CDatabaseEx::SetTraceFile((folder + "other.log").c_str());
    EXPECT_EQ(CDatabaseEx::GetFileNameTraceRecordSets(), folder + "Logs/SQL.trr")
        << "fixed at its first use";
}

TEST_F(Trace, TheListOfOpenRecordsetsHoldsTheirTextsAndNoPassword)
{
    CRecordsetTrace open(&db);
    ASSERT_TRUE(open.Open(CRecordset::forwardOnly, "SELECT 1 AS one"));
    // Constructed but never opened, so it has no statement to list.
    CRecordsetTrace closed(&db);
    const std::string file = folder + "list.trr";
    db.TraceRecordSets(file.c_str(), "");
    db.TraceRecordSets(file.c_str(), ("the message " + password).c_str());
    const std::string list = testsupport::ReadFile(file);
    // First and last position agree when the text occurs once. They would agree as well if it were
    // missing, which the check for "the message ***" rules out.
    EXPECT_EQ(list.find("Begin Message"), list.rfind("Begin Message"))
        << "an empty message writes no block, and the second list is appended";
    EXPECT_EQ(list.find("Begin List Recordsets"), 0u);
    // One list starts the file and the last one starts later, so there are at least two.
    EXPECT_NE(list.rfind("Begin List Recordsets"), 0u);
    EXPECT_NE(list.find("SELECT 1 AS one;\r\n"), std::string::npos);
    EXPECT_NE(list.find("End List Recordsets :  TickCount"), std::string::npos);
    // The password is removed in two ways: its value is emptied in the connect string, and in free
    // text it is replaced by asterisks.
    EXPECT_NE(list.find("PWD=;"), std::string::npos) << list;
    EXPECT_EQ(list.find(password), std::string::npos);
    EXPECT_NE(list.find("the message ***"), std::string::npos);
}

// Recordsets of the PostgreSQL driver read through forward-only statements (their cursor
// is the server's): their letter is F.
TEST_F(Trace, TracedRecordsetsWriteTheirOpeningAndClosing)
{
    const std::string file = folder + "recordsets.trr";
    ASSERT_TRUE(CRecordsetTrace::OpenTraceFile(file.c_str()));
    EXPECT_FALSE(CRecordsetTrace::OpenTraceFile(file.c_str())) << "already open";
    // Only recordsets of connections registered here are written; the connection opened further
    // down is not registered, so its statement must be absent.
    CRecordsetTrace::AddTracedHDBC(db.m_hdbc);
    {
        // The string is overwritten and destroyed before any recordset opens, so the trace must
        // hold its own copy of the letters and not the pointer.
        std::string letters = "F";
        CRecordsetTrace::SetGlobalCursorsTrace(letters.c_str());
        letters = "xxxxxx";
    }
    CRecordsetTrace traced(&db);
    ASSERT_TRUE(traced.Open(CRecordset::snapshot, "SELECT 'traced one'"));
    EXPECT_EQ(traced.GetCursorType(), 'F');
    traced.Close();
    CRecordsetTrace filtered(&db);
    // The recordset's own filter takes precedence over the global one: its cursor is F, the filter
    // asks for K, and nothing is written.
    filtered.SetCursorsTrace("K");
    ASSERT_TRUE(filtered.Open(CRecordset::snapshot, "SELECT 'not written'"));
    filtered.Close();
    CDatabaseEx other;
    ASSERT_TRUE(other.OpenDBEx(db));
    CRecordsetTrace untraced(&other);
    ASSERT_TRUE(untraced.Open(CRecordset::snapshot, "SELECT 'other connection'"));
    untraced.Close();
    CRecordsetTrace::CloseTraceFile();
    const std::string lines = testsupport::ReadFile(file);
    // O marks the opening and C the closing, followed by the cursor letter and the statement.
    EXPECT_NE(lines.find("; O; F; SELECT 'traced one';\r\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("; C; F; SELECT 'traced one';\r\n"), std::string::npos);
    EXPECT_EQ(lines.find("not written"), std::string::npos);
    EXPECT_EQ(lines.find("other connection"), std::string::npos);
}

TEST_F(Trace, AGeneralErrorDumpsTheConnectionsRecordsets)
{
    // HY000 is the general error state, raised here by the server itself when the function runs.
    db.ExecuteSQL("CREATE FUNCTION dbo.general_error() RETURNS integer LANGUAGE plpgsql AS $$ "
                  "BEGIN RAISE EXCEPTION 'general trouble' USING ERRCODE = 'HY000'; END $$",
                  odbc::TextDialect::Native);
    const std::string file = folder + "errors.trr";
    ASSERT_TRUE(CRecordsetTrace::OpenTraceFile(file.c_str()));
    CRecordsetTrace::AddTracedHDBC(db.m_hdbc);
    // Still open when the next recordset fails, so its statement belongs in the dump.
    CRecordsetTrace bystander(&db);
    ASSERT_TRUE(bystander.Open(CRecordset::snapshot, "SELECT 'bystander'"));
    CRecordsetTrace failing(&db);
    EXPECT_THROW(failing.Open(CRecordset::snapshot, "SELECT dbo.general_error()"),
                 CDBException);
    CRecordsetTrace::CloseTraceFile();
    const std::string lines = testsupport::ReadFile(file);
    EXPECT_NE(lines.find("; ERROR; "), std::string::npos) << lines;
    EXPECT_NE(lines.find("general trouble"), std::string::npos);
    EXPECT_NE(lines.find("Begin Message :"), std::string::npos);
    EXPECT_NE(lines.find("SELECT 'bystander';"), std::string::npos);
    EXPECT_EQ(lines.find(password), std::string::npos);
}

TEST_F(Trace, TheUserChoosesTheTraceFile)
{
    const std::string chosen = folder + "chosen.log";
    testsupport::ModalDriver driver;
    // The handler must be in place before SetTraceFileDlg is called, because that call does not
    // return until the dialog is closed.
    driver.HandleDialog<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral(u"Сохранять трассировку в файле..."));
        // Typed into the dialog's file name line, as a user would.
        dialog.setDirectory(QString::fromUtf8(folder.c_str()));
        // This is the object name of the line edit inside Qt's own file dialog; a native dialog
        // would have no such child.
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // Typed without an extension; the stored path must still end in chosen.log.
        name->setText(QStringLiteral("chosen"));
        // accept is protected in QFileDialog but public in QDialog. It is virtual, so the file
        // dialog's own version still runs.
        static_cast<QDialog&>(dialog).accept();
    });
    EXPECT_TRUE(CDatabaseEx::SetTraceFileDlg());
    EXPECT_EQ(GetPrivateProfileStringPP("ODBC", "TraceFile", ""), chosen);
    driver.HandleDialog<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(CDatabaseEx::SetTraceFileDlg());
}

}
