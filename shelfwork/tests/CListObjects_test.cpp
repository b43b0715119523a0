// The object list over the fixture's repository: scopes, kinds, pictures, the name filter,
// the exchange of objects with its owner, and its commands (a delete of free objects that
// keeps an object another designer has put into a module).
#include "FakeDesigner.h"

#include <shelfwork/CListObjects.h>
#include <shelfwork/ObjectDialogs.h>

#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>

#include <ui/CommandRouter.h>

#include <QAction>
#include <QDir>
#include <QDialog>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

// The rows are chosen for their edge cases: Orders is in two modules, kind 12 has a filled, an
// empty and a NULL compileddata, some names hold characters special to SQL patterns, and one
// module code contains a quote. Five objects belong to no module: Clients, Hollow, Raw, 100%_[x]'s
// and x[y. Many expected lists below depend on exactly these rows, so a new row means going
// through them again.
class ListObjects : public fake::Repository
{
protected:
    void SetUp() override
    {
        // The base must come first, because Run needs the repository it prepares. In the SQL a
        // doubled quote stores one quote, so 'O''Code' becomes O'Code.
        fake::Repository::SetUp();
        Run("INSERT INTO dbo.xobjects (id_objecttype, objectname, compileddata) VALUES "
            "(1, 'Orders', NULL), (2, 'Clients', NULL), (12, 'Built', '\\x01'::bytea), "
            "(12, 'Hollow', ''::bytea), (12, 'Raw', NULL), (4, '100%_[x]''s', NULL), "
            "(4, '100 percent', NULL), (4, 'x[y', NULL);"
            "INSERT INTO dbo.xmodules (modulecode, modulename) VALUES ('Sales', ''), "
            "('O''Code', '');"
            "INSERT INTO dbo.xmodule_object (modulecode, id_objecttype, objectname) VALUES "
            "('Sales', 1, 'Orders'), ('Sales', 12, 'Built'), ('O''Code', 1, 'Orders'), "
            "('O''Code', 4, '100 percent')");
    }

    // Sorts the names, so that the checks don't depend on the order of the rows. The sort is by
    // character code: "100 percent" precedes "100%_[x]'s" because a space is lower than a percent
    // sign, and x[y follows the capitals.
    static std::string Names(CListObjects& list)
    {
        std::vector<std::string> names;
        for (int row = 0; row < list.GetItemCount(); ++row)
            names.push_back(list.GetItemText(row, 0));
        std::sort(names.begin(), names.end());
        std::string joined;
        for (const std::string& name : names)
            joined += (joined.empty() ? "" : ",") + name;
        return joined;
    }
};

TEST_F(ListObjects, FourScopesByKind)
{
    CListObjects list;
    list.Init();
    struct Case
    {
        int kind;
        const char* scope;
        const char* names;
    };
    // Kind 0 takes in all kinds. @ALL means in at least one module and @FREE in none, so the two
    // split the full list: 3 + 5 = 8 names. Orders is in two modules but appears once under @ALL.
    // Kind 2 is empty there because Clients, its one object, is free.
    const Case cases[] = {
        {0, "@ALL_AND_FREE", "100 percent,100%_[x]'s,Built,Clients,Hollow,Orders,Raw,x[y"},
        {0, "@ALL", "100 percent,Built,Orders"},
        {0, "@FREE", "100%_[x]'s,Clients,Hollow,Raw,x[y"},
        {0, "O'Code", "100 percent,Orders"},
        {12, "@ALL_AND_FREE", "Built,Hollow,Raw"},
        {12, "Sales", "Built"},
        {4, "@FREE", "100%_[x]'s,x[y"},
        {2, "@ALL", ""},
    };
    for (const Case& c : cases) {
        // One list serves all the cases, so each ResetData has to replace the rows of the case
        // before.
        list.ResetData(c.kind, c.scope, "");
        EXPECT_EQ(Names(list), c.names) << c.kind << " " << c.scope;
    }
    // Neither the quote in a module code nor an empty result may raise a message.
    EXPECT_TRUE(shown.empty());
}

