// The table unload through psql on the fixture: the argument vectors, the data files, the
// questions, and the password kept out of the child's command line; and the unload of the
// synchronisation scripts.
#include "AnsweringHost.h"

#include <quorbundler/ProjectItems.h>
#include <quorbundler/ProjectJobs.h>
#include <quorbundler/TableUnload.h>

#include <quordata/CDatabaseEx.h>
#include <scripts/CScriptUnloader.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace fs = std::filesystem;

// The whole argument vector is compared for each case, so an added, dropped or reordered argument
// fails the test as surely as a changed one.
TEST(PsqlCommand, ArgumentVectors)
{
    // The empty fifth field is the password. The one-element environment check in the loop depends
    // on it staying empty.
    TPsqlTarget target{"/run/pg", "5433", "demo", "sa", "", "QuorBundler"};
    // The inputs cover the joins and the quoting. " /opt/pg/bin " loses its outer spaces and gains
    // a slash, while "/x/" keeps the one it has. Keys split on runs of spaces, so two spaces give
    // two arguments and no empty one between them.
    struct Case
    {
        const char* what;
        std::string bcpPath, keys, schema, table;
        std::string program, copy;
    } cases[] = {
        {"empty folder", "", "", "dbo", "t", "psql",
         "\\copy (SELECT * FROM \"dbo\".\"t\") TO '/p/t.bcp' WITH (FORMAT text, HEADER true, ENCODING 'WIN1251')"},
        {"folder and keys", " /opt/pg/bin ", "-q  --echo-errors", "dbo", "a b",
         "/opt/pg/bin/psql",
         "\\copy (SELECT * FROM \"dbo\".\"a b\") TO '/p/a b.bcp' WITH (FORMAT text, HEADER true, ENCODING 'WIN1251')"},
        {"quotes", "/x/", "", "my\"s", "it's", "/x/psql",
         "\\copy (SELECT * FROM \"my\"\"s\".\"it's\") TO '/p/it''s.bcp' WITH (FORMAT text, "
         "HEADER true, ENCODING 'WIN1251')"},
        {"Cyrillic", "", "", "dbo", "Журнал", "psql",
         "\\copy (SELECT * FROM \"dbo\".\"Журнал\") TO '/p/Журнал.bcp' WITH "
         "(FORMAT text, HEADER true, ENCODING 'WIN1251')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The path is built from the raw table name, so the quotes case passes /p/it's.bcp and
        // expects '/p/it''s.bcp'. Two rules meet in one command: identifiers double the double
        // quote (my"s becomes "my""s"), the path literal doubles the apostrophe.
        const TPsqlCommand command = BuildPsqlCommand(target, c.bcpPath, c.keys, c.schema,
            c.table, "/p/" + c.table + ".bcp", "FORMAT text, HEADER true");
        EXPECT_EQ(command.program, c.program);
        // -X keeps a user's psqlrc from changing the run, and --no-password makes psql fail where
        // it would otherwise wait at a prompt. The connection string is the element with index 5,
        // which the check at the end of this test relies on.
        std::vector<std::string> expected = {"-X", "--no-password", "-v", "ON_ERROR_STOP=1",
            "-d", "host='/run/pg' port='5433' dbname='demo' user='sa' "
                  "application_name='QuorBundler'"};
        // The expected keys are written out for the one case that has any; a second case with
        // other keys needs its own expected pieces here. Keys stand before the copy command, so a
        // statement given in them runs first.
        if (!c.keys.empty()) {
            expected.push_back("-q");
            expected.push_back("--echo-errors");
        }
        expected.push_back("-c");
        expected.push_back(c.copy);
        EXPECT_EQ(command.arguments, expected);
        ASSERT_EQ(command.environment.size(), 1u);   // no password: no PGPASSWORD
        EXPECT_EQ(command.environment[0].first, "PGCLIENTENCODING");
    }
    // The same target again, now with a password and an apostrophe in both the password and the
    // login.
    target.password = "p'w d";
    target.login = "o'neil";
    const TPsqlCommand command = BuildPsqlCommand(target, "", "", "dbo", "t", "/p", "FORMAT csv");
    EXPECT_EQ(command.environment.front(), (std::pair<std::string, std::string>("PGPASSWORD", "p'w d")));
    for (const std::string& argument : command.arguments)
        EXPECT_EQ(argument.find("p'w"), std::string::npos);
    // A connection string escapes an apostrophe with a backslash, unlike SQL, which doubles it:
    // o'neil must arrive as o\'neil.
    EXPECT_NE(command.arguments[5].find("user='o\\'neil'"), std::string::npos);
}

TEST(PsqlCommand, CopyOptionsAndTableNames)
{
    // A null in the second field means the text must be refused. Accepted text comes back in one
    // spelling: option names in capitals, the format in lower case, a bare HEADER as HEADER true,
    // and the doubled apostrophe in 'a''b' still doubled. Blank text is valid and gives an empty
    // result, but a trailing comma is not. A closing parenthesis is refused, so the options cannot
    // end the WITH list early.
    struct Case { const char* text; const char* normalized; } cases[] = {
        {"FORMAT text, HEADER true", "FORMAT text, HEADER true"},
        {"format CSV ,delimiter ';', null 'a''b'", "FORMAT csv, DELIMITER ';', NULL 'a''b'"},
        {"HEADER, ENCODING 'WIN1251'", "HEADER true, ENCODING 'WIN1251'"},
        {"FORMAT text); DROP TABLE x; --", nullptr},
        {"FORMAT 'text'", "FORMAT text"},
        {"FORMAT text, FORMAT csv", nullptr},
        {"KEEPIDENTITY, KEEPNULLS", nullptr},
        {"DELIMITER ';;'", nullptr},
        {"NULL 'x", nullptr},
        {"", ""},
        {" \r\n ", ""},
        {"FORMAT text,", nullptr},
    };
    for (const Case& c : cases) {
        std::string normalized;
        EXPECT_EQ(ParseCopyOptions(c.text, normalized), c.normalized != nullptr) << c.text;
        EXPECT_EQ(normalized, c.normalized ? c.normalized : "") << c.text;
    }
    // No options are COPY's own defaults, with the files' code page.
    EXPECT_EQ(BuildPsqlCommand({}, "", "", "dbo", "t", "/p/t.bcp", "").arguments.back(),
              "\\copy (SELECT * FROM \"dbo\".\"t\") TO '/p/t.bcp' WITH (ENCODING 'WIN1251')");
    // Separators and control characters are refused anywhere in the name, but dots only when the
    // whole name is "." or "..": "...x" passes.
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "a\x01", "a\tb"})
        EXPECT_FALSE(IsTableFileName(bad)) << bad;
    for (const char* good : {"a b", "it's", "Журнал", "...x"})
        EXPECT_TRUE(IsTableFileName(good)) << good;
}

