// The controls' resources in the resource chain, and colours of the settings.
#include "ControlsResources_p.h"

#include <shell/CLaunchpadApp.h>
#include <text/CaseRules.h>
#include <ui/Resources.h>

namespace controls {

// Gives the controls their resource module and turns the settings' colour numbers and comma lists
// into usable values. The module is built on the first call and is the same object for every later
// caller.
ui::ResourceModule& Resources()
{
    static ui::ResourceModule module("QuorHostControls", QStringLiteral(":/quorhost-controls"));
    return module;
}

COLORREF ProfileColor(std::uint32_t number, const char* defaultText, int fallback)
{
    // The application's table has precedence; the mask keeps the three colour bytes and clears the
    // top one.
    if (CLaunchpadApp* app = CLaunchpadApp::App())
        return app->GetProfileColor(number, defaultText) & 0xFFFFFF;
    if (number >= 1 && number <= 255)
        return GetSysColor(fallback);
    // Written as 0xRRGGBB.
    return RGB((number >> 16) & 0xFF, (number >> 8) & 0xFF, number & 0xFF);
}

COLORREF ColourOfNumber(std::uint32_t number)
{
    return ProfileColor(number, nullptr, COLOR_WINDOW);
}

bool UseWindowsColors()
{
    return (CLaunchpadApp::s_use_windows_color & 0x1) != 0;
}

std::vector<std::string> SplitAtCommas(std::string_view text, std::string_view trim)
{
    // Empty pieces are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty
    // piece.
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        std::string piece(text.substr(start, comma == std::string_view::npos
                                                 ? std::string_view::npos
                                                 : comma - start));
        text::Trim(piece, trim);
        pieces.push_back(std::move(piece));
        if (comma == std::string_view::npos)
            return pieces;
        start = comma + 1;
    }
}

}
