// The window statements through the real frame: windows opened by command through the
// runtime templates, messages and commands to their views and to the main frame, the
// commands scripts disable, a dialog's modal run and what the runtime does not have.
#include "FrameApp.h"

#include <frame/CChildFrame.h>

#include <interpreter/aAlias.h>
#include <interpreter/sSqlManager.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/sFormView.h>
#include <shell/sDocTemplate.h>
#include <stockroom/BRDialogForm.h>
#include <stockroom/BRMDIForm.h>
#include <stockroom/CResourceManager.h>
#include <testing/Launches.h>
#include <testing/ModalDriver.h>
#include <ui/Documents.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <QCoreApplication>
#include <functional>
#include <QEventLoop>
#include <QMdiArea>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A runtime view that keeps what reached it.
class RecordingView : public sFormView
{
public:
    std::intptr_t OnUserMsg(std::int32_t code, const ViewArg& argument) override
    {
        received.push_back("message " + std::to_string(code) + " "
                           + (argument.GetKind() == ViewArg::Text ? argument.GetText() : "-"));
        // The handler may delete the view: it is moved out before it runs.
        if (const std::function<void(RecordingView&)> handler = std::move(onMessage))
            handler(*this);
        return 0;
    }
    void OnWindowCommand(std::uint32_t command, std::intptr_t code) override
    {
        received.push_back("command " + std::to_string(command) + " " + std::to_string(code));
    }
    void UpdateCommandState() override { ++updates; }

    std::vector<std::string> received;
    int updates = 0;
    std::function<void(RecordingView&)> onMessage;
};

// A frame whose document closes as the frame is brought up for a modal run.
class ClosingFrame : public CChildFrame
{
public:
    void ActivateFrame(int show = -1) override
    {
        CChildFrame::ActivateFrame(show);
        auto* document = dynamic_cast<CLaunchpadDoc*>(GetActiveDocument());
        if (document && (document->m_showOptions & CLaunchpadDoc::ModalFrame)) {
            last = this;
            document->CloseDocument();
        }
    }
    static inline QPointer<QWidget> last;
};

// The document of an open request: it loads the stored window its text names; an MDI
// window's panes are built by the MDI view, which stands in here without any.
class StatementDoc : public CLaunchpadDoc
{
public:
    int BuildsWindow(const std::string&) override { return 1; }
};

CDocument* MakeDocument()
{
    return new StatementDoc;
}

class FrameWindowStatements : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BRMDIForm window;
        window.m_objectType = 3;
        window.m_objectName = "Окно";
        window.m_title = "Окно";
        app.Save(window);
        BRDialogForm form;
        form.m_objectType = 1;
        form.m_objectName = "Форма";
        form.m_title = "Форма";
        form.m_windowTexts[1] = "SELECT 1 AS one";
        app.Save(form);
        app.MakeFrame();
        // Only a shown window's document is the active one.
        app.GetMainFrame()->show();
        app.SetDocTemplate(CLaunchpadApp::MdiTemplate, &mdi);
        app.SetDocTemplate(CLaunchpadApp::DialogSearchTemplate, &dialogs);
        testsupport::ClearLaunches();
    }
    void TearDown() override
    {
        app.CloseAllLaunchpadDoc();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.SetDocTemplate(CLaunchpadApp::MdiTemplate, nullptr);
        app.SetDocTemplate(CLaunchpadApp::DialogSearchTemplate, nullptr);
    }
    int Run(const std::string& script)
    {
        std::string text = script;
        return app.GetFirstConnect()->sqlPrepare(text.data(), true);
    }
    std::string Result()
    {
        const aAlias* result = app.GetaAlias("_RESULT", nullptr);
        return result ? result->GetText() : "(none)";
    }
    static CLaunchpadDoc* Only(sDocTemplate& docTemplate)
    {
        const std::vector<CDocument*>& documents = docTemplate.Documents();
        return documents.size() == 1 ? dynamic_cast<CLaunchpadDoc*>(documents.front()) : nullptr;
    }
    static RecordingView* ViewOf(CLaunchpadDoc* document)
    {
        return document && !document->Views().empty()
                   ? dynamic_cast<RecordingView*>(document->Views().front())
                   : nullptr;
    }
    static std::string NotAvailable(const char* what)
    {
        return std::string("Простите, но пока  данная (") + what + ") возможность не реализована!";
    }

    FrameApp app;
    sDocTemplate mdi{129, MakeDocument, [] { return new CMDIChildWnd; },
                     MakeView<RecordingView>, 33026};
    // Modal runs are the child frame's.
    sDocTemplate dialogs{129, MakeDocument, [] { return new CChildFrame; },
                         MakeView<RecordingView>, 33024};
};

