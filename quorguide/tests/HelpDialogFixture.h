// The help dialogs' tests: the current developer set, a connection to the fixture's
// database, the recording help platform, and stored copies of the test help file.
#pragma once
#include <quorguide/CRookHelpAssistant.h>
#include <quorguide/HelpPlatform.h>

#include "RecordingHelp.h"

#include <quorcore/CErrorHandler.h>
#include <waypoint/FolderPaths.h>
#include <waypoint/ProfilePaths.h>

#include <odbc/CDatabase.h>
#include <testing/DatabaseQuery.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <ui/Resources.h>

#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quorguidetest {

inline constexpr const char* Developer = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";
inline constexpr const char* OtherDeveloper = "a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11";

class HelpDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        waypoint::ResetProcessState();
        ui::SetUiLanguage(ui::Language::Russian);
        ASSERT_EQ(InitWaypoint(nullptr, "help.ini"), 1);
        WritePrivateProfileStringPP("DEVELOPER", "DevID", Developer);
        ASSERT_TRUE(m_db.OpenEx(testsupport::TestConnectString().c_str()));
        quorguide::SetHelpPlatform(&m_platform);
    }
    void TearDown() override
    {
        quorguide::SetHelpPlatform(nullptr);
        WritePrivateProfileStringPP("DEVELOPER", nullptr, nullptr);
    }
    // Copies the test help file under the name into the test's folder; its path.
    std::string CopyHelpFile(const std::string& name)
    {
        const std::string path = m_folder.Path() + name;
        std::filesystem::copy_file(QUOR_TEST_HELP_FILE, path,
                                   std::filesystem::copy_options::overwrite_existing);
        return path;
    }
    // Stores the test help file under each name, for the developer (null: the current one).
    void StoreFiles(const std::vector<std::string>& names, const char* developer = nullptr)
    {
        CRookHelpAssistant assistant(&m_db, &m_errors, nullptr);
        for (const std::string& name : names)
            ASSERT_TRUE(assistant.LoadFile(CopyHelpFile(name).c_str(), developer));
    }
    std::string Query(const std::string& sql)
    {
        return testsupport::QueryOnServer(testsupport::TestDatabaseName(), sql);
    }
    static void SavePicture(QWidget& window, const char* name)
    {
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
        EXPECT_TRUE(window.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/")
                                       + QString::fromLatin1(name) + QStringLiteral(".png")));
    }

    testsupport::TemporaryFolder m_folder;
    CDatabase m_db;
    CErrorHandler m_errors{std::string("Help")};
    RecordingHelpPlatform m_platform;
};

}
