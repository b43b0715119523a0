// The import of export files: whole or not at all, against damaged and hostile
// files, a second connection, a killed connection and a caller's transaction.
#include "MoverFixture.h"

#include <quormover/QuorMover.h>

#include <folders/Folders.h>
#include <quordata/FatalDBError.h>
#include <quordata/ProgramEnd.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <waypoint/FolderPaths.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using movertest::Mover;
using movertest::PackEntry;

// The smallest insert script that leaves a trace: one application row for a temporary table, then
// the row of the import file, whose new identity is stored among the options. Other tests cut the
// text at --HISTORY to put inserts of their own in front of the second half, so that marker must
// stay in the text, ahead of the import file's row.
const std::string InsertScript
    = "--InstApp_Insert.sql\r\n\r\n--OPTIONS\r\n\r\nGO\r\n\r\n"
      "INSERT INTO [dbo].[#quortmp_xApp]\r\n([AppName], [AppVer], "
      "[CopyrightInfo], [DevID])\r\n"
      "VALUES('Новое','1',NULL,NULL)\r\n\r\nGO\r\n\r\n"
      "--HISTORY\r\n\r\nGO\r\n\r\n"
      "INSERT INTO [dbo].[xImportFiles] ([DevID], [Company], [Comments]) VALUES "
      "('11111111-2222-3333-4444-555555555555', 'C', 'x')\r\n"
      "INSERT INTO [#quortmp_Options] ([Name], [Value]) SELECT 'ID_IMPORTFILE', "
      "convert (varchar(100), SCOPE_IDENTITY())\r\n\r\nGO\r\n\r\n";

class ImportTest : public Mover
{
protected:
    // Gives the four scripts an export file needs, with just the insert script open to change. The
    // order matters to other tests: they remove or edit the scenario by its index, 1.
    std::vector<PackEntry> Scripts(const std::string& insert = InsertScript)
    {
        return {{"InstApp_CreateStruct.sql", FixedScript("InstApp_CreateStruct.sql")},
                {"InstApp_Scenary.sql", FixedScript("InstApp_Scenary.sql")},
                {"InstApp_DropStruct.sql", FixedScript("InstApp_DropStruct.sql")},
                {"InstApp_Insert.sql", insert}};
    }
    // Imports into the second repository over the fixture's connection. The structure is copied
    // out after the import, so the caller sees the errors and the protocol it left there. Without
    // a pointer they are dropped.
    eExpErrState Import(const std::string& path, std::string collation = {},
                        ExpInOut* out = nullptr)
    {
        ExpInOut io;
        io.m_pDatabase = &other;
        io.m_strCollation = std::move(collation);
        const eExpErrState result = DoObjectsImport(io, folders::FromOsPath(path).c_str());
        if (out)
            *out = io;
        return result;
    }
    // One name for all files of a test; a case writes its own file over the one before. The
    // initialiser can use folder because the base class is built before this member.
    std::string path = folder.Path() + "file.qxe";
};

// Takes the list by value and returns the longer copy, so the caller's scripts stay as they were.
// The extra entry goes to the end, which keeps the index of the scenario valid.
std::vector<PackEntry> With(std::vector<PackEntry> entries, PackEntry extra)
{
    entries.push_back(std::move(extra));
    return entries;
}

} // namespace

