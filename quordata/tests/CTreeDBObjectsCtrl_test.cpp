// The database object tree on a test schema of the fixture, offscreen: folders and owners,
// lazy expansion with the catalog's texts, the search with the shared find dialog, the
// context menu and keys, script texts on the clipboard that run through the T-SQL layer,
// drags, and the view form of the tree.
#include <quordata/CDatabaseEx.h>
#include <quordata/CTreeDBObjectsCtrl.h>
#include <quordata/CTreeDBObjectsStruct.h>
#include <quordata/ObjectScripts.h>

#include "../ObjectScripts_p.h"

#include <odbc/CDBException.h>
#include <testing/DatabaseQuery.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <testing/Typing.h>
#include <ui/CFindReplaceDialog.h>
#include <ui/CommandRouter.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <sqlext.h>

#include <gtest/gtest.h>

#include <regex>

namespace {

using quordata::DatabaseObjectTree;
using testsupport::QueryValue;
// Goes with statements written in the server's own SQL, such as the schema with its $$ body and
// the queries on quoted names. Calls that leave it out use the default dialect, which is how the
// generated scripts get to run through the T-SQL layer.
constexpr odbc::TextDialect Native = odbc::TextDialect::Native;

// Two owners; tables with primary, foreign and unique keys; a view; a procedure; a plain
// and a set-returning function; a domain; names that differ only where "_" stands.
constexpr const char* Schema =
    "DROP SCHEMA IF EXISTS tree_a, tree_b CASCADE;"
    "CREATE SCHEMA tree_a; CREATE SCHEMA tree_b;"
    "CREATE DOMAIN tree_a.amount AS numeric(12,2);"
    "CREATE TABLE tree_a.kinds (id integer PRIMARY KEY, \"Name\" varchar(50) NOT NULL UNIQUE, "
    "note text);"
    "CREATE TABLE tree_b.items (id integer PRIMARY KEY, kind integer NOT NULL, "
    "price tree_a.amount, code char(4), "
    "CONSTRAINT items_kind_fk FOREIGN KEY (kind) REFERENCES tree_a.kinds (id));"
    "CREATE INDEX items_code ON tree_b.items (code);"
    "CREATE VIEW tree_b.item_view AS SELECT id, code FROM tree_b.items;"
    "CREATE TABLE tree_a.\"Справочник\" (id integer);"
    "CREATE TABLE tree_a.a_b (one integer); CREATE TABLE tree_a.axb (two integer);"
    "CREATE TABLE tree_a.bare ();"
    "CREATE PROCEDURE tree_a.add_kind(new_id integer, INOUT new_name varchar(50)) "
    "LANGUAGE plpgsql AS $$ BEGIN INSERT INTO tree_a.kinds (id, \"Name\") "
    "VALUES (new_id, new_name); new_name := upper(new_name); END $$;"
    "CREATE FUNCTION tree_a.twice(value integer) RETURNS integer LANGUAGE sql "
    "AS 'SELECT value * 2';"
    "CREATE FUNCTION tree_b.kind_ids(since integer) RETURNS SETOF integer LANGUAGE sql "
    "AS 'SELECT id FROM tree_a.kinds WHERE id >= since';"
    "INSERT INTO tree_a.kinds VALUES (1, 'первый', NULL)";

std::string Text(const QTreeWidgetItem* item)
{
    return DatabaseObjectTree::ItemText(item);
}

// Reads direct children as they stand and expands nothing, so a branch not read yet gives an empty
// list. The texts keep the tree's order, so comparing with a whole vector checks the order too.
std::vector<std::string> Children(const QTreeWidgetItem* item)
{
    std::vector<std::string> texts;
    for (int i = 0; i < item->childCount(); ++i)
        texts.push_back(Text(item->child(i)));
    return texts;
}

// Compares whole texts, not parts. It serves lists to which the server adds entries of its own,
// where a full comparison would depend on the installation.
bool Has(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Gives the first direct child with exactly this text and does not expand the item. A miss records
// a nonfatal failure and returns null, so the test runs on unless the caller asserts on the
// result.
QTreeWidgetItem* Child(QTreeWidgetItem* item, const std::string& text)
{
    for (int i = 0; item && i < item->childCount(); ++i)
        if (Text(item->child(i)) == text)
            return item->child(i);
    ADD_FAILURE() << "no item \"" << text << "\" under \"" << Text(item) << "\"";
    return nullptr;
}

std::string Clipboard()
{
    return ui::FromQString(QGuiApplication::clipboard()->text());
}

// Tests put the marker "before" here ahead of a command. If the marker is still there afterwards,
// the command wrote nothing, which is different from writing an empty text.
void SetClipboard(const char* text)
{
    QGuiApplication::clipboard()->setText(ui::ToQString(text));
}

// Replaces the placeholders "<…>" of a script text with the values, in order.
std::string Filled(const std::string& script, const std::vector<std::string>& values)
{
    // For "VALUES(<id,int4>, <kind,int4>)" and the values "10" and "1" the result is "VALUES(10,
    // 1)". Values go in as raw SQL text, so a string value has to bring its own quotes, as in
    // "'abcd'".
    std::string out;
    std::size_t next = 0;
    std::size_t position = 0;
    // Excluding both brackets inside a placeholder ends the match at the nearest ">", so two
    // neighbours never merge into one. Commas and parentheses are allowed, as "<code,bpchar(4)>"
    // and "<Search conditions,,>" need.
    const std::regex placeholder("<[^<>]*>");
    for (std::sregex_iterator match(script.begin(), script.end(), placeholder), end;
         match != end; ++match) {
        // Copies the text between the end of the last placeholder and the start of this one. Match
        // positions count from the start of the whole script, so they can be used with substr
        // directly.
        out += script.substr(position, static_cast<std::size_t>(match->position()) - position);
        out += next < values.size() ? values[next++] : "?";
        position = static_cast<std::size_t>(match->position() + match->length());
    }
    // Fails when values are left over, that is, when the script has fewer placeholders than the
    // test expects. A placeholder without a value shows up as "?" in the result instead.
    EXPECT_EQ(next, values.size()) << script;
    return out + script.substr(position);
}

// Each test gets its own connection, tree and freshly built schema. There is no teardown: the
// schema text begins by dropping both schemas with CASCADE, so what the previous test left behind
// goes at the next start.
class ObjectTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can rely
        // on an open connection and a tree with its server item.
        ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
        db.ExecuteSQL(Schema, Native);
        database = db.GetDatabaseName();
        tree.resize(380, 620);
        // Connecting fills the folders and their owners from the catalog at once, so the schema
        // has to exist before this call. Objects created later would need a refresh to appear.
        tree.SetConnect(&db);
        ASSERT_EQ(tree.topLevelItemCount(), 1);
    }

