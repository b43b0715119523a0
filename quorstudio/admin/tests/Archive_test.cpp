// The archive lists, the archive copy choice and the automatic backups window on the
// fixture: kind filters, pictures, the keys and descriptions handed back, OK following the
// selection, the preselected type, lists loaded once per visit mark, and the last tab kept.
#include "ArchiveFixture.h"

#include "admin/ArchiveChoice.h"
#include "admin/CAutoBackupChildFrame.h"
#include "admin/CListAutoBkpModules.h"

#include <quordata/CDatabaseEx.h>
#include <shelfwork/CListAutoBkp.h>
#include <stockroom/BRType.h>
#include <testing/ModalDriver.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

using studiotest::Query;
using studiotest::RunSql;

namespace {

// Runs the archive copy lists, the choice dialog and the tabbed backups window against a few known
// rows and compares counts, pictures, texts and the data handed back. Archive inserts those rows
// after the base fixture has started the designer, and the ids and dates expected further down
// refer to them. Make gives a test a loaded list, while RunDialog lets a test act on a modal
// dialog from inside its loop. SavePicture writes a widget's picture as a PNG; QUOR_TEST_PICTURES
// must be a string literal, since it is joined to others at compile time.
void SavePicture(QWidget& widget, const char* name)
{
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(widget.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/") + QString::fromUtf8(name)
                                   + QStringLiteral(".png")));
}

// Holds three base copies, two substitution copies, one segment copy and one module copy. Their
// ids (1 to 6 and 8) do not repeat between the tables, so an id handed back also tells which table
// it came from.
class Archive : public archivetest::DesignerFixture
{
protected:
    void SetUp() override
    {
        archivetest::DesignerFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that method alone; without this check the
        // inserts would run although the designer had not started.
        if (HasFatalFailure())
            return;
        // Orders stands in three of the tables, so a list reading the wrong one shows a wrong id
        // rather than a missing name. The group name shared by ids 7 and 3 is inserted with the
        // higher id first, which keeps insert order and id order apart.
        RunSql("INSERT INTO dbo.xobjautobackup (id_autobackup, id_objecttype, objectname, "
               "description, creator, backupreason, backupdate, protected) VALUES "
               "(1, 1, 'Orders', 'диалог', 'anna', 1, '2026-03-05 12:00:00', 0), "
               "(2, 12, 'Calc', 'z', 'anna', 2, '2026-03-06 06:00:00', 1), "
               "(3, 11, 'SALES', 'модуль', 'anna', 1, '2026-03-07 00:00:00', 1);"
               "INSERT INTO dbo.xsegmentgroups (id_group, groupname) VALUES (7, 'Склад'), "
               "(3, 'Склад'), (5, 'Касса');"
               "INSERT INTO dbo.xosautobackup (id_osautobackup, id_objecttype, objectname, "
               "groupname, backupreason, backupdate, protected) VALUES (4, 2, 'Clients', 'Склад', "
               "1, '2026-03-08 00:00:00', 0), (5, 1, 'Orders', 'Касса', 2, "
               "'2026-03-09 00:00:00', 0);"
               "INSERT INTO dbo.xesautobackup (id_autobackup, groupname, id_replacement, "
               "objectname, backupreason, protected, segmentcode) VALUES (6, 'Касса', 2, "
               "'Orders', 1, 0, 'код');"
               "INSERT INTO dbo.xmoduleautobackup (id_autobackup, modulecode, modulename, "
               "backupreason, protected) VALUES (8, 'SALES', 'Продажи', 2, 1)");
    }
    CDatabaseEx* Database() { return app.GetDatabase(); }
    template <class List>
    std::unique_ptr<List> Make()
    {
        // Init comes before the filter is set. Filter 0 lets every kind through, so a test starts
        // from the full list and narrows it itself.
        auto list = std::make_unique<List>(Database(), nullptr);
        list->Init();
        list->SetKindFilter(0);
        return list;
    }
};

