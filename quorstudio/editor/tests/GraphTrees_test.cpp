// The object graph trees: the three builders on small reference graphs (cycles, shared
// objects, callers in a circle, missing objects, a cancel), the graph windows offscreen
// (tabs, marks, walks, searches, the clipboard, tooltips) and the unload into a table of
// the fixture's database, checked from a second connection.
#include <editor/GraphTrees.h>
#include <editor/GraphUnload.h>
#include <editor/GraphViews.h>

#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <quorcore/CAnimation.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/ProgramEnd.h>
#include <stockroom/CObjectLinkList.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <ui/CommandRouter.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QDir>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

using quorstudio::GraphTree;

namespace {

struct Use
{
    const char* user;
    const char* used;
    std::vector<std::string> segments;
};

TObjectGraph Node(const std::string& key, std::int32_t category = 0)
{
    // "D:Name" a dialog, "B:Name" a browser, "P:Name" a procedure.
    static const std::map<char, std::int32_t> kinds{{'D', 1}, {'B', 2}, {'P', 4}, {'M', 11}};
    TObjectGraph node;
    node.m_type = kinds.at(key[0]);
    node.m_name = key.substr(2);
    node.m_substitutionState = category;
    return node;
}

// A reference graph of the objects and uses given; every object named in a use is held.
std::unique_ptr<CObjectLinkListGraph> Graph(const std::vector<Use>& uses,
                                            const std::vector<std::string>& alone = {})
{
    auto graph = std::make_unique<CObjectLinkListGraph>();
    const auto hold = [&](const std::string& key) -> TLinkObjectGraph& {
        const TObjectGraph node = Node(key);
        if (TLinkObjectGraph* found = graph->Find(node))
            return *found;
        auto record = std::make_unique<TLinkObjectGraph>(node);
        TLinkObjectGraph& held = *record;
        graph->AddObject(std::move(record));
        return held;
    };
    for (const std::string& key : alone)
        hold(key);
    for (const Use& use : uses) {
        hold(use.used);
        TObjectGraph entry = Node(use.used);
        entry.m_placesOfUse = use.segments;
        hold(use.user).m_uses.push_back(entry);
    }
    return graph;
}

// Each item as depth dots, the name and "*" for a cycle; images apart.
std::vector<std::string> Outline(const GraphTree& tree)
{
    std::vector<std::string> lines;
    for (const auto& item : tree.items) {
        int depth = 0;
        for (int parent = item.parent; parent >= 0; parent = tree.items[parent].parent)
            ++depth;
        lines.push_back(std::string(static_cast<std::size_t>(depth), '.') + item.node.m_name
                        + (item.cycle ? "*" : ""));
    }
    return lines;
}

using Lines = std::vector<std::string>;

void SavePictureOf(QWidget& window, const char* name)
{
    QApplication::processEvents();
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(window.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/") + QString::fromLatin1(name)));
}

TEST(GraphTrees, TheThreeTreesOfSmallGraphs)
{
    enum Kind { Depends, Call, Reverse };
    struct Case
    {
        const char* title;
        std::vector<Use> uses;
        const char* root;
        Kind kind;
        Lines outline;
    };
    const Case cases[] = {
        {"a cycle is shown once more without children",
         {{"D:A", "D:B", {"LET"}}, {"D:B", "D:A", {"SCRIPT"}}}, "D:A", Depends, {"A", ".B", "..A*"}},
        {"a shared object under both parents",
         {{"D:Top", "D:A", {}}, {"D:Top", "D:B", {}}, {"D:A", "P:C", {}}, {"D:B", "P:C", {}}},
         "D:Top", Depends, {"Top", ".A", "..C", ".B", "..C"}},
        {"every chain of callers down to the object",
         {{"D:Top", "D:A", {}}, {"D:Top", "B:B", {}}, {"D:A", "P:C", {}}, {"B:B", "P:C", {}}},
         "P:C", Call, {"Top", ".A", "..C", ".B", "..C"}},
        // Callers come by their kinds' order: the dialog before the browser.
        {"callers upwards",
         {{"D:Top", "D:A", {}}, {"D:Top", "B:B", {}}, {"D:A", "P:C", {}}, {"B:B", "P:C", {}}},
         "P:C", Reverse, {"C", ".A", "..Top", ".B", "..Top"}},
        {"callers in a circle give no top caller",
         {{"D:A", "D:B", {}}, {"D:B", "D:A", {}}, {"D:A", "P:O", {}}}, "P:O", Call, {}},
        {"callers in a circle upwards",
         {{"D:A", "D:B", {}}, {"D:B", "D:A", {}}, {"D:A", "P:O", {}}}, "P:O", Reverse,
         {"O", ".A", "..B", "...A*"}},
        {"nobody calls: the call tree holds the object alone", {{"D:X", "P:Y", {}}}, "D:X", Call,
         {"X"}},
        {"nobody calls: the reverse tree too", {{"D:X", "P:Y", {}}}, "D:X", Reverse, {"X"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const auto graph = Graph(c.uses);
        const TObjectGraph root = Node(c.root);
        const GraphTree tree = c.kind == Depends ? quorstudio::BuildDependsTree(root, *graph)
                               : c.kind == Call  ? quorstudio::BuildCallTree(root, *graph)
                                                 : quorstudio::BuildReverseCallTree(root, *graph);
        EXPECT_EQ(Outline(tree), c.outline);
        EXPECT_FALSE(tree.cancelled);
    }
}

TEST(GraphTrees, ImagesSegmentsAndMissingObjects)
{
    const auto graph = Graph({{"D:A", "D:B", {"LET", "TAB"}}, {"D:B", "D:A", {"SCRIPT"}},
                              {"D:A", "P:Gone", {"SQL"}}});
    const GraphTree depends = quorstudio::BuildDependsTree(Node("D:A"), *graph);
    ASSERT_EQ(Outline(depends), (Lines{"A", ".B", "..A*", ".Gone"}));
    EXPECT_EQ(depends.items[0].image, 1);
    EXPECT_EQ(depends.items[2].image, 1 + quorstudio::GraphCycleImage);
    // Each item carries the segments of its parent that call it.
    EXPECT_EQ(depends.items[1].node.m_placesOfUse, (Lines{"LET", "TAB"}));
    EXPECT_EQ(depends.items[2].node.m_placesOfUse, (Lines{"SCRIPT"}));
    EXPECT_EQ(quorstudio::GraphTipText(depends.items[1].node),
              "Вызывается из сегментов: \n\r1. LET \n\r2. TAB \n\r");
    EXPECT_EQ(quorstudio::GraphTipText(depends.items[0].node), "Пусто");
    // An object the graph does not hold.
    const TObjectGraph stranger = Node("B:Stranger");
    const GraphTree missing = quorstudio::BuildDependsTree(stranger, *graph);
    ASSERT_EQ(Outline(missing), (Lines{"Stranger"}));
    EXPECT_EQ(missing.items[0].image, 2 + quorstudio::GraphMissingImage);
    EXPECT_FALSE(missing.items[0].found);
    EXPECT_TRUE(quorstudio::BuildCallTree(stranger, *graph).items.empty());
    const GraphTree reverse = quorstudio::BuildReverseCallTree(stranger, *graph);
    ASSERT_EQ(Outline(reverse), (Lines{"Stranger"}));
    EXPECT_EQ(reverse.items[0].image, 2);
}

TEST(GraphTrees, ACancelLeavesTheTreeEmpty)
{
    const auto graph = Graph({{"D:A", "D:B", {}}, {"D:B", "D:C", {}}, {"D:C", "D:E", {}}});
    int polls = 0;
    const GraphTree tree =
        quorstudio::BuildDependsTree(Node("D:A"), *graph, [&] { return ++polls > 2; });
    EXPECT_TRUE(tree.cancelled);
    EXPECT_TRUE(tree.items.empty());
    // Polled once per item, and not again once cancelled.
    EXPECT_EQ(polls, 3);
}

TEST(GraphTrees, SearchKeysMatchNamesAndDescriptions)
{
    struct Case { const char* name; const char* title; quorstudio::GraphSearchKey key; bool match; };
    const Case cases[] = {
        {"ABC", "", {0, "abc", true}, true},
        {"abcd", "", {0, "abc", true}, false},
        {"abcd", "", {0, "abc", false}, true},
        {"Клиенты", "", {0, "КЛИЕН", false}, true},
        {"X", "Карточка клиента", {0, "карточка клиента", true}, true},
        {"X", "Карточка клиента", {0, "КЛИЕНТА", false}, true},
        {"ABC", "", {2, "abc", false}, false},
        {"ABC", "", {1, "abc", false}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.key.text);
        TObjectGraph node = Node(std::string("D:") + c.name);
        node.m_title = c.title;
        EXPECT_EQ(quorstudio::GraphNodeMatches(node, c.key), c.match);
    }
    TObjectGraph described = Node("D:Cards");
    described.m_title = "Карточка";
    EXPECT_EQ(quorstudio::GraphItemText(described), "Cards [Карточка]");
}

// The windows offscreen on one graph: Top uses A (collapsed) and the substitution Sub.
class GraphWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        graph = Graph({{"D:Top", "D:A", {"LET"}}, {"D:A", "P:Deep", {"SCRIPT"}},
                       {"D:Top", "B:Sub", {"TAB"}}, {"B:Sub", "P:Deep", {}}});
        graph->Find(Node("B:Sub"))->m_substitutionState = 1;
        graph->Find(Node("B:Sub"))->m_groupId = 4;
        area.resize(700, 500);
    }
    // The trees built under the waiting window, shown first as the graph command's read
    // of the links leaves it; `cancel` presses its "Отмена" once the build polls it.
    CGraphObjChildFrame* Open(std::uint32_t kinds, const char* root = "D:Top", bool cancel = false)
    {
        testsupport::ModalDriver driver;
        std::vector<CGraphObjChildFrame*> frames;
        bool done = false;
        driver.HandleDialog<CDlgAnimate>([&](CDlgAnimate& shown) {
            if (cancel)
                QTimer::singleShot(0, &shown, [&shown] { shown.reject(); });
            frames = quorstudio::OpenObjectGraphs(area, {Node(root)}, kinds, {}, *graph);
            CAnimation::EndAnimation();
            done = true;
        });
        CAnimation::BeginAnimation("Формирование графов", "", "", false);
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
        EXPECT_EQ(CAnimation::IsAnimation(), 0);
        return frames.empty() ? nullptr : frames.front();
    }
    static std::vector<std::string> Marked(CGraphTreeBaseView& view)
    {
        std::vector<std::string> names;
        for (QTreeWidgetItem* item = view.topLevelItem(0); item; item = view.NextItem(item))
            if (view.IsMarked(item))
                names.push_back(ui::FromQString(item->text(0)));
        return names;
    }
    static QTreeWidgetItem* Find(CGraphTreeBaseView& view, const char* text, int skip = 0)
    {
        for (QTreeWidgetItem* item = view.topLevelItem(0); item; item = view.NextItem(item))
            if (item->text(0) == ui::ToQString(text) && skip-- == 0)
                return item;
        return nullptr;
    }
    std::unique_ptr<CObjectLinkListGraph> graph;
    QMdiArea area;
};

TEST_F(GraphWindows, TabsFollowTheKindsInTheirOrder)
{
    struct Case { std::uint32_t kinds; std::vector<QString> tabs; };
    const Case cases[] = {
        {4, {QStringLiteral("Обратный граф вызовов")}},
        {7, {QStringLiteral("Граф зависимостей"), QStringLiteral("Граф вызовов"),
             QStringLiteral("Обратный граф вызовов")}},
        {1, {QStringLiteral("Граф вызовов")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kinds);
        CGraphObjChildFrame* frame = Open(c.kinds);
        ASSERT_NE(frame, nullptr);
        std::vector<QString> tabs;
        for (int index = 0; index < frame->Tabs().count(); ++index)
            tabs.push_back(frame->Tabs().tabText(index));
        EXPECT_EQ(tabs, c.tabs);
        EXPECT_EQ(frame->windowTitle(), QStringLiteral("Графы объекта [(Диалоги) Top]"));
        // The document keeps no reference to the graph once the trees are built.
        EXPECT_EQ(static_cast<CGraphObjsDocument*>(frame->GetActiveDocument())->m_pGraph, nullptr);
        frame->close();
    }
}

TEST_F(GraphWindows, MarksOverlaysWalksAndSearches)
{
    CGraphObjChildFrame* frame = Open(2);
    ASSERT_NE(frame, nullptr);
    CGraphTreeBaseView& view = *frame->Views().front();
    ASSERT_EQ(view.ItemCount(), 5);   // Top, A, Deep, Sub, Deep
    QTreeWidgetItem* top = view.topLevelItem(0);
    EXPECT_TRUE(top->isExpanded());
    QTreeWidgetItem* a = Find(view, "A");
    QTreeWidgetItem* sub = Find(view, "Sub");
    ASSERT_TRUE(a && sub);
    EXPECT_FALSE(a->isExpanded());
    // A substitution object carries an overlay and no mark.
    EXPECT_EQ(sub->data(0, Qt::CheckStateRole), QVariant());
    EXPECT_EQ(top->data(0, Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(sub->icon(0).pixmap(26, 16).toImage(), view.Picture(2, 1).pixmap(26, 16).toImage());
    EXPECT_NE(sub->icon(0).pixmap(26, 16).toImage(), view.Picture(2, 0).pixmap(26, 16).toImage());

    // Marking the root's branch walks the collapsed branch too and skips the substitution.
    view.setCurrentItem(top);
    view.Router().Route(CGraphTreeBaseView::MarkBranchCommand);
    EXPECT_EQ(Marked(view), (Lines{"Top", "A", "Deep", "Deep"}));
    // Unmarking A's branch stops at its end.
    view.setCurrentItem(a);
    view.Router().Route(CGraphTreeBaseView::UnmarkBranchCommand);
    EXPECT_EQ(Marked(view), (Lines{"Top", "Deep"}));
    // The next mark after the last one asks to start over; OK finds the first.
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Поиск меток завершен. Начать сначала?");
        });
        view.setCurrentItem(Find(view, "Deep", 0));
        view.Router().Route(CGraphTreeBaseView::NextMarkedCommand);
        EXPECT_EQ(view.currentItem(), Find(view, "Deep", 1));
        view.Router().Route(CGraphTreeBaseView::NextMarkedCommand);
        EXPECT_EQ(view.currentItem(), top);
        EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    }
    view.Router().Route(CGraphTreeBaseView::UnmarkAllCommand);
    EXPECT_TRUE(Marked(view).empty());

    // Find next from the selected item; past the end it asks and starts from the top.
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK).AnswerMessageBox(IDCANCEL);
        view.setCurrentItem(top);
        view.SetSearch({4, "deep", true});
        EXPECT_EQ(view.currentItem(), Find(view, "Deep", 0));
        view.Router().Route(CGraphTreeBaseView::FindNextCommand);
        EXPECT_EQ(view.currentItem(), Find(view, "Deep", 1));
        view.Router().Route(CGraphTreeBaseView::FindNextCommand);   // asks: OK
        EXPECT_EQ(view.currentItem(), Find(view, "Deep", 0));
        view.SetSearch({0, "nothing like it", false});               // asks: Cancel
        EXPECT_EQ(view.currentItem(), Find(view, "Deep", 0));
        EXPECT_EQ(driver.MessageBoxes().size(), 2u);
    }
    // Expanding the branch opens the collapsed items below the selection.
    view.setCurrentItem(top);
    view.Router().Route(CGraphTreeBaseView::ExpandAllCommand);
    EXPECT_TRUE(a->isExpanded());
    // The clipboard gets the item's text.
    view.setCurrentItem(a);
    view.Router().Route(CGraphTreeBaseView::CopyCommand);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("A"));
    // Commands wait for a selected item; the unload for any item.
    view.setCurrentItem(nullptr);
    view.Router().UpdateCommand(CGraphTreeBaseView::CopyCommand, true);
    EXPECT_FALSE(view.Router().Action(CGraphTreeBaseView::CopyCommand).isEnabled());
    view.Router().UpdateCommand(CGraphTreeBaseView::UnloadCommand, true);
    EXPECT_TRUE(view.Router().Action(CGraphTreeBaseView::UnloadCommand).isEnabled());
}

