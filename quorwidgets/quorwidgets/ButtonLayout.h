// The layouts of the designer's button lists and tab strip, as plain functions: the texts
// of a button list, the cells of a radio or check list, the buttons of a strip and the
// place of the tab headers.
#pragma once
#include <QRect>
#include <QSize>

#include <string>
#include <string_view>
#include <vector>

namespace quorwidgets {

// The window system's metrics the layouts use.
inline constexpr int SmallIconSize = 16;   // SM_CXSMICON, SM_CYSMICON
inline constexpr int EdgeSize = 2;         // SM_CXEDGE, SM_CYEDGE
// A button list holds at most this many buttons; a button line at most this many
// characters (the rest of a longer line is cut).
inline constexpr int MaxListButtons = 32;
inline constexpr std::size_t MaxButtonText = 255;

// One button per non-empty line; separators (CR, LF, tab, blank) before a line are
// skipped, blanks inside and at the end of a line stay.
std::vector<std::string> ParseButtonTexts(std::string_view text);

struct ButtonCells
{
    int rows = 0;
    int columns = 0;
    QSize cell;
};

// The cell size of a radio or check list: `textSize` the widest and tallest button text,
// `client` the list's client size.
ButtonCells GetItemSize(int buttonCount, QSize textSize, QSize client);
// Every button's rectangle, column by column from the list's top left corner.
std::vector<QRect> RadioCheckButtonRects(int buttonCount, const ButtonCells& cells,
                                         const QRect& listRect);

// Placements of a button strip.
enum eOrientation { OrientationVertical = 0, OrientationHorizontal = 1, OrientationAuto = 2 };
// The strip's buttons inside its window rectangle; empty for a placement that leaves the
// buttons where they are.
std::vector<QRect> ListButtonRects(int buttonCount, const QRect& windowRect, int orientation);

// The tab strip's tab control: only as large as its headers, at the side they are on.
struct TabSides
{
    bool vertical = false;
    bool right = false;
    bool bottom = false;
};
QRect AdjustRectTab(const QRect& client, const QRect& firstTab, const QRect& lastTab,
                    TabSides sides);

}
