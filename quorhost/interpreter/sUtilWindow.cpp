// Stretching a window to its parent's edges.
#include "interpreter/sUtil.h"

#include <QWidget>

// The anchor bits leave the flags while resize runs and return afterwards, so a nested call with
// the same flags finds no anchor and stops.
void sUtil::OnSizeXY(QWidget* window, std::uint32_t& flags)
{
    constexpr std::uint32_t Right = 0x1000;
    constexpr std::uint32_t Bottom = 0x2000;
    constexpr int Inside = 2;
    constexpr int Smallest = 17;
    const std::uint32_t anchors = flags & (Right | Bottom);
    if (!window || !anchors)
        return;
    QWidget* parent = window->parentWidget();
    if (!parent)
        return;
    flags &= ~(Right | Bottom);
    const QRect area = parent->contentsRect();
    const QRect place = window->geometry();
    int width = place.width();
    int height = place.height();
    // A parent area 400 wide from x 0 and a window at left 10 give 400 - 2 - 10 = 388.
    if (anchors & Right)
        width = area.x() + area.width() - Inside - place.left();
    if (anchors & Bottom)
        height = area.y() + area.height() - Inside - place.top();
    // If either side would be 17 or less, neither is changed.
    if (width > Smallest && height > Smallest) {
        window->resize(width, height);
        window->update();
    }
    flags |= anchors;
}
