// Loads as the runtime makes them: the user's rights checked, the extra segments composed,
// substitution versions through the view, the cache; the requests an uncached load sends,
// and the views of browsers that a save makes.
#include "RepositoryFixture.h"

#include <stockroom/BRBrowserForm.h>
#include <stockroom/BRDialogForm.h>
#include <stockroom/BRMDIForm.h>
#include <stockroom/BRModuleForm.h>
#include <stockroom/BRProcForm.h>
#include <stockroom/BrowserViews.h>
#include <stockroom/CResourceManager.h>

#include <gatehouse/CPermissions.h>
#include <gatehouse/LibraryFrame.h>
#include <gatehouse/TPOptions.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <text/Format.h>
#include <ui/Resources.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_reported;

void Report(const char* text)
{
    g_reported.emplace_back(text);
}

class ResourceRights : public samples::Repository
{
protected:
    void SetUp() override
    {
        samples::Repository::SetUp();
        g_reported.clear();
        login = testsupport::TestDatabaseLogin();
        // The designer saves; the runtime's manager loads.
        ASSERT_EQ(designer.Init(&db, 0, 0, 0, 0), 1);
        ASSERT_EQ(runtime.Init(&db, 1, 0, 1, 0), 1);
        runtime.SetSubstituteStatus(1);
        Run("INSERT INTO dbo.xsegmentgroups (id_group, groupname) VALUES (1, 'Склад');"
            "INSERT INTO dbo.xobjectuser (objectusername) VALUES ('alice'), ('bob');"
            "INSERT INTO dbo.xusers (id_user, username, supportenabled, os_supportenabled) "
            "VALUES (5, 'alice', 1, 1);"
            "INSERT INTO dbo.xusers (username, supportenabled) VALUES ('" + login + "', 1)");
    }

    // A row of the user that restricts the function on the object.
    void Restrict(const std::string& user, int kind, const char* object, int function)
    {
        Run(text::Format("INSERT INTO dbo.xobjectuser (objectusername) SELECT '%s' WHERE NOT "
                         "EXISTS (SELECT 1 FROM dbo.xobjectuser WHERE objectusername = '%s');"
                         "INSERT INTO dbo.xuser_permissions SELECT u.id_objectuser, "
                         "p.id_permission, '%s' FROM dbo.xobjectuser u, dbo.xpermissions p "
                         "WHERE u.objectusername = '%s' AND p.id_objecttype = %d AND "
                         "p.id_permissiontype = %d",
                         user.c_str(), user.c_str(), object, user.c_str(), kind, function));
    }

    // An extra segment of the object for the fixture's login.
    void Segment(int kind, const char* object, int section, int placement, const char* code)
    {
        Run(text::Format(
            "INSERT INTO dbo.xextrasegments (id_replacement, objectname, id_group, segmentcode) "
            "SELECT id_replacement, '%s', 1, '%s' FROM dbo.xreplacement WHERE "
            "id_objecttype = %d AND id_basesegmenttype = %d AND id_extsegmenttype = %d;"
            "INSERT INTO dbo.xuser_extrasegment SELECT r.id_replacement, '%s', 1, u.id_user "
            "FROM dbo.xreplacement r, dbo.xusers u WHERE u.username = '%s' AND "
            "r.id_objecttype = %d AND r.id_basesegmenttype = %d AND r.id_extsegmenttype = %d",
            object, code, kind, section, placement, object, login.c_str(), kind, section,
            placement));
    }

    BRDialogForm Dialog(const char* name)
    {
        BRDialogForm dialog = samples::NewRecord<BRDialogForm>(BRTypeDialog, name);
        dialog.m_title = "Заказы";
        for (int i = 0; i < 100; ++i) {
            auto field = std::make_unique<RIDInputLineForm>();
            field->m_flags = RIDlgFieldForm::KindInputLine;
            field->m_fieldName = "Поле" + std::to_string(i);
            field->m_fieldNumber = i;
            field->m_properties[1] = "Подпись " + std::to_string(i);
            dialog.m_fields.push_back(std::move(field));
        }
        return dialog;
    }

    std::string login;
    CResourceManager designer;
    CResourceManager runtime{Report};
};