TEST_F(Archive, KindFilterNarrowsEveryListButTheModules)
{
    struct Case
    {
        // A factory rather than a list, so each case works on a list of its own and no filter
        // carries over from the case before.
        std::function<std::unique_ptr<admin::CListChoiceArchBase>()> make;
        std::int32_t kind;
        int rows;
    };
    // Traced on the rows: BRTypeZScript leaves Calc of the three base copies, and BRTypeBrowser
    // leaves Clients of the two substitutions. The segment row is inserted without a type and
    // counts as a dialog, so BRTypeDialog keeps it and BRTypeBrowser gives 0. The module row stays
    // although the filter asks for dialogs.
    const Case cases[] = {
        {[this] { return Make<admin::CListChoiceArchBaseObj>(); }, 0, 3},
        {[this] { return Make<admin::CListChoiceArchBaseObj>(); }, BRTypeZScript, 1},
        {[this] { return Make<admin::CListChoiceArchSubstObj>(); }, 0, 2},
        {[this] { return Make<admin::CListChoiceArchSubstObj>(); }, BRTypeBrowser, 1},
        {[this] { return Make<admin::CListChoiceArchES>(); }, BRTypeDialog, 1},
        {[this] { return Make<admin::CListChoiceArchES>(); }, BRTypeBrowser, 0},
        {[this] { return Make<admin::CListChoiceArchMod>(); }, BRTypeDialog, 1},
    };
    for (const Case& c : cases) {
        auto list = c.make();
        list->SetKindFilter(c.kind);
        EXPECT_EQ(list->GetItemCount(), c.rows) << list->GetRuntimeClassName() << " " << c.kind;
    }
}

TEST_F(Archive, ProtectedModuleCopiesShowTheProtectedModulePicture)
{
    auto base = Make<admin::CListChoiceArchBaseObj>();
    auto modules = Make<admin::CListChoiceArchMod>();
    const int sales = base->Find("SALES", 0, -1, false, 1);
    ASSERT_GE(sales, 0);
    // SALES and Calc are stored with protected 1, Orders with 0. The module copy below comes from
    // another table than SALES but must show the same picture, 11.
    EXPECT_EQ(base->GetItemImage(sales), 11);
    EXPECT_EQ(base->GetItemImage(base->Find("Calc", 0, -1, false, 1)), 13);
    EXPECT_EQ(base->GetItemImage(base->Find("Orders", 0, -1, false, 1)), 0);
    ASSERT_EQ(modules->GetItemCount(), 1);
    EXPECT_EQ(modules->GetItemImage(0), 11);
    EXPECT_EQ(modules->GetItemText(0, 9), "Да");
}