    // Looked up on each call and not stored, so it stays right after a refresh has rebuilt the
    // tree. It needs a server item with a child, so it must not be called on an empty tree.
    QTreeWidgetItem* Database() { return tree.topLevelItem(0)->child(0); }
    // An item by the texts under the database item, each expanded on the way.
    QTreeWidgetItem* Item(std::initializer_list<std::string> path)
    {
        // The last item on the path is returned without being expanded: {"User Tables", "tree_a"}
        // opens the database and the folder but leaves the owner closed. An empty path gives the
        // database item itself.
        QTreeWidgetItem* item = Database();
        for (const std::string& text : path) {
            // The parent must be expanded before the lookup, because the objects of an owner are
            // read on its first expansion and Child would find nothing before that.
            item->setExpanded(true);
            item = Child(item, text);
            if (!item)
                return nullptr;
        }
        return item;
    }
    // Runs a command on the item and gives what reached the clipboard.
    std::string Command(QTreeWidgetItem* item, std::uint32_t id)
    {
        SetClipboard("before");
        tree.setCurrentItem(item);
        // The enabled state depends on the current item, so it has to be worked out again after
        // the item is set. Triggering a disabled action does nothing in Qt, and the marker would
        // then come back as the result.
        tree.Router().UpdateCommands();
        EXPECT_TRUE(tree.Router().Action(id).isEnabled()) << id;
        tree.Router().Action(id).trigger();
        return Clipboard();
    }
    // Key events reach the tree's shortcuts reliably only in an active window with focus. The
    // assertion leaves just this helper when it fails; the calling test goes on.
    void ShowAndFocus()
    {
        tree.show();
        tree.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&tree));
        tree.setFocus();
    }

    // Members are destroyed in reverse order, so the tree goes first, while the connection it
    // holds by pointer still exists. Keep the tree declared after the connection.
    testsupport::ModalDriver driver;
    CDatabaseEx db;
    std::string database;
    CTreeDBObjectsCtrl tree;
};