// Imports twice: once in autocommit, where the rows stay, and once inside a transaction of the
// caller, where a rollback must take the rows back although the import reported success.
TEST_F(ImportTest, AWholeFileAppliesAndReportsItsProtocol)
{
    // The insert script is stored under a name in capitals, so the import has to find a required
    // script whatever its letter case.
    std::vector<PackEntry> renamed = Scripts();
    for (PackEntry& entry : renamed)
        entry.name = entry.name == "InstApp_Insert.sql" ? "INSTAPP_INSERT.SQL" : entry.name;
    WriteExportFile(path, renamed);
    ExpInOut io;
    ASSERT_EQ(Import(path, {}, &io), eExpProtocol) << io.m_strErrors;
    // Compared as a whole: the one new application gives one line and nothing else is reported.
    EXPECT_EQ(io.m_strProtocol, "\tДобавлен: Приложения : Новое\r\n");
    EXPECT_EQ(io.m_strErrors, "");
    EXPECT_EQ(OtherValue("SELECT appver FROM dbo.xapp WHERE appname = 'Новое'"), "1");
    EXPECT_EQ(Count(otherName, "ximportfiles"), 1);
    EXPECT_EQ(OtherValue("SELECT operation || ' ' || objectname FROM dbo.ximporthistory"),
              "INSERT Новое");
    EXPECT_FALSE(WorkFolderExists("QUORIMPORT"));

    // Inside the caller's transaction the import is the caller's to keep or undo.
    ASSERT_TRUE(other.BeginTrans());
    // Its own application name tells this import from the first one, and the text from --HISTORY
    // on is reused so that an import file row is written here as well.
    WriteExportFile(path, Scripts("INSERT INTO [dbo].[#quortmp_xApp] ([AppName], "
                                  "[AppVer]) VALUES('Второе','1')\r\nGO\r\n"
                                  + InsertScript.substr(InsertScript.find("--HISTORY"))));
    // The result is the same as in autocommit. It says that the scripts ran, not that the work is
    // committed.
    EXPECT_EQ(Import(path), eExpProtocol);
    ASSERT_TRUE(other.Rollback());
    // Had the import committed by itself, this row would have outlived the rollback. The count of
    // import files stays at 1 for the same reason.
    EXPECT_EQ(OtherValue("SELECT count(*) FROM dbo.xapp WHERE appname = 'Второе'"), "0");
    EXPECT_EQ(Count(otherName, "ximportfiles"), 1);
}

// Small objects join into texts of thousands of rows, each with its 0x literals: more of
// them than the driver binds in one statement still land whole, each with its bytes.
TEST_F(ImportTest, ManySmallObjectsLandWholeWithTheirBytes)
{
    // Each insert carries two 0x literals, the object's data and an empty 0x, so the script holds
    // 24000 of them.
    constexpr int Objects = 12000;
    // Keeps the options and the application insert from the head of the script. The part from
    // --HISTORY on is added again after the loop, so the objects stand between the two.
    std::string insert = InsertScript.substr(0, InsertScript.find("--HISTORY"));
    for (int i = 0; i < Objects; ++i) {
        char data[16];
        // Four hex digits give two bytes. The largest number, 11999, is 0x2EDF, so no value needs
        // more digits, and the text with its end mark takes 7 of the 16 characters.
        std::snprintf(data, sizeof data, "0x%04X", static_cast<unsigned>(i));
        insert += "INSERT INTO [dbo].[#quortmp_xObjects]\r\n([id_ObjectType], [ObjectName], "
                  "[Description], [Creator], [CreateDate],[Editor], [EditDate], [Link], "
                  "[FileName],  [CRC], [DevId],[ObjectData], [CompiledData])\r\nVALUES(5,"
                  "'Мелкий "
                  + std::to_string(i) + "',NULL,NULL,NULL,NULL,NULL,NULL,NULL," + std::to_string(i)
                  + ",NULL," + data + ",0x)\r\n\r\nGO\r\n\r\n";
    }
    insert += InsertScript.substr(InsertScript.find("--HISTORY"));
    WriteExportFile(path, Scripts(insert));
    ExpInOut io;
    ASSERT_EQ(Import(path, {}, &io), eExpProtocol) << io.m_strErrors;
    // Ties name, crc and data of one row together. Row 255 must have a name ending in 255 and the
    // data 00 FF, which lpad(to_hex(255), 4, '0') gives as 00ff. Bytes bound to the wrong row
    // would lower the count, and so would an empty 0x that arrived as NULL.
    EXPECT_EQ(OtherValue("SELECT count(*) FROM dbo.xobjects WHERE objectname = 'Мелкий ' || crc "
                         "AND objectdata = decode(lpad(to_hex(crc), 4, '0'), 'hex') AND "
                         "compileddata = ''::bytea"),
              std::to_string(Objects));
    EXPECT_EQ(Count(otherName, "ximportfiles"), 1);
}

