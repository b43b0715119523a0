// The layouts of the button lists and the tab strip.
#include "quorwidgets/ButtonLayout.h"

#include <algorithm>

namespace quorwidgets {

namespace {

// Computes layouts as plain values: each function works from its arguments alone and touches no
// window. ParseButtonTexts cuts a multi-line text into captions. GetItemSize chooses a grid for a
// number of buttons, and RadioCheckButtonRects must get that same number and grid to place the
// cells. ListButtonRects and AdjustRectTab work straight from a window rectangle. An empty result
// means there is nothing to place.
bool IsSeparator(char c)
{
    return c == '\r' || c == '\n' || c == '\t' || c == ' ';
}

}

// Separators are skipped at the start and after a line break, so blank lines and indents vanish:
// "A\r\n  B" gives "A" and "B". Blanks inside or at the end of a line stay.
std::vector<std::string> ParseButtonTexts(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size() && IsSeparator(text[at]))
        ++at;
    std::string line;
    // The empty test matters for the last call, when the text ended in a line break or held only
    // separators.
    const auto addLine = [&] {
        if (!line.empty())
            lines.push_back(line.substr(0, MaxButtonText));
        line.clear();
    };
    while (at < text.size()) {
        const char c = text[at];
        if (c == '\n' || c == '\r') {
            addLine();
            while (at < text.size() && IsSeparator(text[at]))
                ++at;
            continue;
        }
        line += c;
        ++at;
    }
    addLine();
    return lines;
}

ButtonCells GetItemSize(int buttonCount, QSize textSize, QSize client)
{
    ButtonCells cells;
    cells.cell = QSize(0, 0);
    if (buttonCount <= 0)
        return cells;
    int width = textSize.width() + 2 * EdgeSize + SmallIconSize;
    int height = textSize.height();
    const int clientWidth = client.width();
    const int clientHeight = client.height();
    cells.rows = buttonCount;
    cells.columns = 1;
    // One column is kept while it fits. Otherwise the buttons wrap: 7 buttons 20 high in a client
    // 50 high give 2 rows and 7 / 2 + 1 = 4 columns.
    if (clientHeight < height * buttonCount) {
        cells.rows = height > 0 ? clientHeight / height : 0;
        if (cells.rows > 1) {
            cells.columns = buttonCount / cells.rows + 1;
            width = std::max(width, clientWidth / cells.columns);
        } else {
            // Fewer than two rows fit, so one row shares the client width and is cut to the client
            // height.
            cells.rows = 1;
            cells.columns = buttonCount;
            width = clientWidth / buttonCount;
            height = std::min(height, clientHeight);
        }
    } else {
        width = std::max(width, clientWidth);
    }
    cells.cell = QSize(width, height);
    return cells;
}

std::vector<QRect> RadioCheckButtonRects(int buttonCount, const ButtonCells& cells,
                                         const QRect& listRect)
{
    std::vector<QRect> rects;
    if (buttonCount <= 0 || cells.rows <= 0)
        return rects;
    for (int index = 0; index < buttonCount; ++index) {
        // Cells fill down a column first: with 2 rows, index 3 lands in column 1, row 1.
        const int column = index / cells.rows;
        const int row = index % cells.rows;
        rects.emplace_back(listRect.left() + column * cells.cell.width(),
                           listRect.top() + row * cells.cell.height(), cells.cell.width(),
                           cells.cell.height());
    }
    return rects;
}

std::vector<QRect> ListButtonRects(int buttonCount, const QRect& windowRect, int orientation)
{
    std::vector<QRect> rects;
    if (buttonCount <= 0)
        return rects;
    const QRect inner = windowRect.adjusted(2 * EdgeSize, 2 * EdgeSize, -2 * EdgeSize,
                                            -2 * EdgeSize);
    // Auto goes horizontal once a button's share of the height is no more than half a small icon.
    if (orientation == OrientationAuto)
        orientation = SmallIconSize / 2 >= inner.height() / buttonCount ? OrientationHorizontal
                                                                        : OrientationVertical;
    if (orientation == OrientationVertical) {
        const int height = inner.height() / buttonCount;
        for (int index = 0; index < buttonCount; ++index)
            rects.emplace_back(inner.left(), inner.top() + index * height, inner.width(), height);
    } else if (orientation == OrientationHorizontal) {
        const int width = inner.width() / buttonCount;
        for (int index = 0; index < buttonCount; ++index)
            rects.emplace_back(inner.left() + index * width, inner.top(), width, inner.height());
    }
    return rects;
}

QRect AdjustRectTab(const QRect& client, const QRect& firstTab, const QRect& lastTab,
                    TabSides sides)
{
    const QRect inner = client.adjusted(EdgeSize, EdgeSize, -EdgeSize, -EdgeSize);
    // Taking both end tabs covers their full extent whichever of them comes first.
    const int minLeft = std::min(firstTab.left(), lastTab.left());
    const int minTop = std::min(firstTab.top(), lastTab.top());
    const int maxRight = std::max(firstTab.right() + 1, lastTab.right() + 1);
    const int maxBottom = std::max(firstTab.bottom() + 1, lastTab.bottom() + 1);
    // Edges as the window system counts them: right and bottom are one past.
    int left = inner.left();
    int top = inner.top();
    int right = inner.right() + 1;
    int bottom = inner.bottom() + 1;
    if (sides.vertical) {
        if (sides.right)
            left = right - (maxRight - minLeft) - EdgeSize;
        else
            right = left + (maxRight - minLeft) + EdgeSize;
    } else {
        if (sides.bottom)
            top = bottom - (maxBottom - minTop) - EdgeSize;
        else
            bottom = top + (maxBottom - minTop) + EdgeSize;
    }
    // QRect's corner constructor takes the last pixel inside, hence the minus one.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

}
