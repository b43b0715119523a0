// The browser window's test fixture on a repository clone with the demo's client table and
// dialog: the clients' browser stored and opened by the BROWSER statement, its cells, rows,
// record dialog and the browser object's rights.
#pragma once
#include "FrameApp.h"
#include "KeyInput.h"

#include <browsers/BrowserTemplate.h>
#include <browsers/sWindow.h>
#include <demo/DemoApplication.h>
#include <forms/DialogTemplates.h>
#include <forms/sDialog.h>
#include <forms/sInputLine.h>
#include <frame/CChildFrame.h>
#include <gatehouse/CPermissions.h>
#include <grid/sShowTable.h>
#include <interpreter/sSqlManager.h>
#include <quordata/CDatabaseEx.h>
#include <shell/CLaunchpadApp.h>
#include <shell/sDialogDoc.h>
#include <shell/sDocTemplate.h>
#include <stockroom/BRBrowserForm.h>
#include <stockroom/CResourceManager.h>
#include <testing/TestDatabase.h>
#include <ui/QtText.h>

#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace browsertest {

// SetUp builds the application, its frame and the demo, adds two client rows and stores the
// browser object through SaveClients. A test then calls Open, which runs the statement, finds the
// document in the browser template and hands back its view for the static helpers to read.
// statusLine, menuText and windowType are read only while SaveClients fills the form, so a test
// that changes one must call SaveClients again before Open. TearDown closes the documents before
// it clears the demo they show.
inline constexpr char Clients[] = "CLIENTS";
// The six bits make 0x2607, which SaveClients stores in m_secondOptions.
inline constexpr std::uint32_t ClientsMask = 0x1 | 0x2 | 0x4 | 0x200 | 0x400 | 0x2000;

inline void GrabWindow(QWidget& widget, const char* name)
{
    // save() does not create folders, so on a fresh checkout the picture would fail without this;
    // an existing folder is no error.
    QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
    EXPECT_TRUE(widget.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/")
                                   + QString::fromLatin1(name)));
}

// A view that waits for a chosen record as a look-up field does.
class LookupReceiver : public sFormView
{
public:
    // The notice ends here with 1 and does not reach sFormView; other messages go on to the base.
    // `codes` grows in order of arrival, while `chosen` holds the latest document only.
    std::intptr_t OnViewMessage(std::uint32_t message, std::int32_t code,
                                const ViewArg& argument) override
    {
        if (message == UM_VIEW_NOTICE) {
            codes.push_back(code);
            chosen = argument.GetDocument();
            return 1;
        }
        return sFormView::OnViewMessage(message, code, argument);
    }
    std::vector<std::int32_t> codes;
    // Not owned: use it only while that document is open.
    CLaunchpadDoc* chosen = nullptr;
};

class BrowserWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // What an interrupted run left behind goes first, or it would mix with the new rows.
        FrameApp::ClearDemo();
        FrameApp::Outside("DROP TABLE IF EXISTS dbo.demo_client; DELETE FROM dbo.xuser_permissions");
        app.ResourceManager().SetUserPermitionsStatus(1);
        app.MakeFrame();
        app.GetMainFrame()->resize(1000, 700);
        app.GetMainFrame()->show();
        CDatabaseEx database;
        // A fatal failure here skips the test body, yet TearDown still runs.
        ASSERT_TRUE(database.OpenEx(testsupport::TestConnectString().c_str()));
        std::string message;
        ASSERT_EQ(demo::MakeDemoApplication(database, message, demo::TestMovements), demo::Outcome::Made) << message;
        // The second row leaves birth and amount NULL, so tests have empty cells to read.
        FrameApp::Outside("INSERT INTO dbo.demo_client (name, birth, amount, kind) VALUES "
                          "('Петров', '1980-03-15', 1234.50, 1), ('Сидоров', NULL, NULL, 2)");
        SaveClients(ClientsMask);
    }
    void TearDown() override
    {
        // The hook is static: a replacement made by one test would otherwise stay for the next.
        CLaunchpadDoc::s_heldModifiers = savedModifiers;
        app.CloseAllLaunchpadDoc();
        // Qt destroys objects given to deleteLater only when this event is delivered, and no event
        // loop runs here to do it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.ResourceManager().SetUserPermitionsStatus(0);
        FrameApp::Outside("DELETE FROM dbo.xuser_permissions");
        FrameApp::ClearDemo();
    }
    // The clients' browser: the identity a key column, the name titled, the demo's dialog;
    // or the columns given.
    void SaveClients(std::uint32_t mask, const char* sql = nullptr,
                     std::vector<RIBColForm> columns = {})
    {
        // A null `sql` or an empty `columns` takes the default, so an empty list cannot ask for a
        // browser without columns.
        BRBrowserForm form;
        form.m_objectType = 2;
        form.m_objectName = Clients;
        form.m_title = "Клиенты";
        form.m_dialogName = demo::ClientDialog;
        form.m_statusLineName = statusLine;
        form.m_secondOptions = static_cast<std::int32_t>(mask);
        form.m_windowRect = {0, 0, 640, 360};
        form.m_windowTexts[1] =
            sql ? sql : "SELECT id, name, birth, amount, kind FROM dbo.demo_client ORDER BY id";
        // Same order as the five fields of the default statement; a test with its own statement
        // passes its own columns.
        form.m_columns = {{0x1, 6, "Код"}, {0, 20, "Фамилия"}, {0, 12, "Рождение"},
                          {0, 10, "Сумма"}, {0, 4, "Вид"}};
        if (!columns.empty())
            form.m_columns = std::move(columns);
        if (!menuText.empty())
            form.m_windowTexts[6] = menuText;
        form.m_listOptions = windowType;
        app.Save(form);
        app.SetResourceDB(true);
    }
    // `script` is taken by value because sqlPrepare gets a writable buffer.
    int Run(std::string script) { return app.GetFirstConnect()->sqlPrepare(script.data(), true); }
    // The browser opened by the statement; its view, or null.
    sWindow* Open()
    {
        // Any result but 0 counts as not opened. Null also comes back when the document is not
        // found or its active view is no sWindow, so callers check it.
        if (Run(std::string("BROWSER ") + Clients) != 0)
            return nullptr;
        QCoreApplication::processEvents();
        CLaunchpadDoc* document = browsers.Template().FindDocument(CLaunchpadDoc::CmdBrowser, Clients);
        auto* view = document ? dynamic_cast<sWindow*>(document->GetActiveView()) : nullptr;
        if (view) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
        }
        QCoreApplication::processEvents();
        return view;
    }
