// Test support of the export and import tests. Dates are compared to the
// second: the script carries no fractions.
#include "MoverFixture.h"

#include "LinkSeeds.h"

#include <quormover/CImpManager.h>

#include <archive/Writer.h>
#include <compactor/CLzmaCompressCreator.h>
#include <folders/Folders.h>
#include <quorcore/CAnimation.h>
#include <quordata/FatalDBError.h>
#include <quordata/ProgramEnd.h>
#include <testing/DatabaseQuery.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <ui/MessageBoxStyles.h>
#include <ui/Resources.h>
#include <waypoint/FolderPaths.h>
#include <waypoint/ProfilePaths.h>

#include <QCoreApplication>
#include <QMessageBox>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace movertest {

namespace {

// Prepares repositories for export and import tests, runs exports through the real progress
// window, builds export files by hand and reads tables back as text. SetUp opens the way for
// SeedKinds, which adds rows; ChooseEverything then puts what the tables hold on a manager's
// lists, and Export runs that manager to a file. WriteExportFile goes the other way, joining
// MakePack and WritePackFile to make a file with no export run. Content turns the tables listed
// here into strings, so two databases can be compared with one equality check.
const char* const Tables[][2] = {
    {"xobjects", "id_objecttype, objectname, description, creator, "
                 "date_trunc('second', createdate), editor, "
                 "date_trunc('second', editdate), link, filename, "
                 "md5(objectdata), md5(compileddata), crc, devid"},
    {"xmodules", "modulecode, modulename, appname, creator, date_trunc('second', "
                 "createdate), editor, date_trunc('second', editdate), "
                 "description, link, filename, md5(objectdata), crc, devid"},
    {"x_report", "name_report, filename, extention, description, owner, filesize, state, "
                 "zipsize, date_trunc('second', date_edit), devid, md5(data)"},
    {"ximage", "devid, name, type, size_x, size_y, md5(data)"},
    {"xhelp", "devid, helpfilename, md5(helpfiledata), date_trunc('second', "
              "installdate)"},
    {"xassembly", "assemblyname, description, md5(assemblydata), crc, devid, "
                  "editor, date_trunc('second', editdate)"},
    {"xdevelopers", "devid, companyname, e_mail, md5(logotype), md5(supportlettertemplate), "
                    "md5(pageabout)"},
    {"xapp", "appname, appver, copyrightinfo, devid"},
    {"xmodule_object", "modulecode, id_objecttype, objectname"},
};

}

void Mover::SetUp()
{
    ui::SetUiLanguage(ui::Language::Russian);
    samples::TwoRepositories::SetUp();
    quordata::ResetLostLinkReport();
    // The callback holds this fixture's address and only counts calls, so a test can check how
    // often the program was asked to end. TearDown has to replace it before the fixture is
    // destroyed.
    quordata::SetEndProgramFunction([this] { ++endings; });
    ASSERT_TRUE(samples::SaveLinkedObjects(db));
}

void Mover::TearDown()
{
    quordata::SetEndProgramFunction({});
    quordata::ResetLostLinkReport();
    samples::TwoRepositories::TearDown();
}

// Adds rows of the remaining kinds to the linked objects saved in SetUp. NULLs, an empty bytea,
// doubled quotes and Cyrillic names are mixed on purpose: 'O''K' is stored as O'K, so a script
// that quotes badly or confuses NULL with empty shows up in Content.
void Mover::SeedKinds(std::size_t assemblyBytes)
{
    const std::string dev = std::string("'") + DevId + "'";
    Run("INSERT INTO dbo.xdevelopers VALUES (" + dev
        + ", 'ООО ''Ромашка''', NULL, '\\x424d'::bytea, NULL, '\\x'::bytea)");
    Run("INSERT INTO dbo.xapp VALUES ('Склад', '1.0', NULL, NULL), ('O''K', '2', "
        "'Права', "
        + dev + ")");
    Run("INSERT INTO dbo.x_report (name_report, filename, extention, "
        "description, owner, "
        "filesize, state, zipsize, date_edit, devid, data) VALUES "
        "('Счет O''K', NULL, 'rpt', NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
        "NULL), "
        "('Акт', 'akt.rpt', 'rpt', 'Акт сверки', 'ivan', 3, 1, 2, '2021-02-03 "
        "04:05:06.789', "
        + dev + ", '\\x010203'::bytea)");
    Run("INSERT INTO dbo.ximage VALUES (" + dev + ", 'pic.bmp', NULL, NULL, NULL, NULL), (" + dev
        + ", 'Значок', 'ico', 16, 16, '\\x00ff'::bytea)");
    Run("INSERT INTO dbo.xhelp (devid, helpfilename, helpfiledata, installdate) "
        "VALUES ("
        + dev + ", 'help.chm', NULL, '2020-01-01 10:00:00'), (" + dev
        + ", 'Справка.chm', '\\xabcd'::bytea, '2020-01-02 10:00:00')");
    // Each md5 gives 16 bytes, so Big.dll gets assemblyBytes rounded down to a multiple of 16: 100
    // gives 6 rows and 96 bytes. Below 16 the series is empty and string_agg returns NULL, not an
    // empty value. Hash bytes hardly compress, so the pack grows with the size asked for.
    Run("INSERT INTO dbo.xassembly (assemblyname, description, assemblydata, "
        "crc, devid, editor,"
        " editdate) VALUES ('Small.dll', NULL, NULL, 0, NULL, NULL, NULL), "
        "('Big.dll', 'big', "
        "(SELECT string_agg(decode(md5(g::text), 'hex'), ''::bytea) FROM "
        "generate_series(1, "
        + std::to_string(assemblyBytes / 16) + ") g), 7, " + dev + ", 'petr', '2022-05-06')");
    // There is no WHERE, so every module moves to the application inserted above.
    Run("UPDATE dbo.xmodules SET appname = 'Склад'");
}

