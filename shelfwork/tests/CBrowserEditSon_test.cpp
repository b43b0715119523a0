// The browse edit's object command: offered only with a visible browse button, and asked of
// the owning dialog later, from the event loop.
#include <shelfwork/CBrowserEditSon.h>

#include <quorkit/MenuTools.h>
#include <ui/DialogTemplate.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Plays both parts the edit needs: the window that holds the browse button and the owner that is
// asked to edit the object. It counts the requests, so a test can tell a queued request from a
// delivered one.
class OwnerDialog : public QDialog, public IBrowserEditOwner
{
public:
    OwnerDialog()
    {
        // Edit and button become children of the dialog, which deletes them with itself. The edit
        // isn't bound to the button here: the test does that later with Init, so the unbound state
        // can be checked first.
        auto* layout = new QVBoxLayout(this);
        edit = new CBrowserEditSon(this);
        button = new QPushButton(QStringLiteral("..."), this);
        ui::SetDialogItemId(*button, 1045);
        layout->addWidget(edit);
        layout->addWidget(button);
    }
    void OnEditObject(CBrowserEditSon& asking) override
    {
        ++requests;
        EXPECT_EQ(&asking, edit);
    }

    CBrowserEditSon* edit;
    QPushButton* button;
    int requests = 0;
};

// The command states of the menu as shown: text → enabled.
std::map<std::uint32_t, bool> States(QMenu& menu)
{
    std::map<std::uint32_t, bool> states;
    // An action whose command id is 0 is left out, so the map can hold fewer entries than the menu
    // has actions.
    for (QAction* action : menu.actions())
        if (const std::uint32_t id = MenuCommandOf(*action))
            states[id] = action->isEnabled();
    return states;
}

TEST(CBrowserEditSon, TheObjectCommandNeedsAVisibleButtonAndAsksLater)
{
    OwnerDialog dialog;
    dialog.edit->setText(QStringLiteral("SubMenu"));
    {
        QMenu menu;
        dialog.edit->FillContextMenu(menu);
        EXPECT_EQ(menu.actions().size(), 10);
        EXPECT_FALSE(States(menu)[42064]) << "no button bound";
        // The handler is called directly, past the disabled entry. Events are then processed, so a
        // request wrongly queued would have been counted before the check for 0.
        dialog.edit->OnRookEditObj();
        QApplication::processEvents();
        EXPECT_EQ(dialog.requests, 0);
    }
    ASSERT_EQ(dialog.edit->Init(&dialog, 1045, 20), 1);
    dialog.edit->ShowButton(false);
    {
        // A fresh menu for each state, so that entries filled in for an earlier state can't be
        // read by mistake.
        QMenu menu;
        dialog.edit->FillContextMenu(menu);
        EXPECT_FALSE(States(menu)[42064]) << "the button hidden";
    }
    dialog.edit->ShowButton(true);
    dialog.show();
    QMenu menu;
    dialog.edit->FillContextMenu(menu);
    const auto states = States(menu);
    // at() throws for an absent id, so these four checks also prove that the entries exist.
    EXPECT_TRUE(states.at(42064));
    EXPECT_FALSE(states.at(57635)) << "nothing selected to cut";
    EXPECT_TRUE(states.at(57637));
    EXPECT_TRUE(states.at(57642));

    dialog.edit->OnRookEditObj();
    EXPECT_EQ(dialog.requests, 0) << "the request is queued, not sent";
    QApplication::processEvents();
    EXPECT_EQ(dialog.requests, 1);

    // Through the menu's own entry, too.
    for (QAction* action : menu.actions())
        if (MenuCommandOf(*action) == 42064)
            action->trigger();
    QApplication::processEvents();
    EXPECT_EQ(dialog.requests, 2);

    dialog.resize(220, 80);
    // popup returns at once, unlike exec, which leaves the test free to grab the open menu and
    // hide it again.
    menu.popup(dialog.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(menu.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/CBrowserEditSon-menu.png")));
    menu.hide();
}

}
