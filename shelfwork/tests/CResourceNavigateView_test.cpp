// The object navigator over the fixture's repository: lazy loading of its pages, following
// an object with SetCurrentPosition, opening by double click and by Enter, and its picture.
#include "FakeDesigner.h"

#include <shelfwork/CListObjects.h>
#include <shelfwork/CResourceNavigateView.h>
#include <shelfwork/ObjectCombos.h>

#include <QDir>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Sales holds Orders and Ping, Store holds Invoices, and the other four objects are free. An
// object can therefore be in the current module, in another one or in none, which are the cases
// the navigator has to tell apart.
class Navigator : public fake::Repository
{
protected:
    void SetUp() override
    {
        // The rows must be in place before the view is set up, because by the end of SetUp the
        // first page has already been loaded once.
        fake::Repository::SetUp();
        Run("INSERT INTO dbo.xobjects (id_objecttype, objectname) VALUES "
            "(1, 'Orders'), (1, 'Invoices'), (2, 'Clients'), (4, 'Ping'), (4, 'Pong'), "
            "(12, 'Calc'), (5, 'MainMenu');"
            "INSERT INTO dbo.xmodules (modulecode, modulename) VALUES ('Sales', 'Продажи'), "
            "('Store', 'Склад');"
            "INSERT INTO dbo.xmodule_object (modulecode, id_objecttype, objectname) VALUES "
            "('Sales', 1, 'Orders'), ('Sales', 4, 'Ping'), ('Store', 1, 'Invoices')");
        host.resize(320, 480);
        view = std::make_unique<CResourceNavigateView>();
        ASSERT_TRUE(view->CreateView(&host));
        view->setGeometry(0, 0, 320, 480);
        view->InitProfileParams();
    }

    // Qt emits activated only when a user picks an entry, not on setCurrentIndex, so the signal is
    // sent by hand. A failed ASSERT here leaves this helper but not the calling test.
    void SelectModule(const char* code)
    {
        const int index = view->Modules().Find(code);
        ASSERT_GE(index, 0) << code;
        view->Modules().setCurrentIndex(index);
        emit view->Modules().activated(index);
    }
    // Gives "(none)" when no row is selected, so tables of cases can name that state like any
    // other.
    std::string Selected(int page)
    {
        CListObjects& list = view->List(page);
        const int row = list.GetNextItem(-1, LVNI_SELECTED);
        return row < 0 ? std::string("(none)") : list.GetItemText(row, 0);
    }

    // Window and host are declared before the view, so they outlive it.
    fake::DesignerWindow window;
    QWidget host;
    // Made once the designer lends its connection, as the designer makes it.
    std::unique_ptr<CResourceNavigateView> view;
};

TEST_F(Navigator, PagesLoadWhenTheirTabIsChosenAfterAChange)
{
    // The saved module is unknown to the fake profile: no selection, the first tab loaded.
    EXPECT_EQ(view->CurrentPage(), 0);
    EXPECT_EQ(view->GetSelectedModuleCode(), "");
    EXPECT_EQ(view->LoadCount(0), 1);
    for (int page = 1; page < CResourceNavigateView::PageCount; ++page)
        EXPECT_EQ(view->LoadCount(page), 0);

    SelectModule("Sales");
    // The change of module reloads the visible page, 1 to 2, and leaves the others to be loaded
    // when their tab is chosen. Sales has two objects, but this page shows one of them, Ping.
    EXPECT_EQ(view->LoadCount(0), 2);
    EXPECT_EQ(view->List(0).GetItemCount(), 1);
    EXPECT_EQ(view->LoadCount(1), 0) << "only the current page loads";
    view->Tabs().setCurrentIndex(1);
    EXPECT_EQ(view->LoadCount(1), 1);
    EXPECT_EQ(view->List(1).GetItemText(0, 0), "Orders");
    view->Tabs().setCurrentIndex(0);
    view->Tabs().setCurrentIndex(1);
    EXPECT_EQ(view->LoadCount(0), 2) << "a loaded page is not loaded again";
    EXPECT_EQ(view->LoadCount(1), 1);
    EXPECT_FALSE(view->List(1).isHidden());
    EXPECT_TRUE(view->List(0).isHidden());

    // An explicit reset reloads the current page although it is up to date: page 1 goes from 1 to
    // 2, while page 0 stays at 2.
    EXPECT_EQ(view->ResetData(false, true), 1);
    EXPECT_EQ(view->LoadCount(1), 2);
    EXPECT_EQ(view->LoadCount(0), 2);
    EXPECT_TRUE(shown.empty()) << shown.front();
}

TEST_F(Navigator, SetCurrentPosition)
{
    SelectModule("Sales");
    struct Case
    {
        const char* what;
        const char* module;
        TObject object;
        bool currentFirst;
        int result;
        const char* selectedModule;
        const char* selectedRow;
    };
    // The cases run on one view, and each starts where the last one ended, so their order matters.
    // In the first, Ping is found in the current module Sales, and the Store passed in isn't used.
    // In the third, Orders isn't in Store: the result is 0, but module and page have still
    // changed. An object without a name also gives 0, yet switches to Sales, where Ping is
    // selected. The last finds Calc from "calc".
    const Case cases[] = {
        {"shown in the current module", "Store", TObject(4, "Ping"), true, 1, "Sales", "Ping"},
        {"of another module", "Store", TObject(1, "Invoices"), false, 1, "Store", "Invoices"},
        {"not in that module", "Store", TObject(1, "Orders"), false, 0, "Store", "(none)"},
        {"an unknown empty code", "", TObject(2, "Clients"), false, 1, "@ALL_AND_FREE",
         "Clients"},
        {"no name: the page as it was", "Sales", TObject(4, ""), false, 0, "Sales", "Ping"},
        {"a Z procedure", "@FREE", TObject(12, "calc"), false, 1, "@FREE", "Calc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(view->SetCurrentPosition(c.module, &c.object, c.currentFirst), c.result);
        EXPECT_EQ(view->GetSelectedModuleCode(), c.selectedModule);
        const int page = CResourceNavigateView::PageOfKind(c.object.m_type);
        EXPECT_EQ(view->CurrentPage(), page);
        EXPECT_EQ(Selected(page), c.selectedRow);
    }
    // Without an object there is nothing to follow, and the result is 0.
    EXPECT_EQ(view->SetCurrentPosition("Sales", nullptr, true), 0);
}

TEST_F(Navigator, OpeningTheSelectedObject)
{
    SelectModule("@FREE");
    view->Tabs().setCurrentIndex(3);   // MDI windows: none
    view->OpenResource(3);
    EXPECT_TRUE(window.requests.empty()) << "an empty list sends nothing";
    // Pong is free while Ping belongs to Sales, so under @FREE only Pong can be found.
    const TObject ping(4, "Pong");
    ASSERT_EQ(view->SetCurrentPosition("@FREE", &ping, false), 1);
    view->OpenResource(0);
    ASSERT_EQ(window.requests.size(), 1u);
    EXPECT_EQ(window.requests[0], "open Pong");
    // Enter on the list opens the selected object as well (Return and the keypad's key).
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        // Cleared for each key, so the check for one request counts that key press alone.
        window.requests.clear();
        QTest::keyClick(&view->List(0), key);
        ASSERT_EQ(window.requests.size(), 1u) << key;
        EXPECT_EQ(window.requests[0], "open Pong");
    }
    window.requests.clear();

    SelectModule("@ALL_AND_FREE");
    host.show();
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(view->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/CResourceNavigateView.png")));
}

}
