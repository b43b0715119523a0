// Positions of form and window items stored in character cells (one byte each) or in
// pixels at 100 % zoom, turned into pixel rectangles with the process's cell sizes.
#pragma once
#include <cstdint>

class QWidget;

struct FloatSize
{
    double cx = 0;
    double cy = 0;
};

struct CSize
{
    int cx = 0;
    int cy = 0;
};

struct CRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class sCharToRect
{
public:
    static constexpr std::uint8_t ByteForm = 4;
    static constexpr std::uint8_t WindowForm = 8;

    bool IsItWinCoord() const { return m_kind == WindowForm; }
    void SetWinCoord() { m_kind = WindowForm; }
    void SetByteCoord() { m_kind = ByteForm; }
    std::uint8_t Kind() const { return m_kind; }

    // Byte form: x, y, width, height in cells. Window form: left, top, right, bottom.
    void SetBytes(std::uint8_t x, std::uint8_t y, std::uint8_t width, std::uint8_t height);
    void SetWindow(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);

    // Byte form only; right and bottom carry the size, not the far edge.
    CRect& Rect(CRect& rect) const;
    // With `extents` the byte form's sizes become far edges.
    CRect& WinRect(CRect& rect, bool extents) const;
    void GetZoomCenter(int& first, int& second) const;

    // Pixels per cell of forms and of windows.
    static void SetSize(double cx, double cy);
    static void SetWinSize(double cx, double cy);
    // The cell of the window's font at the display zoom; unchanged when the window has no
    // font to measure.
    static void SetSize(const QWidget* window);

    static FloatSize m_float_size;
    static FloatSize m_win_size;
    static CSize m_size;
    // The user's display zoom in percent.
    static int s_size_x;
    static int s_size_y;

private:
    union {
        std::uint8_t bytes[4];
        std::int16_t window[4];
    } m_position = {};
    std::uint8_t m_kind = ByteForm;
};

class sCharToPointSize
{
public:
    sCharToPointSize() = default;
    sCharToPointSize(std::uint8_t x, std::uint8_t y, std::uint8_t width)
        : m_x(x), m_y(y), m_width(width)
    {
    }

    // `height` 0 takes the font cell's height. The limit forms read the width byte as a
    // number of lines and keep the caller's right as a width.
    CRect& Rect(CRect& rect, std::uint8_t height) const;
    CRect& WinRect(CRect& rect, std::uint8_t height) const;
    CRect& RectLimit(CRect& rect, std::uint8_t height) const;
    CRect& WinRectLimit(CRect& rect, std::uint8_t height) const;

private:
    std::uint8_t m_x = 0;
    std::uint8_t m_y = 0;
    std::uint8_t m_width = 0;
};
