// A browser and the dialog opened from it (33038) on a repository clone: the dialog's query
// made from the browser's, its view mode without the right to edit, and the browser showing
// the one row the dialog changed, as _SEEK asks. The browser's and the dialog's own views
// come later: recording views stand in for them.
#include "FrameApp.h"

#include <frame/CChildFrame.h>
#include <frame/sDialogFrames.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sTable.h>
#include <shell/sDialogDoc.h>
#include <shell/sDocTemplate.h>
#include <shell/sFormView.h>
#include <shell/sWindowDoc.h>
#include <stockroom/BRDialogForm.h>
#include <testing/TestDatabase.h>
#include <interpreter/aAlias.h>
#include <stockroom/CResourceManager.h>
#include <text/Format.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The fields of a record set's current row joined with ",", empty without a record set.
std::string RowOf(sTable* table)
{
    if (!table)
        return {};
    std::string row;
    for (int i = 0; i < table->getCount(); ++i)
        row += (i ? "," : "") + std::string(table->GetFldText(i));
    return row;
}

// A browser's view: it names the document's record set as its current record and its field
// manager (codes 25, 26), builds the key condition of a dialog's row from its first column
// (28), and records the messages and updates it gets with the row it would show: its own
// columns of the update's record set.
class RowsView : public sFormView
{
public:
    ViewKind GetViewKind() const override { return ViewKind::Browser; }
    // As a browser shows its first row: that row is the current one, and the document's
    // record set the view's own.
    void OnInitialUpdate() override
    {
        CLaunchpadDoc* document = GetDocument();
        if (sTable* table = document ? document->GetsTable() : nullptr; table && table->valid()) {
            table->MoveFirstEx();
            m_viewTable = table;
        }
    }
    std::intptr_t OnUserMsg(std::int32_t code, const ViewArg& argument) override
    {
        codes.push_back(code);
        CLaunchpadDoc* document = GetDocument();
        sTable* table = document ? document->GetsTable() : nullptr;
        if ((code == VC_CURRENT_RECORD || (code == VC_FIELD_MANAGER && namesFields)) && table
            && table->GetFields())
            if (ViewRecordQuery* query = argument.GetQuery<ViewRecordQuery>()) {
                query->result = table->GetFields();
                return code;
            }
        if (code == VC_KEY_CONDITION)
            if (ViewKeyCondition* key = argument.GetQuery<ViewKeyCondition>(); key && key->dialog) {
                key->condition = std::string("id = ") + key->dialog->GetFldBuffer(0);
                return code;
            }
        return sFormView::OnUserMsg(code, argument);
    }
    void OnUpdate(QWidget* sender, std::int32_t hint, const UpdateObject& object) override
    {
        CLaunchpadDoc* document = GetDocument();
        if (document && document->m_tempTable && document->GetsTable()) {
            hints.push_back(hint);
            sTable* row = document->m_tempTable;
            shown.clear();
            if (row->IsOnRow())
                for (int i = 0; i < document->GetsTable()->getCount(); ++i)
                    shown += (i ? "," : "") + row->GetFldText(i);
            from = object.GetDocument();
        }
        sFormView::OnUpdate(sender, hint, object);
    }
    bool namesFields = true;
    std::vector<std::int32_t> codes;
    std::vector<std::int32_t> hints;
    std::string shown;
    CLaunchpadDoc* from = nullptr;
};

// A dialog's view: it can always save; its save stores the edits and tells the browser, as
// a dialog's view does after it wrote the row.
class SavingView : public sFormView
{
public:
    // As a dialog shows its row: that row is the current one.
    void OnInitialUpdate() override
    {
        CLaunchpadDoc* document = GetDocument();
        if (sTable* table = document ? document->GetsTable() : nullptr; table && table->valid())
            table->MoveFirstEx();
    }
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
        if (auto* document = dynamic_cast<sDialogDoc*>(GetDocument())) {
            FrameApp::Outside(text::Format("UPDATE dbo.dialog_rows SET name = '%s' WHERE id = 1",
                                           written.c_str()));
            document->SetModifiedFlag(false);
            document->UpdateWindowDoc(CLaunchpadDoc::ActionEdit);
        }
        return 1;
    }
    // Storing the user's edits (hint 0x4000) fails while `refusesEdits` is set.
    void OnUpdate(QWidget* sender, std::int32_t hint, const UpdateObject& object) override
    {
        if (hint == HINT_SAVE_EDITS && refusesEdits)
            if (bool* stored = object.GetFlag())
                *stored = false;
        sFormView::OnUpdate(sender, hint, object);
    }
    std::string written = "Изменена";
    bool refusesEdits = false;
};

class BrowserDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FrameApp::Outside("DELETE FROM dbo.xobjects; DROP TABLE IF EXISTS dbo.dialog_rows; "
                          "CREATE TABLE dbo.dialog_rows (id int PRIMARY KEY, name varchar(20), "
                          "kind int); INSERT INTO dbo.dialog_rows VALUES (1, 'Первая', 1), "
                          "(2, 'Вторая', 1), (3, 'Третья', 2)");
        app.MakeFrame();
        app.GetMainFrame()->resize(960, 640);
        app.GetMainFrame()->show();
        app.SetDocTemplate(CLaunchpadApp::BrowserTemplate, &browsers);
        app.SetDocTemplate(CLaunchpadApp::DialogEditTemplate, &dialogs);
        BRDialogForm form;
        form.m_objectType = 1;
        form.m_objectName = "Строка";
        form.m_title = "Строка @id";
        form.m_windowTexts[1] = "SELECT id, name FROM dbo.dialog_rows WHERE id = @id";
        app.Save(form);
    }
    void TearDown() override
    {
        SetSeek(0);
        app.CloseAllLaunchpadDoc();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.SetDocTemplate(CLaunchpadApp::BrowserTemplate, nullptr);
        app.SetDocTemplate(CLaunchpadApp::DialogEditTemplate, nullptr);
        FrameApp::Outside("DELETE FROM dbo.xobjects; DROP TABLE IF EXISTS dbo.dialog_rows");
    }
    void SetSeek(int value)
    {
        std::string seek = "ALIAS _SEEK = " + std::to_string(value);
        app.GetFirstConnect()->sqlPrepare(seek.data(), true);
    }
    sWindowDoc* OpenBrowser(const char* name)
    {
        return dynamic_cast<sWindowDoc*>(
            app.OpenNewDocument(CLaunchpadDoc::CmdBrowser, name, 0, nullptr, nullptr, 0, false));
    }
    // The dialog of the browser's current row, opened as its edit command does.
    sDialogDoc* OpenDialog(CLaunchpadDoc* browser, const char* name)
    {
        app.SetActiveDocument(browser);
        return dynamic_cast<sDialogDoc*>(
            app.OpenNewDocument(33038, name, CLaunchpadDoc::ActionEdit, nullptr, nullptr, 0, false));
    }
    static RowsView* ViewOf(CLaunchpadDoc* document)
    {
        return document ? dynamic_cast<RowsView*>(document->GetActiveView()) : nullptr;
    }

    FrameApp app;
    sDocTemplate browsers{129, [] { return new sWindowDoc; }, [] { return new CChildFrame; },
                          MakeView<RowsView>, CLaunchpadDoc::CmdBrowser};
    sDocTemplate dialogs{129, [] { return new sDialogDoc; }, [] { return new sDialogEditFrame; },
                         MakeView<SavingView>, CLaunchpadDoc::CmdDialogEdit};
};

}

// A dialog opened from a browser without a name of its own reads the browser's query with
// every column and without its order, grouping and group condition, over the browser's row.
TEST_F(BrowserDialogs, ADialogWithoutANameTakesTheBrowsersQueryWithEveryColumn)
{
    app.SaveBrowser("Виды", "SELECT kind, max(id) AS id FROM dbo.dialog_rows GROUP BY kind "
                            "HAVING count(*) > 0 ORDER BY kind");
    sWindowDoc* browser = OpenBrowser("Виды");
    ASSERT_NE(browser, nullptr);
    sDialogDoc* dialog = OpenDialog(browser, "");
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->GetsTable(), nullptr);
    const std::string query = dialog->GetsTable()->GetDefaultSQL();
    EXPECT_NE(query.find("SELECT * FROM dbo.dialog_rows"), std::string::npos) << query;
    for (const char* clause : {"GROUP", "HAVING", "ORDER", "max("})
        EXPECT_EQ(query.find(clause), std::string::npos) << clause << " in " << query;
    EXPECT_EQ(dialog->GetWindowDoc(), browser);
    EXPECT_EQ(dialog->GetLinkManager(), browser->GetsTable()->GetFields());
}

