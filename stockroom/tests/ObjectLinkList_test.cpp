// The reference graph of stored objects: records by type and name, users, transitive uses,
// the reverse call trees, the integrity check, and the progress told to a registered sink.
#include "ProgressCatcher.h"

#include <stockroom/CObjectLinkList.h>

#include <quorcore/CAnimation.h>

#include <gtest/gtest.h>

#include <testing/ModalDriver.h>

#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

// Identities shared by the tests below. CycleA and CycleB call each other once seeded; Missing and
// Report are named by other records but never get one of their own, which is what the integrity
// and pruning tests rely on.
const TObject Menu(BRTypeMenu, "MainMenu");
const TObject Dialog(BRTypeDialog, "Orders");
const TObject Proc(BRTypeProc, "FillOrders");
const TObject CycleA(BRTypeProc, "Ping");
const TObject CycleB(BRTypeProc, "Pong");
const TObject Missing(BRTypeBrowser, "Nowhere");
const TObject Report(BRTypeReport, "Invoice");

// The use lists are taken by value and moved in, so a braced list at the call is enough. The
// caller owns the record until AddObject takes it over.
std::unique_ptr<TObjectLinkObj> Record(const TObject& object, TObjectArray direct,
                                       TObjectArray parsing = {})
{
    auto record = std::make_unique<TObjectLinkObj>(object.m_type, object.m_name);
    record->m_directUses = std::move(direct);
    record->m_parsingUses = std::move(parsing);
    return record;
}

// A menu that calls a dialog that calls a procedure (named in its script), two procedures
// that call each other, and the dialog's script naming a browser and a report that are not
// stored.
void Seed(CObjectLinkList& list)
{
    // Five records result, and the two unstored names sit among the dialog's parsing uses. The
    // counts and upper bounds expected further down follow from this.
    list.AddObject(Record(Menu, {Dialog}));
    list.AddObject(Record(Dialog, {}, {Proc, Missing, Report}));
    list.AddObject(Record(Proc, {CycleA}));
    list.AddObject(Record(CycleA, {CycleB}));
    list.AddObject(Record(CycleB, {}, {CycleA}));
}

// Order is ignored: the lengths must agree, then each object on the left must be found on the
// right. Where a repeat matters, the tests compare by index instead.
bool SameObjects(TObjectArray left, TObjectArray right)
{
    if (left.size() != right.size())
        return false;
    for (const TObject& object : left)
        if (right.Find(object) < 0)
            return false;
    return true;
}

TEST(ObjectLinkList, KeepsTheFirstRecordOfANameInAnyCaseAndOnlyTypesOfItsMaps)
{
    CObjectLinkList list;
    TObjectLinkObj* first = list.AddObject(Record(Dialog, {Proc}));
    ASSERT_NE(first, nullptr);
    // The name differs just in case, so the record is refused with null. The first one keeps its
    // address and its use of Proc, so it was neither replaced nor emptied.
    EXPECT_EQ(list.AddObject(Record(TObject(BRTypeDialog, "ORDERS"), {})), nullptr);
    EXPECT_EQ(list.Find(TObject(BRTypeDialog, "orders")), first);
    EXPECT_TRUE(first->IsUseObjDirect(Proc));
    // Cyrillic names match by the code page's case rules.
    list.AddObject(Record(TObject(BRTypeProc, "Заказы"), {}));
    EXPECT_NE(list.Find(TObject(BRTypeProc, "ЗАКАЗЫ")), nullptr);
    // The list has no map for type 13 or for type -1. Adding and finding must answer null there
    // and not reach past the maps.
    EXPECT_EQ(list.AddObject(Record(TObject(13, "Beyond"), {})), nullptr);
    EXPECT_EQ(list.Find(TObject(13, "Beyond")), nullptr);
    EXPECT_EQ(list.Find(TObject(-1, "Orders")), nullptr);
    // The dialog and the Cyrillic procedure count; the refused duplicate and the record of type 13
    // do not.
    EXPECT_EQ(list.GetCount(), 2);
    list.RemoveObj(TObject(BRTypeDialog, "oRdErS"));
    EXPECT_EQ(list.Find(Dialog), nullptr);
    // The root is set first so that its reset can be seen: RemoveAll must clear it along with the
    // records.
    list.m_root = Menu;
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.m_root.m_type, BRTypeNone);
    EXPECT_TRUE(list.m_root.m_name.empty());
}

