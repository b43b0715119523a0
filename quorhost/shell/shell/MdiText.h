// The text of an MDI window: elements separated by ";" outside quotes and brackets, each a
// layout element "{K, N, c1, c2, ...}", a pane clause (BROWSER, DIALOG, REPORT or OCX and
// its text, with an optional geometry "(x, y, cx, cy, style)" closing it) or a statement
// that runs as it is written.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace shell {

// The elements, trimmed of blanks and line breaks; empty ones are left out.
std::vector<std::string> SplitMdiElements(const std::string& text);

struct MdiLayout
{
    static constexpr int MaxCells = 16;
    // Below 0 the cells are rows, above 0 columns, 0 no splitter.
    std::int16_t kind = 0;
    // At most 16: a count of 0 ends the list, counts beyond 16 are not read.
    std::int32_t cellCount = 0;
    std::array<std::uint8_t, MaxCells> cellPanes{};
};

// True when the element is a layout element; the layout then holds what it says.
bool ParseMdiLayout(const std::string& element, MdiLayout& layout);

enum class PaneKind { Statement, Browser, Dialog, Report, Ocx };

struct PaneClause
{
    PaneKind kind = PaneKind::Statement;
    // The clause after its keyword (the geometry cut off); for a statement the whole
    // element as written.
    std::string text;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t cx = 200;
    std::int32_t cy = 180;
    std::uint32_t style = 0;
    // The pane's size: a width of 0 becomes 1, else a height of 0 becomes 1.
    std::int32_t Width() const { return cx == 0 ? 1 : cx; }
    std::int32_t Height() const { return cx != 0 && cy == 0 ? 1 : cy; }
};

// A pane clause by its keyword (a whole word at the start); any other element is a
// statement, left as it is.
PaneClause ParsePaneClause(const std::string& element);

}