TEST_F(GraphWindows, TheTooltipTellsTheCallingSegments)
{
    CGraphObjChildFrame* frame = Open(2);
    ASSERT_NE(frame, nullptr);
    area.show();
    frame->showMaximized();
    QApplication::processEvents();
    CGraphTreeBaseView& view = *frame->Views().front();
    QTreeWidgetItem* a = Find(view, "A");
    view.Tip().OnMouseMove(view.visualItemRect(a).center());
    EXPECT_EQ(view.Tip().LastItem(), a);
    EXPECT_EQ(view.Tip().Text(), QStringLiteral("Вызывается из сегментов: \n\r1. LET \n\r"));
    view.Tip().OnMouseMove(view.visualItemRect(view.topLevelItem(0)).center());
    EXPECT_EQ(view.Tip().Text(), QStringLiteral("Пусто"));
    view.Tip().OnMouseMove(QPoint(5, view.viewport()->height() - 2));
    EXPECT_EQ(view.Tip().LastItem(), nullptr);
}

TEST_F(GraphWindows, ACancelledBuildLeavesItsTabEmpty)
{
    CGraphObjChildFrame* cancelled = Open(2, "D:Top", true);
    ASSERT_NE(cancelled, nullptr);
    EXPECT_TRUE(cancelled->Views().front()->WasCancelled());
    EXPECT_EQ(cancelled->Views().front()->topLevelItemCount(), 0);
    CGraphObjChildFrame* built = Open(2);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->Views().front()->ItemCount(), 5);
}

}

