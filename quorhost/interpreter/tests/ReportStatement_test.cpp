// REPORT against a recording host: the stored file's kind decides where it goes, and a
// report engine's file reaches the runner with its title, flags, query, font and copies.
#include "ScriptHost.h"

#include <testing/ModalDriver.h>
#include <ui/MessageBoxStyles.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Answers the file and report calls of the runtime from memory and notes them, so that a test can
// run a script and then compare what was asked for. A script enters through host.Run; its REPORT
// fetches a path by name from files, and that path then ends in opened or runs. The files map has
// to be filled before the script runs. The recordings are not cleared between runs, so a later
// check in the same test sees the earlier calls too.
class ReportHost : public ScriptHost
{
public:
    int FetchStoredFile(const std::string& name, int kind, int, std::string& path) override
    {
        // Noted before the lookup, so a fetch that fails counts as well: four REPORTs, one for a
        // missing name, leave four entries.
        kinds.push_back(kind);
        const auto found = files.find(name);
        if (found == files.end())
            return -109;
        path = found->second;
        return 0;
    }
    void OpenHtmlView(const std::string& path) override { opened.push_back("html " + path); }
    void OpenWithDesktop(const std::string& path) override { opened.push_back("desk " + path); }
    bool RunReport(const sReportRequest& request, std::string& error) override
    {
        runs.push_back(request);
        // Set on success too, so the returned flag alone tells the outcome.
        error = "the engine refused";
        return succeed;
    }

    std::map<std::string, std::string> files;
    std::vector<int> kinds;
    std::vector<std::string> opened;
    std::vector<sReportRequest> runs;
    bool succeed = true;
};

class ReportStatement : public testing::Test
{
protected:
    std::string RunShowing(const std::string& script, int result)
    {
        // Must exist before the script runs, because the box comes up inside host.Run. If no box
        // appears the text stays empty and the caller's comparison fails.
        testsupport::ModalDriver driver;
        std::string shown;
        driver.AnswerMessageBox(IDOK, [&shown](const ui::MessageBoxRequest& box) {
            shown = box.text;
        });
        EXPECT_EQ(host.Run(script), result) << script;
        return shown;
    }

    ReportHost host;
};

TEST_F(ReportStatement, TheFilesKindDecidesWhereItGoes)
{
    // The extension chooses the route: .HTM, in capitals, opens the HTML view, .html only brings a
    // message though the result is 0, and .ods goes to the desktop.
    host.files = {{"page", "/tmp/u/page.HTM"}, {"old", "/tmp/u/old.html"},
                  {"sheet", "/tmp/u/sheet.ods"}};
    EXPECT_EQ(RunShowing("REPORT 'missing'", -109), "Файл отчета \"missing\"\nотсутствует в БД!");
    EXPECT_EQ(host.Run("REPORT page"), 0);
    EXPECT_EQ(RunShowing("REPORT old", 0), "Данный вид отчетов уже не поддерживается!");
    EXPECT_EQ(host.Run("REPORT sheet"), 0);
    EXPECT_EQ(host.opened, (std::vector<std::string>{"html /tmp/u/page.HTM", "desk /tmp/u/sheet.ods"}));
    EXPECT_EQ(host.kinds, (std::vector<int>{2, 2, 2, 2}));
    EXPECT_TRUE(host.runs.empty());
}

TEST_F(ReportStatement, AnEnginesReportReachesTheRunner)
{
    host.files = {{"sales", "/tmp/u/sales.rpt"}};
    // The font comes last and keeps its comma, so Arial, Bold arrives as one string. PRN_COPY
    // supplies the copies, and the alias region puts its quoted value into the query.
    EXPECT_EQ(host.Run("ALIAS region = 'Север'; ALIAS PRN_COPY = 3; "
                       "REPORT sales, 'Продажи', { top = 10 }, 0x8000, "
                       "'SELECT * FROM dbo.sales WHERE region = region', Arial, Bold"),
              0);
    ASSERT_EQ(host.runs.size(), 1u);
    const sReportRequest& run = host.runs[0];
    EXPECT_EQ(run.connection, &host.main);
    EXPECT_EQ(run.file, "/tmp/u/sales.rpt");
    EXPECT_EQ(run.title, "Продажи");
    EXPECT_EQ(run.flags, 0x8000u);
    EXPECT_EQ(run.font, "Arial, Bold");
    EXPECT_EQ(run.copies, 3);
    EXPECT_NE(run.query.find("'Север'"), std::string::npos) << run.query;
    // The report's declarations lived only for the statement.
    EXPECT_EQ(host.Text("TOP"), "(none)");
    host.succeed = false;
    EXPECT_EQ(RunShowing("REPORT sales", 8009), "the engine refused");
}

}