public:
    static std::string Cell(sWindow& view, int row, int column)
    {
        // The caller has checked that the view exists and passes indexes inside the grid.
        sShowTable* grid = view.Grid();
        return grid->GetText(grid->GetColumnInfo(static_cast<short>(column)), grid->GetRecord(row));
    }
protected:
    static std::string Row(const char* id)
    {
        // A NULL name reads as "<null>", which keeps it apart from an empty one.
        return FrameApp::OutsideValue(std::string("SELECT coalesce(name, '<null>') FROM "
                                                  "dbo.demo_client WHERE id = ")
                                      + id);
    }
    // The dialog of the browser's held dialog document, shown.
    static sDialog* DialogOf(CLaunchpadDoc* document)
    {
        // A missing document, another kind of frame and another kind of view all end in null.
        auto* frame = document ? dynamic_cast<CChildFrame*>(document->GetChildFrame()) : nullptr;
        if (!frame)
            return nullptr;
        frame->show();
        QCoreApplication::processEvents();
        return dynamic_cast<sDialog*>(frame->GetActiveView());
    }
    static void Type(sDialog& dialog, int field, const QString& text)
    {
        auto* line = dynamic_cast<sInputLine*>(dialog.FindWindowA(static_cast<std::int16_t>(field)));
        // A failed ASSERT leaves only this helper; the test itself goes on.
        ASSERT_NE(line, nullptr);
        line->setFocus();
        line->selectAll();
        // The old text goes by a key stroke too, so an empty `text` leaves an emptied field.
        QTest::keyClick(line, Qt::Key_Delete);
        TypeKeys(line, text);
    }
    static void Press(sDialog& dialog, int button)
    {
        QPushButton* push = dialog.Button(button);
        ASSERT_NE(push, nullptr);
        // click() on a disabled button does nothing, and the test would fail later for no visible
        // reason.
        ASSERT_TRUE(push->isEnabled()) << button;
        push->click();
        QCoreApplication::processEvents();
    }
    // The browser object's rights as a user has them who is refused the function.
    void Refuse(int function, const char* object = Clients)
    {
        // The user is added once however often this runs; type 2 is the m_objectType SaveClients
        // stores.
        FrameApp::Outside(
            "INSERT INTO dbo.xobjectuser (objectusername) SELECT 'reader' WHERE NOT EXISTS "
            "(SELECT 1 FROM dbo.xobjectuser WHERE objectusername = 'reader');"
            "INSERT INTO dbo.xuser_permissions SELECT u.id_objectuser, p.id_permission, "
            "'" + std::string(object) + "' FROM dbo.xobjectuser u, dbo.xpermissions p WHERE "
            "u.objectusername = 'reader' AND p.id_objecttype = 2 AND p.id_permissiontype = "
            + std::to_string(function));
        CPermissions* rights = app.ResourceManager().GetPermissions(2, object);
        ASSERT_NE(rights, nullptr);
        // Loads the rights under the name "reader" over the application's own connection, so no
        // second login is needed.
        ASSERT_TRUE(rights->Load(app.GetFirstConnect(), nullptr, 2, object, "reader"));
    }

    std::string statusLine;
    // The browser object's context menu text and window type.
    std::string menuText;
    std::int32_t windowType = 1;
    // Declared before the templates that refer to it: members are built in this order and
    // destroyed in reverse.
    FrameApp app;
    forms::DialogTemplates dialogs{app};
    browsers::BrowserTemplate browsers{app};
    // Copied when the fixture is built, before a test body can replace the hook.
    std::function<std::uint32_t()> savedModifiers = CLaunchpadDoc::s_heldModifiers;
};

}
