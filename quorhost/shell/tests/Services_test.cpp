// What the application gives the interpreter's statements on a repository clone: an HTML
// report in the HTML window without its address bar, a file handed to the desktop's
// program, and the report runner's answer coming back as the error
// of a report.
#include "ShellApp.h"

#include <interpreter/sSqlManager.h>
#include <quillset/CHtmlDocument.h>
#include <quorprintout/QuorPrintout.h>
#include <testing/Launches.h>
#include <testing/TestEnvironment.h>
#include <ui/Documents.h>
#include <ui/Resources.h>

#include <QCoreApplication>
#include <QDir>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextEdit>
#include <QToolBar>

#include <gtest/gtest.h>

#include <string>

namespace {

bool NoValue(const char*, std::string&)
{
    return false;
}

TEST(Services, AnHtmlReportOpensInTheHtmlWindowWithoutItsAddressBar)
{
    ShellApp app;
    QMainWindow window;
    QMdiArea area;
    window.setCentralWidget(&area);
    window.resize(820, 520);
    window.show();
    ui::SetDocumentArea(&area);
    const std::string page = testsupport::ProcessFolder() + "sales.htm";
    testsupport::WriteFile(page, "<html><head><title>Итоги</title></head>"
                                 "<body><p>Продажи за год</p></body></html>");

    app.OpenHtmlView(page);
    ASSERT_EQ(area.subWindowList().size(), 1);
    auto* frame = dynamic_cast<CHtmlFrame*>(area.subWindowList().front());
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->View(), nullptr);
    EXPECT_TRUE(frame->AddressBar()->isHidden());
    EXPECT_TRUE(frame->IsViewReadOnly()) << "the page goes nowhere of its own";
    EXPECT_NE(frame->View()->TextWidget().toPlainText().indexOf(QStringLiteral(u"Продажи за год")),
              -1);
    // The hidden address bar gives its room back once the frame lays itself out again.
    QCoreApplication::processEvents();
    QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
    EXPECT_TRUE(window.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/ShellHtmlReport.png")));

    for (QMdiSubWindow* opened : area.subWindowList())
        delete opened;
    ui::SetDocumentArea(nullptr);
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
