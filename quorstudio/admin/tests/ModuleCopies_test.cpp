// The module copies' list on the fixture: its rows and pictures, the delete that keeps
// protected copies, protection of a mixed selection, and restores that write the accepted
// copies whole or not at all (declined, a killed session).
#include "ArchiveFixture.h"

#include "admin/CListAutoBkpModules.h"

#include <odbc/CDBException.h>
#include <quordata/FatalDBError.h>
#include <stockroom/BRType.h>
#include <ui/CommandRouter.h>
#include <ui/MessageBoxStyles.h>

#include <QDir>

#include <memory>

using studiotest::Query;
using studiotest::RunSql;

namespace {

constexpr std::uint32_t CmdDelete = 42049, CmdProtect = 42053, CmdRestore = 42055;

class ModuleCopies : public archivetest::DesignerFixture
{
protected:
    void SetUp() override
    {
        archivetest::DesignerFixture::SetUp();
        if (HasFatalFailure())
            return;
        RunSql("SELECT set_config('quor.disable_archive', '1', false);"
               "INSERT INTO dbo.xmodules (modulecode, modulename, description, creator, "
               "createdate, objectdata) VALUES ('SALES', 'Продажи', 'живой', 'vera', "
               "'2025-01-01 00:00:00', '\\x01');"
               "INSERT INTO dbo.xmoduleautobackup (id_autobackup, modulecode, modulename, "
               "description, creator, createdate, editor, editdate, backupreason, "
               "backupinitiator, backupdate, protected, objectdata, crc) VALUES "
               "(1, 'SALES', 'Старое имя', 'из копии', 'anna', '2024-02-02 00:00:00', 'boris', "
               "'2026-03-04 05:06:07', 1, 'anna', '2026-03-05 10:20:30', 0, '\\x11', NULL), "
               "(2, 'GONE', 'Удалённый', 'удалён', 'anna', '2024-02-02 00:00:00', NULL, NULL, 2, "
               "'anna', '2026-03-06 10:20:30', 1, '\\x12', NULL), "
               "(3, 'STOCK', 'Склад', 'склад', 'anna', NULL, NULL, NULL, 2, 'anna', "
               "'2026-03-07 10:20:30', 0, '\\x13', NULL);"
               "SELECT setval(pg_get_serial_sequence('dbo.xmoduleautobackup', 'id_autobackup'), "
               "100);"
               "SELECT set_config('quor.disable_archive', '', false)");
        list = std::make_unique<CListAutoBkpModules>();
        list->Init();
        list->InitMenu();
        list->ResetData(false, 0);
    }
    void TearDown() override
    {
        list.reset();
        archivetest::DesignerFixture::TearDown();
    }
    void Select(std::initializer_list<int> ids)
    {
        list->ClearSelection();
        for (const int id : ids) {
            const int row = RowOf(id);
            ASSERT_GE(row, 0) << id;
            list->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        }
    }
    int RowOf(int id) const
    {
        for (int row = 0; row < list->GetItemCount(); ++row)
            if (list->GetItemRecord(row)->backupId == id)
                return row;
        return -1;
    }
    bool Enabled(std::uint32_t command)
    {
        list->Router().UpdateCommand(command, true);
        return list->Router().Action(command).isEnabled();
    }

    std::unique_ptr<CListAutoBkpModules> list;
};

TEST_F(ModuleCopies, RowsShowTheCopiesWithTheirReasonProtectionAndPicture)
{
    ASSERT_EQ(list->GetItemCount(), 3);
    const int sales = RowOf(1), gone = RowOf(2);
    ASSERT_GE(sales, 0);
    ASSERT_GE(gone, 0);
    EXPECT_EQ(list->GetItemText(sales, 0), "SALES");
    EXPECT_EQ(list->GetItemText(sales, 1), "Старое имя");
    EXPECT_EQ(list->GetItemText(sales, 5), "04.03.2026 05:06:07");
    EXPECT_EQ(list->GetItemText(sales, 8), "Изменен");
    EXPECT_EQ(list->GetItemText(sales, 9), "Нет");
    EXPECT_EQ(list->GetItemText(gone, 8), "Удален");
    EXPECT_EQ(list->GetItemText(gone, 9), "Да");
    EXPECT_EQ(list->GetItemImage(gone), 1);
    EXPECT_EQ(list->GetItemImage(sales), 0);
}

TEST_F(ModuleCopies, CommandsFollowTheSelection)
{
    list->ClearSelection();
    for (const std::uint32_t command : {CmdDelete, CmdProtect, CmdRestore})
        EXPECT_FALSE(Enabled(command)) << command;
    Select({2});
    EXPECT_FALSE(Enabled(CmdDelete)) << "every selected copy is protected";
    EXPECT_TRUE(Enabled(CmdProtect));
    EXPECT_TRUE(Enabled(CmdRestore));
    Select({2, 3});
    EXPECT_TRUE(Enabled(CmdDelete));
}

TEST_F(ModuleCopies, DeleteOfAMixedSelectionKeepsTheProtectedCopy)
{
    Select({1, 2, 3});
    answers = {IDYES};
    ASSERT_TRUE(list->OnItemDel());
    EXPECT_EQ(Query("SELECT string_agg(id_autobackup::text, ',' ORDER BY id_autobackup) FROM "
                    "dbo.xmoduleautobackup"),
              "2");
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemRecord(0)->backupId, 2);
}

