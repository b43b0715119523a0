// The display text of a stored hot key, shared by the runtime's menus and the designer, so
// that both name a key alike.
#pragma once
#include <cstdint>
#include <string>

namespace ui {

// A hot key holds a virtual-key code in its low byte and the modifiers as bit pairs in
// the next one (Ctrl 0x0300, Alt 0x0C00, Shift 0x3000; a modifier counts only with both
// of its bits). The text is "Ctrl+", "Alt+", "Shift+" as present, then the key's name
// (code page 1251); empty for 0, for no key and for a key without a name.
std::string HotKeyText(std::uint32_t hotKey);

}
