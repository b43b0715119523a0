// The group and user lists on the fixture: a group's status for each kind of tree node,
// groups with quotes and wildcards in their names, whole deletes (asked again when the group
// gained a member while asked), assignments refused from a second group (also when two
// designers assign at once), new users, support flags and user deletes, each write killed in
// the middle by a second connection's row lock.
#include "SubstitutionTesting.h"

#include <admin/CDlgOSESUsers.h>
#include <admin/SubstitutionLists.h>

#include <stockroom/BRType.h>
#include <testing/TestDatabase.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <QApplication>
#include <QCheckBox>
#include <QTest>

#include <chrono>
#include <thread>

using namespace substtest;
using admin::CListGroups;
using admin::CListOSESUsers;
using admin::CListUsers;

namespace {

using Data = TTreeObjectsItemData;

// Builds node data by hand, so a list can be given a context without a tree. The ids stay -1 for
// kinds that have no base segment or replacement. The exists and substituted flags are both set,
// and CommandRulesOfTheUserList overrides them for a member that is absent.
Data Node(std::int32_t kind, std::int32_t type, std::int32_t base = -1, std::int32_t replacement = -1)
{
    Data data;
    data.nodeKind = kind;
    data.objectType = type;
    data.baseSegmentType = base;
    data.replacementId = replacement;
    data.exists = data.substituted = true;
    return data;
}

// Helpers that read the lists through their displayed texts and the repository as one string, so
// the tests compare what the designer sees with what is stored.
class SubstitutionLists : public SubstitutionTest
{
protected:
    // Each group's status as the list shows it, by name.
    static std::map<std::string, std::string> Statuses(CListGroups& list)
    {
        // Column 0 holds the name and column 2 the status. Two rows with the same name would merge
        // into one entry, which the size check in GroupStatusFollowsTheTreeNode would show.
        std::map<std::string, std::string> statuses;
        for (int row = 0; row < list.GetItemCount(); ++row)
            statuses[list.GetItemText(row, 0)] = list.GetItemText(row, 2);
        return statuses;
    }
    // Sorted, so that expectations do not depend on the row order of the list; duplicates are kept
    // and would fail an exact comparison.
    static std::vector<std::string> Names(CListBase& list)
    {
        std::vector<std::string> names;
        for (int row = 0; row < list.GetItemCount(); ++row)
            names.push_back(list.GetItemText(row, 0));
        std::sort(names.begin(), names.end());
        return names;
    }
    // Replaces the selection with the rows that have this name. A name that is not listed leaves
    // nothing selected and reports nothing, so a test that is unsure of its row checks
    // GetSelectedCount afterwards.
    static void Select(CListBase& list, const std::string& name)
    {
        list.ClearSelection();
        for (int row = 0; row < list.GetItemCount(); ++row)
            if (list.GetItemText(row, 0) == name)
                list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    // Joins the texts of the group, member, link and user tables. Equal strings before and after
    // an operation show that it left no partial write in any of the six.
    std::string Everything() const
    {
        return TableText("dbo.xsegmentgroups") + "|" + TableText("dbo.xobjectssubst") + "|" +
               TableText("dbo.xuser_objectsubst") + "|" + TableText("dbo.xextrasegments") + "|" +
               TableText("dbo.xuser_extrasegment") + "|" + TableText("dbo.xusers");
    }
};

// A group's status is relative to the selected node: for Orders, Склад is not empty and Касса is
// empty, while for AXB it is the other way round.
TEST_F(SubstitutionLists, GroupStatusFollowsTheTreeNode)
{
    CListGroups list(nullptr, &db, &handler);
    list.Init();
    // The fields stock and till are the statuses expected for Склад and Касса. The rows A_B and
    // AXB belong together: an underscore is a one-character wildcard in LIKE, so a name matched as
    // a pattern would find AXB for A_B and show Касса as not empty. The quoted substitution does
    // the same for an apostrophe and a percent sign.
    struct Case
    {
        const char* what;
        // Without a value no node is selected, and the status then counts members of every kind.
        std::optional<Data> node;
        const char* object;
        const char* stock;
        const char* till;
    } cases[] = {
        {"no node", std::nullopt, "", "Не пуста", "Не пуста"},
        {"dialogs", Node(Data::KindType, BRTypeDialog), "", "Не пуста", "Не пуста"},
        {"menus", Node(Data::KindType, BRTypeMenu), "", "Пуста", "Не пуста"},
        {"lists", Node(Data::KindType, BRTypeBrowser), "", "Пуста", "Пуста"},
        {"object Orders", Node(Data::KindObject, BRTypeDialog), "Orders", "Не пуста", "Пуста"},
        {"object AXB", Node(Data::KindObject, BRTypeDialog), "AXB", "Пуста", "Не пуста"},
        {"object A_B beside AXB", Node(Data::KindObject, BRTypeDialog), "A_B", "Не пуста", "Пуста"},
        {"section LET", Node(Data::KindBaseSegment, BRTypeDialog, 1), "Orders", "Не пуста", "Пуста"},
        {"section SCRIPT", Node(Data::KindBaseSegment, BRTypeDialog, 2), "Orders", "Пуста", "Пуста"},
        {"segment 2", Node(Data::KindExtSegment, BRTypeDialog, 1, 2), "Orders", "Не пуста", "Пуста"},
        {"segment 3", Node(Data::KindExtSegment, BRTypeDialog, 1, 3), "Orders", "Пуста", "Пуста"},
        {"substitution", Node(Data::KindSubstitution, BRTypeDialog), "Orders", "Не пуста", "Пуста"},
        {"substitution quoted", Node(Data::KindSubstitution, BRTypeDialog), "О'Нил %", "Не пуста",
         "Пуста"},
    };
    for (const Case& c : cases) {
        // One list serves every case, so each new context must also replace the statuses left by
        // the previous one.
        list.SetContext(c.node, c.object);
        const auto statuses = Statuses(list);
        // Both groups stay listed even when they are empty for the node. The test stops here on
        // another count, because at() below throws for a missing name.
        ASSERT_EQ(statuses.size(), 2u) << c.what;
        EXPECT_EQ(statuses.at("Склад"), c.stock) << c.what;
        EXPECT_EQ(statuses.at("Касса"), c.till) << c.what;
    }
}

TEST_F(SubstitutionLists, GroupsWithQuotesAndWildcardsAreAddedEditedAndDeletedWhole)
{
    CListGroups list(nullptr, &db, &handler);
    list.Init();
    list.SetContext(std::nullopt, {});
    // The apostrophe would end an SQL literal that is not escaped, and the underscore and percent
    // sign are LIKE wildcards; all of them must be stored and shown unchanged.
    ASSERT_TRUE(list.AddGroup("О'Нил_100%", "it's"));
    std::string name, comment;
    const CListGroups::TGroupData* added = list.GetSelectedGroup(&name, &comment);
    ASSERT_NE(added, nullptr) << "the new group is the current row";
    EXPECT_EQ(name, "О'Нил_100%");
    EXPECT_EQ(comment, "it's");
    EXPECT_TRUE(added->empty);
    // The id is copied out of the row data, so the following steps do not rely on the pointer once
    // the list changes.
    const int id = added->groupId;
    ASSERT_TRUE(list.UpdateGroup(id, "О'Нил_%", "x'y"));
    // Name and comment are read as one string, so a single comparison shows that both columns were
    // written.
    EXPECT_EQ(Query("SELECT groupname || '/' || groupcomment FROM dbo.xsegmentgroups WHERE "
                    "id_group = " + std::to_string(id)),
              "О'Нил_%/x'y");
    // An empty group goes without a question.
    ASSERT_TRUE(list.SelectGroupById(id));
    ASSERT_TRUE(list.DeleteGroup());
    // No box at all has been shown up to this point, neither a question nor an error.
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xsegmentgroups"), "2");
    // A group with members asks once; Cancel keeps everything.
    bool refreshed = false;
    // Connected only after the empty group is gone, so that earlier delete cannot raise the flag.
    list.groupDeleted = [&] { refreshed = true; };
    list.ResetData(false, 0);
    const std::string before = Everything();
    ASSERT_TRUE(list.SelectGroupById(Stock));
    // Scripted reply for the question that DeleteGroup asks.
    answers = {IDCANCEL};
    EXPECT_FALSE(list.DeleteGroup());
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Everything(), before);
    answers = {IDOK};
    EXPECT_TRUE(list.DeleteGroup());
    // Every table that carries the group's id is checked: the links of users, the members, and the
    // group row itself. A row left in any of them would belong to a group that no longer exists.
    for (const char* table : {"xuser_extrasegment", "xextrasegments", "xuser_objectsubst",
                              "xobjectssubst", "xsegmentgroups"})
        EXPECT_EQ(Query(std::string("SELECT count(*) FROM dbo.") + table + " WHERE id_group = 1001"),
                  "0")
            << table;
    // The segment of the other group survives, so the delete is limited by group and not by object
    // name.
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xextrasegments WHERE id_group = 1002"), "1");
    // The event loop gets time to run before the flag is read, so the callback may arrive after
    // DeleteGroup has returned.
    QTest::qWait(20);
    EXPECT_TRUE(refreshed) << "the manager refreshes after the delete";
}

// The members are counted inside the delete; a member another designer adds while the
// question is shown brings the question again, and Cancel then keeps the whole group.
TEST_F(SubstitutionLists, AGroupThatGainsAMemberWhileAskedIsAskedAgain)
{
    struct Case
    {
        const char* what;
        int group;
        std::vector<int> answers;
        bool deleted;
    };
    // Each case has a group of its own, because the second one leaves its group in the repository.
    const Case cases[] = {
        {"OK twice", 2001, {IDOK, IDOK}, true},
        {"OK, then Cancel", 2002, {IDOK, IDCANCEL}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string group = std::to_string(c.group);
        RunSql("INSERT INTO dbo.xsegmentgroups (id_group, groupname) VALUES (" + group
               + ", 'G" + group + "');"
                 "INSERT INTO dbo.xobjectssubst (id_objecttype, objectname, id_group) VALUES "
                 "(1, 'Orders', " + group + ")");
        // Created after the rows are inserted, so its first fill already contains the new group.
        CListGroups list(nullptr, &db, &handler);
        list.Init();
        list.SetContext(std::nullopt, {});
        ASSERT_TRUE(list.SelectGroupById(c.group));
        std::vector<std::string> questions;
        // A copy that the hook can use up, since the cases are const. It hides the fixture's
        // answers inside this loop.
        std::vector<int> answers = c.answers;
        // Takes over the message boxes for this case. The write happens inside the hook, that is,
        // exactly between the first count of members and the designer's reply.
        ui::SetMessageBoxHook([&](const ui::MessageBoxRequest& box) -> std::optional<int> {
            questions.push_back(box.text);
            // Added while the designer holds nothing: this write does not wait.
            if (questions.size() == 1)
                RunSql("INSERT INTO dbo.xextrasegments (id_replacement, objectname, id_group, "
                       "segmentcode) VALUES (1, 'Orders', " + group + ", 'late')");
            // Replies are taken in order, and each case supplies two, one for the first question
            // and one for the repeated question.
            const int answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        });
        EXPECT_EQ(list.DeleteGroup(), c.deleted);
        // The hook refers to locals of this loop pass, so it is removed before they go out of
        // scope.
        ui::SetMessageBoxHook({});
        // The late segment is added only during the first question, so the second count agrees
        // with what was shown and no third question follows.
        EXPECT_EQ(questions.size(), 2u);
        EXPECT_TRUE(answers.empty());
        // Counts the group, its substitution objects and its segments. After OK twice the late
        // segment goes with the rest, 0/0/0; after Cancel it stays beside the original member,
        // 1/1/1.
        EXPECT_EQ(Query("SELECT (SELECT count(*) FROM dbo.xsegmentgroups WHERE id_group = " + group
                        + ") || '/' || (SELECT count(*) FROM dbo.xobjectssubst WHERE id_group = "
                        + group + ") || '/' || (SELECT count(*) FROM dbo.xextrasegments WHERE "
                                  "id_group = " + group + ")"),
                  c.deleted ? "0/0/0" : "1/1/1");
    }
}

// Checks that the delete is one transaction over all its tables.
TEST_F(SubstitutionLists, KilledGroupDeleteLeavesEveryTable)
{
    CListGroups list(nullptr, &db, &handler);
    list.Init();
    list.SetContext(std::nullopt, {});
    ASSERT_TRUE(list.SelectGroupById(Stock));
    const std::string before = Everything();
    answers = {IDOK};
    // The lock is on a member row and not on the group row, so the delete stops among the members.
    // Whatever it has already removed must come back when its session ends.
    EXPECT_TRUE(KilledWhileBlocked("SELECT * FROM dbo.xobjectssubst WHERE id_group = 1001 FOR "
                                   "UPDATE",
                                   [&] { EXPECT_FALSE(list.DeleteGroup()); }));
    EXPECT_EQ(Everything(), before);
    EXPECT_EQ(boxes.size(), 2u) << "the question, then one message";
}

// The kind of node decides which links count. For Orders in Склад, a segment gives Кладовщик, the
// substitution gives Кассир, and the object node gives both.
TEST_F(SubstitutionLists, UsersOfAMemberAndTheirTexts)
{
    CListUsers list(nullptr, &db, &handler);
    list.Init();
    // The arguments after the node are the group, whether that group is empty for the node, and
    // the object's name.
    list.SetContext(Node(Data::KindExtSegment, BRTypeDialog, 1, 1), Stock, false, "Orders");
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Кладовщик"}));
    EXPECT_EQ(list.GetItemText(0, 1), "Нет") << "no principal of the server";
    // Column 2 shows support for extra segments and column 3 support for substitution, the same
    // two flags that the list of all users sets.
    EXPECT_EQ(list.GetItemText(0, 2), "Да");
    EXPECT_EQ(list.GetItemText(0, 3), "Нет");
    EXPECT_EQ(list.GetItemImage(0), 2) << "supported, not on the server";
    list.SetContext(Node(Data::KindObject, BRTypeDialog), Stock, false, "Orders");
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Кассир", "Кладовщик"}));
    list.SetContext(Node(Data::KindSubstitution, BRTypeDialog), Stock, false, "Orders");
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Кассир"}));
    EXPECT_EQ(list.GetItemImage(0), 3);
    list.SetContext(Node(Data::KindSubstitution, BRTypeDialog), Till, false, "Orders");
    EXPECT_TRUE(Names(list).empty()) << "another group";
    list.SetContext(std::nullopt, Stock, false, "Orders");
    EXPECT_TRUE(Names(list).empty()) << "no node, no users";
}

TEST_F(SubstitutionLists, AssigningChecksEveryGroupAndMakesNewUsers)
{
    CListUsers list(nullptr, &db, &handler);
    list.Init();
    // AXB's segment in the till group: a new name gets its user row, support off.
    list.SetContext(Node(Data::KindExtSegment, BRTypeDialog, 1, 1), Till, false, "AXB");
    // The name is not yet in xusers, so this one call has to create both the user row and the link
    // to the segment.
    EXPECT_EQ(list.AssignUser("Новый О'Нил", 1, "AXB", Till, true), CListUsers::Assigned);
    // The doubled apostrophe is the SQL spelling of the single one in the name.
    const std::string id = Query("SELECT id_user FROM dbo.xusers WHERE username = 'Новый О''Нил'");
    EXPECT_EQ(Query("SELECT supportenabled FROM dbo.xusers WHERE id_user = " + id), "0");
    // The link must carry the new user's id together with the group and object of the call.
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xuser_extrasegment WHERE id_user = " + id +
                    " AND id_group = 1002 AND objectname = 'AXB'"),
              "1");
    // The list shows the new user without another SetContext, so a successful assignment refills
    // it.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Новый О'Нил"}));
    // The same segment of the same object from the stock group is refused.
    const std::string before = Everything();
    // Only the group differs from the successful call. A user can have a given segment of an
    // object from one group only, so the link from Касса blocks this one.
    list.SetContext(Node(Data::KindExtSegment, BRTypeDialog, 1, 1), Stock, false, "AXB");
    EXPECT_EQ(list.AssignUser("Новый О'Нил", 1, "AXB", Stock, true), CListUsers::AlreadyLinked);
    ASSERT_EQ(boxes.size(), 1u);
    // The message names the group that already holds the link, here Касса, and not the group being
    // assigned from.
    EXPECT_EQ(boxes[0], "С пользователем Новый О'Нил уже связан аналогичный дополнительный "
                        "сегмент из функциональной группы Касса. Операция приостановлена!");
    // And a substitution object already given from one group.
    list.SetContext(Node(Data::KindSubstitution, BRTypeDialog), Till, false, "Orders");
    // The replacement id is -1 because a substitution object is no segment. Кассир already has
    // Orders from Склад, so Касса is refused.
    EXPECT_EQ(list.AssignUser("Кассир", -1, "Orders", Till, true), CListUsers::AlreadyLinked);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[1].find("аналогичный объект замещения из функциональной группы Склад"),
              std::string::npos);
    // The snapshot was taken after the successful assignment, so it covers exactly the two refused
    // ones.
    EXPECT_EQ(Everything(), before);
}

