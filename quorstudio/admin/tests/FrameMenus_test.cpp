// The frame's commands while an object is open, with the designer started in-process and
// its windows offscreen: the comparison of databases, the copy of objects, the users of
// substitution objects and the user menus' synchronisation open their windows from the
// menu of the object's editor.
#include "StudioTesting.h"
#include "TestDataSources.h"

#include <admin/CDlgCompareDB.h>
#include <admin/CDlgOSESUsers.h>
#include <admin/CopyObjects.h>
#include <admin/UserMenuSync.h>

#include <editor/CChildFrameResSettings.h>
#include <editor/CResSettingsDoc.h>
#include <editor/CSegmentListView.h>
#include <editor/ObjectEditing.h>
#include <shell/CMainFrame.h>
#include <shell/CRookDesignerApp.h>
#include <shell/FrameExtensions.h>
#include <shell/ObjectLocator.h>

#include <quordata/ProgramEnd.h>
#include <stockroom/BRProcForm.h>
#include <stockroom/BRType.h>
#include <stockroom/CResourceManager.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <ui/CommandRouter.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

using namespace studiotest;

namespace {

// Starts the designer in-process on a prepared repository, opens a stored procedure in the object
// editor and triggers four items of the menu bar shown then, checking that each brings up its own
// dialog. SetUp installs the hooks that keep message boxes and the end of the program from
// stopping the run, and saves the procedure "Ping" that the test opens by name. MenuItem finds an
// action by popup title and command number, and a ModalDriver handler registered before the
// trigger answers the dialog. TearDown closes the document windows and clears both hooks before
// the application exits.
class FrameMenus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareRepository();
        // The copy of objects is an administrator's act.
        testdata::GrantSystemFunction(testsupport::TestDatabaseLogin(),
                                      quorstudio::AdministrationFunction);
        // A function that does nothing takes the place of the one that ends the program, so such a
        // request returns to its caller and the test process lives on.
        quordata::SetEndProgramFunction([] {});
        const Start start = StartDesigner(app, LoginArguments());
        ASSERT_TRUE(start.started) << start.errors;
        // Each box is answered at once with its first button, or with IDOK when the request lists
        // none, so no box waits for a person.
        ui::SetMessageBoxHook([](const ui::MessageBoxRequest& box) -> std::optional<int> {
            return box.buttons.empty() ? IDOK : box.buttons.front();
        });
        BRProcForm proc;
        proc.m_objectType = BRTypeProc;
        proc.m_objectName = "Ping";
        proc.m_scriptText = "SELECT 1;";
        ASSERT_EQ(app.GetResourceManager()->SaveResource(proc), RM_OK);
    }
    void TearDown() override
    {
        // subWindowList() returns a list by value, so closing windows inside the loop does not
        // disturb the iteration.
        for (QMdiSubWindow* window : app.MainFrame()->DocumentArea()->subWindowList())
            window->close();
        QApplication::processEvents();
        // processEvents() alone may leave deleteLater() requests pending; sending them here
        // destroys the closed windows while the application they belong to still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::SetMessageBoxHook({});
        quordata::SetEndProgramFunction({});
        app.ExitInstance();
    }
    // The popup of the menu bar with the title, and its item of the command.
    QAction* MenuItem(const QString& popup, std::uint32_t command)
    {
        for (QAction* title : app.MainFrame()->menuBar()->actions()) {
            // Titles may hold the accelerator mark, so "&File" has to compare equal to "File"; bar
            // entries without a popup are passed over.
            if (QString(title->text()).remove(QLatin1Char('&')) != popup || !title->menu())
                continue;
            // The popup is not really shown, so the signal is emitted by hand to let slots that
            // prepare the items run before the search.
            emit title->menu()->aboutToShow();
            // Submenus are not searched. An item without a number yields 0 from toUInt() and so
            // cannot match a non-zero command.
            for (QAction* item : title->menu()->actions())
                if (item->data().toUInt() == command)
                    return item;
        }
        return nullptr;
    }

    CRookDesignerApp app;
};

TEST_F(FrameMenus, WithAnObjectOpenTheAdministrationsWindowsOpenFromItsMenu)
{
    quorstudio::ObjectOpenRequest request;
    request.mode = quorstudio::OpenObjectMode;
    request.kind = BRTypeProc;
    request.name = "Ping";
    CResSettingsDoc* document = quorstudio::OpenObjectEditor(request);
    ASSERT_NE(document, nullptr);
    auto* frame = qobject_cast<CChildFrameResSettings*>(
        CMDIChildWnd::FrameOf(document->GetSegmentListView()));
    ASSERT_NE(frame, nullptr);
    frame->SelectSegment(2);
    QApplication::processEvents();
    ASSERT_EQ(app.MainFrame()->CurrentMenu(), 1110u);
    app.MainFrame()->resize(1100, 760);
    SaveMenuPicture(*app.MainFrame(), QStringLiteral("Справочники"),
                    "designer-editor-menu-references.png");

    struct Case
    {
        const char* popup;
        std::uint32_t command;
        std::function<void(testsupport::ModalDriver&, bool&)> expect;
    };
    // The pointer argument carries just the dialog's type and is not dereferenced, which is why
    // the table can pass nullptr.
    const auto window = [](auto* type) {
        using Window = std::remove_pointer_t<decltype(type)>;
        return [](testsupport::ModalDriver& driver, bool& opened) {
            driver.HandleDialog<Window>([&opened](Window& shown) {
                opened = shown.isVisible();
                // Rejecting the dialog ends its modal loop, so that trigger() can return without
                // the dialog's action being accepted.
                shown.reject();
            });
        };
    };
    const Case cases[] = {
        {"Разработка", 41183, window(static_cast<CDlgCompareDB*>(nullptr))},
        {"Разработка", 41113, window(static_cast<CQueryCopyObjectDlg*>(nullptr))},
        {"Справочники", 41067, window(static_cast<admin::CDlgOSESUsers*>(nullptr))},
        {"Справочники", 41109, window(static_cast<admin::CSynchUserMenuDlg*>(nullptr))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        QAction* item = MenuItem(ui::ToQString(c.popup), c.command);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isEnabled());
        bool opened = false;
        {
            // The handler must be in place before trigger(), which runs the command synchronously.
            // `opened` is declared outside this block because the handler keeps a reference to it.
            testsupport::ModalDriver driver;
            c.expect(driver, opened);
            item->trigger();
            EXPECT_TRUE(driver.AllHandled());
        }
        EXPECT_TRUE(opened);
        EXPECT_EQ(app.MainFrame()->DocumentArea()->activeSubWindow(), frame)
            << "the object's window stays in front";
    }
}

}
