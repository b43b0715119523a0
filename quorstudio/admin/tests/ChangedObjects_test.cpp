// The user choice on the fixture (its OK following the selection, the chosen row's name,
// support flags and picture, its place in the graph dialog beside the object-list query and
// the substitution choice), and the changed-objects window and dialog opened by the main
// frame's commands.
#include "AdminFixture.h"

#include <admin/CDlgChooseUser.h>
#include <admin/CDlgEditSqlQuery.h>
#include <admin/ChangedObjectsWindow.h>
#include <admin/LockedObjects.h>
#include <admin/ArchiveChoice.h>
#include <admin/CListChoiceSubst.h>
#include <admin/SubstitutionChoice.h>

#include <editor/GraphDialogs.h>
#include <shell/AdministrationHooks.h>
#include <shell/CMainFrame.h>

#include <quillset/CColorEditCtrl.h>
#include <quillset/EditorSettings.h>
#include <testing/ModalDriver.h>
#include <ui/CommandRouter.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMdiArea>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace studiotest;

namespace {

// Scans column 0 for an exact match and returns the first hit, or -1 when the name is not listed.
// The result can go straight into SelectOnly, where a negative row means that nothing gets
// selected.
int RowOf(const CListBase& list, const std::string& name)
{
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (list.GetItemText(row, 0) == name)
            return row;
    return -1;
}

// Clears the selected bit of all rows before setting the new one, so that a list allowing several
// selected rows ends with at most one. A negative row leaves the list without a selection, which
// is how the tests reach the state with no row chosen.
void SelectOnly(CListBase& list, int row)
{
    // State 0 under the mask LVIS_SELECTED takes away the selection only; the focus stays where it
    // was until the row below takes it.
    for (int other = 0; other < list.GetItemCount(); ++other)
        list.SetItemState(other, 0, LVIS_SELECTED);
    if (row >= 0)
        list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Compares the pixels through QImage, because QPixmap has no comparison of its own. The null check
// comes first, since two null pictures would give equal images and let a missing picture pass.
bool SamePicture(const QPixmap& left, const QPixmap& right)
{
    return !left.isNull() && left.toImage() == right.toImage();
}

class ChooseUser : public admintest::DesignerFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns only from the base, so HasFatalFailure must be
        // asked here before the server is used.
        admintest::DesignerFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The code editor's language for texts without a file, as a user chose it once.
        SaveCfgNameForExtFile("DefaultX", "SQL");
        SaveCfgNameForExtFile(".sql", "SQL");
        // Read before the rows are written, because the login name becomes part of the INSERT
        // below.
        serverUser = Query("SELECT current_user");
        // The designer's own login is a principal of the server; the other two are names
        // of the table only. User 0 counts as on the server.
        RunSql("DELETE FROM dbo.xuser_extrasegment; DELETE FROM dbo.xuser_objectsubst; "
               "DELETE FROM dbo.xusers WHERE id_user <> 0; "
               "UPDATE dbo.xusers SET supportenabled = 0, os_supportenabled = 0; "
               "INSERT INTO dbo.xusers (username, supportenabled, os_supportenabled) VALUES ('"
               + serverUser + "', 0, 1), ('Анна', 1, 0), ('O''Hara', 0, 0)");
    }

    // Login of the designer's session, set by SetUp. Of the three inserted names it alone is also
    // a principal of the server.
    std::string serverUser;
};

