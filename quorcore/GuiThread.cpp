// Queued calls into the GUI thread and the pending events of a busy one.
#include "GuiThread_p.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace quorcore {

bool IsGuiThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return !application || QThread::currentThread() == application->thread();
}

void RunInThreadOf(QObject& context, const std::function<void()>& work)
{
    if (QThread::currentThread() == context.thread())
        work();
    else
        QMetaObject::invokeMethod(&context, work, Qt::BlockingQueuedConnection);
}

void ServePendingEvents()
{
    if (QCoreApplication::instance() && IsGuiThread())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}
