// The reference installer on the fixture: a package built by the builder applied whole by
// quor-install-package, and damaged or hostile packages refused with the target unchanged.
#include <quorbundler/PackItems.h>
#include <quorbundler/ProjectItems.h>
#include <quorbundler/TPackageBuilder.h>
#include <quorbundler/TPackageInstaller.h>
#include <quorbundler/TPath.h>

#include <compactor/CLzmaCompressCreator.h>
#include <folders/Folders.h>
#include <quordata/CDatabaseEx.h>
#include <quormover/CImpManager.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <ui/QtText.h>
#include <waypoint/FolderPaths.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace fs = std::filesystem;

namespace {

// The rows of the data file: Cyrillic, an apostrophe, a tab, a backslash, a line break and
// NULLs, in COPY's text format as psql writes it (code page 1251).
const std::string DataFile =
    "id\ttxt\tnote\n"
    "5\t\xC6\xF3\xF0\xED\xE0\xEB 'x'\ta\\tb\n"
    "7\tback\\\\slash\t\\N\n"
    "9\tline\\nbreak\t\\N\n";

// These are paths on disk, not a snapshot: a test may add or change files under the folder after
// MakeProject and build again.
struct Fixture
{
    std::string project;
    std::string folder;
};

// The name serves as project, table and data file at once, so each test takes a name of its own
// and can look for its table in pg_class. Failed steps are EXPECTs, since GoogleTest's ASSERT
// cannot be used in a function that returns a value.
Fixture MakeProject(const std::string& name)
{
    Fixture f;
    EXPECT_TRUE(CreateProjectFiles(testsupport::ProcessFolder(), name, f.project).IsOk());
    f.folder = ProjectFolderOf(f.project);
    TFilePackageHeader header;
    TSegmentData0 segment;
    header.SetFileName(f.project);
    segment.SetFileName(f.project);
    header.m_header.m_strDevId = "11111111-2222-3333-4444-555555555555";
    segment.m_database.m_nInstallType = 1;
    EXPECT_TRUE(header.WriteToFile());
    EXPECT_TRUE(segment.WriteToFile());
    // Two batches split by GO: the table, then its comment. Reading the comment back shows that
    // the batch after GO ran too; the serial key lets a test see where numbering goes on after the
    // load.
    WriteFile(f.folder + "/Scripts/01 table.sql",
              "CREATE TABLE dbo." + name + " (id serial PRIMARY KEY, txt varchar(50), note text)\r\n"
              "GO\r\nCOMMENT ON TABLE dbo." + name + " IS 'installed'\r\n");
    // This would fail if it were run as SQL, so an install that succeeds shows that a script under
    // Scripts/Sync is not run like those directly in Scripts.
    WriteFile(f.folder + "/Scripts/Sync/ignored.sql", "THIS IS NOT SQL");
    fs::create_directories(f.folder + "/BCP/G");
    WriteFile(f.folder + "/BCP/G/bcp.ini",
              "[SectionBcpGroup]\r\nKeyGroupBcpBeforeIns=1\r\nKeyGroupBcpSchem=dbo\r\n"
              "KeyGroupBcpWith=FORMAT text, HEADER true\r\n");
    // The file's name gives the table and bcp.ini the schema, so these rows go to the fixture's
    // table in dbo. HEADER true drops the first line, the column names.
    WriteFile(f.folder + "/BCP/G/" + name + ".bcp", DataFile);
    return f;
}

// Builds the package; `replace` may swap a segment file before the package is joined.
std::string Build(const Fixture& f, const std::function<void(TPackageBuilder&)>& replace = {})
{
    // Each build ends at this same path. A caller that needs several packages takes the bytes with
    // ReadFile before it builds again.
    const std::string package = f.folder + "/Release/Install.qxi";
    TPackageBuilder builder(package);
    EXPECT_TRUE(builder.MakeHeaderSegment(f.project).IsOk());
    EXPECT_TRUE(builder.MakeSegment0(f.project).IsOk());
    EXPECT_TRUE(builder.MakeSegment1(f.folder).IsOk());
    EXPECT_TRUE(builder.MakeSegment2(f.folder).IsOk());
    if (replace)
        replace(builder);
    // Joins the segment files as they stand at this point. A container swapped in by replace thus
    // arrives in a package that is otherwise whole, and the refusal comes from its entries instead
    // of from damage.
    const TErrState state = builder.WritePackage();
    EXPECT_TRUE(state.IsOk()) << state.m_text;
    return package;
}

// A container of the given entries in place of a segment.
void Container(TPackageBuilder& builder, const char* segment,
               const std::vector<std::pair<std::string, std::string>>& entries)
{
    CLzmaCompressCreator creator;
    ASSERT_TRUE(creator.Create(builder.ScratchFolder() + segment).IsOk());
    for (const auto& [name, text] : entries)
        ASSERT_TRUE(creator.AddFileStr(name, text.c_str()).IsOk());
    ASSERT_TRUE(creator.DoArchive().IsOk());
    ASSERT_TRUE(creator.CloseArch().IsOk());
}

struct InstallRun
{
    int exitCode = -1;
    std::string output;
};

InstallRun RunInstaller(const std::string& package)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUOR_INSTALL_CONNECT"),
                       QString::fromStdString(testsupport::TestConnectString("QuorInstall")));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(QUOR_INSTALL_PROGRAM),
                  QStringList{QString::fromUtf8(folders::ToOsPath(package).c_str())});
    process.waitForFinished(120000);
    return {process.exitCode(), process.readAll().toStdString()};
}