TEST_F(ObjectTree, ShowsEveryFolderWithItsOwners)
{
    QTreeWidgetItem* server = tree.topLevelItem(0);
    std::string serverName;
    db.GetServerName(serverName);
    EXPECT_EQ(Text(server), serverName);
    EXPECT_EQ(DatabaseObjectTree::Kind(server), quordata::NodeServer);
    EXPECT_TRUE(server->isExpanded());
    EXPECT_EQ(Text(Database()), database);
    // The database item is still closed, yet the checks below find its folders and their owners:
    // this part of the tree is filled on connecting, without waiting for an expansion.
    EXPECT_FALSE(Database()->isExpanded());
    EXPECT_EQ(Children(Database()),
              (std::vector<std::string>{"User Tables", "System Tables", "Views",
                                        "Stored Procedures", "User Functions",
                                        "User Defined Data Types", "System Data Types", "Users",
                                        "Roles", "Application roles"}));

    // Owners are checked by presence and absence, not as full lists, because the database holds
    // schemas beyond the two of the fixture, such as dbo.
    struct Owners
    {
        const char* folder;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const Owners owners[] = {
        {"User Tables", {"dbo", "tree_a", "tree_b"}, {"tsql", "sys", "pg_catalog"}},
        // The schemas whose tables the driver lists as system tables.
        {"System Tables", {"information_schema", "pg_catalog"}, {"dbo", "tree_a"}},
        {"Views", {"tree_b"}, {"tree_a", "sys"}},
        {"Stored Procedures", {"tree_a"}, {"tree_b"}},
        // Owners of functions that give one value; tree_b has a set-returning one only.
        {"User Functions", {"tree_a"}, {"tree_b"}},
    };
    for (const Owners& expected : owners) {
        SCOPED_TRACE(expected.folder);
        QTreeWidgetItem* folder = Child(Database(), expected.folder);
        ASSERT_NE(folder, nullptr);
        EXPECT_EQ(DatabaseObjectTree::Kind(folder), quordata::NodeFolder);
        EXPECT_EQ(DatabaseObjectTree::SelectedImage(folder), quordata::NodeFolder);
        const std::vector<std::string> names = Children(folder);
        for (const std::string& name : expected.present)
            EXPECT_TRUE(Has(names, name)) << name;
        for (const std::string& name : expected.absent)
            EXPECT_FALSE(Has(names, name)) << name;
        for (int i = 0; i < folder->childCount(); ++i) {
            EXPECT_EQ(DatabaseObjectTree::Kind(folder->child(i)), quordata::NodeOwner);
            // The objects of an owner are not read yet, and Qt by default shows an expand button
            // only for items that have children. The forced indicator is what lets the user open
            // the owner and start the read.
            EXPECT_EQ(folder->child(i)->childIndicatorPolicy(),
                      QTreeWidgetItem::ShowIndicator);
        }
    }
    // The type folders have no owner level: the domain of tree_a stands directly under the folder,
    // without its schema in the text.
    EXPECT_EQ(Children(Child(Database(), "User Defined Data Types")),
              std::vector<std::string>{"amount"});
    const std::vector<std::string> systemTypes = Children(Child(Database(), "System Data Types"));
    EXPECT_TRUE(Has(systemTypes, "int"));
    EXPECT_TRUE(Has(systemTypes, "varchar"));
    EXPECT_TRUE(Has(Children(Child(Database(), "Users")), testsupport::TestDatabaseServer().login));
    EXPECT_EQ(DatabaseObjectTree::Kind(Child(Database(), "Users")->child(0)), quordata::NodeUser);
}

TEST_F(ObjectTree, ExpandingATableShowsItsColumnsIndexesConstraintsAndDependencies)
{
    QTreeWidgetItem* kinds = Item({"User Tables", "tree_a", "tree_a.kinds"});
    ASSERT_NE(kinds, nullptr);
    EXPECT_EQ(DatabaseObjectTree::Kind(kinds), quordata::NodeTable);
    // A table also needs a forced button, since its four folders come into being on its first
    // expansion.
    EXPECT_EQ(kinds->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    EXPECT_TRUE(Has(Children(kinds->parent()), "tree_a.Справочник"));
    kinds->setExpanded(true);
    EXPECT_EQ(Children(kinds), (std::vector<std::string>{"Columns", "Indexes", "Constraints",
                                                         "Dependencies"}));
    EXPECT_EQ(DatabaseObjectTree::Kind(kinds->child(0)), quordata::NodeFolder);
    // A new folder inside a table is closed but already has the open picture as its selected one,
    // while the folders under the database have NodeFolder for both. After a first opening and
    // closing, checked further down, both pictures are NodeFolder here too.
    EXPECT_EQ(DatabaseObjectTree::SelectedImage(kinds->child(0)), quordata::NodeFolderOpen);
    // The text is the name, then the type with its size where one applies, then the nullability:
    // int4 has no size and varchar shows its declared 50. The schema gives no length for text; the
    // 8000 is what the catalog read reports.
    EXPECT_EQ(Children(Child(kinds, "Columns")),
              (std::vector<std::string>{"id (int4,NOT NULL)", "Name (varchar(50),NOT NULL)",
                                        "note (text(8000),NULL)"}));
    EXPECT_EQ(Children(Child(kinds, "Indexes")),
              (std::vector<std::string>{"kinds_Name_key", "kinds_pkey"}));
    // The UNIQUE on "Name" appears above as the index kinds_Name_key but has no entry here, while
    // the primary key is listed in both folders.
    EXPECT_EQ(Children(Child(kinds, "Constraints")),
              std::vector<std::string>{"tree_a.kinds_pkey (primary key)"});
    // Dependencies cover both directions of a foreign key. Seen from kinds, items is the table
    // that references it; seen from items below, kinds is the referenced one. The item's kind
    // tells the two apart.
    EXPECT_EQ(Children(Child(kinds, "Dependencies")), std::vector<std::string>{"tree_b.items"});
    EXPECT_EQ(DatabaseObjectTree::Kind(Child(kinds, "Dependencies")->child(0)),
              quordata::NodeReferencingTable);

    QTreeWidgetItem* items = Item({"User Tables", "tree_b", "tree_b.items"});
    ASSERT_NE(items, nullptr);
    items->setExpanded(true);
    // The price column shows the domain's name with no size, although the domain is a
    // numeric(12,2).
    EXPECT_EQ(Children(Child(items, "Columns")),
              (std::vector<std::string>{"id (int4,NOT NULL)", "kind (int4,NOT NULL)",
                                        "price (amount,NULL)", "code (bpchar(4),NULL)"}));
    EXPECT_EQ(Children(Child(items, "Indexes")),
              (std::vector<std::string>{"items_code", "items_pkey"}));
    EXPECT_EQ(Children(Child(items, "Constraints")),
              (std::vector<std::string>{"tree_b.items_pkey (primary key)",
                                        "tree_b.items_kind_fk (foreign key)"}));
    EXPECT_EQ(Children(Child(items, "Dependencies")), std::vector<std::string>{"tree_a.kinds"});
    EXPECT_EQ(DatabaseObjectTree::Kind(Child(items, "Dependencies")->child(0)),
              quordata::NodeReferencedTable);

    // A name is its own pattern: "_" matches itself, not any character.
    QTreeWidgetItem* underscored = Item({"User Tables", "tree_a", "tree_a.a_b"});
    ASSERT_NE(underscored, nullptr);
    underscored->setExpanded(true);
    // Were the name used as a catalog pattern, tree_a.axb would match as well and its column "two"
    // would join the list.
    EXPECT_EQ(Children(Child(underscored, "Columns")),
              std::vector<std::string>{"one (int4,NULL)"});

    // A second expansion reads nothing.
    const std::uint64_t requests = db.GetRequestCount();
    kinds->setExpanded(false);
    kinds->setExpanded(true);
    items->setExpanded(false);
    items->setExpanded(true);
    EXPECT_EQ(db.GetRequestCount(), requests);
    EXPECT_EQ(kinds->childCount(), 4);

    // A folder's picture follows its state.
    QTreeWidgetItem* columns = Child(kinds, "Columns");
    columns->setExpanded(true);
    // The kind of a folder is not constant: it switches between NodeFolder and NodeFolderOpen with
    // its state. Code that asks whether an item is a folder has to accept both.
    EXPECT_EQ(DatabaseObjectTree::Kind(columns), quordata::NodeFolderOpen);
    EXPECT_EQ(DatabaseObjectTree::SelectedImage(columns), quordata::NodeFolderOpen);
    columns->setExpanded(false);
    EXPECT_EQ(DatabaseObjectTree::Kind(columns), quordata::NodeFolder);
    EXPECT_EQ(DatabaseObjectTree::SelectedImage(columns), quordata::NodeFolder);
    EXPECT_EQ(db.GetRequestCount(), requests);

    // The expanded tree, as the user sees it.
    tree.collapseAll();
    tree.topLevelItem(0)->setExpanded(true);
    for (QTreeWidgetItem* open : {Item({"User Tables", "tree_a"}), kinds, Child(kinds, "Columns"),
                                  Child(kinds, "Indexes"), Child(kinds, "Constraints")})
        open->setExpanded(true);
    tree.setCurrentItem(kinds);
    tree.show();
    // Saving a picture does not create missing directories, so the path is made first. The picture
    // is for looking at: the test checks that it can be saved, not what it shows.
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(tree.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/CTreeDBObjectsCtrl.png")));
}

TEST_F(ObjectTree, ViewsProceduresAndFunctionsInTheirFolders)
{
    QTreeWidgetItem* view = Item({"Views", "tree_b", "tree_b.item_view"});
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(DatabaseObjectTree::Kind(view), quordata::NodeView);
    view->setExpanded(true);
    // A view gets the Columns folder alone, where a table gets four.
    EXPECT_EQ(Children(view), std::vector<std::string>{"Columns"});
    // Both columns count as nullable, although id is NOT NULL in the table beneath: the view's
    // columns do not carry the constraint over.
    EXPECT_EQ(Children(view->child(0)),
              (std::vector<std::string>{"id (int4,NULL)", "code (bpchar(4),NULL)"}));

    // The driver reports procedures and functions alike; each lands in its own folder.
    QTreeWidgetItem* procedures = Item({"Stored Procedures", "tree_a"});
    ASSERT_NE(procedures, nullptr);
    procedures->setExpanded(true);
    EXPECT_EQ(Children(procedures), std::vector<std::string>{"tree_a.add_kind"});
    QTreeWidgetItem* procedure = procedures->child(0);
    EXPECT_EQ(DatabaseObjectTree::Kind(procedure), quordata::NodeProcedure);
    procedure->setExpanded(true);
    EXPECT_EQ(Children(procedure), std::vector<std::string>{"Parameters"});
    // INOUT shows as "In\Out" with a single backslash. The length 50 from the declaration is gone
    // because the server does not keep length modifiers on routine parameters, so a general size
    // is shown.
    EXPECT_EQ(Children(procedure->child(0)),
              (std::vector<std::string>{"new_id (int4,In,)", "new_name (varchar(8000),In\\Out,)"}));

    QTreeWidgetItem* functions = Item({"User Functions", "tree_a"});
    ASSERT_NE(functions, nullptr);
    functions->setExpanded(true);
    EXPECT_EQ(Children(functions), std::vector<std::string>{"tree_a.twice"});
    EXPECT_EQ(DatabaseObjectTree::Kind(functions->child(0)), quordata::NodeFunction);
    functions->child(0)->setExpanded(true);
    // The return value comes first and has no name, which is why its text begins with a space.
    EXPECT_EQ(Children(functions->child(0)->child(0)),
              (std::vector<std::string>{" (int4,Return value,)", "value (int4,In,)"}));
}

// Objects dropped by another session after the tree was filled.
TEST_F(ObjectTree, OwnersWhoseObjectsWentLoseTheirButtonUnlessAnotherKindRemains)
{
    // The drops go through a second connection, so the tree has no way to notice them before it
    // reads the catalog again.
    CDatabaseEx other;
    ASSERT_TRUE(other.OpenEx(testsupport::TestConnectString().c_str()));
    // Both owners are fetched before the drop and left closed, so their objects are still unread
    // and the expansion below is the first read.
    QTreeWidgetItem* tables = Item({"User Tables", "tree_b"});
    QTreeWidgetItem* procedures = Item({"Stored Procedures", "tree_a"});
    ASSERT_TRUE(tables && procedures);
    other.ExecuteSQL("DROP VIEW tree_b.item_view; DROP TABLE tree_b.items; "
                     "DROP PROCEDURE tree_a.add_kind",
                     Native);

    tables->setExpanded(true);
    // The items table was the only table of tree_b. The owner item itself stays in the tree and
    // merely loses its button.
    EXPECT_EQ(tables->childCount(), 0);
    EXPECT_EQ(tables->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
    // The functions of tree_a are still listed there, so the owner keeps its button.
    procedures->setExpanded(true);
    EXPECT_EQ(procedures->childCount(), 0);
    EXPECT_EQ(procedures->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
}

TEST_F(ObjectTree, ARebuildThatFailsKeepsWhatItMadeAndShowsTheError)
{
    // Takes away a catalog view that the rebuild reads, so that the rebuild fails partway through.
    db.ExecuteSQL("ALTER VIEW sys.types RENAME TO types_away", Native);
    // The answer has to be prepared before the refresh, because the message box appears inside
    // that call and holds it until it is answered.
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.icon, ui::MessageIcon::Stop);
        EXPECT_NE(box.text.find("types"), std::string::npos) << box.text;
    });
    tree.Router().Route(quordata::IdRefresh);
    EXPECT_TRUE(driver.AllHandled());
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    // The list stops at the folder whose read failed. Users, Roles and Application roles, which
    // follow it in a full tree, are not made.
    EXPECT_EQ(Children(Database()),
              (std::vector<std::string>{"User Tables", "System Tables", "Views",
                                        "Stored Procedures", "User Functions",
                                        "User Defined Data Types", "System Data Types"}));
    // The view lies outside the two schemas that SetUp builds anew, so the rename has to be undone
    // here for later tests to see the catalog whole.
    db.ExecuteSQL("ALTER VIEW sys.types_away RENAME TO types", Native);
}

TEST_F(ObjectTree, ScriptsOfATableRunThroughTheTsqlLayer)
{
    QTreeWidgetItem* items = Item({"User Tables", "tree_b", "tree_b.items"});
    ASSERT_NE(items, nullptr);
    const std::string object = database + ".tree_b.items";

    const std::string insert = Command(items, quordata::IdGenInsert);
    EXPECT_EQ(insert, "INSERT INTO " + object + "(id, kind, price, code)VALUES(<id,int4>, "
                      "<kind,int4>, <price,amount>, <code,bpchar(4)>)");
    // The value 1 for kind must exist in tree_a.kinds because of the foreign key; the schema
    // inserts that row. The code has exactly four characters, so char(4) adds no padding and reads
    // back as "abcd".
    db.ExecuteSQL(Filled(insert, {"10", "1", "2.50", "'abcd'"}).c_str());

    const std::string select = Command(items, quordata::IdGenSelect);
    EXPECT_EQ(select, "SELECT id, kind, price, code FROM " + object);
    const auto rows = testsupport::QueryRows(db, select);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(*rows[0][0], "10");
    EXPECT_EQ(*rows[0][3], "abcd");

    const std::string update = Command(items, quordata::IdGenUpdate);
    EXPECT_EQ(update, "UPDATE  " + object + " SET id=<id,int4>, kind=<kind,int4>, "
                      "price=<price,amount>, code=<code,bpchar(4)> WHERE <Search conditions,,>");
    // There are five placeholders: four columns and the search condition. The row's id changes
    // from 10 to 11, so the query and the DELETE that follow look for 11.
    db.ExecuteSQL(Filled(update, {"11", "1", "3.75", "'efgh'", "id = 10"}).c_str());
    EXPECT_EQ(QueryValue(db, "SELECT price FROM tree_b.items WHERE id = 11"), "3.75");

    const std::string remove = Command(items, quordata::IdGenDelete);
    EXPECT_EQ(remove, "DELETE FROM " + object + " WHERE <Search conditions,,>");
    db.ExecuteSQL(Filled(remove, {"id = 11"}).c_str());
    EXPECT_EQ(QueryValue(db, "SELECT count(*) FROM tree_b.items"), "0");

    // A view gives its SELECT; a table without columns selects "*" and has no INSERT or
    // UPDATE, which leave the clipboard as it was.
    EXPECT_EQ(Command(Item({"Views", "tree_b", "tree_b.item_view"}), quordata::IdGenSelect),
              "SELECT id, code FROM " + database + ".tree_b.item_view");
    QTreeWidgetItem* bare = Item({"User Tables", "tree_a", "tree_a.bare"});
    EXPECT_EQ(Command(bare, quordata::IdGenSelect), "SELECT * FROM " + database + ".tree_a.bare");
    // Command still expects the action to be enabled, as for other tables, since enabling goes by
    // the item's kind and not by its columns. The lack of columns shows when the command runs and
    // writes nothing.
    EXPECT_EQ(Command(bare, quordata::IdGenInsert), "before");
    EXPECT_EQ(Command(bare, quordata::IdGenUpdate), "before");
}

TEST_F(ObjectTree, ScriptsOfRoutinesRunAsCallsAndSelects)
{
    QTreeWidgetItem* procedure = Item({"Stored Procedures", "tree_a", "tree_a.add_kind"});
    ASSERT_NE(procedure, nullptr);
    // One command serves both kinds of routine: a procedure gives a CALL, a function a SELECT. An
    // INOUT parameter gets a placeholder too, because the caller has to supply its input value.
    const std::string call = Command(procedure, quordata::IdGenExecute);
    EXPECT_EQ(call, "CALL " + database
                        + ".tree_a.add_kind(<new_id,int4>, <new_name,varchar(8000)>)");
    db.ExecuteSQL(Filled(call, {"5", "'пятый'"}).c_str());
    // The procedure inserts the row before it changes new_name to upper case, so the table holds
    // the name as it was passed.
    EXPECT_EQ(QueryValue(db, "SELECT \"Name\" FROM tree_a.kinds WHERE id = 5", Native), "пятый");

    QTreeWidgetItem* function = Item({"User Functions", "tree_a", "tree_a.twice"});
    ASSERT_NE(function, nullptr);
    const std::string select = Command(function, quordata::IdGenExecute);
    // The return value is listed among the function's parameters in the tree but left out of the
    // arguments here. With 21 filled in, the query gives 42.
    EXPECT_EQ(select, "SELECT " + database + ".tree_a.twice(<value,int4>)");
    EXPECT_EQ(QueryValue(db, Filled(select, {"21"})), "42");
}

// Works on plain parameter lists and needs no connection, so it is the one test here without the
// fixture.
TEST(ProcedureBatch, DeclaresEveryArgumentAndMarksTheOutputs)
{
    using quordata::ScriptColumn;
    const std::vector<ScriptColumn> parameters = {
        {"@RETURN_VALUE", "int", SQL_RETURN_VALUE},
        {"@id", "int", SQL_PARAM_INPUT},
        {"@name", "varchar(10)", SQL_PARAM_OUTPUT},
        {"@rows", "int", SQL_RESULT_COL},
    };
    // The direction decides what becomes of each entry: @RETURN_VALUE turns into @RC, @id is
    // passed as it is, @name gets OUTPUT, and @rows, a result column, is neither declared nor
    // passed.
    EXPECT_EQ(quordata::ProcedureBatch("db.dbo.p", parameters),
              "DECLARE @RC int\n"
              "DECLARE @id int\n"
              "DECLARE @name varchar(10)\n"
              "-- Set parameter values\n"
              "EXEC @RC = db.dbo.p @id, @name OUTPUT");
    // Without parameters an empty line stands where the declarations would be, and the space after
    // the procedure's name stays.
    EXPECT_EQ(quordata::ProcedureBatch("db.dbo.p", {}),
              "DECLARE @RC int\n\n-- Set parameter values\nEXEC @RC = db.dbo.p ");
    // The suffix depends on the type and not just on the number: a character type shows its size,
    // while an integer ignores the 10 it is given.
    EXPECT_EQ(quordata::SizeSuffix(SQL_WVARCHAR, 40), "(40)");
    EXPECT_EQ(quordata::SizeSuffix(SQL_INTEGER, 10), "");
}

TEST_F(ObjectTree, DragsHandOverNamesAndPutThemOnTheClipboard)
{
    QTreeWidgetItem* items = Item({"User Tables", "tree_b", "tree_b.items"});
    ASSERT_NE(items, nullptr);
    items->setExpanded(true);
    QTreeWidgetItem* columns = Child(items, "Columns");
    // A closed Columns folder stands for its columns: bare names without types, joined by " , "
    // and ending in a space. The folder's state matters, so it must not be opened before this
    // check.
    EXPECT_EQ(DatabaseObjectTree::DragText(columns), "id , kind , price , code ");
    EXPECT_EQ(DatabaseObjectTree::DragText(columns->child(2)), "price");
    EXPECT_EQ(DatabaseObjectTree::DragText(items), "tree_b.items");
    // The drag text is not the item's text: the "(primary key)" shown in the tree is cut off so
    // that the bare name can go into a query.
    EXPECT_EQ(DatabaseObjectTree::DragText(Child(items, "Constraints")->child(0)),
              "tree_b.items_pkey");

    // The drag runs (offscreen it ends at once) and leaves its text on the clipboard.
    SetClipboard("before");
    tree.OnBegindrag(columns);
    EXPECT_EQ(Clipboard(), "id , kind , price , code ");
    // An open folder drags its own name.
    columns->setExpanded(true);
    tree.OnBegindrag(columns);
    EXPECT_EQ(Clipboard(), "Columns");

    // A null text leaves the clipboard alone in both functions, so the folder's name from the last
    // drag is still there.
    _CopyToClipboard(nullptr);
    _CopyTextToDragObj(nullptr);
    EXPECT_EQ(Clipboard(), "Columns");
    _CopyToClipboard("Ёлка");
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->text(), QStringLiteral("Ёлка"));
}

TEST_F(ObjectTree, CommandsAreEnabledByTheCaretItemsKind)
{
    // One flag covers INSERT, UPDATE and DELETE, which are enabled together, and another covers
    // both search commands.
    struct Case
    {
        std::vector<std::string> path;
        bool select, insert, execute, find;
    };
    const Case cases[] = {
        {{"User Tables", "tree_b", "tree_b.items"}, true, true, false, true},
        {{"Views", "tree_b", "tree_b.item_view"}, true, false, false, true},
        {{"Stored Procedures", "tree_a", "tree_a.add_kind"}, false, false, true, true},
        {{"User Functions", "tree_a", "tree_a.twice"}, false, false, true, true},
        {{"User Tables"}, false, false, false, true},
        {{}, false, false, false, false},   // the database item
    };
    ui::CommandRouter& router = tree.Router();
    for (std::uint32_t id = quordata::IdRefresh; id <= quordata::IdFindNext; ++id)
        router.Action(id);   // the update pass serves the actions that exist, as in a menu
    // Asked for on its own, so the test does not depend on this id lying within the range of the
    // loop.
    router.Action(quordata::IdFind);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.empty() ? "database" : c.path.back());
        // Walks the path by hand because Item takes an initializer list, which cannot be made from
        // the vector in the table.
        QTreeWidgetItem* item = Database();
        for (const std::string& text : c.path) {
            item->setExpanded(true);
            item = Child(item, text);
        }
        ASSERT_NE(item, nullptr);
        tree.setCurrentItem(item);
        router.UpdateCommands();
        EXPECT_EQ(router.Action(quordata::IdGenSelect).isEnabled(), c.select);
        EXPECT_EQ(router.Action(quordata::IdGenInsert).isEnabled(), c.insert);
        EXPECT_EQ(router.Action(quordata::IdGenUpdate).isEnabled(), c.insert);
        EXPECT_EQ(router.Action(quordata::IdGenDelete).isEnabled(), c.insert);
        EXPECT_EQ(router.Action(quordata::IdGenExecute).isEnabled(), c.execute);
        EXPECT_EQ(router.Action(quordata::IdFind).isEnabled(), c.find);
        EXPECT_EQ(router.Action(quordata::IdFindNext).isEnabled(), c.find);
        EXPECT_TRUE(router.Action(quordata::IdRefresh).isEnabled());
    }

    // Without an open connection the tree is empty and nothing is generated.
    tree.setCurrentItem(Item({"User Tables", "tree_b", "tree_b.items"}));
    // The items outlive the connection, and the current one is still a table. Its commands go off
    // because the connection is closed, not because the kind has changed; the refresh then empties
    // the tree.
    db.Close();
    tree.Router().UpdateCommands();
    EXPECT_FALSE(router.Action(quordata::IdGenSelect).isEnabled());
    tree.Router().Route(quordata::IdRefresh);
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    tree.SetConnect(nullptr);
    EXPECT_EQ(tree.topLevelItemCount(), 0);
}

