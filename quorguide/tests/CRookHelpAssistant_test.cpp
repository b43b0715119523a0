// The help file store and the contents on the fixture's database, with help files compiled
// by chmcmd, extracted through the platform's help reader and shown in its help window.
#include <quorguide/CDlgSelectChmFile.h>
#include <quorguide/CListFilesChm.h>
#include <quorguide/CRookHelpAssistant.h>
#include <quorguide/HelpPlatform.h>
#include <quorguide/HelpRecordsets.h>
#include <quorguide/QuorGuide.h>

#include "RecordingHelp.h"

#include <quorcore/CAnimation.h>
#include <quorcore/CErrorHandler.h>
#include <waypoint/FolderPaths.h>
#include <waypoint/ProfilePaths.h>

#include <help/HelpViewer.h>
#include <odbc/CDatabase.h>
#include <testing/DatabaseQuery.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <text/CaseRules.h>
#include <text/Cp1251.h>
#include <ui/MessageBoxStyles.h>

#include <QDir>
#include <QTabWidget>
#include <QTest>


#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The same GUID in braces and upper case, while the database gives it back in lower case without
// them, so each check that passes this constant also covers ids written in different forms.
constexpr const char* Developer = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";
// An id that is never the profile's DevID in these tests, so files stored under it belong to
// somebody other than the current developer.
constexpr const char* OtherDeveloper = "a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11";

// Makes the parent folders as needed and replaces a file already there. Binary mode keeps the
// length equal to content.size(), which the length checks of the installs depend on. The temporary
// stream is closed at the end of its statement, so the file is complete on return.
void WriteFile(const fs::path& path, const std::string& content)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// Compiles a help file of the given pages (path → content) with chmcmd; its path.
std::string CompileHelp(const fs::path& folder, const std::string& name,
                        const std::vector<std::pair<std::string, std::string>>& pages)
{
    // The first page becomes the default topic, so the list must not be empty: front() is read
    // before the loop.
    std::string project = "[OPTIONS]\nCompiled file=" + name + "\nDefault topic=" +
                          pages.front().first + "\nTitle=Test\n\n[FILES]\n";
    for (const auto& [page, content] : pages) {
        WriteFile(folder / page, content);
        project += page + "\n";
    }
    WriteFile(folder / "project.hhp", project);
    // chmcmd is run inside the folder because the project names its pages and its output by
    // relative paths. The single quotes let the folder's path hold spaces, but not an apostrophe.
    const std::string command =
        "cd '" + folder.string() + "' && chmcmd project.hhp >/dev/null 2>&1";
    // EXPECT and not ASSERT, since the ASSERT macros return without a value and this function has
    // to return the path.
    EXPECT_EQ(std::system(command.c_str()), 0);
    return (folder / name).string();
}

// The extra head text goes before the title, so that a charset declared there is known when the
// title is read. The title goes in unescaped: the test with quotes and braces needs those
// characters to stand in the page as they are.
std::string Page(const std::string& title, const std::string& head = {})
{
    return "<html><head>" + head + "<title>" + title + "</title></head><body>x</body></html>";
}

// Gives each test an open connection, Developer as the current developer, a platform that records
// its requests instead of showing a window, and a freshly compiled Guide.chm. Tests that want the
// real viewer replace the platform with null themselves.
class HelpStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        waypoint::ResetProcessState();
        // Comes before the profile write below, which names no file and so relies on the one set
        // up here.
        ASSERT_EQ(InitWaypoint(nullptr, "help.ini"), 1);
        WritePrivateProfileStringPP("DEVELOPER", "DevID", Developer);
        ASSERT_TRUE(m_db.OpenEx(testsupport::TestConnectString().c_str()));
        // Only the address is handed over. The object stays a member of the fixture, which is why
        // TearDown has to withdraw it.
        quorguide::SetHelpPlatform(&m_platform);
        m_source = m_folder.Path() + "source";
        // Six files, of which four can be listed in the contents: empty.htm has an empty title and
        // notes.txt is no page. lower.htm has a title but no head element, the nested folders show
        // up in links and unpacked paths, and the Russian titles are in code page 1251 with no
        // charset declared.
        m_help = CompileHelp(m_source, "Guide.chm",
                             {{"index.htm", Page("Главная")},
                              {"sub/page.htm", Page("Раздел")},
                              {"sub/deeper/inner.html", Page("Inner")},
                              {"empty.htm", Page("")},
                              {"lower.htm", "<html><title>Lower Case</title></html>"},
                              {"notes.txt", "plain"}});
    }
    void TearDown() override
    {
        // Withdrawn here because the members are destroyed after TearDown, and the registered
        // pointer would otherwise outlive m_platform.
        quorguide::SetHelpPlatform(nullptr);
        WritePrivateProfileStringPP("DEVELOPER", nullptr, nullptr);
    }
    // Asks the server by the database's name and not through m_db, so a check doesn't depend on
    // the connection the tested code uses, nor on whether it is open.
    std::string Query(const std::string& sql)
    {
        return testsupport::QueryOnServer(testsupport::TestDatabaseName(), sql);
    }

    // Declared first and so destroyed last: the files remain until the connection and the platform
    // are gone.
    testsupport::TemporaryFolder m_folder;
    CDatabase m_db;
    CErrorHandler m_errors{std::string("Help")};
    // Keeps requests as text, such as "close", "show <address>" and "pane 2". A test can make
    // showing or choosing a pane fail through showWorks and paneWorks, and supply the text of the
    // error in lastError.
    quorguidetest::RecordingHelpPlatform m_platform;
    std::string m_source;
    std::string m_help;
};

