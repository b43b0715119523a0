// The cells of a workbook as its writer and its reader share them.
#pragma once
#include "office/Workbook.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace office {

// The sheet's limits, as spreadsheet programs have them.
inline constexpr int MaximumRow = 1048576;
// The last column is "XFD": (24 * 26 + 6) * 26 + 4 = 16384.
inline constexpr int MaximumColumn = 16384;

struct Workbook::Impl
{
    struct Cell
    {
        enum class Kind { None, Text, Number } kind = Kind::None;
        std::string text;
        double number = 0;
        // An index into fonts, as StyleOf returns it. The reader leaves it at 0, the default font.
        int style = 0;
    };
    std::string sheetName;
    std::map<std::pair<int, int>, Cell> cells;   // (row, column): in the sheet's order
    // Entry 0 exists from the start, so a cell with style 0 has a font.
    std::vector<Font> fonts{Font{DefaultFace, DefaultSize, false}};
    std::map<int, std::string> columnFormats;
    std::map<int, double> columnWidths;
    struct Fill
    {
        int firstColumn;
        int lastColumn;
        std::uint32_t rgb;
    };
    std::map<int, Fill> rowFills;
    std::map<int, int> rowLevels;
    bool summaryAbove = false;
    struct Chart
    {
        std::string title;
        int firstRow, lastRow, firstColumn, lastColumn;
    };
    std::vector<Chart> charts;

    // Fills in the default face and size before comparing, so an empty Font gives 0 rather than a
    // second copy of the default. New fonts go to the end, which keeps indexes given out earlier
    // valid.
    int StyleOf(const Font& font)
    {
        Font resolved = font;
        if (resolved.face.empty())
            resolved.face = DefaultFace;
        if (resolved.size <= 0)
            resolved.size = DefaultSize;
        for (std::size_t i = 0; i < fonts.size(); ++i)
            if (fonts[i] == resolved)
                return static_cast<int>(i);
        fonts.push_back(resolved);
        return static_cast<int>(fonts.size() - 1);
    }
};

}
