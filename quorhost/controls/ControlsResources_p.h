// The controls' resources (templates, bitmaps, the accelerator table, strings) in the
// resource chain, and the colour numbers of the settings as the controls read them.
#pragma once
#include <ui/Colors.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ui {
class ResourceModule;
}

namespace controls {

ui::ResourceModule& Resources();
// The colour of a colour number (1 to 255 from the settings' colour table, larger values
// as written red-green-blue, 0 black); a table number without an application gives the
// system colour `fallback`.
COLORREF ProfileColor(std::uint32_t number, const char* defaultText, int fallback);
// The same with the table's own defaults.
COLORREF ColourOfNumber(std::uint32_t number);
// The display settings' switch 0x1: the system's colours instead of the colour settings.
bool UseWindowsColors();

// The comma-separated pieces of a text, each trimmed of the characters given.
std::vector<std::string> SplitAtCommas(std::string_view text, std::string_view trim);

}
