// The runtime's progress sink over the progress dialog.
#include "HostProgressSink_p.h"

#include <quorcore/CDlgProgress.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <functional>

namespace frame {
namespace {

bool OnGuiThread()
{
    QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

// The dialog is made and deleted in the GUI thread; a worker waits there for it.
void InGuiThread(const std::function<void()>& work)
{
    if (!QCoreApplication::instance() || OnGuiThread())
        work();
    else
        QMetaObject::invokeMethod(QCoreApplication::instance(), work,
                                  Qt::BlockingQueuedConnection);
}

}

// A worker inside a call waits for the GUI thread; so the GUI thread, waiting for the
// worker's call to end, serves its queued calls meanwhile instead of blocking.
class HostProgressSink::Lock
{
public:
    explicit Lock(HostProgressSink& sink) : m_sink(sink)
    {
        if (sink.m_owner.load() == std::this_thread::get_id())
            return;
        if (OnGuiThread()) {
            while (!sink.m_mutex.try_lock()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents);
                std::this_thread::yield();
            }
        } else {
            sink.m_mutex.lock();
        }
        sink.m_owner = std::this_thread::get_id();
        m_held = true;
    }
    ~Lock()
    {
        if (!m_held)
            return;
        m_sink.m_owner = std::thread::id();
        m_sink.m_mutex.unlock();
    }
    // False for a call made from the events a call of the same thread serves.
    bool Held() const { return m_held; }

private:
    HostProgressSink& m_sink;
    bool m_held = false;
};

HostProgressSink::HostProgressSink(QWidget* mainWindow) : m_mainWindow(mainWindow)
{
}

HostProgressSink::~HostProgressSink()
{
    const Lock lock(*this);
    Close();
}

int HostProgressSink::Begin(const ui::ProgressRecord& record)
{
    const Lock lock(*this);
    if (!lock.Held() || m_dialog)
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
    const Lock lock(*this);
    if (!lock.Held() || !m_dialog)
        return 0;
    if (text)
        m_dialog->SetText(text);
    m_dialog->OffsetPos(m_step);
    return 1;
}

int HostProgressSink::End()
{
    const Lock lock(*this);
    if (!lock.Held() || !m_dialog)
        return 0;
    Close();
    return 1;
}

int HostProgressSink::AskStop()
{
    const Lock lock(*this);
    if (!lock.Held())
        return 0;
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