TEST_F(ListObjects, PicturesByKindAndAnEmptyCompiledBlobIsNotCompiled)
{
    CListObjects list;
    list.Init();
    list.ResetData(0, "@ALL_AND_FREE", "");
    // Keyed by name, which works because no two objects in the fixture share one.
    std::map<std::string, int> images;
    for (int row = 0; row < list.GetItemCount(); ++row)
        images[list.GetItemText(row, 0)] = list.GetItemImage(row);
    EXPECT_EQ(images["Orders"], 0);
    EXPECT_EQ(images["Clients"], 1);
    EXPECT_EQ(images["x[y"], 3);
    // Kinds 1, 2 and 4 get the picture numbered one below their kind, and so does a compiled kind
    // 12 object: 11. With an empty or NULL blob it gets 12 instead.
    EXPECT_EQ(images["Built"], 11);
    EXPECT_EQ(images["Hollow"], 12);
    EXPECT_EQ(images["Raw"], 12);

    list.resize(700, 260);
    list.show();
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(list.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/CListObjects.png")));
}

TEST_F(ListObjects, TheNameFilterTakesItsTextLiterally)
{
    CListObjects list;
    list.Init();
    list.ResetData(4, "@ALL_AND_FREE", "");
    struct Case
    {
        const char* text;
        const char* names;
    };
    // Taken as SQL wildcards, "%" and "_" would match all three names; taken literally, each finds
    // just one. "[x]" must not act as a character set, or it would find x[y as well. "PERCENT"
    // shows that case is ignored, and the empty text at the end brings all the rows back.
    const Case cases[] = {
        {"%", "100%_[x]'s"},
        {"_", "100%_[x]'s"},
        {"[", "100%_[x]'s,x[y"},
        {"[x]", "100%_[x]'s"},
        {"'s", "100%_[x]'s"},
        {"PERCENT", "100 percent"},
        {"", "100 percent,100%_[x]'s,x[y"},
    };
    for (const Case& c : cases) {
        // Only the filter changes between the cases; the kind and scope set by ResetData stay in
        // force.
        list.SetNameFilter(c.text, true);
        EXPECT_EQ(Names(list), c.names) << c.text;
    }
    EXPECT_TRUE(shown.empty());
}

TEST_F(ListObjects, TheBufferSelectsRowsAndTakesTheSelection)
{
    TObjectBrowser buffer(BRTypeNone);
    buffer.m_bSingleSelection = false;
    // The list keeps working with this buffer: ResetData takes the wanted selection out of it, and
    // GetCurData puts the current selection back.
    CListObjects list(&buffer);
    list.Init();
    list.SetSingleSelection(false);
    // Three objects are asked for but two get selected: "raw" finds Raw despite its case, while
    // (2, "Orders") finds nothing, since Orders exists only as kind 1. A match needs both kind and
    // name.
    buffer.m_arrObjects = {TObject(12, "raw"), TObject(1, "Orders"), TObject(2, "Orders")};
    list.ResetData(0, "@ALL_AND_FREE", "Все объекты");
    // The buffer is emptied once it has been used, so what GetCurData stores next comes from the
    // rows selected in the list.
    EXPECT_TRUE(buffer.m_arrObjects.empty());
    EXPECT_EQ(list.GetSelectedCount(), 2);
    ASSERT_EQ(list.GetCurData(), 2);
    TObjectArray expected{TObject(1, "Orders"), TObject(12, "Raw")};
    // Each object is looked up in the buffer, so the order in which GetCurData stores them doesn't
    // matter.
    for (const TObject& object : expected)
        EXPECT_GE(buffer.m_arrObjects.Find(object), 0) << object.m_name;

    list.DeleteObjectsFromList(&expected);
    EXPECT_EQ(Names(list), "100 percent,100%_[x]'s,Built,Clients,Hollow,x[y");

    // Without a buffer there is nowhere to put a selection, and GetCurData answers 0.
    CListObjects unbuffered;
    EXPECT_EQ(unbuffered.GetCurData(), 0);
}

}

