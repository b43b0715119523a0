// The window built-ins of scripts on real windows opened from stored objects: the clients'
// browser moved, searched, marked, summed, read again and closed through WINDOW; the
// client dialog written through DIALOG and read from outside, also with its connection
// killed; its pages as a pane of an MDI window; the errors of wrong windows and words.
#include "DialogFixture.h"

#include <browsers/BrowserTemplate.h>
#include <browsers/sWindow.h>
#include <grid/Locator.h>
#include <grid/sShowTable.h>
#include <shell/CBRItem.h>
#include <shell/CLaunchpadApp.h>
#include <shell/ObjectCache.h>
#include <shell/sDocTemplate.h>
#include <shell/sMDIDocument.h>
#include <shell/sMDIView.h>
#include <stockroom/BRBrowserForm.h>
#include <stockroom/BRMDIForm.h>

#include <QDir>

#include <optional>

namespace {

constexpr char Clients[] = "CLIENTS";

class ScriptedWindows : public DialogForm
{
protected:
    void SetUp() override
    {
        DialogForm::SetUp();
        app.DoInit_xFunction();
        FrameApp::Outside("INSERT INTO dbo.demo_client (name, birth, amount, kind) VALUES "
                          "('Иванов', '1975-01-02', 100.25, 1), ('Кузнецов', NULL, 50, 3)");
        BRBrowserForm form;
        form.m_objectType = 2;
        form.m_objectName = Clients;
        form.m_title = "Клиенты";
        form.m_dialogName = demo::ClientDialog;
        form.m_secondOptions = 0x1 | 0x2 | 0x4 | 0x200 | 0x400 | 0x2000;
        form.m_windowRect = {0, 0, 640, 300};
        form.m_windowTexts[1] = "SELECT id, name, birth, amount, kind FROM dbo.demo_client ORDER BY id";
        form.m_columns = {{0x1, 6, "Код"}, {0, 20, "Фамилия"}, {0, 12, "Рождение"},
                          {0, 10, "Сумма"}, {0, 4, "Вид"}};
        app.Save(form);
        app.SetResourceDB(true);
    }
    void TearDown() override
    {
        grid::SetLocator(std::move(savedLocator));
        DialogForm::TearDown();
    }
    sWindow* OpenBrowser()
    {
        if (Run(std::string("BROWSER ") + Clients) != 0)
            return nullptr;
        QCoreApplication::processEvents();
        CLaunchpadDoc* document = BrowserDocument();
        auto* view = document ? dynamic_cast<sWindow*>(document->GetActiveView()) : nullptr;
        if (view) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
        }
        return view;
    }
    CLaunchpadDoc* BrowserDocument()
    {
        return browsers.Template().FindDocument(CLaunchpadDoc::CmdBrowser, Clients);
    }
    // A call of the function form: the value in R, or none when the call raised.
    std::optional<std::string> Value(const std::string& call)
    {
        app.GetFirstConnect()->put_aAlias("", "R", 0, 1, 0);
        const int code = Run("LET R := @@" + call);
        if (code != -200)
            return std::nullopt;
        const char* text = app.GetText("R", nullptr);
        return std::string(text ? text : "");
    }
    // The code a call raises in the statement form, its message answered.
    int Failure(const std::string& call, std::string* shown = nullptr)
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [shown](const ui::MessageBoxRequest& box) {
            if (shown)
                *shown = box.text;
        });
        return Run("EXECUTE " + call);
    }
    static std::string Focused(sWindow& view)
    {
        sShowTable* grid = view.Grid();
        const sOneRecord* record = grid->GetRecord(grid->GetCurrentRow());
        return record ? record->GetFldText(1) : "<none>";
    }
    static void Grab(QWidget& widget, const char* name)
    {
        QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
        EXPECT_TRUE(widget.window()->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/")
                                                 + QString::fromLatin1(name)));
    }

    browsers::BrowserTemplate browsers{app};
    grid::Locator savedLocator = grid::SetLocator({});
};