TEST_F(ResourceRights, AUserWithoutTheRightIsRefusedEvenWhenTheObjectIsCached)
{
    ASSERT_EQ(designer.SaveResource(Dialog("Orders")), RM_OK);
    Restrict("bob", 1, "Orders", 1);
    BRDialogForm loaded;
    ASSERT_EQ(runtime.LoadResource(BRTypeDialog, "Orders", loaded, "alice"), RM_OK);
    EXPECT_EQ(loaded.m_fields.size(), 100u);
    {
        // The set says why; the manager adds nothing, though its messages are on.
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& request) {
            EXPECT_NE(request.text.find("У Вас нет права на использование объекта!"),
                      std::string::npos);
        });
        BRDialogForm refused;
        EXPECT_EQ(runtime.LoadResource(BRTypeDialog, "Orders", refused, "bob"), RM_NOTALLOWED);
        EXPECT_EQ(refused.m_fields.size(), 0u);
    }
    // alice's copy is still cached and answers without the server.
    const std::uint64_t before = db.GetRequestCount();
    ASSERT_EQ(runtime.LoadResource(BRTypeDialog, "orders", loaded, "ALICE"), RM_OK);
    EXPECT_EQ(db.GetRequestCount(), before);
    ASSERT_NE(runtime.GetPermissions(BRTypeDialog, "ORDERS"), nullptr);
    EXPECT_EQ(runtime.GetPermissions(BRTypeDialog, "Other"), nullptr);
}

TEST_F(ResourceRights, AnUncachedLoadIsThreeRequestsAndACachedOneNone)
{
    ASSERT_EQ(designer.SaveResource(Dialog("Orders")), RM_OK);
    BRDialogForm loaded;
    const std::uint64_t before = db.GetRequestCount();
    ASSERT_EQ(runtime.LoadResource(BRTypeDialog, "Orders", loaded), RM_OK);
    EXPECT_LE(db.GetRequestCount() - before, 3u);
    EXPECT_EQ(loaded.m_fields.size(), 100u);
    const std::uint64_t cached = db.GetRequestCount();
    ASSERT_EQ(runtime.LoadResource(BRTypeDialog, "Orders", loaded), RM_OK);
    EXPECT_EQ(db.GetRequestCount(), cached);
    // The set the load checked is the current user's.
    ASSERT_NE(runtime.GetPermissions(BRTypeDialog, "Orders"), nullptr);
    EXPECT_EQ(runtime.GetPermissions(BRTypeDialog, "Orders")->GetUserName(), login);
}

TEST_F(ResourceRights, TheViewGivesTheUsersSubstitutionVersion)
{
    BRProcForm proc = samples::NewRecord<BRProcForm>(BRTypeProc, "Report");
    proc.m_scriptText = "base";
    ASSERT_EQ(designer.SaveResource(proc), RM_OK);
    proc.m_scriptText = "for alice";
    ASSERT_EQ(designer.SaveSubsituteResource(1, proc), RM_OK);
    Run("INSERT INTO dbo.xuser_objectsubst VALUES (4, 'Report', 1, 5)");
    runtime.SetExtSegmentStatus(0);
    BRProcForm loaded;
    ASSERT_EQ(runtime.LoadResource(BRTypeProc, "Report", loaded, "alice"), RM_OK);
    EXPECT_EQ(loaded.m_scriptText, "for alice");
    EXPECT_EQ(loaded.m_groupName, "Склад");
    ASSERT_EQ(runtime.LoadResource(BRTypeProc, "Report", loaded), RM_OK);
    EXPECT_EQ(loaded.m_scriptText, "base");
    EXPECT_EQ(loaded.m_groupId, 0);
}

