// The tree browser offscreen on a repository clone: levels read as items expand and dropped
// as they collapse, recursive and repeating levels, the record index (a freed record or an
// emptied level leaves no item on it), sorting, searching, label edits seen from psql,
// dragging through the event procedure, the linked pane, and a lost connection.
#include "BrowserGrid.h"
#include "ShellApp.h"

#include <browsers/sTreeView.h>
#include <browsers/sTreeWindow.h>
#include <grid/Locator.h>
#include <grid/sColumn.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sTable.h>
#include <quordata/FatalDBError.h>
#include <quordata/ProgramEnd.h>
#include <stockroom/BRBrowserForm.h>
#include <quorstores/sBitmap.h>
#include <testing/DibImageWriter.h>
#include <testing/ModalDriver.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSplitter>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace browsertest;

namespace {

constexpr const char* ThreeLevels =
    "TREE 0x1009 SELECT id, name FROM dbo.tv_group ORDER BY id "
    "TREE 0x109 SELECT id, name FROM dbo.tv_item WHERE group_id = @id ORDER BY id "
    "TREE 0x1 SELECT id, name FROM dbo.tv_part WHERE item_id = @id ORDER BY id";

class TreeView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ShellApp::Outside(
            "DELETE FROM dbo.xobjects; DELETE FROM dbo.ximage; "
            "DROP TABLE IF EXISTS dbo.tv_group, dbo.tv_item, dbo.tv_part, dbo.tv_node, "
            "dbo.tv_cat, dbo.tv_seen; "
            "CREATE TABLE dbo.tv_group (id integer PRIMARY KEY, name varchar(60)); "
            "INSERT INTO dbo.tv_group VALUES (1, 'Крепёж'), (2, 'Инструмент'), (3, 'Пустая'), "
            "(4, 'O''Brien\\Sons'); "
            "CREATE TABLE dbo.tv_item (id integer PRIMARY KEY, group_id integer, "
            "name varchar(60)); "
            "INSERT INTO dbo.tv_item VALUES (10, 1, 'Болт'), (11, 1, 'Гайка'), "
            "(12, 1, 'Шуруп самонарезающий длинный Б'), (13, 1, 'Шуруп самонарезающий длинный А'), "
            "(20, 2, 'Молоток'); "
            "CREATE TABLE dbo.tv_part (id integer PRIMARY KEY, item_id integer, name varchar(60)); "
            "INSERT INTO dbo.tv_part VALUES (100, 10, 'Головка'), (101, 10, 'Резьба'); "
            "CREATE TABLE dbo.tv_node (id integer PRIMARY KEY, depth integer, name varchar(60), "
            "ord integer); "
            "INSERT INTO dbo.tv_node VALUES (1, 0, 'Корень', 1), (2, 1, 'Ветвь', 2), "
            "(3, 3, 'Глубокий лист', 3), (4, 1, 'Вторая ветвь', 4), (5, 0, 'Второй корень', 5); "
            "CREATE TABLE dbo.tv_cat (id integer PRIMARY KEY, parent_id integer, name varchar(60)); "
            "INSERT INTO dbo.tv_cat VALUES (1, NULL, 'Все'), (2, 1, 'Север'), (3, 2, 'Город'), "
            "(4, 3, 'Улица'); "
            "CREATE TABLE dbo.tv_seen (n serial, code integer, t varchar(80))");
        BRBrowserForm form;
        form.m_objectType = 2;
        form.m_objectName = "Склад";
        form.m_title = "Склад";
        form.m_developerId = Developer;
        // The third column gives the items' pictures and colours.
        form.m_columns = {{0, 40, "Код"}, {0, 200, "Наименование"}, {0x10, 0, "Вид"}};
        app.Save(form);
    }
    void TearDown() override { CLaunchpadApp::s_bitmaps.DestroyAll(); }

    static constexpr const char* Developer = "6f9619ff-8b86-d011-b42d-00c04fc964ff";

    // A stored picture of the name, one colour.
    static void StorePicture(const std::string& name, QRgb colour)
    {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(colour);
        const auto bmp = testsupport::dib::MakeBitmapFile(image, {24});
        std::string hex;
        for (unsigned char byte : bmp) {
            hex += "0123456789abcdef"[byte >> 4];
            hex += "0123456789abcdef"[byte & 15];
        }
        ShellApp::Outside("INSERT INTO dbo.ximage (devid, name, data) VALUES ('"
                          + std::string(Developer) + "', '" + name + "', '\\x" + hex
                          + "'::bytea)");
    }

    // A tree window over the text, opened as the runtime opens a TREE browser.
    sTreeWindow& Open(const char* text)
    {
        const CBRItem* item = app.GetResourceItem(2, "Склад", 0);
        document = app.OpenDocument(item);
        EXPECT_NE(document, nullptr);
        EXPECT_NE(document->BuildsTable(text, 0, 1, item), nullptr);
        EXPECT_TRUE(document->IsTree());
        window = std::make_unique<sTreeWindow>();
        window->resize(420, 360);
        window->SetDocument(document);
        window->OnInitialUpdate();
        window->show();
        return *window;
    }

    // The shown texts of the items under the parent (the roots for null).
    std::vector<std::string> Texts(QTreeWidgetItem* parent)
    {
        std::vector<std::string> texts;
        QTreeWidgetItem* holder = parent ? parent : window->Tree().invisibleRootItem();
        for (int c = 0; c < holder->childCount(); ++c)
            texts.push_back(ui::FromQString(holder->child(c)->text(0)));
        return texts;
    }

    QTreeWidgetItem* Child(QTreeWidgetItem* parent, const std::string& text)
    {
        QTreeWidgetItem* holder = parent ? parent : window->Tree().invisibleRootItem();
        for (int c = 0; c < holder->childCount(); ++c)
            if (ui::FromQString(holder->child(c)->text(0)) == text)
                return holder->child(c);
        ADD_FAILURE() << "no item " << text;
        return nullptr;
    }

    // Every item of the tree, depth first.
    int ItemCount()
    {
        int count = 0;
        std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
            for (int c = 0; c < item->childCount(); ++c) {
                ++count;
                walk(item->child(c));
            }
        };
        walk(window->Tree().invisibleRootItem());
        return count;
    }

    // The index and the managers agree with the items: each item shows a live record of
    // its level's manager, and every record of a manager is shown by an item.
    void ExpectIndexRight()
    {
        sTreeView& tree = window->Tree();
        EXPECT_EQ(tree.IndexedItemCount(), ItemCount());
        std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
            for (int c = 0; c < item->childCount(); ++c) {
                const sTreeItem* record = sTreeView::ItemOf(item->child(c));
                ASSERT_NE(record, nullptr);
                sFieldsManager* manager =
                    window->Levels().managers[static_cast<std::size_t>(record->Level())];
                ASSERT_NE(manager, nullptr);
                EXPECT_GE(manager->IndexOf(record->m_record), 0);
                walk(item->child(c));
            }
        };
        walk(tree.invisibleRootItem());
        for (sFieldsManager* manager : window->Levels().managers) {
            if (!manager)
                continue;
            for (int r = 0; r < manager->GetRecordsCount(); ++r) {
                EXPECT_FALSE(tree.ItemsOf(manager->GetRecord(r)).empty())
                    << "record " << manager->GetRecord(r)->GetFldText(1) << " has no item";
            }
        }
    }

    void Expand(QTreeWidgetItem* item)
    {
        ASSERT_NE(item, nullptr);
        item->setExpanded(true);
    }

    // A mouse event on the tree's viewport with the left button held or released.
    void Mouse(QEvent::Type type, QTreeWidgetItem* item, Qt::MouseButtons held)
    {
        QWidget* viewport = window->Tree().viewport();
        const QPoint at = window->Tree().visualItemRect(item).center();
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }

    void Grab(QWidget& widget, const char* name) { browsertest::Grab(widget, name); }

    ShellApp app;
    CLaunchpadDoc* document = nullptr;
    std::unique_ptr<sTreeWindow> window;
};

}

