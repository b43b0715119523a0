// The application's main window, held weakly.
#include "ui/MainWindow.h"

#include <QPointer>
#include <QWidget>

namespace ui {
namespace {

QPointer<QWidget>& MainWindowHolder()
{
    static QPointer<QWidget> window;
    return window;
}

}

void SetMainWindow(QWidget* window)
{
    MainWindowHolder() = window;
}

QWidget* MainWindow()
{
    return MainWindowHolder().data();
}

}
