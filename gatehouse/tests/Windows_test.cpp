// The access-rights manager and its dialogs offscreen on a seeded repository: a function
// granted and revoked by its check box, a refused grant, both tabs and every dialog grabbed;
// the entry points: the right to the manager checked by each, the data-source prompt of a
// closed connection, the text of gatehouseinterface.
#include "CDlgCopy_p.h"
#include "CDlgMain_p.h"
#include "CListObjects_p.h"
#include "CListPermissions_p.h"
#include "CListPriviledgedRoles_p.h"
#include "CListUsers_p.h"
#include "CPageCommon_p.h"
#include "CPagePriviledgedRoles_p.h"
#include "ChooserDialogs_p.h"
#include "PermissionGarbage_p.h"
#include "RoleDialogs_p.h"

#include <gatehouse/CPRoleManager.h>
#include <gatehouse/Exports.h>
#include <gatehouse/LibraryFrame.h>
#include <gatehouse/TPOptions.h>

#include <odbc/CDatabase.h>
#include <quorcore/CErrorHandler.h>
#include <quorcore/CTab.h>
#include <testing/DatabaseQuery.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>

#include <QDir>
#include <QLibrary>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::QueryValue;

// Covers the trigger and role statements below, which are PostgreSQL syntax.
constexpr odbc::TextDialect Native = odbc::TextDialect::Native;

// A failed ASSERT here leaves only this helper; the calling test goes on with its other checks.
// The path is joined from string literals, so QUOR_TEST_PICTURES has to be defined as a quoted
// literal.
void Save(QWidget& window, const char* name)
{
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(window.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/") + QLatin1String(name)
                                   + QStringLiteral(".png")));
}

// Closes the dialog as its Cancel button does, after a grab.
template <class Dialog>
void GrabAndCancel(testsupport::ModalDriver& driver, const char* name)
{
    // This only queues the handler; it runs when a dialog of the given type opens, so the call has
    // to come before DoModal. The name is kept as a pointer until then, which string literals
    // satisfy.
    driver.HandleDialog<Dialog>([name](Dialog& dialog) {
        Save(dialog, name);
        dialog.reject();
    });
}

// Seeds one policy and one role, so that the lists of both tabs and the choosers have something to
// show, and registers the connecting user in advance, so a grant finds an existing id.
class Windows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
        db.ExecuteSQL(
            "INSERT INTO dbo.xobjects (id_objecttype, objectname, description) VALUES "
            "  (1, 'Orders', 'Заказы'), (1, 'Invoices', 'Счета');"
            "INSERT INTO dbo.xobjectuser (objectusername) SELECT current_user;"
            "INSERT INTO dbo.xpolicy (policyname, policycomment) VALUES ('Clerks', 'Кассиры');"
            "INSERT INTO dbo.xpriviledgedroles VALUES ('Касса', 'Деньги');",
            Native);
        // Dialogs opened directly by a test depend on this current connection. The entry points
        // receive theirs as an argument and leave the current one null when they return.
        gatehouse::SetCurrentConnection(&db);
    }
    // Clears the pointer while db still exists, including when an entry point has already set it
    // to null.
    void TearDown() override { gatehouse::SetCurrentConnection(nullptr); }

    // The result is text, so counts are compared with strings such as "1".
    std::string Value(const std::string& sql) { return QueryValue(db, sql, Native); }

    CDatabase db;
};

// The result is -1 for a function the list does not have; callers assert before using it as a row.
int RowOfFunction(const CListPermissions& list, int function)
{
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (list.GetRow(row)->function == function)
            return row;
    return -1;
}

// Going through the model makes a click run the grant or revoke, with its database write, before
// this returns.
void Click(CListPermissions& list, int row, bool check)
{
    list.model()->setData(list.model()->index(row, 0), check ? Qt::Checked : Qt::Unchecked,
                          Qt::CheckStateRole);
}

