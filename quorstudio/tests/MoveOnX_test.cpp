// An application moved to other repositories as a user moves it, under an X server of its
// own, driven by keys and clicks: three repositories made by tools/create-repository, the
// demo written into the first by its program; the designer on the first refuses an export
// until its developer id is set in the developer dialog, then exports the demo's module with
// its objects, links, icon, developer and application, its protocol in the output window; a
// second designer imports the file into the second repository and its object manager shows
// the module under its application at once; quor-install-package installs the same file, in
// a package, into the third. A second connection finds the three equal, column by column
// (dates to the second: the export file's scripts carry them so).
#include "DesignerOnX.h"

#include <demo/DemoApplication.h>

#include <quorbundler/PackItems.h>
#include <quorbundler/ProjectItems.h>
#include <quorbundler/TPackageBuilder.h>

#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace designerx;
namespace fs = std::filesystem;

// The environment of the server's programs for the test's login.
QProcessEnvironment ServerEnvironment()
{
    const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGHOST"), QString::fromStdString(server.socketFolder));
    environment.insert(QStringLiteral("PGPORT"), QString::fromStdString(server.port));
    environment.insert(QStringLiteral("PGUSER"),
                       QString::fromStdString(testsupport::TestDatabaseLogin()));
    environment.insert(QStringLiteral("PGPASSWORD"),
                       QString::fromStdString(testsupport::TestDatabasePassword()));
    environment.insert(QStringLiteral("PGPASSFILE"), QStringLiteral("/dev/null"));
    environment.insert(QStringLiteral("QUOR_BUILD_DIR"), QStringLiteral(QUOR_BUILD_FOLDER));
    return environment;
}

// A program run to its end with the additions to the server's environment; its output when
// it failed, else empty.
std::string RunProgram(const QString& program, const QStringList& arguments,
                       const QProcessEnvironment& additions = {})
{
    QProcessEnvironment environment = ServerEnvironment();
    for (const QString& name : additions.keys())
        environment.insert(name, additions.value(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(240000))
        return program.toStdString() + " did not end";
    const std::string output = QString::fromLocal8Bit(process.readAll()).toStdString();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0
               ? std::string()
               : program.toStdString() + " failed:\n" + output;
}

// The three repositories, dropped again whatever became of the test.
struct Repositories
{
    std::vector<std::string> names;
    Repositories()
    {
        const std::string base = testsupport::TestDatabaseName() + "_move";
        for (const char* suffix : {"1", "2", "3"})
            names.push_back(base + suffix);
        Drop();
    }
    ~Repositories() { Drop(); }
    void Drop()
    {
        for (const std::string& name : names)
            testsupport::ExecuteOnServer("postgres",
                                         "DROP DATABASE IF EXISTS \"" + name + "\" WITH (FORCE)");
    }
};

// What a second connection reads of the moved application in a repository: every column of
// each row, binary ones by their digest, the identities left out.
std::vector<std::string> MovedRows(const std::string& database)
{
    const char* members = "(id_objecttype, objectname) IN (SELECT id_objecttype, objectname "
                          "FROM dbo.xmodule_object WHERE modulecode = 'DEMO')";
    const std::vector<std::string> selects = {
        std::string("SELECT id_objecttype, objectname, description, creator, "
                    "date_trunc('second', createdate), editor, date_trunc('second', editdate), "
                    "link, filename, md5(objectdata), md5(compileddata), crc, devid "
                    "FROM dbo.xobjects WHERE ")
            + members,
        "SELECT modulecode, modulename, appname, creator, date_trunc('second', createdate), "
        "editor, date_trunc('second', editdate), "
        "description, link, filename, md5(objectdata), crc, devid FROM dbo.xmodules WHERE "
        "modulecode = 'DEMO'",
        "SELECT modulecode, id_objecttype, objectname FROM dbo.xmodule_object WHERE "
        "modulecode = 'DEMO'",
        "SELECT devid, name, type, size_x, size_y, md5(data) FROM dbo.ximage WHERE name = 'DEMO'",
        "SELECT devid, companyname, e_mail, md5(logotype), md5(supportlettertemplate), "
        "md5(pageabout) FROM dbo.xdevelopers",
        "SELECT appname, appver, copyrightinfo, devid FROM dbo.xapp",
    };
    std::vector<std::string> rows;
    for (const std::string& select : selects)
        rows.push_back(testsupport::QueryOnServer(
            database, "SELECT count(*) || ': ' || coalesce(string_agg(t::text, ' ~ ' ORDER BY "
                      "t::text), '') FROM (" + select + ") t"));
    return rows;
}

// The data sources of the designers: one per repository.
void WriteDataSources(const std::vector<std::string>& names)
{
    const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += "[QuorMove" + std::to_string(i + 1) + "]\nDriver=PostgreSQL ANSI\nServername="
                + server.socketFolder + "\nPort=" + server.port + "\nDatabase=" + names[i]
                + "\n\n";
    testsupport::WriteFile(std::getenv("ODBCINI"), text);
}

// The designer on a data source, as a user of a machine of their own: their settings and
// documents in the folder.
std::string StartDesigner(XSession& x, const QString& dataSource, const QString& machine,
                          QString& main)
{
    QDir().mkpath(machine + QStringLiteral("/data"));
    QDir().mkpath(machine + QStringLiteral("/documents"));
    QProcessEnvironment additions;
    additions.insert(QStringLiteral("XDG_DATA_HOME"), machine + QStringLiteral("/data"));
    additions.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), machine + QStringLiteral("/documents"));
    const std::string passwordFile = demotest::PasswordFile(x.folder.path().toStdString());
    if (!x.StartShell(QStringLiteral("\"$0\" -D:%1 -U:\"$1\" 3<\"$2\"").arg(dataSource),
                      {QStringLiteral(QUOR_STUDIO_PROGRAM),
                       QString::fromStdString(testsupport::TestDatabaseLogin()),
                       QString::fromStdString(passwordFile)},
                      additions, QStringLiteral("us")))
        return "the designer did not start\n" + x.output.toStdString();
    main = x.NewWindow({}, 90s);
    if (main.isEmpty())
        return "no main window\n" + x.output.toStdString();
    x.Settled();
    if (!PlaceMainWindow(x, main))
        return "the main window would not be placed";
    return {};
}