// Four rows cover the combinations of being known to the server and having a support flag. In each
// turn the handler first tries the dialog without a row, then with one, and the results are read
// after DoModal has returned.
TEST_F(ChooseUser, OkFollowsTheSelectionAndTheChosenRowIsHandedBack)
{
    struct Case
    {
        std::string name;
        bool extraSegments;
        bool substitution;
        int image;
    };
    // The pictures fit this pattern: known to the server with support 0, without 1; in the table
    // only with support 2, without 3. "Для всех" is the row of user 0, which the DELETE spares and
    // whose flags the UPDATE clears, hence false, false and picture 1. The login was inserted with
    // flags 0 and 1, hence false, true and picture 0.
    const Case cases[] = {{serverUser, false, true, 0},
                          {"Для всех", false, false, 1},
                          {"Анна", true, false, 2},
                          {"O'Hara", false, false, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog per case keeps a selection or a chosen name from leaking into the next
        // turn.
        admin::CDlgChooseUser dialog(app.MainFrame());
        // Both start false, so a handler that never ran makes the expectations after DoModal fail.
        bool offWithoutRow = false, onWithRow = false;
        testsupport::ModalDriver driver;
        // The handler runs while DoModal blocks, so it has to be registered before that call.
        driver.HandleDialog<admin::CDlgChooseUser>([&](admin::CDlgChooseUser&) {
            CListBase& list = *dialog.List();
            // Drops a selection the dialog may have opened with, so that the first check of OK
            // really is without a row.
            SelectOnly(list, -1);
            QWidget* ok = dialog.GetDlgItem(IDOK);
            offWithoutRow = !ok->isEnabled();
            // Enter without a row takes nothing and keeps the dialog.
            dialog.SendCommand(IDOK);
            EXPECT_TRUE(dialog.isVisible());
            SelectOnly(list, RowOf(list, c.name));
            // Lets the event loop run between the new selection and the look at OK, whose state
            // might otherwise still be the old one.
            QTest::qWait(10);
            onWithRow = ok->isEnabled();
            if (c.image == 2) {
                dialog.resize(720, 360);
                SavePicture(dialog, "choose-user.png");
            }
            // This second IDOK has a row behind it, so it ends the dialog and DoModal returns.
            dialog.SendCommand(IDOK);
        });
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_TRUE(offWithoutRow);
        EXPECT_TRUE(onWithRow);
        EXPECT_EQ(dialog.m_strChosenUser, c.name);
        EXPECT_EQ(dialog.m_bSupportES, c.extraSegments);
        EXPECT_EQ(dialog.m_bSupportOS, c.substitution);
        EXPECT_EQ(dialog.m_nImage, c.image);
    }
}

// The same row is selected in both turns, so the difference in the answer comes from the button
// alone. After Cancel the record must read as no choice: empty name, flag off, picture -1.
TEST_F(ChooseUser, TheShellsChoiceAnswersWhatTheDialogChoseOrNothing)
{
    ASSERT_TRUE(quorstudio::HasUserChoice());
    const std::vector<QPixmap>* pictures = quorstudio::UserChoicePictures();
    ASSERT_NE(pictures, nullptr);
    // The dialog's picture numbers run from 0 to 3 and index this vector, so four entries are
    // needed.
    ASSERT_EQ(pictures->size(), 4u);
    for (const QPixmap& picture : *pictures)
        EXPECT_FALSE(picture.isNull());

    struct Case
    {
        const char* label;
        int button;
        bool chosen;
    };
    const Case cases[] = {{"OK", IDOK, true}, {"Cancel", IDCANCEL, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        testsupport::ModalDriver driver;
        driver.HandleDialog<admin::CDlgChooseUser>([&](admin::CDlgChooseUser& dialog) {
            SelectOnly(*dialog.List(), RowOf(*dialog.List(), "Анна"));
            dialog.SendCommand(c.button);
        });
        quorstudio::TChosenUser chosen;
        EXPECT_EQ(quorstudio::RunUserChoice(app.MainFrame(), chosen), c.chosen);
        EXPECT_EQ(chosen.m_name, c.chosen ? "Анна" : "");
        // "Анна" was inserted with supportenabled 1, so the flag is true exactly when the choice
        // was taken.
        EXPECT_EQ(chosen.m_extraSegments, c.chosen);
        EXPECT_EQ(chosen.m_image, c.chosen ? 2 : -1);
    }
}

// With substitutions on, OK needs objects and a user. The test adds them one after the other and
// looks at OK in between, then checks that the dialog hands both back.
TEST_F(ChooseUser, TheGraphDialogTakesTheUserAndTheQuerysObjects)
{
    // The dialog is given this array and fills it on OK. It is declared first so that it outlives
    // the dialog.
    TObjectArray objects;
    CGraphTypeDlg dialog(app.MainFrame(), objects);
    dialog.resize(600, 320);
    // Shown without DoModal, so the test can go on and click. Only the dialogs opened from it are
    // modal, and the driver answers those.
    dialog.show();
    // With the administration there, substitutions and the query are offered.
    ASSERT_TRUE(dialog.SubstitutionBox().isEnabled());
    ASSERT_TRUE(dialog.QueryButton().isEnabled());
    dialog.SubstitutionBox().setChecked(true);
    EXPECT_TRUE(dialog.UserButton().isEnabled());

    testsupport::ModalDriver driver;
    driver.HandleDialog<CDlgEditSqlQuery>([](CDlgEditSqlQuery& query) {
        // The first column is the object's kind and the second its name: the query yields (1,
        // Orders) and (2, Clients).
        query.Editor()->SetWindowText("SELECT 1 AS k, 'Orders' AS n UNION ALL SELECT 2, 'Clients'");
        query.SendCommand(IDOK);
    });
    // The click returns only after the handler has closed the query dialog, so the rows can be
    // counted directly.
    dialog.QueryButton().click();
    ASSERT_EQ(dialog.List().topLevelItemCount(), 2);
    // A user is still needed.
    EXPECT_FALSE(dialog.OkButton().isEnabled());

    // Cancelling comes before the real choice, while the field is still empty; afterwards an old
    // name could hide a wrong change.
    driver.HandleDialog<admin::CDlgChooseUser>([](admin::CDlgChooseUser& choice) {
        choice.SendCommand(IDCANCEL);
    });
    dialog.UserButton().click();
    EXPECT_TRUE(dialog.UserEdit().text().isEmpty());

    driver.HandleDialog<admin::CDlgChooseUser>([](admin::CDlgChooseUser& choice) {
        SelectOnly(*choice.List(), RowOf(*choice.List(), "Анна"));
        choice.SendCommand(IDOK);
    });
    dialog.UserButton().click();
    EXPECT_EQ(dialog.UserEdit().text(), QStringLiteral("Анна"));
    // Index 2 is the picture number the choice gives for "Анна", a name of the table with support
    // but unknown to the server.
    EXPECT_TRUE(SamePicture(dialog.UserEdit().IconLabel()->pixmap(),
                            quorstudio::UserChoicePictures()->at(2)));
    EXPECT_TRUE(dialog.OkButton().isEnabled());
    SavePicture(dialog, "graph-dialog-user.png");

    dialog.OkButton().click();
    EXPECT_TRUE(dialog.m_withSubstitutions);
    EXPECT_EQ(dialog.m_userName, "Анна");
    // The objects come back with Clients ahead of Orders, although the query returned them the
    // other way round.
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0], TObject(2, "Clients"));
    EXPECT_EQ(objects[1], TObject(1, "Orders"));
}