// Options the unload writes and the installer reads pass; the others say why not, in the
// words the check, the page and the installer show after the options.
TEST(PsqlCommand, CopyOptionsThePackageCanCarry)
{
    struct Case { const char* text; const char* fault; } cases[] = {
        {"", ""},
        {"FORMAT text, HEADER true", ""},
        {"DELIMITER ';', NULL ''", ""},
        {"DELIMITER 'A', ENCODING 'win1251', FREEZE", ""},
        {"FORMAT csv", "не подходят установщику: читается только формат text"},
        {"FORMAT binary", "не подходят установщику: читается только формат text"},
        {"ENCODING 'UTF8'",
         "не подходят установщику: файлы данных должны быть в кодировке WIN1251"},
        {"QUOTE '\"'", "не подходят выгрузке: QUOTE и ESCAPE допустимы только в формате csv"},
        {"ESCAPE '\\'", "не подходят выгрузке: QUOTE и ESCAPE допустимы только в формате csv"},
        {"HEADER match",
         "не подходят выгрузке: HEADER match проверяет заголовок только при загрузке"},
        {"DELIMITER '.'", "не подходят выгрузке: разделитель «.» недопустим в формате text"},
        {"DELIMITER '7'", "не подходят выгрузке: разделитель «7» недопустим в формате text"},
        {"DELIMITER '\\'", "не подходят выгрузке: разделитель «\\» недопустим в формате text"},
        {"DELIMITER 'Ж'", "не подходят выгрузке: разделитель «Ж» недопустим в формате text"},
        {"DELIMITER ';', NULL 'a;b'", "не подходят выгрузке: разделитель входит в обозначение NULL"},
        {"NULL 'a\tb'", "не подходят выгрузке: разделитель входит в обозначение NULL"},
        {"FORMAT txt", "не распознаны"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts with text in it, so a refusal that merely leaves the output untouched is caught
        // as well.
        std::string normalized = "left over";
        std::map<std::string, std::string> values;
        EXPECT_EQ(CopyOptionsFault(c.text, normalized, &values), c.fault);
        if (*c.fault) {
            EXPECT_EQ(normalized, "");
            EXPECT_TRUE(values.empty());
        } else {
            std::string parsed;
            // Accepted options must come back in the same form that ParseCopyOptions gives; the
            // two functions have to change together.
            ASSERT_TRUE(ParseCopyOptions(c.text, parsed));
            EXPECT_EQ(normalized, parsed);
        }
    }
}

// Runs psql against the test server three times over one folder. The first run creates both files,
// the second finds them there, and the third starts after they are removed, so the order of the
// blocks matters.
TEST(TableUnload, UnloadsTablesAsksOnceAndKeepsThePasswordOut)
{
    const std::string db = testsupport::TestDatabaseName();
    // The rows hold what the text format has to escape or mark: a tab, a backslash, a line break
    // and a NULL. The Cyrillic word shows the conversion to the files' code page.
    testsupport::ExecuteOnServer(db,
        "CREATE TABLE dbo.\"unload one\" (id int, txt varchar(50));"
        "INSERT INTO dbo.\"unload one\" VALUES (1, 'Жур''нал\t\\x'), (2, NULL), (3, E'a\\nb');"
        "CREATE TABLE dbo.\"Журнал\" (id int);"
        "INSERT INTO dbo.\"Журнал\" SELECT g FROM generate_series(1, 3) g;");
    CDatabaseEx database;
    ASSERT_TRUE(database.OpenEx(testsupport::TestConnectString().c_str()));
    std::string project;
    ASSERT_TRUE(CreateProjectFiles(testsupport::ProcessFolder(), "U", project).IsOk());
    const std::string folder = ProjectFolderOf(project);
    fs::create_directories(folder + "/BCP/G");
    WriteFile(folder + "/BCP/G/bcp.ini", "");

    AnsweringHost host;
    std::vector<std::string> commandLines;
    // The key is a statement without spaces, so it stays one argument. It runs before the copy and
    // keeps psql alive for two seconds, long enough for the callback to read its command line.
    TUnloadParams params{"", "dbo", "G", "-cSELECT(pg_sleep(2))", {"unload one", "Журнал"}};
    const std::string password = testsupport::TestDatabasePassword();
    UnloadBcp(host, database, folder, params, [&](long long pid) {
        // Read while the program runs; right after its start the line can still be empty.
        std::string line;
        // At most 99 pauses of 10 ms, about one second, which fits within the two-second sleep of
        // the child.
        for (int attempt = 0; attempt < 100 && line.find("psql") == std::string::npos; ++attempt) {
            if (attempt > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // The kernel separates the arguments in this file with zero bytes, so the content is
            // taken whole as bytes and not as a C string.
            std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
            line.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
        commandLines.push_back(line);
    });
    EXPECT_TRUE(host.questions.empty()) << Joined(host.log);
    // One step per table, in the order of params.tables.
    EXPECT_EQ(host.steps,
              (std::vector<std::string>{"Таблица dbo.unload one", "Таблица dbo.Журнал"}));
    // The contents are WIN1251: the six letters of the word take six bytes. The tab and the line
    // break inside values appear as \t and \n, the backslash is doubled, and NULL is \N.
    EXPECT_EQ(ReadFile(folder + "/BCP/G/unload one.bcp"),
              "id\ttxt\n1\t\xC6\xF3\xF0'\xED\xE0\xEB\\t\\\\x\n2\t\\N\n3\ta\\nb\n");
    // The file name is the UTF-8 form of the table name; the code page applies to the contents
    // alone.
    EXPECT_EQ(ReadFile(folder + "/BCP/G/\xD0\x96\xD1\x83\xD1\x80\xD0\xBD\xD0\xB0\xD0\xBB.bcp"),
              "id\n1\n2\n3\n");
    ASSERT_EQ(commandLines.size(), 2u);
    for (const std::string& line : commandLines) {
        EXPECT_NE(line.find("psql"), std::string::npos);
        // Searching for an empty string succeeds at position 0, so without this guard a server
        // that needs no password would fail the check. The log check below avoids the same trap by
        // searching for a control character.
        if (!password.empty()) {
            EXPECT_EQ(line.find(password), std::string::npos);
        }
    }
    EXPECT_EQ(Joined(host.log).find(password.empty() ? "\x01" : password), std::string::npos);
    // One refresh for the whole unload, not one for each table.
    EXPECT_EQ(host.refreshes, 1);

    // Files there already: one question for both; No unloads nothing.
    host.answer = false;
    // Known contents make an overwrite visible.
    WriteFile(folder + "/BCP/G/unload one.bcp", "kept");
    // Drops the two-second sleep, which the later runs have no use for.
    params.bcpKeys.clear();
    UnloadBcp(host, database, folder, params);
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_NE(host.questions[0].find("В группе G уже существуют файлы"), std::string::npos);
    EXPECT_EQ(ReadFile(folder + "/BCP/G/unload one.bcp"), "kept");

    // A failing table asks whether to stop; No goes on with the next one.
    host.questions.clear();
    host.answer = false;
    // Both files go first, so the overwrite question cannot arise and the count of one below
    // belongs to the failing table.
    fs::remove(folder + "/BCP/G/unload one.bcp");
    fs::remove(folder + "/BCP/G/\xD0\x96\xD1\x83\xD1\x80\xD0\xBD\xD0\xB0\xD0\xBB.bcp");
    // The failing table stands first to show that the run goes on after it, and "../x" would leave
    // the group's folder if it were used as a file name.
    params.tables = {"missing", "unload one", "../x"};
    host.steps.clear();
    UnloadBcp(host, database, folder, params);
    // A name that cannot be a file is no step.
    EXPECT_EQ(host.steps,
              (std::vector<std::string>{"Таблица dbo.missing", "Таблица dbo.unload one"}));
    ASSERT_EQ(host.questions.size(), 1u) << Joined(host.log);
    EXPECT_NE(host.questions[0].find("Прервать операцию выгрузки?"), std::string::npos);
    // A table that fails leaves no file, not even an empty one.
    EXPECT_FALSE(fs::exists(folder + "/BCP/G/missing.bcp"));
    EXPECT_TRUE(fs::exists(folder + "/BCP/G/unload one.bcp"));
    EXPECT_NE(Joined(host.log).find("Таблица «../x»: имя не может быть именем файла"),
              std::string::npos);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder + "/BCP/G"))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left.size(), 2u);   // bcp.ini and the one file: no temporary left
}

