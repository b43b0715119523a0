// The layout text of a browser opened without a stored object (the script variable
// _BRWRESOURCE): an optional "ver=4011;", the header
// "(x,y,w,h,T),G,M,dialog,menu,statusline,treewidth,{help};" and the items "L,{...};"
// (link SQL), "T,{top;bottom};", "E,{...};" (end script), "M,{...};" (context menu) and
// "C,{'title',option,width;...};" (columns). Reading is pure: nothing is looked up.
#pragma once
#include <stockroom/BRBrowserForm.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CBRBrowser;

namespace browsers {

struct BrowserLayout
{
    // A text without "ver=4011" is legacy: its tuple is (x, y, lines, width, type) in
    // character cells; a current one's is (x, y, width, height, type) in pixels.
    bool legacy = false;
    std::array<std::int32_t, 5> tuple{0, 0, 80, 3, 0};
    std::uint32_t style = 0;          // G
    std::uint32_t commandMask = 0x8;  // M; splitting is never offered (0x8 always set)
    std::string dialog;
    std::string menu;
    std::string statusLine;
    std::uint8_t treeWidth = 0;
    // The help object's name without its braces; the caller looks its id up.
    std::string help;
    // Whether items followed the header; only then the type byte and the tree width hold.
    bool hasItems = false;
    std::uint8_t windowType = 0;  // bit 0x10 cleared
    std::string linkSql;          // L
    std::string topSql;           // T before its first ";"
    std::string bottomSql;        // T after it
    std::string endScript;        // E
    std::string contextMenu;      // M
    // Each column's option keeps its low 8 bits; a width above 255 is 255, below 0 is 0.
    std::vector<RIBColForm> columns;
};

// Reads the text; sException 824 for a brace left open in an item or in {help}.
BrowserLayout ParseBrowserLayout(std::string_view text);

// Fills the browser item: the rectangle (current: (0, 0, w, h), placement 5; legacy: the
// cells through the form rectangle rule, the size mode of the item), the words, names,
// texts 2 to 6 and the columns (appended). The help id is left to the caller.
void ApplyBrowserLayout(const BrowserLayout& layout, CBRBrowser& item);

}
