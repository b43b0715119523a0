// Small tools on menus and the cursor: the update pass of the command routing over a whole
// menu, finding the (sub-)menu of a command, deep copies of menu entries, and the cursor put
// on a window's centre. A menu's command is its action's data (the command router's
// actions carry it).
#pragma once
#include <cstdint>

class QAction;
class QMenu;
class QWidget;

namespace ui {
class CommandRouter;
}

// The command of a menu entry; 0 for a separator, a sub-menu or an action without one.
std::uint32_t MenuCommandOf(const QAction& action);

// Runs the target's update handlers over the menu's commands: a command below 0xF000
// without a handler is disabled, the system range keeps its state. A sub-menu is updated
// when its first entry is a command.
void OnUpdateMenu(ui::CommandRouter* target, QMenu* menu);

// The menu or sub-menu (depth first, in menu order) that holds the command, and the entry's
// position there; null when none does.
QMenu* FindMenu(QMenu* menu, std::uint32_t command, std::uint32_t* position = nullptr);

// Copies the source's entries, sub-menus as new menus, into the target at `position` (the
// end when negative or past the last). A copied sub-menu keeps its text, picture and
// state; a copied command keeps its text, picture, keys, state and command, and runs the
// source's action.
void InsertMenuA(QMenu* target, const QMenu* source, int position);
// The same with menu resource `menuId` of the chain, its commands the router's.
bool InsertMenuA(QMenu* target, std::uint32_t menuId, int position, ui::CommandRouter& router);

// Puts the cursor on the centre of the window (hidden or not); false without one.
bool SetMousePos(QWidget* window);
