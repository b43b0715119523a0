// The functional groups' list on the fixture: rows and their records, a new group selected by
// its id, and the delete of a group with everything it holds, whole or not at all; the list's
// commands and keys, the group dialog and the group choice.
#include "FakeDesigner.h"

#include <shelfwork/CListGroups.h>

#include <quordata/FatalDBError.h>
#include <quordata/ProgramEnd.h>
#include <odbc/CDBException.h>
#include <testing/DatabaseQuery.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <ui/CommandRouter.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <testing/ModalDriver.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Tests here lose their session on purpose, and the report of that is kept outside the fixture.
// The reset lets the next test's loss be reported afresh.
const bool Resets = testsupport::AddTestReset([] { quordata::ResetLostLinkReport(); });

// Works with two connections. The list under test uses the lent one; the second reads the results
// and also carries another designer's resource manager, so locks can collide.
class Groups : public fake::Repository
{
protected:
    void SetUp() override
    {
        fake::Repository::SetUp();
        ASSERT_TRUE(second.OpenEx(testsupport::TestConnectString().c_str()));
        ASSERT_EQ(otherDesigner.Init(&second, 0, 0, 0, 0), 1);
        // Group 3 holds two substitutes, two extra segments and one user row for each sort; group
        // 4 holds nothing; group 5 holds one substitute with its user row. Setting the sequence to
        // 10 makes 11 the next new id.
        Run("INSERT INTO dbo.xsegmentgroups (id_group, groupname, groupcomment) VALUES "
            "(3, 'Склад', 'с сегментами'), (4, 'Пустая', ''), (5, 'Касса', 'замещения');"
            "SELECT setval(pg_get_serial_sequence('dbo.xsegmentgroups', 'id_group'), 10);"
            "INSERT INTO dbo.xobjectssubst (id_objecttype, objectname, id_group) VALUES "
            "(1, 'Orders', 3), (2, 'Clients', 3), (1, 'Orders', 5);"
            "INSERT INTO dbo.xextrasegments (id_replacement, objectname, id_group, segmentcode) "
            "VALUES (1, 'Orders', 3, 'x'), (2, 'Orders', 3, 'y');"
            "INSERT INTO dbo.xuser_objectsubst VALUES (1, 'Orders', 3, 7), (1, 'Orders', 5, 7);"
            "INSERT INTO dbo.xuser_extrasegment VALUES (1, 'Orders', 3, 7)");
        // The list is made after the base set-up, which lends the connection and manager it works
        // with.
        list = std::make_unique<CListGroups>();
        list->Init();
        list->ResetGroups();
    }
    std::string Seen(std::string_view sql)
    {
        // The second session sees only what the first has committed, and it still answers after
        // the first has been killed.
        return testsupport::QueryValue(second, sql, odbc::TextDialect::Native);
    }
    // Rows of group 3 left in each table.
    std::string Left()
    {
        // The counts are, in order, the group, its substitutes, its extra segments and the user
        // rows of both. "1 2 2 1 1" means untouched and "0 0 0 0 0" wholly deleted; anything
        // between would be a half-done delete.
        return Seen("SELECT (SELECT count(*) FROM dbo.xsegmentgroups WHERE id_group = 3) || ' ' "
                    "|| (SELECT count(*) FROM dbo.xobjectssubst WHERE id_group = 3) || ' ' || "
                    "(SELECT count(*) FROM dbo.xextrasegments WHERE id_group = 3) || ' ' || "
                    "(SELECT count(*) FROM dbo.xuser_objectsubst WHERE id_group = 3) || ' ' || "
                    "(SELECT count(*) FROM dbo.xuser_extrasegment WHERE id_group = 3)");
    }
    void SelectGroup(int id)
    {
        list->ClearSelection();
        // Goes by id because names may repeat. A missing group gives -1 and stops the helper.
        const int row = list->FindGroup(id);
        ASSERT_GE(row, 0);
        list->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }

    fake::DesignerWindow window;
    CDatabaseEx second;
    CResourceManager otherDesigner;
    std::unique_ptr<CListGroups> list;
};