// Checking and inserting must be one step between designers. If the check only read the table, it
// would neither wait for the uncommitted row nor see it, and the user would end up linked from
// both groups.
TEST_F(SubstitutionLists, TwoDesignersAssigningOneUserFromTwoGroups)
{
    // The other designer has checked and inserted its assignment from the till group and
    // not yet committed; this one's check waits for it and then sees it.
    CDatabaseEx other;
    // A separate application name keeps this connection out of the activity query below, which
    // looks for the designer's session only.
    ASSERT_TRUE(other.OpenEx(testsupport::TestConnectString("QuorSubstOther").c_str()));
    ASSERT_TRUE(other.BeginTrans());
    // This lock mode conflicts with itself and with the lock an INSERT takes, but lets plain reads
    // through. Only a session that locks for writing has to wait.
    other.ExecuteSQL("LOCK TABLE dbo.xuser_extrasegment IN SHARE ROW EXCLUSIVE MODE",
                     odbc::TextDialect::Native);
    // Segment 2 of Orders from group 1002 for user 502, the same segment and user that the list
    // tries to assign from Склад.
    other.ExecuteSQL("INSERT INTO dbo.xuser_extrasegment VALUES (2, 'Orders', 1002, 502)",
                     odbc::TextDialect::Native);
    // The commit needs its own thread, because AssignUser below blocks this one until the lock is
    // released.
    std::thread commit([&] {
        // Polls up to 100 times at 50 ms, about five seconds, and then commits anyway, so the test
        // cannot hang if the designer never waits.
        for (int i = 0; i < 100; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // The server reports a wait event of type Lock while a session is blocked on a lock,
            // so the commit comes only after the designer is really waiting.
            if (Query("SELECT count(*) FROM pg_stat_activity WHERE application_name = "
                      "'QuorSubstDesigner' AND datname = current_database() AND wait_event_type = 'Lock'") != "0")
                break;
        }
        other.CommitTrans();
    });
    CListUsers list(nullptr, &db, &handler);
    list.Init();
    list.SetContext(Node(Data::KindExtSegment, BRTypeDialog, 1, 2), Stock, false, "Orders");
    const CListUsers::AssignResult result = list.AssignUser("Кассир", 2, "Orders", Stock, true);
    // Joined before other is closed, because the thread still uses that connection for its commit.
    commit.join();
    other.Close();
    EXPECT_EQ(result, CListUsers::AlreadyLinked);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("группы Касса"), std::string::npos) << boxes[0];
    // The single link left is the one the other designer committed.
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xuser_extrasegment WHERE id_user = 502"), "1");
}

