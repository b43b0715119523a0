// The report runner and its viewers: the checks and answers without an engine, and, over a
// recording engine of the tests, the application table, the output modes, the modal dialog
// and the MDI report window offscreen.
#include <quorprintout/CCRModalReportDlg.h>
#include <quorprintout/CCRReportDoc.h>
#include <quorprintout/CCRReportFrame.h>
#include <quorprintout/CCRViewReport.h>
#include <quorprintout/QuorPrintout.h>

#include <except/CException.h>
#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <ui/CommandRouter.h>
#include <ui/Documents.h>
#include <ui/MainWindow.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace {

// It finds no value, which is enough here: the runner wants a look-up to be present, and the
// recorded report has no parameters to ask about.
bool LookUp(const char*, std::string&)
{
    return false;
}

// Bindings are kept apart from the other calls, so a test can clear `calls` between cases without
// losing them.
struct Log
{
    std::vector<std::string> calls;
    int applicationsMade = 0;
    std::vector<std::string> binds;
};

// A report without sections, tables or parameters: the null results below are not reached as long
// as callers keep to the counts of 0.
class RecordingReport : public report::OpenedReport
{
public:
    explicit RecordingReport(Log& log) : m_log(log) {}
    void SetOption(int position, int value) override
    {
        m_log.calls.push_back("option " + std::to_string(position) + "=" +
                              std::to_string(value));
    }
    int SectionCount() override { return 0; }
    int ObjectCount(int) override { return 0; }
    std::unique_ptr<report::ReportObject> Object(int, int) override { return nullptr; }
    int TableCount() override { return 0; }
    std::unique_ptr<report::ReportTable> Table(int) override { return nullptr; }
    int ParameterCount() override { return 0; }
    std::unique_ptr<report::ReportParameter> Parameter(int) override { return nullptr; }
    void PrintOut(bool prompt, std::int16_t copies) override
    {
        m_log.calls.push_back("print " + std::string(prompt ? "prompt" : "quiet") + " " +
                              std::to_string(copies));
    }
    std::string GetReportTitle() override { return m_title; }
    void SetReportTitle(const std::string& title) override
    {
        // Kept as well as logged, because the viewer paints the title it reads back from the
        // report.
        m_title = title;
        m_log.calls.push_back("title " + title);
    }
    void SetSQLQueryString(const std::string& query) override
    {
        m_log.calls.push_back("query " + query);
    }
    void SetDialogParentWindow(QWidget* window) override
    {
        m_log.calls.push_back(window ? "parent window" : "no parent window");
    }

private:
    Log& m_log;
    std::string m_title = "Report";
};

// What the application does on its calls, set by each test.
struct Behaviour
{
    int bindResult = 0;
    // Runs inside BindConnection before the result is returned, so a hook that throws stands for
    // an engine that refuses. An empty function is skipped.
    std::function<void()> onBind;
    std::function<void()> onOpen;
    // The other way an opening fails: a null report instead of an exception.
    bool openFails = false;
};

class RecordingApplication : public report::Application
{
public:
    RecordingApplication(Log& log, Behaviour& behaviour, int number)
        : m_log(log), m_behaviour(behaviour), m_number(number)
    {
    }
    int BindConnection(CDatabase& connection) override
    {
        // Logged before the hook runs, so a binding that throws is recorded too.
        m_log.binds.push_back("app " + std::to_string(m_number) + " " +
                              connection.GetDatabaseName());
        if (m_behaviour.onBind)
            m_behaviour.onBind();
        return m_behaviour.bindResult;
    }
    std::shared_ptr<report::OpenedReport> OpenReport(const std::string& path, int mode) override
    {
        // The application's number shows which one of the runner's table opened the report.
        m_log.calls.push_back("open " + path + " mode " + std::to_string(mode) + " app " +
                              std::to_string(m_number));
        if (m_behaviour.onOpen)
            m_behaviour.onOpen();
        if (m_behaviour.openFails)
            return nullptr;
        return std::make_shared<RecordingReport>(m_log);
    }

private:
    // These refer into the test's engine. TearDown lets the applications go after an engine local
    // to the test has ended, so a destructor added here must not use them.
    Log& m_log;
    Behaviour& m_behaviour;
    int m_number;
};

