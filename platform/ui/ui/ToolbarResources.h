// Toolbar resources of the resource chain: the buttons of a toolbar (command ids, 0 for a
// separator) and the size of their pictures; the pictures are bitmaps of their own.
#pragma once
#include <cstdint>
#include <vector>

namespace ui {

struct ToolbarResource
{
    std::uint16_t version = 1;
    std::uint16_t width = 0;     // of one button's picture, in pixels
    std::uint16_t height = 0;
    std::vector<std::uint16_t> items;   // command ids; 0 is a separator
};

// Toolbar resource `id`: a JSON object {"version": 1, "width": 16, "height": 15,
// "items": [57600, 57601, 0, 57603]}. False when no module of the chain has it or it
// cannot be read (the reason goes to Qt's warning log); `out` is then left as it was.
bool LoadToolbarResource(std::uint32_t id, ToolbarResource& out);

}