// Takes one cached copy through the cases that decide whether an install writes: no copy yet, a
// current one, one of the wrong length, and one older than the stored file.
TEST_F(HelpStoreTest, LoadsInstallsAndReplacesUnderTheServersDate)
{
    CRookHelpAssistant assistant(&m_db, &m_errors, nullptr);
    ASSERT_TRUE(assistant.LoadFile(m_help.c_str(), nullptr));
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xhelp WHERE installdate IS NOT NULL"), "1");
    // The load was given a null developer, so this id was taken from the profile.
    EXPECT_EQ(Query("SELECT lower(devid::text) FROM dbo.xhelp"),
              "6f9619ff-8b86-d011-b42d-00c04fc964ff");

    // The folder carries the id in its plain form and ends with a slash, so file names are
    // appended to it directly.
    const std::string cache = assistant.GetCacheFolder(Developer);
    EXPECT_NE(cache.find("/Cache/6f9619ff-8b86-d011-b42d-00c04fc964ff/"), std::string::npos);
    ASSERT_TRUE(assistant.InstallFile("Guide.chm", Developer, cache.c_str()));
    const fs::path copy = cache + "Guide.chm";
    EXPECT_EQ(fs::file_size(copy), fs::file_size(m_help));

    // A current copy, as new as the stored file and as long, is left alone.
    const std::string current(fs::file_size(m_help), 'L');
    // As many bytes as the stored file but all of them 'L', so a needless rewrite would show in
    // the content although the length stayed the same.
    WriteFile(copy, current);
    ASSERT_TRUE(assistant.InstallFile("Guide.chm", Developer, cache.c_str()));
    EXPECT_EQ(testsupport::ReadFile(copy.string()), current);
    // One of another length (cut short by a failed write) is written again, though newer.
    WriteFile(copy, "local change");
    ASSERT_TRUE(assistant.InstallFile("Guide.chm", Developer, cache.c_str()));
    EXPECT_EQ(fs::file_size(copy), fs::file_size(m_help));

    // A second load stamps the server's time, and the next install writes the new bytes.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    // The pause of 1100 ms is longer than a second, so the two stamps differ even if they are
    // compared in whole seconds.
    const std::string before = Query("SELECT installdate FROM dbo.xhelp");
    ASSERT_TRUE(assistant.LoadFile(m_help.c_str(), Developer));
    EXPECT_NE(Query("SELECT installdate FROM dbo.xhelp"), before);
    // The null id of the first load and the explicit one of the second name the same developer, so
    // the row was replaced and not joined by another.
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xhelp"), "1");
    // The length is right this time, so only the time can cause the write. A whole hour leaves no
    // doubt about which is older, even if the server's clock and this machine's differ a little.
    fs::last_write_time(copy, fs::file_time_type::clock::now() - std::chrono::hours(1));
    ASSERT_TRUE(assistant.InstallFile("Guide.chm", Developer, cache.c_str()));
    EXPECT_EQ(fs::file_size(copy), fs::file_size(m_help));
}

// The old copy must survive a write that breaks off, so an install may not touch it until the new
// bytes are complete.
TEST_F(HelpStoreTest, AFailedInstallKeepsTheOldCopy)
{
    CRookHelpAssistant assistant(&m_db, &m_errors, nullptr);
    ASSERT_TRUE(assistant.LoadFile(m_help.c_str(), nullptr));
    const std::string cache = assistant.GetCacheFolder(Developer);
    const fs::path copy = cache + "Guide.chm";
    WriteFile(copy, "the old copy");
    // Being a day old, and 12 bytes long against more than 1024, the copy is out of date on both
    // counts and the install must try to write.
    fs::last_write_time(copy, fs::file_time_type::clock::now() - std::chrono::hours(24));
    // The limit set below is 1024 bytes. A smaller help file would fit under it and the install
    // would succeed.
    ASSERT_GT(fs::file_size(m_help), 1024u);
    {
        testsupport::ModalDriver driver;
        // The file error, then the failure of the installation.
        driver.AnswerMessageBox(IDOK);
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Ошибка выгрузки файла помощи");
        });
        // Stands in for a full disk. It lives in this block only, so the limit is lifted before
        // the last install of the test.
        testsupport::FileSizeLimit full(1024);
        EXPECT_FALSE(assistant.InstallFile("Guide.chm", Developer, cache.c_str()));
        EXPECT_TRUE(driver.AllHandled());
    }
    EXPECT_EQ(testsupport::ReadFile(copy.string()), "the old copy");
    // One entry means the old copy alone: the failed install left no partial file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(cache), fs::directory_iterator()), 1);
    // With room on the disk the same installation goes through.
    ASSERT_TRUE(assistant.InstallFile("Guide.chm", Developer, cache.c_str()));
    EXPECT_EQ(testsupport::ReadFile(copy.string()), testsupport::ReadFile(m_help));
}

// Each refusal must come with its own text and leave the table empty.
TEST_F(HelpStoreTest, RefusesWhatItMayNotStoreOrFind)
{
    CRookHelpAssistant assistant(&m_db, &m_errors, nullptr);
    WriteFile(m_source + "/readme.txt", "text");
    struct Case
    {
        std::string path;
        const char* developer;
        std::string message;
    };
    // Each case is wrong in a single respect, so its message can have only one cause: the first
    // path doesn't exist, the second exists but has the wrong type, and the third is a good help
    // file under an id that isn't a GUID.
    const std::vector<Case> cases = {
        {m_source + "/absent.chm", nullptr,
         "Файл помощи : " + m_source + "/absent.chm не существует."},
        {m_source + "/readme.txt", nullptr, "Недопустимый тип загружаемого файла"},
        {m_help, "developer", "Идентификатор разработчика 'developer' не является GUID."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, c.message);
        });
        EXPECT_FALSE(assistant.LoadFile(c.path.c_str(), c.developer));
    }
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xhelp"), "0");

    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.text, "Ошибка выгрузки файла помощи");
    });
    // Nothing was stored above, so there is no row to install from. Only the installation's own
    // message comes, without the file error that precedes it when a write fails.
    EXPECT_FALSE(assistant.InstallFile("Guide.chm", Developer, (m_source + "/out").c_str()));
}

