// What the application answers about the main frame's windows and its own state: the
// active document and its form view, the stored commands' update against that view, the
// progress question, debug mode over the link to the designer, and the global table.
#include "FrameApp.h"

#include <interpreter/sSqlManager.h>
#include <interpreter/sTable.h>
#include <quorcore/CProcessManager.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/sFormView.h>
#include <testing/ModalDriver.h>
#include <ui/CommandRouter.h>
#include <ui/Documents.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QAction>
#include <QMdiArea>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class Application : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }

    // A child window of the document area showing the document in the view, made active.
    CMDIChildWnd* Open(CDocument& document, QWidget* view)
    {
        auto* child = new CMDIChildWnd;
        child->SetDocument(&document);
        child->setWidget(view);
        child->SetActiveView(view);
        document.AddView(view);
        frame.GetDesktopWnd()->addSubWindow(child);
        child->show();
        Activate(child);
        return child;
    }
    void Activate(CMDIChildWnd* child)
    {
        frame.GetDesktopWnd()->setActiveSubWindow(child);
        ASSERT_EQ(frame.GetDesktopWnd()->activeSubWindow(), child);
    }

    FrameApp app;
    CMainFrame& frame = app.MakeFrame();
    CLaunchpadDoc formDocument;
    CLaunchpadDoc plainDocument;
    CDocument otherDocument;
};

TEST_F(Application, TheActiveDocumentAndItsFormView)
{
    EXPECT_EQ(app.GetActiveDocument(), nullptr);
    EXPECT_EQ(app.GetActiveView(), nullptr);

    auto* form = new sFormView;
    CMDIChildWnd* formChild = Open(formDocument, form);
    CMDIChildWnd* plainChild = Open(plainDocument, new QWidget);
    CMDIChildWnd* otherChild = Open(otherDocument, new QWidget);
    struct Case
    {
        const char* name;
        CMDIChildWnd* active;
        CMDIChildWnd* topDialog;
        CLaunchpadDoc* document;
        sFormView* view;
    };
    const Case cases[] = {
        {"a form view", formChild, nullptr, &formDocument, form},
        {"a view of another kind", plainChild, nullptr, &plainDocument, nullptr},
        {"a document of another kind", otherChild, nullptr, nullptr, nullptr},
        {"a form view again", formChild, nullptr, &formDocument, form},
        {"another view again", plainChild, nullptr, &plainDocument, nullptr},
        // The top dialog frame leaves the document known before.
        {"the top dialog", formChild, formChild, &plainDocument, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.SetDescTopDialog(c.topDialog);
        Activate(c.active);
        EXPECT_EQ(app.GetActiveDocument(), c.document);
        EXPECT_EQ(app.GetActiveView(), c.view);
        EXPECT_EQ(app.GetLocalDocument(), c.document);
    }
    app.SetDescTopDialog(nullptr);
    frame.GetDesktopWnd()->closeAllSubWindows();
}

TEST_F(Application, StoredCommandsDisabledByTheActiveView)
{
    // Disabled the way a script's DISCOM on the view disables it.
    auto* form = new sFormView;
    ASSERT_TRUE(app.SetCommandDisabled(form, "viewbanned", true));
    CMDIChildWnd* formChild = Open(formDocument, form);
    CMDIChildWnd* plainChild = Open(plainDocument, new QWidget);
    struct Case
    {
        const char* name;
        CMDIChildWnd* active;
        const char* itemText;
        bool enabled;
        const char* shown;
    };
    const Case cases[] = {
        {"disabled by the view", formChild, "Закрыто\x05viewbanned", false, "было"},
        {"another view", plainChild, "Закрыто\x05viewbanned", true, "было"},
        {"the application's own", formChild, "Открыто\x05free", true, "было"},
    };
    std::uint32_t id = FirstMenuCommand;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Activate(c.active);
        app.MenuItems()[id] = CMenuItemData{"p", 33027, c.itemText, false, ""};
        QAction action(QStringLiteral("было"));
        CCmdUI state(id, action);
        EXPECT_EQ(app.OnUpdateRange(&state, false, FirstMenuCommand, LastMenuCommand),
                  c.enabled ? 1 : 0);
        EXPECT_EQ(action.isEnabled(), c.enabled);
        EXPECT_EQ(ui::FromQString(action.text()), c.shown);
        ++id;
    }
    frame.GetDesktopWnd()->closeAllSubWindows();
}