TEST_F(ChooseUser, WithSubstitutionsTheGraphDialogAddsChosenSubstitutionObjects)
{
    // Rows that carry a group number are deleted before the groups themselves, and the new group 7
    // is inserted before the rows that use it.
    RunSql("DELETE FROM dbo.xobjectssubst; DELETE FROM dbo.xextrasegments; "
           "DELETE FROM dbo.xsegmentgroups;"
           "INSERT INTO dbo.xsegmentgroups (id_group, groupname) VALUES (7, 'Склад');"
           "INSERT INTO dbo.xobjectssubst (id_objecttype, objectname, id_group) VALUES "
           "(2, 'Clients', 7), (2, 'O''Neil', 7), (1, 'Orders', 7)");
    TObjectArray objects;
    CGraphTypeDlg dialog(app.MainFrame(), objects);
    dialog.show();
    // This row is of kind 2, and the substitution choice takes its starting kind from it; that is
    // why offeredType is expected to be 2 further down.
    dialog.AddRow(TObject(2, "Base"));
    dialog.SubstitutionBox().setChecked(true);
    struct Case
    {
        const char* label;
        int pick;   // -1: the popup closed without a choice
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"closed", -1, {"Base"}},
        {"substitution objects", 41201, {"Clients", "O'Neil", "Base"}},
    };
    // Both turns work on the same dialog, so their order counts: the closed popup must leave the
    // list with Base alone, and the second turn adds to that.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::uint32_t> offered;
        // The click on Add blocks in the popup's own event loop. The timer fires inside that loop
        // and is the only way to reach the menu while it is open.
        QTimer::singleShot(50, [&] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(popup, nullptr);
            for (QAction* action : popup->actions()) {
                // An action's data holds its command number. All numbers are collected, so the
                // offer itself is checked and not just the one picked.
                offered.push_back(action->data().toUInt());
                if (static_cast<int>(action->data().toUInt()) == c.pick)
                    popup->setActiveAction(action);
            }
            // A key ends the popup in both turns, and the blocked click returns: Escape without a
            // command, Return with the action made active above.
            QKeyEvent key(QEvent::KeyPress, c.pick < 0 ? Qt::Key_Escape : Qt::Key_Return,
                          Qt::NoModifier);
            QApplication::sendEvent(popup, &key);
        });
        testsupport::ModalDriver driver;
        int offeredType = 0;
        // Registered only for the turn that picks 41201, as closing the popup brings up no dialog.
        if (c.pick == 41201)
            driver.HandleDialog<admin::CDlgChoiceSubst>([&](admin::CDlgChoiceSubst& choice) {
                // The first row's kind comes first: the browsers.
                offeredType = choice.Types().GetCurData();
                admin::CListChoiceSubst& list = choice.List();
                // Selects both names without clearing in between, so the dialog takes several
                // objects at once.
                for (const char* name : {"Clients", "O'Neil"})
                    list.SetItemState(RowOf(list, name), LVIS_SELECTED, LVIS_SELECTED);
                choice.SendCommand(IDOK);
            });
        dialog.AddButton().click();
        EXPECT_EQ(offered, (std::vector<std::uint32_t>{41200, 41201}));
        if (c.pick == 41201) {
            EXPECT_EQ(offeredType, 2);
        }
        // Read from top to bottom, because the place counts too: the chosen objects stand above
        // the row that was there before.
        std::vector<std::string> rows;
        for (int row = 0; row < dialog.List().topLevelItemCount(); ++row)
            rows.push_back(ui::FromQString(dialog.List().topLevelItem(row)->text(0)));
        EXPECT_EQ(rows, c.rows);
    }
}

