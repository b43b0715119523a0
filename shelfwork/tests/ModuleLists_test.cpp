// The module and template lists over the fixture's repository: icons, the application
// filter, the module-entry list on a second database, moving modules into an application,
// templates of one name in two kinds, and deletes that land whole.
#include "FakeDesigner.h"

#include <shelfwork/CListModules.h>

#include <quorcore/CImages.h>
#include <testing/DatabaseQuery.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <ui/CommandRouter.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QComboBox>
#include <QDir>

#include <gtest/gtest.h>

namespace {

// Gives the window a fixed size so that the pictures are comparable between runs. mkpath also
// succeeds when the directory already exists. A failed ASSERT leaves only this helper, and the
// calling test goes on.
void Save(QWidget& window, const char* name)
{
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    window.resize(640, 200);
    EXPECT_TRUE(window.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/") + QLatin1String(name)
                                   + QStringLiteral(".png")));
}

// Joins one column of every row with commas after sorting, so the expectations do not depend on
// the order in which the list shows its rows: "Free" then "Empty" gives "Empty,Free". Duplicates
// stay, as in "Card,Card,Step", and an empty list gives "".
std::string Rows(const CListBase& list, int column = 0)
{
    std::vector<std::string> rows;
    for (int row = 0; row < list.GetItemCount(); ++row)
        rows.push_back(list.GetItemText(row, column));
    std::sort(rows.begin(), rows.end());
    std::string joined;
    for (const std::string& row : rows)
        joined += (joined.empty() ? "" : ",") + row;
    return joined;
}

// Replaces the selection by the named rows. A name that is not found stops the helper with the
// rows before it already selected.
void Select(CListBase& list, std::initializer_list<const char*> names)
{
    list.ClearSelection();
    for (const char* name : names) {
        const int row = list.Find(name, 0, -1, false, 1);
        ASSERT_GE(row, 0) << name;
        list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
}

class ModuleLists : public fake::Repository
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, because the rows below are written into the repository it
        // sets up.
        fake::Repository::SetUp();
        ASSERT_TRUE(second.OpenEx(testsupport::TestConnectString().c_str()));
        // Each row serves a case. Sales and Irish belong to an application, Empty and Free to
        // none. Empty is the one module without an object, Orders sits in two modules, and Card is
        // a template in kinds 1 and 2. The doubled quote stores the name O'Neil, which the list
        // has to quote again in its own queries.
        Run("INSERT INTO dbo.xapp (appname) VALUES ('Склад'), ('O''Neil');"
            "INSERT INTO dbo.xobjects (id_objecttype, objectname) VALUES (1, 'Orders'), "
            "(4, 'Ping');"
            "INSERT INTO dbo.xmodules (modulecode, modulename, appname) VALUES "
            "('Sales', 'Продажи', 'Склад'), ('Empty', 'Пустой', NULL), ('Irish', 'Ирландский', "
            "'O''Neil'), ('Free', 'Свободный', NULL);"
            "INSERT INTO dbo.xmodule_object (modulecode, id_objecttype, objectname) VALUES "
            "('Sales', 1, 'Orders'), ('Irish', 1, 'Orders'), ('Free', 4, 'Ping');"
            "INSERT INTO dbo.xtemplates (id_objecttype, templatename, description) VALUES "
            "(1, 'Card', 'Карточка'), (2, 'Card', 'Список'), (4, 'Step', 'Шаг')");
    }
    // Reads through a second session, which sees only what has been committed, so a value found
    // here has really landed and is not just pending on the designer's connection.
    std::string Seen(std::string_view sql)
    {
        return testsupport::QueryValue(second, sql, odbc::TextDialect::Native);
    }

    fake::DesignerWindow window;
    CDatabaseEx second;
};

