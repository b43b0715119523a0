// The window library's resources, pictures and control classes.
#pragma once
#include <QIcon>
#include <QPixmap>

#include <cstdint>
#include <string>

namespace ui {
class ResourceModule;
}

namespace bundlerui {
// The library's module of the resource chain; its control classes registered once.
ui::ResourceModule& Resources();
// The tree's ten 16 x 16 pictures.
QPixmap TreeImage(int index);
// The same as icons, drawn once; a null icon for an index beyond the ten.
const QIcon& TreeIcon(int index);
// The lists' file pictures by the file lists' image numbers (2 .. 9).
QPixmap FileImage(int index);
// The tool bar's 48 x 48 pictures of a command, normal or hot.
QIcon ToolBarIcon(std::uint32_t command);
// The string of this library by id, empty when none.
std::string String(std::uint32_t id);
}