// "Справочники", "Базовые объекты" (the second last entry), then its item (0 export, 1
// import): the window that opens. Empty when none did.
QString BaseObjectsItem(XSession& x, const QString& main, int item)
{
    x.Keys(main, {QStringLiteral("alt+Cyrillic_es")});
    const QString menu = x.NewWindow({main}, 20s);
    if (menu.isEmpty())
        return {};
    x.Keys({}, {QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Right")});
    x.Settled();
    QStringList keys;
    for (int i = 0; i < item; ++i)
        keys << QStringLiteral("Down");
    keys << QStringLiteral("Return");
    x.Keys({}, keys);
    if (!x.Gone(menu, 20s))
        return {};
    return x.NewWindow({main}, 60s);
}

// The window's title in UTF-8.
std::string Title(XSession& x, const QString& window)
{
    return x.X({QStringLiteral("getwindowname"), window}).toStdString();
}

// A text of the test's own in UTF-8, as xdotool gives the titles.
std::string Utf8(const QString& text)
{
    return text.toStdString();
}

// The settings file a designer of the machine wrote; empty while there is none.
std::string SettingsText(const QString& machine)
{
    QDirIterator found(machine + QStringLiteral("/data"), {QStringLiteral("QuorStudio.ini")},
                       QDir::Files, QDirIterator::Subdirectories);
    if (!found.hasNext())
        return {};
    QFile file(found.next());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

// The name typed over the file dialog's proposal and taken by Enter.
void NameTheFile(XSession& x, const QString& dialog, const QString& name)
{
    x.Keys(dialog, {QStringLiteral("ctrl+a")});
    x.Type(dialog, name);
    x.Keys(dialog, {QStringLiteral("Return")});
    ASSERT_TRUE(x.Gone(dialog, 30s)) << "the file dialog stayed";
}

// The designer's box of a successful outcome (after any window of the work itself), its
// grab, and Enter.
void Acknowledge(XSession& x, const char* what, const char* grab)
{
    const QString box = x.Named(QStringLiteral("^QuorStudio: "), 120s);
    ASSERT_FALSE(box.isEmpty()) << what << " said nothing";
    EXPECT_EQ(Title(x, box), Utf8(QStringLiteral("QuorStudio: Информация"))) << what;
    x.Grab(grab, box);
    x.Keys(box, {QStringLiteral("Return")});
    ASSERT_TRUE(x.Gone(box, 30s)) << "the box of " << what << " stayed";
}

// "Файл", "Выход" by their letters: the designer ends without a fault.
void Quit(XSession& x, const QString& main)
{
    x.Keys(main, {QStringLiteral("alt+Cyrillic_ef")});
    const QString menu = x.NewWindow({main}, 20s);
    ASSERT_FALSE(menu.isEmpty()) << "the file menu did not open";
    x.Keys({}, {QStringLiteral("Cyrillic_yeru")});
    ASSERT_TRUE(x.Ended(60s)) << "the designer did not end\n" << x.output.toStdString();
    EXPECT_NE(x.output.indexOf("ended=0"), -1) << x.output.toStdString();
}

// "Из списка" of the install page, every row of the choice selected and taken by OK.
void ChooseFromList(XSession& x, const QString& main, const QString& wizard, const char* what,
                    int rows, const char* grab)
{
    x.Click(wizard, 756, 50);
    const QString choice = x.NewWindow({main, wizard}, 30s);
    ASSERT_FALSE(choice.isEmpty()) << "no choice of " << what;
    // The first row is selected; with more, the first one (below the filters) is clicked
    // and Shift+Down goes to the last. The pointer then leaves the list (its tip would keep
    // the screen changing); OK is at the window's upper right.
    if (rows > 1) {
        x.Click(choice, 60, 73);
        x.Keys(choice, QStringList(rows - 1, QStringLiteral("shift+Down")));
    }
    const QRect place = x.Geometry(choice);
    x.X({QStringLiteral("mousemove"), QStringLiteral("1000"), QStringLiteral("20")});
    x.Grab(grab, choice);
    x.Click(choice, place.width() - 45, 20);
    ASSERT_TRUE(x.Gone(choice, 30s)) << "the choice of " << what << " stayed";
}

}

TEST(MoveOnX, AnApplicationMovesToOtherRepositoriesWholeAsAUserMovesIt)
{
    if (const char* missing = MissingXProgram())
        GTEST_SKIP() << missing << " is missing; tools/setup installs xvfb, xauth and xdotool";
    const Repositories repositories;
    for (const std::string& name : repositories.names) {
        const std::string made =
            RunProgram(QStringLiteral(QUOR_SOURCE_DIR "/tools/create-repository"),
                       {QString::fromStdString(name)});
        ASSERT_TRUE(made.empty()) << made;
    }
    {
        QProcessEnvironment demo;
        demo.insert(QStringLiteral("QUOR_DEMO_CONNECT"),
                    QString::fromStdString(testsupport::ServerConnectString(
                        repositories.names[0], testsupport::TestDatabaseLogin(),
                        testsupport::TestDatabasePassword())));
        const std::string written =
            RunProgram(QStringLiteral(QUOR_BUILD_FOLDER "/bin/quor-demo-application"), {}, demo);
        ASSERT_TRUE(written.empty()) << written;
    }
    WriteDataSources(repositories.names);
    QTemporaryDir machines;
    ASSERT_TRUE(machines.isValid());
    const QString author = machines.filePath(QStringLiteral("author"));
    const QString exported = author + QStringLiteral("/documents/DEMO.qxe");

    {
        XSession x;
        QString main;
        const std::string started = StartDesigner(x, QStringLiteral("QuorMove1"), author, main);
        ASSERT_TRUE(started.empty()) << started;
        x.Grab("move-x-author.png");

        // No developer id in the settings: the export is refused before any window of its
        // own, the developer dialog offered; cancelled, nothing is written.
        QString refusal = BaseObjectsItem(x, main, 0);
        ASSERT_FALSE(refusal.isEmpty()) << "the export said nothing";
        EXPECT_EQ(Title(x, refusal), Utf8(QStringLiteral("QuorStudio: Предупреждение")));
        x.Grab("move-x-no-developer.png");
        x.Keys(refusal, {QStringLiteral("Return")});
        ASSERT_TRUE(x.Gone(refusal, 30s));
        QString developer = x.NewWindow({main}, 30s);
        ASSERT_FALSE(developer.isEmpty()) << "no developer dialog";
        EXPECT_EQ(Title(x, developer), Utf8(QStringLiteral("Информация о разработчике")));
        x.Grab("move-x-developer-dialog.png");
        x.Keys(developer, {QStringLiteral("Escape")});
        ASSERT_TRUE(x.Gone(developer, 30s));
        x.Settled();
        EXPECT_EQ(x.Windows(), QStringList{main}) << "the export went on without a developer";
        EXPECT_FALSE(fs::exists(exported.toStdString()));
        EXPECT_EQ(SettingsText(author).find("DevID"), std::string::npos);

        // Again, and the developer dialog's OK takes the repository's only developer, the
        // demo's: the wizard opens.
        refusal = BaseObjectsItem(x, main, 0);
        ASSERT_FALSE(refusal.isEmpty());
        x.Keys(refusal, {QStringLiteral("Return")});
        ASSERT_TRUE(x.Gone(refusal, 30s));
        developer = x.NewWindow({main}, 30s);
        ASSERT_FALSE(developer.isEmpty());
        x.Keys(developer, {QStringLiteral("Return")});
        ASSERT_TRUE(x.Gone(developer, 30s));
        const QString wizard = x.NewWindow({main}, 30s);
        ASSERT_FALSE(wizard.isEmpty()) << "no wizard after the developer was set";
        EXPECT_EQ(Title(x, wizard), Utf8(QStringLiteral("Экспорт базовых объектов")));
        EXPECT_NE(QString::fromStdString(SettingsText(author))
                      .indexOf(QStringLiteral("DevID=") + QLatin1String(demo::DeveloperId),
                               0, Qt::CaseInsensitive),
                  -1)
            << SettingsText(author);
        x.Grab("move-x-wizard-header.png");

        // "Настройки": the module links go with the file.
        x.Click(wizard, 40, 39);
        x.Settled();
        x.Click(wizard, 148, 26);
        x.Grab("move-x-wizard-options.png", wizard);
        // "Инсталлировать": from the lists, the module's objects, the module and its icon.
        x.Click(wizard, 40, 59);
        x.Settled();
        ASSERT_NO_FATAL_FAILURE(ChooseFromList(x, main, wizard, "objects",
                                               int(std::size(demo::Members)),
                                               "move-x-choose-objects.png"));
        x.Click(wizard, 272, 25);
        x.Settled();
        ASSERT_NO_FATAL_FAILURE(
            ChooseFromList(x, main, wizard, "modules", 1, "move-x-choose-modules.png"));
        x.Click(wizard, 456, 25);
        x.Settled();
        ASSERT_NO_FATAL_FAILURE(
            ChooseFromList(x, main, wizard, "pictures", 1, "move-x-choose-pictures.png"));
        x.Grab("move-x-wizard-install.png", wizard);
        // "Дополнительно": the developer and the application.
        x.Click(wizard, 40, 99);
        x.Settled();
        x.Click(wizard, 151, 55);
        x.Click(wizard, 151, 187);
        x.Grab("move-x-wizard-extended.png", wizard);

        // OK, and the file named in the save dialog, which opens in the documents.
        x.Click(wizard, 600, 362);
        ASSERT_TRUE(x.Gone(wizard, 30s));
        const QString save = x.NewWindow({main}, 30s);
        ASSERT_FALSE(save.isEmpty()) << "no save dialog";
        EXPECT_EQ(Title(x, save), Utf8(QStringLiteral("Сохранить как")))
            << "the file dialog is not in the program's language";
        x.Grab("move-x-save.png", save);
        ASSERT_NO_FATAL_FAILURE(NameTheFile(x, save, QStringLiteral("DEMO.qxe")));
        // The compilation's window, then the outcome.
        ASSERT_NO_FATAL_FAILURE(Acknowledge(x, "the export", "move-x-exported.png"));
        ASSERT_TRUE(fs::exists(exported.toStdString()));
        x.Grab("move-x-protocol.png");
        ASSERT_NO_FATAL_FAILURE(Quit(x, main));
    }

    // A second user's designer on the second repository imports the file.
    {
        const QString importer = machines.filePath(QStringLiteral("importer"));
        XSession x;
        QString main;
        const std::string started =
            StartDesigner(x, QStringLiteral("QuorMove2"), importer, main);
        ASSERT_TRUE(started.empty()) << started;
        const QString dialog = BaseObjectsItem(x, main, 1);
        ASSERT_FALSE(dialog.isEmpty()) << "no import dialog";
        EXPECT_EQ(Title(x, dialog), Utf8(QStringLiteral("Импорт базовых объектов")));
        x.Grab("move-x-import.png", dialog);
        x.Click(dialog, 430, 21);
        const QString open = x.NewWindow({main, dialog}, 30s);
        ASSERT_FALSE(open.isEmpty()) << "no open dialog";
        EXPECT_EQ(Title(x, open), Utf8(QStringLiteral("Открыть")));
        x.Grab("move-x-open.png", open);
        ASSERT_NO_FATAL_FAILURE(NameTheFile(x, open, exported));
        x.Grab("move-x-import-header.png", dialog);
        x.Keys(dialog, {QStringLiteral("Return")});
        ASSERT_TRUE(x.Gone(dialog, 30s));
        ASSERT_NO_FATAL_FAILURE(Acknowledge(x, "the import", "move-x-imported.png"));
        // The object manager's modules at once: the applications' box offers the moved
        // one, and under it the module is listed.
        x.Click(main, 148, 83);
        x.Settled();
        x.Click(main, 110, 109);
        const QString box = x.NewWindow({main}, 30s);
        ASSERT_FALSE(box.isEmpty()) << "the applications' box did not open";
        x.Grab("move-x-imported-applications.png");
        x.Keys({}, {QStringLiteral("Up"), QStringLiteral("Return")});
        ASSERT_TRUE(x.Gone(box, 30s));
        x.Grab("move-x-imported-modules.png");
        ASSERT_NO_FATAL_FAILURE(Quit(x, main));
    }

    // The same file in a package, installed into the third by quor-install-package.
    {
        std::string project;
        ASSERT_TRUE(CreateProjectFiles(machines.path().toStdString(), "Move", project).IsOk());
        const std::string folder = ProjectFolderOf(project);
        TFilePackageHeader header;
        TSegmentData0 segment;
        header.SetFileName(project);
        segment.SetFileName(project);
        header.m_header.m_strDevId = demo::DeveloperId;
        segment.m_database.m_nInstallType = 1;
        ASSERT_TRUE(header.WriteToFile());
        ASSERT_TRUE(segment.WriteToFile());
        fs::copy_file(exported.toStdString(), folder + "/Other/DEMO.qxe");
        const std::string package = folder + "/Release/Install.qxi";
        TPackageBuilder builder(package);
        ASSERT_TRUE(builder.MakeHeaderSegment(project).IsOk());
        ASSERT_TRUE(builder.MakeSegment0(project).IsOk());
        ASSERT_TRUE(builder.MakeSegment1(folder).IsOk());
        ASSERT_TRUE(builder.MakeSegment2(folder).IsOk());
        const TErrState built = builder.WritePackage();
        ASSERT_TRUE(built.IsOk()) << built.m_text;
        QProcessEnvironment install;
        install.insert(QStringLiteral("QUOR_INSTALL_CONNECT"),
                       QString::fromStdString(testsupport::ServerConnectString(
                           repositories.names[2], testsupport::TestDatabaseLogin(),
                           testsupport::TestDatabasePassword())));
        const std::string installed =
            RunProgram(QStringLiteral(QUOR_BUILD_FOLDER "/bin/quor-install-package"),
                       {QString::fromStdString(package)}, install);
        ASSERT_TRUE(installed.empty()) << installed;
    }

    // Read from outside, the three hold the same application.
    const std::vector<std::string> source = MovedRows(repositories.names[0]);
    EXPECT_EQ(MovedRows(repositories.names[1]), source);
    EXPECT_EQ(MovedRows(repositories.names[2]), source);
    for (const std::string& rows : source)
        EXPECT_NE(rows.rfind("0:", 0), 0u) << rows;
}
