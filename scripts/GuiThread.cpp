// Work of worker threads that needs the GUI thread.
#include "GuiThread_p.h"

#include <QCoreApplication>
#include <QThread>

namespace scripts {

// Without an application object any thread counts as the GUI thread, so the work runs in its
// caller.
bool IsGuiThread()
{
    QCoreApplication* application = QCoreApplication::instance();
    return application == nullptr || QThread::currentThread() == application->thread();
}

void RunOnGuiThread(const std::function<void()>& work)
{
    // A blocking queued call from the GUI thread to itself would deadlock.
    if (IsGuiThread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), work,
                              Qt::BlockingQueuedConnection);
}

}