TEST_F(Groups, RowsAndANewGroupSelectedByItsId)
{
    ASSERT_EQ(list->GetItemCount(), 3);
    SelectGroup(3);
    std::string name, comment;
    const CListGroups::TGroupData* data = list->GetCurGroup(&name, &comment);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->groupId, 3);
    EXPECT_FALSE(data->empty);
    EXPECT_EQ(name, "Склад");
    // The column goes by extra segments alone: group 3 has two, while group 5 has only a
    // substitute and still reads as empty.
    EXPECT_EQ(list->GetItemText(list->FindGroup(3), 2), "Не пуста");
    EXPECT_EQ(list->GetItemText(list->FindGroup(5), 2), "Пуста") << "no extra segment";

    // Two groups of one name: the new one is selected, found by its id.
    ASSERT_TRUE(list->InsertGroup("Склад", "O'Brien"));
    ASSERT_TRUE((data = list->GetCurGroup(&name, &comment)));
    // The sequence stood at 10, so the insert gets 11. By name the row couldn't be told from group
    // 3.
    EXPECT_EQ(data->groupId, 11);
    EXPECT_EQ(comment, "O'Brien");
    EXPECT_EQ(list->GetSelectedCount(), 1);
    ASSERT_TRUE(list->UpdateGroup(11, "Склад 2", "%_"));
    EXPECT_EQ(Seen("SELECT groupname || ':' || groupcomment FROM dbo.xsegmentgroups WHERE "
                   "id_group = 11"),
              "Склад 2:%_");
    // Repeated refills must replace the rows, not add to them: three groups from the set-up and
    // the new one make four.
    for (int pass = 0; pass < 20; ++pass)
        list->ResetGroups();
    EXPECT_EQ(list->GetItemCount(), 4);
    list->resize(420, 140);
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(list->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/CListGroups.png")));
}

TEST_F(Groups, DeletingAGroupAsksOnceForAnEmptyOneAndNamesBothKinds)
{
    SelectGroup(4);
    EXPECT_TRUE(list->DeleteGroup());
    EXPECT_TRUE(shown.empty()) << "an empty group is deleted without this question";
    EXPECT_EQ(Seen("SELECT count(*) FROM dbo.xsegmentgroups WHERE id_group = 4"), "0");

    SelectGroup(3);
    // Cancel has to stop the delete before anything is written. The question's two numbers are
    // group 3's extra segments and substitutes.
    shownAnswer = IDCANCEL;
    EXPECT_FALSE(list->DeleteGroup());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Группа не пуста.\r\nВсе входящие в нее дополнительные сегменты (2) и "
                        "объекты замещения (2) будут удалены.\r\nПродолжить?");
    EXPECT_EQ(Left(), "1 2 2 1 1");

    shownAnswer = IDOK;
    // Selected afresh, so the second attempt doesn't depend on what the cancelled one left
    // selected.
    SelectGroup(3);
    EXPECT_TRUE(list->DeleteGroup());
    EXPECT_EQ(Left(), "0 0 0 0 0");
    // Group 5 holds a substitute for the same object, Orders of kind 1. It must survive together
    // with its user row, so the delete has to go by group and not by object name.
    EXPECT_EQ(Seen("SELECT count(*) FROM dbo.xobjectssubst WHERE id_group = 5"), "1");
    EXPECT_EQ(Seen("SELECT count(*) FROM dbo.xuser_objectsubst"), "1");
    // The locks taken for the delete have to be released once it is done.
    EXPECT_EQ(Seen("SELECT count(*) FROM dbo.xlock"), "0");
    EXPECT_EQ(list->FindGroup(3), -1);
}

TEST_F(Groups, AGroupAnotherDesignerHoldsAMemberOfIsRefused)
{
    // The lock names the extra segment Orders of group 3 and is taken over the second connection,
    // so to the list it belongs to someone else.
    ASSERT_EQ(otherDesigner.LockResource(1, "Orders", 3, 2), 1);
    SelectGroup(3);
    EXPECT_FALSE(list->DeleteGroup());
    // The first box is the question about the members, answered with its first button; the second
    // is the refusal.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], "Дополнительный сегмент Orders заблокирован другим пользователем. "
                        "Удаление группы невозможно!");
    EXPECT_EQ(Left(), "1 2 2 1 1");
    // The one lock left is the other designer's: the refused delete must leave none of its own.
    EXPECT_EQ(Seen("SELECT count(*) FROM dbo.xlock"), "1");
}

TEST_F(Groups, AKilledSessionDuringTheDeleteDeletesNothing)
{
    int endings = 0;
    // Ending the program is replaced by a counter, so the test process lives on and can check that
    // the end was asked for exactly once.
    quordata::SetEndProgramFunction([&] { ++endings; });
    // The trigger kills its own session while the group row is being deleted. The sleep gives the
    // termination time to take effect before the function could return. Whatever the delete had
    // removed by then has to be rolled back.
    Run("CREATE FUNCTION dbo.vanish() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5); RETURN OLD; END $$;"
        "CREATE TRIGGER vanish BEFORE DELETE ON dbo.xsegmentgroups FOR EACH ROW EXECUTE "
        "FUNCTION dbo.vanish()");
    SelectGroup(3);
    // Both a plain return and the exception are accepted; what counts is the number of endings and
    // the rows left.
    try {
        list->DeleteGroup();
    } catch (const CDBException&) {
        // The refill after the lost link raises again while the program ends.
    }
    EXPECT_EQ(endings, 1);
    EXPECT_EQ(Left(), "1 2 2 1 1");
}