// A new user and its first link are written together, so a failure must leave neither of them.
TEST_F(SubstitutionLists, KilledAssignmentLeavesNoUserAndNoLink)
{
    CListUsers list(nullptr, &db, &handler);
    list.Init();
    list.SetContext(Node(Data::KindSubstitution, BRTypeDialog), Stock, false, "Orders");
    const std::string before = Everything();
    // The new user's row waits for the same name another connection is inserting.
    EXPECT_TRUE(KilledWhileBlocked("INSERT INTO dbo.xusers (username) VALUES ('Новичок')", [&] {
        // NotAssigned stands for a failed write, as opposed to AlreadyLinked, which is a refusal
        // after a successful check.
        EXPECT_EQ(list.AssignUser("Новичок", -1, "Orders", Stock, true), CListUsers::NotAssigned);
    }));
    EXPECT_EQ(Everything(), before);
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(SubstitutionLists, RemovingAssignmentsOfASelectionIsOneTransaction)
{
    // Gives Кладовщик the substitution that Кассир already has, so the selection covers two links.
    RunSql("INSERT INTO dbo.xuser_objectsubst VALUES (1, 'Orders', 1001, 501)");
    CListUsers list(nullptr, &db, &handler);
    list.Init();
    list.SetContext(Node(Data::KindSubstitution, BRTypeDialog), Stock, false, "Orders");
    ASSERT_EQ(list.GetItemCount(), 2);
    list.SelectAll();
    EXPECT_TRUE(list.IsCommandEnabled(CListUsers::CmdRemove));
    const std::string before = Everything();
    // Only the row of user 501 is locked. The row of 502 may already be deleted when the session
    // is cut, and it must come back as well.
    EXPECT_TRUE(KilledWhileBlocked("SELECT * FROM dbo.xuser_objectsubst WHERE id_user = 501 FOR "
                                   "UPDATE",
                                   [&] { EXPECT_FALSE(list.RemoveSelected()); }));
    EXPECT_EQ(Everything(), before);
}

// The same selection as in the killed case, this time without a lock, so both links go.
TEST_F(SubstitutionLists, RemovingAssignmentsOfTheSelection)
{
    RunSql("INSERT INTO dbo.xuser_objectsubst VALUES (1, 'Orders', 1001, 501)");
    CListUsers list(nullptr, &db, &handler);
    list.Init();
    list.SetContext(Node(Data::KindSubstitution, BRTypeDialog), Stock, false, "Orders");
    list.SelectAll();
    EXPECT_TRUE(list.RemoveSelected());
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xuser_objectsubst"), "0");
    // The removal refills the list; no new context is set here.
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xuser_extrasegment"), "1") << "other kind kept";
}

// Adding needs a segment or substitution that exists, in a group that is not empty for it. An
// object node does not qualify even when it exists.
TEST_F(SubstitutionLists, CommandRulesOfTheUserList)
{
    CListUsers list(nullptr, &db, &handler);
    list.Init();
    struct Case
    {
        const char* what;
        Data node;
        bool exists, empty;
        bool add;
    } cases[] = {
        {"segment", Node(Data::KindExtSegment, BRTypeDialog, 1, 1), true, false, true},
        {"absent segment", Node(Data::KindExtSegment, BRTypeDialog, 1, 3), false, false, false},
        {"empty group", Node(Data::KindExtSegment, BRTypeDialog, 1, 1), true, true, false},
        {"substitution", Node(Data::KindSubstitution, BRTypeDialog), true, false, true},
        {"object", Node(Data::KindObject, BRTypeDialog), true, false, false},
    };
    for (Case& c : cases) {
        // Both flags follow the case, so the expectation holds whichever of them the list consults
        // for that kind of node. This write is why the loop variable is not const.
        c.node.exists = c.node.substituted = c.exists;
        list.SetContext(c.node, Stock, c.empty, "Orders");
        EXPECT_EQ(list.IsCommandEnabled(CListUsers::CmdAdd), c.add) << c.what;
    }
}

// GetSupportState sums up the selection: 0 when no selected user has the flag, 1 when all have it,
// 2 when only some do.
TEST_F(SubstitutionLists, SupportFlagsOverASelection)
{
    CListOSESUsers list(nullptr, &db, &handler);
    list.Init();
    list.ResetData(false, 0);
    Select(list, "Кладовщик");
    EXPECT_EQ(list.GetSupportState(CListOSESUsers::ExtraSegments), 1);
    EXPECT_EQ(list.GetSupportState(CListOSESUsers::Substitution), 0);
    // Adds Кассир to the selection without clearing it, unlike Select. One user with segment
    // support and one without turn the state from 1 into 2.
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (list.GetItemText(row, 0) == "Кассир")
            list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list.GetSupportState(CListOSESUsers::ExtraSegments), 2) << "only some";
    ASSERT_TRUE(list.SetSupport(CListOSESUsers::Substitution, true));
    // Ordered by id, so the string gives the flags of 501 and 502 in that order.
    EXPECT_EQ(Query("SELECT string_agg(os_supportenabled::text, ',' ORDER BY id_user) FROM "
                    "dbo.xusers WHERE id_user IN (501, 502)"),
              "1,1");
    EXPECT_EQ(list.GetSupportState(CListOSESUsers::Substitution), 1);
    // A principal of the server without a user row gets one.
    const std::string login = testsupport::TestDatabaseLogin();
    // The login the tests connect with is a principal of the server, so the list has a row for it
    // even without an entry in xusers.
    Select(list, login);
    // Select is silent about a missing name, so this makes sure that the login is listed, and only
    // once.
    ASSERT_EQ(list.GetSelectedCount(), 1) << login;
    ASSERT_TRUE(list.SetSupport(CListOSESUsers::ExtraSegments, true));
    EXPECT_EQ(Query("SELECT supportenabled FROM dbo.xusers WHERE username = '" + login + "'"), "1");
    EXPECT_FALSE(list.IsCommandEnabled(CListOSESUsers::CmdDelete)) << "on the server";
}