namespace {

// Adds a list that allows multiple selection and a designer window that records what the list asks
// of it. No command menu is inserted here: each test does that itself, because most commands do
// nothing without one.
class ListCommands : public ListObjects
{
protected:
    void SetUp() override
    {
        ListObjects::SetUp();
        list = std::make_unique<CListObjects>(&buffer);
        list->Init();
        list->SetSingleSelection(false);
    }
    // Replaces the selection rather than adding to it, so an empty list of names clears it. A name
    // that isn't found is reported as a failure, and the remaining names are still selected.
    void Select(std::initializer_list<const char*> names)
    {
        list->ClearSelection();
        for (const char* name : names)
            list->Find(name, 0, -1, false, 1) >= 0
                ? (void)list->SetItemState(list->Find(name, 0, -1, false, 1),
                                           LVIS_SELECTED, LVIS_SELECTED)
                : ADD_FAILURE() << name;
    }
    // UpdateCommand works out the state at the time of the call. Without it the action would still
    // show the state from before the last change of scope or selection.
    bool Enabled(std::uint32_t id)
    {
        QAction& action = list->Router().Action(id);
        list->Router().UpdateCommand(id, true);
        return action.isEnabled();
    }

    fake::DesignerWindow window;
    TObjectBrowser buffer{BRTypeNone};
    // Declared after window and buffer and so destroyed before them, which matters because the
    // list holds a pointer to the buffer.
    std::unique_ptr<CListObjects> list;
    QMenu commands;
};

TEST_F(ListCommands, EnableRulesByScopeSelectionAndMenu)
{
    struct Case
    {
        const char* scope;
        bool menu;
        bool selection;
        bool edit, del, add, remove;
    };
    // Delete is offered only in the two scopes that list free objects, and remove in those that
    // list module members. Add also works in a named module with nothing selected, but not in
    // @ALL. The last row has a selection but no menu, and everything is off.
    const Case cases[] = {
        {"@ALL_AND_FREE", true, true, true, true, true, true},
        {"@FREE", true, true, true, true, true, false},
        {"@ALL", true, true, true, false, true, true},
        {"Sales", true, true, true, false, true, true},
        {"Sales", true, false, false, false, true, false},
        {"@ALL", true, false, false, false, false, false},
        {"@ALL_AND_FREE", false, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scope) + (c.menu ? " menu" : "") + (c.selection ? " sel" : ""));
        if (c.menu && list->InsertUserMenu(&commands) < 0)
            ADD_FAILURE();
        list->ResetData(0, c.scope, "");
        list->ClearSelection();
        if (c.selection)
            list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        EXPECT_EQ(Enabled(42048), c.edit);
        EXPECT_EQ(Enabled(42049), c.del);
        EXPECT_EQ(Enabled(42015), c.add);
        EXPECT_EQ(Enabled(42017), c.remove);
        if (!c.menu)
            continue;
        // A new list drops the menu inserted for this case, so the last case starts with a list
        // that never had one.
        list = std::make_unique<CListObjects>(&buffer);
        list->Init();
    }
}

TEST_F(ListCommands, DeletingInAllObjectsDeletesOnlyTheFreeOnesAndKeepsTheOthersSelected)
{
    ASSERT_GE(list->InsertUserMenu(&commands), 0);
    list->ResetData(0, "@ALL_AND_FREE", "");
    Select({"Orders", "Raw", "Clients"});
    list->OnObjectDel();
    // Of the three selected objects Orders stays, because it belongs to modules; Raw and Clients
    // are free and go.
    EXPECT_EQ(Names(*list), "100 percent,100%_[x]'s,Built,Hollow,Orders,x[y");
    EXPECT_EQ(Value("SELECT count(*) FROM dbo.xobjects WHERE objectname IN ('Raw', 'Clients')"),
              "0");
    EXPECT_EQ(list->GetSelectedCount(), 1);
    EXPECT_EQ(list->GetItemText(list->GetNextItem(-1, LVNI_SELECTED), 0), "Orders");
    // Two objects were deleted, but the designer is told to refresh once.
    EXPECT_EQ(window.requests, (std::vector<std::string>{"refresh"}));
    // One box for the whole batch. The second box seen in the next test, which names objects that
    // were kept, doesn't appear for Orders.
    ASSERT_EQ(shown.size(), 1u);
}

