// The functional groups' list on the fixture: rows and their records, a new group selected by
// its id, and the delete of a group with everything it holds, whole or not at all.
#include "FakeDesigner.h"

#include <shelfwork/CListGroups.h>

#include <quordata/FatalDBError.h>
#include <quordata/ProgramEnd.h>
#include <odbc/CDBException.h>
#include <testing/DatabaseQuery.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <ui/MessageBoxStyles.h>

#include <QDir>

#include <gtest/gtest.h>

namespace {

const bool Resets = testsupport::AddTestReset([] { quordata::ResetLostLinkReport(); });

class Groups : public fake::Repository
{
protected:
    void SetUp() override
    {
        fake::Repository::SetUp();
        ASSERT_TRUE(second.OpenEx(testsupport::TestConnectString().c_str()));
        ASSERT_EQ(otherDesigner.Init(&second, 0, 0, 0, 0), 1);
        Run("INSERT INTO dbo.xsegmentgroups (id_group, groupname, groupcomment) VALUES "
            "(3, 'Склад', 'с сегментами'), (4, 'Пустая', ''), (5, 'Касса', 'замещения');"
            "SELECT setval(pg_get_serial_sequence('dbo.xsegmentgroups', 'id_group'), 10);"
            "INSERT INTO dbo.xobjectssubst (id_objecttype, objectname, id_group) VALUES "
            "(1, 'Orders', 3), (2, 'Clients', 3), (1, 'Orders', 5);"
            "INSERT INTO dbo.xextrasegments (id_replacement, objectname, id_group, segmentcode) "
            "VALUES (1, 'Orders', 3, 'x'), (2, 'Orders', 3, 'y');"
            "INSERT INTO dbo.xuser_objectsubst VALUES (1, 'Orders', 3, 7), (1, 'Orders', 5, 7);"
            "INSERT INTO dbo.xuser_extrasegment VALUES (1, 'Orders', 3, 7)");
        list = std::make_unique<CListGroups>();
        list->Init();
        list->ResetGroups();
    }
    std::string Seen(std::string_view sql)
    {
        return testsupport::QueryValue(second, sql, odbc::TextDialect::Native);
    }
    // Rows of group 3 left in each table.
    std::string Left()
    {
        return Seen("SELECT (SELECT count(*) FROM dbo.xsegmentgroups WHERE id_group = 3) || ' ' "
                    "|| (SELECT count(*) FROM dbo.xobjectssubst WHERE id_group = 3) || ' ' || "
                    "(SELECT count(*) FROM dbo.xextrasegments WHERE id_group = 3) || ' ' || "
                    "(SELECT count(*) FROM dbo.xuser_objectsubst WHERE id_group = 3) || ' ' || "
                    "(SELECT count(*) FROM dbo.xuser_extrasegment WHERE id_group = 3)");
    }
    void SelectGroup(int id)
    {
        list->ClearSelection();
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
    EXPECT_EQ(list->GetItemText(list->FindGroup(3), 2), "Не пуста");
    EXPECT_EQ(list->GetItemText(list->FindGroup(5), 2), "Пуста") << "no extra segment";

    // Two groups of one name: the new one is selected, found by its id.
    ASSERT_TRUE(list->InsertGroup("Склад", "O'Brien"));
    ASSERT_TRUE((data = list->GetCurGroup(&name, &comment)));
    EXPECT_EQ(data->groupId, 11);
    EXPECT_EQ(comment, "O'Brien");
    EXPECT_EQ(list->GetSelectedCount(), 1);
    ASSERT_TRUE(list->UpdateGroup(11, "Склад 2", "%_"));
    EXPECT_EQ(Seen("SELECT groupname || ':' || groupcomment FROM dbo.xsegmentgroups WHERE "
                   "id_group = 11"),
              "Склад 2:%_");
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
    shownAnswer = IDCANCEL;
    EXPECT_FALSE(list->DeleteGroup());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Группа не пуста.\r\nВсе входящие в нее дополнительные сегменты (2) и "
                        "объекты замещения (2) будут удалены.\r\nПродолжить?");
    EXPECT_EQ(Left(), "1 2 2 1 1");

    shownAnswer = IDOK;
    SelectGroup(3);
    EXPECT_TRUE(list->DeleteGroup());
    EXPECT_EQ(Left(), "0 0 0 0 0");
    EXPECT_EQ(Seen("SELECT count(*) FROM dbo.xobjectssubst WHERE id_group = 5"), "1");
    EXPECT_EQ(Seen("SELECT count(*) FROM dbo.xuser_objectsubst"), "1");
    EXPECT_EQ(Seen("SELECT count(*) FROM dbo.xlock"), "0");
    EXPECT_EQ(list->FindGroup(3), -1);
}

TEST_F(Groups, AGroupAnotherDesignerHoldsAMemberOfIsRefused)
{
    ASSERT_EQ(otherDesigner.LockResource(1, "Orders", 3, 2), 1);
    SelectGroup(3);
    EXPECT_FALSE(list->DeleteGroup());
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], "Дополнительный сегмент Orders заблокирован другим пользователем. "
                        "Удаление группы невозможно!");
    EXPECT_EQ(Left(), "1 2 2 1 1");
    EXPECT_EQ(Seen("SELECT count(*) FROM dbo.xlock"), "1");
}

TEST_F(Groups, AKilledSessionDuringTheDeleteDeletesNothing)
{
    int endings = 0;
    quordata::SetEndProgramFunction([&] { ++endings; });
    Run("CREATE FUNCTION dbo.vanish() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5); RETURN OLD; END $$;"
        "CREATE TRIGGER vanish BEFORE DELETE ON dbo.xsegmentgroups FOR EACH ROW EXECUTE "
        "FUNCTION dbo.vanish()");
    SelectGroup(3);
    try {
        list->DeleteGroup();
    } catch (const CDBException&) {
        // The refill after the lost link raises again while the program ends.
    }
    EXPECT_EQ(endings, 1);
    EXPECT_EQ(Left(), "1 2 2 1 1");
}

}
