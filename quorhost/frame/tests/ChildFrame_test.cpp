// The frame of the runtime windows on a repository clone: its state flags, its title with
// the modified mark, its close asked of its document, the dialog frames, the report view,
// and the demo's log browser opened in the main frame with its title, its picture and its
// event procedure. The browser's own
// view comes later: a recording view stands in for it, showing the current row.
#include "FrameApp.h"

#include "../FrameResources_p.h"

#include <demo/DemoApplication.h>
#include <frame/CChildFrame.h>
#include <frame/sDialogFrames.h>
#include <shell/CqrnOcx.h>
#include <automation/Automation.h>
#include <interpreter/sTable.h>
#include <quordata/CDatabaseEx.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/sDialogDoc.h>
#include <shell/sDocTemplate.h>
#include <shell/sFormView.h>
#include <shell/sMDIDocument.h>
#include <shell/sMDISplitter.h>
#include <shell/sReportView.h>
#include <stockroom/BRBrowserForm.h>
#include <stockroom/BRDialogForm.h>
#include <stockroom/BRModuleForm.h>
#include <stockroom/CResourceManager.h>
#include <stockroom/ResultCodes.h>
#include <interpreter/aAlias.h>
#include <interpreter/sFieldsManager.h>
#include <text/CaseRules.h>
#include <interpreter/sSqlManager.h>
#include <quordata/ProgramEnd.h>
#include <testing/DatabaseQuery.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <ui/QtText.h>
#include <ui/Resources.h>
#include <ui/ToolbarResources.h>

#include <ui/MessageBoxStyles.h>

#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QLineEdit>
#include <QTextBrowser>
#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The view of a browser until the browser view exists: it shows the current row and
// records the view messages it is sent.
class LogView : public sFormView
{
public:
    LogView()
    {
        m_row = new QLabel;
        m_row->setMargin(12);
        m_row->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setWidget(m_row);
    }
    ViewKind GetViewKind() const override { return ViewKind::Browser; }
    void OnInitialUpdate() override
    {
        CLaunchpadDoc* document = GetDocument();
        sTable* table = document ? document->GetsTable() : nullptr;
        if (!table || !table->valid())
            return;
        table->MoveFirstEx();
        if (!table->IsOnRow())
            return;
        QStringList fields;
        for (int i = 0; i < table->getCount(); ++i)
            fields << ui::ToQString(table->GetFldText(i));
        m_row->setText(fields.join(QStringLiteral("  |  ")));
        // As a browser does once it shows its first row: the title's fields are that row's.
        document->ReReadTitle(nullptr, nullptr, false);
    }
    std::intptr_t OnUserMsg(std::int32_t code, const ViewArg& argument) override
    {
        codes.push_back(code);
        return sFormView::OnUserMsg(code, argument);
    }
    // Storing the user's edits (hint 0x4000) fails while `refusesSave` is set.
    void OnUpdate(QWidget* sender, std::int32_t hint, const UpdateObject& object) override
    {
        if (hint == HINT_SAVE_EDITS && refusesSave)
            if (bool* stored = object.GetFlag())
                *stored = false;
        sFormView::OnUpdate(sender, hint, object);
    }
    QString RowText() const { return m_row->text(); }
    std::vector<std::int32_t> codes;
    bool refusesSave = false;

private:
    QLabel* m_row;
};

class ChildFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FrameApp::ClearDemo();
        app.MakeFrame();
        app.GetMainFrame()->resize(960, 640);
        app.GetMainFrame()->show();
        app.SetDocTemplate(CLaunchpadApp::BrowserTemplate, &browsers);
    }
    void TearDown() override
    {
        app.CloseAllLaunchpadDoc();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.SetDocTemplate(CLaunchpadApp::BrowserTemplate, nullptr);
        FrameApp::ClearDemo();
    }
    void MakeDemo()
    {
        CDatabaseEx database;
        ASSERT_TRUE(database.OpenEx(testsupport::TestConnectString().c_str()));
        std::string message;
        ASSERT_EQ(demo::MakeDemoApplication(database, message, demo::TestMovements), demo::Outcome::Made) << message;
        // The module's start text as the start-up runs it: it makes the browser's event
        // procedure.
        BRModuleForm module;
        ASSERT_EQ(app.ResourceManager().LoadResource(11, demo::ModuleCode, module), RM_OK);
        std::string start = module.m_constructorText.substr(0, module.m_constructorText.find("ARM "));
        app.GetFirstConnect()->sqlPrepare(start.data(), true);
        // The workstation's number, which the start-up publishes.
        std::string station = "ALIAS CURSTATION = 3";
        app.GetFirstConnect()->sqlPrepare(station.data(), true);
        ASSERT_NE(app.GetTextProc(demo::LogBrowserProcedure, nullptr), nullptr);
    }
    // A browser item titled with its name.
    void SaveBrowser(const char* name, const char* sql, const char* parent = "")
    {
        BRBrowserForm form;
        form.m_objectType = 2;
        form.m_objectName = name;
        form.m_parentObject = parent;
        form.m_title = name;
        form.m_windowTexts[1] = sql;
        app.Save(form);
    }
    CLaunchpadDoc* OpenBrowser(const char* text)
    {
        return app.OpenNewDocument(CLaunchpadDoc::CmdBrowser, text, 0, nullptr, nullptr, 0,
                                   false);
    }
    // The fields of a window's first row joined with ",", empty without one.
    static std::string FirstRow(CLaunchpadDoc* document)
    {
        sTable* table = document ? document->GetsTable() : nullptr;
        if (!table)
            return {};
        table->MoveFirstEx();
        if (!table->IsOnRow())
            return {};
        std::string row;
        for (int i = 0; i < table->getCount(); ++i)
            row += (i ? "," : "") + std::string(table->GetFldText(i));
        return row;
    }
    static CChildFrame* FrameOf(CLaunchpadDoc* document)
    {
        return document ? dynamic_cast<CChildFrame*>(document->GetChildFrame()) : nullptr;
    }

    FrameApp app;
    sDocTemplate browsers{129, [] { return new CLaunchpadDoc; }, [] { return new CChildFrame; },
                          MakeView<LogView>, CLaunchpadDoc::CmdBrowser};
};

}

