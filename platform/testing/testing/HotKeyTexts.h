// The texts of stored hot keys, one table for every program that shows them (the runtime's
// menus and the designer's menu canvas), so that both name a key alike.
#pragma once
#include <cstdint>

namespace testsupport {

struct HotKeyTextCase
{
    std::uint32_t hotKey;
    const char* text;
};

inline constexpr HotKeyTextCase HotKeyTextCases[] = {
    {0, ""},
    {0x3300 | 0x74, "Ctrl+Shift+F5"},
    {0x0C00 | 'X', "Alt+X"},
    {0x3F00 | '1', "Ctrl+Alt+Shift+1"},
    {0x3341, "Ctrl+Shift+A"},
    {0x0100 | 0x74, "F5"},     // one bit of a pair is no modifier
    {0x1000 | 'Q', "Q"},
    {0x0300, ""},              // no key: no text
    {0x2E, "Del"},
    {0x0300 | 0x0D, "Ctrl+Return"},
    {0x60, "Num+0"},           // the number pad's own keys
    {0x87, "F24"},
};

}