TEST_F(ObjectTree, TheContextMenuActsOnTheCaretItemAndLeavesTheSelection)
{
    QTreeWidgetItem* view = Item({"Views", "tree_b", "tree_b.item_view"});
    QTreeWidgetItem* other = Item({"User Tables"});
    ASSERT_TRUE(view && other);
    tree.setCurrentItem(view);
    ShowAndFocus();

    // Set once the callback has found a popup. Without the check at the end, a menu that never
    // opened would let the test pass with none of its expectations run.
    bool shown = false;
    // Opening the menu does not return until it is closed, so the checks have to be queued
    // beforehand and run in the menu's own event loop.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        shown = true;
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(actions.size(), 5);
        EXPECT_EQ(actions[0]->text(), QStringLiteral("Script Object to &Clipboard As"));
        ASSERT_NE(actions[0]->menu(), nullptr);
        const QList<QAction*> scripts = actions[0]->menu()->actions();
        ASSERT_EQ(scripts.size(), 5);
        EXPECT_EQ(scripts[0]->text(), QStringLiteral("Select"));
        EXPECT_TRUE(scripts[0]->isEnabled()) << "a view has its SELECT";
        EXPECT_FALSE(scripts[1]->isEnabled()) << "but no INSERT";
        // The last script entry is Execute, which is for routines and therefore off for a view.
        EXPECT_FALSE(scripts[4]->isEnabled());
        EXPECT_EQ(actions[1]->text(), QStringLiteral("Перечитать\tF5"));
        EXPECT_EQ(actions[1]->statusTip(), ui::UiLanguage() == ui::Language::Russian
                                               ? QStringLiteral("Перечитать данные в окне")
                                               : QStringLiteral("Refresh"));
        EXPECT_TRUE(actions[2]->isSeparator());
        EXPECT_EQ(actions[3]->text(), QStringLiteral("Найти...\tCtrl+F"));
        EXPECT_EQ(actions[4]->text(), QStringLiteral("Следующее\tF3"));
        EXPECT_TRUE(actions[3]->isEnabled());
        EXPECT_TRUE(menu->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/CTreeDBObjectsCtrl-menu.png")));
        // Ends the menu's event loop, which lets the sendEvent call below return.
        menu->close();
    });
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    // A right click on another item leaves the selection; the window system then asks for
    // the menu at that point, and it is the caret item's.
    const QPoint point = tree.visualItemRect(other).center();
    // Item views receive their mouse events on the viewport, so the clicks and the menu request go
    // there, with the point in viewport coordinates.
    QTest::mousePress(tree.viewport(), Qt::RightButton, {}, point);
    QTest::mouseRelease(tree.viewport(), Qt::RightButton, {}, point);
    EXPECT_EQ(tree.currentItem(), view);
    QContextMenuEvent request(QContextMenuEvent::Mouse, point, tree.viewport()->mapToGlobal(point));
    QCoreApplication::sendEvent(tree.viewport(), &request);
    EXPECT_TRUE(shown);
    EXPECT_EQ(tree.currentItem(), view);
}