class RecordingViewer : public report::ViewerControl
{
public:
    // The parent widget owns the control, so it goes away together with its dialog or view.
    RecordingViewer(Log& log, QWidget& parent) : report::ViewerControl(&parent), m_log(log)
    {
        // A plain widget takes no focus by default; without this policy the keyboard checks of the
        // modal dialog could not reach the control.
        setFocusPolicy(Qt::StrongFocus);
        // Without its own background a child widget shows its parent's, and the control's area
        // could not be told apart in the saved pictures.
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, QColor(250, 250, 235));
        setPalette(colours);
    }
    void PutOption(int option, bool value) override
    {
        m_options[option] = value;
        // One short word per write, such as "252+" or "263-", so that a whole setup can be
        // compared as one line.
        m_log.calls.push_back(std::to_string(option) + (value ? "+" : "-"));
    }
    // An option that was not written reads as false.
    bool GetOption(int option) override { return m_options[option]; }
    void SetReportSource(std::shared_ptr<report::OpenedReport> report) override
    {
        m_report = std::move(report);
        m_log.calls.push_back("source");
    }
    void ViewReport() override { m_log.calls.push_back("view"); }
    void PrintReport() override { m_log.calls.push_back("viewer print"); }
    void ShowFirstPage() override { page = 1; }
    void ShowNextPage() override { ++page; }
    void ShowPreviousPage() override { --page; }
    void ShowLastPage() override { page = lastPage; }
    int GetCurrentPageNumber() override { return page; }
    void GetLastPageNumber(int& last, bool& established) override
    {
        // Both answers are set by the test, so it can also play an engine that does not know its
        // last page yet.
        last = lastPage;
        established = lastKnown;
    }
    void RefreshEx(bool serverData) override
    {
        m_log.calls.push_back(serverData ? "refresh server" : "refresh");
    }
    void RaiseError(const char* text)
    {
        // The signal passes the flag by reference, so it needs a variable that lives until the
        // connected slots have returned.
        bool useDefault = true;
        emit Error(ui::ToQString(text), 7, useDefault);
    }

    // The keys that reached the control, in order; a key the dialog kept for itself would be
    // missing.
    std::vector<int> keys;
    int page = 1;
    int lastPage = 3;
    bool lastKnown = true;
    std::shared_ptr<report::OpenedReport> m_report;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Painting may come before SetReportSource, when there is no report to ask for a title.
        const QString title = m_report ? ui::ToQString(m_report->GetReportTitle()) : QString();
        painter.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignTop | Qt::AlignLeft,
                         title + QStringLiteral("\nстраница %1 из %2").arg(page).arg(lastPage));
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        keys.push_back(event->key());
        // Key events arrive accepted, so every other key ends here. Ignoring Escape passes it on
        // to the parent, which lets the dialog close on it.
        if (event->key() == Qt::Key_Escape)
            event->ignore();
    }

private:
    Log& m_log;
    std::map<int, bool> m_options;
};

class RecordingEngine : public report::ReportEngine
{
public:
    std::unique_ptr<report::Application> CreateApplication() override
    {
        // Returns before the counter is raised, so a refused creation is not counted as an
        // application made.
        if (failCreate)
            return nullptr;
        // Numbers start at 1, and the counter doubles as the total that the tests check.
        return std::make_unique<RecordingApplication>(log, behaviour, ++log.applicationsMade);
    }
    bool IsViewerInstalled(ECRViewerType version) override
    {
        return installed.count(version) != 0;
    }
    report::ViewerControl* CreateViewer(ECRViewerType version, QWidget& parent) override
    {
        madeVersions.push_back(version);
        lastViewer = new RecordingViewer(log, parent);
        return lastViewer;
    }

    Log log;
    Behaviour behaviour;
    bool failCreate = false;
    std::set<int> installed;
    std::vector<int> madeVersions;
    // Becomes null when the control's parent deletes it, so a test has to read it while the window
    // is still open.
    QPointer<RecordingViewer> lastViewer;
};

class ReportRunnerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests compare against literal Russian texts, so the language is fixed before any
        // string is loaded.
        ui::SetUiLanguage(ui::Language::Russian);
        // Saving a picture does not create folders, so the path is made first; it is no error if
        // it exists.
        QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
        // A failed assertion in SetUp makes the framework skip the test body, so no test runs on a
        // closed connection.
        ASSERT_TRUE(m_connection.OpenEx(testsupport::TestConnectString().c_str()));
        m_profile.pConnection = &m_connection;
        m_profile.strReportFile = "/reports/sales.rpt";
        m_profile.pfnGetValue = LookUp;
    }
    void TearDown() override
    {
        // The runner's table outlives a single test, so it is emptied here. This happens while
        // m_connection still exists, since members are destroyed after TearDown.
        CloseAllCRApplication();
        report::RegisterReportEngine(nullptr);
    }
    std::string Text(std::uint32_t id) { return ui::LoadString(id); }

    CDatabase m_connection;
    CReportProfile m_profile;
};

// Joining the calls with blanks lets a test search for an unbroken run of them without fixing what
// comes before or after it.
std::string Joined(const std::vector<std::string>& calls)
{
    std::string all;
    for (const std::string& call : calls)
        all += (all.empty() ? "" : " ") + call;
    return all;
}

TEST_F(ReportRunnerTest, ChecksComeInOrderBeforeTheEngine)
{
    // Left unopened on purpose: a connection that exists but is not open must give the same answer
    // as a null one.
    CDatabase closed;
    struct Case
    {
        const char* name;
        bool lookUp;
        const char* file;
        CDatabase* connection;
        std::uint32_t text;
    };
    // The rows that lack two things fix the order of the checks. Without look-up and file the
    // answer is 7000, so the look-up comes first; without file and connection it is 7001, so the
    // file comes before the connection.
    const Case cases[] = {
        {"neither look-up nor file", false, "", &m_connection, 7000},
        {"no look-up", false, "/r.rpt", &m_connection, 7000},
        {"no file", true, "", nullptr, 7001},
        {"no connection", true, "/r.rpt", nullptr, 7004},
        {"connection not open", true, "/r.rpt", &closed, 7004},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CReportProfile profile;
        profile.pfnGetValue = c.lookUp ? LookUp : nullptr;
        profile.strReportFile = c.file;
        profile.pConnection = c.connection;
        std::string error;
        EXPECT_EQ(RunCRReport(profile, error), 0);
        EXPECT_EQ(error, ui::LoadString(c.text));
    }
}

TEST_F(ReportRunnerTest, WithoutAnEngineEveryModeSaysNoneIsInstalled)
{
    const std::string expected =
        "Ошибка создания объекта \"CrystalRuntime.Application\"\nМодуль построения отчетов "
        "не установлен.";
    // The three output modes in turn: printing, the modal dialog, and the MDI window when neither
    // flag is set.
    for (std::uint32_t flags : {0x800u, 0x20u, 0u}) {
        SCOPED_TRACE(flags);
        m_profile.dwFlags = flags;
        std::string error;
        EXPECT_EQ(RunCRReport(m_profile, error), 0);
        EXPECT_EQ(error, expected);
    }
    // 7 lies outside the enumeration and must get the same answers as a version that is not
    // installed.
    for (int version : {0, 1, 2, 3, 7}) {
        EXPECT_EQ(IsExistVieverVer(static_cast<ECRViewerType>(version)), 0) << version;
        EXPECT_EQ(GetTemplateCRReports(static_cast<ECRViewerType>(version)), nullptr);
    }
}

TEST_F(ReportRunnerTest, OneApplicationPerConnectionBoundOnce)
{
    RecordingEngine engine;
    report::RegisterReportEngine(&engine);
    m_profile.dwFlags = 0x800;
    std::string error;
    ASSERT_EQ(RunCRReport(m_profile, error), 1) << error;
    ASSERT_EQ(RunCRReport(m_profile, error), 1) << error;
    const std::string database = m_connection.GetDatabaseName();
    // Two runs have one binding between them: the second run finds the application of the first in
    // the table.
    EXPECT_EQ(engine.log.binds, std::vector<std::string>{"app 1 " + database});

    // Opened with the same connect string as the first, so this shows that the table goes by
    // connection and not by database.
    CDatabase second;
    ASSERT_TRUE(second.OpenEx(testsupport::TestConnectString().c_str()));
    CReportProfile other = m_profile;
    other.pConnection = &second;
    ASSERT_EQ(RunCRReport(other, error), 1) << error;
    EXPECT_EQ(engine.log.applicationsMade, 2);

    // Closed and opened again, the connection is bound afresh, whatever handle it gets.
    m_connection.Close();
    ASSERT_TRUE(m_connection.OpenEx(testsupport::TestConnectString().c_str()));
    ASSERT_EQ(RunCRReport(m_profile, error), 1) << error;
    EXPECT_EQ(engine.log.applicationsMade, 3);

    CloseAllCRApplication();
    ASSERT_EQ(RunCRReport(m_profile, error), 1) << error;
    EXPECT_EQ(engine.log.applicationsMade, 4);
    // Four applications and four bindings: each was bound exactly once, even the first, which
    // served two runs.
    EXPECT_EQ(engine.log.binds.size(), 4u);
}

