// What the administration's dialogs with a status bar share: the bar along the bottom edge
// and the controls' update paced on idle.
#pragma once
#include <QElapsedTimer>
#include <QWidget>

namespace admin::detail {

constexpr int DialogStatusBarHeight = 20;

// Lays `bar` (none: nothing) along the bottom edge of `dialog`.
inline void PlaceDialogStatusBar(const QWidget& dialog, QWidget* bar)
{
    if (bar)
        bar->setGeometry(0, dialog.height() - DialogStatusBarHeight, dialog.width(),
                         DialogStatusBarHeight);
}

// True, the clock started again, when `intervalMs` has passed since the last true one.
inline bool UpdateDue(QElapsedTimer& last, int intervalMs)
{
    if (last.isValid() && last.elapsed() < intervalMs)
        return false;
    last.start();
    return true;
}

}