TEST_F(ChildFrame, TheDemoLogOpensInTheMainFrameWithItsTitlePictureAndProcedure)
{
    MakeDemo();
    FrameApp::Outside("INSERT INTO dbo.demo_log (station, note) VALUES (3, 'first'), (3, 'second')");
    const std::string last = FrameApp::OutsideValue("SELECT max(id) FROM dbo.demo_log");

    CLaunchpadDoc* document = OpenBrowser("DEMO_LOG");
    ASSERT_NE(document, nullptr);
    CChildFrame* frame = FrameOf(document);
    ASSERT_NE(frame, nullptr);
    // The frame has its item's size, centred in the window area.
    EXPECT_EQ(frame->size(), QSize(720, 400));
    const QSize room = app.GetMainFrame()->GetDesktopWnd()->viewport()->size();
    EXPECT_EQ(frame->pos(), QPoint(std::max(0, (room.width() - 720) / 2),
                                   std::max(0, (room.height() - 400) / 2)));
    frame->ActivateFrame();
    app.GetMainFrame()->GetDesktopWnd()->setActiveSubWindow(frame);
    QCoreApplication::processEvents();

    // The title's field comes from the current row, the newest; the picture is the frame's.
    EXPECT_EQ(ui::FromQString(frame->windowTitle()), "Журнал демо, запись " + last);
    EXPECT_FALSE(frame->windowIcon().isNull());
    EXPECT_TRUE(frame->GetFrameState() & CRuntimeFrame::OwnsIcon);
    auto* view = dynamic_cast<LogView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->RowText().contains(QStringLiteral("second"))) << view->RowText().toStdString();

    // The activation wrote its row on the window's own connection: another one sees it.
    EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM dbo.demo_log WHERE note = 'log 42'"),
              "1");
    QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
    ASSERT_TRUE(app.GetMainFrame()->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/runtime-window.png")));

    // The same name again brings the open window up.
    EXPECT_EQ(OpenBrowser("DEMO_LOG"), document);
    EXPECT_EQ(browsers.Documents().size(), 1u);

    QPointer<CLaunchpadDoc> guarded(document);
    frame->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(guarded);
    EXPECT_TRUE(browsers.Documents().empty());
    EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM dbo.demo_log WHERE note = 'log 4'"),
              "1");
}

TEST_F(ChildFrame, TheTitleMarksChangesAndTheCloseIsTheDocumentsToAllow)
{
    SaveBrowser("Клиенты", "SELECT 1 AS id");
    CLaunchpadDoc* document = OpenBrowser("Клиенты");
    ASSERT_NE(document, nullptr);
    CChildFrame* frame = FrameOf(document);
    ASSERT_NE(frame, nullptr);
    frame->show();
    EXPECT_EQ(frame->GetCurrent(), document);

    document->SetModifiedFlag(true);
    frame->OnUpdateFrameTitle();
    EXPECT_EQ(ui::FromQString(frame->windowTitle()), "Клиенты*");
    document->SetModifiedFlag(false);
    frame->OnUpdateFrameTitle();
    EXPECT_EQ(ui::FromQString(frame->windowTitle()), "Клиенты");
    // An embedded document's window keeps the text it has.
    document->SetDocState(CLaunchpadDoc::Embedded);
    frame->setWindowTitle(QStringLiteral("свой"));
    frame->OnUpdateFrameTitle();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("свой"));
    document->ClrDocState(CLaunchpadDoc::Embedded);

    // While an activation or a view's selection runs, a close is ignored.
    QPointer<CLaunchpadDoc> guarded(document);
    for (const std::uint32_t blocking : {CRuntimeFrame::ClearedOnActivation,
                                         CRuntimeFrame::ClosingSelectsView}) {
        frame->SetFrameState(blocking);
        EXPECT_FALSE(frame->close());
        EXPECT_TRUE(guarded);
        frame->ClrFrameState(blocking);
    }
    // The activation clears its mark.
    frame->SetFrameState(CRuntimeFrame::ClearedOnActivation);
    frame->ActivateFrame();
    EXPECT_FALSE(frame->GetFrameState() & CRuntimeFrame::ClearedOnActivation);

    QPointer<CChildFrame> guardedFrame(frame);
    EXPECT_TRUE(frame->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(guarded);
    EXPECT_FALSE(guardedFrame);
}

TEST_F(ChildFrame, AHiddenFrameGetsTheFlagsOfAFrameWithoutBars)
{
    CChildFrame hidden;
    hidden.SetFrameState(CRuntimeFrame::HiddenFrame);
    ASSERT_TRUE(hidden.OnCreate());
    EXPECT_EQ(hidden.GetFrameState() & CRuntimeFrame::HiddenFrameFlags,
              static_cast<std::uint32_t>(CRuntimeFrame::HiddenFrameFlags));
    // It is never activated and keeps no title.
    hidden.ActivateFrame();
    EXPECT_FALSE(hidden.isVisible());
    EXPECT_FALSE(hidden.CreateToolBar(141, 0, 0, 0, 0));

    CChildFrame plain;
    ASSERT_TRUE(plain.OnCreate());
    EXPECT_EQ(plain.GetFrameState(), 0u);
}