// Gives the list three objects with differing marks: Orders changed by the user, Clients by a
// patch, O'Brien by both. Clients alone also has a substitution object, which decides its
// commands.
class ChangedObjectsWindow : public admintest::DesignerFixture
{
protected:
    void SetUp() override
    {
        admintest::DesignerFixture::SetUp();
        if (HasFatalFailure())
            return;
        RunSql("DELETE FROM dbo.xchangedobjects; DELETE FROM dbo.xobjectssubst; DELETE FROM "
               "dbo.xextrasegments; DELETE FROM dbo.xuser_permissions;"
               "DELETE FROM dbo.xsegmentgroups;"
               "INSERT INTO dbo.xsegmentgroups (id_group, groupname) VALUES (7, 'Склад');"
               "INSERT INTO dbo.xchangedobjects (objectname, objecttype, userchanged, "
               "patchchanged) VALUES ('Orders', 1, 1, 0), ('Clients', 2, 0, 1), "
               "('O''Brien', 12, 1, 1);"
               "INSERT INTO dbo.xobjectssubst (id_objecttype, objectname, id_group) VALUES "
               "(2, 'Clients', 7)");
        frame = app.MainFrame();
    }

    CMainFrame* frame = nullptr;
};

// Follows one window from opening to closing: what it is titled and shows, how its list follows
// the size, which commands the row allows, and that the document does not outlive it.
TEST_F(ChangedObjectsWindow, TheListOpensOverTheWholeDocumentArea)
{
    ASSERT_NE(admin::OpenChangedObjects(), nullptr);
    // Lets activation and layout finish before the active window and its geometry are read.
    QApplication::processEvents();
    auto* child = dynamic_cast<CMDIChildWnd*>(frame->DocumentArea()->activeSubWindow());
    ASSERT_NE(child, nullptr);
    auto* view = dynamic_cast<admin::CViewChangedObjects*>(child->GetActiveView());
    ASSERT_NE(view, nullptr);
    // A QPointer turns null when its object is destroyed; the last check of the test rests on
    // that.
    QPointer<CDocument> document = child->GetActiveDocument();
    ASSERT_TRUE(document);
    EXPECT_NE(dynamic_cast<admin::CDocumentChangedObjects*>(document.data()), nullptr);
    EXPECT_EQ(document->GetTitle(), "Измененные объекты");
    EXPECT_EQ(ui::FromQString(child->windowTitle()), "Измененные объекты");
    EXPECT_EQ(child->geometry(), frame->DocumentArea()->viewport()->rect());

    admin::CListChangedObjects& list = view->List();
    ASSERT_EQ(list.GetItemCount(), 3);
    const int clients = RowOf(list, "Clients");
    ASSERT_GE(clients, 0);
    EXPECT_EQ(list.GetItemText(clients, 3), "Да");
    EXPECT_EQ(list.GetItemText(clients, 6), "Да");
    EXPECT_EQ(list.GetItemImage(RowOf(list, "O'Brien")), 6);

    SelectOnly(list, clients);
    QApplication::processEvents();
    SavePicture(*frame, "changed-objects-window.png");

    // The list keeps its corner and ends 5 pixels short of the right and bottom edges,
    // also after the window changed its size.
    for (const QSize size : {QSize(), QSize(640, 300)}) {
        // The invalid QSize means the size the window opened with. The second turn leaves the
        // state that fills the area first, so that the resize takes effect.
        if (size.isValid()) {
            child->showNormal();
            child->resize(size);
            QApplication::processEvents();
        }
        SCOPED_TRACE(view->width());
        // QRect::right() is x + width - 1, hence the + 1. With a view 600 wide and a distance of 5
        // the list ends at 595.
        EXPECT_EQ(list.geometry().right() + 1, view->width() - view->EdgeDistance);
        EXPECT_EQ(list.geometry().bottom() + 1, view->height() - view->EdgeDistance);
        EXPECT_GT(list.x(), 0);
    }

    // The list's own commands follow the row.
    list.Router().UpdateCommands();
    // Clients is still selected. It has a row in xobjectssubst, while SetUp emptied
    // xuser_permissions, so one command is on and the other off.
    EXPECT_TRUE(list.Router().Action(list.CmdSubstitutionManager).isEnabled());
    EXPECT_FALSE(list.Router().Action(list.CmdPermissions).isEnabled());

    // Closing the window lets the document go.
    child->close();
    QApplication::processEvents();
    // Objects released with deleteLater go away only when their DeferredDelete event is delivered.
    // The events are sent here by hand, since processEvents need not deliver them at this loop
    // level.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(document);
}

