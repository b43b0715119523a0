// Text reports written by scripts on a repository clone: the open forms and the exact bytes
// of their files, temporary names, escaped values, viewers and their failures, a cancel,
// and the temporary files deleted at exit.
#include "ToolsHost.h"

#include <tools/sPreView.h>

#include <quillset/CMaxRtfDlg.h>
#include <quorpanes/CProgressDlg.h>
#include <quorstores/RookUserPath.h>
#include <shell/CLaunchpadApp.h>
#include <shell/RunFolder.h>
#include <testing/Launches.h>
#include <testing/ModalDriver.h>
#include <ui/MessageBoxStyles.h>

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace {

const std::string RtfHead =
    "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fnil MS Sans Serif;}"
    "{\\f1\\froman\\fcharset2 Symbol;}{\\f2\\fmodern\\fprq1\\fcharset204{\\*\\fname Courier "
    "New;}Courier New CYR;}{\\f3\\froman Times New Roman;}}\r\n"
    "{\\colortbl\\red0\\green0\\blue0;}\r\n"
    "\\deflang1049\\pard\\plain\\lang1033\\f2\\fs20 ";
const std::string RtfEnd = "\r\n\\par }";

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

class Report : public testing::Test
{
protected:
    void SetUp() override
    {
        ScriptHost::PrepareTables();
        ScriptHost::Outside("DELETE FROM dbo.x_preview");
        CLaunchpadApp::s_viewver.clear();
        testsupport::ClearLaunches();
        testsupport::SetLaunchResult(true);
        sPreView::RemoveAllTmpFile();
        documents = GetRookUserPath(false);
        // The workstation's number, which the runtime sets at start-up.
        host.Run("ALIAS CurStation = 0");
    }
    void TearDown() override
    {
        CLaunchpadApp::s_viewver.clear();
        sPreView::RemoveAllTmpFile();
        // The run folder was made in this case's temporary folder, which goes with the
        // case; no application object ends here to remove it, so the next case makes its own.
        shell::RemoveRunFolder();
    }

    // The path the last report of the main connection was written to, from the launch
    // or the viewer that showed it.
    std::string LastShownFile()
    {
        const auto launches = testsupport::Launches();
        if (launches.empty())
            return std::string();
        const launcher::Request& last = launches.back();
        return last.target == launcher::Target::File ? last.what : last.arguments.back();
    }

    ToolsHost host;
    std::string documents;
};

TEST_F(Report, OpenFormsWriteTheirFilesByteForByte)
{
    struct Case
    {
        const char* name;
        std::string script;
        // Where the file goes: "docs/<name>" the documents folder, "temp/<prefix>*<ext>".
        std::string place;
        std::string bytes;
    };
    const Case cases[] = {
        {"into an RTF file", "PREVIEW INTO 'a.rtf'; PREVIEW Hello; PREVIEW", "docs/a.rtf",
         RtfHead + "Hello\r\n\\par " + RtfEnd},
        {"a temporary text file", "PREVIEW INTO '?rep.txt'; PREVIEW one; PREVIEW two  ; PREVIEW",
         "temp/rep*.txt", "one\r\ntwo\r\n"},
        {"the title as the temporary name", "PREVIEW INTO '?.txt'; PREVIEW x; PREVIEW",
         "temp/~Rook*.txt", "x\r\n"},
        {"an HTML page", "PREVIEW INTO 'page.Html'; PREVIEW <b>bold</b>; PREVIEW",
         "docs/page.Html", "<b>bold</b>\r\n"},
        {"a delimiter kept for later queries",
         "PREVIEW INTO 'd.txt'; PREVIEW SELECT 1, 'a' DELIMETER \";\"; "
         "PREVIEW SELECT 2, 'b'; PREVIEW",
         "docs/d.txt", "1;a\r\n2;b\r\n"},
        {"a head after the first line is a line",
         "PREVIEW INTO 'h.txt'; PREVIEW first; PREVIEW HEADER {PREVIEW head}; PREVIEW",
         "docs/h.txt", "first\r\nHEADER {PREVIEW head}\r\n"},
        {"a form feed ends the page", "PREVIEW INTO 'f.rtf'; PREVIEW a\\12b; PREVIEW",
         "docs/f.rtf", RtfHead + "a{\\page}b\r\n\\par " + RtfEnd},
        {"feet at every break but the last, heads after the first page",
         "PREVIEW INTO 'p.txt'; PREVIEW FOOTER {PREVIEW foot}; PREVIEW HEADER {PREVIEW head}; "
         "PREVIEW a\\12; PREVIEW b; PREVIEW c\\12; PREVIEW d; PREVIEW",
         "docs/p.txt", "a\r\nfoot\r\nhead\r\nb\r\nc\r\nfoot\r\nhead\r\nd\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ClearLaunches();
        EXPECT_EQ(host.Run(c.script), -216);
        const std::string path = LastShownFile();
        ASSERT_FALSE(path.empty());
        const std::string file = std::filesystem::path(path).filename().string();
        const std::string folder = std::filesystem::path(path).parent_path().string();
        if (c.place.rfind("docs/", 0) == 0) {
            EXPECT_EQ(folder, documents);
            EXPECT_EQ(file, c.place.substr(5));
        } else {
            EXPECT_EQ(folder + "/", shell::RunFolder());
            const std::string prefix = c.place.substr(5, c.place.find('*') - 5);
            const std::string extension = c.place.substr(c.place.find('*') + 1);
            EXPECT_EQ(file.rfind(prefix, 0), 0u) << file;
            EXPECT_EQ(file.substr(file.size() - extension.size()), extension);
            // The time follows the base name.
            EXPECT_GE(file.size(), prefix.size() + 6 + extension.size()) << file;
        }
        EXPECT_EQ(ReadFile(path), c.bytes);
        std::filesystem::remove(path);
    }
}

TEST_F(Report, SourceQueryIsNarrowedByTheReportsName)
{
    ScriptHost::Outside("INSERT INTO dbo.x_preview (station, name) VALUES (0, 'it''s')");
    // A name with a quote is a value of the query, never a part of its text.
    EXPECT_EQ(host.Run("PREVIEW \"it's\" INTO 'n.txt'; "
                       "PREVIEW SELECT name FROM dbo.x_preview; PREVIEW"),
              -216);
    const std::string path = LastShownFile();
    EXPECT_EQ(ReadFile(path), "it's\r\n");
    std::filesystem::remove(path);
}

TEST_F(Report, TwoReportsOfOneSecondGetTwoFiles)
{
    std::set<std::string> files;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(host.Run("PREVIEW INTO '?same.txt'; PREVIEW line; PREVIEW"), -216);
        files.insert(LastShownFile());
    }
    EXPECT_EQ(files.size(), 3u);
    for (const std::string& file : files)
        EXPECT_EQ(ReadFile(file), "line\r\n");
    for (const std::string& file : files)
        std::filesystem::remove(file);
}

TEST_F(Report, AReportWithoutTargetLeavesTheUsersDocumentAlone)
{
    const std::string mine = documents + "/report.rtf";
    {
        std::ofstream file(mine, std::ios::binary);
        file << "the user's own";
    }
    std::string shown;
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CMaxRtfDlg>([&](CMaxRtfDlg& dialog) {
            QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
            dialog.resize(640, 360);
            EXPECT_TRUE(
                dialog.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/report-viewer.png")));
            dialog.reject();
        });
        EXPECT_EQ(host.Run("PREVIEW report; PREVIEW \\b Total:\\b0 12 300; PREVIEW"), -216);
    }
    const std::vector<std::string> temporary = sPreView::TemporaryFiles();
    ASSERT_EQ(temporary.size(), 1u);
    EXPECT_NE(temporary.front(), mine);
    EXPECT_EQ(std::filesystem::path(temporary.front()).parent_path().string() + "/",
              shell::RunFolder());
    // The script's control words go out as it wrote them.
    EXPECT_EQ(ReadFile(temporary.front()), RtfHead + "\\b Total:\\b0 12 300\r\n\\par " + RtfEnd);
    // The step release went out before the viewer.
    ASSERT_FALSE(host.notices.empty());
    EXPECT_EQ(host.notices.back().first, 4);
    host.tools.RemoveTemporaryFiles();
    EXPECT_FALSE(std::filesystem::exists(temporary.front()));
    EXPECT_EQ(ReadFile(mine), "the user's own");
    std::filesystem::remove(mine);
}

TEST_F(Report, ValuesAreEscapedScriptLinesAreNot)
{
    ScriptHost::Outside("INSERT INTO dbo.script_items (id, name) VALUES "
                        "(1, 'a{b}\\c'), (2, '<b>&')");
    struct Case
    {
        const char* target;
        std::string bytes;
    };
    const Case cases[] = {
        {"v.rtf", RtfHead + "1|a\\{b\\}\\\\c\r\n\\par 2|<b>&\r\n\\par <b>&\r\n\\par \\i x\r\n\\par "
                      + RtfEnd},
        {"v.Html", "1|a{b}\\c\r\n2|&lt;b&gt;&amp;\r\n&lt;b&gt;&amp;\r\n\\i x\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const std::string script =
            std::string("PREVIEW INTO '") + c.target
            + "'; PREVIEW SELECT id, name FROM dbo.script_items ORDER BY id; "
              "LET v = SELECT name FROM dbo.script_items WHERE id = 2; PREVIEW :v; "
              "PREVIEW \\i x; PREVIEW";
        EXPECT_EQ(host.Run(script), -216);
        const std::string path = LastShownFile();
        EXPECT_EQ(ReadFile(path), c.bytes);
        std::filesystem::remove(path);
    }
}

// A query longer than a page: its rows break the page, the head that follows reads the
// page and line it starts at, and the lines after the query read where the rows ended.
TEST_F(Report, AQueryLongerThanAPageGivesItsHeadAndLaterLinesTheCounters)
{
    const int rows = sPreView::LinesPerPage + 4;
    EXPECT_EQ(host.Run("PREVIEW INTO 'many.txt'; PREVIEW HEADER {PREVIEW :CURPAGE; PREVIEW :CURLINE}; "
                       "PREVIEW SELECT g FROM generate_series(1, "
                       + std::to_string(rows)
                       + ") g ORDER BY g; PREVIEW :CURLINE; PREVIEW :CURPAGE; PREVIEW"),
              -216);
    std::string expected;
    for (int row = 1; row <= sPreView::LinesPerPage + 1; ++row)
        expected += std::to_string(row) + "\r\n";
    // The head comes before the second line of the new page: page 2, its lines 1 and 3.
    expected += "2\r\n3\r\n";
    for (int row = sPreView::LinesPerPage + 2; row <= rows; ++row)
        expected += std::to_string(row) + "\r\n";
    expected += "6\r\n2\r\n";
    const std::string written = ReadFile(documents + "/many.txt");
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected) << written.substr(written.size() - 80);
    std::filesystem::remove(documents + "/many.txt");
}

// The rows are read in a read-only transaction of the layer's own: a query that writes is
// read again as any other and writes once, and no transaction outlives the rows.
TEST_F(Report, AQueryThatWritesIsReportedAndNoTransactionOutlivesTheRows)
{
    ScriptHost::Outside("INSERT INTO dbo.script_items (id, name) VALUES (1, 'one'), (2, 'two'); "
                        "CREATE OR REPLACE FUNCTION dbo.report_mark(v integer) RETURNS integer "
                        "LANGUAGE sql AS 'INSERT INTO dbo.script_items (id, name) "
                        "VALUES (v + 100, ''marked'') RETURNING id'");
    EXPECT_EQ(host.Run("PREVIEW INTO 'w.txt'; "
                       "PREVIEW SELECT id, name FROM dbo.script_items ORDER BY id; "
                       "PREVIEW SELECT dbo.report_mark(id) FROM dbo.script_items WHERE id = 2; "
                       "PREVIEW"),
              -216);
    EXPECT_EQ(ReadFile(documents + "/w.txt"), "1|one\r\n2|two\r\n102\r\n");
    EXPECT_EQ(ScriptHost::OutsideValue("SELECT count(*) FROM dbo.script_items WHERE id = 102"),
              "1");
    // A transaction left open would hold its lock on the table read.
    EXPECT_NO_THROW(ScriptHost::Outside(
        "BEGIN; SET LOCAL lock_timeout = 2000; "
        "LOCK TABLE dbo.script_items IN ACCESS EXCLUSIVE MODE; COMMIT"));
    ScriptHost::Outside("DROP FUNCTION dbo.report_mark(integer)");
    std::filesystem::remove(documents + "/w.txt");
}

// A row that fails far past the first window fails the report there: the error is shown,
// the rows before it stay in the file, and the read-only start is gone with the cursor.
TEST_F(Report, ARowFailingPastTheFirstWindowEndsTheReportWithItsError)
{
    ScriptHost::Outside("INSERT INTO dbo.script_items (id, name) VALUES (1, 'one')");
    const std::string shown = host.RunFailing(
        "PREVIEW INTO 'fail.txt'; PREVIEW SELECT g / (g - 60000) "
        "FROM generate_series(1, 100000) g, dbo.script_items; PREVIEW",
        8009);
    EXPECT_NE(shown.find("22012"), std::string::npos) << shown;
    const std::string written = ReadFile(documents + "/fail.txt");
    EXPECT_EQ(written.rfind("0\r\n", 0), 0u);
    EXPECT_NO_THROW(ScriptHost::Outside(
        "BEGIN; SET LOCAL lock_timeout = 2000; "
        "LOCK TABLE dbo.script_items IN ACCESS EXCLUSIVE MODE; COMMIT"));
    std::filesystem::remove(documents + "/fail.txt");
}

// A variable ALIAS gave a quoted value holds it as a string literal; the report shows the
// value, each apostrophe once. A text that is no single literal, and a field, show as they are.
TEST_F(Report, AVariableLineShowsTheValueItHolds)
{
    ScriptHost::Outside("INSERT INTO dbo.script_items (id, name) VALUES (7, '''kept''')");
    struct Case
    {
        const char* name;
        const char* assignment;
        const char* line;
        std::string shown;
    };
    const Case cases[] = {
        {"a quoted number", "ALIAS shown = '965.75'", ":shown", "965.75"},
        {"apostrophes inside", "ALIAS shown = 'Д''Артаньян ''Ё'''", ":shown", "Д'Артаньян 'Ё'"},
        {"an empty literal", "ALIAS shown = ''", ":shown", ""},
        {"an unquoted number", "ALIAS shown = 12", ":shown", "12"},
        {"two literals", "ALIAS shown = 'a' + 'b'", ":shown", "'a' + 'b'"},
        {"a field's quoted text", "STABLE @items SELECT name FROM dbo.script_items WHERE id = 7",
         ":@items.name", "'kept'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ClearLaunches();
        const std::string script = std::string(c.assignment) + "; PREVIEW INTO 'r.txt'; PREVIEW "
                                   + c.line + "; PREVIEW";
        EXPECT_EQ(host.Run(script), -216);
        const std::string path = LastShownFile();
        EXPECT_EQ(ReadFile(path), c.shown + "\r\n");
        std::filesystem::remove(path);
    }
}

TEST_F(Report, TheViewerGetsThePathAsOneArgument)
{
    QTemporaryDir folder;
    const std::string odd = folder.path().toStdString() + "/a b'c;d";
    std::filesystem::create_directories(odd);
    CLaunchpadApp::s_viewver = "my viewer --x";
    EXPECT_EQ(host.Run("PREVIEW INTO \"" + odd + "/r.txt\"; PREVIEW line; PREVIEW"), -216);
    const auto launches = testsupport::Launches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].target, launcher::Target::Program);
    EXPECT_EQ(launches[0].what, "my");
    EXPECT_EQ(launches[0].arguments,
              (std::vector<std::string>{"viewer", "--x", odd + "/r.txt"}));
    // A SHOW clause names another viewer for this report only.
    testsupport::ClearLaunches();
    EXPECT_EQ(host.Run("PREVIEW INTO \"" + odd + "/s.txt\" SHOW 'other -p'; PREVIEW x; PREVIEW"),
              -216);
    ASSERT_EQ(testsupport::Launches().size(), 1u);
    EXPECT_EQ(testsupport::Launches()[0].what, "other");
}