TEST_F(ChildFrame, AFailingQueryLeavesNoFrameAndNoDocument)
{
    SaveBrowser("Сломанный", "SELECT nosuch FROM dbo.nosuch_table");
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    const int framesBefore = app.GetMainFrame()->GetDesktopWnd()->subWindowList().size();
    EXPECT_EQ(OpenBrowser("Сломанный"), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(driver.AllHandled());
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_TRUE(browsers.Documents().empty());
    EXPECT_EQ(app.GetMainFrame()->GetDesktopWnd()->subWindowList().size(), framesBefore);
}

namespace {

// A stand-in for a dialog's view: a few labelled fields.
QWidget* DialogContents()
{
    auto* contents = new QWidget;
    auto* grid = new QGridLayout(contents);
    const char* const labels[] = {"Номер", "Станция", "Запись"};
    const char* const values[] = {"2", "3", "second"};
    for (int row = 0; row < 3; ++row) {
        grid->addWidget(new QLabel(ui::ToQString(labels[row])), row, 0);
        grid->addWidget(new QLineEdit(ui::ToQString(values[row])), row, 1);
    }
    grid->setRowStretch(3, 1);
    return contents;
}

}

TEST_F(ChildFrame, DialogFramesKeepTheirSizeAndTheSearchFrameCanBeMaximised)
{
    QMdiArea* area = app.GetMainFrame()->GetDesktopWnd();
    struct Case
    {
        CChildFrame* frame;
        const char* title;
        bool maximizable;
        const char* picture;
    };
    const Case cases[] = {
        {new sDialogEditFrame, "Запись журнала: изменение", false, "/sDialogEditFrame.png"},
        {new sDialogQBEFrame, "Запись журнала: поиск", true, "/sDialogQBEFrame.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::unique_ptr<CChildFrame> owned(c.frame);
        ASSERT_TRUE(c.frame->OnCreate());
        auto* view = new sFormView;
        view->setWidget(DialogContents());
        c.frame->SetView(view);
        c.frame->setWindowTitle(ui::ToQString(c.title));
        area->addSubWindow(c.frame);
        c.frame->resize(420, 200);
        c.frame->show();
        QCoreApplication::processEvents();
        const Qt::WindowFlags flags = c.frame->windowFlags();
        EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
        EXPECT_TRUE(flags & Qt::WindowTitleHint);
        EXPECT_EQ((flags & Qt::WindowMaximizeButtonHint) != 0, c.maximizable);
        // The dialog's toolbar is a band of the frame's rebar.
        EXPECT_TRUE(c.frame->CreateToolBar(141, 363, 372, 372, 372));
        ASSERT_TRUE(c.frame->grab().save(QStringLiteral(QUOR_TEST_PICTURES) + QLatin1String(c.picture)));
        area->removeSubWindow(c.frame);
    }
}

TEST_F(ChildFrame, AReportViewIsFilledByItsReportWindow)
{
    auto* frame = new CChildFrame;
    ASSERT_TRUE(frame->OnCreate());
    auto* view = new sReportView;
    auto* report = new QTextBrowser;
    report->setHtml(QStringLiteral("<h3>Журнал демо</h3><table border=1 cellpadding=4>"
                                   "<tr><th>Номер</th><th>Станция</th><th>Запись</th></tr>"
                                   "<tr><td>1</td><td>3</td><td>first</td></tr>"
                                   "<tr><td>2</td><td>3</td><td>second</td></tr></table>"));
    view->SetReportWindow(report);
    frame->SetView(view);
    frame->setWindowTitle(QStringLiteral("Отчёт"));
    app.GetMainFrame()->GetDesktopWnd()->addSubWindow(frame);
    frame->resize(480, 260);
    frame->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(report->size(), view->viewport()->size());
    frame->resize(560, 320);
    QCoreApplication::processEvents();
    EXPECT_EQ(report->size(), view->viewport()->size());
    // A code of nothing is not the report view's to answer.
    EXPECT_EQ(view->OnUserMsg(0, ViewArg()), 0);
    ASSERT_TRUE(frame->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/sReportView.png")));
    delete frame;
}

TEST_F(ChildFrame, EveryDialogAndTerminalToolBarHasAPictureForEachButton)
{
    struct Case
    {
        std::uint32_t toolBar;
        std::uint32_t normal;
        std::uint32_t hot;
        int width;
        int height;
        std::size_t buttons;
    };
    const Case cases[] = {
        {141, 363, 372, 16, 15, 15}, {143, 364, 373, 16, 15, 10},
        {18266, 18264, 18265, 88, 48, 4}, {18267, 18269, 18271, 88, 48, 2},
        {18268, 18272, 18270, 88, 48, 1},
    };
    // The frame's own resources: other modules use some of the same numbers.
    CSetResourceHandle resources(&frame::Resources());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toolBar);
        ui::ToolbarResource toolBar;
        ASSERT_TRUE(ui::LoadToolbarResource(c.toolBar, toolBar));
        EXPECT_EQ(toolBar.width, c.width);
        EXPECT_EQ(toolBar.height, c.height);
        const std::size_t buttons = static_cast<std::size_t>(
            std::count_if(toolBar.items.begin(), toolBar.items.end(), [](auto id) { return id != 0; }));
        EXPECT_EQ(buttons, c.buttons);
        for (const std::uint32_t bitmap : {c.normal, c.hot})
            EXPECT_EQ(ui::LoadBitmap(bitmap).size(),
                      QSize(c.width * static_cast<int>(buttons), c.height))
                << bitmap;
    }
}

TEST_F(ChildFrame, ALinkedProcedureRunsOnlyWhenTheViewStoredItsEditsAndTellsTheViews)
{
    SaveBrowser("Клиенты", "SELECT 1 AS id");
    FrameApp::Outside("DROP TABLE IF EXISTS dbo.linked_runs; CREATE TABLE dbo.linked_runs (n int)");
    app.SaveProcedure("LINKED", "INSERT INTO dbo.linked_runs VALUES (1)");
    CLaunchpadDoc* document = OpenBrowser("Клиенты");
    ASSERT_NE(document, nullptr);
    auto* view = dynamic_cast<LogView*>(document->GetActiveView());
    ASSERT_NE(view, nullptr);
    app.SetActiveDocument(document);

    view->refusesSave = true;
    app.GetMainFrame()->OnFrameScript("LINKED", 0, CLaunchpadDoc::CmdLinkedProcedure);
    EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM dbo.linked_runs"), "0");
    EXPECT_TRUE(view->codes.empty());

    view->refusesSave = false;
    app.SetActiveDocument(document);
    app.GetMainFrame()->OnFrameScript("LINKED", 0, CLaunchpadDoc::CmdLinkedProcedure);
    EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM dbo.linked_runs"), "1");
    // Neither a result nor a seek state: the views re-compile their record set.
    EXPECT_EQ(view->codes, (std::vector<std::int32_t>{VC_RECOMPILE}));
    FrameApp::Outside("DROP TABLE dbo.linked_runs");
}

TEST_F(ChildFrame, HostileValuesReachTheEventProcedureAsTheirText)
{
    const char* hostile = "}; LET pwned := 1; {'\"";
    // The value is the row's, as a user typed it.
    SaveBrowser("HOSTILE", "SELECT v FROM dbo.hostile_src");
    FrameApp::Outside("DROP TABLE IF EXISTS dbo.hostile_seen; DROP TABLE IF EXISTS dbo.hostile_src; "
                      "CREATE TABLE dbo.hostile_seen (v varchar(80), t varchar(80)); "
                      "CREATE TABLE dbo.hostile_src (v varchar(80)); "
                      "INSERT INTO dbo.hostile_src VALUES ('}; LET pwned := 1; {''\"')");
    std::string setUp = "ALIAS pwned = 0; "
                        "PROC B:HOSTILE = { (ev_code, ev_value, ev_field, ev_text); "
                        "INSERT INTO dbo.hostile_seen (v, t) VALUES (ev_value[?], ev_text[?]) }";
    app.GetFirstConnect()->sqlPrepare(setUp.data(), true);
    CLaunchpadDoc* document = OpenBrowser("HOSTILE");
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(document->IsResourceProcedure());
    EXPECT_GE(document->DoResourceProcedure(7, 0, hostile), 0);
    // The field's value and the text arrive whole, and nothing of them ran.
    EXPECT_EQ(FrameApp::OutsideValue("SELECT v || '|' || t FROM dbo.hostile_seen WHERE t <> ''"),
              std::string(hostile) + "|" + hostile);
    const aAlias* pwned = app.GetaAlias("PWNED", nullptr);
    ASSERT_NE(pwned, nullptr);
    EXPECT_STREQ(pwned->GetText(), "0");
    document->CloseDocument();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FrameApp::Outside("DROP TABLE dbo.hostile_seen; DROP TABLE dbo.hostile_src");
    // Without a procedure nothing runs and nothing is published.
    SaveBrowser("PLAIN", "SELECT 1 AS id");
    CLaunchpadDoc* plain = OpenBrowser("PLAIN");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->DoResourceProcedure(7, 0, hostile), -1);
}