TEST_F(ReportRunnerTest, FailedBindingsLeaveNoEntry)
{
    RecordingEngine engine;
    report::RegisterReportEngine(&engine);
    m_profile.dwFlags = 0x800;
    std::string error;

    // Any result other than 0 counts as a failure, even though nothing is thrown.
    engine.behaviour.bindResult = 1;
    EXPECT_EQ(RunCRReport(m_profile, error), 0);
    EXPECT_EQ(error, Text(7013));

    engine.behaviour.bindResult = 0;
    engine.behaviour.onBind = [] { throw report::EngineError("Engine", "no driver"); };
    // The text set beforehand shows that an engine error is added behind what `error` already
    // holds.
    error = "before: ";
    EXPECT_EQ(RunCRReport(m_profile, error), 0);
    EXPECT_EQ(error, "before: Engine\nno driver");

    engine.behaviour.onBind = nullptr;
    EXPECT_EQ(RunCRReport(m_profile, error), 1) << error;
    // One application for the refused binding, one for the binding that threw and one for the
    // success. Had either failed one stayed in the table, the last run would have reused it and
    // the count would be 2.
    EXPECT_EQ(engine.log.applicationsMade, 3);

    engine.failCreate = true;
    // m_connection has its application by now and would not need a new one, so a refused creation
    // can be seen on another connection only.
    CDatabase second;
    ASSERT_TRUE(second.OpenEx(testsupport::TestConnectString().c_str()));
    m_profile.pConnection = &second;
    EXPECT_EQ(RunCRReport(m_profile, error), 0);
    EXPECT_EQ(error, Text(7006));
}

TEST_F(ReportRunnerTest, ErrorsOfTheRunAreAssignedOrAppended)
{
    RecordingEngine engine;
    report::RegisterReportEngine(&engine);
    m_profile.dwFlags = 0x800;
    struct Case
    {
        const char* name;
        std::function<void()> raise;
        const char* error;
    };
    // The "old " put in beforehand tells two treatments apart: the engine error and the unknown
    // exception are added behind it, while the database error's text takes its place.
    const Case cases[] = {
        {"engine error", [] { throw report::EngineError("Src", "Desc"); }, "old Src\nDesc"},
        {"database error",
         [] { throw CDBException(SQL_ERROR, "lost"); },
         "lost"},
        {"framework error", [] { throw CException(std::string(600, 'x')); },
         std::string(511, 'x').c_str()},
        {"anything else", [] { throw std::runtime_error("x"); }, "old unknown error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Thrown from OpenReport, when the application is already made and bound, so these are
        // errors of the run and not of the binding.
        engine.behaviour.onOpen = c.raise;
        std::string error = "old ";
        EXPECT_EQ(RunCRReport(m_profile, error), 0);
        EXPECT_EQ(error, std::string(c.error));
    }
    // The hook has to go first: it runs ahead of the openFails check and would throw before a null
    // report could be returned.
    engine.behaviour.onOpen = nullptr;
    engine.behaviour.openFails = true;
    std::string error;
    EXPECT_EQ(RunCRReport(m_profile, error), 0);
    EXPECT_EQ(error, "Ошибка создания отчета '/reports/sales.rpt'");
}

TEST_F(ReportRunnerTest, PrintsWithTheRequestsQueryTitleAndCopies)
{
    RecordingEngine engine;
    report::RegisterReportEngine(&engine);
    struct Case
    {
        std::uint32_t flags;
        int copies;
        const char* print;
    };
    // 0x800 prints and shows the prompt; adding 0x400 prints without it. Copies below 1 are raised
    // to 1, as the rows with 0 and -4 show.
    const Case cases[] = {
        {0x800, 2, "print prompt 2"},
        {0x800 | 0x400, 0, "print quiet 1"},
        {0x800, -4, "print prompt 1"},
        // Printing wins over the modal dialog: no window opens.
        {0x800 | 0x20, 1, "print prompt 1"},
    };
    m_profile.strQuery = "SELECT 1";
    m_profile.strTitle = "Продажи";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.print);
        engine.log.calls.clear();
        m_profile.dwFlags = c.flags;
        m_profile.nCopies = c.copies;
        std::string error;
        EXPECT_EQ(RunCRReport(m_profile, error), 1) << error;
        const std::vector<std::string>& calls = engine.log.calls;
        // Guards the indexing below. Entry 0 is the opening of the report, so the query and the
        // title are the first things done to it, and the print comes last.
        ASSERT_GE(calls.size(), 3u);
        EXPECT_EQ(calls[1], "query SELECT 1");
        EXPECT_EQ(calls[2], "title Продажи");
        EXPECT_EQ(calls.back(), c.print);
    }
    // Printing needs no viewer: all the rows succeeded with none installed, and none was made.
    EXPECT_TRUE(engine.madeVersions.empty());
}