TEST_F(ObjectTree, FindExpandsAClosedFolderAndSelectsTheMatch)
{
    // A reference to state shared by the whole process, which may still hold the settings of an
    // earlier test, so each option used by the search is set here.
    _AFX_RESOURCE_TREEDB_STATE& state = AfxGetTreeDBState();
    state.m_strFind = "TREE_B";
    state.m_bMatchCase = false;
    state.m_bWholeWord = false;
    state.m_bSearchDown = true;
    QTreeWidgetItem* folder = Item({"User Tables"});
    ASSERT_NE(folder, nullptr);
    // Closed again on purpose: the search has to open the folder itself before it can look at the
    // owners inside.
    folder->setExpanded(false);
    tree.setCurrentItem(folder);
    tree.OnFindNext();
    EXPECT_TRUE(folder->isExpanded());
    EXPECT_EQ(Text(tree.currentItem()), "tree_b");

    // Among siblings, up and down; whole words compare whole texts; case by CP1251 rules.
    QTreeWidgetItem* tables = Item({"User Tables", "tree_a"});
    tables->setExpanded(true);
    tree.setCurrentItem(Child(tables, "tree_a.a_b"));
    state.m_strFind = "СПРАВ";
    tree.OnFindNext();
    EXPECT_EQ(Text(tree.currentItem()), "tree_a.Справочник");
    state.m_strFind = "tree_a.kinds";
    state.m_bWholeWord = true;
    state.m_bSearchDown = false;
    tree.OnFindNext();
    EXPECT_EQ(Text(tree.currentItem()), "tree_a.kinds");
    state.m_bMatchCase = true;
    // Differs from the existing table's name in the case of one letter. That table lies below the
    // current item, as the two searches above have shown, so only the case keeps the downward
    // search from finding it.
    state.m_strFind = "tree_a.справочник";
    state.m_bSearchDown = true;
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.text, "Значение не найдено!");
    });
    tree.OnFindNext();
    // A failed search shows its message and leaves the current item where it was.
    EXPECT_EQ(Text(tree.currentItem()), "tree_a.kinds");

    // The server and database items are not searched.
    tree.setCurrentItem(Database());
    // No further message box answer is prepared: on the database item the search ends without a
    // message and without moving.
    tree.OnFindNext();
    EXPECT_EQ(tree.currentItem(), Database());
    EXPECT_TRUE(driver.AllHandled());
}

