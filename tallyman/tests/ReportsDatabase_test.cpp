// File reports with their finish, what a session's end finds left open, the DBF export and
// the payroll trace, on the fixture's database through the library's entry points.
#include "BuiltinsDatabase.h"

#include "PayTrace.h"
#include "Sessions.h"

#include <quorstores/RookUserPath.h>

#include <folders/Folders.h>
#include <testing/OfficeConvert.h>
#include <testing/Launches.h>
#include <testing/TestEnvironment.h>
#include <text/Cp1251.h>

#include <odbc/CDatabase.h>


#include <filesystem>
#include <set>

namespace {

using namespace ztest;
using testsupport::ConvertToPdf;
using testsupport::PdfText;

// The header every RTF report begins with: code page 1251, four fonts, sixteen colours, A4.
constexpr std::string_view RtfHeader
    = "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049{\\fonttbl{\\f0\\fnil\\fcharset204{\\*"
      "\\fname Courier New;}Courier New;}{\\f1\\fswiss\\fprq2\\fcharset204{\\*\\fname Arial;}"
      "Arial;}{\\f2\\fmodern\\fprq1\\fcharset204{\\*\\fname Courier New;}Courier New;}{\\f3"
      "\\froman\\fprq2\\fcharset204 Times New Roman;}}{\\colortbl ;\\red0\\green0\\blue0;"
      "\\red0\\green0\\blue255;\\red0\\green255\\blue255;\\red0\\green255\\blue0;\\red255"
      "\\green0\\blue255;\\red255\\green0\\blue0;\\red255\\green255\\blue0;\\red255\\green255"
      "\\blue255;\\red0\\green0\\blue128;\\red0\\green128\\blue128;\\red0\\green128\\blue0;"
      "\\red128\\green0\\blue128;\\red128\\green0\\blue0;\\red128\\green128\\blue0;\\red128"
      "\\green128\\blue128;\\red192\\green192\\blue192;}\\viewkind1\\uc1\\pard\\cf1\\f0\\fs20\n"
      "\\paperh16840\\paperw11907\\margl1134\\margr567\\margt567\\margb567\n";

// A file report ends with its finish: the name goes to the session parameter
// "Zreport_file", the viewer of "sl_DocView" (by default the desktop's program) opens it,
// and the file is the host's from then on: the next report leaves it.
TEST_F(BuiltinsDatabase, RtfReportIsFinishedAndOpened)
{
    Run("{ number r; r = ropen(\"не пишется\", \"rtf\");\n"
        "  rput(\"\\\\8BЗаголовок\\\\8B {скобки}\\n\");\n"
        "  rput(\"Текст кириллицей %d\\n\\\\12\", 42); rclose(); return 0; }");
    const std::string path = Value("SELECT dbo.get_param('Zreport_file')");
    ASSERT_NE(path, "(null)");
    EXPECT_EQ(path.substr(path.size() - 4), ".rtf");
    EXPECT_EQ(Value("SELECT dbo.get_param('Zreport_type')"), "1000");
    const std::vector<launcher::Request> opened = testsupport::Launches();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].target, launcher::Target::File);
    EXPECT_EQ(opened[0].what, path);
    const std::string rtf = testsupport::ReadFile(folders::ToOsPath(path));
    ASSERT_GT(rtf.size(), 739u);
    EXPECT_EQ(rtf.substr(0, 739), RtfHeader);
    EXPECT_EQ(rtf.substr(739), "\\b\n\\'c7\\'e0\\'e3\\'ee\\'eb\\'ee\\'e2\\'ee\\'ea\\b0\n "
                               "\\{\\'f1\\'ea\\'ee\\'e1\\'ea\\'e8\\}\\par\n"
                               "\\'d2\\'e5\\'ea\\'f1\\'f2 \\'ea\\'e8\\'f0\\'e8\\'eb\\'eb\\'e8"
                               "\\'f6\\'e5\\'e9 42\\par\n\\page\n}");
    int depth = 0;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\')
            ++i;
        else if (rtf[i] == '{')
            ++depth;
        else if (rtf[i] == '}' && --depth < 0)
            break;
    }
    EXPECT_EQ(depth, 0) << "balanced groups";
    // The next session's report leaves the finished file to the host.
    Run("{ ropen(\"\", \"txt\"); rput(\"A\\\\66C\\n\"); rclose(); return 0; }");
    EXPECT_TRUE(testsupport::FileExists(folders::ToOsPath(path)));
    const std::string textPath = Value("SELECT dbo.get_param('Zreport_file')");
    EXPECT_EQ(testsupport::ReadFile(folders::ToOsPath(textPath)), "ABC\r\n");
}