TEST_F(Groups, AKilledSessionDuringAnInsertOrUpdateWritesNothing)
{
    struct Case
    {
        const char* event;
        std::function<bool(CListGroups&)> write;
    };
    const Case cases[] = {
        {"INSERT", [](CListGroups& groups) { return groups.InsertGroup("Новая", "текст"); }},
        {"UPDATE", [](CListGroups& groups) { return groups.UpdateGroup(4, "Другая", "иная"); }},
    };
    Run("CREATE FUNCTION dbo.vanish() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5); RETURN NEW; END $$");
    // The whole table as one text in id order, so a stray row or a changed name or comment shows
    // up in a single comparison.
    const char* const AllGroups = "SELECT string_agg(id_group || ':' || groupname || ':' || "
                                  "groupcomment, ',' ORDER BY id_group) FROM dbo.xsegmentgroups";
    const std::string before = Seen(AllGroups);
    // Makes sure that group 4, the target of the UPDATE case, is there with its old values;
    // otherwise an unchanged table would prove nothing.
    ASSERT_NE(before.find("4:Пустая:"), std::string::npos);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // Done for each case, so that the second lost link is reported too and its count also
        // comes to one.
        quordata::ResetLostLinkReport();
        int endings = 0;
        quordata::SetEndProgramFunction([&] { ++endings; });
        // Open on the first pass, closed at the end of it, so the second pass starts a new session
        // here.
        if (!db.IsOpen()) {
            ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
        }
        // The trigger outlives the killed session. The earlier one has to be dropped first, as its
        // name is used again for the other event.
        Run(std::string("DROP TRIGGER IF EXISTS vanish ON dbo.xsegmentgroups; CREATE TRIGGER vanish "
                        "BEFORE ")
            + c.event + " ON dbo.xsegmentgroups FOR EACH ROW EXECUTE FUNCTION dbo.vanish()");
        bool written = true;
        try {
            written = c.write(*list);
        } catch (const CDBException&) {
            // The refill after the lost link raises again while the program ends.
            written = false;
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(endings, 1);
        EXPECT_EQ(Seen(AllGroups), before);
        // The session behind this connection is dead. Closing it makes the next pass open a new
        // one.
        db.Close();
    }
}


void SavePicture(QWidget& window, const char* name)
{
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(window.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/") + QString::fromUtf8(name)
                                   + QStringLiteral(".png")));
}

// The group dialog as the user meets it: its two edits and OK.
struct GroupDialogParts
{
    QLineEdit* name;
    QPlainTextEdit* comment;
    QWidget* ok;
};

// A cast gives null when the control is missing or of another class, so callers check the three
// pointers before using them.
GroupDialogParts PartsOf(CDlgEditGroup& dialog)
{
    return {qobject_cast<QLineEdit*>(dialog.GetDlgItem(3008)),
            qobject_cast<QPlainTextEdit*>(dialog.GetDlgItem(3010)), dialog.GetDlgItem(1)};
}

// The group list with its command menu in sight.
struct ListWithMenu : CShelfworkListGrops
{
    // Opens a protected member to the tests. The list keeps ownership of the menu.
    QMenu* Menu() const { return m_UserMenu.get(); }
};