TEST_F(Archive, KeysAndDescriptionsCarryTheRowsIds)
{
    auto segments = Make<admin::CListChoiceArchES>();
    ASSERT_EQ(segments->GetItemCount(), 1);
    TObjectFullData segment;
    // The list is asked by row number, so the selection plays no part here.
    segments->GetSelectedFullData(0, segment);
    EXPECT_EQ(segment.m_name, "Orders");
    EXPECT_EQ(segment.m_type, BRTypeDialog);
    EXPECT_EQ(segment.m_autoBackupId, 6);
    // The id stays 0 although the group's name is known and xsegmentgroups holds it under 5; the
    // substitution copies below do get an id.
    EXPECT_EQ(segment.m_groupId, 0);
    // The row's id_replacement, 2, is expected both here and as the extra segment's type.
    EXPECT_EQ(segment.m_replacementId, 2);
    EXPECT_EQ(segment.m_baseSegmentTypeId, 1);
    EXPECT_EQ(segment.m_extSegmentTypeId, 2);
    EXPECT_TRUE(segment.m_fromBackup);
    EXPECT_EQ(segment.m_category, 2);
    EXPECT_EQ(segment.m_baseSegmentName, "LET");
    EXPECT_EQ(segment.m_extSegmentName, "instead");
    EXPECT_EQ(segment.m_groupName, "Касса");

    auto substitutions = Make<admin::CListChoiceArchSubstObj>();
    const int clients = substitutions->Find("Clients", 0, -1, false, 1);
    ASSERT_GE(clients, 0);
    TObjectFullData copy;
    substitutions->GetSelectedFullData(clients, copy);
    // Two groups are named so: the copy's is the first of them.
    EXPECT_EQ(copy.m_groupId, 3);
    // Id 3 is the lower of the two, although 7 was inserted before it.
    EXPECT_EQ(copy.m_groupName, "Склад");
    EXPECT_EQ(copy.m_replacementId, -1);
    // The categories used throughout are 0 for base objects, 1 for substitutions, 2 for extra
    // segments and 3 for modules.
    EXPECT_EQ(copy.m_category, 1);
    // 8 March 2026 as a day number from 30 December 1899.
    EXPECT_TRUE(copy.m_backupDateValid);
    EXPECT_DOUBLE_EQ(copy.m_backupDate, 46089.0);

    auto base = Make<admin::CListChoiceArchBaseObj>();
    TObjectFullData dialog;
    base->GetSelectedFullData(base->Find("Orders", 0, -1, false, 1), dialog);
    // Orders was copied on 5 March at 12:00: three days before 46089 is 46086, and noon adds half
    // a day.
    EXPECT_DOUBLE_EQ(dialog.m_backupDate, 46086.5);
    auto modules = Make<admin::CListChoiceArchMod>();
    TObjectFullData module;
    modules->GetSelectedFullData(0, module);
    EXPECT_EQ(module.m_name, "SALES");
    EXPECT_EQ(module.m_moduleName, "Продажи");
    EXPECT_EQ(module.m_category, 3);
    // The module row was inserted without a backup date. This fails just for a date marked invalid
    // that still carries a number; a valid date, or an invalid one of 0, passes.
    EXPECT_FALSE(module.m_backupDateValid == false && module.m_backupDate != 0);
}

TEST_F(Archive, TypeBoxOffersTheCategorysTypesWithAllTypesFirst)
{
    struct Case
    {
        int mode;
        std::vector<int> ids;
    };
    // Entry 0 stands for all types. Substitutions (1) lack type 11, extra segments (2) lack 5 and
    // 12, and modules (3) offer 11 alone, without the entry for all types.
    const Case cases[] = {
        {0, {0, 1, 2, 3, 4, 5, 11, 12}},
        {1, {0, 1, 2, 3, 4, 5, 12}},
        {2, {0, 1, 2, 3, 4, 11}},
        {3, {11}},
    };
    for (const Case& c : cases) {
        admin::CComboChoiceTypes types(Database(), nullptr);
        types.Init();
        types.SetMode(c.mode);
        std::vector<int> ids;
        for (int item = 0; item < types.count(); ++item)
            ids.push_back(types.itemData(item).toInt());
        EXPECT_EQ(ids, c.ids) << c.mode;
        // Row 1, the first real type, is preselected after the entry for all types; the module box
        // has a single row, so its index is 0.
        EXPECT_EQ(types.currentIndex(), c.mode == 3 ? 0 : 1) << c.mode;
    }
}

// Runs the dialog; `steps` runs once it is up, and must end it.
int RunDialog(admin::CDlgChoiceArch& dialog, std::function<void()> steps)
{
    testsupport::ModalDriver driver;
    // The driver calls the steps while DoModal is still running, so what they record in the
    // caller's variables can be read once DoModal has returned. The steps return void, which the
    // ASSERT macros inside them require.
    driver.HandleDialog<admin::CDlgChoiceArch>([steps](admin::CDlgChoiceArch&) { steps(); });
    return dialog.DoModal();
}

