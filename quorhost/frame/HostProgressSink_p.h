// The runtime's progress sink: the libraries' long operations show their progress in the
// progress dialog with its "Стоп" button, one at a time, from any thread.
#pragma once
#include <ui/ProgressSink.h>

#include <memory>
#include <mutex>

class CDlgProgress;
class QWidget;

namespace frame {

class HostProgressSink : public ui::ProgressSink
{
public:
    explicit HostProgressSink(QWidget* mainWindow);
    // A dialog still shown goes with the sink.
    ~HostProgressSink() override;

    int Begin(const ui::ProgressRecord& record) override;
    int Step(const char* text) override;
    int End() override;
    int AskStop() override;

private:
    // Closes and deletes the dialog in the GUI thread; the caller holds the lock.
    void Close();

    QWidget* m_mainWindow;
    std::mutex m_mutex;
    std::unique_ptr<CDlgProgress> m_dialog;
    int m_step = 1;
};

}