TEST_F(ModuleLists, ApplicationFilterAndIcons)
{
    CListModules list;
    list.Init();
    struct Case
    {
        const char* filter;
        const char* rows;
    };
    // The empty filter and "Все объекты" both give every module, and "Свободные объекты" gives
    // those whose appname is null. Other text is taken as an application's name. The special
    // entries are matched by exact case: "все объекты" counts as an unknown application and gives
    // no rows.
    const Case cases[] = {
        {"", "Empty,Free,Irish,Sales"},
        {"Все объекты", "Empty,Free,Irish,Sales"},
        {"Свободные объекты", "Empty,Free"},
        {"Склад", "Sales"},
        {"O'Neil", "Irish"},
        {"все объекты", ""},
    };
    for (const Case& c : cases) {
        list.m_strAppFilter = c.filter;
        list.ResetData(false, -1);
        EXPECT_EQ(Rows(list), c.rows) << c.filter;
    }
    list.m_strAppFilter.clear();
    list.ResetData(false, -1);
    // Picture 1 marks a module that holds no object, here Empty alone; Free has no application but
    // holds Ping, so it gets picture 0 like the rest.
    for (int row = 0; row < list.GetItemCount(); ++row)
        EXPECT_EQ(list.GetItemImage(row), list.GetItemText(row, 0) == "Empty" ? 1 : 0)
            << list.GetItemText(row, 0);
    EXPECT_TRUE(shown.empty());
    Save(list, "CListModules");
}

TEST_F(ModuleLists, EntryListOnASecondDatabaseAndForNoObjects)
{
    CListModulesObjectEntry entry;
    entry.Init();
    entry.SetSQLFilter(TObjectArray{TObject(1, "Orders")});
    entry.ResetData(false, -1);
    EXPECT_EQ(Rows(entry), "Irish,Sales");
    // An empty array means "modules of no object" and must give no rows; it is not the same as
    // having no filter, which would list every module.
    entry.SetSQLFilter(TObjectArray{});
    entry.ResetData(false, -1);
    EXPECT_EQ(entry.GetItemCount(), 0);
    // The filter also takes one name with its kind. Ping of kind 4 is held by Free alone.
    entry.SetSQLFilter("Ping", 4);
    entry.ResetData(false, -1);
    EXPECT_EQ(Rows(entry), "Free");

    // Another database: only its rows.
    const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
    const std::string other = testsupport::TestDatabaseName() + "_entries";
    // Removes what an interrupted earlier run may have left, since CREATE DATABASE fails on an
    // existing name. FORCE ends sessions that are still connected to it.
    testsupport::ExecuteOnServer("postgres", "DROP DATABASE IF EXISTS \"" + other + "\" WITH (FORCE)");
    testsupport::ExecuteOnServer("postgres", "CREATE DATABASE \"" + other + "\" TEMPLATE \""
                                                 + server.repositoryName + "\"");
    testsupport::ExecuteOnServer(other, "SELECT tsql.apply_database_settings()");
    {
        CDatabaseEx otherDb;
        ASSERT_TRUE(otherDb.OpenEx(
            testsupport::ServerConnectString(other, server.login, server.password).c_str()));
        otherDb.ExecuteSQL("INSERT INTO dbo.xmodules (modulecode, modulename) VALUES ('There', "
                           "'Там'); INSERT INTO dbo.xmodule_object VALUES ('There', 1, 'Orders')",
                           odbc::TextDialect::Native);
        entry.SetDBase(&otherDb);
        // The same object gave "Irish,Sales" on the designer's database. Now "There" alone is
        // expected, so the query must run on the connection given to SetDBase and not on the
        // shared one.
        entry.SetSQLFilter("Orders", 1);
        entry.ResetData(false, -1);
        EXPECT_EQ(Rows(entry), "There");
        // The connection is closed before the database is dropped, as PostgreSQL does not drop a
        // database with open sessions unless it is told to end them.
        otherDb.Close();
    }
    testsupport::ExecuteOnServer("postgres", "DROP DATABASE IF EXISTS \"" + other + "\" WITH (FORCE)");

    // Its context menu has no refresh or filter of its own.
    entry.Router().UpdateCommand(46010, true);
    EXPECT_FALSE(entry.Router().Action(46010).isEnabled());
    entry.Router().UpdateCommand(46004, true);
    EXPECT_FALSE(entry.Router().Action(46004).isEnabled());
    EXPECT_TRUE(shown.empty());
}

