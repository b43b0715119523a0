// The runtime's progress sink over the progress dialog.
#include "HostProgressSink_p.h"

#include <quorcore/CDlgProgress.h>
#include <shell/HandOver.h>

#include <QCoreApplication>

namespace frame {

// A worker inside a call waits for the interface thread; so the interface thread, waiting
// for the worker's call to end, serves what is handed over meanwhile instead of blocking.
class HostProgressSink::Lock
{
public:
    explicit Lock(HostProgressSink& sink) : m_sink(sink)
    {
        if (sink.m_owner.load() == std::this_thread::get_id())
            return;
        if (sink.m_handOver.OnInterfaceThread()) {
            while (!sink.m_mutex.try_lock()) {
                sink.m_handOver.Serve();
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

HostProgressSink::HostProgressSink(QWidget* mainWindow, shell::HandOver& handOver)
    : m_mainWindow(mainWindow), m_handOver(handOver)
{
}

bool HostProgressSink::OnDialog(const std::function<void()>& work)
{
    return m_handOver.Run(work);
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
    const bool forInterface = m_handOver.OnInterfaceThread();
    const bool shown = OnDialog([this, &record, forInterface] {
        m_dialog = std::make_unique<CDlgProgress>(m_mainWindow, true);
        m_dialog->Show(forInterface);
        m_dialog->SetCaption(record.text.c_str());
        // The bar runs from 0 over the record's span; an empty span leaves the dialog's own.
        m_dialog->SetRange(record.upper - record.lower);
    });
    if (!shown || !m_dialog)
        return 0;
    m_step = record.step;
    return 1;
}

int HostProgressSink::Step(const char* text)
{
    const Lock lock(*this);
    if (!lock.Held() || !m_dialog)
        return 0;
    return OnDialog([this, text] {
               if (text)
                   m_dialog->SetText(text);
               m_dialog->OffsetPos(m_step);
           })
               ? 1
               : 0;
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
    bool stop = false;
    if (!OnDialog([this, &stop] { stop = m_dialog->GetStopFlag(); }) || !stop)
        return 0;
    Close();
    return 1;
}

void HostProgressSink::Close()
{
    if (!m_dialog)
        return;
    // After shut-down closed the hand-over the dialog stays until the sink goes, which
    // happens on the interface thread.
    OnDialog([this] {
        m_dialog->Hide();
        m_dialog.reset();
    });
}

}