// The import keeps its temporary tables in memory where the session still can, for its
// own transaction only: the session shows its setting as before. A session that has used
// temporary tables keeps its buffers, and imports as before, in autocommit and inside a
// caller's transaction whose earlier work stays. The plans the insert script runs with are
// the import's own: the session and a caller's transaction keep their setting.
TEST_F(ImportTest, ImportsLandWhateverTheSessionsTemporaryBuffers)
{
    // Writes a file that adds an application under the given name with the version '1'. Its last
    // script adds a second row whose version is the temp_buffers setting at that moment, so the
    // setting can be read after the import is over.
    const auto file = [&](const std::string& app) {
        std::vector<PackEntry> scripts =
            Scripts("INSERT INTO [dbo].[#quortmp_xApp] ([AppName], [AppVer]) VALUES('" + app
                    + "','1')\r\nGO\r\n"
                    + InsertScript.substr(InsertScript.find("--HISTORY")));
        // What the import's own scripts saw of the setting.
        scripts.push_back({"User_after.sql",
                           "INSERT INTO [dbo].[xApp] ([AppName], [AppVer]) VALUES ('" + app
                               + " буферы', current_setting('temp_buffers'))"});
        WriteExportFile(path, scripts);
    };
    // Read before the first import, as the value the session must show again afterwards.
    const std::string before = OtherValue("SHOW temp_buffers");
    file("Первое");
    ASSERT_EQ(Import(path), eExpProtocol);
    EXPECT_EQ(OtherValue("SHOW temp_buffers"), before);
    // 256MB was in force while the scripts ran, although the session shows its old value again by
    // now.
    EXPECT_EQ(OtherValue("SELECT appver FROM dbo.xapp WHERE appname = 'Первое буферы'"), "256MB");
    // auto is PostgreSQL's default for this setting, so nothing of the import's own choice is left
    // in the session.
    EXPECT_EQ(OtherValue("SHOW plan_cache_mode"), "auto");
    // Its buffers are the session's now: the next import takes them again.
    file("Снова");
    ASSERT_EQ(Import(path), eExpProtocol);
    EXPECT_EQ(OtherValue("SHOW temp_buffers"), before);

    // A new session is needed, since the one before has already used temporary tables within an
    // import.
    ReopenOther();
    // PostgreSQL lets temp_buffers be changed only until the session first uses a temporary table.
    // Creating and filling one fixes the size, and dropping it does not lift that.
    other.ExecuteSQL("CREATE TABLE [#used] ([a] int)");
    other.ExecuteSQL("INSERT INTO [#used] ([a]) VALUES (1)");
    other.ExecuteSQL("DROP TABLE [#used]");
    file("Второе");
    ExpInOut io;
    ASSERT_EQ(Import(path, {}, &io), eExpProtocol) << io.m_strErrors;
    // The transaction is the caller's and already holds a row when the import starts. It is
    // committed below, so that row has to come through the import.
    ASSERT_TRUE(other.BeginTrans());
    other.ExecuteSQL("INSERT INTO [dbo].[xApp] ([AppName], [AppVer]) VALUES ('До', '1')");
    // Native sends the text as PostgreSQL's own, without translation. SET LOCAL lasts until the
    // end of the transaction, so the import has to leave this value as it found it.
    other.ExecuteSQL("SET LOCAL plan_cache_mode = force_custom_plan", odbc::TextDialect::Native);
    file("Третье");
    ASSERT_EQ(Import(path, {}, &io), eExpProtocol) << io.m_strErrors;
    // Read while the transaction is still open, since the local setting would be gone after the
    // commit.
    EXPECT_EQ(OtherValue("SHOW plan_cache_mode"), "force_custom_plan");
    ASSERT_TRUE(other.CommitTrans());
    EXPECT_EQ(OtherValue("SHOW temp_buffers"), "8MB");
    // In this session the import had to work with the size already fixed, so its script saw 8MB
    // where the first one saw 256MB.
    EXPECT_EQ(OtherValue("SELECT appver FROM dbo.xapp WHERE appname = 'Второе буферы'"), "8MB");
    // The version '1' leaves out the rows that recorded a buffer size. What remains is one row for
    // each of the four imports and the caller's own row.
    EXPECT_EQ(OtherValue("SELECT string_agg(appname, ',' ORDER BY appname) FROM dbo.xapp "
                         "WHERE appver = '1'"),
              "Второе,До,Первое,Снова,Третье");
}