TEST_F(ResourceRights, TheCodeIsComposedWithTheUsersSegmentsAndTheMenuHeMayNotUseIsGone)
{
    BRDialogForm dialog = Dialog("Orders");
    dialog.m_menuName = "OrdersMenu";
    dialog.m_statusLineName = "OrdersLine";
    dialog.m_windowTexts[10] = "-- start\r\nBEGIN SET a = 1 END";
    dialog.m_windowTexts[7] = "(x, y); SET x = 1";
    dialog.m_windowTexts[3] = "(p); BEFORE { SET b = 2 }; SET c = 3";
    ASSERT_EQ(designer.SaveResource(dialog), RM_OK);
    Segment(1, "Orders", 2, 3, "SET z = 9");
    Segment(1, "Orders", 6, 1, "SET before = 0");
    Restrict(login, 1, "Orders", 2);

    // The sets of loaded objects read the library's global options.
    gatehouse::GlobalOptions().m_traceFlag = 1;
    BRDialogForm loaded;
    ASSERT_EQ(runtime.LoadResource(BRTypeDialog, "Orders", loaded), RM_OK);
    EXPECT_EQ(loaded.m_menuName, "");
    EXPECT_EQ(loaded.m_statusLineName, "OrdersLine");
    ASSERT_EQ(g_reported.size(), 1u);
    EXPECT_EQ(g_reported[0], "USER_PERMISSIONS - DENIED - OBJECT DIALOG orders - USING OBJECT "
                             "MENU");

    const std::string line = "TRACE 'EXTRA_SEGMENTS " + login + " DIALOG Orders: ";
    EXPECT_EQ(loaded.m_windowTexts[10],
              line + "SCRIPT - base - BEGIN';\r\n{     SET a = 1 };\r\n" + line
                  + "SCRIPT - base - END';\r\n" + line + "SCRIPT - after - BEGIN';\r\nSET z = 9"
                  + "\r\n" + line + "SCRIPT - after - END';\r\n");
    EXPECT_EQ(loaded.m_windowTexts[7], "(x, y);  SET x = 1;");
    EXPECT_EQ(loaded.m_windowTexts[3],
              "(p);BEFORE{" + line + "BEFORE_UPD - before - BEGIN';\r\nSET before = 0\r\n" + line
                  + "BEFORE_UPD - before - END';\r\n" + line
                  + "BEFORE_UPD - base - BEGIN';\r\nSET b = 2;\r\n" + line
                  + "BEFORE_UPD - base - END';\r\n}; SET c = 3;");
}

TEST_F(ResourceRights, ATopSqlSectionIsNoticedNotTraced)
{
    BRBrowserForm browser = samples::NewRecord<BRBrowserForm>(BRTypeBrowser, "List");
    browser.m_windowTexts[3] = "WHERE a = 1";
    ASSERT_EQ(designer.SaveResource(browser), RM_OK);
    Segment(2, "List", 11, 3, " AND b = 2");
    BRBrowserForm loaded;
    ASSERT_EQ(runtime.LoadResource(BRTypeBrowser, "List", loaded), RM_OK);
    EXPECT_EQ(loaded.m_windowTexts[3], "WHERE a = 1 AND b = 2");
    ASSERT_EQ(g_reported.size(), 1u);
    EXPECT_EQ(g_reported[0], "EXTRA_SEGMENTS " + login + " LIST List: SQL_TOP - after - LOADED");
}

TEST_F(ResourceRights, ABrowsersViewIsMadeWithItsSaveOrNothingIsSaved)
{
    BRBrowserForm browser = samples::NewRecord<BRBrowserForm>(BRTypeBrowser, "Клиенты");
    browser.m_windowOptions = 8;
    browser.m_windowTexts[11] = "CREATE VIEW [dbo].[Клиенты] AS SELECT 1 AS [a]";
    ASSERT_EQ(designer.SaveResource(browser), RM_OK);
    EXPECT_EQ(IsBrowserViewExist(&db, "клиенты"), 1);
    EXPECT_EQ(Value("SELECT count(*) FROM dbo.xobjects"), "1");

    // A directive that makes a view of another name: nothing of the save stays.
    BRBrowserForm wrong = browser;
    wrong.m_objectName = "Заказы";
    wrong.m_windowTexts[11] = "CREATE VIEW [dbo].[Другое] AS SELECT 1 AS [a]";
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& request) {
        EXPECT_NE(request.text.find("Заказы"), std::string::npos);
        EXPECT_NE(request.text.find("Директивы View"), std::string::npos);
    });
    EXPECT_EQ(designer.SaveResource(wrong), RM_NOVIEW);
    EXPECT_EQ(Value("SELECT count(*) FROM dbo.xobjects"), "1");
    EXPECT_EQ(IsBrowserViewExist(&db, "Другое"), 0);
    EXPECT_FALSE(db.IsTransactionPending());

    // Without the view option the old view goes.
    browser.m_windowOptions = 0;
    ASSERT_EQ(designer.SaveResource(browser), RM_OK);
    EXPECT_EQ(IsBrowserViewExist(&db, "Клиенты"), 0);
}

