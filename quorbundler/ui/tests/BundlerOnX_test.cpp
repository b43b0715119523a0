// The package builder on an X server of its own, driven by keys as a user drives it: a
// colleague logs in, the project opens with its installer password sealed by another user,
// the colleague is told once that it cannot be read and saves the project; the password
// stays in the project as it was stored.
#include "TestDataSources.h"
#include "XSession.h"

#include <quorbundler/PackItems.h>
#include <quorbundler/ProjectItems.h>

#include <folders/Folders.h>
#include <profile/Profile.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>

#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace xsession;
namespace fs = std::filesystem;

std::string StoredPassword(const std::string& project)
{
    std::string value;
    profile::Lookup("SectionMasterLogin", "KeyMasterLoginPsw", value, project,
                    profile::Encoding::Cp1251);
    return value;
}

}

TEST(BundlerOnX, AColleagueIsToldOnceAndTheSealedPasswordStays)
{
    for (const char* program : {"xvfb-run", "Xvfb", "xauth", "xdotool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            GTEST_SKIP() << program << " is missing; tools/setup installs xvfb, xauth and xdotool";
    testdata::WriteTestDataSources();
    std::string project;
    ASSERT_TRUE(CreateProjectFiles(testsupport::ProcessFolder(), "Shared", project).IsOk());
    {
        TSegmentData0 segment;
        segment.SetFileName(project);
        segment.ReadFromFile();
        segment.m_login.m_strPassword = "owner's secret";
        ASSERT_TRUE(segment.WriteToFile());
    }
    const std::string sealed = StoredPassword(project);
    ASSERT_FALSE(sealed.empty());
    QTemporaryDir passwords;
    const std::string passwordFile = passwords.path().toStdString() + "/password";
    testsupport::WriteFile(passwordFile, testsupport::TestDatabasePassword() + "\n");

    // The colleague's settings, and with them their key, in a folder of their own; the
    // machine's locale, nothing naming a language: the program speaks Russian by itself.
    // (This process shows nothing, so it keeps them too.)
    XSession x;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        ::unsetenv(name);
    ::setenv("LANG", "C.UTF-8", 1);
    const std::string owner = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    QTemporaryDir colleague;
    ::setenv("XDG_DATA_HOME", colleague.path().toLocal8Bit().constData(), 1);
    const bool started = x.Start(QUOR_BUNDLER_PROGRAM, QStringLiteral("-p:")
                                     + QString::fromStdString(project),
                                 passwordFile, QStringLiteral("us"));
    ::setenv("XDG_DATA_HOME", owner.c_str(), 1);
    ASSERT_TRUE(started) << x.output.toStdString();

    // The login: the data source first, the user and the password below it.
    const QString login = x.NewWindow({}, 90s);
    ASSERT_FALSE(login.isEmpty()) << "no login window\n" << x.output.toStdString();
    x.Grab("bundler-x-login.png");
    x.Keys(login, {QStringLiteral("Tab")});
    x.Type(login, QString::fromStdString(testsupport::TestDatabaseLogin()));
    x.Keys(login, {QStringLiteral("Tab")});
    x.Type(login, QString::fromStdString(testsupport::TestDatabasePassword()));
    x.Grab("bundler-x-login-typed.png");
    x.Keys(login, {QStringLiteral("Return")});
    ASSERT_TRUE(x.Gone(login, 60s)) << x.output.toStdString();

    // The main window opens the project as it starts, and says once, before it shows, that
    // the password cannot be read.
    const QString notice = x.NewWindow({}, 90s);
    ASSERT_FALSE(notice.isEmpty()) << "no notice of the password\n" << x.output.toStdString();
    x.Grab("bundler-x-password-notice.png");
    x.Keys(notice, {QStringLiteral("Return")});
    ASSERT_TRUE(x.Gone(notice, 30s));
    const QString main = x.Named(QStringLiteral("^QuorBundler - "), 90s);
    ASSERT_FALSE(main.isEmpty()) << "no main window\n" << x.output.toStdString();
    x.Settled();
    EXPECT_EQ(x.Windows(), QStringList{main}) << "a second notice";
    x.Grab("bundler-x-project.png");

    // Saved from the keyboard: every node of the project is written again.
    const auto written = fs::last_write_time(folders::ToOsPath(project));
    x.Keys(main, {QStringLiteral("ctrl+s")});
    ASSERT_TRUE(WaitUntil([&] { return fs::last_write_time(folders::ToOsPath(project)) != written; },
                          30s))
        << "the project was not saved";
    x.Settled();
    EXPECT_EQ(x.Windows(), QStringList{main});
    EXPECT_EQ(StoredPassword(project), sealed);

    // The first tool button's tip, from the Russian table.
    x.X({QStringLiteral("mousemove"), QStringLiteral("--window"), main, QStringLiteral("32"),
         QStringLiteral("50")});
    const QString tip = x.NewWindow({main}, 30s);
    EXPECT_FALSE(tip.isEmpty()) << "no tip over the tool button";
    x.Grab("bundler-x-tip.png");

    TPackMasterLogin item;
    item.SetFileName(project);
    item.ReadFromFile();
    EXPECT_FALSE(item.m_bPasswordUnreadable);
    EXPECT_EQ(item.m_strPassword, "owner's secret");
}