TEST(ObjectLinkList, UseTestsSeeEitherList)
{
    const auto record = Record(Dialog, {Menu}, {Proc});
    EXPECT_TRUE(record->IsUseObj(Menu));
    EXPECT_TRUE(record->IsUseObj(Proc));
    EXPECT_FALSE(record->IsUseObjParsing(Menu));
    EXPECT_FALSE(record->IsUseObjDirect(Proc));
    EXPECT_FALSE(record->IsUseObj(CycleA));
    // The target starts with no type and no name, so whatever it answers afterwards must have come
    // through the assignment.
    TObjectLinkObj copy(BRTypeNone, "");
    copy = *record;
    EXPECT_TRUE(copy.IsEqual(Dialog));
    EXPECT_TRUE(copy.IsUseObj(Proc));
}

TEST(ObjectLinkList, UsersAreListedPerWayAndCachedOnce)
{
    CObjectLinkList list;
    Seed(list);
    // This record names Proc in both lists, so it must show up as a user in each of the two
    // answers.
    list.AddObject(Record(TObject(BRTypeModule, "Sales"), {Proc}, {Proc}));
    TObjectArray direct;
    TObjectArray parsing;
    list.GetObjectsUseObj(Proc, direct, parsing);
    EXPECT_TRUE(SameObjects(direct, {TObject(BRTypeModule, "Sales")}));
    EXPECT_TRUE(SameObjects(parsing, {Dialog, TObject(BRTypeModule, "Sales")}));

    // Here both ways of use are joined in one array. The pointer is kept to show below that a
    // second question returns the same array.
    TObjectArray* parents = list.GetParentObjects(Proc);
    ASSERT_NE(parents, nullptr);
    // The module uses it both ways and is listed twice; maps come in type order.
    ASSERT_EQ(parents->size(), 3u);
    EXPECT_EQ((*parents)[0], Dialog);
    EXPECT_EQ((*parents)[1], TObject(BRTypeModule, "Sales"));
    EXPECT_EQ((*parents)[2], TObject(BRTypeModule, "Sales"));
    // A fourth use of Proc is added after the first question, yet the answer keeps its three
    // entries. Records therefore have to be complete before parents are asked for.
    list.AddObject(Record(TObject(BRTypeMenu, "Second"), {Proc}));
    EXPECT_EQ(list.GetParentObjects(Proc), parents);
    EXPECT_EQ(parents->size(), 3u);
    // The dialog names this browser, but it has no record, and the answer is null instead of an
    // empty array. Callers must test the pointer before using it.
    EXPECT_EQ(list.GetParentObjects(Missing), nullptr);
    // An object that uses itself is not its own user.
    EXPECT_TRUE(SameObjects(*list.GetParentObjects(CycleA), {Proc, CycleB}));
}

TEST(ObjectLinkList, TransitiveUsesEndInCyclesAndSkipObjectsWithoutRecord)
{
    CObjectLinkList list;
    Seed(list);
    list.AddObject(Record(TObject(BRTypeProc, "Self"), {TObject(BRTypeProc, "Self")}));
    TObjectArray all;
    list.GetAllLinkObjects(Menu, all);
    // Order counts here: the start object comes first, then the chain as it is reached. Pong leads
    // back to Ping, which is already listed, so the walk ends; the unstored browser and report are
    // left out.
    const TObjectArray expected{Menu, Dialog, Proc, CycleA, CycleB};
    EXPECT_EQ(all, expected);
    TObjectArray self;
    list.GetAllLinkObjects(TObject(BRTypeProc, "Self"), self);
    EXPECT_EQ(self, TObjectArray{TObject(BRTypeProc, "Self")});
    TObjectArray none;
    // A start object without a record yields nothing, not even itself.
    list.GetAllLinkObjects(Missing, none);
    EXPECT_TRUE(none.empty());
}