// The free objects as the list read them; another designer then puts one into a module:
// the delete keeps it with its membership, names it, and leaves it selected.
TEST_F(ListCommands, AFreeObjectPutIntoAModuleSinceTheListWasReadIsKept)
{
    ASSERT_GE(list->InsertUserMenu(&commands), 0);
    list->ResetData(0, "@FREE", "");
    Select({"Raw", "Clients"});
    // Has to run after ResetData: the list has already read Raw as free, so the delete must look
    // at the membership in the database and not trust its own rows.
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(),
                                 "INSERT INTO dbo.xmodule_object (modulecode, id_objecttype, "
                                 "objectname) VALUES ('Sales', 12, 'Raw')");
    list->OnObjectDel();
    EXPECT_EQ(Value("SELECT string_agg(objectname, ',' ORDER BY objectname) FROM dbo.xobjects "
                    "WHERE objectname IN ('Raw', 'Clients')"),
              "Raw");
    EXPECT_EQ(Value("SELECT string_agg(modulecode, ',') FROM dbo.xmodule_object WHERE "
                    "objectname = 'Raw'"),
              "Sales");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], "Объекты входят в модули и не удалены: Z процедуры Raw");
    // The list isn't read again: Raw is no longer free but keeps its row under @FREE. Of five rows
    // only Clients has gone.
    EXPECT_EQ(Names(*list), "100%_[x]'s,Hollow,Raw,x[y");
    EXPECT_EQ(list->GetSelectedCount(), 1);
    EXPECT_EQ(list->GetItemText(list->GetNextItem(-1, LVNI_SELECTED), 0), "Raw");
    EXPECT_EQ(window.requests, (std::vector<std::string>{"refresh"}));
}

TEST_F(ListCommands, ExcludingOutsideAModuleAsksWhichModule)
{
    ASSERT_GE(list->InsertUserMenu(&commands), 0);
    list->ResetData(0, "@ALL", "");
    Select({"Orders"});
    // Prepares the answer of the module chooser: accepted, with module O'Code picked. Modules are
    // asked for as kind 11.
    window.chooserAnswer = 1;
    window.chosen = {TObject(11, "O'Code")};
    list->OnObjectRemove();
    EXPECT_EQ(window.choiceKinds, (std::vector<std::int32_t>{11}));
    // Orders was in two modules and leaves just the chosen one, so Sales remains.
    EXPECT_EQ(Value("SELECT string_agg(modulecode, ',' ORDER BY modulecode) FROM "
                    "dbo.xmodule_object WHERE objectname = 'Orders'"),
              "Sales");
    EXPECT_TRUE(shown.empty()) << "no question outside a module";

    // With a module as scope the list knows where to exclude from. One box is shown, and the last
    // membership of Orders goes, which leaves Built as the only row.
    list->ResetData(0, "Sales", "Продажи");
    Select({"Orders"});
    list->OnObjectRemove();
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(Names(*list), "Built");
    EXPECT_EQ(Value("SELECT count(*) FROM dbo.xmodule_object WHERE objectname = 'Orders'"), "0");
}