// Each case writes one file that must be refused. It then checks the code, the message and that
// the target's content, the import file table and the folders are as before. All cases run over
// the same connection, so a transaction left open by one would disturb the next.
TEST_F(ImportTest, DamagedOrHostileFilesChangeNothing)
{
    const std::string good = MakePack(Scripts());
    // A copy of the good pack whose size field gets the bytes FF FF FF 7F. Read low byte first,
    // that is 0x7FFFFFFF = 2,147,483,647, far more than the file holds.
    std::string lying = good;
    // The first chunk's packed size (archive header 12, entry header 16, chunk
    // field 16).
    lying.replace(12 + 16 + 16, 4, std::string("\xFF\xFF\xFF\x7F", 4));
    // Handed over as a pointer that the case's function copies, so the variable must live until
    // the cases have run.
    const std::uint32_t wrongChecksum = 12345;
    std::vector<PackEntry> noScenario = Scripts();
    // Index 1 is the scenario in the list that Scripts returns.
    noScenario.erase(noScenario.begin() + 1);
    // A failing insert between good ones that go to the server in the same text.
    std::string failingInsert = InsertScript;
    // Placed before --HISTORY, so the failure comes after some rows are in and before the import
    // file is recorded.
    failingInsert.insert(failingInsert.find("--HISTORY"),
                         "INSERT INTO [dbo].[#quortmp_xApp] ([AppName]) VALUES('Другое')\r\n"
                         "GO\r\nINSERT INTO no_such_table VALUES (1)\r\nGO\r\n"
                         "INSERT INTO [dbo].[#quortmp_xApp] ([AppName]) VALUES('Третье')\r\n"
                         "GO\r\n");

    struct Case
    {
        const char* name;
        // Writes the file when the case runs, not when the table is built. All cases share one
        // path, so they could not be prepared in advance.
        std::function<void()> write;
        eExpErrState code;
        // Looked for as a part of the error text, so the import may add details around it.
        const char* message;
        std::string collation = {};
    };
    // Keeps copies of its arguments and returns a function that passes them to WritePackFile. It
    // must not hold references, because the arguments are gone by the time the case runs.
    auto file = [&](auto... arguments) { return [=, this] { WritePackFile(path, arguments...); }; };
    // Writes a good file first and then shortens it, so that the missing end is its one defect.
    auto cut = [&](std::size_t keep) {
        return [=, this] {
            WritePackFile(path, good);
            std::filesystem::resize_file(path, keep);
        };
    };
    // Overwrites the first four bytes, the header's length, low byte first: 65536 becomes 00 00 01
    // 00. Opening for reading and writing together keeps the rest of the file, where writing alone
    // would empty it.
    auto length = [&](std::uint32_t value) {
        return [=, this] {
            WritePackFile(path, good);
            std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
            const char bytes[4] = {static_cast<char>(value), static_cast<char>(value >> 8),
                                   static_cast<char>(value >> 16), static_cast<char>(value >> 24)};
            f.write(bytes, 4);
        };
    };
    // Builds a file around a changed list of scripts. The container itself is sound, so the
    // refusal has to come from an entry's name or from a script.
    auto entries
        = [&](std::vector<PackEntry> list) { return [=, this] { WriteExportFile(path, list); }; };
    const Case cases[] = {
        {"cut in the header", cut(20), eExpErrFailure, "Ошибка чтения заголовка файла экспорта!"},
        {"cut in the pack", cut(100 + good.size() / 2), eExpErrFailure, "Файл поврежден."},
        {"length 65536", length(65536), eExpErrFailure, "Ошибка чтения заголовка файла экспорта!"},
        {"negative length", length(0x80000000u), eExpErrFailure,
         "Ошибка чтения заголовка файла экспорта!"},
        {"length past the end", length(static_cast<std::uint32_t>(good.size() + 200)),
         eExpErrFailure, "Ошибка чтения заголовка файла экспорта!"},
        {"text prefix past the header", length(10), eExpErrFailure,
         "Ошибка чтения заголовка файла экспорта!"},
        {"other tag", file(good, "0.0.0.1", "OTHER", "1", nullptr), eExpNotExportFile,
         "Не опознан формат файла!"},
        {"other version", file(good, "0.0.0.1", "QUOR_BASE_OBJECTS_EXPORT", "2", nullptr),
         eExpFileVersion, "Файл данной версии не поддерживается!"},
        {"other repository", file(good, "9.9.9.9", "QUOR_BASE_OBJECTS_EXPORT", "1", nullptr),
         eExpRepositoryVersion, "Не соответствует версия репозитория!"},
        {"wrong checksum", file(good, "0.0.0.1", "QUOR_BASE_OBJECTS_EXPORT", "1", &wrongChecksum),
         eExpErrFailure, "Файл поврежден."},
        {"no archive", file(std::string("not an archive at all")), eExpErrFailure,
         "Ошибка распаковки файла экспорта."},
        {"a lying chunk size", file(lying), eExpErrFailure, ""},
        {"entry ..\\x.sql", entries(With(Scripts(), {"..\\x.sql", "x"})), eExpErrFailure,
         "Файл поврежден."},
        {"entry ../x.sql", entries(With(Scripts(), {"../x.sql", "x"})), eExpErrFailure,
         "Файл поврежден."},
        {"entry /x.sql", entries(With(Scripts(), {"/x.sql", "x"})), eExpErrFailure,
         "Файл поврежден."},
        {"entry a\\b.sql", entries(With(Scripts(), {"a\\b.sql", "x"})), eExpErrFailure,
         "Файл поврежден."},
        {"a required script missing", entries(noScenario), eExpErrFailure,
         "Ошибка распаковки файла экспорта."},
        {"a failing insert among others", entries(Scripts(failingInsert)), eExpErrFailure,
         "Ошибка исполнения скрипта InstApp_Insert.sql."},
        {"a failing batch",
         entries(Scripts(InsertScript + "SELECT * FROM no_such_table\r\nGO\r\n")), eExpErrFailure,
         "Ошибка исполнения скрипта InstApp_Insert.sql."},
        {"COMMIT in User_before.sql",
         entries(With(Scripts(), {"User_before.sql", "INSERT INTO dbo.xapp (appname) VALUES "
                                                     "('Пред')\r\nGO\r\nCOMMIT\r\nGO\r\n"})),
         eExpErrFailure, "Ошибка исполнения скрипта User_before.sql."},
        {"a failing User_after.sql",
         entries(With(Scripts(), {"User_after.sql", "SELECT 1/0\r\nGO\r\n"})), eExpErrFailure,
         "Ошибка исполнения скрипта User_after.sql."},
        {"collation ci; DROP", entries(Scripts()), eExpErrFailure, "Недопустимое имя сортировки",
         "ci; DROP"},
    };
    // Taken once for all cases. A change made by one case would therefore show up in the later
    // ones as well.
    const std::vector<std::string> before = Content(otherName);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.write();
        ExpInOut io;
        EXPECT_EQ(Import(path, c.collation, &io), c.code);
        EXPECT_NE(io.m_strErrors.find(c.message), std::string::npos) << io.m_strErrors;
        EXPECT_EQ(Content(otherName), before);
        EXPECT_EQ(Count(otherName, "ximportfiles"), 0);
        EXPECT_FALSE(WorkFolderExists("QUORIMPORT"));
        // The entries with a path name x.sql. Unpacked as written, one that climbs a folder up
        // would land beside the work folder, outside what the clean-up removes.
        EXPECT_FALSE(std::filesystem::exists(folders::ToOsPath(GetTEMPFolderPath() + "x.sql")));
        ExpFileData data;
        // Where the header itself is at fault, reading it without an import must fail too. The
        // std::string makes this a comparison of texts and not of pointers.
        if (std::string(c.message) == "Ошибка чтения заголовка файла экспорта!") {
            EXPECT_EQ(GetExpFileData(folders::FromOsPath(path).c_str(), data), 0);
        }
    }
    // The connection stays usable.
    EXPECT_EQ(OtherValue("SELECT 1"), "1");
}