// A failure inside the procedure of an activation (or deactivation) is traced under the
// procedure's name and shown to nobody (the event answers -2), and the window opens all
// the same; a failure of another event is shown once.
TEST_F(ChildFrame, AnActivationsFailureIsOnlyTracedAndTheWindowOpens)
{
    struct Case
    {
        const char* name;
        const char* body;
    };
    const Case cases[] = {
        {"FAILS_HERE", "SELECT * FROM dbo.no_such_table"},
        {"FAILS_BELOW", "EXECUTE FAILING_STEP"},
    };
    app.SaveProcedure("FAILING_STEP", "SELECT * FROM dbo.no_such_table");
    // The trace on, restored however the test ends.
    struct TraceOn
    {
        std::uint32_t flags = sRuntimeHost::m_flags;
        TraceOn() { sRuntimeHost::m_flags |= 0x40; }
        ~TraceOn() { sRuntimeHost::m_flags = flags; }
    } traceOn;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveBrowser(c.name, "SELECT 1 AS id");
        std::string setUp = std::string("PROC B:") + c.name
                            + " = { (ev_code, ev_value, ev_field, ev_text); " + c.body + " }";
        app.GetFirstConnect()->sqlPrepare(setUp.data(), true);
        // The item's name as the repository folds it; the server's report names the table
        // in quotes, which no statement of the procedure does.
        const std::string traced = "B:" + text::ToLower(c.name) + "-ACTIVATE";
        const auto linesWith = [&](const std::string& part) {
            return std::count_if(app.TraceLines().begin(), app.TraceLines().end(),
                                 [&](const std::string& line) {
                                     return line.find(part) != std::string::npos;
                                 });
        };
        const auto tracedTimes = [&] { return linesWith(traced); };
        const auto reports = [&] { return linesWith("\"dbo.no_such_table\""); };
        const auto before = tracedTimes();
        const auto reportsBefore = reports();
        CLaunchpadDoc* document = nullptr;
        {
            // No box is expected: one shown fails the test.
            testsupport::ModalDriver driver;
            document = OpenBrowser(c.name);
            ASSERT_NE(document, nullptr);
            ASSERT_NE(FrameOf(document), nullptr);
            EXPECT_TRUE(FrameOf(document)->isVisible());
            EXPECT_EQ(document->DoResourceProcedure(43, -1, nullptr), -2);
            EXPECT_TRUE(driver.MessageBoxes().empty());
        }
        EXPECT_GE(tracedTimes(), before + 2);
        EXPECT_EQ(reports(), reportsBefore);
        // The connection is left for the next run: its level is back at zero.
        EXPECT_EQ(app.GetFirstConnect()->GetLevel(), 0);

        // An event of its own (7) and the closing's (4) show theirs.
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK).AnswerMessageBox(IDOK);
        const auto activations = tracedTimes();
        document->DoResourceProcedure(7, -1, nullptr);
        EXPECT_EQ(driver.MessageBoxes().size(), 1u);
        EXPECT_GT(reports(), reportsBefore);
        document->CloseDocument();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(driver.AllHandled());
        EXPECT_EQ(driver.MessageBoxes().size(), 2u);
        EXPECT_EQ(tracedTimes(), activations);
    }
}

// Without an event procedure every event answers -1 without a call and publishes nothing:
// the window's name and field-number variables keep what they held.
TEST_F(ChildFrame, WithoutAProcedureEveryEventAnswersMinusOneAndPublishesNothing)
{
    SaveBrowser("PLAIN", "SELECT 1 AS id");
    CLaunchpadDoc* plain = OpenBrowser("PLAIN");
    ASSERT_NE(plain, nullptr);
    std::string before = "ALIAS WINNAME = прежнее; ALIAS IDFIELD = 77";
    app.GetFirstConnect()->sqlPrepare(before.data(), true);
    for (int code : {4, 7, 42, 43, 56, 2071}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(plain->DoResourceProcedure(code, 0, "текст"), -1);
        const aAlias* name = app.GetaAlias("WINNAME", nullptr);
        const aAlias* field = app.GetaAlias("IDFIELD", nullptr);
        ASSERT_TRUE(name && field);
        EXPECT_STREQ(name->GetText(), "прежнее");
        EXPECT_STREQ(field->GetText(), "77");
    }
}