TEST_F(ReportRunnerTest, NoViewerInstalledFailsBothWindowModes)
{
    RecordingEngine engine;
    report::RegisterReportEngine(&engine);
    // The same empty list of installed viewers that printing gets by with stops both the dialog
    // and the MDI window.
    for (std::uint32_t flags : {0x20u, 0u}) {
        m_profile.dwFlags = flags;
        std::string error;
        EXPECT_EQ(RunCRReport(m_profile, error), 0);
        EXPECT_EQ(error, Text(7015));
    }
}

TEST_F(ReportRunnerTest, VersionsAreTriedElevenFirst)
{
    RecordingEngine engine;
    report::RegisterReportEngine(&engine);
    struct Case
    {
        std::set<int> installed;
        int used;
    };
    // Taken together the rows put 11 ahead of 11 SP4, 11 SP4 ahead of 9, and 10 ahead of 9. The
    // order is therefore neither that of the enumeration nor its reverse.
    const Case cases[] = {
        {{ECRV_11_SP4, ECRV_9}, ECRV_11_SP4},
        {{ECRV_9, ECRV_10}, ECRV_10},
        {{ECRV_9, ECRV_11, ECRV_11_SP4}, ECRV_11},
    };
    for (const Case& c : cases) {
        engine.installed = c.installed;
        engine.madeVersions.clear();
        testsupport::ModalDriver driver;
        // Set up before the run, because RunCRReport does not return until the modal dialog is
        // closed. A rejected dialog still counts as success: the answer is 1 once it was shown.
        driver.HandleDialog<CCRModalReportDlg>([](CCRModalReportDlg& dialog) {
            dialog.reject();
        });
        m_profile.dwFlags = 0x20;
        std::string error;
        EXPECT_EQ(RunCRReport(m_profile, error), 1) << error;
        EXPECT_EQ(engine.madeVersions, std::vector<int>{c.used});
    }
}

