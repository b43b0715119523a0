// The context menu and the accelerator keys of the library's editing controls.
#pragma once
#include <ui/CommandRouter.h>

#include <cstdint>
#include <vector>

class QContextMenuEvent;
class QKeyEvent;
class QWidget;

namespace quillset {

// A key of `table`: its command goes to `router`, unless its update handler disables it,
// as the framework drops such a key. True when the key was one of the table's.
bool RouteAcceleratorKey(const std::vector<ui::Accelerator>& table, ui::CommandRouter& router,
                         const QKeyEvent& event);
// The first pop-up of the library's menu `menuId`, its items updated through `router`, at
// the click or (from the keyboard) at the point (5, 5) of `owner`.
void PopUpContextMenu(QWidget& owner, std::uint32_t menuId, ui::CommandRouter& router,
                      const QContextMenuEvent& event);

}