// The right to replace or delete is judged by the profile's developer. Passing the owner's id as
// an argument doesn't grant it.
TEST_F(HelpStoreTest, AnotherDevelopersFileIsNeitherReplacedNorDeleted)
{
    CRookHelpAssistant assistant(&m_db, &m_errors, nullptr);
    // This first load succeeds because no row exists yet; storing a new file under another id is
    // allowed, and only replacing it is refused.
    ASSERT_TRUE(assistant.LoadFile(m_help.c_str(), OtherDeveloper));
    // The hash shows whether the stored bytes changed, which the number of rows could not.
    const std::string stored = Query("SELECT md5(helpfiledata) FROM dbo.xhelp");
    // Another folder but the same file name, which together with the developer's id identifies the
    // stored file.
    WriteFile(m_source + "/changed/Guide.chm", "other bytes");
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text,
                      "Файл помощи не может быть заменен, так как загружен другим разработчиком.");
        });
        EXPECT_FALSE(assistant.LoadFile((m_source + "/changed/Guide.chm").c_str(),
                                        OtherDeveloper));
    }
    EXPECT_EQ(Query("SELECT md5(helpfiledata) FROM dbo.xhelp"), stored);
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text,
                      "Файл помощи не может быть удален, так как создан другим разработчиком.");
        });
        EXPECT_FALSE(assistant.DeleteStoredFile("Guide.chm", OtherDeveloper));
    }
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xhelp"), "1");

    // The current developer's own file goes, whatever case or braces its id is written in.
    ASSERT_TRUE(assistant.LoadFile(m_help.c_str(), nullptr));
    // The load above brought the table to two rows, one for each developer. Deleting the current
    // developer's leaves one, the other's.
    EXPECT_TRUE(assistant.DeleteStoredFile("Guide.chm", "6F9619FF-8B86-D011-B42D-00C04FC964FF"));
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xhelp"), "1");
}

// Rows and cache folders are kept apart by developer, and the apostrophe must get through each
// statement that carries the file name.
TEST_F(HelpStoreTest, TwoDevelopersTwoFoldersAndAnApostrophe)
{
    CRookHelpAssistant assistant(&m_db, &m_errors, nullptr);
    const std::string quoted = m_source + "/O'Brien.chm";
    fs::copy_file(m_help, quoted);
    ASSERT_TRUE(assistant.LoadFile(quoted.c_str(), nullptr));
    ASSERT_TRUE(assistant.LoadFile(quoted.c_str(), OtherDeveloper));
    const std::string mine = assistant.GetCacheFolder(Developer);
    const std::string theirs = assistant.GetCacheFolder(OtherDeveloper);
    EXPECT_NE(mine, theirs);
    ASSERT_TRUE(assistant.InstallFile("O'Brien.chm", Developer, mine.c_str()));
    ASSERT_TRUE(assistant.InstallFile("O'Brien.chm", OtherDeveloper, theirs.c_str()));
    EXPECT_TRUE(fs::exists(mine + "O'Brien.chm"));
    EXPECT_TRUE(fs::exists(theirs + "O'Brien.chm"));

    std::vector<TChmFile> files;
    ASSERT_TRUE(assistant.ReadStoredFiles(files));
    EXPECT_EQ(files.size(), 2u);
    EXPECT_TRUE(assistant.DeleteStoredFile("O'Brien.chm", Developer));
    // The same vector is passed again and must end with 1 entry, not 3: the call replaces what the
    // list held.
    ASSERT_TRUE(assistant.ReadStoredFiles(files));
    ASSERT_EQ(files.size(), 1u);
    // Compared without regard to case, since nothing here fixes the case in which the id is read
    // back.
    EXPECT_TRUE(text::EqualNoCase(files[0].m_strDevID, OtherDeveloper)) << files[0].m_strDevID;
}

TEST_F(HelpStoreTest, UnpackingLeavesThePagesAndNoCopy)
{
    CRookHelpAssistant assistant(&m_db, &m_errors, nullptr);
    ASSERT_TRUE(assistant.LoadFile(m_help.c_str(), nullptr));
    const std::string target = m_folder.Path() + "unpacked";
    // The file goes to the target folder with its inner folders. The help file itself must not be
    // among the results.
    ASSERT_TRUE(assistant.UnpackFile("Guide.chm", Developer, target.c_str()));
    EXPECT_TRUE(fs::exists(target + "/sub/deeper/inner.html"));
    EXPECT_TRUE(fs::exists(target + "/index.htm"));
    EXPECT_FALSE(fs::exists(target + "/Guide.chm"));

    // With none set, the viewer's platform is registered and extracts the same pages; a
    // stored file that is no help file unpacks to nothing and leaves no copy either.
    quorguide::SetHelpPlatform(nullptr);
    // A folder of its own for each attempt, so pages left from the one before can't make a check
    // pass.
    ASSERT_TRUE(assistant.UnpackFile("Guide.chm", Developer, (target + "2").c_str()));
    EXPECT_TRUE(fs::exists(target + "2/sub/page.htm"));
    WriteFile(m_source + "/Broken.chm", "no help file");
    // Loading accepts this file by its type without looking into it, so the bad content is found
    // only on unpacking.
    ASSERT_TRUE(assistant.LoadFile((m_source + "/Broken.chm").c_str(), nullptr));
    EXPECT_FALSE(assistant.UnpackFile("Broken.chm", Developer, (target + "3").c_str()));
    EXPECT_FALSE(fs::exists(target + "3/Broken.chm"));

    EXPECT_TRUE(assistant.RemoveFolder(target.c_str()));
    EXPECT_FALSE(fs::exists(target));
    // The folder is already gone, and removing one that doesn't exist counts as success.
    EXPECT_TRUE(assistant.RemoveFolder(target.c_str()));
}