TEST_F(ReportRunnerTest, ModalDialogSetsUpTheViewerAndGivesItTheKeys)
{
    RecordingEngine engine;
    engine.installed = {ECRV_11};
    report::RegisterReportEngine(&engine);
    m_profile.dwFlags = 0x20 | 0x1 | 0x100;
    m_profile.strTitle = "Ведомость";
    // Filled in by the first dialog's handler and compared in the second's, so it lives outside
    // both.
    QSize firstMinimum;
    testsupport::ModalDriver driver;
    driver.HandleDialog<CCRModalReportDlg>([&](CCRModalReportDlg& dialog) {
        RecordingViewer* viewer = engine.lastViewer;
        ASSERT_TRUE(viewer);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Ведомость"));
        EXPECT_TRUE(dialog.windowState() & Qt::WindowMaximized);
        EXPECT_TRUE(viewer->hasFocus());
        // Keys a dialog normally uses itself: Return presses its default button, Tab and the
        // arrows move the focus. Here they must all reach the viewer, and the dialog must still be
        // open afterwards.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Down, Qt::Key_Right})
            QTest::keyClick(viewer, key);
        EXPECT_EQ(viewer->keys,
                  (std::vector<int>{Qt::Key_Return, Qt::Key_Tab, Qt::Key_Down, Qt::Key_Right}));
        EXPECT_TRUE(dialog.isVisible());
        firstMinimum = CCRModalReportDlg::MinimumSize();

        // The dialog opens maximized; it is brought to a fixed size, and pending events are
        // handled, so that the picture shows the finished layout.
        dialog.showNormal();
        dialog.resize(900, 600);
        QApplication::processEvents();
        EXPECT_TRUE(dialog.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/report-modal.png")));
        // The viewer passes Escape on, which closes the dialog and lets the blocked run return.
        QTest::keyClick(viewer, Qt::Key_Escape);
    });
    std::string error;
    EXPECT_EQ(RunCRReport(m_profile, error), 1) << error;
    EXPECT_TRUE(driver.AllHandled());
    const std::string calls = Joined(engine.log.calls);
    // The search is for one unbroken run, so the order counts as well as the values: the parent
    // window and the report come before the options, and the view call after the last of them.
    // "256-" follows from flag 0x100; the MDI window opened without flags gets "256+".
    EXPECT_NE(calls.find("parent window source 252+ 259+ 263- 342+ 364- 258- 500- 602- 251+ "
                         "253+ 262- 256- 365+ 261- view"),
              std::string::npos)
        << calls;

    // A later dialog keeps the first one's least size, and 602 is written for 11 only.
    engine.installed = {ECRV_9};
    // Emptied so that the search for 602 at the end sees the second dialog's calls alone.
    engine.log.calls.clear();
    testsupport::ModalDriver second;
    second.HandleDialog<CCRModalReportDlg>([&](CCRModalReportDlg& dialog) {
        EXPECT_EQ(CCRModalReportDlg::MinimumSize(), firstMinimum);
        EXPECT_GE(dialog.minimumSize().width(), firstMinimum.width() - 40);
        dialog.showNormal();
        // Far below the least size, so the width checked next shows that the limit holds the
        // dialog open.
        dialog.resize(10, 10);
        EXPECT_GE(dialog.width(), dialog.minimumSize().width());
        dialog.reject();
    });
    m_profile.dwFlags = 0x20;
    EXPECT_EQ(RunCRReport(m_profile, error), 1) << error;
    EXPECT_EQ(Joined(engine.log.calls).find("602"), std::string::npos);
}

TEST_F(ReportRunnerTest, ViewerErrorsShowInABox)
{
    RecordingEngine engine;
    engine.installed = {ECRV_10};
    report::RegisterReportEngine(&engine);
    m_profile.dwFlags = 0x20;
    testsupport::ModalDriver driver;
    driver.HandleDialog<CCRModalReportDlg>([&](CCRModalReportDlg& dialog) {
        // Raised while the modal dialog is running, so the message box opens on top of it and is
        // answered before this call returns.
        engine.lastViewer->RaiseError("Нет данных");
        dialog.reject();
    });
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.text, "Нет данных");
        EXPECT_EQ(box.caption, "Ошибка отчета");
        // The icon is kept in the bits 0xF0 of a message box style; the mask leaves out the
        // buttons and other flags.
        EXPECT_EQ(box.style & 0xF0, MB_ICONEXCLAMATION);
    });
    std::string error;
    // An error the viewer reports is shown to the user and does not change the runner's answer.
    EXPECT_EQ(RunCRReport(m_profile, error), 1) << error;
}

