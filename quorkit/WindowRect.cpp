// Window rectangles in screen coordinates.
#include "WindowRect_p.h"

#include <QWidget>

namespace quorkit {

// Top-level frame geometry is already global; a child's origin must be mapped, its size kept.
QRect WindowRect(const QWidget& window)
{
    if (window.isWindow())
        return window.frameGeometry();
    return QRect(window.mapToGlobal(QPoint(0, 0)), window.size());
}

}
