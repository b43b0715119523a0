// The substitution manager in the designer's main frame: put into its dock at start-up and
// reached by the shell's requests to show an object in it.
#include "StudioTesting.h"

#include <admin/CDlgSubstituteManager.h>
#include <admin/CTreeObjects.h>
#include <admin/SubstitutionAdministration.h>
#include <admin/SubstitutionLists.h>

#include <shell/CMainFrame.h>
#include <shell/CProjectNavigateWnd.h>
#include <shell/CRookDesignerApp.h>
#include <shell/ObjectLocator.h>
#include <stockroom/BRType.h>

#include <QApplication>
#include <QDockWidget>

#include <gtest/gtest.h>

using namespace studiotest;

namespace {

// Runs the whole designer instead of a lone dialog, so the manager is reached as the shell reaches
// it, through the frame's dock and locator.
TEST(SubstitutionFrame, TheManagerFillsItsDockAndShowsWhatTheShellAsks)
{
    // The group and its segment are stored before the designer starts, so they are there whenever
    // the manager first reads its lists.
    PrepareRepository();
    RunSql("INSERT INTO dbo.xsegmentgroups (id_group, groupname) VALUES (1001, 'Склад');"
           "INSERT INTO dbo.xextrasegments (id_replacement, objectname, id_group, segmentcode) "
           "VALUES (2, 'Orders', 1001, 'b')");
    CRookDesignerApp app;
    const Start start = StartDesigner(app, LoginArguments());
    ASSERT_TRUE(start.started) << start.errors;
    CMainFrame* frame = app.MainFrame();
    QDockWidget* dock = frame->Dock(CMainFrame::SubstituteDock);
    ASSERT_NE(dock, nullptr);
    // The cast gives null both for an empty dock and for a widget of another type, so one check
    // covers both.
    auto* manager = dynamic_cast<admin::CWndSubstituteManager*>(dock->widget());
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(admin::SubstitutionManager(), manager);
    ASSERT_NE(frame->Locator()->Administration(), nullptr);
    // The dock has to be hidden here; otherwise the visibility check after the request would prove
    // nothing.
    EXPECT_FALSE(dock->isVisible());

    TObjectLocation location;
    location.m_nKind = 2;
    // The 2 and 1001 of this key come back below as the selected node's replacementId and the
    // selected group's groupId.
    location.m_object = TESObject(BRTypeDialog, 2, "Orders", 1001);
    frame->Locator()->ShowObjectInManager(location);
    QApplication::processEvents();
    EXPECT_TRUE(dock->isVisible());
    std::string name;
    const TTreeObjectsItemData* node = manager->Dialog()->Tree()->GetSelectedItemData(&name);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(name, "Orders");
    EXPECT_EQ(node->replacementId, 2);
    const admin::CListGroups::TGroupData* group = manager->Dialog()->Groups()->GetSelectedGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->groupId, 1001);
    app.ExitInstance();
}

}
