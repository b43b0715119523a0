// The library's resource module (strings, bitmaps, icons, dialog templates) and the
// pictures the lists and combo boxes take from it.
#pragma once
#include <cstdint>
#include <string>

class CImages;

namespace ui {
class ResourceModule;
}

namespace quormover {

ui::ResourceModule& Resources();
// The library's string (code page 1251); empty when it has none.
std::string LoadString(std::uint32_t id);
// The 16 x 16 pictures of a bitmap strip, white transparent, appended to `images`.
void AddStripImages(CImages& images, std::uint32_t bitmapId);
// The icon's 16 x 16 picture appended to `images`.
void AddIconImage(CImages& images, std::uint32_t iconId);

}