TEST(ObjectLinkList, ReverseTreeGoesUpToTheTops)
{
    CObjectLinkList list;
    Seed(list);
    CObjectLinkList tree;
    TObjectArray tops;
    // The walk goes from the used object to its users. Pong gets a record as well, because the
    // cycle makes it a user of Ping.
    list.GetTreeObjectsUseObj({CycleB}, tree, tops);
    // Pong is used by Ping, Ping by Proc and Pong, Proc by the dialog, the dialog by the menu.
    EXPECT_EQ(tree.GetCount(), 5);
    EXPECT_EQ(tops, TObjectArray{Menu});
    ASSERT_NE(tree.Find(CycleA), nullptr);
    EXPECT_EQ(tree.Find(CycleA)->m_directUses, TObjectArray{CycleB});
    // The seed holds this link among Pong's parsing uses, but the tree keeps it as a direct use.
    // In a reverse tree m_directUses carries the links that lead back to the object asked about,
    // whichever way they were found.
    EXPECT_TRUE(SameObjects(tree.Find(CycleB)->m_directUses, {CycleA}));
    EXPECT_EQ(tree.Find(Menu)->m_directUses, TObjectArray{Dialog});

    CObjectLinkList alone;
    TObjectArray aloneTops;
    // Nobody uses the menu, so it is its own top and still gets a record.
    list.GetTreeObjectsUseObj({Menu}, alone, aloneTops);
    EXPECT_EQ(alone.GetCount(), 1);
    EXPECT_EQ(aloneTops, TObjectArray{Menu});
}

TEST(ObjectLinkList, IntegrityReportsTheMissingObjectsOfCheckedKinds)
{
    CObjectLinkList list;
    Seed(list);
    // The catcher has to exist before the check starts, or the beginning of the progress would be
    // missed.
    testsupport::ProgressCatcher progress;
    TObjectArray missing;
    list.CheckTreeIntegrity(Menu, missing);
    // The report is not a stored kind; the browser is missing.
    EXPECT_EQ(missing, TObjectArray{Missing});
    ASSERT_EQ(progress.begins.size(), 1u);
    EXPECT_EQ(progress.begins[0].text, "Проверка целостности :");
    // The bound is the count of all five records, while a single step is told, so the two numbers
    // are not meant to meet.
    EXPECT_EQ(progress.begins[0].upper, 5);
    EXPECT_EQ(progress.steps, 1);
    EXPECT_EQ(progress.ends, 1);

    TObjectArray absentRoot;
    // A root that has no record is itself reported as missing.
    list.CheckTreeIntegrity(TObject(BRTypeDialog, "Absent"), absentRoot);
    EXPECT_EQ(absentRoot, TObjectArray{TObject(BRTypeDialog, "Absent")});

    // Of Proc, Missing and Report just Proc remains. The report goes too, although the integrity
    // check did not list it.
    list.KeepExistObjects();
    EXPECT_EQ(list.Find(Dialog)->m_parsingUses, TObjectArray{Proc});
    // Direct uses stay, stored or not.
    list.AddObject(Record(TObject(BRTypeMenu, "Other"), {Missing}, {Missing}));
    list.KeepExistObjects();
    EXPECT_EQ(list.Find(TObject(BRTypeMenu, "Other"))->m_directUses, TObjectArray{Missing});
    EXPECT_TRUE(list.Find(TObject(BRTypeMenu, "Other"))->m_parsingUses.empty());
}

TEST(ObjectLinkList, ProgressWithoutSinkDoesNothing)
{
    // These calls must come before the catcher below is created, since they show the answers given
    // when nobody listens: 1 from the progress calls and no cancel.
    EXPECT_EQ(ProgressBegin("x", 0, 10, 1, 0), 1);
    EXPECT_EQ(ProgressStep(), 1);
    EXPECT_EQ(ProgressEnd(), 1);
    EXPECT_FALSE(IsProgressCancelled());
    testsupport::ProgressCatcher progress;
    // With a limit of zero steps the catcher asks for a stop before any step was made.
    progress.stopAfterSteps = 0;
    EXPECT_TRUE(IsProgressCancelled());
}

TObjectGraph Node(const TObject& object, std::vector<std::string> places = {})
{
    TObjectGraph node(object.m_type, object.m_name);
    node.m_placesOfUse = std::move(places);
    return node;
}

// The places of use belong to the nodes passed in; the record itself starts without any.
std::unique_ptr<TLinkObjectGraph> GraphRecord(const TObject& object,
                                              std::vector<TObjectGraph> uses)
{
    auto record = std::make_unique<TLinkObjectGraph>(object.m_type, object.m_name);
    for (const TObjectGraph& use : uses)
        record->m_uses.AddOrMerge(use);
    return record;
}

// Six records, with no unstored names. Proc has two users, the dialog and the frame, so a reverse
// walk from the cycle ends in two tops.
void SeedGraph(CObjectLinkListGraph& graph)
{
    graph.AddObject(GraphRecord(Menu, {Node(Dialog, {"Меню"})}));
    graph.AddObject(GraphRecord(Dialog, {Node(Proc, {"Код", "Кнопка"})}));
    graph.AddObject(GraphRecord(TObject(BRTypeMDI, "Frame"), {Node(Proc, {"Код"})}));
    graph.AddObject(GraphRecord(Proc, {Node(CycleA, {"Код"})}));
    graph.AddObject(GraphRecord(CycleA, {Node(CycleB, {"Код"})}));
    graph.AddObject(GraphRecord(CycleB, {Node(CycleA, {"Код"})}));
}