TEST_F(ObjectTree, KeysReachTheirCommandsAndTheFindDialogIsShared)
{
    _AFX_RESOURCE_TREEDB_STATE& state = AfxGetTreeDBState();
    state.m_strFind.clear();
    state.m_bMatchCase = state.m_bWholeWord = false;
    state.m_bSearchDown = true;
    ShowAndFocus();

    // F5 rebuilds: the tree is read again.
    Item({"User Tables", "tree_a"});
    // Counted after the path has been opened, so what is added below comes from F5. The opened
    // path also gives the check for a closed database item its meaning.
    std::uint64_t requests = db.GetRequestCount();
    QTest::keyClick(&tree, Qt::Key_F5);
    EXPECT_GT(db.GetRequestCount(), requests);
    EXPECT_FALSE(Database()->isExpanded());

    // Ctrl+F opens the find dialog preset from the state, titled for the tree.
    tree.setCurrentItem(Item({"User Tables"}));
    // A closed folder is searched from its first child, so the first match for "tree_" will be
    // tree_a; dbo does not match.
    Database()->child(0)->setExpanded(false);
    tree.setFocus();
    QTest::keyClick(&tree, Qt::Key_F, Qt::ControlModifier);
    // A guarded pointer becomes null when the dialog is destroyed, which is how the end of the
    // test can tell that it is gone.
    QPointer<CFindReplaceDialog> dialog = state.m_pFindDialog;
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Поиск объектов БД"));
    auto* find = qobject_cast<QLineEdit*>(dialog->GetDlgItem(CFindReplaceDialog::IdFindWhat));
    ASSERT_NE(find, nullptr);
    testsupport::TypeText(*find, QStringLiteral("tree_"));
    EXPECT_TRUE(dialog->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/CFindReplaceDialog.png")));
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_EQ(state.m_strFind, "tree_");
    EXPECT_EQ(Text(tree.currentItem()), "tree_a");
    EXPECT_EQ(tree.focusWidget(), &tree);

    // F3 goes on from there; a second Ctrl+F shows the same dialog.
    ShowAndFocus();
    QTest::keyClick(&tree, Qt::Key_F3);
    // The search moves on to the next owner and does not enter tree_a, whose tables would match
    // "tree_" as well.
    EXPECT_EQ(Text(tree.currentItem()), "tree_b");
    QTest::keyClick(&tree, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(state.m_pFindDialog, dialog);

    // Another tree of the process shares the state and its dialog; hiding a tree closes it.
    CTreeDBObjectsCtrl second;
    second.SetConnect(&db);
    second.setCurrentItem(second.topLevelItem(0)->child(0)->child(0));
    // This tree was never given a search text; it finds tree_a with the text typed for the first
    // tree.
    second.Router().Route(quordata::IdFindNext);
    EXPECT_EQ(Text(second.currentItem()), "tree_a");
    second.Router().Route(quordata::IdFind);
    EXPECT_EQ(state.m_pFindDialog, dialog);
    tree.hide();
    QCoreApplication::processEvents();
    // The dialog is deleted later, not at once, and processEvents leaves such deletions waiting,
    // so they have to be delivered explicitly before the pointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(state.m_pFindDialog.isNull());
}

// The view form: its connection comes from a derived view.
class ConnectedView : public CTreeDBObjectsStruct
{
public:
    // Keeps a plain pointer without taking ownership. The connection belongs to the fixture and
    // outlives the view, which is local to the test.
    explicit ConnectedView(CDatabaseEx* database) : m_database(database) {}
    CDatabaseEx* GetConnect() const override { return m_database; }

private:
    CDatabaseEx* m_database;
};

TEST_F(ObjectTree, TheViewFormTakesItsConnectionFromTheView)
{
    CTreeDBObjectsStruct plain;
    // The base view has no connection to offer, so its initial update leaves it empty and raises
    // no error.
    plain.OnInitialUpdate();
    EXPECT_EQ(plain.topLevelItemCount(), 0);

    ConnectedView view(&db);
    // The constructor cannot fill the tree: while the base class is being built, a call to
    // GetConnect would not reach the override. OnInitialUpdate, called on the finished object,
    // does the work.
    EXPECT_EQ(view.topLevelItemCount(), 0);
    view.OnInitialUpdate();
    ASSERT_EQ(view.topLevelItemCount(), 1);
    QTreeWidgetItem* folder = view.topLevelItem(0)->child(0)->child(0);
    EXPECT_EQ(Text(folder), "User Tables");
    EXPECT_FALSE(folder->icon(0).isNull());
    folder->setExpanded(true);
    QTreeWidgetItem* owner = Child(folder, "tree_b");
    owner->setExpanded(true);
    view.setCurrentItem(Child(owner, "tree_b.items"));
    SetClipboard("before");
    view.Router().Route(quordata::IdGenDelete);
    EXPECT_EQ(Clipboard(), "DELETE FROM " + database + ".tree_b.items WHERE <Search conditions,,>");

    // With its connection closed the view generates nothing and rebuilds empty.
    db.Close();
    SetClipboard("before");
    // Routed straight to the command without an update of the enabled states first. The old items
    // are still in the tree, yet nothing is written, so the command itself depends on the open
    // connection.
    view.Router().Route(quordata::IdGenDelete);
    EXPECT_EQ(Clipboard(), "before");
    view.Router().Route(quordata::IdRefresh);
    EXPECT_EQ(view.topLevelItemCount(), 0);
}

}
