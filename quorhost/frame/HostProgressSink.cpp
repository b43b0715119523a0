// The runtime's progress sink over the progress dialog.
#include "HostProgressSink_p.h"

#include <quorcore/CDlgProgress.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <functional>

namespace frame {
namespace {

// The dialog is made and deleted in the GUI thread; a worker waits there for it.
void InGuiThread(const std::function<void()>& work)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread())
        work();
    else
        QMetaObject::invokeMethod(application, work, Qt::BlockingQueuedConnection);
}

}

HostProgressSink::HostProgressSink(QWidget* mainWindow) : m_mainWindow(mainWindow)
{
}

HostProgressSink::~HostProgressSink()
{
    const std::lock_guard lock(m_mutex);
    Close();
}

int HostProgressSink::Begin(const ui::ProgressRecord& record)
{
    const std::lock_guard lock(m_mutex);
    if (m_dialog)
        return 0;
    InGuiThread([this] { m_dialog = std::make_unique<CDlgProgress>(m_mainWindow, true); });
    m_dialog->Show();
    m_dialog->SetCaption(record.text.c_str());
    // The bar runs from 0 over the record's span; an empty span leaves the dialog's own.
    m_dialog->SetRange(record.upper - record.lower);
    m_step = record.step;
    return 1;
}

int HostProgressSink::Step(const char* text)
{
    const std::lock_guard lock(m_mutex);
    if (!m_dialog)
        return 0;
    if (text)
        m_dialog->SetText(text);
    m_dialog->OffsetPos(m_step);
    return 1;
}

int HostProgressSink::End()
{
    const std::lock_guard lock(m_mutex);
    if (!m_dialog)
        return 0;
    Close();
    return 1;
}

int HostProgressSink::AskStop()
{
    const std::lock_guard lock(m_mutex);
    if (!m_dialog)
        return 1;
    if (!m_dialog->GetStopFlag())
        return 0;
    Close();
    return 1;
}

void HostProgressSink::Close()
{
    if (!m_dialog)
        return;
    m_dialog->Hide();
    InGuiThread([this] { m_dialog.reset(); });
}

}