// The handler lets the dialog's find command run and then looks whether the dialog has closed by
// itself.
TEST_F(ChangedObjectsWindow, TheDialogsFindClosesItOnceTheObjectIsShown)
{
    struct Case
    {
        const char* name;
        bool closes;
    };
    // Without a row nothing is shown and the dialog stays until it is left.
    const Case cases[] = {{"Clients", true}, {nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "no row");
        bool closed = false;
        testsupport::ModalDriver driver;
        driver.HandleDialog<admin::CDlgChangedObjects>([&](admin::CDlgChangedObjects& dialog) {
            admin::CListChangedObjects& list = dialog.List();
            EXPECT_EQ(list.GetItemCount(), 3);
            // Without a name the row is -1, which leaves the list with no selection.
            SelectOnly(list, c.name ? RowOf(list, c.name) : -1);
            dialog.SendCommand(dialog.FindId);
            // Invisible with result IDOK means that the command itself ended the dialog; it is
            // read before the handler does anything more.
            closed = !dialog.isVisible() && dialog.result() == IDOK;
            // A dialog that stayed open has to be cancelled here, or DoModal would not return.
            if (!closed)
                dialog.SendCommand(IDCANCEL);
        });
        admin::CDlgChangedObjects dialog(frame);
        dialog.DoModal();
        EXPECT_EQ(closed, c.closes);
    }
}

}