// After the dialog's save the browser shows the changed row as _SEEK asks: nothing (0x8000),
// a repaint (0x08), its view told to refresh (0x02: 2037) or re-read (0x04: 2041), the
// dialog's record itself (0x01 by name, 0x80 by position), or the row read again by the key
// its view builds; a row that cannot be read again leaves a requery pending, a refetch in a
// tree. The browser's own record set is not read again.
TEST_F(BrowserDialogs, TheBrowserShowsTheRowTheDialogChangedAsSeekAsks)
{
    app.SaveBrowser("Строки", "SELECT id, name FROM dbo.dialog_rows ORDER BY id");
    struct Case
    {
        const char* what;
        bool tree;
        int source;   // of the browser's query: 0 the view's record set, 1 the field manager
                      // the view names, 2 nothing
        int seek;
        bool deleted;   // the row is gone when the dialog tells the browser
        bool updated;   // the view is updated with the edit
        const char* shown;
        std::int32_t code;   // a message the view gets, 0 none
        std::uint32_t pending;
    };
    const Case cases[] = {
        {"nothing", false, 0, 0x8000, false, false, "", 0, 0},
        {"a repaint", false, 0, 0x08, false, false, "", 0, 0},
        {"refresh", false, 0, 0x02, false, false, "", VC_REFRESH_WINDOWS, 0},
        {"re-read", false, 0, 0x04, false, false, "", VC_REREAD_RECORDSET, 0},
        {"the dialog's record", false, 0, 0x01, false, true, "1,Первая", 0, 0},
        {"the dialog's record by position", false, 0, 0x80, false, true, "1,Первая", 0, 0},
        {"the row read again", false, 0, 0, false, true, "1,Изменена", 0, 0},
        {"a lost row", false, 0, 0, true, false, "", 0, CLaunchpadDoc::ActionRequery},
        {"a lost row in a tree", true, 0, 0, true, false, "", 0, CLaunchpadDoc::ActionRefetch},
        {"the row read by the view's field manager", false, 1, 0, false, true, "1,Изменена", 0,
         0},
        {"a view naming no field manager", false, 2, 0, false, false, "", 0,
         CLaunchpadDoc::ActionRequery},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameApp::Outside("INSERT INTO dbo.dialog_rows VALUES (1, 'Первая', 1) ON CONFLICT (id) "
                          "DO UPDATE SET name = 'Первая'");
        sWindowDoc* browser = OpenBrowser("Строки");
        ASSERT_NE(browser, nullptr);
        // The tree's own view comes later; the document is marked as a tree's.
        if (c.tree)
            browser->m_showOptions |= CLaunchpadDoc::TreeWindow;
        RowsView* view = ViewOf(browser);
        ASSERT_NE(view, nullptr);
        sDialogDoc* dialog = OpenDialog(browser, "Строка");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(RowOf(dialog->GetsTable()), "1,Первая");
        view->codes.clear();
        browser->ClrBitAction(CLaunchpadDoc::ActionPending);

        if (c.deleted)
            FrameApp::Outside("DELETE FROM dbo.dialog_rows WHERE id = 1");
        else
            FrameApp::Outside("UPDATE dbo.dialog_rows SET name = 'Изменена' WHERE id = 1");
        if (c.source) {
            view->m_viewTable = nullptr;
            view->namesFields = c.source == 1;
        }
        SetSeek(c.seek);
        dialog->UpdateWindowDoc(CLaunchpadDoc::ActionEdit);

        EXPECT_EQ(sSqlManager::Get_Seek(0), 0);
        EXPECT_EQ(!view->hints.empty(), c.updated);
        if (c.updated && !view->hints.empty()) {
            EXPECT_EQ(view->hints.back(), static_cast<std::int32_t>(CLaunchpadDoc::ActionEdit));
            EXPECT_EQ(view->from, dialog);
            EXPECT_EQ(browser->m_action & CLaunchpadDoc::ActionMask, CLaunchpadDoc::ActionEdit);
        }
        EXPECT_EQ(view->shown, c.shown);
        EXPECT_EQ(browser->m_tempTable, nullptr);
        const bool sent =
            std::find(view->codes.begin(), view->codes.end(), c.code) != view->codes.end();
        EXPECT_EQ(sent, c.code != 0);
        EXPECT_EQ(browser->m_action & (CLaunchpadDoc::ActionRequery | CLaunchpadDoc::ActionRefetch),
                  c.pending);
        // The browser's own record set is not read again: its row stays as first read.
        if (!browser->IsTree()) {
            sTable* table = browser->GetsTable();
            ASSERT_NE(table, nullptr);
            table->MoveFirstEx();
            EXPECT_EQ(RowOf(table), "1,Первая");
        }
        browser->CloseDocument();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A changed dialog saved as it closes (_SEEK 0x800: without asking) tells its browser,
// which shows the row the dialog wrote without reading its own record set again.
TEST_F(BrowserDialogs, AfterTheDialogSavesTheBrowserShowsItsRowAlone)
{
    app.SaveBrowser("Строки", "SELECT id, name FROM dbo.dialog_rows ORDER BY id");
    sWindowDoc* browser = OpenBrowser("Строки");
    ASSERT_NE(browser, nullptr);
    sDialogDoc* dialog = OpenDialog(browser, "Строка");
    ASSERT_NE(dialog, nullptr);
    dialog->SetModifiedFlag(true);
    SetSeek(0x800);
    auto* frame = dynamic_cast<CChildFrame*>(dialog->GetChildFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    RowsView* view = ViewOf(browser);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->shown, "1,Изменена");
    sTable* table = browser->GetsTable();
    table->MoveFirstEx();
    EXPECT_EQ(RowOf(table), "1,Первая");
}

// A dialog comes up in view mode only when a restriction row takes the right to edit (9)
// from its user; without one, or while rights are not checked, it keeps the edit mode it
// was asked for.
TEST_F(BrowserDialogs, ADialogIsInViewModeOnlyWithoutTheRightToEdit)
{
    app.SaveBrowser("Строки", "SELECT id, name FROM dbo.dialog_rows ORDER BY id");
    const std::string login = testsupport::TestDatabaseLogin();
    struct Case
    {
        int checksRights;
        bool restricted;
        std::uint32_t action;
    };
    const Case cases[] = {
        {1, false, CLaunchpadDoc::ActionEdit},
        {1, true, CLaunchpadDoc::ActionView},
        {0, true, CLaunchpadDoc::ActionEdit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.checksRights << " " << c.restricted);
        FrameApp::Outside("DELETE FROM dbo.xuser_permissions");
        if (c.restricted)
            FrameApp::Outside(text::Format(
                "INSERT INTO dbo.xobjectuser (objectusername) SELECT '%s' WHERE NOT EXISTS "
                "(SELECT 1 FROM dbo.xobjectuser WHERE objectusername = '%s'); "
                "INSERT INTO dbo.xuser_permissions SELECT u.id_objectuser, p.id_permission, "
                "'Строка' FROM dbo.xobjectuser u, dbo.xpermissions p WHERE u.objectusername = "
                "'%s' AND p.id_objecttype = 1 AND p.id_permissiontype = 9",
                login.c_str(), login.c_str(), login.c_str()));
        // The rights are read as the items are loaded again.
        app.ResourceManager().SetUserPermitionsStatus(c.checksRights);
        app.SetResourceDB(true);
        sWindowDoc* browser = OpenBrowser("Строки");
        ASSERT_NE(browser, nullptr);
        sDialogDoc* dialog = OpenDialog(browser, "Строка");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->m_action & CLaunchpadDoc::ActionMask, c.action);
        app.CloseAllLaunchpadDoc();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    app.ResourceManager().SetUserPermitionsStatus(0);
    FrameApp::Outside("DELETE FROM dbo.xuser_permissions");
}

// A dialog whose edits do not pass answers 1 to its events without calling its procedure,
// except the events that run without saving (activation, 42).
TEST_F(BrowserDialogs, ADialogWhoseEditsDoNotPassRunsNoProcedure)
{
    FrameApp::Outside("DROP TABLE IF EXISTS dbo.dialog_events; "
                      "CREATE TABLE dbo.dialog_events (code int)");
    std::string setUp = "PROC D:Строка = { (ev_code, ev_value, ev_field, ev_text); "
                        "INSERT INTO dbo.dialog_events VALUES (ev_code[?]) }";
    app.GetFirstConnect()->sqlPrepare(setUp.data(), true);
    app.SaveBrowser("Строки", "SELECT id, name FROM dbo.dialog_rows ORDER BY id");
    sWindowDoc* browser = OpenBrowser("Строки");
    ASSERT_NE(browser, nullptr);
    sDialogDoc* dialog = OpenDialog(browser, "Строка");
    ASSERT_NE(dialog, nullptr);
    dialog->HasResourceProcedure();
    ASSERT_TRUE(dialog->IsResourceProcedure());
    auto* view = dynamic_cast<SavingView*>(dialog->GetActiveView());
    ASSERT_NE(view, nullptr);
    struct Case
    {
        bool refuses;
        int code;
        int result;
        const char* calls;
    };
    const Case cases[] = {
        {true, 7, 1, "0"},
        {true, 4, 1, "0"},
        {true, 42, 1, "1"},
        {false, 7, 1, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        FrameApp::Outside("DELETE FROM dbo.dialog_events");
        view->refusesEdits = c.refuses;
        EXPECT_EQ(dialog->DoResourceProcedure(c.code, -1, nullptr), c.result);
        EXPECT_EQ(FrameApp::OutsideValue(text::Format(
                      "SELECT count(*) FROM dbo.dialog_events WHERE code = %d", c.code)),
                  c.calls);
    }
    view->refusesEdits = false;
    std::string drop = "FREEPROC D:Строка";
    app.GetFirstConnect()->sqlPrepare(drop.data(), true);
    FrameApp::Outside("DROP TABLE dbo.dialog_events");
}