TEST(ObjectLinkListGraph, ReplacesByNameAndGivesBackOtherTypes)
{
    CObjectLinkListGraph graph;
    // Null means success here, the opposite of CObjectLinkList::AddObject: the graph returns a
    // record it did not take.
    EXPECT_EQ(graph.AddObject(GraphRecord(Dialog, {})), nullptr);
    auto second = GraphRecord(TObject(BRTypeDialog, "ORDERS"), {Node(Proc)});
    // The address is noted before the record is moved away, so that the lookup can prove the
    // second record took the place of the first.
    const TLinkObjectGraph* kept = second.get();
    EXPECT_EQ(graph.AddObject(std::move(second)), nullptr);
    EXPECT_EQ(graph.Find(Dialog), kept);
    EXPECT_TRUE(kept->IsUseObj(Proc));
    auto outside = graph.AddObject(GraphRecord(TObject(13, "x"), {}));
    EXPECT_NE(outside, nullptr);
    EXPECT_EQ(graph.GetCount(), 1);
    graph.RemoveAll();
    EXPECT_EQ(graph.GetCount(), 0);
}

TEST(ObjectLinkListGraph, ParentsCarryThePlacesOfTheirUse)
{
    CObjectLinkListGraph graph;
    SeedGraph(graph);
    TObjectArrayGraph parents;
    // The array is filled beforehand with an object that does not use Proc. A size of two
    // afterwards shows that the old content was dropped.
    parents.push_back(Node(Menu));
    graph.GetParentObjects(Proc, parents);
    ASSERT_EQ(parents.size(), 2u);
    const int dialog = parents.Find(Dialog);
    ASSERT_GE(dialog, 0);
    EXPECT_EQ(parents[static_cast<std::size_t>(dialog)].m_placesOfUse,
              (std::vector<std::string>{"Код", "Кнопка"}));
}

TEST(ObjectLinkListGraph, ReverseTreeWithPlacesAndItsCancel)
{
    CObjectLinkListGraph graph;
    SeedGraph(graph);
    CObjectLinkListGraph tree;
    TObjectArrayGraph tops;
    // Without a waiting window nobody cancels.
    graph.GetTreeObjectsUseObj(CycleB, tree, tops);
    EXPECT_EQ(tree.GetCount(), 6);
    ASSERT_EQ(tops.size(), 2u);
    EXPECT_GE(tops.Find(Menu), 0);
    EXPECT_GE(tops.Find(TObject(BRTypeMDI, "Frame")), 0);
    const TLinkObjectGraph* dialog = tree.Find(Dialog);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->m_uses.size(), 1u);
    EXPECT_EQ(dialog->m_uses[0].m_placesOfUse, (std::vector<std::string>{"Код", "Кнопка"}));
    // Places are kept on the uses, not on the record of a top object.
    EXPECT_TRUE(tree.Find(Menu)->m_placesOfUse.empty());

    CObjectLinkListGraph none;
    TObjectArrayGraph noTops;
    // An object without a record gives an empty tree.
    graph.GetTreeObjectsUseObj(Missing, none, noTops);
    EXPECT_EQ(none.GetCount(), 0);

    // Cancelled in the waiting window: its events are handled while the tree asks it.
    testsupport::ModalDriver driver;
    CObjectLinkListGraph cancelled;
    TObjectArrayGraph cancelledTops;
    bool built = false;
    driver.HandleDialog<CDlgAnimate>([&](CDlgAnimate& shown) {
        // The rejection is queued before the tree is asked for, since that call holds this handler
        // until it returns. It can run once the call handles the window's events.
        QTimer::singleShot(0, &shown, [&shown] { shown.reject(); });
        graph.GetTreeObjectsUseObj(CycleB, cancelled, cancelledTops);
        built = true;
    });
    CAnimation::BeginAnimation("Формирование графов", "", "", false);
    // The wait runs the event loop that brings the handler to life, and gives up after ten
    // seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return built; }, 10000));
    CAnimation::EndAnimation();
    // The root is added before the first node is asked.
    EXPECT_EQ(cancelled.GetCount(), 1);
    EXPECT_TRUE(cancelledTops.empty());
}

}