TEST_F(ModuleLists, EverySelectedModuleMovesIntoTheApplicationInOneTransaction)
{
    CListModules list;
    list.Init();
    list.InitMenu();
    list.ResetData(false, -1);
    Select(list, {"Empty", "Free"});
    ASSERT_TRUE(list.InsertInApp("O'Neil"));
    // Irish was in O'Neil from the start; Empty and Free join it. The quote in the name has to
    // survive the update statement.
    EXPECT_EQ(Seen("SELECT string_agg(modulecode, ',' ORDER BY modulecode) FROM dbo.xmodules "
                   "WHERE appname = 'O''Neil'"),
              "Empty,Free,Irish");
    // A module the server refuses keeps every module where it was.
    Run("CREATE FUNCTION dbo.refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF "
        "NEW.modulecode = 'Sales' THEN RAISE EXCEPTION 'kept'; END IF; RETURN NEW; END $$;"
        "CREATE TRIGGER refuse BEFORE UPDATE ON dbo.xmodules FOR EACH ROW EXECUTE FUNCTION "
        "dbo.refuse()");
    // The trigger refuses Sales alone, so the update of Empty would pass if it were committed
    // separately.
    Select(list, {"Empty", "Sales"});
    EXPECT_FALSE(list.InsertInApp("Склад"));
    EXPECT_EQ(shown.size(), 1u);
    // Empty still has the application from the first move. "Склад" here would mean that its update
    // landed although the one for Sales failed.
    EXPECT_EQ(Seen("SELECT appname FROM dbo.xmodules WHERE modulecode = 'Empty'"), "O'Neil");
}

TEST_F(ModuleLists, ModuleCommandsTakeTheFirstOrEverySelectedModule)
{
    CListModules list;
    list.Init();
    list.InitMenu();
    list.ResetData(false, -1);
    Select(list, {"Empty", "Sales", "Free"});
    std::vector<std::string> codes;
    EXPECT_EQ(list.GetCurModuleCode(codes), 3);
    list.OnModuleEdit();
    ASSERT_EQ(window.requests.size(), 1u);
    // Three modules are selected but one request is sent, for the first of them. The code is
    // compared with codes.front() because the order of the selection is the list's, not the order
    // of the names passed to Select.
    EXPECT_EQ(window.requests[0], "open " + codes.front());
    window.requests.clear();
    list.OnModuleDependencyGraph();
    list.OnHelpmanager();
    EXPECT_EQ(window.requests.size(), 2u);
    // Delete: the empty one goes, the others are refused (each shown).
    list.OnModuleDel();
    // Sales holds Orders and Free holds Ping, so both are refused; Irish was not selected. Unlike
    // the move into an application, one refusal does not keep the other deletes from landing.
    EXPECT_EQ(Seen("SELECT string_agg(modulecode, ',' ORDER BY modulecode) FROM dbo.xmodules"),
              "Free,Irish,Sales");
    EXPECT_EQ(shown.size(), 3u) << "the question and two refusals";
    // The code is found regardless of case, and the row found becomes the whole selection.
    EXPECT_TRUE(list.SetCurrentPosition("IRISH"));
    EXPECT_EQ(list.GetSelectedCount(), 1);
}

TEST_F(ModuleLists, TemplatesOfOneNameInTwoKinds)
{
    CListTemplates list;
    list.Init();
    list.InitMenu();
    list.ResetData(0);
    EXPECT_EQ(Rows(list), "Card,Card,Step");
    // The name matches regardless of case, and the kind decides between the two Cards. The row
    // selected must therefore be the one of kind 2, which is checked through its data because both
    // rows show the same text.
    EXPECT_EQ(list.FindTemplate(TObject(2, "card"), 1), 1);
    const int row = list.GetNextItem(-1, LVNI_SELECTED);
    ASSERT_GE(row, 0);
    EXPECT_EQ(list.GetTemplateData(row).m_type, 2);
    // Card exists, but not in kind 3: a name of another kind does not count as found, and the
    // result is 0.
    EXPECT_EQ(list.FindTemplate(TObject(3, "Card"), 1), 0);
    // A kind other than 0 limits the list to that kind, and 0 brings back all kinds.
    list.ResetData(4);
    EXPECT_EQ(Rows(list), "Step");
    EXPECT_EQ(list.GetItemImage(0), 3);
    list.ResetData(0);
    Save(list, "CListTemplates");

    list.FindTemplate(TObject(1, "Card"), 1);
    list.OnItemEdit();
    EXPECT_EQ(window.requests, (std::vector<std::string>{"open template Card"}));
}

