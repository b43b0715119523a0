// Menus and accelerator tables of the resource chain. A menu is built into a QMenu of a
// command router's actions, so that the router's handlers and update pass serve it as the
// framework's command routing serves a menu; an accelerator table becomes the router's keys.
#pragma once
#include <ui/CommandRouter.h>

#include <QString>

#include <cstdint>
#include <vector>

class QMenu;

namespace ui {

struct MenuItem
{
    enum class Kind { Command, Separator, Popup };
    Kind kind = Kind::Command;
    std::uint32_t id = 0;          // the command of a Command item
    QString text;                  // "&" marks the mnemonic; after a tab, the key shown
    std::vector<MenuItem> items;   // the items of a Popup
};

// Menu resource `id`: a JSON object {"items": [...]} whose items are
//   {"id": 32772, "text": "Перечитать\tF5"}          a command
//   {"separator": true}                               a separator
//   {"popup": "&Файл", "items": [...]}                a popup with its own items
//   {"include": 5001}                                 the top-level items of menu 5001
// The top level of a menu bar holds popups; a context menu is usually its first popup.
// A menu may build on another: {"base": 1007, "items": [...]} is menu 1007 with these
// items merged in (MergeMenu), so that menus that share commands list each of them once.
// False when no module of the chain has it, it cannot be read or a menu it builds on or
// includes fails (the reason goes to Qt's warning log); `items` is then left empty.
bool LoadMenuTemplate(std::uint32_t id, std::vector<MenuItem>& items);

// Merges the items of `own` into the menu bar `base`. A popup of `own` whose title (its "&"
// left out) a popup of `base` has gives its items to that popup: ahead of the base's items
// when its own list ends with a separator, after them when it starts with one, otherwise at
// the end of the base popup's first group (before its first separator); a command that
// popup already has is not added twice. A popup that `base` lacks comes right after the
// popup of `own` that came before it (a popup without items only marks that place), or
// first when none came before. Any other item is appended.
void MergeMenu(std::vector<MenuItem>& base, const std::vector<MenuItem>& own);

// Appends the items to `menu`: a command as the router's action for its id, which takes
// the item's text and, when the resource chain has a string of the command's id, its
// prompt (the status tip before "\n", the tool tip after it); a popup as a sub-menu owned
// by `menu`; a separator as one. Run the router's UpdateCommands before showing the menu,
// as the framework updates a popup before it opens.
void BuildMenu(QMenu& menu, const std::vector<MenuItem>& items, CommandRouter& router);

// Accelerator table `id`: a JSON object {"entries": [...]} whose entries are
//   {"key": "F", "flags": ["VIRTKEY", "CONTROL"], "command": 57636}
//   {"key": 114, "flags": ["VIRTKEY"], "command": 32778}       (114 = VK_F3)
// A key is a virtual-key code with VIRTKEY, else a character code; a one-character text
// stands for its code. Flags: VIRTKEY, NOINVERT, SHIFT, CONTROL, ALT. False, and `table`
// left empty, when no module has it or it cannot be read. Give the table to
// CommandRouter::SetAccelerators.
bool LoadAccelerators(std::uint32_t id, std::vector<Accelerator>& table);

}
