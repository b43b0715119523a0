// A package of the demo application from end to end on the fixture: its objects exported
// into Other, its table's script in Scripts, its rows unloaded through psql, the package
// built by the build job and installed by quor-install-package into a fresh repository,
// then compared with the source object by object.
#include "AnsweringHost.h"
#include "RepositoryFixture.h"

#include <quorbundler/PackItems.h>
#include <quorbundler/ProjectItems.h>
#include <quorbundler/ProjectJobs.h>
#include <quorbundler/TableUnload.h>

#include <demo/DemoApplication.h>
#include <folders/Folders.h>
#include <quorcore/CAnimation.h>
#include <quormover/CExpManager.h>
#include <quormover/ExpObject.h>
#include <scripts/ScriptFunctions.h>
#include <stockroom/BRType.h>
#include <stockroom/CompareObjects.h>
#include <testing/DatabaseQuery.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <ui/MessageBoxStyles.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace fs = std::filesystem;

namespace {

class EndToEnd : public samples::TwoRepositories
{
protected:
    // Every row of a table read from outside, in the order of their texts.
    static std::string Rows(const std::string& database, const std::string& table)
    {
        return testsupport::QueryOnServer(
            database, "SELECT string_agg(t::text, '~' ORDER BY t::text) FROM dbo." + table + " t");
    }
};

}