// Adds a second list, one with commands, beside the base's plain list. Both show the same groups,
// and the base's Left and Seen serve to check the rows.
class GroupCommands : public Groups
{
protected:
    void SetUp() override
    {
        Groups::SetUp();
        commands = std::make_unique<ListWithMenu>();
        commands->Init();
        commands->InitMenu();
        commands->ResetGroups();
    }
    void Select(int id)
    {
        commands->ClearSelection();
        const int row = commands->FindGroup(id);
        ASSERT_GE(row, 0);
        commands->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
    // The substitution manager's refreshes asked since the last call.
    int Refreshes()
    {
        // Pending events run first, so a refresh that was posted instead of called directly is
        // counted as well. Clearing the requests afterwards starts the next count at zero.
        QApplication::processEvents();
        int count = 0;
        for (const std::string& request : window.requests)
            count += request == "refresh substitutes" ? 1 : 0;
        window.requests.clear();
        return count;
    }
    std::unique_ptr<ListWithMenu> commands;
};

TEST_F(GroupCommands, MenuAndKeys)
{
    std::vector<std::string> texts;
    ASSERT_NE(commands->Menu(), nullptr);
    for (QAction* action : commands->Menu()->actions())
        texts.push_back(ui::FromQString(action->text()));
    const std::vector<std::string> expected = {"Новый...\tIns", "Редактировать\tEnter",
                                               "Удалить\tDel", "Включить\tCtr+Ins", ""};
    // The menu may go on after these entries; only its beginning is fixed.
    ASSERT_GE(texts.size(), expected.size());
    // Only the part before the tab is compared: "Удалить\tDel" counts as "Удалить". The keys
    // themselves are checked below on the actions.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(texts[i].substr(0, texts[i].find('\t')),
                  expected[i].substr(0, expected[i].find('\t')))
            << i;
    struct Key
    {
        std::uint32_t command;
        QKeySequence key;
    };
    for (const Key& key : {Key{42047, QKeySequence(Qt::Key_Insert)},
                           Key{42048, QKeySequence(Qt::Key_Return)},
                           Key{42049, QKeySequence(Qt::Key_Delete)},
                           Key{42035, QKeySequence(Qt::CTRL | Qt::Key_Insert)}})
        EXPECT_TRUE(commands->Router().Action(key.command).shortcuts().contains(key.key))
            << key.command;
}

TEST_F(GroupCommands, NewAndEditGoThroughTheDialogAndRefreshTheSubstitutionManager)
{
    testsupport::ModalDriver driver;
    driver.HandleDialog<CDlgEditGroup>([](CDlgEditGroup& live) {
        const GroupDialogParts parts = PartsOf(live);
        ASSERT_TRUE(parts.name && parts.comment && parts.ok);
        EXPECT_FALSE(parts.ok->isEnabled()) << "nothing typed yet";
        // The letter takes two bytes in UTF-8, so the limits are seen to count characters: 300 are
        // cut to 255 here, and 60 to 49 in the name.
        parts.comment->setPlainText(QString(300, QChar(u'\u0436')));  // ж
        EXPECT_EQ(parts.comment->toPlainText().size(), 255);
        EXPECT_FALSE(parts.ok->isEnabled()) << "no name";
        parts.name->insert(QString(60, QChar(u'\u041D')));  // Н
        EXPECT_EQ(parts.name->text().size(), 49);
        EXPECT_TRUE(parts.ok->isEnabled());
        parts.name->setText(QStringLiteral("Новая"));
        parts.comment->setPlainText(QStringLiteral("две\nстроки"));
        SavePicture(live, "CDlgEditGroup");
        live.SendCommand(1);
    });
    // Returns only after the handler has pressed OK, so the row can be read straight away.
    commands->OnGroupNew();
    EXPECT_EQ(Seen("SELECT groupcomment FROM dbo.xsegmentgroups WHERE groupname = 'Новая'"),
              "две\nстроки");
    std::string name;
    ASSERT_NE(commands->GetCurGroup(&name), nullptr);
    EXPECT_EQ(name, "Новая");
    EXPECT_EQ(Refreshes(), 1);

    // Edit: preset with the row's texts, OK only after a change; Cancel writes nothing.
    Select(5);
    driver.HandleDialog<CDlgEditGroup>([](CDlgEditGroup& live) {
        const GroupDialogParts parts = PartsOf(live);
        ASSERT_TRUE(parts.name && parts.comment && parts.ok);
        EXPECT_EQ(parts.name->text(), QStringLiteral("Касса"));
        EXPECT_EQ(parts.comment->toPlainText(), QStringLiteral("замещения"));
        EXPECT_FALSE(parts.ok->isEnabled());
        // Cancel writes nothing, yet the refresh is still expected below: it follows the command,
        // not the change.
        live.SendCommand(2);
    });
    commands->Router().Route(42048);
    EXPECT_EQ(Refreshes(), 1);
    driver.HandleDialog<CDlgEditGroup>([](CDlgEditGroup& live) {
        const GroupDialogParts parts = PartsOf(live);
        ASSERT_TRUE(parts.name && parts.comment && parts.ok);
        parts.comment->setPlainText(QStringLiteral("O'Brien"));
        EXPECT_TRUE(parts.ok->isEnabled());
        // The comment has changed by now, but an empty name disables OK all the same.
        parts.name->clear();
        EXPECT_FALSE(parts.ok->isEnabled()) << "the name cleared";
        parts.name->insert(QStringLiteral("Касса 2"));
        live.SendCommand(1);
    });
    commands->Router().Route(42048);
    EXPECT_EQ(Seen("SELECT groupname || ':' || groupcomment FROM dbo.xsegmentgroups WHERE "
                   "id_group = 5"),
              "Касса 2:O'Brien");
    EXPECT_EQ(Refreshes(), 1);

    // Nothing selected: no dialog, the refresh all the same.
    commands->ClearSelection();
    // No handler is waiting at this point, so the command must return without opening a dialog.
    commands->OnGroupEdit();
    EXPECT_EQ(Refreshes(), 1);
    // Three handlers were prepared, one for the new group and two for the edits, and none may be
    // left unused.
    EXPECT_TRUE(driver.AllHandled());
}

