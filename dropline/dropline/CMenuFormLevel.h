// One node of the menu canvas: an entry of a menu (item, group, separator) or a box that
// holds entries (the menu bar or a submenu), with its stored record and its place.
#pragma once
#include <stockroom/BRMenuForm.h>

#include <QImage>

#include <cstdint>
#include <memory>
#include <vector>

// Rectangles as the window system keeps them: right and bottom lie just outside.
struct LevelRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    void Offset(int dx, int dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    bool operator==(const LevelRect&) const = default;
};

class CMenuFormLevel
{
public:
    enum Type : std::int32_t { Item = 0, Box = 1, Group = 2, Separator = 3 };
    enum Orientation : std::int32_t { Bar = 1, Popup = 2 };

    CMenuFormLevel(Type type, Orientation orientation, RIMenuItemForm record = {});
    ~CMenuFormLevel();
    CMenuFormLevel(const CMenuFormLevel&) = delete;
    CMenuFormLevel& operator=(const CMenuFormLevel&) = delete;

    // A copy of type, orientation, placeholder flag, rectangle, record and children; the
    // picture moves to the copy (this node reads its own again on the next refresh). Open
    // and visible flags and the key column start cleared.
    std::unique_ptr<CMenuFormLevel> Copy();

    bool IsEntry() const { return m_type != Box; }
    CMenuFormLevel& AddChild(std::unique_ptr<CMenuFormLevel> child);
    CMenuFormLevel& InsertChild(std::size_t index, std::unique_ptr<CMenuFormLevel> child);
    void RemoveChild(std::size_t index);

    Type m_type;
    Orientation m_orientation;
    bool m_open = false;
    bool m_visible = false;
    bool m_placeholder = false;
    LevelRect m_rect;
    RIMenuItemForm m_record;
    int m_keyColumn = 0;
    // The entry's 16 x 16 picture; null until read.
    QImage m_picture;
    std::vector<std::unique_ptr<CMenuFormLevel>> m_children;
};