TEST_F(EndToEnd, TheDemoApplicationInstalledIsTheSameObjectByObject)
{
    Run("DELETE FROM dbo.xmodule_object; DELETE FROM dbo.xmodules; DELETE FROM dbo.xobjects; "
        "DELETE FROM dbo.ximage; DELETE FROM dbo.xapp; DELETE FROM dbo.xdevelopers; "
        "DROP TABLE IF EXISTS dbo.demo_log");
    std::string message;
    ASSERT_EQ(demo::MakeDemoApplication(db, message, demo::TestMovements), demo::Outcome::Made) << message;
    // Cyrillic, an apostrophe, a tab, a backslash, a line break and NULLs; a gap in the ids.
    Run("INSERT INTO dbo.demo_log (station, note, logged) VALUES "
        "(1, E'Журнал O''K\\tтаб\\\\слеш\\nстрока', '2026-01-02 03:04:05.678'), "
        "(NULL, NULL, '2026-01-02 03:04:06'), (2, 'удалена', '2026-01-02 03:04:07'), "
        "(3, E'\\\\N', '2026-01-02 03:04:08'), (NULL, '', '2026-01-02 03:04:09')");
    Run("DELETE FROM dbo.demo_log WHERE note = 'удалена'");
    const std::string highest = Value("SELECT MAX(id) FROM dbo.demo_log");

    // The project: a new installation, the developer of the demo.
    std::string project;
    ASSERT_TRUE(CreateProjectFiles(testsupport::ProcessFolder(), "DemoPackage", project).IsOk());
    const std::string folder = ProjectFolderOf(project);
    TFilePackageHeader header;
    TSegmentData0 segment;
    header.SetFileName(project);
    segment.SetFileName(project);
    header.ReadFromFile();
    segment.ReadFromFile();
    header.m_header.m_strDevId = demo::DeveloperId;
    segment.m_database.m_nInstallType = 0;
    segment.m_license.m_bUseDlg = 0;   // the wizard is not this installer's
    ASSERT_TRUE(header.WriteToFile());
    ASSERT_TRUE(segment.WriteToFile());

    // Other: the module, its members, its icon, the developer and the application.
    {
        ExpInOut io;
        io.m_pDatabase = &db;
        CExpManager manager(io);
        manager.m_strDevID = demo::DeveloperId;
        manager.m_strCompany = "Quor";
        manager.m_strComment = "Демонстрация";
        manager.m_bIncludeModuleLinks = true;
        manager.m_installLists[1].Add(CreateExpObject({BRTypeModule, demo::ModuleCode, "", ""}));
        for (const auto& row : testsupport::QueryRows(
                 db, "SELECT id_objecttype, objectname FROM dbo.xobjects ORDER BY 1, 2",
                 odbc::TextDialect::Native)) {
            manager.m_installLists[0].Add(CreateExpObject(
                {std::stoi(row[0].value_or("0")), row[1].value_or(""), "", ""}));
        }
        manager.m_installLists[3].Add(CreateExpObject({14, "DEMO", "", demo::DeveloperId}));
        auto developer = std::make_unique<ExpDeveloper>();
        developer->DevId = demo::DeveloperId;
        manager.m_developers.Add(std::move(developer));
        auto application = std::make_unique<ExpApp>();
        application->AppName = demo::ApplicationName;
        manager.m_applications.Add(std::move(application));
        // The progress window is shown first, so that the driver holds it while the export
        // runs inside; the report box follows.
        testsupport::ModalDriver driver;
        bool done = false;
        eExpErrState exported = eExpErrFailure;
        driver.HandleDialog<CDlgAnimate>([&](CDlgAnimate&) {
            exported = manager.ExportToFile(folder + "/Other/Demo.qxe");
            done = true;
        });
        driver.AnswerMessageBox(IDOK);
        CAnimation::BeginAnimation("Компиляция файла экспорта", "", "", false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 120000));
        ASSERT_TRUE(IsExpSuccess(exported));
    }
    // Scripts: the table's script from the script generator.
    std::string script;
    const scripts::TErrState scripted =
        GetSqlScriptObject(db, eSqlTables, "demo_log", script, true);
    ASSERT_EQ(scripted.code, 0) << scripted.text;
    WriteFile(folder + "/Scripts/01 demo_log.sql", script);
    // BCP: the rows through psql.
    fs::create_directories(folder + "/BCP/Demo");
    TPackBcpGroup group;
    group.SetFileName(folder + "/BCP/Demo/bcp.ini");
    group.m_nBeforeIns = 1;
    group.m_strSchema = "dbo";
    group.m_strWith = "";   // COPY's defaults, for the unload and the installer alike
    ASSERT_TRUE(group.WriteToFile());
    AnsweringHost host;
    host.project = project;
    UnloadBcp(host, db, folder, {"", "dbo", "Demo", "", {"demo_log"}});
    ASSERT_TRUE(host.questions.empty()) << Joined(host.log);
    ASSERT_TRUE(fs::exists(folder + "/BCP/Demo/demo_log.bcp")) << Joined(host.log);

    // The build job, then the installer into the fresh repository.
    host.answer = false;
    CompilePackage(host);
    ASSERT_TRUE(host.errors.empty()) << Joined(host.log);
    const std::string package = folder + "/Release/Install.qxi";
    ASSERT_TRUE(fs::exists(package)) << Joined(host.log);
    const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
    QProcess installer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUOR_INSTALL_CONNECT"),
                       QString::fromStdString(testsupport::ServerConnectString(
                           otherName, server.login, server.password, "QuorInstall")));
    installer.setProcessEnvironment(environment);
    installer.setProcessChannelMode(QProcess::MergedChannels);
    installer.start(QStringLiteral(QUOR_INSTALL_PROGRAM),
                    QStringList{QString::fromUtf8(folders::ToOsPath(package).c_str())});
    ASSERT_TRUE(installer.waitForFinished(120000));
    ASSERT_EQ(installer.exitCode(), 0) << installer.readAll().toStdString();

    // Object by object: the module and each of its members.
    CQueryObjectCompare module;
    module.m_objectType = BRTypeModule;
    module.m_mode = CQueryObjectCompare::ModeModules;
    module.m_first = TObjectFullData(BRTypeModule, demo::ModuleCode);
    module.m_objects = {module.m_first};
    EXPECT_EQ(CompareObjects(&db, &other, module), eCompareEqual);
    const auto members = testsupport::QueryRows(
        db, "SELECT id_objecttype, objectname FROM dbo.xmodule_object ORDER BY 1, 2",
        odbc::TextDialect::Native);
    // Every object of the demo belongs to its module.
    const auto objects = testsupport::QueryRows(db, "SELECT count(*) FROM dbo.xobjects",
                                                odbc::TextDialect::Native);
    ASSERT_FALSE(members.empty());
    ASSERT_EQ(std::to_string(members.size()), objects.at(0).at(0).value_or(""));
    for (const auto& row : members) {
        SCOPED_TRACE(row[1].value_or(""));
        CQueryObjectCompare member;
        member.m_objectType = std::stoi(row[0].value_or("0"));
        member.m_first = TObjectFullData(member.m_objectType, row[1].value_or(""));
        member.m_objects = {member.m_first};
        EXPECT_EQ(CompareObjects(&db, &other, member), eCompareEqual);
    }
    const std::string source = testsupport::TestDatabaseName();
    EXPECT_EQ(Rows(otherName, "xmodule_object"), Rows(source, "xmodule_object"));
    for (const char* table : {"xapp", "xdevelopers", "ximage"}) {
        SCOPED_TRACE(table);
        EXPECT_NE(Rows(source, table), "(null)");
        EXPECT_EQ(Rows(otherName, table), Rows(source, table));
    }
    // The table column by column, then the next id above the highest one loaded.
    const std::string columns =
        "SELECT string_agg(column_name || ' ' || data_type || ' ' || is_nullable, ', ' ORDER "
        "BY ordinal_position) FROM information_schema.columns WHERE table_schema = 'dbo' AND "
        "table_name = 'demo_log'";
    EXPECT_EQ(testsupport::QueryOnServer(otherName, columns),
              testsupport::QueryOnServer(source, columns));
    for (const auto& row : testsupport::QueryRows(
             db, "SELECT column_name FROM information_schema.columns WHERE table_schema = "
                 "'dbo' AND table_name = 'demo_log'",
             odbc::TextDialect::Native)) {
        const std::string column = row[0].value_or("");
        SCOPED_TRACE(column);
        const std::string values = "SELECT string_agg(COALESCE(quote_literal(" + column
            + "), 'NULL'), ', ' ORDER BY id) FROM dbo.demo_log";
        EXPECT_EQ(testsupport::QueryOnServer(otherName, values),
                  testsupport::QueryOnServer(source, values));
    }
    EXPECT_EQ(testsupport::QueryOnServer(otherName, "SELECT COUNT(*) FROM dbo.demo_log"), "4");
    const std::string next = testsupport::QueryOnServer(
        otherName, "INSERT INTO dbo.demo_log (note, logged) VALUES ('next', now()) RETURNING id");
    EXPECT_GT(std::stoi(next), std::stoi(highest));
}