TEST_F(ModuleLists, ATemplateDeleteFailingHalfwayDeletesNone)
{
    CListTemplates list;
    list.Init();
    list.InitMenu();
    list.ResetData(4);
    // Refuses kind 2 only, so the templates of kinds 1 and 4 could be deleted. The function
    // returns OLD because a BEFORE DELETE trigger that returns null would silently skip the row
    // instead of letting it go.
    Run("CREATE FUNCTION dbo.refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF "
        "OLD.id_objecttype = 2 THEN RAISE EXCEPTION 'kept'; END IF; RETURN OLD; END $$;"
        "CREATE TRIGGER refuse BEFORE DELETE ON dbo.xtemplates FOR EACH ROW EXECUTE FUNCTION "
        "dbo.refuse()");
    list.ResetData(0);
    list.SelectAll();
    list.OnItemDel();
    EXPECT_EQ(shown.size(), 2u) << "the question and the failure";
    // All three rows remain, so the deletes the server accepted were rolled back with the refused
    // one.
    EXPECT_EQ(Seen("SELECT count(*) FROM dbo.xtemplates"), "3");
    EXPECT_EQ(list.GetKind(), 0);
    Run("DROP TRIGGER refuse ON dbo.xtemplates");
    // With the trigger gone the same command deletes all three, which shows that the failed
    // attempt left the list and the connection usable.
    list.SelectAll();
    list.OnItemDel();
    EXPECT_EQ(Seen("SELECT count(*) FROM dbo.xtemplates"), "0");
    EXPECT_EQ(list.GetItemCount(), 0);
}

}

namespace {

TEST_F(ModuleLists, TheApplicationChoiceMovesEverySelectedModule)
{
    CListModules list;
    list.Init();
    list.InitMenu();
    list.ResetData(false, -1);
    Select(list, {"Empty", "Free"});
    testsupport::ModalDriver driver;
    // The handler is set before the command is routed: the dialog runs its own event loop inside
    // Route, so nothing after that call executes until the handler has closed it.
    driver.HandleDialog<CDlgChooseApp>([](CDlgChooseApp& live) {
        auto* box = qobject_cast<QComboBox*>(live.GetDlgItem(1078));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->count(), 2);
        EXPECT_TRUE(live.GetDlgItem(IDOK)->isEnabled());
        box->setCurrentIndex(box->findText(ui::ToQString("Склад")));
        Save(live, "CDlgChooseApp");
        live.SendCommand(IDOK);
    });
    EXPECT_TRUE(list.Router().Route(42071));
    EXPECT_EQ(Seen("SELECT string_agg(modulecode, ',' ORDER BY modulecode) FROM dbo.xmodules "
                   "WHERE appname = 'Склад'"),
              "Empty,Free,Sales");

    // No application: nothing to confirm.
    Run("UPDATE dbo.xmodules SET appname = NULL; DELETE FROM dbo.xapp");
    driver.HandleDialog<CDlgChooseApp>([](CDlgChooseApp& live) {
        EXPECT_FALSE(live.GetDlgItem(IDOK)->isEnabled());
        // The command is sent directly and so bypasses the disabled button. The dialog has to
        // ignore it by itself and stay visible; reject then ends its loop, without which
        // OnInsertInApp would not return.
        live.SendCommand(IDOK);
        EXPECT_TRUE(live.isVisible());
        live.reject();
    });
    list.OnInsertInApp();
    EXPECT_EQ(Seen("SELECT count(*) FROM dbo.xmodules WHERE appname IS NOT NULL"), "0");
}

}