// A second thread waits until a script is asleep on the server and then ends that server process.
// This is done in the insert script, in the scenario and in a statement with bound bytes, so the
// link is lost at a known point each time and the target must still be unchanged.
TEST_F(ImportTest, AKilledConnectionLeavesTheTargetAsItWas)
{
    // Thirty seconds leave the other thread ample time to find the statement. The import does not
    // wait them out, because the kill ends the sleep.
    const std::string sleep = "SELECT pg_sleep(30)\r\nGO\r\n";
    struct Case
    {
        const char* name;
        std::vector<PackEntry> entries;
        // The statement killed holds markers where the script had 0x literals.
        bool bound = false;
    };
    // An object whose insert sleeps while the server holds its bound bytes.
    const std::string sleepingObject
        = "INSERT INTO [dbo].[#quortmp_xObjects]\r\n([id_ObjectType], [ObjectName], "
          "[FileName], [CRC], [ObjectData], [CompiledData])\r\nVALUES(5, (SELECT 'Спящий' "
          "FROM pg_sleep(30)), 's.txt', 1, 0x"
          + std::string(200000, 'A') + ", 0x)\r\nGO\r\n";
    std::vector<PackEntry> inScenario = Scripts();
    // The row goes into the real table before the sleep, so the kill comes when the target has
    // already been written to. Index 1 is again the scenario.
    inScenario[1].text = "INSERT INTO [dbo].[xApp] ([AppName]) VALUES ('Сцен')\r\nGO\r\n" + sleep
                         + inScenario[1].text;
    const Case cases[] = {
        {"during the insert script", Scripts(InsertScript + sleep)},
        {"during the scenario", inScenario},
        {"during an insert of bound bytes", Scripts(InsertScript + sleepingObject), true},
    };
    const std::vector<std::string> before = Content(otherName);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteExportFile(path, c.entries);
        endings = 0;
        quordata::ResetLostLinkReport();
        quordata::SetEndProgramFunction([this] { ++endings; });
        // Lets the thread stop when the import ends without the sleep having been seen. Without it
        // the loop would go on and the join would wait for ever.
        std::atomic<bool> done{false};
        // Written by the thread and read after the join, so it needs no lock.
        std::string killedBound;
        std::thread killer([&] {
            // Looks for the sleeping statement by its text. The search itself contains the same
            // text, but it runs in the postgres database, so the condition on datname keeps it
            // from finding itself.
            const std::string find = "SELECT count(*) FROM pg_stat_activity WHERE datname = '"
                                     + otherName + "' AND query LIKE '%pg_sleep(30)%'";
            while (!done && testsupport::QueryOnServer("postgres", find) == "0")
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // Asked before the kill, while the statement can still be seen. It answers 'bound'
            // when the text has the marker $1::bytea and no run of A digits, so the data did not
            // travel inside the statement.
            killedBound = testsupport::QueryOnServer(
                "postgres", "SELECT CASE WHEN bool_or(strpos(query, '$1::bytea') > 0 AND "
                            "strpos(query, 'AAAA') = 0) THEN 'bound' END FROM "
                            "pg_stat_activity WHERE datname = '"
                                + otherName + "' AND query LIKE '%pg_sleep(30)%'");
            testsupport::ExecuteOnServer(
                "postgres", "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                            "datname = '"
                                + otherName + "' AND query LIKE '%pg_sleep(30)%'");
        });
        eExpErrState result;
        {
            // The lost link brings up a message box, which would hold the import until someone
            // answers. The answer has to be in place before the import starts, and the driver is
            // released at the end of the block.
            testsupport::ModalDriver driver;
            driver.AnswerMessageBox(IDOK);
            result = Import(path);
        }
        // Must come before the join, since the thread may still be in its search loop.
        done = true;
        killer.join();
        if (c.bound) {
            EXPECT_EQ(killedBound, "bound");
        }
        EXPECT_FALSE(IsExpSuccess(result));
        // One lost link ends the program once, however many steps of the import notice it.
        EXPECT_EQ(endings, 1);
        EXPECT_EQ(Content(otherName), before);
        EXPECT_EQ(Count(otherName, "ximportfiles"), 0);
        EXPECT_FALSE(WorkFolderExists("QUORIMPORT"));
        // The killed connection cannot be used again, and the next case imports over the same
        // member.
        ReopenOther();
    }
}