TEST_F(ListCommands, WithoutACommandMenuOnlyTheHelpPageAndTheSettingsRestoreAct)
{
    Run("INSERT INTO dbo.xoptions (id_objecttype, objectname, id_group, editdate) VALUES "
        "(1, 'Orders', 0, '2001-01-01'), (1, 'Orders', 3, '2001-01-01')");
    list->ResetData(1, "@ALL_AND_FREE", "");
    Select({"Orders"});
    // Called directly, past the enabled states, to show that the handlers themselves do nothing
    // without a menu.
    list->OnObjectDel();
    list->OnObjectRemove();
    list->OnObjectEdit();
    EXPECT_TRUE(window.requests.empty());
    EXPECT_TRUE(shown.empty());

    list->OnHelpmanager();
    EXPECT_EQ(window.requests, (std::vector<std::string>{"help Orders"}));
    list->OnRestoreOptions();
    EXPECT_EQ(shown.size(), 1u);
    // Both option rows start with the same old date. Restoring gives the row of group 0 the edit
    // date of the object itself and leaves group 3 alone, hence "0:true,3:false".
    EXPECT_EQ(Value("SELECT string_agg(id_group || ':' || (o.editdate = x.editdate), ',' "
                    "ORDER BY id_group) FROM dbo.xoptions o JOIN dbo.xobjects x USING "
                    "(id_objecttype, objectname)"),
              "0:true,3:false");
    EXPECT_EQ(Value("SELECT count(*) FROM dbo.xobjects WHERE objectname = 'Orders'"), "1");
}

}

namespace {

TEST_F(ListCommands, NewSaveAsAndAccessRightsRules)
{
    struct Case
    {
        int kind;
        std::initializer_list<const char*> selected;
        bool saveAs, rights;
    };
    // Save as needs exactly one selected object, of any kind tried here. Access rights need the
    // same and also kind 1 or 2. The new command, 42047, is enabled in every case, even with
    // nothing selected.
    const Case cases[] = {
        {1, {"Orders"}, true, true},
        {2, {"Clients"}, true, true},
        {4, {"x[y"}, true, false},
        {12, {"Built"}, true, false},
        {0, {"Orders", "Clients"}, false, false},
        {1, {}, false, false},
    };
    ASSERT_GE(list->InsertUserMenu(&commands), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        list->ResetData(c.kind, "@ALL_AND_FREE", "");
        Select(c.selected);
        EXPECT_TRUE(Enabled(42047));
        EXPECT_EQ(Enabled(42063), c.saveAs);
        EXPECT_EQ(Enabled(42069), c.rights);
    }
    // The same selection had access rights in the first case; only the source in the buffer
    // differs now.
    buffer.m_nSource = 1;
    list->ResetData(1, "@ALL_AND_FREE", "");
    Select({"Orders"});
    EXPECT_FALSE(Enabled(42069)) << "templates have no access rights";
}

TEST_F(ListCommands, SaveAsIsPresetWithTheSelectedObject)
{
    ASSERT_GE(list->InsertUserMenu(&commands), 0);
    list->ResetData(1, "Sales", "");
    Select({"Orders"});
    testsupport::ModalDriver driver;
    // The name and type come from the selected row, and the module code from the scope the list
    // was loaded with. Rejecting the dialog ends the test before anything is saved.
    driver.HandleDialog<CDlgObjectSaveAs>([](CDlgObjectSaveAs& live) {
        EXPECT_EQ(live.m_strObjectName, "Orders");
        EXPECT_EQ(live.m_nObjectType, BRTypeDialog);
        EXPECT_EQ(live.m_strModuleCode, "Sales");
        EXPECT_EQ(live.m_nCategory, CategoryBase);
        live.reject();
    });
    // Route answers true although the dialog was cancelled: the command counts as handled.
    EXPECT_TRUE(list->Router().Route(42063));
}

TEST_F(ListCommands, AccessRightsOpenThePermissionLibraryForTheObject)
{
    // The library beside the program is found, trusted and loaded by its path; its entry
    // point opens its window over the designer for the selected object.
    ASSERT_GE(list->InsertUserMenu(&commands), 0);
    list->ResetData(1, "@ALL_AND_FREE", "");
    Select({"Orders"});
    testsupport::ModalDriver driver;
    QString title;
    driver.HandleDialog<QDialog>([&](QDialog& live) {
        // Read while the dialog is open. The string starts empty, so the last check also fails if
        // no dialog ever appeared.
        title = live.windowTitle();
        live.reject();
    });
    list->OnDelimitGatehouse();
    EXPECT_FALSE(title.isEmpty());
}

}
