// A rectangle by its four edges, right and bottom outside it as the window system keeps
// them, for the layout arithmetic of resizable dialogs.
#pragma once
#include <QRect>

namespace quorcore {

struct Edges
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static Edges Of(const QRect& rect)
    {
        return {rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()};
    }
    QRect Rect() const { return QRect(left, top, right - left, bottom - top); }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

}