TEST_F(SubstitutionLists, KilledSupportWriteLeavesEveryUser)
{
    CListOSESUsers list(nullptr, &db, &handler);
    list.Init();
    list.ResetData(false, 0);
    Select(list, "Кладовщик");
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (list.GetItemText(row, 0) == "Кассир")
            list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    const std::string before = Everything();
    // The selection holds 501 and 502 and only 502 is locked, so an update of 501 made before the
    // wait must be undone too.
    EXPECT_TRUE(KilledWhileBlocked("SELECT * FROM dbo.xusers WHERE id_user = 502 FOR UPDATE",
                                   [&] {
                                       EXPECT_FALSE(
                                           list.SetSupport(CListOSESUsers::Substitution, true));
                                   }));
    EXPECT_EQ(Everything(), before);
    // Setting a flag asks nothing, so the one box is the error message.
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(SubstitutionLists, DeletingAUserTakesItsAssignments)
{
    CListOSESUsers list(nullptr, &db, &handler);
    list.Init();
    list.ResetData(false, 0);
    Select(list, "Кладовщик");
    ASSERT_TRUE(list.IsCommandEnabled(CListOSESUsers::CmdDelete));
    const std::string before = Everything();
    // The lock is on the user's own row; assignments removed before the delete reaches it must be
    // restored.
    EXPECT_TRUE(KilledWhileBlocked("SELECT * FROM dbo.xusers WHERE id_user = 501 FOR UPDATE",
                                   [&] { EXPECT_FALSE(list.DeleteSelectedUser()); }));
    EXPECT_EQ(Everything(), before);
    // The database object has to be open at the end, although its session was cut during the
    // delete.
    ASSERT_TRUE(db.IsOpen());
}

TEST_F(SubstitutionLists, DeletingAUserRemovesItsRows)
{
    CListOSESUsers list(nullptr, &db, &handler);
    list.Init();
    list.ResetData(false, 0);
    Select(list, "Кладовщик");
    // Counterpart of the killed case: with no lock in the way the user and its segment links go
    // together.
    ASSERT_TRUE(list.DeleteSelectedUser());
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xusers WHERE id_user = 501"), "0");
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xuser_extrasegment WHERE id_user = 501"), "0");
}

TEST_F(SubstitutionLists, ChoiceOffersOnlyUsersNotYetLinked)
{
    admin::TSubstContext context;
    context.node = Node(Data::KindExtSegment, BRTypeDialog, 1, 1);
    context.objectName = "Orders";
    context.groupId = Stock;
    CListOSESUsers list(nullptr, &db, &handler);
    // The choice is set before the list is initialised and filled, so the first fill already
    // leaves out the linked users.
    list.SetChoice(context);
    list.Init();
    list.ResetData(false, 0);
    const auto names = Names(list);
    // Кладовщик already has segment 1 of Orders. Кассир is linked to the object only through a
    // substitution, which does not count for a segment.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Кладовщик"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Кассир"), 1);
    // A Z procedure's substitution goes only to the row for every user.
    context.node = Node(Data::KindSubstitution, BRTypeZScript);
    // A second list, because the context of the first one was already given to it for the segment.
    CListOSESUsers z(nullptr, &db, &handler);
    z.SetChoice(context);
    z.Init();
    z.ResetData(false, 0);
    EXPECT_EQ(Names(z), (std::vector<std::string>{"Для всех"}));
}

TEST_F(SubstitutionLists, UsersDialogShowsTheFlagsOfTheSelection)
{
    admin::CDlgOSESUsers dialog(nullptr, &db, &handler);
    // Set before Create, so the dialog opens with this user selected and the boxes show his flags.
    dialog.m_strUserName = "Кладовщик";
    ASSERT_TRUE(dialog.Create());
    dialog.resize(760, 460);
    auto* es = qobject_cast<QCheckBox*>(dialog.GetDlgItem(1004));
    auto* os = qobject_cast<QCheckBox*>(dialog.GetDlgItem(1005));
    // Each cast gives null if the control is missing or is no check box, and the test stops before
    // using it.
    ASSERT_TRUE(es && os);
    EXPECT_EQ(es->checkState(), Qt::Checked);
    EXPECT_EQ(os->checkState(), Qt::Unchecked);
    EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled()) << "settings mode";
    // A click on the substitution box writes the flag at once.
    os->click();
    // Read from the table and not from the box, since no OK follows in this mode that could save
    // the flag later.
    EXPECT_EQ(Query("SELECT os_supportenabled FROM dbo.xusers WHERE id_user = 501"), "1");
    EXPECT_EQ(os->checkState(), Qt::Checked);
    // The next click turns it off, for every user selected.
    os->click();
    EXPECT_EQ(Query("SELECT os_supportenabled FROM dbo.xusers WHERE id_user = 501"), "0");
    EXPECT_EQ(os->checkState(), Qt::Unchecked);
    QApplication::processEvents();
    SavePicture(dialog, "oses-users");
    dialog.close();
}

}