TEST_F(FrameWindowStatements, AnMdiWindowOpensAndItsViewTakesMessagesInOrder)
{
    EXPECT_EQ(Run("MDI Окно"), 0);
    CLaunchpadDoc* document = Only(mdi);
    ASSERT_NE(document, nullptr);
    RecordingView* view = ViewOf(document);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(app.GetActiveWindowDocument(), document);
    EXPECT_EQ(Run("MSG 2092, Окно, 'текст'; MSG 10, Окно; MSG 25, Окно, 'THIS'; MSG 11"), 0);
    EXPECT_EQ(view->received,
              (std::vector<std::string>{"message 2092 текст", "command 33022 10", "command 25 0",
                                        "command 33022 11"}));
    EXPECT_EQ(Result(), "-1");
    // The frame's updates were held for each statement and let go again.
    EXPECT_TRUE(app.FrameOfDocument(document)->updatesEnabled());
    // Posted messages arrive once the loop runs, each with its own text.
    view->received.clear();
    EXPECT_EQ(Run("PUT 2092, Окно, 'первый'; PUT 2089, Окно, 'второй'"), 0);
    EXPECT_TRUE(view->received.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(view->received,
              (std::vector<std::string>{"message 2092 первый", "message 2089 второй"}));
    // The same name again brings the open window up instead of a second one.
    EXPECT_EQ(Run("MDI Окно"), 0);
    EXPECT_EQ(Only(mdi), document);
}

TEST_F(FrameWindowStatements, AViewTheMessageDeletesLeavesItsFrameUpdating)
{
    EXPECT_EQ(Run("MDI Окно"), 0);
    CLaunchpadDoc* document = Only(mdi);
    RecordingView* view = ViewOf(document);
    ASSERT_NE(view, nullptr);
    QPointer<CMDIChildWnd> frame = app.FrameOfDocument(document);
    ASSERT_TRUE(frame);
    QPointer<QWidget> gone(view);
    view->onMessage = [document](RecordingView& self) {
        document->RemoveView(&self);
        delete &self;
    };
    EXPECT_EQ(Run("MSG 2092, Окно, 'текст'"), 0);
    EXPECT_TRUE(gone.isNull());
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->updatesEnabled());
}

TEST_F(FrameWindowStatements, ScriptsDisableCommandsOfTheApplicationAndOfAView)
{
    EXPECT_EQ(Run("DISCOM @@Печать, '~Выход'"), 0);
    EXPECT_TRUE(app.IsDiscomCMD("Печать"));
    EXPECT_TRUE(app.IsDiscomCMD("Выход"));
    EXPECT_EQ(Run("ENCOM @@Печать"), 0);
    EXPECT_FALSE(app.IsDiscomCMD("Печать"));
    EXPECT_EQ(Run("MDI Окно; DISCOM Окно, Сохранить"), 0);
    RecordingView* view = ViewOf(Only(mdi));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(*view->DisabledCommands(), (std::set<std::string>{"Сохранить"}));
    EXPECT_EQ(view->received, (std::vector<std::string>{"message 20 -"}));
    EXPECT_EQ(view->updates, 1);
    // Without a name the active view is meant.
    EXPECT_EQ(Run("ENCOM Сохранить"), 0);
    EXPECT_TRUE(view->DisabledCommands()->empty());
    EXPECT_FALSE(app.IsDiscomCMD("Сохранить"));
}