// The office suite converts the report: its text, Cyrillic included, is the PDF's.
TEST_F(BuiltinsDatabase, RtfReportConvertsToPdf)
{
    Run("{ ropen(\"\", \"RTF\"); rput(\"\\\\8T14Отчёт о зарплате\\n\\\\8PCИтого: %d руб.\\n\","
        " 1234); rclose(); return 0; }");
    const std::string path = folders::ToOsPath(Value("SELECT dbo.get_param('Zreport_file')"));
    testsupport::TemporaryFolder folder;
    const std::string pdf = ConvertToPdf(path, folder.Path());
    ASSERT_FALSE(pdf.empty());
    const std::string words = PdfText(pdf);
    EXPECT_NE(words.find("Отчёт о зарплате"), std::string::npos) << words;
    EXPECT_NE(words.find("Итого: 1234 руб."), std::string::npos) << words;
}

// The viewer of "sl_DocView" is started with the report as its one argument; a report
// that never reached the finish goes when the next report starts.
TEST_F(BuiltinsDatabase, ReportViewersAndUnfinishedReports)
{
    HostConnection().ExecuteSQL(
        "INSERT INTO dbo.hr_setup (name, firm_id, arm, table_name, table_id, value, d_from, d_to)"
        " VALUES ('sl_DocView', NULL, 'HR', 'HR', NULL, 'просмотр', '1900-01-01', '2999-12-31')",
        odbc::TextDialect::Native);
    const std::string documents = folders::ToOsPath(GetRookUserPath(false));
    const auto reports = [&] {
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(documents))
            files.insert(entry.path().string());
        return files;
    };
    const std::set<std::string> before = reports();
    Run("{ ropen(\"\", \"txt\"); rput(\"начатый\"); return 0; }");
    std::vector<std::string> unfinished;
    for (const std::string& file : reports())
        if (before.count(file) == 0)
            unfinished.push_back(file);
    ASSERT_EQ(unfinished.size(), 1u);
    Run("{ ropen(\"\", \"txt\"); rput(\"готовый\"); rclose(); return 0; }");
    for (const std::string& file : unfinished)
        EXPECT_FALSE(testsupport::FileExists(file)) << file;
    const std::string path = Value("SELECT dbo.get_param('Zreport_file')");
    const std::vector<launcher::Request> opened = testsupport::Launches();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].target, launcher::Target::Program);
    EXPECT_EQ(opened[0].what, "просмотр");
    EXPECT_EQ(opened[0].arguments, std::vector<std::string>{path});
}

// A session's end names the cursors and files a program left open, and frees them.
TEST_F(BuiltinsDatabase, TheSessionsEndNamesWhatWasLeftOpen)
{
    testsupport::TemporaryFolder folder;
    Run("{ number c[4], i, h; i = 0;\n"
        "  while (i < 4) { c[i] = topen(\"select \" + i, 0); i = i + 1; }\n"
        "  tclose(c[0]); tclose(c[1]); tclose(c[2]);\n"
        "  h = fopen(" + Quoted(folder.Path() + "left.txt") + ", \"w\");\n"
        "  return 0; }");
    ExpectShown(Shown(), {"не закрыт курсор (3) для запроса\nselect 3", "не закрыт файл (0)"});
    Run("{ put(\"free %d\", topen(\"select 1\", 1)); return 0; }");
    ExpectShown(Shown(), {"free 0"});
}

TEST_F(BuiltinsDatabase, DbfExportAndThePayrollTrace)
{
    testsupport::TemporaryFolder folder;
    Run("{ put(\"dbf %d %d\", to_dbf(" + Quoted(folder.Path() + "rows.dbf")
        + ", 111, \"select id, name from zb_rows\"), to_dbf(\"x.dbf\", 0, \"delete from t\"));"
          " return 0; }");
    ExpectShown(Shown(), {"dbf 0 -1"});
    EXPECT_TRUE(testsupport::FileExists(folder.Path() + "rows.dbf"));
    zsession::PayrollTrace().flag = 1;
    setPayTraceContext(7, 0, 30, 100, 2, 5, 2024, 1, 4, 0, "примечание");
    setPayTraceContext(8, 0, 31, 101, 3, 6, 2024, 2, 5, 0, "второе");
    zsession::PayrollTrace().flag = 0;
    freePayTrace();
    EXPECT_EQ(Value("SELECT string_agg(emp_id || ' ' || pay_id || ' ' || tyear || ' ' || tmonth"
                    " || ' ' || ind || ' ' || cmonth || ' ' || id_main || ' ' || n_dirm || ' ' ||"
                    " remark, ';' ORDER BY id) FROM dbo.sl_trace"),
              "7 30 2024 5 1 4 100 2 примечание;8 31 2024 6 2 5 101 3 второе");
}

}