// Reads the box as displayed, so a refused grant can be told apart from the stored rows, which the
// tests query separately.
bool IsChecked(const CListPermissions& list, int row)
{
    return list.GetItemState(row, LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
}

TEST_F(Windows, TheManagerGrantsAndRevokesByTheCheckBoxes)
{
    const std::string rows = "SELECT count(*) FROM dbo.xuser_permissions up JOIN "
                             "dbo.xpermissions p USING (id_permission) WHERE "
                             "up.objectname = 'Orders' AND p.id_permissiontype = 4";
    testsupport::ModalDriver driver;
    // The manager is modal, so the checks live in this handler, which runs inside the UP_Interface
    // call at the end of the test. Rejecting the window is what lets that call return.
    driver.HandleDialog<CDlgMain>([&](CDlgMain& window) {
        auto* page = dynamic_cast<CPageCommon*>(window.Page());
        ASSERT_NE(page, nullptr);
        std::string object;
        // UP_Interface gets type 1 and the name orders in lower case, and the manager opens with
        // Orders selected.
        EXPECT_EQ(page->Objects().GetSelectedObject(&object), 1);
        EXPECT_EQ(object, "Orders");
        ASSERT_NE(page->Types(), nullptr);
        EXPECT_EQ(page->Types()->GetCurData(), 1);
        // The last entry of the type box carries type 6 as its data, so the data and not the
        // position tells the type.
        EXPECT_EQ(page->Types()->itemData(page->Types()->count() - 1).toInt(), 6);

        CListUsers& users = page->Users();
        const int me = users.FindUser(testsupport::TestDatabaseLogin().c_str(), 0);
        ASSERT_GE(me, 0);
        // The functions act on the selected user, so one is selected before the list is expected
        // to be enabled.
        users.SetItemState(me, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        CListPermissions& functions = page->Functions();
        const int add = RowOfFunction(functions, 4);
        ASSERT_GE(add, 0);
        EXPECT_TRUE(functions.isEnabled());

        Click(functions, add, true);
        EXPECT_TRUE(IsChecked(functions, add));
        // Box and table are checked together after each click: a tick has to mean a stored row,
        // and a cleared box none.
        EXPECT_EQ(Value(rows), "1");
        Click(functions, add, false);
        EXPECT_FALSE(IsChecked(functions, add));
        EXPECT_EQ(Value(rows), "0");

        // The server refuses the row: the box stays clear.
        db.ExecuteSQL("CREATE FUNCTION pg_temp.refuse() RETURNS trigger LANGUAGE plpgsql AS "
                      "'BEGIN RAISE EXCEPTION ''refused''; END';"
                      "CREATE TRIGGER refuse BEFORE INSERT ON dbo.xuser_permissions FOR EACH "
                      "ROW EXECUTE FUNCTION pg_temp.refuse()",
                      Native);
        // A second driver answers the error box that appears while the outer driver's handler is
        // still running.
        testsupport::ModalDriver inner;
        inner.AnswerMessageBox(IDOK);
        Click(functions, add, true);
        EXPECT_FALSE(IsChecked(functions, add));
        EXPECT_EQ(Value(rows), "0");
        // The trigger is removed at once, so that it affects nothing but this one click.
        db.ExecuteSQL("DROP TRIGGER refuse ON dbo.xuser_permissions", Native);

        Save(window, "CDlgMain");
        Save(*page, "CPageCommon");
        window.SelectTab(1);
        // Page gives the page of the tab now selected, so it is fetched and cast again after each
        // switch; the earlier page pointer is not used past this point.
        auto* roles = dynamic_cast<CPagePriviledgedRoles*>(window.Page());
        ASSERT_NE(roles, nullptr);
        EXPECT_EQ(roles->Roles().GetItemCount(), 1);
        Save(window, "CDlgMain-roles");
        Save(*roles, "CPagePriviledgedRoles");
        // Back on the rights tab the page starts afresh in the users mode.
        window.SelectTab(0);
        auto* again = dynamic_cast<CPageCommon*>(window.Page());
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->GetMode(), 0);
        window.reject();
    });
    // Runs the handler above from start to end, since the call returns only when the window
    // closes.
    EXPECT_EQ(UP_Interface(&db, 1, "orders"), 0);
    // SetUp had set a current connection, so null here shows that the entry point clears it at the
    // end and does not restore the former one.
    EXPECT_EQ(gatehouse::CurrentConnection(), nullptr);
}

TEST_F(Windows, EveryDialogOpens)
{
    // One driver serves the whole test. Each handler is queued just before the dialog that needs
    // it is opened.
    testsupport::ModalDriver driver;
    GrabAndCancel<CDlgEditPolicy>(driver, "CDlgEditPolicy");
    CDlgEditPolicy(nullptr).DoModal();
    driver.HandleDialog<CDlgPolicyList>([](CDlgPolicyList& dialog) {
        Save(dialog, "CDlgPolicyList");
        // Sends the OK command as the button would, so the dialog's own acceptance code runs and
        // fills its result fields.
        dialog.SendCommand(IDOK);
    });
    CDlgPolicyList policies(nullptr);
    EXPECT_EQ(policies.DoModal(), IDOK);
    // The handler selects nothing, so OK by itself returns the only seeded policy.
    EXPECT_EQ(policies.m_strPolicyName, "Clerks");
    driver.HandleDialog<CDlgUsersList>([](CDlgUsersList& dialog) {
        Save(dialog, "CDlgUsersList");
        dialog.SendCommand(IDOK);
    });
    CDlgUsersList users(nullptr, true);
    // The login is put in before opening and has to come out again after OK: the dialog marks the
    // given users and returns the marked ones. The list owns its items through unique_ptr.
    users.m_Items.Add(std::make_unique<CDlgUsersList::TUserData>(
        testsupport::TestDatabaseLogin(), 0));
    EXPECT_EQ(users.DoModal(), IDOK);
    ASSERT_EQ(users.m_Items.Count(), 1);
    // First returns the item by its base type, so the cast restores the type that was added above.
    EXPECT_EQ(static_cast<CDlgUsersList::TUserData*>(users.m_Items.First())->m_strUserName,
              testsupport::TestDatabaseLogin());

    GrabAndCancel<CDlgCopy>(driver, "CDlgCopy");
    bool registered = false;
    EXPECT_FALSE(CopyPermissionsDialog(nullptr, true, registered));
    GrabAndCancel<CDlgGarbageCollect>(driver, "CDlgGarbageCollect");
    // The garbage dialog is reached through its entry point, which checks the right to the manager
    // first; cancelling gives false.
    EXPECT_FALSE(xCollectGarbage(&db, nullptr));
    GrabAndCancel<CDlgCreatePrivRole>(driver, "CDlgCreatePrivRole");
    CDlgCreatePrivRole(nullptr).DoModal();
    GrabAndCancel<CDlgLogins>(driver, "CDlgLogins");
    CDlgLogins(nullptr, "Касса", nullptr).DoModal();

    // The login fixed: its choice is off; a password typed twice differently keeps the
    // dialog open.
    driver.HandleDialog<CDlgAddRoleUser>([](CDlgAddRoleUser& dialog) {
        // 7047 is the choice of the login, switched off because m_bLoginChoice is false. 7045 and
        // 7049 are the two password fields that have to agree.
        EXPECT_FALSE(dialog.GetDlgItem(7047)->isEnabled());
        qobject_cast<QLineEdit*>(dialog.GetDlgItem(7045))->setText(QStringLiteral("один"));
        qobject_cast<QLineEdit*>(dialog.GetDlgItem(7049))->setText(QStringLiteral("два"));
        Save(dialog, "CDlgAddRoleUser");
        dialog.SendCommand(IDOK);
        // OK with different passwords shows the message queued below and returns here with the
        // dialog still open. After the second field is corrected, the next OK closes it.
        EXPECT_TRUE(dialog.isVisible());
        qobject_cast<QLineEdit*>(dialog.GetDlgItem(7049))->setText(QStringLiteral("один"));
        dialog.SendCommand(IDOK);
    });
    // Queued after the dialog's handler but before DoModal, because the box appears while that
    // handler is running.
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& request) {
        EXPECT_EQ(request.text, "Неверно введен пароль!");
    });
    CDlgAddRoleUser add(nullptr, "Касса", nullptr);
    // The fields are set before DoModal, which is when the dialog takes its title, login and
    // choice from them.
    add.m_strTitle = "Введите новый пароль";
    add.m_strLogin = "teller";
    add.m_bLoginChoice = false;
    EXPECT_EQ(add.DoModal(), IDOK);
    EXPECT_EQ(add.m_strPassword, "один");

    // The activation's prompt: Cancel is code 5 with no detail.
    db.ExecuteSQL("INSERT INTO dbo.xlogins_roles SELECT 'Касса', session_user, 1", Native);
    GrabAndCancel<CDlgPassword>(driver, "CDlgPassword");
    // The cancelled prompt is followed by a notice, so two answers are queued: one for the dialog
    // and one for the box.
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& request) {
        EXPECT_EQ(request.text, "Операция прервана пользователем!");
    });
    CPRoleManager manager(&db, nullptr, true);
    EXPECT_FALSE(manager.Activate("Касса", nullptr));
    EXPECT_EQ(manager.GetErrorCode(), CPRoleManager::ErrorCancelled);
}