TEST(TreeText, LevelsClausesAndRepeatedPanes)
{
    struct Case
    {
        std::string text;
        std::vector<std::uint32_t> flags;
        std::vector<std::string> queries;
        std::vector<std::string> panes;
        std::vector<std::string> edits;
        std::vector<std::string> icons;
        std::string seek;
    };
    const std::vector<Case> cases = {
        {"1 SELECT a FROM t", {1}, {"SELECT a FROM t"}, {""}, {""}, {}, ""},
        {"0x109 { SELECT a FROM t } SHOW (a b) EDIT {DIALOG Правка, 2} SEEK SELECT id FROM t "
         "ICON папка",
         {0x109},
         {"SELECT a FROM t"},
         {"a b"},
         {"DIALOG Правка, 2"},
         {"папка"},
         "SELECT id FROM t"},
        // A repeated SHOW text is kept as "&"; SEEK below the first level is no clause.
        {"1 q1 SHOW x TREE 2 q2 SHOW x TREE 3 q3 SHOW x SEEK s TREE 4 q4 SHOW x",
         {1, 2, 3, 4},
         {"q1", "q2", "q3", "q4"},
         {"x", "&", "x SEEK s", "x"},
         {"", "", "", ""},
         {},
         ""},
        // A word that only contains a keyword is no keyword, nor is one inside brackets.
        {"1 SELECT showroom FROM trees WHERE x IN (SELECT 1 TREE) ICON a TREE 2 q ICON b",
         {1, 2},
         {"SELECT showroom FROM trees WHERE x IN (SELECT 1 TREE)", "q"},
         {"", ""},
         {"", ""},
         {"a", "b"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        sTreeLevels levels;
        std::string seek;
        ASSERT_TRUE(ParseTreeText(c.text, levels, seek));
        EXPECT_EQ(levels.flags, c.flags);
        EXPECT_EQ(levels.queries, c.queries);
        EXPECT_EQ(levels.panes, c.panes);
        EXPECT_EQ(levels.edits, c.edits);
        EXPECT_EQ(levels.icons, c.icons);
        EXPECT_EQ(seek, c.seek);
        EXPECT_EQ(levels.managers.size(), c.flags.size());
    }
    sTreeLevels none;
    std::string seek;
    EXPECT_FALSE(ParseTreeText("   ", none, seek));
}

TEST(TreeText, SeekConditionIsAQuotedLiteral)
{
    struct Case
    {
        std::string typed;
        bool contains;
        std::string condition;
    };
    const std::vector<Case> cases = {
        {"bo", false, "UPPER(name) LIKE 'BO%' ESCAPE '\\'"},
        {"bo", true, "UPPER(name) LIKE '%BO%' ESCAPE '\\'"},
        // An apostrophe stays inside the literal; wildcards typed are literal characters.
        {"o'b", false, "UPPER(name) LIKE 'O''B%' ESCAPE '\\'"},
        {"50%_", false, "UPPER(name) LIKE '50\\%\\_%' ESCAPE '\\'"},
        {"a\\", false, "UPPER(name) LIKE 'A\\\\%' ESCAPE '\\'"},
        // "?" gives the pattern as typed: its wildcards work, a backslash matches itself.
        {"?%n\\s", false, "UPPER(name) LIKE '%N\\\\S' ESCAPE '\\'"},
        {"?x'; DROP TABLE t; --", false, "UPPER(name) LIKE 'X''; DROP TABLE T; --' ESCAPE '\\'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(sTreeView::SeekCondition("name", c.typed, c.contains), c.condition);
    }
}

TEST_F(TreeView, LevelsAreReadOnExpandAndDroppedOnCollapse)
{
    sTreeWindow& tree = Open(ThreeLevels);
    EXPECT_TRUE(tree.GetState() & sTreeWindow::Filled);
    EXPECT_EQ(Texts(nullptr),
              (std::vector<std::string>{"Крепёж", "Инструмент", "Пустая", "O'Brien\\Sons"}));
    // Nothing below the roots is read before an item expands.
    EXPECT_EQ(tree.Levels().managers[1], nullptr);
    ExpectIndexRight();

    QTreeWidgetItem* fasteners = Child(nullptr, "Крепёж");
    Expand(fasteners);
    EXPECT_EQ(Texts(fasteners), (std::vector<std::string>{"Болт", "Гайка",
                                                          "Шуруп самонарезающий длинный Б",
                                                          "Шуруп самонарезающий длинный А"}));
    QTreeWidgetItem* bolt = Child(fasteners, "Болт");
    Expand(bolt);
    EXPECT_EQ(Texts(bolt), (std::vector<std::string>{"Головка", "Резьба"}));
    // The last level's items have no expand button.
    EXPECT_EQ(Child(bolt, "Головка")->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
    EXPECT_EQ(bolt->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    ExpectIndexRight();

    // An empty level loses its expand button and is not asked again.
    QTreeWidgetItem* empty = Child(nullptr, "Пустая");
    Expand(empty);
    EXPECT_EQ(empty->childCount(), 0);
    EXPECT_EQ(empty->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
    ShellApp::Outside("INSERT INTO dbo.tv_item VALUES (30, 3, 'Поздний')");
    empty->setExpanded(false);
    Expand(empty);
    EXPECT_EQ(empty->childCount(), 0);

    // A collapse drops the children and their records; the next expand reads them anew.
    sFieldsManager* items = tree.Levels().managers[1];
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->GetRecordsCount(), 4);
    ShellApp::Outside("UPDATE dbo.tv_item SET name = 'Болт М8' WHERE id = 10");
    fasteners->setExpanded(false);
    EXPECT_EQ(fasteners->childCount(), 0);
    EXPECT_EQ(items->GetRecordsCount(), 0);
    EXPECT_EQ(tree.Levels().managers[2]->GetRecordsCount(), 0);
    ExpectIndexRight();
    Expand(fasteners);
    EXPECT_EQ(Texts(fasteners).front(), "Болт М8");
    ExpectIndexRight();

    // A level that keeps its children (0x10) does not read them again.
    Expand(Child(nullptr, "Инструмент"));
    Expand(Child(nullptr, "Крепёж"));
    Grab(tree, "tree-window.png");
}

TEST_F(TreeView, PicturesAndColoursComeFromTheIconsAndTheColourColumn)
{
    StorePicture("папка", qRgb(200, 160, 0));
    StorePicture("деталь", qRgb(0, 120, 200));
    StorePicture("ключ", qRgb(200, 0, 0));
    StorePicture("ключ открыт", qRgb(0, 200, 0));
    ShellApp::Outside("ALTER TABLE dbo.tv_item ADD look varchar(40); "
                      "UPDATE dbo.tv_item SET look = chr(4) || 'ключ, ключ открыт/\\2\\12\\3' "
                      "WHERE id = 10; UPDATE dbo.tv_item SET look = '\\2\\12\\5' WHERE id = 11");
    sTreeWindow& tree = Open(
        "TREE 0x1009 SELECT id, name FROM dbo.tv_group ORDER BY id ICON папка "
        "TREE 0x109 SELECT id, name, look FROM dbo.tv_item WHERE group_id = @id ORDER BY id "
        "ICON деталь TREE 0x1 SELECT id, name FROM dbo.tv_part WHERE item_id = @id ICON нет");
    sTreeView& view = tree.Tree();
    // Two pictures a level (one stored picture serves both); a missing one takes the
    // built-in pair.
    EXPECT_EQ(view.PictureCount(), 6);
    QTreeWidgetItem* fasteners = Child(nullptr, "Крепёж");
    Expand(fasteners);
    Expand(Child(fasteners, "Болт"));
    struct Case
    {
        QTreeWidgetItem* item;
        int image;
        int selected;
        COLORREF colour;
    };
    const std::vector<Case> cases = {
        {fasteners, 0, 1, CTreeColorPrnCtrl::NoColor},
        {Child(fasteners, "Гайка"), 2, 3, sColumn::ColourOfNumber(5)},
        // The record's own pictures, normal and selected, and the colour after the "/".
        {Child(fasteners, "Болт"), 6, 7, sColumn::ColourOfNumber(3)},
        // The third level's pair: the built-in one, its icon was not found.
        {Child(Child(fasteners, "Болт"), "Резьба"), 4, 5, CTreeColorPrnCtrl::NoColor},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.item, nullptr);
        SCOPED_TRACE(ui::FromQString(c.item->text(0)));
        auto* item = static_cast<sTreeWidgetItem*>(c.item);
        EXPECT_EQ(item->m_image, c.image);
        EXPECT_EQ(item->m_selectedImage, c.selected);
        EXPECT_EQ(view.getItemColor(item), c.colour);
        EXPECT_FALSE(item->data(0, Qt::DecorationRole).value<QIcon>().isNull());
    }
    EXPECT_EQ(view.PictureCount(), 8);
    // The selected picture of the record: green.
    view.setCurrentItem(Child(fasteners, "Болт"));
    const QImage shown =
        Child(fasteners, "Болт")->data(0, Qt::DecorationRole).value<QIcon>().pixmap(16).toImage();
    EXPECT_EQ(shown.pixelColor(8, 8), QColor(0, 200, 0));
    Grab(tree, "tree-pictures.png");
}

TEST_F(TreeView, RecursiveAndRepeatingLevelsGoAsDeepAsTheData)
{
    {
        // Depth 1 jumps to 3: the row hangs one level deeper, under the item before it.
        sTreeWindow& tree = Open("TREE 0x40A SELECT id, depth, name FROM dbo.tv_node ORDER BY ord");
        EXPECT_EQ(Texts(nullptr), (std::vector<std::string>{"Корень", "Второй корень"}));
        QTreeWidgetItem* root = Child(nullptr, "Корень");
        EXPECT_EQ(Texts(root), (std::vector<std::string>{"Ветвь", "Вторая ветвь"}));
        QTreeWidgetItem* branch = Child(root, "Ветвь");
        ASSERT_EQ(Texts(branch), (std::vector<std::string>{"Глубокий лист"}));
        EXPECT_EQ(sTreeView::ItemOf(branch->child(0))->Level(), 2);
        EXPECT_EQ(Child(nullptr, "Второй корень")->childCount(), 0);
        ExpectIndexRight();
        // A label of a level the hierarchy added is written to the query's table.
        branch->child(0)->setData(0, Qt::EditRole, QStringLiteral("Лист"));
        EXPECT_EQ(ShellApp::OutsideValue("SELECT name FROM dbo.tv_node WHERE id = 3"), "Лист");
        // A refresh of a deep item reads the whole hierarchy again, once.
        tree.Tree().RefreshBranch(branch->child(0));
        EXPECT_EQ(ItemCount(), 5);
        EXPECT_EQ(Texts(Child(Child(nullptr, "Корень"), "Ветвь")),
                  (std::vector<std::string>{"Лист"}));
        ExpectIndexRight();
        window.reset();
    }
    // An empty last level repeats the one above it.
    sTreeWindow& tree = Open(
        "TREE 1 SELECT id, name FROM dbo.tv_cat WHERE parent_id IS NULL "
        "TREE 1 SELECT id, name FROM dbo.tv_cat WHERE parent_id = @id TREE 1");
    QTreeWidgetItem* item = Child(nullptr, "Все");
    for (const char* below : {"Север", "Город", "Улица"}) {
        Expand(item);
        item = Child(item, below);
        ASSERT_NE(item, nullptr);
    }
    Expand(item);
    EXPECT_EQ(item->childCount(), 0);
    EXPECT_EQ(item->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
    EXPECT_GE(tree.Levels().Count(), 4);
    ExpectIndexRight();
}

TEST_F(TreeView, FreedRecordsAndEmptiedLevelsLeaveNoItemOnThem)
{
    sTreeWindow& tree = Open(ThreeLevels);
    QTreeWidgetItem* fasteners = Child(nullptr, "Крепёж");
    Expand(fasteners);
    Expand(Child(fasteners, "Болт"));
    Expand(Child(nullptr, "Инструмент"));
    // A record of the deepest level freed by its manager takes its item along.
    sFieldsManager* parts = tree.Levels().managers[2];
    sOneRecord* thread = parts->GetRecord(1);
    ASSERT_STREQ(thread->GetFldText(1), "Резьба");
    parts->FreeRecord(thread);
    EXPECT_EQ(Texts(Child(fasteners, "Болт")), (std::vector<std::string>{"Головка"}));
    ExpectIndexRight();
    // A level emptied by its manager removes every item of it, under every parent, and the
    // items below them with their records.
    sFieldsManager* items = tree.Levels().managers[1];
    items->FreeAllRecords();
    EXPECT_EQ(fasteners->childCount(), 0);
    EXPECT_EQ(Child(nullptr, "Инструмент")->childCount(), 0);
    EXPECT_EQ(parts->GetRecordsCount(), 0);
    ExpectIndexRight();
    tree.Tree().viewport()->repaint();
    // The items read again show live rows.
    fasteners->setExpanded(false);
    Expand(fasteners);
    EXPECT_EQ(fasteners->childCount(), 4);
    ExpectIndexRight();
    // Script services: an inserted item beside the selected one, a deleted branch.
    tree.Tree().setCurrentItem(Child(fasteners, "Гайка"));
    ASSERT_TRUE(tree.InsertItem("Шайба", 0));
    EXPECT_EQ(Texts(fasteners)[2], "Шайба");
    ExpectIndexRight();
    tree.Tree().setCurrentItem(fasteners);
    EXPECT_TRUE(tree.DeleteBranch(0));
    EXPECT_EQ(Texts(nullptr).front(), "Инструмент");
    EXPECT_EQ(items->GetRecordsCount(), 0);
    ExpectIndexRight();
}

TEST_F(TreeView, ExpandAllReadsEveryBranchAndCollapsesAnExpandedStart)
{
    sTreeWindow& tree = Open(ThreeLevels);
    sTreeView& view = tree.Tree();
    // The whole tree: every group, every item, read on the way.
    tree.ExpandAll(0);
    EXPECT_EQ(ItemCount(), 4 + 5 + 2);
    EXPECT_TRUE(Child(Child(nullptr, "Крепёж"), "Болт")->isExpanded());
    ExpectIndexRight();
    // An expanded start collapses everything, and collapsed levels drop their children.
    tree.ExpandAll(0);
    EXPECT_EQ(ItemCount(), 4);
    EXPECT_FALSE(Child(nullptr, "Крепёж")->isExpanded());
    ExpectIndexRight();
    // From one item along its first children only.
    ASSERT_TRUE(view.ExpandAll(Child(nullptr, "Крепёж"), true));
    EXPECT_EQ(ItemCount(), 4 + 4 + 2);
    EXPECT_FALSE(Child(Child(nullptr, "Крепёж"), "Гайка")->isExpanded());
    EXPECT_EQ(Child(nullptr, "Инструмент")->childCount(), 0);
    ExpectIndexRight();
}

TEST_F(TreeView, SortingComparesWholeTextsAndReversesEachTime)
{
    sTreeWindow& tree = Open(ThreeLevels);
    QTreeWidgetItem* fasteners = Child(nullptr, "Крепёж");
    Expand(fasteners);
    // Roots do not sort (their level lacks 0x100).
    tree.Tree().setCurrentItem(fasteners);
    EXPECT_FALSE(tree.Tree().CanSort());
    tree.Tree().setCurrentItem(Child(fasteners, "Гайка"));
    ASSERT_TRUE(tree.Tree().CanSort());
    const std::vector<std::string> ascending = {"Болт", "Гайка", "Шуруп самонарезающий длинный А",
                                                "Шуруп самонарезающий длинный Б"};
    tree.OnSort();
    EXPECT_EQ(Texts(fasteners), ascending);
    tree.OnSort();
    EXPECT_EQ(Texts(fasteners), std::vector<std::string>(ascending.rbegin(), ascending.rend()));
    tree.OnSort();
    EXPECT_EQ(Texts(fasteners), ascending);
    ExpectIndexRight();
}

TEST_F(TreeView, FindTextAndTheDatabaseSeek)
{
    sTreeWindow& tree = Open(
        "TREE 0x1009 SELECT id, name FROM dbo.tv_group ORDER BY id SEEK SELECT id FROM dbo.tv_group "
        "TREE 0x109 SELECT id, name FROM dbo.tv_item WHERE group_id = @id ORDER BY id "
        "TREE 0x1 SELECT id, name FROM dbo.tv_part WHERE item_id = @id ORDER BY id");
    EXPECT_EQ(tree.SeekText(), "SELECT id FROM dbo.tv_group");
    sTreeView& view = tree.Tree();
    // An item of a branch never expanded is found by expanding on the way.
    sOneRecord* found = view.FindText("  резьба", true, sTreeView::LevelColumn, true, nullptr,
                                      false);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->GetFldText(1), "Резьба");
    EXPECT_EQ(ui::FromQString(view.currentItem()->text(0)), "Резьба");
    ExpectIndexRight();
    // The start item itself is never the one found; without expansion unread items are not.
    QTreeWidgetItem* bolt = Child(Child(nullptr, "Крепёж"), "Болт");
    EXPECT_EQ(view.FindText("Болт", false, sTreeView::LevelColumn, true, bolt, false), nullptr);
    EXPECT_EQ(view.FindText("Молоток", false, sTreeView::LevelColumn, true, nullptr, false),
              nullptr);
    EXPECT_NE(view.FindText("самонарез", false, sTreeView::LevelColumn, true, nullptr, true),
              nullptr);
    EXPECT_EQ(tree.OnUserMsg(41, ViewArg::OfText("{2, молоток}")), 41);
    EXPECT_EQ(ui::FromQString(view.currentItem()->text(0)), "Молоток");

    // The seek asks the database which root holds the text, then searches from it: an
    // apostrophe and a backslash typed are characters of the text.
    // A "?" pattern goes to the database as typed (a backslash matching itself), and the
    // item texts are then searched for it literally.
    struct Case
    {
        std::string typed;
        int result;
        std::string selected;
    };
    const std::vector<Case> seeks = {
        {"o'b", 1, "O'Brien\\Sons"},
        {"o'brien\\s", 1, "O'Brien\\Sons"},
        {"пуст", 1, "Пустая"},
        {"?%N\\S%", 0, "O'Brien\\Sons"},
        {"zzz'", 0, "Крепёж"},
        {"?%n\\so", 0, "Крепёж"},
    };
    view.ClearState(sTreeView::ContainsMode);
    for (const Case& c : seeks) {
        SCOPED_TRACE(c.typed);
        testsupport::ModalDriver driver;
        if (!c.result)
            driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
                EXPECT_EQ(box.text, "Значение не найдено!");
            });
        view.SelectFirst();
        view.SetSearchText(c.typed);
        EXPECT_EQ(view.SearchNext(view.currentItem(), false), c.result);
        EXPECT_EQ(ui::FromQString(view.currentItem()->text(0)), c.selected);
        EXPECT_EQ(driver.MessageBoxes().size(), c.result ? 0u : 1u);
    }
    EXPECT_EQ(ShellApp::OutsideValue("SELECT count(*) FROM dbo.tv_group"), "4");
}

TEST_F(TreeView, TypingOpensTheLocatorWhoseTextAndModesTheSearchTakes)
{
    sTreeWindow& tree = Open(
        "TREE 0x1009 SELECT id, name FROM dbo.tv_group ORDER BY id SEEK SELECT id FROM dbo.tv_group "
        "TREE 0x109 SELECT id, name FROM dbo.tv_item WHERE group_id = @id ORDER BY id "
        "TREE 0x1 SELECT id, name FROM dbo.tv_part WHERE item_id = @id ORDER BY id");
    sTreeView& view = tree.Tree();
    grid::LocatorRequest asked;
    grid::LocatorAnswer answer;
    int opened = 0;
    const grid::Locator saved = grid::SetLocator([&](const grid::LocatorRequest& request) {
        ++opened;
        asked = request;
        return answer;
    });
    struct Case
    {
        const char* what;
        std::uint32_t modes;        // the tree's seek and contains modes before
        QString typed;
        grid::LocatorAnswer answer;
        int title;                  // what the locator was opened with
        int type;
        const char* selected;       // the item selected afterwards
        std::uint32_t modesAfter;
        int boxes;
    };
    const std::uint32_t seek = sTreeView::SeekMode;
    const std::uint32_t contains = sTreeView::ContainsMode;
    const Case cases[] = {
        {"a seek by a middle of a name", seek | contains, QStringLiteral("'"),
         {true, "'brien\\s", grid::LocatorSearchTitle, grid::LocatorContains},
         grid::LocatorSearchTitle, grid::LocatorContains, "O'Brien\\Sons", seek | contains, 0},
        {"cancelled: nothing moves", seek | contains, QStringLiteral("г"),
         {false, "гайка", grid::LocatorSearchTitle, grid::LocatorContains},
         grid::LocatorSearchTitle, grid::LocatorContains, "Крепёж", seek | contains, 0},
        {"an empty text searches nothing", seek, QStringLiteral("г"),
         {true, "", grid::LocatorRestrictTitle, grid::LocatorStarts},
         grid::LocatorSearchTitle, grid::LocatorStarts, "Крепёж", seek, 0},
        {"the restriction chosen searches the items' texts by their beginning", seek | contains,
         QStringLiteral("Р"), {true, "резь", grid::LocatorRestrictTitle, grid::LocatorStarts},
         grid::LocatorSearchTitle, grid::LocatorContains, "Резьба", 0, 0},
        {"a beginning that is only a middle is not found", 0, QStringLiteral("а"),
         {true, "арез", grid::LocatorRestrictTitle, grid::LocatorStarts},
         grid::LocatorRestrictTitle, grid::LocatorStarts, "Крепёж", 0, 1},
        {"a ? pattern without a seek is a text", contains, QStringLiteral("?"),
         {true, "?молот", grid::LocatorRestrictTitle, grid::LocatorContains},
         grid::LocatorRestrictTitle, grid::LocatorContains, "Молоток", contains, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view.ClearState(seek | contains | sTreeView::SearchActive);
        view.SetState(c.modes);
        view.SelectFirst();
        answer = c.answer;
        opened = 0;
        testsupport::ModalDriver driver;
        if (c.boxes)
            driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
                EXPECT_EQ(box.text, "Значение не найдено!");
            });
        view.setFocus();
        // A character of either layout, as the keyboard gives it.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, c.typed);
        QApplication::sendEvent(&view, &press);
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(ui::ToQString(asked.text), c.typed);
        EXPECT_EQ(asked.title, c.title);
        EXPECT_EQ(asked.type, c.type);
        EXPECT_EQ(asked.historyKey, "dbo.tv_group.name");
        EXPECT_TRUE(asked.hideEquivalent);
        ASSERT_NE(asked.field, nullptr);
        EXPECT_STREQ(asked.field->GetFldName(), "dbo.tv_group.name");
        EXPECT_EQ(asked.owner, &view);
        EXPECT_EQ(ui::FromQString(view.currentItem()->text(0)), c.selected);
        EXPECT_EQ(view.GetState() & (seek | contains), c.modesAfter);
        EXPECT_EQ(driver.MessageBoxes().size(), static_cast<std::size_t>(c.boxes));
    }
    grid::SetLocator(saved);
}

TEST_F(TreeView, LabelEditsAreWrittenToTheRowAndSeenFromASecondConnection)
{
    sTreeWindow& tree = Open(ThreeLevels);
    sTreeView& view = tree.Tree();
    QTreeWidgetItem* fasteners = Child(nullptr, "Крепёж");
    Expand(fasteners);
    auto* nut = static_cast<sTreeWidgetItem*>(Child(fasteners, "Гайка"));
    Expand(Child(fasteners, "Болт"));
    // Items of a level without 0x8 are not edited, nor while a click selects the item.
    view.ClearState(sTreeView::MouseSelection);
    EXPECT_EQ(view.EditLabel(Child(Child(fasteners, "Болт"), "Головка")), 0);
    view.SetState(sTreeView::MouseSelection);
    EXPECT_EQ(view.EditLabel(nut), 0);
    view.ClearState(sTreeView::MouseSelection);
    EXPECT_EQ(view.EditLabel(nut), 1);
    view.closePersistentEditor(nut, 0);
    struct Case
    {
        std::string typed;
        bool written;
        std::string stored;
    };
    const std::vector<Case> cases = {
        {"  Гайка М10", true, "Гайка М10"},
        // Only blanks: nothing changes.
        {" \t ", false, "Гайка М10"},
        // The text is a value, never statement text.
        {"x'; DELETE FROM dbo.tv_item; --", true, "x'; DELETE FROM dbo.tv_item; --"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        nut->setData(0, Qt::EditRole, ui::ToQString(c.typed));
        EXPECT_EQ(ShellApp::OutsideValue("SELECT name FROM dbo.tv_item WHERE id = 11"), c.stored);
        EXPECT_EQ(ui::FromQString(nut->text(0)), c.stored);
    }
    EXPECT_EQ(ShellApp::OutsideValue("SELECT count(*) FROM dbo.tv_item"), "5");
    // A row that another session deleted: the message, and the item keeps its text.
    ShellApp::Outside("DELETE FROM dbo.tv_item WHERE id = 10");
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    auto* bolt = Child(fasteners, "Болт");
    bolt->setData(0, Qt::EditRole, QStringLiteral("Новый"));
    EXPECT_EQ(ui::FromQString(bolt->text(0)), "Болт");
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_FALSE(view.IsEditingLabel());
}

TEST_F(TreeView, ADropRunsTheEventProcedureAndReselectsTheMovedItem)
{
    std::string procedure =
        "PROC " + std::string("B:склад")
        + " = { (ev_code, ev_value, ev_field, ev_text); "
          "INSERT INTO dbo.tv_seen (code, t) VALUES (ev_code[?], ev_text[?]); "
          "IF ev_code == 2094 THEN UPDATE dbo.tv_item SET group_id = ev_text[?] WHERE id = 11 }";
    sTreeWindow& tree = Open(ThreeLevels);
    ASSERT_EQ(document->GetResursProcName(), "B:склад");
    app.GetFirstConnect()->sqlPrepare(procedure.data(), true);
    document->HasResourceProcedure();
    ASSERT_TRUE(document->IsResourceProcedure());
    sTreeView& view = tree.Tree();
    QTreeWidgetItem* fasteners = Child(nullptr, "Крепёж");
    Expand(fasteners);
    QTreeWidgetItem* nut = Child(fasteners, "Гайка");
    QTreeWidgetItem* tools = Child(nullptr, "Инструмент");

    // Pressing on an item that is not selected and moving only selects it.
    view.setCurrentItem(fasteners);
    Mouse(QEvent::MouseButtonPress, nut, Qt::LeftButton);
    Mouse(QEvent::MouseMove, tools, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, tools, Qt::NoButton);
    EXPECT_FALSE(view.IsDragging());
    EXPECT_EQ(view.currentItem(), nut);
    // Escape during a drag ends it without the procedure.
    Mouse(QEvent::MouseButtonPress, nut, Qt::LeftButton);
    Mouse(QEvent::MouseMove, tools, Qt::LeftButton);
    ASSERT_TRUE(view.IsDragging());
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(view.IsDragging());
    Mouse(QEvent::MouseButtonRelease, tools, Qt::NoButton);
    EXPECT_EQ(ShellApp::OutsideValue("SELECT count(*) FROM dbo.tv_seen WHERE code = 2094"), "0");

    // A drop onto another group: the procedure moves the row, the tree reads the branches
    // again and selects the moved item in its new place.
    Mouse(QEvent::MouseButtonPress, nut, Qt::LeftButton);
    Mouse(QEvent::MouseMove, tools, Qt::LeftButton);
    ASSERT_TRUE(view.IsDragging());
    EXPECT_EQ(view.DropTarget(), tools);
    Grab(tree, "tree-drag.png");
    Mouse(QEvent::MouseButtonRelease, tools, Qt::NoButton);
    EXPECT_FALSE(view.IsDragging());
    EXPECT_EQ(ShellApp::OutsideValue("SELECT t FROM dbo.tv_seen WHERE code = 2094"), "2");
    EXPECT_EQ(ShellApp::OutsideValue("SELECT group_id FROM dbo.tv_item WHERE id = 11"), "2");
    QTreeWidgetItem* moved = view.currentItem();
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(ui::FromQString(moved->text(0)), "Гайка");
    EXPECT_EQ(ui::FromQString(moved->parent()->text(0)), "Инструмент");
    ExpectIndexRight();
}

TEST_F(TreeView, TheLinkedPaneListsTheSelectedLevel)
{
    QSplitter splitter;
    splitter.resize(760, 360);
    sTreeWindow& tree = Open(ThreeLevels);
    auto pane = std::make_unique<sTreeListPane>();
    splitter.addWidget(window.get());
    splitter.addWidget(pane.get());
    tree.LinkPane(pane.get());
    splitter.setSizes({320, 440});
    splitter.show();
    sTreeView& view = tree.Tree();
    QTreeWidgetItem* fasteners = Child(nullptr, "Крепёж");
    Expand(fasteners);
    // A selection by the mouse brings the pane up: the item and its siblings.
    view.SetState(sTreeView::MouseSelection);
    view.setCurrentItem(Child(fasteners, "Гайка"));
    EXPECT_EQ(view.ShownLevel(), 1);
    EXPECT_TRUE(view.GetState() & sTreeView::PaneListsItems);
    EXPECT_EQ(pane->Grid().GetItemCount(), 4);
    // Collapsing another level's item while the pane lists items clears it.
    view.SetState(sTreeView::MouseSelection);
    view.setCurrentItem(Child(nullptr, "Инструмент"));
    EXPECT_EQ(view.ShownLevel(), 0);
    EXPECT_EQ(pane->Grid().GetItemCount(), 4);
    view.SetState(sTreeView::MouseSelection);
    view.setCurrentItem(Child(fasteners, "Болт"));
    EXPECT_EQ(pane->Grid().GetItemCount(), 4);
    // A collapse moves the selection to the parent: the pane lists its level.
    fasteners->setExpanded(false);
    EXPECT_EQ(view.ShownLevel(), 0);
    EXPECT_EQ(pane->Grid().GetItemCount(), 4);
    Expand(fasteners);
    view.SetState(sTreeView::MouseSelection);
    view.setCurrentItem(Child(fasteners, "Болт"));
    EXPECT_EQ(view.ShownLevel(), 1);
    EXPECT_EQ(pane->Grid().GetItemCount(), 4);
    // A record its manager frees leaves the tree and the pane.
    sFieldsManager* items = tree.Levels().managers[1];
    items->FreeRecord(sTreeView::ItemOf(Child(fasteners, "Гайка"))->m_record);
    EXPECT_EQ(pane->Grid().GetItemCount(), 3);
    EXPECT_EQ(fasteners->childCount(), 3);
    ExpectIndexRight();
    Grab(splitter, "tree-linked.png");
    splitter.hide();
    tree.LinkPane(nullptr);
    window->setParent(nullptr);
}

TEST_F(TreeView, AConnectionLostDuringAnExpansionShowsOneMessageAndAddsNothing)
{
    sTreeWindow& tree = Open(ThreeLevels);
    QTreeWidgetItem* fasteners = Child(nullptr, "Крепёж");
    const std::string pid = [&] {
        sTable probe(app.GetFirstConnect(), nullptr);
        EXPECT_EQ(probe.Open(CRecordset::forwardOnly, "SELECT pg_backend_pid()", 0, false), 1);
        probe.MoveFirstEx();
        return probe.GetFldText(0);
    }();
    int ends = 0;
    const quordata::EndProgramFunction previous =
        quordata::SetEndProgramFunction([&ends] { ++ends; });
    ShellApp::Outside("SELECT pg_terminate_backend(" + pid + ")");
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    Expand(fasteners);
    // The lost link says so once and ends the program; the tree added nothing.
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(fasteners->childCount(), 0);
    ExpectIndexRight();
    // Expanding again shows nothing more.
    fasteners->setExpanded(false);
    Expand(Child(nullptr, "Инструмент"));
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(ShellApp::OutsideValue("SELECT count(*) FROM dbo.tv_item"), "5");
    quordata::SetEndProgramFunction(previous);
    quordata::ResetLostLinkReport();
    (void)tree;
}

// The TREE built-in on the tree window: the level, the parent's text, the search with its
// flags, expanding, the user messages to the tree, and the error of a window not open.
TEST_F(TreeView, TheTreeBuiltInDrivesTheTreeWindow)
{
    sTreeWindow& tree = Open(ThreeLevels);
    document->SetActiveView(&tree);
    app.DoInit_xFunction();
    const auto call = [this](std::string text, std::int32_t expected = 0) {
        std::string value;
        EXPECT_EQ(ShellApp::CallFunction(app.GetFirstConnect(), "TREE", text, value), expected)
            << text;
        return value;
    };
    const auto selected = [&tree] {
        QTreeWidgetItem* item = tree.Tree().currentItem();
        return item ? ui::FromQString(item->text(0)) : std::string("<none>");
    };
    tree.Tree().SelectFirst();
    EXPECT_EQ(call("Склад, GetParentText, x, 1"), "1");
    struct Case
    {
        const char* call;
        const char* value;
        const char* selected;
    };
    const Case cases[] = {
        // Flag 2 walks only what is read: the branches are not yet.
        {"Склад, Find, резьба, name, 2", "0", "Крепёж"},
        {"Склад, Find, резьба, name", "1", "Резьба"},
        {"Склад, Level", "2", "Резьба"},
        {"Склад, GetParentText, x, 1", "Болт", "Резьба"},
        // Whole texts only with flag 1, their case with flag 8.
        {"Склад, Find, Шуруп, name, 1", "0", "Резьба"},
        {"Склад, Find, гайка, name, 1", "1", "Гайка"},
        {"Склад, Find, гайка, name, 9", "0", "Гайка"},
        // Flag 4 goes on after the selected item.
        {"Склад, Find, шуруп, name, 4", "1", "Шуруп самонарезающий длинный Б"},
        {"Склад, Find, шуруп, name, 4", "1", "Шуруп самонарезающий длинный А"},
        {"Склад, Find, Молоток, name", "1", "Молоток"},
        {"Склад, ParentName, 1", "склад", "Молоток"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(call(c.call), c.value);
        EXPECT_EQ(selected(), c.selected);
    }
    // ExpandAll reads every branch.
    EXPECT_EQ(call("Склад, ExpandAll"), "");
    EXPECT_TRUE(Child(Child(nullptr, "Крепёж"), "Болт")->isExpanded());
    // winmsg goes to the tree itself without a linked pane: 2137 refreshes and keeps the
    // selected text.
    tree.Tree().setCurrentItem(Child(nullptr, "Инструмент"));
    EXPECT_EQ(call("Склад, winmsg, 2137"), "");
    EXPECT_EQ(selected(), "Инструмент");
    EXPECT_EQ(call("Нет, Level", 8080), "");
    EXPECT_EQ(call("Склад, Grow", 8042), "");
}