// Adds a main window with an MDI area and two menus of its own, which a report window needs to
// open in and to merge its menu with.
class ReportWindowTest : public ReportRunnerTest
{
protected:
    void SetUp() override
    {
        ReportRunnerTest::SetUp();
        m_main = std::make_unique<QMainWindow>();
        m_area = new QMdiArea;
        // The main window owns the area from here on, so m_area must not be used once m_main is
        // reset.
        m_main->setCentralWidget(m_area);
        QMenu* file = m_main->menuBar()->addMenu(QStringLiteral("Файл"));
        file->addAction(QStringLiteral("Выход"));
        m_main->menuBar()->addMenu(QStringLiteral("Окно"))->addAction(QStringLiteral("Каскад"));
        m_main->resize(1000, 700);
        m_main->show();
        ui::SetMainWindow(m_main.get());
        ui::SetDocumentArea(m_area);
        m_engine.installed = {ECRV_11_SP4};
        report::RegisterReportEngine(&m_engine);
        // With neither the print flag nor the dialog flag the runner opens an MDI window.
        m_profile.dwFlags = 0;
    }
    void TearDown() override
    {
        // The frames close while the main window, the engine and the connection are still there.
        // The list is a copy, so closing a window does not disturb the loop.
        for (QMdiSubWindow* frame : m_area->subWindowList())
            frame->close();
        QApplication::processEvents();
        // The registered pointers are cleared before the widgets behind them are destroyed.
        ui::SetDocumentArea(nullptr);
        ui::SetMainWindow(nullptr);
        m_main.reset();
        ReportRunnerTest::TearDown();
    }
    CCRReportFrame* OpenWindow()
    {
        std::string error;
        EXPECT_EQ(RunCRReport(m_profile, error), 1) << error;
        // Relies on the new window being the active one. The result is null when that is no report
        // frame, so callers check it.
        return qobject_cast<CCRReportFrame*>(m_area->activeSubWindow());
    }

    // A member and not a local of each test, because the windows, and the viewers in them, stay
    // open until TearDown.
    RecordingEngine m_engine;
    std::unique_ptr<QMainWindow> m_main;
    QMdiArea* m_area = nullptr;
};

TEST_F(ReportWindowTest, OpensOneTemplatePerVersionWithTheMergedMenu)
{
    m_profile.strTitle = "Остатки";
    CCRReportFrame* frame = OpenWindow();
    ASSERT_TRUE(frame);
    CDocTemplate* made = GetTemplateCRReports(ECRV_11_SP4);
    ASSERT_TRUE(made);
    // The template belongs to the version that was used; 11 and 11 SP4 are kept apart.
    EXPECT_EQ(GetTemplateCRReports(ECRV_11), nullptr);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Остатки"));
    const std::string calls = Joined(m_engine.log.calls);
    // Not the same sequence as the modal dialog's: 364 comes before 263 and 342 here, and 602 is
    // missing because the version is 11 SP4.
    EXPECT_NE(calls.find("source 252+ 259+ 364- 263- 342+ 258- 500- 251- 253- 262- 256+ 365+ "
                         "261- view"),
              std::string::npos)
        << calls;

    auto* menuBar = frame->findChild<QMenuBar*>();
    ASSERT_TRUE(menuBar);
    QStringList titles;
    for (QAction* item : menuBar->actions())
        titles << item->text();
    // The report's menu is placed between the two menus of the main window and not behind them.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Файл"), QStringLiteral("Просмотр"),
                                   QStringLiteral("Окно")}));
    // The document is never saved: closing asks nothing.
    auto* document = qobject_cast<CCRReportDoc*>(frame->GetActiveDocument());
    ASSERT_TRUE(document);
    // A modified document would normally ask whether to save. No answer to a message box is
    // prepared here, so SaveModified has to return true by itself.
    document->SetModifiedFlag(true);
    EXPECT_TRUE(document->SaveModified());

    m_profile.strTitle = "Второй";
    CCRReportFrame* second = OpenWindow();
    ASSERT_TRUE(second);
    EXPECT_NE(second, frame);
    // The second report reuses the template, which now holds both documents, each with a window of
    // its own.
    EXPECT_EQ(GetTemplateCRReports(ECRV_11_SP4), made);
    EXPECT_EQ(made->Documents().size(), 2u);

    // Made smaller and raised, so that the picture shows both windows.
    frame->showNormal();
    frame->setGeometry(20, 20, 700, 450);
    frame->raise();
    QApplication::processEvents();
    EXPECT_TRUE(m_main->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/report-mdi.png")));
}