TEST_F(ScriptedWindows, WindowMovesSearchesAndReadsTheBrowsersRows)
{
    sWindow* view = OpenBrowser();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->RowCount(), 4);
    struct Case
    {
        const char* call;
        const char* value;
        const char* focused;   // the name on the focused row after the call
    };
    const Case cases[] = {
        {"xWINDOW(CLIENTS, Next)", "2", "Сидоров"},
        {"xWINDOW(clients, Next, 4)", "4", "Кузнецов"},
        {"xWINDOW(CLIENTS, Next, 1)", "1", "Петров"},
        {"xWINDOW(CLIENTS, Find, 'ивано', name)", "1", "Иванов"},
        // Flag 4 goes on after the focused row; flag 1 wants the whole cell.
        {"xWINDOW(CLIENTS, Find, 'ов', name, 4)", "1", "Кузнецов"},
        {"xWINDOW(CLIENTS, Find, 'Петр', name, 1)", "0", "Кузнецов"},
        {"xWINDOW(CLIENTS, Find, 'петров', name, 1)", "1", "Петров"},
        {"xWINDOW(CLIENTS, Find, 'петров', name, 9)", "0", "Петров"},
        // A field that is not in the list searches the first column: the codes.
        {"xWINDOW(CLIENTS, Find, 'Сидоров', nosuchfield)", "0", "Петров"},
        {"xWINDOW(CLIENTS, sum, amount)", "1384.75", nullptr},
        {"xWINDOW(CLIENTS, sum, kind)", "7", nullptr},
        {"xWINDOW(CLIENTS, sum, name)", "", nullptr},
        {"xWINDOW(CLIENTS, sum, , @kind * 2)", "14", nullptr},
        {"xWINDOW(CLIENTS, FLAT)", "0", nullptr},
        {"xWINDOW(CLIENTS, ParentName, 1)", "clients", nullptr},
        {"xWINDOW(CLIENTS, Insert)", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(Value(c.call), std::optional<std::string>(c.value));
        if (c.focused) {
            EXPECT_EQ(Focused(*view), c.focused);
        }
    }
    EXPECT_EQ(Value("xWINDOW(CLIENTS, Find, '2', nosuchfield, 1)"), "1");
    EXPECT_EQ(Focused(*view), "Сидоров");
    // Past the last row the focus stays on it, with SQL_CODE -109.
    std::string text = "CLIENTS, Next, 9";
    std::string value;
    EXPECT_EQ(sRuntimeHost::GetxFunction("WINDOW")(app.GetFirstConnect(), text.data(), &value,
                                                   nullptr, sRuntimeHost::ValueCallback),
              0);
    EXPECT_STREQ(app.GetText("SQL_CODE", nullptr), "-109");
    EXPECT_EQ(Value("xWINDOW(CLIENTS, Next, 9)"), "4");
    // The focused row is the record set's focused record.
    EXPECT_STREQ(view->ListFields()->GetCurRecord()->GetFldText(1), "Кузнецов");
    Grab(*view, "window-script.png");
}