// Covers who owns the operation: the job raises and ends one when the host has none, and leaves a
// running one alone.
TEST(SyncScripts, UnloadsIntoScriptsSyncUnderOneOperation)
{
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(),
                                 "CREATE TABLE dbo.\"sync probe\" (id int, note varchar(20))");
    CDatabaseEx database;
    ASSERT_TRUE(database.OpenEx(testsupport::TestConnectString().c_str()));
    std::string project;
    ASSERT_TRUE(CreateProjectFiles(testsupport::ProcessFolder(), "S", project).IsOk());
    const std::string sync = ProjectFolderOf(project) + "/Scripts/Sync";
    // Each run gets a fresh unloader with a single kind selected, so Tables.sql is the one file to
    // expect. The folder is passed with its closing slash.
    auto unload = [&](AnsweringHost& host) {
        CScriptUnloader unloader(database, nullptr, (sync + "/").c_str());
        unloader.m_options.kinds[eSqlTables].selected = 1;
        unloader.m_options.kinds[eSqlTables].fileName = CScriptUnloader::DefaultFileName(eSqlTables);
        UnloadSyncScripts(host, unloader);
    };

    AnsweringHost host;
    unload(host);
    EXPECT_EQ(host.captions, std::vector<std::string>{"Выгрузка скриптов для синхронизации"});
    EXPECT_FALSE(host.operation);
    EXPECT_EQ(host.refreshes, 1);
    EXPECT_TRUE(host.operationAtRefresh);   // the file page re-reads before the end
    EXPECT_NE(ReadFile(sync + "/Tables.sql").find("CREATE TABLE [dbo].[sync probe]"),
              std::string::npos);
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(sync))
        written.push_back(entry.path().filename().string());
    EXPECT_EQ(written, std::vector<std::string>{"Tables.sql"});

    // Inside a running operation the job raises none of its own and ends none.
    fs::remove(sync + "/Tables.sql");
    // A new host, so the captions start empty and anything in them would come from this run.
    AnsweringHost nested;
    nested.operation = true;
    unload(nested);
    EXPECT_TRUE(nested.captions.empty());
    EXPECT_TRUE(nested.operation);
    // The file was removed before this run, so finding it again proves that the nested job did its
    // work.
    EXPECT_TRUE(fs::exists(sync + "/Tables.sql"));
}