TEST_F(Archive, OkFollowsTheSelectionAndHandsBackTheChosenCopy)
{
    TObjectFullDataList request;
    request.m_category = 0;
    request.m_objectType = BRTypeZScript;
    admin::CDlgChoiceArch dialog(&request, Database(), nullptr, window.get());
    // Recorded inside the dialog's loop and checked after it, when the dialog has closed.
    bool disabledFirst = false, enabledSoon = false;
    const int result = RunDialog(dialog, [&] {
        auto* ok = dynamic_cast<QPushButton*>(dialog.GetDlgItem(IDOK));
        CListBase* list = dialog.GetCurrentList();
        ASSERT_NE(ok, nullptr);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetItemCount(), 1);
        disabledFirst = !ok->isEnabled();
        auto* view = dynamic_cast<QAbstractItemView*>(list);
        // visualRect is in the viewport's coordinates, so the click goes to the viewport and not
        // to the view around it.
        const QRect row = view->visualRect(view->model()->index(0, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
        EXPECT_EQ(list->GetSelectedCount(), 1);
        QElapsedTimer clock;
        clock.start();
        // OK may follow the selection with a delay. qWait runs the event loop between two looks,
        // and the loop ends as soon as the button is enabled or after half a second.
        while (!ok->isEnabled() && clock.elapsed() < 500)
            QTest::qWait(20);
        enabledSoon = ok->isEnabled();
        dialog.UpdateHint();
        SavePicture(dialog, "choice-archive");
        ok->click();
    });
    EXPECT_TRUE(disabledFirst);
    EXPECT_TRUE(enabledSoon);
    ASSERT_EQ(result, IDOK);
    // Fatal on purpose: the checks below index the first element.
    ASSERT_EQ(request.m_result.size(), 1u);
    EXPECT_EQ(request.m_result[0].m_name, "Calc");
    EXPECT_EQ(request.m_result[0].m_autoBackupId, 2);
    EXPECT_TRUE(request.m_result[0].m_fromBackup);
}

TEST_F(Archive, SingleSelectionChoosesOneCopy)
{
    TObjectFullDataList request;
    request.m_category = 0;
    request.m_objectType = 0;
    admin::CDlgChoiceArch dialog(&request, Database(), nullptr, window.get());
    const int result = RunDialog(dialog, [&] {
        CListBase* list = dialog.GetCurrentList();
        ASSERT_EQ(list->GetItemCount(), 3);
        // A list with multiple selection would count 2 after these two calls; here the count must
        // stay 1, and so must the result.
        list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        EXPECT_EQ(list->GetSelectedCount(), 1);
        dialog.SendCommand(IDOK);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(request.m_result.size(), 1u);
}

TEST_F(Archive, ACategorysTypeNotOfferedPreselectsTheFirstType)
{
    struct Case
    {
        int category;
        std::int32_t type;
        int shownType;
        const char* title;
    };
    // A module request for dialogs falls to the one type offered, and a segment request for
    // BRTypeZScript, which that category lacks, falls to entry 0. Substitutions do offer browsers,
    // so that type is kept.
    const Case cases[] = {
        {3, BRTypeDialog, BRTypeModule, "Выбор архивных копий объектов : Модули"},
        {2, BRTypeZScript, 0, "Выбор архивных копий объектов : Доп. сегменты"},
        {1, BRTypeBrowser, BRTypeBrowser, "Выбор архивных копий объектов : Объекты замещения"},
    };
    for (const Case& c : cases) {
        TObjectFullDataList request;
        request.m_category = c.category;
        request.m_objectType = c.type;
        request.m_categoryChangeable = false;
        admin::CDlgChoiceArch dialog(&request, Database(), nullptr, window.get());
        // Start values that no case expects, so the checks below fail if the steps never ran.
        int type = -2, shown = -1;
        bool categoryLocked = false;
        std::string title;
        const int result = RunDialog(dialog, [&] {
            type = dialog.Types().GetCurData();
            categoryLocked = !dialog.Categories().isEnabled();
            title = ui::FromQString(dialog.windowTitle());
            for (int category = 0; category < 4; ++category)
                if (dialog.ListOf(category).isVisible())
                    shown = category;
            dialog.SendCommand(IDCANCEL);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(type, c.shownType) << c.category;
        EXPECT_EQ(shown, c.category);
        EXPECT_TRUE(categoryLocked);
        EXPECT_EQ(title, c.title);
    }
}

TEST_F(Archive, CategoryChangeShowsItsListAndOkWithNothingSelectedIsDisabled)
{
    TObjectFullDataList request;
    request.m_category = 0;
    admin::CDlgChoiceArch dialog(&request, Database(), nullptr, window.get());
    // The checks inside the steps prove nothing unless the steps ran, which this flag shows at the
    // end.
    bool ran = false;
    RunDialog(dialog, [&] {
        ran = true;
        dialog.Categories().setCurrentIndex(1);
        EXPECT_TRUE(dialog.ListOf(1).isVisible());
        EXPECT_FALSE(dialog.ListOf(0).isVisible());
        EXPECT_EQ(dialog.GetCurrentList(), &dialog.ListOf(1));
        // The type box preselects its second row, dialogs.
        EXPECT_EQ(dialog.Types().GetCurData(), BRTypeDialog);
        // The preselected type narrows the two substitution copies to Orders; Clients is of type
        // 2.
        EXPECT_EQ(dialog.ListOf(1).GetItemCount(), 1);
        dialog.OnIdle();
        // Longer than the 500 ms the selection test allows for OK to follow, so a late update
        // would show here as a wrongly enabled button.
        QTest::qWait(550);
        dialog.OnIdle();
        EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled());
        dialog.resize(760, 360);
        SavePicture(dialog, "choice-archive-substitutions");
        dialog.SendCommand(IDCANCEL);
    });
    EXPECT_TRUE(ran);
}

TEST_F(Archive, WindowLoadsATabsListOnItsFirstVisitOnly)
{
    auto frame = std::make_unique<admin::CAutoBackupChildFrame>();
    ASSERT_EQ(frame->Tabs().count(), 4);
    EXPECT_EQ(ui::FromQString(frame->Tabs().tabText(3)), "Модули");
    EXPECT_TRUE(frame->IsTabInitialized(0));
    EXPECT_FALSE(frame->IsTabInitialized(3));
    EXPECT_EQ(frame->List(0)->GetItemCount(), 3);
    // Inserted behind the open window's back: a list that loads again would count 4 instead of 3.
    RunSql("INSERT INTO dbo.xobjautobackup (id_autobackup, id_objecttype, objectname, "
           "backupreason, protected) VALUES (9, 2, 'Later', 1, 0)");
    frame->Tabs().setCurrentIndex(3);
    EXPECT_TRUE(frame->IsTabInitialized(3));
    EXPECT_EQ(frame->List(3)->GetItemCount(), 1);
    frame->Tabs().setCurrentIndex(0);
    EXPECT_EQ(frame->List(0)->GetItemCount(), 3) << "loaded again on a second visit";
    // This clears the mark but tab 0 is already current, and setting the same index again changes
    // nothing. The test therefore leaves for tab 3 and comes back, which brings the fourth row.
    frame->ResetTabInitialized(0);
    frame->Tabs().setCurrentIndex(3);
    frame->Tabs().setCurrentIndex(0);
    EXPECT_EQ(frame->List(0)->GetItemCount(), 4);
}

TEST_F(Archive, WindowOpensAgainOnItsLastTab)
{
    {
        // The inner scope destroys this window before the next one is made, so the tab index must
        // be kept somewhere outside the window.
        admin::CAutoBackupChildFrame frame;
        frame.Tabs().setCurrentIndex(2);
    }
    admin::CAutoBackupChildFrame frame;
    EXPECT_EQ(frame.Tabs().currentIndex(), 2);
    EXPECT_TRUE(frame.IsTabInitialized(2));
    // Opening on tab 2 must not load tab 0 as well.
    EXPECT_FALSE(frame.IsTabInitialized(0));
    frame.Tabs().setCurrentIndex(0);
    frame.resize(900, 300);
    frame.show();
    // Lets the pending layout and paint events run before the picture is taken.
    QApplication::processEvents();
    SavePicture(frame, "autobackup-window");
}

}
