// Menus from stored menu objects and from menu texts: the items of a stored menu as actions
// of a QMenu, each with a command id and its record in the application's command map, the
// menu a stored menu extends, menu texts that place stored menus into a menu, key texts.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CBRMenu;
class CHotKeyArray;
class QMenu;
class QPoint;
class QWidget;

namespace ui {
class CommandRouter;
}

class sUtilMenu
{
public:
    // Builds the stored menu (the given one, else the one of the name from the object
    // cache) into the target and returns it; null when there is none or the build failed.
    // `form` marks a menu of a linked window; `noCommands` builds without the start text.
    // The menu's kind flags 4 (its items keep their own ids) and 8 (the flag of the command
    // records) shape the items; `options` are the caller's and change nothing here.
    static CBRMenu* GetMenuByName(QMenu* target, const char* name, int form, bool noCommands,
                                  CBRMenu* menu, CHotKeyArray* view, std::uint32_t options);
    // Applies a menu text ("menu, anchor, flags; ...") to the menu; the pop-up menus made on
    // the way go to `made`, which owns them until it is cleared. False for an empty text.
    static bool ParsingAddMenu(QMenu* menu, const char* text, std::int32_t value,
                               std::vector<QMenu*>* made);
    // Shows the first popup of menu resource `menuId` with the menu text applied at the
    // point (screen coordinates) and waits until it closes: the resource's commands go to
    // `owner`, those of stored menus to the main frame. Resource 129 gets the standard
    // pictures. Nothing in terminal mode.
    static void ContextMenu(QWidget* window, std::uint32_t menuId, const QPoint& point,
                            ui::CommandRouter& owner, const char* text, std::int32_t value);
    // The position of the item with the command (`command` not 0) or the caption, searched
    // depth first; `menu` becomes the menu that holds it and `command` its command. -1 when
    // none; 0 for a null menu.
    static int FindByNameAndCmd(QMenu*& menu, const char* caption, std::uint32_t& command);
    // Copies the source's items into the target at the position (the end when negative);
    // without `always` nothing when the target holds the first item's command already. The
    // target, or null for an empty source.
    static QMenu* sAppendMenu(QMenu* source, QMenu* target, bool always, int position);
    // The sub-menu becomes the drop-down of the item at the position (owned by `menu`); an
    // item with one keeps it. False when there is no such item.
    static bool AddSubMenu(QMenu* subMenu, QMenu* menu, int position);
    // "Ctrl+", "Alt+", "Shift+" as present and the key's name; empty for 0 or a key
    // without a name.
    static std::string HotKeyText(std::uint32_t hotKey);
    // The command id of a menu entry's action (its data); 0 for none.
    static std::uint32_t CommandOf(const QMenu* menu, int position);
    // A stored caption as Qt shows it: its first "~" marks the mnemonic ("&"), a second one
    // is dropped.
    static std::string MnemonicCaption(std::string caption);
};