// The insert script runs while it is decoded: a chunk that cannot be decoded after many
// that could takes back what ran before it, with the one message of a pack read whole.
TEST_F(ImportTest, AScriptThatCannotBeDecodedToItsEndTakesBackWhatRan)
{
    // Stays in the target after the failure and shows how far the script got, since nextval is not
    // undone by a rollback.
    testsupport::ExecuteOnServer(otherName, "CREATE SEQUENCE dbo.probe");
    // About 20 MB of inserts, one call of the sequence (which no rollback takes back)
    // every 500: more than the import decodes ahead of what runs.
    std::string insert = InsertScript.substr(0, InsertScript.find("--HISTORY"));
    // A thousand characters a row make 20000 rows come to about 20 MB.
    const std::string rights(1000, 'R');
    // A call of the sequence comes at 0, 500, 1000 and so on, 40 in all, so its value grows with
    // the rows that have run.
    for (int i = 0; i < 20000; ++i) {
        if (i % 500 == 0)
            insert += "SELECT nextval('dbo.probe')\r\nGO\r\n";
        insert += "INSERT INTO [dbo].[#quortmp_xApp] ([AppName], [AppVer], [CopyrightInfo])\r\n"
                  "VALUES('Приложение "
                  + std::to_string(i) + "','1','" + rights + "')\r\nGO\r\n";
    }
    insert += InsertScript.substr(InsertScript.find("--HISTORY"));
    std::string pack = MakePack(Scripts(insert));
    // Reads a 32-bit number stored low byte first by starting at its last byte. The cast to
    // unsigned char keeps bytes above 0x7F from setting the upper bits.
    const auto u32 = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(pack[at + i]);
        return value;
    };
    // Entries lie in key order after the archive's 12 bytes, each a 16-byte header (packed
    // size at 8) and its chunks, each a 20-byte header (packed size at 16) and its stream:
    // the insert script is the third. Its 280th chunk of 65,535 bytes begins 18 MB in.
    std::size_t at = 12;
    // Steps over the struct and drop scripts, each by its 16-byte header and the packed size found
    // in it.
    for (int entry = 0; entry < 2; ++entry)
        at += 16 + u32(at + 8);
    // Makes sure that the walk has arrived at the large insert script. On another entry the damage
    // below would test something else.
    ASSERT_GT(u32(at + 4), 20'000'000u);
    at += 16;
    // 280 chunks of 65,535 bytes are 18,349,800 bytes of script, so some 18,000 rows stand before
    // the damaged place.
    for (int chunk = 0; chunk < 280; ++chunk)
        at += 20 + u32(at + 16);
    // Changes the first byte of the chunk's stream and leaves its header alone, so the sizes still
    // lead correctly through the pack.
    pack[at + 20] = '\x55';
    // The checksum is the damaged pack's own: only the decoding finds the damage.
    WritePackFile(path, pack);

    const std::vector<std::string> before = Content(otherName);
    ExpInOut io;
    EXPECT_EQ(Import(path, {}, &io), eExpErrFailure);
    const std::string message = "Ошибка выгрузки файла из архива.";
    const std::size_t first = io.m_strErrors.find(message);
    ASSERT_NE(first, std::string::npos) << io.m_strErrors;
    // The search goes on behind the first hit, so the message may appear once and no more.
    EXPECT_EQ(io.m_strErrors.find(message, first + 1), std::string::npos) << io.m_strErrors;
    // The fault lies in the file and not in a statement, so no script may be blamed for it.
    EXPECT_EQ(io.m_strErrors.find("Ошибка исполнения скрипта"), std::string::npos);
    // A sequence that was not used shows 1, and so does one called once. The value 2 needs the
    // second call, which stands after 500 rows, so part of the script had really run before the
    // damage was found.
    EXPECT_GE(std::stoi(OtherValue("SELECT last_value FROM dbo.probe")), 2);
    EXPECT_EQ(Content(otherName), before);
    EXPECT_EQ(Count(otherName, "ximportfiles"), 0);
    EXPECT_FALSE(WorkFolderExists("QUORIMPORT"));
    // The temporary tables made for the import must go as well, although the session that made
    // them is still open.
    EXPECT_EQ(OtherValue("SELECT count(*) FROM pg_tables WHERE schemaname LIKE 'pg_temp%'"), "0");
}