// Runs on a session other than the one that installs, so it sees committed work alone: a count of
// 0 in pg_class means the table was rolled back or not made at all.
std::string Query(const std::string& sql)
{
    return testsupport::QueryOnServer(testsupport::TestDatabaseName(), sql);
}

// Expected empty after a refusal, which holds the installer to removing its scratch folder on the
// failing paths as well.
std::vector<std::string> ScratchFolders()
{
    std::vector<std::string> list;
    ListFolderEntries(list, GetTEMPFolderPath(), "Install*", false, true);
    return list;
}

}

TEST(Installer, AppliesAPackageWhole)
{
    const Fixture f = MakeProject("inst_good");
    // More groups into the same table, after the first: COPY's defaults (an empty field),
    // and a delimiter of their own that the data holds escaped.
    WriteFile(f.folder + "/BCP/H/bcp.ini",
              "[SectionBcpGroup]\r\nKeyGroupBcpBeforeIns=2\r\nKeyGroupBcpSchem=dbo\r\n"
              "KeyGroupBcpWith=\r\n");
    WriteFile(f.folder + "/BCP/H/inst_good.bcp", "11\tdefaults\t\\N\n");
    WriteFile(f.folder + "/BCP/I/bcp.ini",
              "[SectionBcpGroup]\r\nKeyGroupBcpBeforeIns=2\r\nKeyGroupBcpSchem=dbo\r\n"
              "KeyGroupBcpWith=DELIMITER ';', NULL ''\r\n");
    // The bare semicolons split this into 12, semi;colon and an empty field. The backslash keeps
    // the middle one as data, and NULL '' turns the empty field into NULL.
    WriteFile(f.folder + "/BCP/I/inst_good.bcp", "12;semi\\;colon;\n");
    const std::string package = Build(f);
    const InstallRun run = RunInstaller(package);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // One string compares the rows, their order and their columns together. COALESCE is needed
    // because joining with NULL gives NULL, which string_agg skips, so rows 7, 9, 11 and 12 would
    // drop out of the result.
    EXPECT_EQ(Query("SELECT string_agg(id || '|' || txt || '|' || COALESCE(note, '<null>'), "
                    "'~' ORDER BY id) FROM dbo.inst_good"),
              "5|\xC6\xF3\xF0\xED\xE0\xEB 'x'|a\tb~7|back\\slash|<null>~9|line\nbreak|<null>"
              "~11|defaults|<null>~12|semi;colon|<null>");
    // The next id lies above the highest loaded one.
    EXPECT_EQ(Query("INSERT INTO dbo.inst_good (txt) VALUES ('n') RETURNING id"), "13");
    EXPECT_EQ(Query("SELECT obj_description('dbo.inst_good'::regclass)"), "installed");
}