TEST_F(Report, ShowingFailuresSayWhy)
{
    QTemporaryDir folder;
    const std::string existing = folder.path().toStdString() + "/kept.txt";
    std::ofstream(existing) << "x";
    struct Case
    {
        const char* name;
        std::string script;
        bool desktopTakesIt;
        std::string text;
    };
    const Case cases[] = {
        {"a missing file", "SHOW FROM '" + folder.path().toStdString() + "/none.txt'", true,
         "не найден по заданному пути"},
        {"no program for the kind", "SHOW FROM '" + existing + "'", false,
         "Не определено приложение"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::SetLaunchResult(c.desktopTakesIt);
        host.RunFailing(c.script.c_str(), 8100);
        const std::string error = host.Text("_STRERROR");
        EXPECT_NE(error.find(c.text), std::string::npos) << error;
    }
    testsupport::SetLaunchResult(true);
    testsupport::ClearLaunches();
    EXPECT_EQ(host.Run("SHOW FROM '" + existing + "'"), 0);
    ASSERT_EQ(testsupport::Launches().size(), 1u);
    EXPECT_EQ(testsupport::Launches()[0].what, existing);
}

sSqlManager* g_cancelling = nullptr;

// Presses Stop in the connection's progress window, as a user does while a report runs.
std::int32_t PressStop(CDatabaseEx*, char*, std::string*, QWidget*,
                       bool (*)(const char*, std::string&))
{
    if (CProgressDlg* window = g_cancelling->GetProgress())
        window->findChild<QPushButton*>()->click();
    return 0;
}

TEST_F(Report, ACancelEndsTheReportUnshown)
{
    sRuntimeHost::RegisterFunction("PRESSSTOP", PressStop);
    g_cancelling = &host.main;
    EXPECT_EQ(host.Run("PREVIEW INTO 'c.txt'; PREVIEW one; EXECUTE xPressStop(); PREVIEW two; "
                       "PREVIEW three"),
              -100);
    EXPECT_EQ(host.Run("PREVIEW"), -216);
    EXPECT_TRUE(testsupport::Launches().empty());
    // What was written before the cancel stays, the line of the cancel too.
    EXPECT_EQ(ReadFile(documents + "/c.txt"), "one\r\ntwo\r\n");
    std::filesystem::remove(documents + "/c.txt");
}

TEST_F(Report, TemporaryFilesFromManyThreadsAreListedOnceAndDeleted)
{
    QTemporaryDir folder;
    std::vector<std::string> paths;
    for (int i = 0; i < 8; ++i) {
        paths.push_back(folder.path().toStdString() + "/t" + std::to_string(i));
        std::ofstream(paths.back()) << i;
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&paths] {
            for (int round = 0; round < 50; ++round)
                for (const std::string& path : paths) {
                    sPreView::AddTmpFile(path);
                    CqrnDBFile::AddTmpFile(path);
                }
        });
    for (std::thread& thread : threads)
        thread.join();
    const std::vector<std::string> listed = sPreView::TemporaryFiles();
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()).size(), listed.size());
    EXPECT_EQ(listed.size(), paths.size());
    EXPECT_EQ(CqrnDBFile::TemporaryFiles().size(), paths.size());
    host.tools.RemoveTemporaryFiles();
    for (const std::string& path : paths)
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
}

}