namespace {

std::string Server(const std::string& sql)
{
    return testsupport::QueryOnServer(testsupport::TestDatabaseName(), sql);
}

void RunOnServer(const std::string& sql)
{
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(), sql);
}

// The unload on the fixture's database; every table is read back from a second connection.
class GraphUnload : public GraphWindows
{
protected:
    void SetUp() override
    {
        GraphWindows::SetUp();
        ASSERT_TRUE(database.OpenEx(testsupport::TestConnectString().c_str()));
        quordata::SetEndProgramFunction([this] { ++endings; });
        frame = Open(2);
        ASSERT_NE(frame, nullptr);
        tree = &frame->Views().front()->Tree();
    }
    void TearDown() override
    {
        quordata::SetEndProgramFunction({});
        if (database.IsOpen())
            database.Close();
    }
    quorstudio::GraphUnloadResult Unload(const std::string& table, bool append,
                                         std::vector<int> answers = {})
    {
        testsupport::ModalDriver driver;
        for (int answer : answers)
            driver.AnswerMessageBox(answer, [this](const ui::MessageBoxRequest& box) {
                said.push_back(box.text);
            });
        return quorstudio::UnloadGraphTree(database, *tree, table, append, nullptr);
    }
    CDatabaseEx database;
    CGraphObjChildFrame* frame = nullptr;
    const GraphTree* tree = nullptr;
    std::vector<std::string> said;
    int endings = 0;
};