TEST_F(ScriptedWindows, WindowMarksRowsAndReadsTheQueryAgain)
{
    sWindow* view = OpenBrowser();
    ASSERT_NE(view, nullptr);
    // Without check boxes there is nothing to find among the marks.
    EXPECT_EQ(Value("xWINDOW(CLIENTS, Check, 0x100)"), "4");
    EXPECT_EQ(Value("xWINDOW(CLIENTS, Check, 0x40)"), "-1");
    view->Grid()->SetCheckBoxes(true);
    struct Case
    {
        const char* call;
        const char* value;
    };
    const Case cases[] = {
        {"xWINDOW(CLIENTS, Check, 0x40)", "0"},
        {"xWINDOW(CLIENTS, Check, 0x21, 2)", "3"},    // row 2 marked, then the focus on 3
        {"xWINDOW(CLIENTS, Check, 4, 2)", "1"},
        {"xWINDOW(CLIENTS, Check, 4, 3)", "0"},
        {"xWINDOW(CLIENTS, Check, 0x40)", "2"},
        {"xWINDOW(CLIENTS, Check, 0x10, 2)", "3"},    // toggled off; the focus stays
        {"xWINDOW(CLIENTS, Check, 0x40)", "0"},
        {"xWINDOW(CLIENTS, Check, 9)", "4"},          // every row marked
        {"xWINDOW(CLIENTS, Check, 4, 4)", "1"},
        {"xWINDOW(CLIENTS, Check, 0x102, 1)", "4"},   // the count, the focus on row 1
        {"xWINDOW(CLIENTS, Check, 0x1000)", "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(Value(c.call), std::optional<std::string>(c.value));
    }
    EXPECT_EQ(view->Grid()->GetCurrentRow(), 0);
    // The sum of the marked rows only after the marks were switched off: all rows count.
    EXPECT_EQ(Value("xWINDOW(CLIENTS, sum, kind, , 1)"), "7");
    Grab(*view, "window-script-marks.png");

    // Rows written from outside come in when the query runs again: an empty Find reads it
    // again, flag 2 reads it again before it seeks.
    FrameApp::Outside("INSERT INTO dbo.demo_client (name, kind) VALUES ('Новиков', 4)");
    EXPECT_EQ(Value("xWINDOW(CLIENTS, Find, 'Новиков', name)"), "0");
    EXPECT_EQ(Value("xWINDOW(CLIENTS, Find, '')"), "1");
    EXPECT_EQ(view->RowCount(), 5);
    FrameApp::Outside("INSERT INTO dbo.demo_client (name, kind) VALUES ('Орлов', 5)");
    EXPECT_EQ(Value("xWINDOW(CLIENTS, Find, 'Орлов', name, 2)"), "1");
    EXPECT_EQ(Focused(*view), "Орлов");
    EXPECT_EQ(view->RowCount(), 6);
    // FLAT with a text sets the list's flat mode through the view's message.
    EXPECT_EQ(Value("xWINDOW(CLIENTS, FLAT, 1)"), "1");
    EXPECT_EQ(Value("xWINDOW(CLIENTS, FLAT, 0)"), "0");
}

TEST_F(ScriptedWindows, WindowPicksAColumnsValueThroughTheLocator)
{
    sWindow* view = OpenBrowser();
    ASSERT_NE(view, nullptr);
    std::vector<grid::LocatorRequest> asked;
    bool confirm = true;
    grid::SetLocator([&](const grid::LocatorRequest& request) {
        asked.push_back(request);
        grid::LocatorAnswer answer;
        answer.confirmed = confirm;
        answer.text = "выбрано";
        answer.title = request.title;
        answer.type = request.type;
        return answer;
    });
    EXPECT_EQ(Value("xWINDOW(CLIENTS, editcol, name, 'Начало')"), "выбрано");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Начало");
    EXPECT_EQ(asked[0].title, grid::LocatorEditTitle);
    ASSERT_NE(asked[0].field, nullptr);
    EXPECT_STREQ(asked[0].field->GetFldName(), "dbo.demo_client.name");
    // Without a starting text the field's own, which the pick leaves as it was.
    EXPECT_EQ(Value("xWINDOW(CLIENTS, editcol, name)"), "выбрано");
    EXPECT_EQ(asked.back().text, "Петров");
    EXPECT_STREQ(view->ListFields()->GetCurRecord()->GetFldText(1), "Петров");
    // A query offers its first column.
    EXPECT_EQ(Value("xWINDOW(CLIENTS, editcol, kind, , 'SELECT 42 AS answer')"), "выбрано");
    EXPECT_EQ(asked.back().text, "42");
    EXPECT_STREQ(asked.back().field->GetFldName(), "answer");
    // An empty name gives the current column's field, from 1.
    EXPECT_EQ(Value("xWINDOW(CLIENTS, editcol)"), "5");
    // Cancelled, a field that is not there: nothing.
    confirm = false;
    EXPECT_EQ(Value("xWINDOW(CLIENTS, editcol, name)"), "");
    confirm = true;
    EXPECT_EQ(Value("xWINDOW(CLIENTS, editcol, nosuchfield)"), "");
    EXPECT_EQ(asked.size(), 4u);
}

TEST_F(ScriptedWindows, WindowClosesAndWrongCallsRaiseTheirErrors)
{
    sWindow* view = OpenBrowser();
    ASSERT_NE(view, nullptr);
    struct Case
    {
        const char* call;
        int code;
    };
    const Case cases[] = {
        {"xWINDOW(NOSUCH, Next)", 8081},
        {"xWINDOW(CLIENTS, Jump)", 8042},
        {"xWINDOW(@nosuchquery, Next)", 8081},
        {"xDIALOG(CLIENTS, Cur)", 8082},
        {"xTREE(CLIENTS, Level)", 8080},
        {"xMDI(CLIENTS, Cur)", 8079},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(Failure(c.call), c.code);
    }
    // The window is still there and answers.
    EXPECT_EQ(Value("xWINDOW(CLIENTS, Next, 2)"), "2");
    EXPECT_EQ(Run("EXECUTE xWINDOW(CLIENTS, Close)"), 0);
    EXPECT_TRUE(QTest::qWaitFor([this] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return BrowserDocument() == nullptr;
    }, 5000));
    EXPECT_EQ(Failure("xWINDOW(CLIENTS, Next)"), 8081);
    // Closing a window that is not open drops its object, so the next opening reads it.
    ASSERT_NE(app.Cache().FindByName(2, "clients"), nullptr);
    EXPECT_EQ(Run("EXECUTE xWINDOW(CLIENTS, Close)"), 0);
    EXPECT_EQ(app.Cache().FindByName(2, "clients"), nullptr);
    ASSERT_NE(OpenBrowser(), nullptr);
}