TEST_F(Application, AnAtCaptionTakesTheActiveViewsRecord)
{
    sTable table(app.GetActiveConnect());
    ASSERT_TRUE(table.Open(CRecordset::dynamic, "SELECT 'Петров' AS client",
                           CRecordset::readOnly | CRecordset::executeDirect, false));
    table.MoveFirstEx();
    formDocument.SetsTable(&table);
    app.GetActiveConnect()->put_aAlias("Март", "МЕСЯЦ", 777, 1, 0);
    CMDIChildWnd* formChild = Open(formDocument, new sFormView);
    CMDIChildWnd* plainChild = Open(plainDocument, new QWidget);
    struct Case
    {
        const char* name;
        CMDIChildWnd* active;   // null: no window
        const char* shown;
    };
    // The form view's record gives its fields (a text quoted, as every substitution of a
    // text field is); without a form view only the variables are there and the field
    // reference stays as written.
    const Case cases[] = {
        {"the form view's record", formChild, "Клиент 'Петров', Март"},
        {"another view", plainChild, "Клиент @client, Март"},
        {"no window", nullptr, "Клиент @client, Март"},
    };
    std::uint32_t id = FirstMenuCommand;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.active)
            Activate(c.active);
        else
            frame.GetDesktopWnd()->closeAllSubWindows();
        app.MenuItems()[id] = CMenuItemData{"p", 33027, "@Клиент @client, МЕСЯЦ", false, ""};
        QAction action(QStringLiteral("было"));
        CCmdUI state(id, action);
        EXPECT_EQ(app.OnUpdateRange(&state, false, FirstMenuCommand, LastMenuCommand), 1);
        EXPECT_EQ(ui::FromQString(action.text()), c.shown);
        ++id;
    }
    frame.GetDesktopWnd()->closeAllSubWindows();
    formDocument.SetsTable(nullptr);
}

TEST_F(Application, AProgressWindowOrABatchMakesTheProgressQuestionTrue)
{
    sSqlManager* pooled = sSqlManager::GetPoolConnect(*app.GetFirstConnect(), false);
    ASSERT_NE(pooled, app.GetFirstConnect());
    struct Case
    {
        const char* name;
        sSqlManager* connection;   // shows its progress window; null: a batch runs
    };
    const Case cases[] = {
        {"the first connection of the list", app.GetFirstConnect()},
        {"the thread connection", app.GetThreadConnectPtr()},
        {"a clone of the pool", pooled},
        {"a batch", nullptr},
    };
    EXPECT_FALSE(app.IsProgressDlg());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.connection)
            EXPECT_EQ(c.connection->toScrollBar(1, 10, "Чтение"), 1);
        else
            ++app.m_nBatchCount;
        EXPECT_TRUE(app.IsProgressDlg());
        if (c.connection)
            EXPECT_EQ(c.connection->toScrollBar(4, 0, nullptr), 0);
        else
            --app.m_nBatchCount;
        EXPECT_FALSE(app.IsProgressDlg());
    }
}

TEST_F(Application, DebugModeLastsWhileTheDesignersLinkDoes)
{
    // Without a link the flag goes at the first question.
    app.m_bDebugMode = true;
    EXPECT_FALSE(app.IsDebugMode());
    EXPECT_FALSE(app.m_bDebugMode);

    // The other side of the link: a program this test starts, as the designer starts the
    // runtime.
    frame.SetProcessLink(std::make_unique<CProcessManager>(&frame, nullptr));
    CProcessManager& link = *frame.ProcessLink();
    ASSERT_EQ(link.StartProcess(QUORCORE_EXCHANGE_CHILD, "QuorCoreExchangeChild serve"),
              CProcessManager::StartOk);
    app.m_bDebugMode = false;
    EXPECT_FALSE(app.IsDebugMode());
    app.m_bDebugMode = true;
    EXPECT_TRUE(app.IsDebugMode());
    EXPECT_TRUE(app.IsDebugMode());
    // The designer ends: debug mode ends with it, for good.
    ASSERT_TRUE(link.StopProcess());
    EXPECT_FALSE(app.IsDebugMode());
    EXPECT_FALSE(app.m_bDebugMode);
    // Without a main frame there is no debug mode either.
    app.m_bDebugMode = true;
    app.frame.reset();
    EXPECT_FALSE(app.IsDebugMode());
    EXPECT_FALSE(app.m_bDebugMode);
}

TEST_F(Application, TheGlobalTableOpensOnceOnTheActiveConnection)
{
    struct Case
    {
        const char* text;   // null deletes the table
        int result;
        const char* firstValue;   // null: no table afterwards
    };
    const Case cases[] = {
        {"SELECT 41 + 1 AS v", -208, "42"},
        // An open table stays: the new text is not even run.
        {"SELECT v FROM dbo.no_such_table", 0, "42"},
        {nullptr, 0, nullptr},
        {"SELECT v FROM dbo.no_such_table", 8009, nullptr},
        {"SELECT 'второй' AS v", -208, "второй"},
        {nullptr, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(none)");
        testsupport::ModalDriver driver;
        // The text that fails is reported once, by the table.
        if (c.result == 8009)
            driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
                EXPECT_NE(box.text.find("no_such_table"), std::string::npos) << box.text;
            });
        EXPECT_EQ(app.SetGlobalTable(c.text), c.result);
        EXPECT_TRUE(driver.AllHandled());
        sTable* table = app.GetGlobalTable();
        if (c.firstValue) {
            ASSERT_NE(table, nullptr);
            EXPECT_EQ(table->sqlManager(), app.GetActiveConnect());
            EXPECT_EQ(table->GetFldText(0), c.firstValue);
        } else {
            EXPECT_EQ(table, nullptr);
        }
    }
}

}