TEST_F(FrameWindowStatements, AModalDialogGivesItsResultToTheScript)
{
    struct Case { const char* name; std::function<void(CLaunchpadFrameApp&, CLaunchpadDoc*)> end;
                  const char* result; };
    const Case cases[] = {
        {"ended", [](CLaunchpadFrameApp& a, CLaunchpadDoc* d) { a.EndWindowModal(d, IDYES); },
         "12"},
        // A window the user closes is a cancelled run (2), which the script sees as 11.
        {"closed by the user",
         [](CLaunchpadFrameApp& a, CLaunchpadDoc* d) { a.FrameOfDocument(d)->close(); }, "11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool ran = false;
        QTimer::singleShot(0, [&] {
            CLaunchpadDoc* document = Only(dialogs);
            ASSERT_NE(document, nullptr);
            EXPECT_TRUE(CLaunchpadApp::GetModal());
            EXPECT_TRUE(document->m_showOptions & CLaunchpadDoc::ModalFrame);
            ran = true;
            c.end(app, document);
        });
        EXPECT_EQ(Run("DIALOG Форма"), 0);
        EXPECT_TRUE(ran);
        EXPECT_EQ(Result(), c.result);
        EXPECT_FALSE(CLaunchpadApp::GetModal());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialogs.Documents().empty());
    }
}

TEST_F(FrameWindowStatements, AModalWindowThatClosesWhileItComesUpEndsItsRun)
{
    sDocTemplate closing{129, MakeDocument, [] { return new ClosingFrame; },
                         MakeView<RecordingView>, 33024};
    app.SetDocTemplate(CLaunchpadApp::DialogSearchTemplate, &closing);
    // From inside a running loop, as a command runs: the closed frame's deletion waits for
    // that loop, so only the run itself can see the window is gone.
    int result = -1;
    bool hung = false;
    QEventLoop outer;
    QTimer::singleShot(0, [&] {
        result = Run("DIALOG Форма");
        outer.quit();
    });
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [&] {
        hung = true;
        delete ClosingFrame::last.data();
    });
    rescue.start(5000);
    outer.exec();
    rescue.stop();
    EXPECT_FALSE(hung) << "the modal run waited for a window already closed";
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(CLaunchpadApp::GetModal());
    EXPECT_TRUE(app.GetMainFrame()->isEnabled());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.Documents().empty());
    app.SetDocTemplate(CLaunchpadApp::DialogSearchTemplate, &dialogs);
}