void Mover::ChooseEverything(CExpManager& manager)
{
    // Rows from xObjects bring their own type code; the other tables get a fixed one in the query.
    // Images and help files also carry their developer, since their names are read together with a
    // DevID.
    CArrayPtrsEx<CommonExpObject> keys;
    ASSERT_TRUE(manager.QueryCommonObjects(
        "SELECT [id_ObjectType], [ObjectName], '' AS [ReportExt], '' AS [DevID] "
        "FROM xObjects "
        "UNION ALL SELECT 11, [ModuleCode], '', '' FROM xModules "
        "UNION ALL SELECT 10, [name_report], [extention], '' FROM x_report "
        "UNION ALL SELECT 14, [Name], '', CAST([DevId] AS varchar(40)) FROM "
        "xImage "
        "UNION ALL SELECT 8, [HelpFileName], '', CAST([DevID] AS varchar(40)) "
        "FROM xHelp "
        "UNION ALL SELECT 13, [AssemblyName], '', '' FROM xAssembly",
        keys));
    // Indexed by type code, giving the position in m_installLists: code 10, a report, gives 2, and
    // code 14, an image, gives 3. Codes 1 to 5 and 12 share list 0. A code marked -1 has no list
    // and must not occur in the rows, nor may one above 14.
    const int listOfCode[] = {-1, 0, 0, 0, 0, 0, -1, -1, 4, -1, 2, 1, 0, 5, 3};
    for (const auto& key : keys)
        manager.m_installLists[static_cast<std::size_t>(listOfCode[key->id_ObjectType])].Add(
            CreateExpObject(*key));
    for (const auto& row : testsupport::QueryRows(db, "SELECT devid FROM dbo.xdevelopers",
                                                  odbc::TextDialect::Native)) {
        // Just the key is filled in here; a NULL devid becomes an empty string.
        auto developer = std::make_unique<ExpDeveloper>();
        developer->DevId = row[0].value_or("");
        manager.m_developers.Add(std::move(developer));
    }
    for (const auto& row :
         testsupport::QueryRows(db, "SELECT appname FROM dbo.xapp", odbc::TextDialect::Native)) {
        auto application = std::make_unique<ExpApp>();
        application->AppName = row[0].value_or("");
        manager.m_applications.Add(std::move(application));
    }
}