TEST(Installer, RefusesDamagedAndHostilePackagesAndLeavesTheTargetUnchanged)
{
    const Fixture f = MakeProject("inst_bad");
    const std::string good = ReadFile(Build(f));
    TPackageImage image;
    image.OpenBytes({reinterpret_cast<const std::uint8_t*>(good.data()), good.size()});
    TFilePackageHeader header;
    ASSERT_TRUE(image.LoadHeader(header).IsOk());
    const std::size_t body = image.BodyOffset();

    auto withSegments = [&](const char* segment,
                            std::vector<std::pair<std::string, std::string>> entries) {
        return ReadFile(Build(f, [&](TPackageBuilder& b) { Container(b, segment, entries); }));
    };
    auto setWith = [&](const std::string& with) {
        WriteFile(f.folder + "/BCP/G/bcp.ini", "[SectionBcpGroup]\r\nKeyGroupBcpSchem=dbo\r\n"
                                               "KeyGroupBcpWith=" + with + "\r\n");
    };
    // A package built while the group holds these options.
    auto builtWith = [&](const std::string& with) {
        setWith(with);
        const std::string bytes = ReadFile(Build(f));
        setWith("FORMAT text, HEADER true");
        return bytes;
    };
    std::string lengthPast = good;
    lengthPast[body + 3] = '\x7F';   // L0 far past the end
    std::string bodyByte = good;
    bodyByte[good.size() - 5] ^= 0x20;
    std::string stringPast = good;
    stringPast[4] = '\xFE';          // the label's length past the header

    // bytes is a function so that a case changes the project only when its turn comes. message is
    // a fragment of the expected text; exit code 1 alone would not tell one refusal from another.
    struct Case { const char* what; std::function<std::string()> bytes; const char* message; };
    const std::vector<Case> cases = {
        {"cut in the header", [&] { return good.substr(0, body - 5); }, "поврежден"},
        {"cut in segment 0", [&] { return good.substr(0, body + 30); }, "поврежден"},
        {"length past the end", [&] { return lengthPast; }, "поврежден"},
        {"changed body byte", [&] { return bodyByte; }, "поврежден"},
        {"string past its segment", [&] { return stringPast; }, "поврежден"},
        {"..\\x", [&] { return withSegments("Segment2.seg", {{"Other\\..\\..\\x", "x"}}); },
         "недопустимое имя"},
        {"../x", [&] { return withSegments("Segment2.seg", {{"../x", "x"}}); }, "недопустимое имя"},
        {"/x", [&] { return withSegments("Segment2.seg", {{"/x", "x"}}); }, "недопустимое имя"},
        {"C:\\x", [&] { return withSegments("Segment1.seg", {{"C:\\x", "x"}}); }, "недопустимое имя"},
        {"top-level x.sql", [&] { return withSegments("Segment1.seg", {{"x.sql", "SELECT 1"}}); },
         "недопустимое имя"},
        {"COMMIT batch", [&] {
             // Run as written, COMMIT would end the installer's transaction and make the table of
             // the first batch permanent. The count from pg_class in the loop would then be 1.
             return withSegments("Segment1.seg",
                 {{"Scripts\\01.sql", "CREATE TABLE dbo.inst_bad (id int)\r\nGO\r\nCOMMIT"}});
         }, "транзакцию"},
        {"WITH injection", [&] { return builtWith("FORMAT text); DROP TABLE x; --"); },
         "не распознаны"},
        {"csv group", [&] { return builtWith("FORMAT csv"); }, "читается только формат text"},
        {"absent application", [&] {
             TSegmentData0 segment;
             segment.SetFileName(f.project);
             segment.ReadFromFile();
             segment.m_options.m_bCheckApps = 1;
             segment.m_options.m_apps = {{"Нет такого", "1.0", "11111111-2222-3333-4444-555555555555"}};
             EXPECT_TRUE(segment.WriteToFile());
             // The check is turned off again only after the bytes are taken; left on, it would
             // stay in the project for a case added after this one.
             const std::string bytes = ReadFile(Build(f));
             segment.m_options.m_bCheckApps = 0;
             segment.m_options.m_apps.clear();
             EXPECT_TRUE(segment.m_options.WriteToFile());
             return bytes;
         }, "Не установлено приложение"},
    };
    const std::string target = testsupport::ProcessFolder() + "hostile.qxi";
    const std::string outside = testsupport::ProcessFolder() + "x";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(target, c.bytes());
        const InstallRun run = RunInstaller(target);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(QString::fromUtf8(run.output.c_str()).indexOf(ui::ToQString(c.message)), -1)
            << run.output;
        EXPECT_EQ(Query("SELECT COUNT(*) FROM pg_class WHERE relname = 'inst_bad'"), "0");
        EXPECT_FALSE(fs::exists(outside));
        EXPECT_TRUE(ScratchFolders().empty());
    }
}

