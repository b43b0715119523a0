// The runtime's progress sink: the libraries' long operations show their progress in the
// progress dialog with its "Стоп" button, one at a time, from any thread. The dialog lives
// on the interface thread: a worker's calls reach it through the application's hand-over.
// A call made from the events the dialog serves during another call of the same thread
// does nothing (0).
#pragma once
#include <ui/ProgressSink.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class CDlgProgress;
class QWidget;

namespace shell {
class HandOver;
}

namespace frame {

class HostProgressSink : public ui::ProgressSink
{
public:
    HostProgressSink(QWidget* mainWindow, shell::HandOver& handOver);
    // A dialog still shown goes with the sink.
    ~HostProgressSink() override;

    int Begin(const ui::ProgressRecord& record) override;
    int Step(const char* text) override;
    int End() override;
    int AskStop() override;

private:
    class Lock;
    // Closes and deletes the dialog on the interface thread; the caller holds the lock.
    void Close();
    // Runs the dialog's work on the interface thread; false when the hand-over is closed.
    bool OnDialog(const std::function<void()>& work);

    QWidget* m_mainWindow;
    shell::HandOver& m_handOver;
    std::mutex m_mutex;
    // The thread inside a call: a call from the dialog's own events during it is refused.
    std::atomic<std::thread::id> m_owner;
    std::unique_ptr<CDlgProgress> m_dialog;
    int m_step = 1;
};

}