TEST_F(Windows, EntryPointsCheckTheRightAndLendTheirConnection)
{
    // A closed connection: the registered prompt gives one, closed again at the end.
    int prompts = 0;
    // The former prompt is kept and put back later. This lambda refers to local variables of the
    // test, so it must not stay registered after the test ends.
    odbc::ConnectPrompt previous = odbc::SetConnectPrompt([&](std::string& connect) {
        ++prompts;
        // The prompt fills in the connect string and returns true to accept it; false means that
        // the user cancelled.
        connect = "ODBC;" + testsupport::TestConnectString();
        return true;
    });
    CDatabase* seen = nullptr;
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CDlgMain>([&](CDlgMain& window) {
            // The current connection is looked at while the window is open, the only time the
            // entry point lends it.
            seen = gatehouse::CurrentConnection();
            EXPECT_TRUE(seen && seen->IsOpen());
            window.reject();
        });
        CDatabase closed;
        // An unopened database leads to the prompt just as a null one does in the calls below. It
        // must be closed again on return, although it was needed for the window.
        EXPECT_EQ(UP_Interface(&closed, 6, nullptr), 0);
        EXPECT_FALSE(closed.IsOpen());
    }
    // Exactly one prompt: the connection obtained is used for the right check and the window
    // without asking again.
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(gatehouse::CurrentConnection(), nullptr);

    // Cancelled, or no prompt at all: nothing opens, nothing is shown.
    odbc::SetConnectPrompt([](std::string&) { return false; });
    EXPECT_EQ(UP_Interface(nullptr, 1, "Orders"), 0);
    odbc::SetConnectPrompt({});
    EXPECT_EQ(UP_Interface(nullptr, 1, "Orders"), 0);
    EXPECT_EQ(gatehouse::CurrentConnection(), nullptr);
    odbc::SetConnectPrompt(previous);

    // A login without the right to the manager is refused by every entry point.
    const std::string login = "plain_" + testsupport::TestDatabaseName();
    // The login gets full row access to the tables, so a refusal below comes from the missing
    // right to the manager and not from a table privilege.
    db.ExecuteSQL(("CREATE ROLE " + login + " LOGIN PASSWORD 'pw';"
                   "GRANT SELECT, INSERT, DELETE ON ALL TABLES IN SCHEMA dbo TO " + login)
                      .c_str(),
                  Native);
    {
        CDatabase plain;
        ASSERT_TRUE(plain.OpenEx(
            testsupport::ServerConnectString(testsupport::TestDatabaseName(), login, "pw")
                .c_str()));
        testsupport::ModalDriver driver;
        const auto denied = [](const ui::MessageBoxRequest& request) {
            EXPECT_EQ(request.text,
                      "У Вас нет разрешения на вход в интерфейс разграничения прав доступа!");
        };
        // Five answers serve six refused calls: the last UP_GetOptions passes 0 where the earlier
        // one passes 1, and it is refused without a message.
        for (int i = 0; i < 5; ++i)
            driver.AnswerMessageBox(IDOK, denied);
        EXPECT_EQ(UP_Interface(&plain, 1, "Orders"), 0);
        EXPECT_EQ(UP_GetOptions(&plain, 1, nullptr), nullptr);
        EXPECT_FALSE(UP_CopyPermissionsDlg(&plain, nullptr));
        EXPECT_FALSE(UP_CopyPermissions(&plain, nullptr, 1, 1, 0, 0, 0, 0, 1, 0));
        EXPECT_FALSE(xCollectGarbage(&plain, nullptr));
        EXPECT_EQ(UP_GetOptions(&plain, 0, nullptr), nullptr);
        EXPECT_EQ(gatehouse::CurrentConnection(), nullptr);
        // Counted over the administrator's connection, this shows that the refused copy wrote
        // nothing.
        EXPECT_EQ(Value("SELECT count(*) FROM dbo.xuser_permissions"), "0");
    }
    // By now plain is closed by the end of its block. The table grants have to go before
    // PostgreSQL lets the role be dropped.
    db.ExecuteSQL(("DROP OWNED BY " + login + "; DROP ROLE " + login).c_str(), Native);

    // The administrator: options given, a copy without a target refused by the copier.
    EXPECT_EQ(UP_GetOptions(&db, 1, nullptr), &gatehouse::GlobalOptions());
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& request) {
        EXPECT_EQ(request.text, "Исходные данные некорректны! Операция отменена.");
    });
    // The same call as for the plain login except that the ninth argument is 0 here; it passes the
    // right check and stops at the copier's own check of its data.
    EXPECT_FALSE(UP_CopyPermissions(&db, nullptr, 1, 1, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(gatehouse::CurrentConnection(), nullptr);
}

// Loads the library at run time and looks the entry points up by plain name, as a host program
// does, which works only while they are exported without C++ name mangling.
TEST(EntryPoints, AreFoundByNameInTheLibraryFile)
{
    QLibrary library(QStringLiteral(GATEHOUSE_LIBRARY_FILE));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    // Equal addresses show that the loaded file is the one this test is linked with, not a second
    // copy with its own state. The casts make the two pointer types comparable.
    EXPECT_EQ(reinterpret_cast<void*>(library.resolve("UP_Interface")),
              reinterpret_cast<void*>(&UP_Interface));
    for (const char* name : {"gatehouseinterface", "UP_GetOptions", "UP_CopyPermissionsDlg",
                             "UP_CopyPermissions", "xCollectGarbage"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(library.resolve(name), nullptr);
    }
}

TEST(InterfaceText, TypeDigitCommaAndName)
{
    // The text may be null, which is one of the cases.
    struct Case
    {
        const char* text;
        int type;
        const char* name;
    };
    // Only one digit is read as the type, so "11,Name" gives 1, and the name starts after the
    // comma. Text without a digit gives type 0, while null, empty or blank text gives -1. Blanks
    // around the digit and before the name are dropped.
    const Case cases[] = {
        {"1, Form1", 1, "Form1"}, {"6", 6, ""},     {"11,Name", 1, "Name"}, {"", -1, ""},
        {nullptr, -1, ""},        {"   ", -1, ""},  {" 2 ,  Список", 2, "Список"},
        {"x,Name", 0, "Name"},    {"3,", 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        // Neither starting value is expected by a case, so the parser has to write both results
        // each time, even for null text.
        int type = 99;
        std::string name = "old";
        gatehouse::ParseInterfaceText(c.text, type, name);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(name, c.name);
    }
}

}