TEST_F(GroupCommands, DeleteAsksFirstThenDeletesWithItsMembers)
{
    Select(3);
    // Refusing the first question ends the command at once: no second question, no refill and no
    // refresh.
    shownAnswer = IDNO;
    commands->Router().Route(42049);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Выделенные объекты будут физически удалены из Базы Данных. Продолжить?");
    EXPECT_EQ(Left(), "1 2 2 1 1");
    EXPECT_EQ(Refreshes(), 0) << "nothing done";

    // Zero answers both questions with their first button. The box from the refused attempt is
    // still in the list, so one and two make three.
    shownAnswer = 0;
    commands->Router().Route(42049);
    EXPECT_EQ(shown.size(), 3u) << "the first question, then the one about its members";
    EXPECT_EQ(Left(), "0 0 0 0 0");
    EXPECT_EQ(commands->FindGroup(3), -1);
    EXPECT_EQ(Refreshes(), 1);

    // A group with members, Cancel to the second question: nothing gone, list refilled and
    // the refresh asked all the same.
    Run("INSERT INTO dbo.xobjectssubst (id_objecttype, objectname, id_group) VALUES "
        "(1, 'Extra', 4)");
    Select(4);
    shown.clear();
    int answers = 0;
    // Takes the place of the fixture's hook, which gives one fixed answer, because the two
    // questions need different ones: Yes to the first, Cancel to the second.
    ui::SetMessageBoxHook([&](const ui::MessageBoxRequest& request) -> std::optional<int> {
        shown.push_back(request.text);
        return ++answers == 1 ? IDYES : IDCANCEL;
    });
    commands->OnGroupDel();
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(Seen("SELECT count(*) FROM dbo.xsegmentgroups WHERE id_group = 4"), "1");
    EXPECT_GE(commands->FindGroup(4), 0);
    EXPECT_EQ(Refreshes(), 1);
}

TEST_F(GroupCommands, TheGroupChoiceSelectsByExactNameAndGivesTheId)
{
    struct Case
    {
        const char* preset;
        int clicks;          // OK presses
        // The number is handed to FindGroup, so it is a group id: 3 selects Склад wherever its row
        // stands.
        int selectRow;       // a row the user selects before the last OK; -1: none
        int result;
        int chosen;
    };
    const Case cases[] = {
        {"Касса", 1, -1, IDOK, 5},
        {"касса", 2, -1, IDCANCEL, 0},   // letter case counts: no selection, OK does nothing
        {"Нет такой", 1, 3, IDOK, 3},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.preset);
        CDlgGroupSelect dialog;
        dialog.m_strGroupName = test.preset;
        testsupport::ModalDriver driver;
        driver.HandleDialog<CDlgGroupSelect>([&](CDlgGroupSelect& live) {
            EXPECT_EQ(live.m_list.GetItemCount(), 3);
            if (test.selectRow >= 0) {
                // A preset name that matches no group must leave the list without a selection.
                EXPECT_EQ(live.m_list.GetSelectedCount(), 0);
                live.m_list.SetItemState(live.m_list.FindGroup(test.selectRow), LVIS_SELECTED,
                                         LVIS_SELECTED);
            }
            // Only the first case expects 5, so the picture is taken once, with the preset group
            // selected.
            if (test.chosen == 5)
                SavePicture(live, "CDlgGroupSelect");
            // Stops as soon as the dialog has closed. For "касса" both presses leave it open, and
            // the Cancel below is what lets DoModal return, with the id still 0.
            for (int click = 0; click < test.clicks && live.isVisible(); ++click)
                live.SendCommand(1);
            if (live.isVisible())
                live.SendCommand(2);
        });
        EXPECT_EQ(dialog.DoModal(), test.result);
        EXPECT_EQ(dialog.m_nGroupId, test.chosen);
    }
}

}