TEST_F(ModuleCopies, DeclinedDeleteKeepsEveryCopy)
{
    Select({1, 3});
    answers = {IDNO};
    EXPECT_FALSE(list->OnItemDel());
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xmoduleautobackup"), "3");
}

TEST_F(ModuleCopies, ProtectTakesTheOppositeOfTheFirstSelectedCopy)
{
    struct Case
    {
        std::initializer_list<int> selection;
        const char* stored;
    };
    const Case cases[] = {
        {{2, 1, 3}, "1:0,2:0,3:0"},   // the first is protected: all unprotected
        {{1, 2}, "1:1,2:1,3:0"},      // the first is not: both protected
    };
    for (const Case& c : cases) {
        Select(c.selection);
        ASSERT_TRUE(list->OnItemProtected());
        EXPECT_EQ(Query("SELECT string_agg(id_autobackup || ':' || protected, ',' ORDER BY id_autobackup) "
                        "FROM dbo.xmoduleautobackup"),
                  c.stored);
    }
    EXPECT_EQ(list->GetItemText(RowOf(1), 9), "Да");
}

TEST_F(ModuleCopies, RestoreInsertsADeletedModuleWithItsChecksum)
{
    Select({3});
    ASSERT_TRUE(list->OnItemRestore());
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(Query("SELECT modulename || '|' || description || '|' || creator || '|' || "
                    "encode(objectdata, 'hex') || '|' || (crc IS NOT NULL) FROM dbo.xmodules "
                    "WHERE modulecode = 'STOCK'"),
              "Склад|склад|anna|13|true");
    EXPECT_EQ(window->objectManagerRefreshes, 1);
    ASSERT_FALSE(window->shown.empty());
    EXPECT_EQ(window->shown.back(), "4:11:STOCK");
}

TEST_F(ModuleCopies, RestoreOverAnExistingModuleAsksAndKeepsItsNameAndCreator)
{
    Select({1});
    answers = {IDYES};
    ASSERT_TRUE(list->OnItemRestore());
    EXPECT_TRUE(HasBox("Модули SALES уже существует. Переписать его?"));
    EXPECT_EQ(Query("SELECT modulename || '|' || creator || '|' || createdate || '|' || "
                    "description || '|' || editor || '|' || encode(objectdata, 'hex') || '|' || "
                    "(crc IS NOT NULL) FROM dbo.xmodules WHERE modulecode = 'SALES'"),
              "Продажи|vera|2025-01-01 00:00:00|из копии|boris|11|true");
}

TEST_F(ModuleCopies, DeclinedCopiesAreLeftOutOfTheRestore)
{
    Select({1, 3});
    answers = {IDNO};
    ASSERT_TRUE(list->OnItemRestore());
    EXPECT_EQ(Query("SELECT description FROM dbo.xmodules WHERE modulecode = 'SALES'"), "живой");
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xmodules WHERE modulecode = 'STOCK'"), "1");
    answers = {IDNO};
    Select({1});
    EXPECT_FALSE(list->OnItemRestore());
    EXPECT_EQ(window->objectManagerRefreshes, 1);
}

TEST_F(ModuleCopies, RestoreKilledMidwayWritesNoModule)
{
    Select({3, 1});
    answers = {IDYES};
    // STOCK is inserted first; the update of SALES then waits for the held row.
    const bool killed = KillWhileLocked(
        "SELECT 1 FROM dbo.xmodules WHERE modulecode = 'SALES' FOR UPDATE",
        [&] {
            // The lost link ends the program; the operation is abandoned with it.
            EXPECT_THROW(list->OnItemRestore(), CDBException);
        });
    ASSERT_TRUE(killed);
    EXPECT_EQ(endings, 1);
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xmodules WHERE modulecode = 'STOCK'"), "0");
    EXPECT_EQ(Query("SELECT description FROM dbo.xmodules WHERE modulecode = 'SALES'"), "живой");
    EXPECT_EQ(window->objectManagerRefreshes, 0);
}

TEST_F(ModuleCopies, Picture)
{
    Select({1});
    list->resize(900, 140);
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(list->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/module-copies.png")));
}

}