// Covers which pages are listed, how titles are decoded, and the question asked before a file's
// pages are deleted.
TEST_F(HelpStoreTest, ContentsListEachTitledPageOnce)
{
    CRookHelpAssistant assistant(&m_db, &m_errors, nullptr);
    // This page is in UTF-8 and says so, while those of Guide.chm are in code page 1251 and
    // declare nothing. Both must come out as the same readable text, so the charset has to be
    // settled page by page.
    const std::string utf = CompileHelp(
        m_folder.Path() + "utf", "Utf.chm",
        {{"page.htm",
          text::Cp1251ToUtf8(Page("Справка", "<meta http-equiv=\"Content-Type\" "
                                             "content=\"text/html; charset=utf-8\">"))}});
    ASSERT_TRUE(assistant.LoadFile(m_help.c_str(), nullptr));
    // Guide.chm is now stored twice, yet its pages must be listed once: a second set would make 9
    // rows instead of 5.
    ASSERT_TRUE(assistant.LoadFile(m_help.c_str(), OtherDeveloper));
    ASSERT_TRUE(assistant.LoadFile(utf.c_str(), nullptr));
    {
        // The rebuild's waiting window, shown by the test first so that the driver holds
        // it while the rebuild runs.
        testsupport::ModalDriver driver;
        bool rebuilt = false;
        // The handler runs while the window is open. It doesn't call EndAnimation, so the wait
        // below ends only if the rebuild closes the window itself.
        driver.HandleDialog<CDlgAnimate>([&](CDlgAnimate&) {
            rebuilt = assistant.RebuildContents();
        });
        // Queued before the window is shown, because the question is asked from inside the
        // handler.
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Справочник помощи будет пересоздан.");
        });
        CAnimation::BeginAnimation("Заполнение справочника помощи", "", "", false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return CAnimation::IsAnimation() == 0; }, 20000));
        EXPECT_TRUE(rebuilt);
    }
    const std::string rows = Query(
        "SELECT string_agg(link || '=' || title || '@' || filename, ';' ORDER BY filename, link) "
        "FROM dbo.xhelpcontents");
    // Four rows of Guide.chm and one of Utf.chm. Links are stored with backslashes, though the
    // pages were given with forward slashes.
    EXPECT_EQ(rows, "index.htm=Главная@Guide.chm;lower.htm=Lower Case@Guide.chm;"
                    "sub\\deeper\\inner.html=Inner@Guide.chm;sub\\page.htm=Раздел@Guide.chm;"
                    "page.htm=Справка@Utf.chm");
    EXPECT_FALSE(fs::exists(assistant.GetCacheFolder(Developer) + "UPDATECONTENTS"));

    {
        testsupport::ModalDriver driver;
        // Cancelling counts as failure and deletes nothing, so the 5 rows stay.
        driver.AnswerMessageBox(IDCANCEL);
        EXPECT_FALSE(assistant.ClearContents("Utf.chm"));
    }
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xhelpcontents"), "5");
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, " Будут удалены топики файла: Utf.chm ");
        });
        // Utf.chm has a single page, so 5 rows become 4.
        EXPECT_TRUE(assistant.ClearContents("Utf.chm"));
    }
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xhelpcontents"), "4");
}

// A file's pages are written together: texts with the characters that delimit and quote
// the values of such a write arrive as they are, and a page the server refuses leaves
// none of the file's pages behind.
TEST_F(HelpStoreTest, AFilesPagesAreWrittenWholeOrNotAtAll)
{
    CRookHelpAssistant assistant(&m_db, &m_errors, nullptr);
    // Commas, braces, double quotes and backslashes have a meaning in a PostgreSQL array literal,
    // and an unquoted NULL there is a null value. The apostrophe matters to an SQL string.
    const std::string odd = "Say \"hi\", {x} \\ 'y' NULL";
    const std::string marks = CompileHelp(m_folder.Path() + "marks", "Marks.chm",
                                          {{"a.htm", Page(odd)},
                                           {"b\"c.htm", Page("{}")},
                                           {"d.htm", Page("NULL")}});
    // The first page is good and the second has a title of 300 characters, more than the 255 the
    // column takes. The order matters: the good page must vanish along with the refused one.
    const std::string longTitle = CompileHelp(m_folder.Path() + "long", "Long.chm",
                                              {{"a.htm", Page("First")},
                                               {"b.htm", Page(std::string(300, 'x'))}});
    ASSERT_TRUE(assistant.LoadFile(marks.c_str(), nullptr));
    ASSERT_TRUE(assistant.LoadFile(longTitle.c_str(), nullptr));

    // Adds a file's pages under the waiting window, which the test shows first so that the
    // driver holds it while the pages are added; `boxes` answers what the adding asks.
    const auto add = [&](const char* name, const std::function<void(testsupport::ModalDriver&)>&
                                               boxes = {}) {
        testsupport::ModalDriver driver;
        bool added = false;
        driver.HandleDialog<CDlgAnimate>([&](CDlgAnimate&) {
            // Unlike the rebuild, adding one file leaves the window open, so the handler ends the
            // animation itself. Without that the wait below would run to its limit of 20 seconds.
            added = assistant.AddFileContents({name, Developer});
            CAnimation::EndAnimation();
        });
        // The answers have to be queued before the window appears, since the pages are added, and
        // any box is raised, while it opens.
        if (boxes)
            boxes(driver);
        CAnimation::BeginAnimation("Заполнение справочника помощи", "", "", false);
        EXPECT_TRUE(QTest::qWaitFor([&] { return CAnimation::IsAnimation() == 0; }, 20000));
        return added;
    };
    ASSERT_TRUE(add("Marks.chm"));
    // The flag tells the text NULL from a null value. A null title would also make its whole term
    // null, and string_agg would leave that row out of the result.
    EXPECT_EQ(Query("SELECT string_agg(link || '=' || title || '|' || (title IS NULL)::text, "
                    "';' ORDER BY link) FROM dbo.xhelpcontents"),
              "a.htm=" + odd + "|false;b\"c.htm={}|false;d.htm=NULL|false");
    // A second pass finds every page listed and keeps the rows.
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(),
                                 "UPDATE dbo.xhelpcontents SET creator = 'kept'");
    // The mark in creator tells rows that were kept from rows deleted and written anew, which the
    // count of 3 alone would not.
    ASSERT_TRUE(add("Marks.chm"));
    EXPECT_EQ(Query("SELECT count(*) || ' ' || min(creator) FROM dbo.xhelpcontents"), "3 kept");

    EXPECT_FALSE(add("Long.chm", [](testsupport::ModalDriver& driver) {
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            // Only the name of the column's type is looked for, as the rest of the message is the
            // server's wording.
            EXPECT_NE(box.text.find("character varying(255)"), std::string::npos) << box.text;
        });
    }));
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xhelpcontents WHERE filename = 'Long.chm'"), "0");
    // PostgreSQL refuses further statements in a failed transaction, so one left open here would
    // block later work on this connection.
    EXPECT_FALSE(m_db.IsTransactionPending());
}