TEST_F(ScriptedWindows, DialogInsertWritesTheRecordAndGoesOnAsAnUpdate)
{
    sDialog* dialog = Open(CLaunchpadDoc::ActionAdd, "1 = 0");
    ASSERT_NE(dialog, nullptr);
    Type(Line(*dialog, 1), QStringLiteral("Новиков"));
    Type(Line(*dialog, 4), QStringLiteral("3"));
    EXPECT_EQ(Value("xDIALOG(DEMO_CLIENT, Insert)"), "-102");
    // The row is there for another connection, and the form now edits that row.
    EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM dbo.demo_client WHERE name = 'Новиков'"),
              "1");
    const std::string id =
        FrameApp::OutsideValue("SELECT id FROM dbo.demo_client WHERE name = 'Новиков'");
    EXPECT_EQ(Row(id.c_str()).substr(0, 8), "Новиков|");
    EXPECT_EQ(dialog->GetMode(), CLaunchpadDoc::ActionEdit);
    EXPECT_EQ(dialog->GetDefaultButtonId(), sDialog::IdUpdate);
    Type(Line(*dialog, 1), QStringLiteral("Новикова"));
    Press(*dialog, sDialog::IdUpdate);
    EXPECT_EQ(FrameApp::OutsideValue("SELECT string_agg(name, ',') FROM dbo.demo_client "
                                     "WHERE name IN ('Новиков', 'Новикова')"),
              "Новикова");
    EXPECT_EQ(Row(id.c_str()).substr(0, 9), "Новикова|");
    EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM dbo.demo_client"), "5");
}

TEST_F(ScriptedWindows, DialogInsertOnAKilledConnectionWritesNothing)
{
    sDialog* dialog = Open(CLaunchpadDoc::ActionAdd, "1 = 0");
    ASSERT_NE(dialog, nullptr);
    Type(Line(*dialog, 1), QStringLiteral("Потерянный"));
    int ends = 0;
    const quordata::EndProgramFunction previous =
        quordata::SetEndProgramFunction([&ends] { ++ends; });
    const std::string pid =
        testsupport::QueryValue(*dialog->GetRecordset()->sqlManager(), "SELECT pg_backend_pid()");
    FrameApp::Outside("SELECT pg_terminate_backend(" + pid + ")");
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    // The lost link is said once and ends the program; the insert goes no further.
    EXPECT_ANY_THROW(Run("LET R := @@xDIALOG(DEMO_CLIENT, Insert)"));
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM dbo.demo_client WHERE name = "
                                     "'Потерянный'"),
              "0");
    // The form keeps the typed value and stays a form for a new record.
    EXPECT_EQ(dialog->GetMode(), CLaunchpadDoc::ActionAdd);
    EXPECT_EQ(Line(*dialog, 1)->text(), QStringLiteral("Потерянный"));
    Discard(*dialog);
    quordata::SetEndProgramFunction(previous);
}

