// What the application gives the interpreter's statements on a repository clone: a file
// handed to the desktop's program, and the report runner's answer coming back as the error
// of a report.
#include "ShellApp.h"

#include <interpreter/sSqlManager.h>
#include <quorprintout/QuorPrintout.h>
#include <testing/Launches.h>
#include <ui/Resources.h>

#include <gtest/gtest.h>

#include <string>

namespace {

bool NoValue(const char*, std::string&)
{
    return false;
}

TEST(Services, AFileGoesToTheDesktopAsItsPathAlone)
{
    ShellApp app;
    testsupport::ClearLaunches();
    const std::string path = "/tmp/отчёт за год, итог.xlsx";
    app.OpenWithDesktop(path);
    const std::vector<launcher::Request> launches = testsupport::Launches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].target, launcher::Target::File);
    EXPECT_EQ(launches[0].what, path);
    EXPECT_TRUE(launches[0].arguments.empty());
    testsupport::ClearLaunches();
}

TEST(Services, TheReportRunnersAnswerComesBackAsTheError)
{
    ShellApp app;
    sReportRequest request;
    request.connection = app.GetReportConnection();
    ASSERT_NE(request.connection, nullptr);
    ASSERT_NE(request.connection, app.GetFirstConnect()) << "the report connection";
    request.file = "/reports/sales.rpt";
    request.title = "Продажи";
    request.value = &NoValue;
    request.query = "SELECT 1";
    // The runner checks the look-up, the file and the connection first: only a request
    // handed over whole gets as far as the missing engine.
    ASSERT_FALSE(ui::LoadString(7030).empty()) << "the runner's texts are loaded";
    const std::string noEngine = ui::LoadString(7006) + "\n" + ui::LoadString(7030);
    std::string error = "прежний текст";
    EXPECT_FALSE(app.RunReport(request, error));
    EXPECT_EQ(error, noEngine);
    CloseAllCRApplication();
}

}
