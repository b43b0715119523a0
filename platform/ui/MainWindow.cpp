// The application's main window, held weakly.
#include "ui/MainWindow.h"

#include <QPointer>
#include <QWidget>

#include <atomic>

namespace ui {
namespace {

// Holds the main window and its command router for the rest of the program; the window reads as
// null once destroyed.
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

namespace {

// Atomic for access from several threads, but not cleared when the router dies, unlike the window
// pointer.
std::atomic<CommandRouter*> g_mainRouter{nullptr};

}

void SetMainWindowRouter(CommandRouter* router)
{
    g_mainRouter = router;
}

CommandRouter* MainWindowRouter()
{
    return g_mainRouter;
}

}
