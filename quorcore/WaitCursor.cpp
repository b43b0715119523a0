// The wait cursor, shown only by the thread of the windows of a program that has them.
#include "WaitCursor_p.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace quorcore {

WaitCursor::WaitCursor()
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (application && QThread::currentThread() == application->thread()) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_shown = true;
    }
}

WaitCursor::~WaitCursor()
{
    if (m_shown)
        QGuiApplication::restoreOverrideCursor();
}

}
