// The QuorStudio program started as tools/run starts it: on the demo's repository through
// a data source, the password on descriptor 3; and a password on its command line gone
// from the process list.
#include "StudioTesting.h"

#include <demo/DemoApplication.h>
#include <quordata/CDatabaseEx.h>

#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <ui/QtText.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <text/Cp1251.h>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace studiotest;

namespace {

// Runs the compiled designer as a child process and judges it from outside: by its exit status,
// its error output, its entry in /proc, the rows it leaves in the repository and its log. Before
// each test SetUp fills the repository with the demo and writes the password file, and Start then
// launches the program through a shell that opens that file on descriptor 3. The child works on
// the same database as the test, so rows written before Start are its input and rows read after
// its end are its result.
class DesignerProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareRepository();
        CDatabaseEx database;
        ASSERT_TRUE(database.OpenEx(testsupport::TestConnectString().c_str()));
        std::string message;
        // A failed build of the demo ends the set-up here, with the reason in message, so no test
        // starts the program on half a repository.
        ASSERT_NE(demo::MakeDemoApplication(database, message, demo::TestMovements), demo::Outcome::Failed) << message;
        database.Close();
        ASSERT_TRUE(folder.isValid());
        passwordFile = ui::FromQString(folder.path()) + "/password";
        testsupport::WriteFile(passwordFile, testsupport::TestDatabasePassword() + "\n");
    }
    // The program with the switches; descriptor 3 reads the password file.
    void Start(QProcess& process, const QStringList& switches, bool exitAfterStart)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUOR_PASSWORD_FD"), QStringLiteral("3"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (exitAfterStart)
            environment.insert(QStringLiteral("QUOR_EXIT_AFTER_START"), QStringLiteral("1"));
        process.setProcessEnvironment(environment);
        // The shell takes the first word after the script as $0 and the rest as "$@", so the
        // program path and its switches stay separate words even with blanks in them. Since exec
        // replaces the shell, the process id QProcess knows is the program's own, which the /proc
        // check below depends on.
        QStringList arguments = {QStringLiteral("-c"),
                                 QStringLiteral("exec \"$0\" \"$@\" 3<\"$PASSWORD_FILE\""),
                                 QStringLiteral(QUOR_STUDIO_PROGRAM)};
        arguments += switches;
        // This variable is read by the shell's redirection. QProcess holds the environment as it
        // was when handed over, so the addition has to be followed by another
        // setProcessEnvironment.
        environment.insert(QStringLiteral("PASSWORD_FILE"), ui::ToQString(passwordFile));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("/bin/sh"), arguments);
        ASSERT_TRUE(process.waitForStarted(30000));
    }

    QTemporaryDir folder;
    std::string passwordFile;
};

TEST_F(DesignerProgram, StartsOnTheDemoWithThePasswordOnADescriptor)
{
    QProcess process;
    // The last argument sets QUOR_EXIT_AFTER_START, and the wait below counts on the program
    // ending without a user.
    Start(process,
          {QStringLiteral("-D:QuorTest"),
           ui::ToQString("-U:" + testsupport::TestDatabaseLogin())},
          true);
    ASSERT_TRUE(process.waitForFinished(90000));
    const std::string errors = ui::FromQString(QString::fromLocal8Bit(process.readAllStandardError()));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << errors;
    // This name in the error output is what the next test waits for after a -P: switch; with the
    // password on the descriptor it has to be absent.
    EXPECT_EQ(errors.find("QUOR_PASSWORD_FD"), std::string::npos) << errors;
}

TEST_F(DesignerProgram, APasswordOnTheCommandLineLeavesTheProcessList)
{
    const std::string password = testsupport::TestDatabasePassword();
    QProcess process;
    Start(process,
          {QStringLiteral("-D:QuorTest"), ui::ToQString("-U:" + testsupport::TestDatabaseLogin()),
           ui::ToQString("-P:" + password)},
          false);
    // waitForReadyRead watches the current read channel, which is standard output by default;
    // without the switch the loop would not wake for the message.
    process.setReadChannel(QProcess::StandardError);
    std::string errors;
    // The message may arrive in pieces, so the text is gathered until the name is complete. A
    // timeout or the end of the program also leaves the loop, and the assertion then shows what
    // was received.
    while (errors.find("QUOR_PASSWORD_FD") == std::string::npos
           && process.waitForReadyRead(60000))
        errors += process.readAllStandardError().toStdString();
    ASSERT_NE(errors.find("QUOR_PASSWORD_FD"), std::string::npos) << errors;
    const std::string commandLine = testsupport::ReadFile(
        "/proc/" + std::to_string(process.processId()) + "/cmdline");
    // The login switch is the control: finding it shows that the real command line was read, so
    // the missing password below is not just the result of an empty read.
    EXPECT_NE(commandLine.find("-U:"), std::string::npos);
    EXPECT_EQ(commandLine.find(password), std::string::npos) << "blanked in place";
    EXPECT_NE(commandLine.find("-P:"), std::string::npos);
    // This run was started without the exit variable, so the test has to end it.
    process.kill();
    process.waitForFinished(30000);
}

TEST_F(DesignerProgram, ABatchRunCompilesTheDemosProceduresIntoItsLogAndEnds)
{
    const std::string log = ui::FromQString(folder.path()) + "/batch.log";
    // Emptied once, before both cases. The refused version has to come first, because it expects
    // DEMO_WORDS still uncompiled and the matching version fills it.
    RunSql("UPDATE dbo.xobjects SET compileddata = NULL WHERE id_objecttype = 12");
    // The version the program's own library has, as the designer reads it.
    std::string version;
    {
        // The version is asked of a designer inside the test process, so the second case follows
        // the library in use. The scope ends that designer before the batch runs start.
        CRookDesignerApp probe;
        ASSERT_TRUE(StartDesigner(probe, LoginArguments()).started);
        version = probe.ZLibraryVersion();
        probe.ExitInstance();
    }
    struct Case
    {
        const char* name;
        std::string arguments;
        int status;
        const char* compiled;
    };
    const Case cases[] = {
        {"another version", "9.99.99.999,1", 2, "0"},
        {"the library's version", version + ",1", 0, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One action is left in the table for each run, so the exit status belongs to this case's
        // version alone.
        RunSql("DELETE FROM dbo.xdeferredaction");
        RunSql("INSERT INTO dbo.xdeferredaction (command, arguments, description) VALUES "
               "('CompileZ', '" + c.arguments + "', 'Перекомпиляция')");
        QProcess process;
        Start(process,
              {QStringLiteral("-D:QuorTest"),
               ui::ToQString("-U:" + testsupport::TestDatabaseLogin()),
               ui::ToQString("/a:" + log)},
              false);
        ASSERT_TRUE(process.waitForFinished(90000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), c.status)
            << ui::FromQString(QString::fromLocal8Bit(process.readAllStandardError()));
        EXPECT_EQ(Query("SELECT count(*) FROM dbo.xobjects WHERE id_objecttype = 12 AND "
                        "objectname = 'DEMO_WORDS' AND compileddata IS NOT NULL"),
                  c.compiled);
        const std::string text = text::Utf8ToCp1251(testsupport::ReadFile(log));
        // The description is expected in the log for both cases, also when the version is refused
        // with status 2; the line about the saved object is expected for status 0.
        EXPECT_NE(text.find("\t- 000 Перекомпиляция\r\n"), std::string::npos) << text;
        if (c.status == 0) {
            EXPECT_NE(text.find("  Объект: 'DEMO_WORDS'\tсохранен.\r\n"), std::string::npos)
                << text;
        }
    }
}

}