eExpErrState Mover::Export(const std::string& path, const std::function<void(CExpManager&)>& fill,
                           int boxes, bool grab)
{
    ExpInOut io;
    io.m_pDatabase = &db;
    CExpManager manager(io);
    manager.m_strDevID = DevId;
    manager.m_strCompany = "ООО 'Ромашка'";
    manager.m_strComment = "Тест";
    if (fill)
        fill(manager);
    // The run's progress window is shown by the test first, so that the driver
    // holds it while the run goes on inside.
    testsupport::ModalDriver driver;
    // Kept apart from the result, which starts as a failure and so cannot tell a failed run from
    // one that has not finished.
    bool done = false;
    eExpErrState result = eExpErrFailure;
    driver.HandleDialog<CDlgAnimate>([&](CDlgAnimate& shown) {
        if (grab) {
            CAnimation::SetText("Формирование файла InstApp_Insert.sql",
                                "INSERT INTO [dbo].[#quortmp_xObjects]");
            // Lets the window handle the updates caused by SetText before its picture is taken.
            QCoreApplication::processEvents();
            EXPECT_TRUE(shown.grab().save(
                QStringLiteral(QUOR_TEST_PICTURES "/QuorMover-export-progress.png")));
        }
        result = manager.ExportToFile(folders::FromOsPath(path));
        done = true;
    });
    // Message boxes are answered in order, and the last one is queued separately below because it
    // may be photographed. With boxes at 3, two are answered here and the third there; a value
    // below 1 still queues one answer.
    for (int i = 1; i < boxes; ++i)
        driver.AnswerMessageBox(IDOK);
    if (grab)
        driver.HandleMessageBox([](QMessageBox& box) {
            EXPECT_TRUE(
                box.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/QuorMover-export-report.png")));
            box.accept();
        });
    else
        driver.AnswerMessageBox(IDOK);
    CAnimation::BeginAnimation("Компиляция файла экспорта",
                               "Подготовка компиляции экспотного файла", "", false);
    // Turns the event loop until the handler has run, for at most two minutes. The handlers refer
    // to locals of this method, so it must not return while a run is still going on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 120000));
    EXPECT_EQ(CAnimation::IsAnimation(), 0);
    return result;
}

std::string Mover::FixedScript(const char* name)
{
    // Binary mode keeps the line ends as stored, so the text can be compared byte for byte. A file
    // that cannot be opened gives an empty string.
    std::ifstream file(folders::ToOsPath(folders::Path(folders::Kind::Program) + name),
                       std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string Mover::MakePack(const std::vector<PackEntry>& entries)
{
    const std::string pack = folder.Path() + "made.pack";
    CLzmaCompressCreator creator;
    EXPECT_TRUE(creator.Create(folders::FromOsPath(pack)).IsOk());
    for (const PackEntry& entry : entries)
        EXPECT_TRUE(creator.AddFileStr(entry.name, entry.text.c_str()).IsOk()) << entry.name;
    EXPECT_TRUE(creator.DoArchive().IsOk());
    // The archive is closed before it is read back, so that the returned bytes are the finished
    // file.
    EXPECT_TRUE(creator.CloseArch().IsOk());
    std::ifstream in(pack, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes a four-byte header length, the header, then the pack. The caller chooses tag, version and
// checksum freely, so a header that disagrees with its pack can be made as easily as a matching
// one.
void Mover::WritePackFile(const std::string& path, const std::string& pack,
                          const std::string& repositoryVersion, const char* tag,
                          const char* version, const std::uint32_t* checksum,
                          const char* devId)
{
    const std::string packPath = folder.Path() + "checked.pack";
    {
        // The inner block closes the stream, which flushes the pack to disk before
        // CalcFileChecksum reads it by path.
        std::ofstream out(packPath, std::ios::binary | std::ios::trunc);
        out << pack;
    }
    ExpInOut io;
    CImpManager context(io);
    context.m_strFormatTag = tag;
    context.m_strDevID = devId;
    context.m_strFileVersion = version;
    context.m_strRepositoryVersion = repositoryVersion;
    // A null pointer means the real checksum of the pack; any value passed, zero included, goes
    // into the header as it is.
    context.m_nPackChecksum
        = checksum ? *checksum : context.CalcFileChecksum(folders::FromOsPath(packPath));
    std::vector<std::uint8_t> header;
    context.SerializeHeader(header, true);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const auto length = static_cast<std::uint32_t>(header.size());
    // Low byte first: a header of 300 bytes is written as 2C 01 00 00. The upper two bytes are
    // fixed at zero, so the header has to stay under 65536 bytes.
    const char lengthBytes[4] = {static_cast<char>(length), static_cast<char>(length >> 8), 0, 0};
    out.write(lengthBytes, 4);
    out.write(reinterpret_cast<const char*>(header.data()),
              static_cast<std::streamsize>(header.size()));
    out << pack;
}

void Mover::WriteExportFile(const std::string& path, const std::vector<PackEntry>& entries,
                            const std::string& repositoryVersion)
{
    WritePackFile(path, MakePack(entries), repositoryVersion);
}

void Mover::ReopenOther()
{
    other.Close();
    const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
    // A failed ASSERT leaves only this helper; the calling test goes on unless it checks for a
    // fatal failure itself.
    ASSERT_TRUE(other.OpenEx(
        testsupport::ServerConnectString(otherName, server.login, server.password).c_str()));
}

std::vector<std::string> Mover::Content(const std::string& database)
{
    // One string per table, in the order of Tables. Rows are sorted by their own text, so
    // insertion order does not matter while duplicates still show. In row text a NULL is blank and
    // an empty string is "", which keeps them apart. An empty table gives '(empty)', because
    // string_agg over no rows is NULL.
    std::vector<std::string> content;
    for (const auto& table : Tables) {
        const std::string columns = table[1];
        content.push_back(testsupport::QueryOnServer(
            database, std::string("SELECT coalesce(string_agg(t::text, ' | ' ORDER BY t::text), "
                                  "'(empty)') FROM (SELECT ")
                          + columns + " FROM dbo." + table[0] + ") t"));
    }
    return content;
}

int Mover::Count(const std::string& database, const std::string& table)
{
    // The table text is appended unchanged, so it may carry a condition, as in "xobjects WHERE crc
    // = 0".
    return std::stoi(testsupport::QueryOnServer(database, "SELECT count(*) FROM dbo." + table));
}

bool Mover::WorkFolderExists(const char* name)
{
    // The name is joined straight onto the temp folder path, and a plain file of that name counts
    // as existing too.
    return std::filesystem::exists(folders::ToOsPath(GetTEMPFolderPath() + name));
}

} // namespace movertest