TEST_F(ReportWindowTest, CommandsFollowTheViewersPages)
{
    m_profile.dwFlags = 0x100;
    CCRReportFrame* frame = OpenWindow();
    ASSERT_TRUE(frame);
    auto* view = qobject_cast<CCRViewReport*>(frame->GetActiveView());
    ASSERT_TRUE(view);
    RecordingViewer* viewer = m_engine.lastViewer;
    ASSERT_TRUE(viewer);
    // The control fills the whole view.
    EXPECT_EQ(viewer->geometry(), view->rect());

    ui::CommandRouter& router = view->Router();
    struct Case
    {
        int page;
        int last;
        bool known;
        bool first, next, previous, lastPage;
    };
    // The first and previous page commands are off on page 1, the next and last page commands on
    // the last page. The final row has the same pages as the one before it, but the last page is
    // not known yet, so both forward commands stay on.
    const Case cases[] = {
        {1, 3, true, false, true, false, true},
        {2, 3, true, true, true, true, true},
        {3, 3, true, true, false, true, false},
        {3, 3, false, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        viewer->page = c.page;
        viewer->lastPage = c.last;
        viewer->lastKnown = c.known;
        // The control does not announce a change of page, so the states are worked out afresh here
        // before they are read.
        router.UpdateCommands();
        EXPECT_EQ(router.Action(32771).isEnabled(), c.first);
        EXPECT_EQ(router.Action(32772).isEnabled(), c.next);
        EXPECT_EQ(router.Action(32773).isEnabled(), c.previous);
        EXPECT_EQ(router.Action(32774).isEnabled(), c.lastPage);
    }
    // Option C turns the print command off; refresh follows its option too.
    EXPECT_FALSE(router.Action(57607).isEnabled());
    EXPECT_FALSE(router.Action(32775).isEnabled());
    // Written straight to the control, past the viewer setup: the command's state is read back
    // from the control's option at each update.
    viewer->PutOption(261, true);
    router.UpdateCommands();
    EXPECT_TRUE(router.Action(32775).isEnabled());
    router.Action(32775).trigger();
    // A disabled action ignores trigger. The last update saw page 3 with the last page unknown, so
    // the first and the last page commands are both enabled here.
    viewer->page = 2;
    router.Action(32771).trigger();
    EXPECT_EQ(viewer->page, 1);
    router.Action(32774).trigger();
    EXPECT_EQ(viewer->page, 3);
    // The page commands log nothing, so the refresh is still the last entry. It is the kind that
    // does not ask for the server's data again.
    EXPECT_EQ(m_engine.log.calls.back(), "refresh");
}

TEST_F(ReportWindowTest, MaximizingFillsTheAreaAndComesBackCentred)
{
    CCRReportFrame* frame = OpenWindow();
    ASSERT_TRUE(frame);
    frame->setGeometry(10, 10, 300, 200);
    // The viewport is the part of the area in which the windows lie, so its size is what a filling
    // frame must take.
    const QSize client = m_area->viewport()->size();

    frame->ToggleFillClient();
    EXPECT_EQ(frame->geometry(), QRect(QPoint(0, 0), client));
    // Filling stores the geometry the frame had, and the second toggle brings exactly that back.
    EXPECT_EQ(frame->m_rectRestore, QRect(10, 10, 300, 200));
    frame->ToggleFillClient();
    EXPECT_EQ(frame->geometry(), QRect(10, 10, 300, 200));

    // Filling the area at first: back to two thirds, centred.
    frame->m_rectRestore = QRect();
    frame->setGeometry(QRect(QPoint(0, 0), client));
    frame->ToggleFillClient();
    const QSize twoThirds(client.width() * 2 / 3, client.height() * 2 / 3);
    EXPECT_EQ(frame->geometry(),
              QRect(QPoint((client.width() - twoThirds.width()) / 2,
                           (client.height() - twoThirds.height()) / 2),
                    twoThirds));

    // The maximize command fills instead of maximizing. (The main window's menu bar takes
    // the maximized frame's buttons for a moment, so the area's height may change by a
    // pixel meanwhile.)
    const QRect centred = frame->geometry();
    // The frame must end up not maximized, with the centred geometry stored as its way back, just
    // as after a toggle.
    frame->showMaximized();
    QApplication::processEvents();
    EXPECT_FALSE(frame->isMaximized());
    EXPECT_EQ(frame->m_rectRestore, centred);
    EXPECT_EQ(frame->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(frame->width(), client.width());
}

}
