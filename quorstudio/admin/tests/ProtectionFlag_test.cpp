// The protection flag runs on the fixture: only the developer's objects change, an object
// that has the value already is left as it is, a mixed list of modules and other base
// objects, a module with its objects, one group's substitution objects, no automatic backup
// rows, and a run killed midway that changes nothing.
#include "ArchiveFixture.h"

#include "admin/CDlgChangeProtectInd.h"
#include "admin/ProtectionFlag.h"

#include <odbc/CDBException.h>
#include <quordata/CDatabaseEx.h>
#include <stockroom/BRDialogForm.h>
#include <stockroom/BRModuleForm.h>
#include <stockroom/BRProcForm.h>
#include <stockroom/BRType.h>
#include <stockroom/CResourceManager.h>

#include <testing/ModalDriver.h>
#include <ui/MessageBoxStyles.h>

#include <QAbstractButton>
#include <QByteArray>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTreeWidget>

using studiotest::Query;
using studiotest::RunSql;

namespace {

constexpr char Mine[] = "6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f";
constexpr char Other[] = "11111111-2222-4333-8444-555555555555";

class ProtectionFlag : public archivetest::DesignerFixture
{
protected:
    void SetUp() override
    {
        archivetest::DesignerFixture::SetUp();
        if (HasFatalFailure())
            return;
        SaveDialog("Mine", Mine, false);
        SaveDialog("Shouting", "{6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F}", false);
        SaveDialog("Others", Other, false);
        SaveDialog("Already", Mine, true);
        SaveDialog("Outside", Mine, false);
        BRModuleForm module;
        module.m_objectType = BRTypeModule;
        module.m_objectName = "SALES";
        module.m_moduleName = "Продажи";
        module.m_developerId = Mine;
        module.m_protection = false;
        ASSERT_EQ(app.GetResourceManager()->SaveResource(module), RM_OK);
        RunSql("INSERT INTO dbo.xmodule_object (modulecode, id_objecttype, objectname) VALUES "
               "('SALES', 1, 'Mine'), ('SALES', 1, 'Others');"
               "DELETE FROM dbo.xobjautobackup; DELETE FROM dbo.xmoduleautobackup");
    }
    void SaveDialog(const std::string& name, const std::string& developer, bool isProtected)
    {
        BRDialogForm dialog;
        dialog.m_objectType = BRTypeDialog;
        dialog.m_objectName = name;
        dialog.m_developerId = developer;
        dialog.m_protection = isProtected;
        ASSERT_EQ(app.GetResourceManager()->SaveResource(dialog), RM_OK) << name;
    }
    // The protection stored in the row's data, -1 when it cannot be read.
    static int Stored(const char* table, const char* key, std::int32_t kind)
    {
        const std::string hex =
            Query(std::string("SELECT encode(objectdata, 'hex') FROM dbo.") + table + " WHERE "
                  + key);
        const QByteArray bytes = QByteArray::fromHex(QByteArray::fromStdString(hex));
        const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
        std::string developer;
        std::int32_t protection = -1;
        if (!CResourceManager::GetDevIdFromObjectData(kind, data, developer, protection))
            return -1;
        return protection;
    }
    static int Dialog(const char* name)
    {
        return Stored("xobjects", (std::string("id_objecttype = 1 AND objectname = '") + name + "'").c_str(),
                      BRTypeDialog);
    }
    static int Module() { return Stored("xmodules", "modulecode = 'SALES'", BRTypeModule); }
    static std::string Snapshot(const char* table)
    {
        return Query(std::string("SELECT string_agg(md5(objectdata) || crc, ',' ORDER BY 1) FROM dbo.")
                     + table);
    }
    std::string Backups()
    {
        return Query("SELECT (SELECT count(*) FROM dbo.xobjautobackup) + (SELECT count(*) FROM "
                     "dbo.xmoduleautobackup) + (SELECT count(*) FROM dbo.xosautobackup)");
    }
    admin::CProtectionChange Change() { return admin::CProtectionChange(*app.GetDatabase(), Mine); }
};

TEST_F(ProtectionFlag, AListedRunChangesOnlyTheDevelopersObjectsAndWritesNoBackups)
{
    const std::string othersBefore =
        Query("SELECT md5(objectdata) || crc FROM dbo.xobjects WHERE objectname = 'Others'");
    const std::string alreadyBefore =
        Query("SELECT md5(objectdata) || crc FROM dbo.xobjects WHERE objectname = 'Already'");
    const std::string mineCrc = Query("SELECT crc FROM dbo.xobjects WHERE objectname = 'Mine'");
    // A module among other base objects: each goes through its own table in the same run.
    const std::vector<TESObject> keys = {
        TESObject(BRTypeDialog, 0, "Mine", 0), TESObject(BRTypeModule, 0, "SALES", 0),
        TESObject(BRTypeDialog, 0, "Shouting", 0), TESObject(BRTypeDialog, 0, "Others", 0),
        TESObject(BRTypeDialog, 0, "Already", 0), TESObject(BRTypeDialog, 0, "Absent", 0)};
    EXPECT_EQ(Change().ChangeProtectIndObjects(1, true, keys, true), 3);
    struct Case
    {
        const char* name;
        int protection;
    };
    for (const Case& c : {Case{"Mine", 1}, Case{"Shouting", 1}, Case{"Others", 0},
                          Case{"Already", 1}, Case{"Outside", 0}})
        EXPECT_EQ(Dialog(c.name), c.protection) << c.name;
    EXPECT_EQ(Module(), 1);
    EXPECT_NE(Query("SELECT crc FROM dbo.xobjects WHERE objectname = 'Mine'"), mineCrc);
    EXPECT_EQ(Query("SELECT md5(objectdata) || crc FROM dbo.xobjects WHERE objectname = 'Others'"),
              othersBefore);
    EXPECT_EQ(Query("SELECT md5(objectdata) || crc FROM dbo.xobjects WHERE objectname = 'Already'"),
              alreadyBefore);
    EXPECT_EQ(Backups(), "0");
    // The archive switch was the run's own.
    EXPECT_EQ(Query("SELECT coalesce(current_setting('quor.disable_archive', true), '')"), "");
}

TEST_F(ProtectionFlag, TheStoredChecksumIsTheNewDatasOwn)
{
    ASSERT_EQ(Change().ChangeProtectIndObjects(1, true, {TESObject(BRTypeDialog, 0, "Mine", 0)},
                                               false),
              1);
    const std::string stored = Query("SELECT crc FROM dbo.xobjects WHERE objectname = 'Mine'");
    ASSERT_EQ(app.GetResourceManager()->ReCalcBaseObjCRC(BRTypeDialog, "Mine"), 1);
    EXPECT_EQ(Query("SELECT crc FROM dbo.xobjects WHERE objectname = 'Mine'"), stored);
}

TEST_F(ProtectionFlag, AModuleRunChangesItsObjectsAndTheModule)
{
    EXPECT_EQ(Change().ChangeProtectIndBaseObjects(1, "SALES", false), 2);
    EXPECT_EQ(Dialog("Mine"), 1);
    EXPECT_EQ(Dialog("Outside"), 0) << "not in the module";
    EXPECT_EQ(Dialog("Others"), 0) << "another developer's";
    EXPECT_EQ(Module(), 1);
    // Mine, Already and the module are protected now.
    EXPECT_EQ(Change().ChangeProtectIndAllBase(0, false), 3);
    EXPECT_EQ(Dialog("Already"), 0);
    EXPECT_EQ(Module(), 0);
    EXPECT_EQ(Backups(), "0");
}

TEST_F(ProtectionFlag, ADesignerWithoutADeveloperIdChangesNothing)
{
    const std::string before = Snapshot("xobjects");
    for (const char* developer : {"", "not-a-guid"})
        EXPECT_EQ(admin::CProtectionChange(*app.GetDatabase(), developer)
                      .ChangeProtectIndAllBase(1, false),
                  0)
            << developer;
    EXPECT_EQ(Snapshot("xobjects"), before);
}

TEST_F(ProtectionFlag, AGroupRunChangesThatGroupsSubstitutionObjects)
{
    RunSql("INSERT INTO dbo.xsegmentgroups (id_group, groupname) VALUES (3, 'Склад'), "
           "(5, 'Касса');"
           "INSERT INTO dbo.xobjectssubst (id_objecttype, objectname, id_group, objectdata, crc) "
           "SELECT 1, 'Mine', g, objectdata, crc FROM dbo.xobjects, (VALUES (3), (5)) AS v(g) "
           "WHERE objectname = 'Mine'");
    EXPECT_EQ(Change().ChangeProtectIndSubstObjects(1, 5, true), 1);
    EXPECT_EQ(Stored("xobjectssubst", "id_group = 5", BRTypeDialog), 1);
    EXPECT_EQ(Stored("xobjectssubst", "id_group = 3", BRTypeDialog), 0);
    EXPECT_EQ(Change().ChangeProtectIndObjects(1, false, {TESObject(BRTypeDialog, 0, "Mine", 3)},
                                               false),
              1);
    EXPECT_EQ(Stored("xobjectssubst", "id_group = 3", BRTypeDialog), 1);
    EXPECT_EQ(Backups(), "0");
}

TEST_F(ProtectionFlag, ARunKilledMidwayChangesNone)
{
    RunSql("INSERT INTO dbo.xobjects (id_objecttype, objectname, objectdata, crc, devid) SELECT "
           "1, 'Bulk' || lpad(g::text, 4, '0'), objectdata, crc, devid FROM dbo.xobjects, "
           "generate_series(1, 1000) g WHERE objectname = 'Mine'");
    const std::string before = Snapshot("xobjects");
    // The run's updates go in name order of the rows read; the last one waits for the lock.
    const bool killed = KillWhileLocked(
        "SELECT 1 FROM dbo.xobjects WHERE objectname = 'Shouting' FOR UPDATE", [&] {
            EXPECT_THROW(Change().ChangeProtectIndBaseObjects(1, "", false), CDBException);
        });
    ASSERT_TRUE(killed);
    EXPECT_EQ(endings, 1);
    EXPECT_EQ(Snapshot("xobjects"), before);
    EXPECT_EQ(Backups(), "0");
}

TEST_F(ProtectionFlag, TheDialogsApplyFollowsItsChoiceAndARunKeepsItOpen)
{
    admin::CDlgChangeProtectInd dialog(app.GetDatabase(), Mine, window.get());
    bool ran = false;
    testsupport::ModalDriver driver;
    driver.HandleDialog<admin::CDlgChangeProtectInd>([&](admin::CDlgChangeProtectInd&) {
        ran = true;
        const auto enabled = [&](int id) { return dialog.GetDlgItem(id)->isEnabled(); };
        const auto choose = [&](int id) {
            dynamic_cast<QAbstractButton*>(dialog.GetDlgItem(id))->setChecked(true);
            dialog.UpdateControls();
        };
        EXPECT_TRUE(dynamic_cast<QAbstractButton*>(dialog.GetDlgItem(dialog.ValueCheck))->isChecked());
        EXPECT_TRUE(enabled(dialog.Apply)) << "every object of the developer";
        EXPECT_FALSE(enabled(dialog.List));
        choose(dialog.ModuleOrGroup);
        EXPECT_FALSE(enabled(dialog.Apply)) << "no module chosen";
        EXPECT_TRUE(enabled(dialog.Browse));
        dialog.SetChosen("SALES", 0, "Продажи(SALES)");
        dialog.UpdateControls();
        EXPECT_TRUE(enabled(dialog.Apply));
        choose(dialog.OnlyListed);
        EXPECT_FALSE(enabled(dialog.Apply)) << "an empty list";
        EXPECT_FALSE(enabled(dialog.RemoveObjects));
        dialog.AddRow(TESObject(BRTypeDialog, 0, "Mine", 0), {});
        dialog.AddRow(TESObject(BRTypeModule, 0, "SALES", 0), {});
        dialog.AddRow(TESObject(BRTypeDialog, 0, "Others", 0), {});
        dialog.UpdateControls();
        EXPECT_TRUE(enabled(dialog.Apply));
        EXPECT_TRUE(enabled(dialog.RemoveObjects));
        dialog.ListControl().topLevelItem(2)->setSelected(true);
        dialog.SendCommand(dialog.RemoveObjects);
        EXPECT_EQ(dialog.Rows().size(), 2u);
        dialog.resize(620, 520);
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
        EXPECT_TRUE(dialog.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/protection-flag.png")));
        dialog.SendCommand(IDOK);
        EXPECT_EQ(dialog.LastResult(), 2);
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays for another run";
        auto* category = dynamic_cast<QComboBox*>(dialog.GetDlgItem(dialog.Category));
        category->setCurrentIndex(1);
        EXPECT_TRUE(dialog.Rows().empty());
        EXPECT_EQ(dialog.ListControl().columnCount(), 3);
        EXPECT_TRUE(dynamic_cast<QLineEdit*>(dialog.GetDlgItem(dialog.Chosen))->text().isEmpty());
        dialog.SendCommand(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_TRUE(ran);
    EXPECT_EQ(Dialog("Mine"), 1);
    EXPECT_EQ(Module(), 1);
    EXPECT_EQ(Dialog("Others"), 0);
}

TEST(ProtectionGuid, CanonicalFormsCompareAsValues)
{
    struct Case
    {
        const char* text;
        const char* canonical;
    };
    const Case cases[] = {
        {"6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f", "6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f"},
        {"{6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F}", "6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f"},
        {"", ""},
        {"6f1c2d3e4a5b4c6d8e9f0a1b2c3d4e5f", ""},
        {"6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5g", ""},
        {"{6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(admin::CanonicalGuid(c.text), c.canonical) << c.text;
}

}
