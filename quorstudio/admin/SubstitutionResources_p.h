// The substitution manager's resources: its strings and the pictures of its tree and lists,
// and the pictures of the comparison's lists and output page.
#pragma once
#include <QIcon>
#include <QList>

#include <cstdint>
#include <string>

// The administration's string `id` (code page 1251), its own module first; empty when none.
namespace ui {
class ResourceModule;
}

namespace admin {

// The module of these resources, made current around the dialogs whose ids other
// libraries also use.
ui::ResourceModule& SubstResources();

std::string SubstString(std::uint32_t id);
// The tree's images, by image number, as CTreeObjects::InitImageList made them.
QList<QIcon>& TreeImages();

}