TEST_F(FrameWindowStatements, TheMainFrameTakesCommandsAndPostedMessages)
{
    EXPECT_EQ(Run("MSG 2009, @@frame"), 0);
    ASSERT_EQ(testsupport::Launches().size(), 1u);
    EXPECT_EQ(testsupport::Launches()[0].what, "x-terminal-emulator");
    testsupport::ClearLaunches();
    EXPECT_EQ(Run("PUT 2009, @@frame"), 0);
    EXPECT_TRUE(testsupport::Launches().empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(testsupport::Launches().size(), 1u);
}

TEST_F(FrameWindowStatements, WhatTheRuntimeDoesNotHaveIsSaidAndOpensNothing)
{
    struct Case { const char* script; const char* word; int result; };
    const Case cases[] = {
        {"BROWSER Список", "BROWSER", 0},
        {"XCHART Продажи", "XCHART", 8009},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        testsupport::ModalDriver driver;
        std::string shown;
        driver.AnswerMessageBox(IDOK, [&shown](const ui::MessageBoxRequest& box) {
            shown = box.text;
        });
        EXPECT_EQ(Run(c.script), c.result);
        EXPECT_EQ(shown, NotAvailable(c.word));
    }
}

TEST_F(FrameWindowStatements, ShowSqlSwitchesTheObjectCache)
{
    app.ResourceManager().SetCacheStatus(1);
    EXPECT_EQ(Run("SHOWSQL NoCach"), 0);
    EXPECT_EQ(app.ResourceManager().GetCacheStatus(), 0);
    EXPECT_TRUE(CLaunchpadApp::m_flags & CLaunchpadApp::ReloadFlag);
    EXPECT_EQ(Run("SHOWSQL Cach"), 0);
    EXPECT_EQ(app.ResourceManager().GetCacheStatus(), 1);
    EXPECT_FALSE(CLaunchpadApp::m_flags & CLaunchpadApp::ReloadFlag);
    // Clear closes the runtime's windows.
    EXPECT_EQ(Run("MDI Окно"), 0);
    ASSERT_NE(Only(mdi), nullptr);
    EXPECT_EQ(Run("SHOWSQL Clear"), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(mdi.Documents().empty());
}


TEST_F(FrameWindowStatements, TheScriptMessageBoxIsTheCommonBox)
{
    testsupport::ModalDriver driver;
    ui::MessageBoxRequest shown;
    driver.AnswerMessageBox(IDNO, [&shown](const ui::MessageBoxRequest& box) { shown = box; });
    EXPECT_EQ(Run("MSG [Сохранить?], 2, 518, 'Вопрос', 'Изменения будут потеряны'"), 0);
    EXPECT_EQ(shown.text, "Сохранить?\n\nИзменения будут потеряны");
    EXPECT_EQ(shown.caption, "Вопрос");
    EXPECT_EQ(shown.buttons, (std::vector<int>{IDYES, IDNO}));
    EXPECT_EQ(Result(), "13");
}

TEST_F(FrameWindowStatements, CloseAllClosesTheRuntimeWindowsAndTheOthersOnlyWhenAsked)
{
    // A template of the program's own that is not a runtime one, with a plain document.
    CDocTemplate other{130, [] { return new CDocument; }, [] { return new CMDIChildWnd; },
                       [](CMDIChildWnd& frame, CDocument&) -> QWidget* {
                           auto* view = new QWidget;
                           frame.setWidget(view);
                           return view;
                       }};
    ui::AddDocTemplate(&other);
    struct Registered
    {
        CDocTemplate& docTemplate;
        ~Registered() { ui::RemoveDocTemplate(&docTemplate); }
    } registered{other};
    struct Case
    {
        bool allDocuments;
        bool everyTemplate;
        // The other document is changed, and the answer to its save question (0: none asked).
        bool changed;
        int answer;
        bool runtimeLeft;
        bool otherLeft;
    };
    const Case cases[] = {
        // The main frame's close-all command: the runtime windows only.
        {false, false, false, 0, false, true},
        {false, true, false, 0, false, true},
        {true, false, false, 0, false, true},
        {true, true, false, 0, false, false},
        // A changed document is asked about: Cancel keeps it, No lets it go unsaved.
        {true, true, true, IDCANCEL, false, true},
        {true, true, true, IDNO, false, false},
        // The runtime-only close asks nothing of the others.
        {true, false, true, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.allDocuments) + std::to_string(c.everyTemplate)
                     + std::to_string(c.changed) + " " + std::to_string(c.answer));
        ASSERT_EQ(Run("MDI Окно"), 0);
        ASSERT_NE(Only(mdi), nullptr);
        CDocument* plain = other.OpenDocumentFile(nullptr);
        ASSERT_NE(plain, nullptr);
        plain->SetModifiedFlag(c.changed);
        testsupport::ModalDriver driver;
        if (c.answer)
            driver.AnswerMessageBox(c.answer);
        app.CloseAll(c.allDocuments, c.everyTemplate);
        EXPECT_TRUE(driver.AllHandled());
        EXPECT_EQ(driver.MessageBoxes().size(), c.answer ? 1u : 0u);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(!mdi.Documents().empty(), c.runtimeLeft);
        EXPECT_EQ(!other.Documents().empty(), c.otherLeft);
        EXPECT_EQ(CLaunchpadApp::GetExitInstanse(), 0u) << "the close-all ends, the run goes on";
        // The next case starts with nothing open.
        for (CDocument* document : std::vector<CDocument*>(other.Documents())) {
            document->SetModifiedFlag(false);
            document->OnCloseDocument();
        }
        app.CloseAllLaunchpadDoc();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(other.Documents().empty());
        ASSERT_TRUE(mdi.Documents().empty());
    }
}

}