TEST_F(ResourceRights, AModuleWhoseRightsCannotBeLoadedSaysSo)
{
    BRModuleForm module = samples::NewRecord<BRModuleForm>(BRTypeModule, "APP");
    ASSERT_EQ(designer.SaveResource(module), RM_OK);
    Run("ALTER TABLE dbo.xpermissions RENAME TO xpermissions_gone");
    ui::SetUiLanguage(ui::Language::Russian);
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK).AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& r) {
        EXPECT_EQ(r.text, "При инициализации механизма поддержки прав пользователей произошла "
                          "ошибка.\nНекоторые системные функции будут недоступны!");
    });
    BRModuleForm loaded;
    EXPECT_EQ(runtime.LoadResource(BRTypeModule, "APP", loaded), RM_NOTALLOWED);
}

TEST_F(ResourceRights, ProceduresModulesAndMdiWindowsAreComposedWithTheirSegments)
{
    BRProcForm proc = samples::NewRecord<BRProcForm>(BRTypeProc, "Fill");
    proc.m_scriptText = "(a); -- parameters\r\nSET b = a";
    ASSERT_EQ(designer.SaveResource(proc), RM_OK);
    Segment(4, "Fill", 2, 1, "SET c = 0");
    BRModuleForm module = samples::NewRecord<BRModuleForm>(BRTypeModule, "APP");
    module.m_constructorText = "EXEC Start";
    ASSERT_EQ(designer.SaveResource(module), RM_OK);
    Segment(11, "APP", 14, 3, "EXEC More");
    BRMDIForm desk = samples::NewRecord<BRMDIForm>(BRTypeMDI, "Desk");
    desk.m_windowTexts[4] = "UPDATE t SET a = 1";
    ASSERT_EQ(designer.SaveResource(desk), RM_OK);

    runtime.SetUserPermitionsStatus(0);
    BRProcForm loadedProc;
    ASSERT_EQ(runtime.LoadResource(BRTypeProc, "Fill", loadedProc), RM_OK);
    const std::string line = "TRACE 'EXTRA_SEGMENTS " + login + " PROC Fill: SCRIPT - ";
    EXPECT_EQ(loadedProc.m_scriptText,
              "(a);\r\n" + line + "before - BEGIN';\r\nSET c = 0\r\n" + line
                  + "before - END';\r\n" + line + "base - BEGIN';\r\nSET b = a;\r\n" + line
                  + "base - END';\r\n");

    // A module's texts are traced only for a manager that reports.
    CResourceManager quiet;
    ASSERT_EQ(quiet.Init(&db, 0, 0, 0, 0), 1);
    quiet.SetUserPermitionsStatus(0);
    BRModuleForm loadedModule;
    ASSERT_EQ(quiet.LoadResource(BRTypeModule, "APP", loadedModule), RM_OK);
    EXPECT_EQ(loadedModule.m_constructorText, "EXEC Start;EXEC More");
    ASSERT_EQ(runtime.LoadResource(BRTypeModule, "APP", loadedModule), RM_OK);
    EXPECT_NE(loadedModule.m_constructorText.find("CONSTRUCTOR - after - BEGIN"),
              std::string::npos);

    // An MDI window's top SQL that no segment extends stays as it was: absent.
    BRMDIForm loadedDesk;
    ASSERT_EQ(runtime.LoadResource(BRTypeMDI, "Desk", loadedDesk), RM_OK);
    EXPECT_EQ(loadedDesk.m_windowTexts.count(2), 0u);
    EXPECT_EQ(loadedDesk.m_windowTexts[4], "UPDATE t SET a = 1;");
}

}