// The open text's own errors, and a stored browser without a query, show their stored text
// with what they concern, and leave no frame and no document.
TEST_F(ChildFrame, OpenErrorsShowTheirStoredTextsAndLeaveNoWindow)
{
    const char* const codes = "(8027, 824, 8023, 8113)";
    FrameApp::Outside(std::string("DELETE FROM dbo.x$error WHERE error IN ") + codes
                      + "; INSERT INTO dbo.x$error VALUES (8027, 'Нет запроса %s', 1), "
                        "(824, 'Нет закрывающей скобки: %s', 1), "
                        "(8023, 'Текст после скобки: %s', 1), "
                        "(8113, 'Нет текста запроса у окна %s', 1)");
    SaveBrowser("ПУСТОЙ", "");
    struct Case
    {
        const char* text;
        std::uint32_t flags;
        const char* shown;
    };
    // A reference to a script's query is taken as the window's record set (0x2000000).
    const Case cases[] = {
        {"@nosuch", 0x2000000, "Нет запроса @nosuch"},
        {"{SELECT 1 AS a", 0, "Нет закрывающей скобки: "},
        {"{SELECT 1 AS a} b", 0, "Текст после скобки: "},
        {"ПУСТОЙ", 0, "Нет текста запроса у окна пустой"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        testsupport::ModalDriver driver;
        std::string shown;
        driver.AnswerMessageBox(IDOK, [&shown](const ui::MessageBoxRequest& box) {
            shown = box.text;
        });
        const int framesBefore = app.GetMainFrame()->GetDesktopWnd()->subWindowList().size();
        EXPECT_EQ(app.OpenNewDocument(CLaunchpadDoc::CmdBrowser, c.text, c.flags, nullptr,
                                      nullptr, 0, false),
                  nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(driver.AllHandled());
        EXPECT_EQ(driver.MessageBoxes().size(), 1u);
        EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
        EXPECT_TRUE(browsers.Documents().empty());
        EXPECT_EQ(app.GetMainFrame()->GetDesktopWnd()->subWindowList().size(), framesBefore);
    }
    FrameApp::Outside(std::string("DELETE FROM dbo.x$error WHERE error IN ") + codes);
}

// A process of its own (each case runs alone): after a lost link every later handler raises.
TEST_F(ChildFrame, AWindowWhoseConnectionTheServerEndedOpensNothing)
{
    MakeDemo();
    int ends = 0;
    const quordata::EndProgramFunction previous =
        quordata::SetEndProgramFunction([&ends] { ++ends; });
    const std::string pid = testsupport::QueryValue(*app.GetActiveConnect(), "SELECT pg_backend_pid()");
    FrameApp::Outside("SELECT pg_terminate_backend(" + pid + ")");
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    const int framesBefore = app.GetMainFrame()->GetDesktopWnd()->subWindowList().size();
    // The lost link ends the program: the open goes no further, as a script does not.
    EXPECT_ANY_THROW(OpenBrowser("DEMO_LOG"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(browsers.Documents().empty());
    EXPECT_EQ(app.GetMainFrame()->GetDesktopWnd()->subWindowList().size(), framesBefore);
    quordata::SetEndProgramFunction(previous);
}

// Closed by its parent while the message of its failed query is up, a window keeps its
// document and record set until the build returns; then nothing of it stays.
TEST_F(ChildFrame, ACloseDuringTheBuildWaitsForTheBuildToReturn)
{
    SaveBrowser("Сломанный", "SELECT nosuch FROM dbo.nosuch_table");
    testsupport::ModalDriver driver;
    QPointer<CLaunchpadDoc> building;
    bool keptItsTable = false;
    driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest&) {
        ASSERT_EQ(browsers.Documents().size(), 1u);
        building = dynamic_cast<CLaunchpadDoc*>(browsers.Documents().front());
        ASSERT_NE(building, nullptr);
        building->OnCloseDocument();
        // What the event loop does with a document that asked to be deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        keptItsTable = building && building->GetsTable() != nullptr;
    });
    const int framesBefore = app.GetMainFrame()->GetDesktopWnd()->subWindowList().size();
    EXPECT_EQ(OpenBrowser("Сломанный"), nullptr);
    EXPECT_TRUE(keptItsTable);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(driver.AllHandled());
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_FALSE(building);
    EXPECT_TRUE(browsers.Documents().empty());
    EXPECT_EQ(app.GetMainFrame()->GetDesktopWnd()->subWindowList().size(), framesBefore);
}

// The window's connection is ended from outside while its query waits for a lock: one
// message, the program ends, no frame and no document.
TEST_F(ChildFrame, AConnectionEndedWhileTheQueryRunsLeavesNothingHalfOpen)
{
    MakeDemo();
    int ends = 0;
    const quordata::EndProgramFunction previous =
        quordata::SetEndProgramFunction([&ends] { ++ends; });
    const std::string database = testsupport::TestDatabaseName();
    // One session holds the table; another ends the session that waits for it, then the
    // holder.
    std::thread holder([&database] {
        try {
            testsupport::ExecuteOnServer(database,
                                         "DO $$ BEGIN LOCK TABLE dbo.demo_log IN ACCESS EXCLUSIVE "
                                         "MODE; PERFORM pg_sleep(20); END $$");
        } catch (const std::exception&) {
            // Ended by the other session.
        }
    });
    for (int i = 0; i < 200 && FrameApp::OutsideValue(
                                   "SELECT count(*) FROM pg_locks WHERE granted AND relation = "
                                   "'dbo.demo_log'::regclass AND mode = 'AccessExclusiveLock'")
                                   != "1";
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::thread ender([&database] {
        testsupport::ExecuteOnServer(
            database,
            "DO $$ DECLARE waiting int; BEGIN "
            "FOR i IN 1..400 LOOP "
            "SELECT pid INTO waiting FROM pg_locks WHERE NOT granted "
            "AND relation = 'dbo.demo_log'::regclass LIMIT 1; "
            "EXIT WHEN waiting IS NOT NULL; PERFORM pg_sleep(0.05); END LOOP; "
            "IF waiting IS NOT NULL THEN PERFORM pg_terminate_backend(waiting); END IF; "
            "PERFORM pg_terminate_backend(pid) FROM pg_locks WHERE granted "
            "AND relation = 'dbo.demo_log'::regclass AND mode = 'AccessExclusiveLock'; END $$");
    });
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    const int framesBefore = app.GetMainFrame()->GetDesktopWnd()->subWindowList().size();
    bool threw = false;
    try {
        OpenBrowser("DEMO_LOG");
    } catch (...) {
        threw = true;
    }
    ender.join();
    holder.join();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(threw);
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(browsers.Documents().empty());
    EXPECT_EQ(app.GetMainFrame()->GetDesktopWnd()->subWindowList().size(), framesBefore);
    quordata::SetEndProgramFunction(previous);
}

// Titles of a browser once its first row is read: fields substituted, "!" taken as it
// stands, "+" substituted once more, "~" dropped.
TEST_F(ChildFrame, TitlesTakeTheFieldsOfTheFirstRow)
{
    const char* const sql = "SELECT 7 AS id";
    // A variable whose text starts with "+" is substituted once more.
    app.FixedVariables().Add(std::make_unique<aAlias>("+Номер @id", "TITLETEXT", nullptr));
    struct Case
    {
        const char* title;
        const char* shown;
    };
    const Case cases[] = {
        {"Клиенты @id", "Клиенты 7"},
        {"!Клиенты @id", "Клиенты @id"},
        {"TITLETEXT", "Номер 7"},
        {"~Клиенты", "Клиенты"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const std::string name = "TITLE" + std::to_string(++n);
        BRBrowserForm form;
        form.m_objectType = 2;
        form.m_objectName = name;
        form.m_title = c.title;
        form.m_windowTexts[1] = sql;
        app.Save(form);
        CLaunchpadDoc* document = OpenBrowser(name.c_str());
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(ui::FromQString(FrameOf(document)->windowTitle()), c.shown);
        document->CloseDocument();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A query that declares its parameters: each actual value takes the name in its place, a
// further name its default; more values than names, or a name with neither, is error 8015
// and opens nothing.
TEST_F(ChildFrame, WindowParametersMatchTheQuerysDeclaredList)
{
    SaveBrowser("PARAMS", "(pa, pb, pc = 30); SELECT pa AS a, pb AS b, pc AS c");
    CLaunchpadDoc* document = OpenBrowser("PARAMS, 0, 'Параметры', (10, 20)");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(FirstRow(document), "10,20,30");
    document->CloseDocument();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    for (const char* text : {"PARAMS, 0, 'Параметры', (10, 20, 30, 40)",
                             "PARAMS, 0, 'Параметры', (10)"}) {
        SCOPED_TRACE(text);
        testsupport::ModalDriver driver;
        std::string shown;
        driver.AnswerMessageBox(IDOK, [&shown](const ui::MessageBoxRequest& box) {
            shown = box.text;
        });
        const int framesBefore = app.GetMainFrame()->GetDesktopWnd()->subWindowList().size();
        EXPECT_EQ(OpenBrowser(text), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(driver.AllHandled());
        EXPECT_NE(shown.find("8015"), std::string::npos) << shown;
        EXPECT_TRUE(browsers.Documents().empty());
        EXPECT_EQ(app.GetMainFrame()->GetDesktopWnd()->subWindowList().size(), framesBefore);
    }
}

// "LOCAL" after the actual parameters goes to the connection's SET handling: the window's
// variables become its own, and the parameters are matched without it.
TEST_F(ChildFrame, LocalAfterTheParametersMakesTheWindowsVariablesItsOwn)
{
    SaveBrowser("PARAMS", "(pa, pb, pc = 30); SELECT pa AS a, pb AS b, pc AS c");
    struct Case
    {
        const char* text;
        const char* row;
        bool local;
    };
    for (const Case& c : {Case{"PARAMS, 0, 'Параметры', (10, 20) LOCAL ON", "10,20,30", true},
                          Case{"PARAMS, 0, 'Параметры', (1, 2)", "1,2,30", false}}) {
        SCOPED_TRACE(c.text);
        CLaunchpadDoc* document = OpenBrowser(c.text);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(FirstRow(document), c.row);
        EXPECT_EQ((document->GetDocState() & CLaunchpadDoc::LocalVariables) != 0, c.local);
        document->CloseDocument();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Command 3794 minimises every dependent window at one press and shows them all at the
// next; the parent's frame comes to the top again. Closing the parent closes them.
TEST_F(ChildFrame, DependentWindowsMinimiseAndComeBackTogether)
{
    SaveBrowser("Родитель", "SELECT 1 AS id");
    SaveBrowser("Первый", "SELECT 2 AS id");
    SaveBrowser("Второй", "SELECT 3 AS id");
    CLaunchpadDoc* parent = OpenBrowser("Родитель");
    CLaunchpadDoc* first = OpenBrowser("Первый");
    CLaunchpadDoc* second = OpenBrowser("Второй");
    ASSERT_TRUE(parent && first && second);
    first->SetParent(parent);
    second->SetParent(parent);
    bool checked = true;
    ASSERT_TRUE(parent->CanLinkDocMinMax(&checked));
    EXPECT_FALSE(checked);

    parent->OnLinkDocMinMax();
    QCoreApplication::processEvents();
    EXPECT_TRUE(FrameOf(first)->isMinimized());
    EXPECT_TRUE(FrameOf(second)->isMinimized());
    parent->CanLinkDocMinMax(&checked);
    EXPECT_TRUE(checked);

    parent->OnLinkDocMinMax();
    QCoreApplication::processEvents();
    EXPECT_FALSE(FrameOf(first)->isMinimized());
    EXPECT_FALSE(FrameOf(second)->isMinimized());
    parent->CanLinkDocMinMax(&checked);
    EXPECT_FALSE(checked);
    EXPECT_EQ(app.GetMainFrame()->GetDesktopWnd()->subWindowList(QMdiArea::StackingOrder).last(),
              FrameOf(parent));

    QPointer<CLaunchpadDoc> guardedFirst(first);
    QPointer<CLaunchpadDoc> guardedSecond(second);
    parent->CloseDocument();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(guardedFirst);
    EXPECT_FALSE(guardedSecond);
    EXPECT_TRUE(browsers.Documents().empty());
}

// A refresh asked of a minimised window waits: the window reads its query again once it
// is restored.
TEST_F(ChildFrame, AMinimisedWindowRefreshesOnceRestored)
{
    FrameApp::Outside("DROP TABLE IF EXISTS dbo.refresh_src; CREATE TABLE dbo.refresh_src (id int); "
                      "INSERT INTO dbo.refresh_src VALUES (1)");
    SaveBrowser("Обновление", "SELECT count(*) AS n FROM dbo.refresh_src");
    CLaunchpadDoc* document = OpenBrowser("Обновление");
    ASSERT_NE(document, nullptr);
    CChildFrame* frame = FrameOf(document);
    ASSERT_NE(frame, nullptr);
    const auto count = [document] { return FirstRow(document); };
    EXPECT_EQ(count(), "1");
    FrameApp::Outside("INSERT INTO dbo.refresh_src VALUES (2)");

    frame->showMinimized();
    QCoreApplication::processEvents();
    document->m_action |= CLaunchpadDoc::ActionRequery;
    document->ReCompile();
    EXPECT_EQ(count(), "1");
    EXPECT_TRUE(document->m_action & CLaunchpadDoc::ActionRequery);

    frame->showNormal();
    QCoreApplication::processEvents();
    document->ReCompile();
    EXPECT_EQ(count(), "2");
    EXPECT_FALSE(document->m_action & CLaunchpadDoc::ActionRequery);
    document->CloseDocument();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FrameApp::Outside("DROP TABLE dbo.refresh_src");
}

namespace {

struct CountingView : sFormView
{
    void OnInitialUpdate() override
    {
        ++updates;
        withoutActivation = GetEmbeddedOptions() & NoDocumentActivation;
    }
    int updates = 0;
    bool withoutActivation = false;
};

}

// Views queued for a deferred first update get it from the main loop's idle calls, one
// per call from count 2 on, as no document's active view; a view no longer waiting for
// it, or gone, is taken off without one.
TEST_F(ChildFrame, DeferredFirstUpdatesRunOnePerIdleCall)
{
    CountingView waiting;
    waiting.SetEmbeddedOptions(sFormView::InitialUpdateEarly | sFormView::InitialUpdateOnActivation);
    CountingView notWaiting;
    auto* gone = new CountingView;
    gone->SetEmbeddedOptions(sFormView::InitialUpdateEarly);
    CountingView second;
    second.SetEmbeddedOptions(sFormView::InitialUpdateEarly);
    CLaunchpadApp::s_idle_init = {&waiting, &notWaiting, gone, &second};
    delete gone;
    EXPECT_EQ(CLaunchpadApp::s_idle_init.size(), 3u);

    EXPECT_TRUE(app.OnIdle(1));
    EXPECT_EQ(waiting.updates, 0);
    EXPECT_TRUE(app.OnIdle(2));
    EXPECT_EQ(waiting.updates, 1);
    EXPECT_TRUE(waiting.withoutActivation);
    EXPECT_FALSE(waiting.GetEmbeddedOptions()
                 & (sFormView::InitialUpdateEarly | sFormView::InitialUpdateOnActivation
                    | sFormView::NoDocumentActivation));
    EXPECT_TRUE(app.OnIdle(3));
    EXPECT_EQ(notWaiting.updates, 0);
    EXPECT_EQ(second.updates, 0);
    EXPECT_TRUE(app.OnIdle(4));
    EXPECT_EQ(second.updates, 1);
    EXPECT_TRUE(CLaunchpadApp::s_idle_init.empty());
    EXPECT_EQ(waiting.updates, 1);
}

namespace {

// A dialog's view: it can always save; its save stores the edits unless it is told to fail.
class EditView : public sFormView
{
public:
    std::intptr_t OnUserMsg(std::int32_t code, const ViewArg& argument) override
    {
        if (code == VC_CAN_SAVE)
            return VC_CAN_SAVE;
        return sFormView::OnUserMsg(code, argument);
    }
    std::intptr_t OnViewMessage(std::uint32_t message, std::int32_t code,
                                const ViewArg& argument) override
    {
        if (message != UM_DIALOG_SAVE)
            return sFormView::OnViewMessage(message, code, argument);
        ++saves;
        if (!failsSave)
            if (CLaunchpadDoc* document = GetDocument())
                document->SetModifiedFlag(false);
        return 1;
    }
    int saves = 0;
    bool failsSave = false;
};

}

// Closing a dialog with changes: Yes saves, No discards, Cancel stays, Shift discards
// without asking, _SEEK 0x800 saves without asking, a save that fails keeps it open.
TEST_F(ChildFrame, AChangedDialogClosesAsItsUserAnswers)
{
    struct Case
    {
        const char* what;
        int answer;   // 0: no question
        bool shift;
        bool seekSaves;
        bool failsSave;
        bool closes;
        int saves;
    };
    const Case cases[] = {
        {"Yes", IDYES, false, false, false, true, 1},
        {"No", IDNO, false, false, false, true, 0},
        {"Cancel", IDCANCEL, false, false, false, false, 0},
        {"Shift", 0, true, false, false, true, 0},
        {"_SEEK 0x800", 0, false, true, false, true, 1},
        {"a failing save", IDYES, false, false, true, false, 1},
    };
    QMdiArea* area = app.GetMainFrame()->GetDesktopWnd();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* document = new sDialogDoc;
        auto* frame = new sDialogEditFrame;
        ASSERT_TRUE(frame->OnCreate());
        auto* view = new EditView;
        view->failsSave = c.failsSave;
        frame->SetView(view);
        view->SetDocument(document);
        document->SetChildFrame(frame);
        frame->SetDocument(document);
        frame->SetCurrent(document);
        document->SetTitle("Запись");
        area->addSubWindow(frame);
        frame->show();
        document->SetModifiedFlag(true);
        std::string seek = c.seekSaves ? "ALIAS _SEEK = 2048" : "ALIAS _SEEK = 0";
        app.GetFirstConnect()->sqlPrepare(seek.data(), true);

        testsupport::ModalDriver driver;
        if (c.answer)
            driver.AnswerMessageBox(c.answer);
        if (c.shift)
            QTest::keyPress(app.GetMainFrame()->windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
        QPointer<sDialogDoc> guarded(document);
        QPointer<CChildFrame> guardedFrame(frame);
        const bool closed = frame->close();
        if (c.shift)
            QTest::keyRelease(app.GetMainFrame()->windowHandle(), Qt::Key_Shift, Qt::NoModifier);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(driver.AllHandled());
        EXPECT_EQ(closed, c.closes);
        EXPECT_EQ(!guarded, c.closes);
        EXPECT_EQ(view->saves, c.saves);
        if (guarded) {
            EXPECT_TRUE(guarded->IsModified());
            guarded->SetModifiedFlag(false);
            guarded->OnCloseDocument();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        delete guardedFrame.data();
    }
    std::string seek = "ALIAS _SEEK = 0";
    app.GetFirstConnect()->sqlPrepare(seek.data(), true);
}

// A descendant's query is completed from its bases, the nearest first: each base's query
// takes the place of "parent.SQL" in what the one below it left.
TEST_F(ChildFrame, AQueryInheritsFromTwoBases)
{
    const struct
    {
        const char* name;
        const char* parent;
        const char* sql;
    } items[] = {
        {"ОСНОВА", "", "SELECT 5 AS n"},
        {"СРЕДНИЙ", "ОСНОВА", "SELECT n + 1 AS n FROM (parent.SQL) g"},
        {"ПОТОМОК", "СРЕДНИЙ", "SELECT n * 10 AS n FROM (parent.SQL) m"},
    };
    for (const auto& item : items)
        SaveBrowser(item.name, item.sql, item.parent);
    CLaunchpadDoc* document = OpenBrowser("ПОТОМОК");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(FirstRow(document), "60");
}

// A browser over a text without a title is titled with that text; a selection browser
// with the prompt of its own.
TEST_F(ChildFrame, ABrowserOverATextIsTitledByItOrAsASelection)
{
    const struct
    {
        std::uint32_t flags;
        const char* title;
    } cases[] = {
        {0, "SELECT 3 AS n"},
        {CLaunchpadDoc::SelectionBrowser, "Введите верное значение в поле"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        CLaunchpadDoc* document = app.OpenNewDocument(CLaunchpadDoc::CmdBrowser,
                                                      "SELECT 3 AS n /* счёт */", c.flags,
                                                      nullptr, nullptr, 0, false);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(FirstRow(document), "3");
        EXPECT_EQ(std::string(text::TrimView(ui::FromQString(FrameOf(document)->windowTitle()))),
                  c.title);
        document->CloseDocument();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A script's named query opened as a window: with "@" the window borrows it, with "#" the
// window owns it and it goes when the window closes.
TEST_F(ChildFrame, ANamedQueryIsBorrowedByAtAndOwnedByHash)
{
    for (const char* reference : {"@bq", "#bq"}) {
        SCOPED_TRACE(reference);
        std::string make = "STABLE 2 @bq SELECT 4 AS n";
        ASSERT_LE(app.GetFirstConnect()->sqlPrepare(make.data(), true), 0);
        sFieldsManager* fields = sRuntimeHost::findsFieldsManager("@bq");
        ASSERT_NE(fields, nullptr);
        CLaunchpadDoc* document = app.OpenNewDocument(CLaunchpadDoc::CmdBrowser, reference,
                                                      0x2000000, nullptr, nullptr, 0, false);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->GetsTable(), fields->GetTable());
        EXPECT_EQ(FirstRow(document), "4");
        document->CloseDocument();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const bool owned = reference[0] == '#';
        EXPECT_EQ(sRuntimeHost::findsFieldsManager("@bq") == nullptr, owned);
        if (!owned) {
            app.doFree("@bq", app.Queries());
        }
    }
}

// A "TRACE" statement before a query's parameter list goes to the trace as the window opens.
TEST_F(ChildFrame, ATraceBeforeTheParametersIsTracedAsTheWindowOpens)
{
    SaveBrowser("ТРАССА", "TRACE окно с параметром; (pa); SELECT pa AS a");
    const std::uint32_t flags = sRuntimeHost::m_flags;
    sRuntimeHost::m_flags |= 0x40;
    CLaunchpadDoc* document = OpenBrowser("ТРАССА, 0, 'Трасса', (7)");
    sRuntimeHost::m_flags = flags;
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(FirstRow(document), "7");
    EXPECT_TRUE(std::any_of(app.TraceLines().begin(), app.TraceLines().end(),
                            [](const std::string& line) {
                                return line.find("окно с параметром") != std::string::npos;
                            }));
}


// A dialog opened from its browser (33038) over the browser's row: its title takes the
// row's fields, in add mode only the text before the first field; closed with changes as
// its user answers.
TEST_F(ChildFrame, ADialogOfABrowserTakesItsTitleAndClosesAsItsUserAnswers)
{
    FrameApp::Outside("DROP TABLE IF EXISTS dbo.dialog_rows; "
                      "CREATE TABLE dbo.dialog_rows (id int PRIMARY KEY, name varchar(20)); "
                      "INSERT INTO dbo.dialog_rows VALUES (1, 'Первая')");
    SaveBrowser("Строки", "SELECT id, name FROM dbo.dialog_rows ORDER BY id");
    BRDialogForm form;
    form.m_objectType = 1;
    form.m_objectName = "Строка";
    form.m_title = "Строка @id";
    form.m_windowTexts[1] = "SELECT id, name FROM dbo.dialog_rows WHERE id = @id";
    app.Save(form);
    sDocTemplate dialogs{129, [] { return new sDialogDoc; }, [] { return new sDialogEditFrame; },
                         MakeView<EditView>, CLaunchpadDoc::CmdDialogEdit};
    app.SetDocTemplate(CLaunchpadApp::DialogEditTemplate, &dialogs);
    struct TemplateGone
    {
        FrameApp& app;
        ~TemplateGone()
        {
            app.CloseAllLaunchpadDoc();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            app.SetDocTemplate(CLaunchpadApp::DialogEditTemplate, nullptr);
        }
    } gone{app};

    struct Case
    {
        const char* what;
        std::uint32_t action;
        int answer;   // 0: no question
        bool failsSave;
        bool closes;
        int saves;
        const char* title;
    };
    const Case cases[] = {
        {"Yes", CLaunchpadDoc::ActionEdit, IDYES, false, true, 1, "Строка 1"},
        {"No", CLaunchpadDoc::ActionEdit, IDNO, false, true, 0, "Строка 1"},
        {"Cancel", CLaunchpadDoc::ActionEdit, IDCANCEL, false, false, 0, "Строка 1"},
        {"a failing save", CLaunchpadDoc::ActionEdit, IDYES, true, false, 1, "Строка 1"},
        {"add mode", CLaunchpadDoc::ActionAdd, IDNO, false, true, 0, "Строка"},
    };
    CLaunchpadDoc* browser = OpenBrowser("Строки");
    ASSERT_NE(browser, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app.SetActiveDocument(browser);
        auto* dialog = dynamic_cast<sDialogDoc*>(app.OpenNewDocument(
            33038, "Строка", c.action, nullptr, nullptr, 0, false));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetParentDoc(), browser);
        EXPECT_EQ(dialog->GetWindowDoc(), browser);
        EXPECT_EQ(FirstRow(dialog), "1,Первая");
        EXPECT_EQ(std::string(text::TrimView(dialog->GetTitle())), c.title);
        auto* frame = dynamic_cast<CChildFrame*>(dialog->GetChildFrame());
        ASSERT_NE(frame, nullptr);
        auto* view = dynamic_cast<EditView*>(frame->GetActiveView());
        ASSERT_NE(view, nullptr);
        view->failsSave = c.failsSave;
        dialog->SetModifiedFlag(true);

        testsupport::ModalDriver driver;
        if (c.answer)
            driver.AnswerMessageBox(c.answer);
        QPointer<sDialogDoc> guarded(dialog);
        QPointer<CChildFrame> guardedFrame(frame);
        QPointer<EditView> guardedView(view);
        const bool closed = frame->close();
        EXPECT_EQ(guardedView ? guardedView->saves : -1, c.saves);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(driver.AllHandled());
        EXPECT_EQ(closed, c.closes);
        EXPECT_EQ(!guarded, c.closes);
        if (guarded) {
            guarded->SetModifiedFlag(false);
            guarded->OnCloseDocument();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        delete guardedFrame.data();
    }
    FrameApp::Outside("DROP TABLE dbo.dialog_rows");
}

namespace {

// A control class with a window, as a plug-in registers one.
struct PlacedControl : automation::DispatchObject
{
};

const automation::Guid PlacedId = {0x7E3A9B21, 0x44C2, 0x4D1F,
                                   {0x8A, 0x61, 0x0C, 0x95, 0x2B, 0xE7, 0x13, 0x5E}};

}

// A control placed INTO a runtime window by its name lands in that window at the given
// rectangle; OCXFREE takes it out again.
TEST_F(ChildFrame, AControlIsPlacedIntoARuntimeWindowByItsName)
{
    automation::RegisterClass(
        {PlacedId, "QuorTest.Placed", "Элемент", true, true,
         [] { return automation::DispatchPtr(std::make_shared<PlacedControl>()); }, {},
         [](QWidget& parent, const automation::DispatchPtr&) -> QWidget* {
             return new QLabel(QStringLiteral(u"Элемент"), &parent);
         },
         {}});
    SaveBrowser("Размещение", "SELECT 1 AS id");
    CLaunchpadDoc* document = OpenBrowser("Размещение");
    ASSERT_NE(document, nullptr);
    QWidget* window = app.DocumentWindow(document);
    ASSERT_NE(window, nullptr);

    CqrnDispatch* object = nullptr;
    EXPECT_EQ(CLaunchpadApp::xDoOcx(app.GetFirstConnect(),
                                    "QuorTest.Placed AS Placed INTO Размещение, 20, 30, 240, 60, "
                                    "0x10000000",
                                    object, 0, nullptr, nullptr, nullptr),
              -1);
    auto* control = dynamic_cast<CqrnOcx*>(object);
    ASSERT_NE(control, nullptr);
    QPointer<QWidget> site = control->GetWindow();
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->parentWidget(), window);
    EXPECT_EQ(site->geometry(), QRect(20, 30, 240, 60));
    EXPECT_TRUE(site->isVisible());

    char names[] = "Placed";
    EXPECT_EQ(CLaunchpadApp::xFreeOcx(app.GetFirstConnect(), names, nullptr, nullptr, nullptr),
              -104);
    EXPECT_EQ(site, nullptr);
    CLaunchpadApp::FreeAllOcx();
    automation::UnregisterClass(PlacedId);
}

// The columns' part ("TAB") of a descendant is completed from its bases as its query is:
// each base's part takes the place of "parent.TAB" in the one below it.
TEST_F(ChildFrame, TheColumnsPartInheritsFromTwoBases)
{
    const struct
    {
        const char* name;
        const char* parent;
        const char* sql;
    } items[] = {
        {"СТОЛБЦЫ", "", "SELECT 5 AS n; TAB {n}"},
        {"СТОЛБЦЫ2", "СТОЛБЦЫ", "SELECT n, 6 AS m FROM (parent.SQL) g; TAB {parent.TAB, m}"},
        {"СТОЛБЦЫ3", "СТОЛБЦЫ2", "SELECT n, m, 7 AS k FROM (parent.SQL) h; TAB {parent.TAB, k}"},
    };
    for (const auto& item : items)
        SaveBrowser(item.name, item.sql, item.parent);
    CLaunchpadDoc* document = OpenBrowser("СТОЛБЦЫ3");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(FirstRow(document), "5,6,7");
    std::string columns = document->GetTabSQL();
    columns.erase(std::remove(columns.begin(), columns.end(), ' '), columns.end());
    EXPECT_EQ(columns, "n,m,k");
}

// The demo's desk: an MDI window of three log panes, the first a row of its own and the
// other two side by side below; its statement and its close text each leave a row that a
// second connection sees.
TEST_F(ChildFrame, TheDemoDeskHoldsThreeLogPanesAndWritesItsRows)
{
    MakeDemo();
    FrameApp::Outside("INSERT INTO dbo.demo_log (station, note) VALUES (3, 'first'), (3, 'second')");
    std::string open = std::string("MDI ") + demo::DeskWindow;
    EXPECT_EQ(app.GetFirstConnect()->sqlPrepare(open.data(), true), 0);
    CDocTemplate* desks = app.GetDocTemplateAt(CLaunchpadApp::MdiTemplate);
    ASSERT_NE(desks, nullptr);
    ASSERT_EQ(desks->Documents().size(), 1u);
    auto* desk = dynamic_cast<sMDIDocument*>(desks->Documents().front());
    ASSERT_NE(desk, nullptr);
    ASSERT_EQ(desk->PaneViews().size(), 3u);
    ASSERT_EQ(desk->Splitters().size(), 2u);
    EXPECT_EQ(desk->Splitters()[0]->orientation(), Qt::Vertical);
    EXPECT_EQ(desk->Splitters()[1]->orientation(), Qt::Horizontal);
    EXPECT_EQ(desk->Splitters()[1]->count(), 2);
    for (const QPointer<QWidget>& pane : desk->PaneViews()) {
        auto* view = dynamic_cast<LogView*>(pane.data());
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->GetDocument(), nullptr);
        EXPECT_EQ(text::ToUpper(view->GetDocument()->GetNameDocument()), demo::LogBrowser);
    }
    EXPECT_EQ(FrameApp::OutsideValue(
                  "SELECT count(*) FROM dbo.demo_log WHERE note = 'desk opened' AND station = 3"),
              "1");
    CMDIChildWnd* frame = desk->GetChildFrame();
    ASSERT_NE(frame, nullptr);
    frame->show();
    app.GetMainFrame()->GetDesktopWnd()->setActiveSubWindow(frame);
    QCoreApplication::processEvents();
    QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
    ASSERT_TRUE(app.GetMainFrame()->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/demo-desk.png")));

    frame->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(desks->Documents().empty());
    EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM dbo.demo_log WHERE note = 'desk closed'"),
              "1");
}

