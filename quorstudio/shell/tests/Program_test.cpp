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

#include <gtest/gtest.h>

#include <cstdlib>

using namespace studiotest;

namespace {

class DesignerProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareRepository();
        CDatabaseEx database;
        ASSERT_TRUE(database.OpenEx(testsupport::TestConnectString().c_str()));
        std::string message;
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
        QStringList arguments = {QStringLiteral("-c"),
                                 QStringLiteral("exec \"$0\" \"$@\" 3<\"$PASSWORD_FILE\""),
                                 QStringLiteral(QUOR_STUDIO_PROGRAM)};
        arguments += switches;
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
    Start(process,
          {QStringLiteral("-D:QuorTest"),
           ui::ToQString("-U:" + testsupport::TestDatabaseLogin())},
          true);
    ASSERT_TRUE(process.waitForFinished(90000));
    const std::string errors = ui::FromQString(QString::fromLocal8Bit(process.readAllStandardError()));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << errors;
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
    process.setReadChannel(QProcess::StandardError);
    std::string errors;
    while (errors.find("QUOR_PASSWORD_FD") == std::string::npos
           && process.waitForReadyRead(60000))
        errors += process.readAllStandardError().toStdString();
    ASSERT_NE(errors.find("QUOR_PASSWORD_FD"), std::string::npos) << errors;
    const std::string commandLine = testsupport::ReadFile(
        "/proc/" + std::to_string(process.processId()) + "/cmdline");
    EXPECT_NE(commandLine.find("-U:"), std::string::npos);
    EXPECT_EQ(commandLine.find(password), std::string::npos) << "blanked in place";
    EXPECT_NE(commandLine.find("-P:"), std::string::npos);
    process.kill();
    process.waitForFinished(30000);
}

}