// The first box is the question, answered with OK, and the second reports the failed statement.
// The false result therefore comes from the closed connection and not from a cancelled question.
TEST_F(HelpStoreTest, ClearContentsGivesTheStatementsResult)
{
    CRookHelpAssistant assistant(&m_db, &m_errors, nullptr);
    m_db.Close();
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    driver.AnswerMessageBox(IDOK);
    EXPECT_FALSE(assistant.ClearContents("Guide.chm"));
}

// An object's link is kept in one of three tables: xmodules for type 11, xobjectssubst when a
// group is given, and xobjects otherwise.
TEST_F(HelpStoreTest, LinksOfObjectsToPages)
{
    testsupport::ExecuteOnServer(
        testsupport::TestDatabaseName(),
        "INSERT INTO dbo.xobjects (id_objecttype, objectname) VALUES (1, 'Форма'), (2, 'List');"
        "INSERT INTO dbo.xmodules (modulecode) VALUES ('Mod''1');"
        "INSERT INTO dbo.xsegmentgroups (id_group, groupname) VALUES (7, 'G');"
        "INSERT INTO dbo.xobjectssubst (id_objecttype, objectname, id_group) "
        "VALUES (1, 'Форма', 7)");
    CRookHelpAssistant assistant(&m_db, &m_errors, nullptr);
    // The first name is in capitals while the stored row is not, so names must match without
    // regard to case. The last object has no row anywhere and must be passed over without stopping
    // the others.
    const std::vector<TESObject> objects = {
        TESObject(1, -1, "ФОРМА", 0), TESObject(11, -1, "Mod'1", 0),
        TESObject(1, -1, "Форма", 7), TESObject(5, -1, "Other", 0)};
    THelpRef page;
    page.m_strFileName = "Guide.chm";
    page.m_strLink = "sub\\page.htm";
    assistant.SetLinks(objects, page);

    struct Case
    {
        const char* name;
        int type;
        int group;
        const char* link;
        const char* file;
    };
    // The first three got the link. List has a row without one and Nothing has no row at all, yet
    // both read as empty texts with a true result, so true doesn't mean that a link exists.
    const Case cases[] = {
        {"Форма", 1, 0, "sub\\page.htm", "Guide.chm"},
        {"Mod'1", 11, 0, "sub\\page.htm", "Guide.chm"},
        {"Форма", 1, 7, "sub\\page.htm", "Guide.chm"},
        {"List", 2, 0, "", ""},
        {"Nothing", 1, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        THelpRef read;
        ASSERT_TRUE(assistant.ReadHelpRef(c.name, c.type, c.group, read));
        EXPECT_EQ(read.m_strLink, c.link);
        EXPECT_EQ(read.m_strFileName, c.file);
    }

    std::string filter;
    // Type 11 is matched by its module code alone, the others by type and name. The group is added
    // only when it isn't 0, as for F with 7 but not for L, and an apostrophe is doubled.
    EXPECT_TRUE(assistant.BuildObjectFilter(
        {TESObject(11, -1, "Mod'1", 0), TESObject(1, -1, "F", 7), TESObject(2, -1, "L", 0)},
        filter));
    EXPECT_EQ(filter, " [ModuleCode] = 'Mod''1'  OR ([id_ObjectType] = 1 AND [ObjectName] = "
                      "'F' AND [id_Group] = 7) OR ([id_ObjectType] = 2 AND [ObjectName] = 'L')");

    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    assistant.RemoveLinks(objects);
    // Both columns hold empty texts. A null in either would make the whole expression null and not
    // "|".
    EXPECT_EQ(Query("SELECT filename || '|' || link FROM dbo.xmodules"), "|");
}

TEST(DeveloperIds, CompareAsGuids)
{
    struct Case
    {
        const char* left;
        const char* right;
        bool same;
    };
    // GUIDs match whatever their braces and case, and the second pair differs only in its last
    // digit. Ids that are not GUIDs are compared as exact text, so there the case counts.
    const Case cases[] = {
        {"{6F9619FF-8B86-D011-B42D-00C04FC964FF}", "6f9619ff-8b86-d011-b42d-00c04fc964ff", true},
        {"6F9619FF-8B86-D011-B42D-00C04FC964FF", "6f9619ff-8b86-d011-b42d-00c04fc964fe", false},
        {"developer", "developer", true},
        {"developer", "DEVELOPER", false},
    };
    // The class decides through its deletion right: the current developer may delete.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        waypoint::ResetProcessState();
        ASSERT_EQ(InitWaypoint(nullptr, "ids.ini"), 1);
        // The left id becomes the profile's current developer, and the right one is passed to the
        // deletion as the owner.
        WritePrivateProfileStringPP("DEVELOPER", "DevID", c.left);
        CDatabase closed;
        CRookHelpAssistant assistant(&closed, nullptr, nullptr);
        testsupport::ModalDriver driver;
        if (!c.same)
            driver.AnswerMessageBox(IDOK);
        // With the right, the statement runs on no connection and fails quietly here.
        EXPECT_FALSE(assistant.DeleteStoredFile("x.chm", c.right));
        // The deletion returns false in each case, so the number of boxes is what tells them
        // apart: one when the right is refused, none when the ids match and the statement itself
        // fails.
        EXPECT_EQ(driver.MessageBoxes().size(), c.same ? 0u : 1u);
    }
}

}