// The import history names the file's developer by a GUID: a header without one is refused
// with one message naming the file and the field, before the first script runs.
TEST_F(ImportTest, AHeaderWithoutADeveloperGuidIsRefusedBeforeAnyScript)
{
    // A new sequence is marked as not called until the first nextval, and that mark outlives a
    // rollback. It so records whether a script ran even if its work was undone.
    RunOther("CREATE SEQUENCE dbo.before_ran");
    // The messages name the file in the form the import was given, so the expected texts are built
    // from the converted path.
    const std::string file = folders::FromOsPath(path);
    // Covers an empty id, one of blanks, which counts as not filled, a word, and a GUID one digit
    // short: its last group has 11 digits where 12 belong.
    const struct
    {
        const char* devId;
        std::string message;
    } cases[] = {
        {"", "Файл " + file + ": в заголовке не заполнено поле «Идентификатор разработчика»."},
        {"  ", "Файл " + file + ": в заголовке не заполнено поле «Идентификатор разработчика»."},
        {"Кварц", "Файл " + file
                      + ": поле заголовка «Идентификатор разработчика» («Кварц») не является GUID."},
        {"11111111-2222-3333-4444-55555555555", "Файл " + file
             + ": поле заголовка «Идентификатор разработчика» "
               "(«11111111-2222-3333-4444-55555555555») не является GUID."},
    };
    const std::vector<std::string> before = Content(otherName);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.devId);
        // The pack is good and starts with a script of the user's, so the developer's id in the
        // header is the one thing to refuse.
        WritePackFile(path,
                      MakePack(With(Scripts(), {"User_before.sql",
                                                "SELECT nextval('dbo.before_ran')\r\nGO\r\n"})),
                      "0.0.0.1", "QUOR_BASE_OBJECTS_EXPORT", "1", nullptr, c.devId);
        ExpInOut io;
        EXPECT_EQ(Import(path, {}, &io), eExpErrFailure);
        // Compared as a whole, so a second message after the first would fail the test.
        EXPECT_EQ(io.m_strErrors, c.message + "\r\n");
        // The check can be called by itself and must give the same text, without the line break
        // the import adds.
        EXPECT_EQ(ExpFileDeveloperFault(file, c.devId), c.message);
        // is_called is asked and not last_value, because last_value is 1 both before and after the
        // first call.
        EXPECT_EQ(OtherValue("SELECT CASE WHEN is_called THEN 'ran' ELSE 'not' END FROM "
                             "dbo.before_ran"),
                  "not");
        EXPECT_EQ(Content(otherName), before);
        EXPECT_FALSE(WorkFolderExists("QUORIMPORT"));
    }
    // A GUID in braces or in capitals is one.
    for (const char* id : {"{11111111-2222-3333-4444-555555555555}",
                           "ABCDEF01-2222-3333-4444-555555555555"})
        EXPECT_EQ(ExpFileDeveloperFault(file, id), "") << id;
}