TEST_F(ScriptedWindows, DialogLinksABrowserAndCloses)
{
    ASSERT_NE(OpenBrowser(), nullptr);
    sDialog* dialog = Open(CLaunchpadDoc::ActionEdit, "id = 1");
    ASSERT_NE(dialog, nullptr);
    struct Case
    {
        const char* call;
        const char* value;
    };
    const Case cases[] = {
        {"xDIALOG(DEMO_CLIENT, WinDoc, CLIENTS)", "1"},
        {"xDIALOG(DEMO_CLIENT, WinDoc, NOSUCH)", ""},
        {"xDIALOG(DEMO_CLIENT, ParentName, 1)", "demo_client"},
        // A form outside an MDI window has no pages.
        {"xDIALOG(DEMO_CLIENT, Count)", "0"},
        {"xDIALOG(DEMO_CLIENT, Cur)", "-1"},
        {"xDIALOG(DEMO_CLIENT, Find)", ""},
        // In update mode there is no new record to write.
        {"xDIALOG(DEMO_CLIENT, Insert)", "0"},
        // A form without a web page does nothing.
        {"xDIALOG(DEMO_CLIENT, ExecWB, 21)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(Value(c.call), std::optional<std::string>(c.value));
    }
    EXPECT_EQ(dialog->GetDocument()->GetWindowDoc(), BrowserDocument());
    EXPECT_EQ(BrowserDocument()->GetOwnerDoc(), dialog->GetDocument());
    Grab(*dialog, "dialog-script.png");
    EXPECT_EQ(Failure("xDIALOG(DEMO_CLIENT, Nonsense)"), 8042);
    EXPECT_EQ(Failure("xDIALOG(NOSUCH, Cur)"), 8082);
    EXPECT_EQ(Failure("xWINDOW(DEMO_CLIENT, Next)"), 8081);
    QPointer<sDialog> guarded(dialog);
    EXPECT_EQ(Run("EXECUTE xDIALOG(DEMO_CLIENT, Close)"), 0);
    EXPECT_TRUE(QTest::qWaitFor([&guarded] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !guarded || !guarded->isVisible();
    }, 5000));
}

TEST_F(ScriptedWindows, DialogPagesAreThoseOfItsMdiWindow)
{
    BRMDIForm window;
    window.m_objectType = 3;
    window.m_objectName = "КАРТОЧКИ";
    window.m_title = "Карточки";
    window.m_windowTexts[1] = std::string("DIALOG ") + demo::ClientDialog + "; BROWSER " + Clients;
    app.Save(window);
    app.m_openRequest.filter = "id = 2";
    ASSERT_EQ(Run("MDI КАРТОЧКИ"), 0);
    app.m_openRequest.filter.clear();
    QCoreApplication::processEvents();
    auto* mdiTemplate = app.GetDocTemplateAt(CLaunchpadApp::MdiTemplate);
    ASSERT_NE(mdiTemplate, nullptr);
    ASSERT_EQ(mdiTemplate->Documents().size(), 1u);
    struct Case
    {
        const char* call;
        const char* value;
    };
    // The form's pages count from 1, the MDI window's own from 0.
    const Case cases[] = {
        {"xDIALOG(DEMO_CLIENT, Count)", "2"},
        {"xDIALOG(DEMO_CLIENT, Cur)", "1"},
        {"xMDI(КАРТОЧКИ, Cur)", "0"},
        {"xDIALOG(DEMO_CLIENT, Next)", "2"},
        {"xMDI(КАРТОЧКИ, Cur)", "1"},
        {"xDIALOG(DEMO_CLIENT, First)", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(Value(c.call), std::optional<std::string>(c.value));
    }
    if (auto* document = dynamic_cast<sMDIDocument*>(mdiTemplate->Documents().front()))
        if (sMDIView* view = document->GetMDIView())
            Grab(*view, "dialog-script-pages.png");
}

}