namespace {

// Follows the entry point from a file name to the requests made of the platform, then through each
// stage that can fail.
TEST_F(HelpStoreTest, DisplaysStoredPagesThroughTheHelpWindow)
{
    CRookHelpAssistant assistant(&m_db, &m_errors, nullptr);
    ASSERT_TRUE(assistant.LoadFile(m_help.c_str(), nullptr));
    const std::string copy = assistant.GetCacheFolder(Developer) + "Guide.chm";

    // A null developer id is the current developer's; the link is trimmed.
    m_platform.requests.clear();
    EXPECT_TRUE(DisplayHtmlHelp(&m_db, " sub\\page.htm ", "Guide.chm", nullptr, nullptr,
                                DisplaySearch));
    // An open window is closed first, then the page is shown, and only then is the pane chosen,
    // since a pane needs a window. The page is taken from the cached copy, so the call installed
    // the file as well.
    EXPECT_EQ(m_platform.requests,
              (std::vector<std::string>{"close", "show " + copy + "::/sub\\page.htm", "pane 2"}));
    // Any other pane shows the page alone.
    m_platform.requests.clear();
    EXPECT_TRUE(DisplayHtmlHelp(&m_db, "", "Guide.chm", Developer, nullptr,
                                static_cast<eDisplayPane>(3)));
    // An empty link gives the bare path without "::/", which leaves the choice of page to the help
    // file.
    EXPECT_EQ(m_platform.requests, (std::vector<std::string>{"close", "show " + copy}));

    struct Case
    {
        const char* name;
        const char* fileName;
        bool showWorks;
        bool paneWorks;
        eDisplayPane pane;
        std::vector<std::string> boxes;
    };
    // Each case stops one stage later than the one before: no name, no stored file, no window, no
    // pane. For the last two the platform's error text comes first, under its own caption, and the
    // program's message follows.
    const Case cases[] = {
        {"no file", "", true, true, DisplayContents, {"Не указан файл помощи."}},
        // With the current developer's id given, the install says what failed.
        {"not stored", "Absent.chm", true, true, DisplayContents,
         {"Ошибка выгрузки файла помощи"}},
        {"window fails", "Guide.chm", false, true, DisplayContents,
         {"no viewer", "Файл помощи : Guide.chm не запущен."}},
        {"index fails", "Guide.chm", true, false, DisplayIndex,
         {"no viewer", "Ошибка выбора закладки Индекс панели навигации."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_platform.showWorks = c.showWorks;
        m_platform.paneWorks = c.paneWorks;
        m_platform.lastError = "no viewer";
        testsupport::ModalDriver driver;
        for (const std::string& text : c.boxes)
            driver.AnswerMessageBox(IDOK, [text](const ui::MessageBoxRequest& box) {
                EXPECT_EQ(box.text, text);
                if (text == "no viewer") {
                    EXPECT_EQ(box.caption, "Help Error");
                }
            });
        EXPECT_FALSE(DisplayHtmlHelp(&m_db, "", c.fileName, nullptr, nullptr, c.pane));
    }
    // Without a developer id a name stored once is found; an unknown one is no command.
    WritePrivateProfileStringPP("DEVELOPER", "DevID", nullptr);
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Команда не выполнена");
        });
        EXPECT_FALSE(DisplayHtmlHelp(&m_db, "", "Absent.chm", nullptr, nullptr,
                                     DisplayContents));
    }
    // The last case left paneWorks false, which would make this call fail too.
    m_platform.showWorks = m_platform.paneWorks = true;
    // There is no current developer now, but a single Guide.chm is stored, so its name is enough
    // and nobody is asked to choose.
    EXPECT_TRUE(DisplayHtmlHelp(&m_db, "index.htm", "Guide.chm", nullptr, nullptr,
                                DisplayContents));
    m_platform.requests.clear();
    CloseHtmlHelp();
    EXPECT_EQ(m_platform.requests, std::vector<std::string>{"close"});
}

// The recording platform keeps the callback it was given, and the test calls it in the viewer's
// place.
TEST_F(HelpStoreTest, PagesOpenedInTheWindowReachTheOwner)
{
    CRookHelpAssistant assistant(&m_db, &m_errors, nullptr);
    ASSERT_TRUE(assistant.LoadFile(m_help.c_str(), nullptr));
    std::vector<std::string> opened;
    assistant.SetNavigationHandler(
        [&](const THelpRef& page) { opened.push_back(page.m_strFileName + "|" + page.m_strLink); });
    // The developer's id is left empty here and is filled in by the call, which takes the
    // reference by address for that purpose.
    THelpRef reference{"Guide.chm", "", "", "index.htm"};
    ASSERT_EQ(assistant.ShowHelpPage(reference, DisplayContents, nullptr, true), 1);
    // The developer id comes from the stored file.
    EXPECT_TRUE(text::EqualNoCase(reference.m_strDevID, "6f9619ff-8b86-d011-b42d-00c04fc964ff"));
    ASSERT_TRUE(m_platform.navigate);
    // The owner gets the bare file name and the link with %20 turned into a space. The second
    // address names no help file and must not reach the handler, hence a single entry in the list.
    m_platform.navigate("mk:@MSITStore:/home/u/Cache/x/Guide.chm::/sub/page%20two.htm");
    m_platform.navigate("about:blank");
    EXPECT_EQ(opened, std::vector<std::string>{"Guide.chm|sub/page two.htm"});
}