TEST(Installer, AConnectionKilledWhileLoadingLeavesNothing)
{
    Fixture f = MakeProject("inst_kill");
    // By its number it follows the script that makes the table. Three seconds give the killer,
    // which looks about every 100 ms, ample time to find the session asleep.
    WriteFile(f.folder + "/Scripts/02 wait.sql", "SELECT pg_sleep(3)\r\n");
    const std::string package = Build(f);
    CDatabaseEx database;
    ASSERT_TRUE(database.OpenEx(testsupport::TestConnectString("QuorInstallKilled").c_str()));
    // A plain bool is enough: the test reads it after join, which orders the thread's write before
    // the read.
    bool killed = false;
    std::thread killer([&killed] {
        // Gives up after 50 looks, a little over five seconds. If the sleep is not seen, join
        // still returns and the check of killed fails instead of the test hanging.
        for (int i = 0; i < 50; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // The sleeping script shows that the table is already made in an open transaction.
            // This query's own text holds pg_sleep too, so the application name keeps it from
            // finding itself.
            if (Query("SELECT COUNT(*) FROM pg_stat_activity WHERE application_name = "
                      "'QuorInstallKilled' AND query LIKE '%pg_sleep%'") != "0") {
                Query("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                      "application_name = 'QuorInstallKilled'");
                killed = true;
                return;
            }
        }
    });
    TPackageInstaller installer(database);
    const TErrState state = installer.Install(package);
    // Joined before the checks: a std::thread destroyed while still joinable ends the whole
    // process.
    killer.join();
    EXPECT_TRUE(killed);
    EXPECT_EQ(state.m_code, 1) << state.m_text;
    EXPECT_FALSE(state.m_text.empty());
    // PostgreSQL rolls back the open transaction when its session ends, and the table of the first
    // script goes with it.
    EXPECT_EQ(Query("SELECT COUNT(*) FROM pg_class WHERE relname = 'inst_kill'"), "0");
    EXPECT_TRUE(ScratchFolders().empty());
}

// An export file whose header names no developer GUID is refused before the package's first
// script: a sequence the first script would advance stays where it was.
TEST(Installer, AnExportFileWithoutADeveloperGuidStopsItBeforeAnyScript)
{
    Fixture f = MakeProject("inst_dev");
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(),
                                 "CREATE SEQUENCE IF NOT EXISTS dbo.inst_dev_probe");
    // nextval is not undone by a rollback, so the sequence tells a script that ran and was rolled
    // back from one that was not run. The missing table alone could not.
    WriteFile(f.folder + "/Scripts/00 probe.sql", "SELECT nextval('dbo.inst_dev_probe')\r\n");
    const struct
    {
        const char* devId;
        const char* message;
    } cases[] = {
        {"", "Файл Other\\Demo.qxe: в заголовке не заполнено поле "
             "«Идентификатор разработчика»."},
        {"Кварц", "Файл Other\\Demo.qxe: поле заголовка "
                  "«Идентификатор разработчика» («Кварц») не является GUID."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.devId);
        ExpInOut io;
        CImpManager context(io);
        context.m_strFormatTag = CExpContextBase::FormatTag;
        context.m_strDevID = c.devId;
        context.m_strFileVersion = "1";
        context.m_strRepositoryVersion = "0.0.0.1";
        std::vector<std::uint8_t> header;
        context.SerializeHeader(header, true);
        const auto length = static_cast<std::uint32_t>(header.size());
        // The length in four bytes, lowest first; the upper two are zero, which is right for a
        // header below 65536 bytes. A length of 300, 0x012C, gives 2C 01 00 00.
        std::string bytes = {static_cast<char>(length), static_cast<char>(length >> 8), 0, 0};
        bytes.append(header.begin(), header.end());
        // Both rounds write the same file, so each package carries just the header of its own
        // case. The text after the header is filler; the refusal expected here rests on the
        // header.
        WriteFile(f.folder + "/Other/Demo.qxe", bytes + "PACK");
        const InstallRun run = RunInstaller(Build(f));
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(QString::fromUtf8(run.output.c_str()).indexOf(ui::ToQString(c.message)), -1)
            << run.output;
        // is_called turns true at the first nextval. last_value would not do, as it reads 1 both
        // before and after that call on a new sequence.
        EXPECT_EQ(Query("SELECT CASE WHEN is_called THEN 'ran' ELSE 'not' END FROM "
                        "dbo.inst_dev_probe"),
                  "not");
        EXPECT_EQ(Query("SELECT COUNT(*) FROM pg_class WHERE relname = 'inst_dev'"), "0");
        EXPECT_TRUE(ScratchFolders().empty());
    }
}