TEST_F(GraphUnload, RepositoryAndForeignTablesAreRefusedAndKept)
{
    RunOnServer("CREATE TABLE plain_rows (a int); INSERT INTO plain_rows VALUES (1), (2)");
    const std::string objects = Server("SELECT count(*) FROM dbo.xobjects");
    struct Case { const char* table; bool append; };
    const Case cases[] = {
        {"xObjects", false}, {"XLOCK", true}, {"z_tmp", false}, {"Z_Anything", false},
        {"plain_rows", false}, {"PLAIN_ROWS", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        said.clear();
        EXPECT_EQ(Unload(c.table, c.append, {IDOK}), quorstudio::GraphUnloadResult::Refused);
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(said[0].find(c.table), std::string::npos) << said[0];
    }
    EXPECT_EQ(Server("SELECT count(*) FROM dbo.xobjects"), objects);
    EXPECT_EQ(Server("SELECT count(*) FROM dbo.xlock"), "0");
    EXPECT_EQ(Server("SELECT string_agg(a::text, ',' ORDER BY a) FROM plain_rows"), "1,2");
}

TEST_F(GraphUnload, TheTreeComesBackFromItsParentIds)
{
    // A name the server must take as one identifier, brackets and quotes included.
    const std::string table = "Graph]Rows'1";
    EXPECT_EQ(Unload(table, false, {IDOK}), quorstudio::GraphUnloadResult::Written);
    EXPECT_EQ(said.back(), "Данные успешно выгружены в таблицу : 'Graph]Rows'1'.");
    const std::string quoted = "\"graph]rows'1\"";
    // Each row with its parent's name, in the tree's order.
    EXPECT_EQ(Server("SELECT string_agg(t.objectname || '<' || coalesce(p.objectname, '') "
                     "|| ':' || t.id_objecttype, ' ' ORDER BY t.id_object) FROM " + quoted
                     + " t LEFT JOIN " + quoted + " p ON p.id_object = t.id_parent"),
              "Top<:1 A<Top:1 Deep<A:4 Sub<Top:2 Deep<Sub:4");
    EXPECT_EQ(Server("SELECT count(*) FROM " + quoted + " WHERE devid IS NULL AND protected IS NULL"),
              "5");
    EXPECT_EQ(Server("SELECT id_group FROM " + quoted + " WHERE objectname = 'Sub'"), "4");

    // Appending adds a second tree beside the first.
    EXPECT_EQ(Unload(table, true, {IDOK}), quorstudio::GraphUnloadResult::Written);
    EXPECT_EQ(Server("SELECT count(*) FROM " + quoted), "10");
    EXPECT_EQ(Server("SELECT count(*) FROM " + quoted + " WHERE id_parent IS NULL"), "2");
    // Replacing asks first: No keeps the table as it is, Yes writes it anew.
    said.clear();
    EXPECT_EQ(Unload(table, false, {IDNO}), quorstudio::GraphUnloadResult::Kept);
    EXPECT_NE(said.front().find("уже существует"), std::string::npos);
    EXPECT_EQ(Server("SELECT count(*) FROM " + quoted), "10");
    EXPECT_EQ(Unload(table, false, {IDYES, IDOK}), quorstudio::GraphUnloadResult::Written);
    EXPECT_EQ(Server("SELECT count(*) FROM " + quoted), "5");
}

TEST_F(GraphUnload, AFailureOrAKilledSessionLeavesNoPartOfTheTree)
{
    // A name too long for its column fails the fourth insert: no table is left.
    graph->Find(Node("B:Sub"))->m_name.assign(300, 'S');
    CGraphObjChildFrame* longNames = Open(2);
    tree = &longNames->Views().front()->Tree();
    EXPECT_EQ(Unload("LongNames", false, {IDOK}), quorstudio::GraphUnloadResult::Failed);
    EXPECT_EQ(Server("SELECT count(*) FROM pg_class WHERE relname = 'longnames'"), "0");

    // An earlier unload table whose session is killed at the third row of an append.
    tree = &frame->Views().front()->Tree();
    ASSERT_EQ(Unload("Killed", false, {IDOK}), quorstudio::GraphUnloadResult::Written);
    RunOnServer("CREATE FUNCTION kill_third() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                "IF (SELECT count(*) FROM killed) >= 7 THEN "
                "PERFORM pg_terminate_backend(pg_backend_pid()); END IF; RETURN NEW; END $$;"
                "CREATE TRIGGER kill_third BEFORE INSERT ON killed FOR EACH ROW "
                "EXECUTE FUNCTION kill_third()");
    // The lost connection ends the program after its box; the unload is abandoned.
    said.clear();
    EXPECT_THROW(Unload("Killed", true, {IDOK}), CDBException);
    EXPECT_EQ(endings, 1);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(Server("SELECT count(*) FROM killed"), "5");
}

TEST_F(GraphUnload, TheDialogsOfTheTree)
{
    CGraphTreeBaseView& view = *frame->Views().front();
    frame->resize(600, 420);
    area.show();
    frame->show();
    // The unload's dialog: OK only with a name; its answer goes to the unload.
    testsupport::ModalDriver driver;
    driver.HandleDialog<CGraphUnloadTableDlg>([](CGraphUnloadTableDlg& dialog) {
        EXPECT_TRUE(dialog.OkButton().isEnabled());
        dialog.Name().clear();
        EXPECT_FALSE(dialog.OkButton().isEnabled());
        dialog.Name().setText(QStringLiteral("Unloaded"));
        dialog.resize(320, 140);
        SavePictureOf(dialog, "designer-graph-unload.png");
        dialog.OkButton().click();
    });
    // Without the designer there is no connection: the command only asks.
    view.Router().Route(CGraphTreeBaseView::UnloadCommand);
    // Through which segments A calls Deep.
    view.setCurrentItem(Find(view, "Deep", 0));
    driver.HandleDialog<CDlgSegmentsInfo>([](CDlgSegmentsInfo& dialog) {
        EXPECT_EQ(dialog.Called().text(), QStringLiteral("Deep"));
        EXPECT_EQ(dialog.Caller().text(), QStringLiteral("A"));
        ASSERT_EQ(dialog.Segments().count(), 1);
        EXPECT_EQ(dialog.Segments().item(0)->text(), QStringLiteral("SCRIPT"));
        dialog.resize(360, 260);
        SavePictureOf(dialog, "designer-segments-info.png");
        dialog.reject();
    });
    view.Router().Route(CGraphTreeBaseView::CalledFromCommand);
    // A root-level item has no caller: nothing opens.
    view.setCurrentItem(view.topLevelItem(0));
    view.Router().Route(CGraphTreeBaseView::CalledFromCommand);
    // The search dialog: the selected node's type and name; "Найти" goes to the tree.
    view.setCurrentItem(view.topLevelItem(0));
    driver.HandleDialog<CGraphSearhDlg>([&](CGraphSearhDlg& dialog) {
        EXPECT_EQ(dialog.Types().currentData().toInt(), 1);
        EXPECT_EQ(dialog.Texts().currentText(), QStringLiteral("Top"));
        dialog.Texts().setEditText(QString());
        EXPECT_FALSE(dialog.FindButton().isEnabled());
        dialog.Texts().setEditText(QStringLiteral("dee"));
        dialog.Types().setCurrentIndex(dialog.Types().findData(0));
        dialog.FindButton().click();
        EXPECT_EQ(view.currentItem(), Find(view, "Deep", 0));
        dialog.reject();
    });
    view.Router().Route(CGraphTreeBaseView::FindCommand);
    // The trees with their marks and overlays.
    view.setCurrentItem(view.topLevelItem(0));
    view.Router().Route(CGraphTreeBaseView::ExpandAllCommand);
    view.Router().Route(CGraphTreeBaseView::MarkBranchCommand);
    view.setCurrentItem(Find(view, "A"));
    view.Router().Route(CGraphTreeBaseView::UnmarkBranchCommand);
    SavePictureOf(*frame, "designer-graph-trees.png");
}

}