TEST_F(HelpStoreTest, RecordsetsReadLengthsAndAnyTwoColumns)
{
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(),
                                 "INSERT INTO dbo.xhelp (devid, helpfilename, helpfiledata) VALUES "
                                 "('6f9619ff-8b86-d011-b42d-00c04fc964ff', 'Null.chm', NULL), "
                                 "('6f9619ff-8b86-d011-b42d-00c04fc964ff', 'Five.chm', '12345')");
    CRecHelpFile files(&m_db);
    EXPECT_EQ(files.GetDataLength("Five.chm", Developer), 5);
    // A null file, an absent one and a null name all give 0, so a length of 0 doesn't show whether
    // the file is stored.
    EXPECT_EQ(files.GetDataLength("Null.chm", "6f9619ff-8b86-d011-b42d-00c04fc964ff"), 0);
    EXPECT_EQ(files.GetDataLength("Absent.chm", "6f9619ff-8b86-d011-b42d-00c04fc964ff"), 0);
    EXPECT_EQ(files.GetDataLength(nullptr, Developer), 0);

    CRecSetStrings strings(&m_db);
    // The recordset takes its two columns by position, so they may have any names. The brackets
    // are needed because else is a reserved word.
    ASSERT_TRUE(strings.Open(CRecordset::forwardOnly,
                             "SELECT 'a' AS [anything], 'b' AS [else]", CRecordset::readOnly));
    EXPECT_EQ(strings.m_strFirst, "a");
    EXPECT_EQ(strings.m_strSecond, "b");
}

TEST(ParseHelpUrl, TakesTheFileAfterTheLastSeparator)
{
    struct Case
    {
        const char* address;
        bool parsed;
        const char* fileName;
        const char* link;
    };
    // In the first address the part before "::/" is cut after its last backslash, giving
    // My%20Guide.chm, and both parts are then decoded to "My Guide.chm" and "sub/a b.htm". A slash
    // serves as well as a backslash, and a bare name needs neither. Without "::/" nothing is
    // parsed, even for a .chm path, and the reference stays empty.
    const Case cases[] = {
        {"ms-its:C:\\Help\\My%20Guide.chm::/sub/a%20b.htm", true, "My Guide.chm", "sub/a b.htm"},
        {"/home/u/Cache/id/Guide.chm::/index.htm", true, "Guide.chm", "index.htm"},
        {"Guide.chm::/index.htm", true, "Guide.chm", "index.htm"},
        {"/home/u/Guide.chm", false, "", ""},
        {"/home/u/page.htm", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        THelpRef reference;
        EXPECT_EQ(ParseHelpUrl(c.address, reference), c.parsed);
        EXPECT_EQ(reference.m_strFileName, c.fileName);
        EXPECT_EQ(reference.m_strLink, c.link);
    }
}

TEST_F(HelpStoreTest, GetHelpRefReadsTheObjectsLink)
{
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(),
                                 "INSERT INTO dbo.xobjects (id_objecttype, objectname, filename, "
                                 "link) VALUES (2, 'Список', 'Guide.chm', 'index.htm')");
    // Filled beforehand so that the check proves both texts were overwritten.
    std::string link = "old";
    std::string file = "old";
    // The link comes before the file in the parameters. Both are plain strings, so swapping them
    // would still compile.
    EXPECT_TRUE(GetHelpRef(&m_db, "Список", 2, 0, link, file));
    EXPECT_EQ(link, "index.htm");
    EXPECT_EQ(file, "Guide.chm");
    // A null database is answered with false.
    EXPECT_FALSE(GetHelpRef(nullptr, "Список", 2, 0, link, file));
}

}

namespace {

// With no developer set and two rows of one name, the user has to choose, and the choice decides
// which cache folder the page is shown from.
TEST_F(HelpStoreTest, SeveralStoredFilesOfTheNameAreChosenFrom)
{
    CRookHelpAssistant assistant(&m_db, &m_errors, nullptr);
    ASSERT_TRUE(assistant.LoadFile(m_help.c_str(), nullptr));
    ASSERT_TRUE(assistant.LoadFile(m_help.c_str(), OtherDeveloper));
    // Removed only after the loads, because the first of them takes its id from the profile.
    WritePrivateProfileStringPP("DEVELOPER", "DevID", nullptr);
    // The folder has to exist before the picture is saved, as saving doesn't create it.
    QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));

    testsupport::ModalDriver driver;
    driver.HandleDialog<CDlgSelectChmFile>([](CDlgSelectChmFile& dialog) {
        CListFilesChm* list = dialog.List();
        ASSERT_TRUE(list);
        ASSERT_EQ(list->GetItemCount(), 2);
        EXPECT_EQ(list->GetItemText(0, 0), "Guide.chm");
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Выбор файла помощи"));
        EXPECT_TRUE(dialog.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/help-select-file.png")));
        // Without a row chosen OK does nothing.
        for (int row = 0; row < 2; ++row)
            list->SetItemState(row, 0, LVIS_SELECTED);
        // Both rows were deselected first, in case the dialog opens with one chosen. It must then
        // stay open.
        dialog.SendCommand(IDOK);
        EXPECT_TRUE(dialog.isVisible());
        // The third column holds the developer's id. The row is looked up by it because the order
        // of the two is not fixed.
        const int other = text::EqualNoCase(list->GetItemText(0, 2), OtherDeveloper) ? 0 : 1;
        list->SetItemState(other, LVIS_SELECTED, LVIS_SELECTED);
        dialog.SendCommand(IDOK);
    });
    m_platform.requests.clear();
    EXPECT_TRUE(DisplayHtmlHelp(&m_db, "index.htm", "Guide.chm", nullptr, nullptr,
                                static_cast<eDisplayPane>(3)));
    // The path is in the other developer's folder, so the chosen row was used. The pane value 3 is
    // none of the known ones, so no "pane" request follows.
    EXPECT_EQ(m_platform.requests,
              (std::vector<std::string>{
                  "close", "show " + assistant.GetCacheFolder(OtherDeveloper) +
                               "Guide.chm::/index.htm"}));
}

}

