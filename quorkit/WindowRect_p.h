// A window's rectangle in screen coordinates, as the window system gives it: a top-level
// window with its frame, a child window as it lies on the screen.
#pragma once
#include <QRect>

class QWidget;

namespace quorkit {

QRect WindowRect(const QWidget& window);

}
