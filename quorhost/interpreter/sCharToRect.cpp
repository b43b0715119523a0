// Character-cell and window-coordinate positions turned into pixel rectangles.
#include "interpreter/sCharToRect.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>
#include <cmath>

// Turns positions in character cells or window units into pixel rectangles by scaling them with
// static cell sizes and zoom percentages. These are shared by all objects, so SetSize and
// SetWinSize take effect on the next conversion and must run before it. The Rect methods scale by
// m_float_size and the WinRect ones by m_win_size, while m_size supplies a line height when the
// caller passes zero. Results are written into the caller's rectangle, which is also returned.
FloatSize sCharToRect::m_float_size;
FloatSize sCharToRect::m_win_size;
CSize sCharToRect::m_size;
int sCharToRect::s_size_x = 100;
int sCharToRect::s_size_y = 100;

namespace {

int Round(double value)
{
    return static_cast<int>(std::floor(value + 0.5));
}

// Gives one less than Round for the same value: 16.0 becomes 15, and 16.5 becomes 16.
int Shrink(double value)
{
    return static_cast<int>(std::floor(value - 0.5));
}

// A form's first row and column start one pixel in.
int AtLeastOne(int value)
{
    return value <= 0 ? value + 1 : value;
}

// A zoom of 100 bypasses Shrink, which would otherwise take a pixel off: 200 stays 200, while 10
// at 150 percent gives 15.0 and then 14.
int Zoomed(int value, int zoom)
{
    return zoom == 100 ? value : Shrink(zoom / 100.0 * value);
}

}

void sCharToRect::SetBytes(std::uint8_t x, std::uint8_t y, std::uint8_t width,
                           std::uint8_t height)
{
    m_position.bytes[0] = x;
    m_position.bytes[1] = y;
    m_position.bytes[2] = width;
    m_position.bytes[3] = height;
    m_kind = ByteForm;
}

void sCharToRect::SetWindow(std::int16_t left, std::int16_t top, std::int16_t right,
                            std::int16_t bottom)
{
    m_position.window[0] = left;
    m_position.window[1] = top;
    m_position.window[2] = right;
    m_position.window[3] = bottom;
    m_kind = WindowForm;
}

// Bytes 2 and 3 are scaled alone, without adding the origin, so right and bottom do not depend on
// x and y. Cell counts above 100 count as 100.
CRect& sCharToRect::Rect(CRect& rect) const
{
    const auto cells = [this](int i) { return std::min<int>(m_position.bytes[i], 100); };
    rect.left = AtLeastOne(Round(cells(0) * m_float_size.cx));
    rect.top = AtLeastOne(Round(cells(1) * m_float_size.cy));
    rect.right = Shrink(cells(2) * m_float_size.cx);
    rect.bottom = Shrink(cells(3) * m_float_size.cy);
    return rect;
}

// Window coordinates use only the zoom and ignore extents. For bytes, extents makes the last two
// sizes relative to the origin: x 10, width 20 and cx 7.5 give left 75 and right 225.
CRect& sCharToRect::WinRect(CRect& rect, bool extents) const
{
    if (IsItWinCoord()) {
        rect.left = Zoomed(m_position.window[0], s_size_x);
        rect.right = Zoomed(m_position.window[2], s_size_x);
        rect.top = Zoomed(m_position.window[1], s_size_y);
        rect.bottom = Zoomed(m_position.window[3], s_size_y);
        return rect;
    }
    const int x = m_position.bytes[0];
    const int y = m_position.bytes[1];
    const int width = m_position.bytes[2] + (extents ? x : 0);
    const int height = m_position.bytes[3] + (extents ? y : 0);
    rect.left = Round(x * m_win_size.cx);
    rect.top = Round(y * m_win_size.cy);
    rect.right = Round(width * m_win_size.cx);
    rect.bottom = Round(height * m_win_size.cy);
    return rect;
}

// Writes at most one of the outputs, and neither when top is nonzero, so the caller must
// initialise both.
void sCharToRect::GetZoomCenter(int& first, int& second) const
{
    const int left = IsItWinCoord() ? m_position.window[0] : m_position.bytes[0];
    const int top = IsItWinCoord() ? m_position.window[1] : m_position.bytes[1];
    if (top != 0)
        return;
    if (left == 1)
        first = 1;
    else if (left == 0)
        second = 1;
}

void sCharToRect::SetSize(double cx, double cy)
{
    m_float_size = {cx, cy};
}

void sCharToRect::SetWinSize(double cx, double cy)
{
    m_win_size = {cx, cy};
}

// Sets only m_size; a null window or unusable metrics keep the previous value.
void sCharToRect::SetSize(const QWidget* window)
{
    if (!window)
        return;
    const QFontMetrics metrics(window->font());
    if (metrics.averageCharWidth() <= 0 || metrics.height() <= 0)
        return;
    m_size.cx = Shrink(metrics.averageCharWidth() * s_size_x / 100.0);
    m_size.cy = Shrink((metrics.height() + metrics.leading()) * s_size_y / 100.0);
}

CRect& sCharToPointSize::Rect(CRect& rect, std::uint8_t height) const
{
    const FloatSize& cell = sCharToRect::m_float_size;
    const int h = height ? height : sCharToRect::m_size.cy;
    // An origin above 100 falls back to 0, whereas the width is capped at 100.
    const int x = m_x > 100 ? 0 : m_x;
    const int y = m_y > 100 ? 0 : m_y;
    const int width = std::min<int>(m_width, 100);
    rect.left = AtLeastOne(Round(x * cell.cx));
    rect.top = AtLeastOne(Round(y * cell.cy));
    rect.bottom = rect.top + h;
    rect.right = rect.left + Shrink(width * cell.cx);
    return rect;
}

CRect& sCharToPointSize::WinRect(CRect& rect, std::uint8_t height) const
{
    const FloatSize& cell = sCharToRect::m_win_size;
    const int h = height ? height : sCharToRect::m_size.cy;
    rect.left = Round(m_x * cell.cx);
    rect.top = Round(m_y * cell.cy);
    rect.bottom = rect.top + h;
    rect.right = rect.left + Shrink(m_width * cell.cx);
    return rect;
}

// Here m_width counts lines, with values below 4 meaning 15. The caller must put the pixel width
// in rect.right beforehand, because left is added to it; reusing the result would add left again.
CRect& sCharToPointSize::RectLimit(CRect& rect, std::uint8_t height) const
{
    const FloatSize& cell = sCharToRect::m_float_size;
    const int x = m_x > 100 ? 0 : m_x;
    const int y = m_y > 100 ? 0 : m_y;
    int lines = m_width < 4 ? 15 : m_width;
    lines = std::min(lines, 100);
    const double lineHeight = height ? height : cell.cy;
    rect.left = Round(x * cell.cx);
    rect.top = Round(y * cell.cy);
    rect.bottom = rect.top + Shrink(lines * lineHeight);
    rect.right += rect.left;
    return rect;
}

// Unlike RectLimit, this multiplies whole-pixel line heights and caps neither origin nor lines.
CRect& sCharToPointSize::WinRectLimit(CRect& rect, std::uint8_t height) const
{
    const FloatSize& cell = sCharToRect::m_win_size;
    const int lines = m_width < 4 ? 15 : m_width;
    const int h = height ? height : sCharToRect::m_size.cy;
    rect.left = Round(m_x * cell.cx);
    rect.top = Round(m_y * cell.cy);
    rect.bottom = rect.top + lines * h;
    rect.right += rect.left;
    return rect;
}