namespace {

// The help platform registered when the program sets none: the viewer's window.
TEST_F(HelpStoreTest, TheViewersWindowShowsStoredPages)
{
    quorguide::SetHelpPlatform(nullptr);
    CRookHelpAssistant assistant(&m_db, &m_errors, nullptr);
    // A ready-made help file is used here, since this test needs pages that the fixture's own file
    // doesn't have.
    ASSERT_TRUE(assistant.LoadFile(QUOR_TEST_HELP_FILE, nullptr));
    const std::string copy = assistant.GetCacheFolder(Developer) + "guide.chm";
    std::vector<std::string> opened;
    assistant.SetNavigationHandler([&](const THelpRef& page) {
        opened.push_back(page.m_strFileName + "|" + page.m_strLink);
    });

    THelpRef reference{"guide.chm", "", "", "pages\\deep\\utf8.htm"};
    ASSERT_EQ(assistant.ShowHelpPage(reference, DisplayContents, nullptr, true), 1);
    // Windows are found by the path of the help file they show, so this must be the cached copy's
    // path and not that of the source.
    help::HelpWindow* window = help::FindWindow(copy);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->CurrentAddress(), copy + "::/pages\\deep\\utf8.htm");
    EXPECT_TRUE(window->Panes()->isVisible());
    // The tabs stand in the order contents, index, search, as 0, 1 and 2.
    EXPECT_EQ(window->Panes()->currentIndex(), 0);
    // Pages the user opens afterwards reach the owner as stored links.
    ASSERT_TRUE(window->ShowPage("pages/cp1251.htm"));
    // The slash became a backslash, the form in which the contents store links. The page that
    // ShowHelpPage itself opened is not reported, so there is one entry only.
    EXPECT_EQ(opened, std::vector<std::string>{"guide.chm|pages\\cp1251.htm"});

    // The entry point closes the window first and opens the page with the index.
    ASSERT_TRUE(DisplayHtmlHelp(&m_db, "start.htm", "guide.chm", nullptr, nullptr,
                                DisplayIndex));
    // Looked up again because the entry point closed the earlier window, and the old pointer may
    // no longer be used.
    window = help::FindWindow(copy);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->CurrentAddress(), copy + "::/start.htm");
    EXPECT_EQ(window->Panes()->currentIndex(), 1);
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(
        window->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/quorguide-help-window.png")));

    CloseHtmlHelp();
    EXPECT_FALSE(help::FindWindow(copy));
    // start.htm was opened by the entry point, not through this assistant, so its handler heard
    // nothing more.
    EXPECT_EQ(opened.size(), 1u);
}

// The platform reports failure by its result and LastError; the message boxes come from the
// callers above it.
TEST_F(HelpStoreTest, TheViewersFailuresAreTold)
{
    quorguide::SetHelpPlatform(nullptr);
    // With none set, this call registers the viewer's platform and returns it.
    quorguide::HelpPlatform* platform = quorguide::CurrentHelpPlatform();
    const std::string absent = m_source + "/absent.chm";
    EXPECT_FALSE(platform->DisplayTopic(absent + "::/start.htm", nullptr));
    EXPECT_EQ(platform->LastError(), "Файл помощи \"" + absent + "\" не найден.");
    // No window was shown, so there is none to choose a pane of.
    EXPECT_FALSE(platform->SelectPane(DisplayIndex));
    EXPECT_FALSE(help::FindWindow(absent));
    EXPECT_FALSE(platform->TrackNavigation(absent, [](const std::string&) {}));

    // A stored file that is no help file: the viewer's text, then the program's.
    WriteFile(m_source + "/Broken.chm", "no help file");
    CRookHelpAssistant assistant(&m_db, &m_errors, nullptr);
    ASSERT_TRUE(assistant.LoadFile((m_source + "/Broken.chm").c_str(), nullptr));
    const std::string copy = assistant.GetCacheFolder(Developer) + "Broken.chm";
    // The file is stored and installed without complaint, so the failure comes only when the
    // window is asked to open it.
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.text, "Файл \"" + copy + "\" не является файлом помощи.");
        EXPECT_EQ(box.caption, "Help Error");
    });
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.text, "Файл помощи : Broken.chm не запущен.");
    });
    EXPECT_FALSE(DisplayHtmlHelp(&m_db, "", "Broken.chm", nullptr, nullptr, DisplayContents));
    EXPECT_EQ(driver.MessageBoxes().size(), 2u);
    EXPECT_FALSE(help::FindWindow(copy));

    // A request that succeeds clears the last error.
    const std::string cache = assistant.GetCacheFolder(Developer);
    const std::string guide = cache + "guide.chm";
    ASSERT_TRUE(assistant.LoadFile(QUOR_TEST_HELP_FILE, nullptr));
    // The platform works on files on disk and knows nothing of the database, so the copy has to be
    // installed before the topic is shown.
    ASSERT_TRUE(assistant.InstallFile("guide.chm", Developer, cache.c_str()));
    EXPECT_TRUE(platform->DisplayTopic(guide, nullptr));
    EXPECT_EQ(platform->LastError(), "");
    // The call names no file: it applies to the window just shown, which is why the same request
    // failed at the start of the test.
    EXPECT_TRUE(platform->SelectPane(DisplaySearch));
    EXPECT_EQ(help::FindWindow(guide)->Panes()->currentIndex(), 2);
    platform->CloseAll();
    EXPECT_FALSE(help::FindWindow(guide));
}

}
