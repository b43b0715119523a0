// The watchdog thread and the keys it reads.
#include "shell/Watchdog.h"

#include <interpreter/sXSet.h>

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

namespace shell {

SeenKeys::SeenKeys()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

SeenKeys::~SeenKeys()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

HeldKeys SeenKeys::Held() const
{
    return {m_f8.load(), m_ctrl.load(), m_shift.load()};
}

bool SeenKeys::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const bool press = event->type() == QEvent::KeyPress;
        // A held key repeats as release and press pairs: the release is not the key's end.
        if (!press && key->isAutoRepeat())
            break;
        switch (key->key()) {
        case Qt::Key_F8:
            m_f8 = press;
            m_ctrl = (key->modifiers() & Qt::ControlModifier) != 0;
            m_shift = (key->modifiers() & Qt::ShiftModifier) != 0;
            break;
        case Qt::Key_Control:
            m_ctrl = press;
            break;
        case Qt::Key_Shift:
            m_shift = press;
            break;
        default:
            break;
        }
        break;
    }
    case QEvent::ApplicationDeactivate:
        // Keys released in another program's window never reach this one.
        m_f8 = false;
        m_ctrl = false;
        m_shift = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

Watchdog::Watchdog(KeySource keys, Timing timing) : m_keys(std::move(keys)), m_timing(timing) {}

Watchdog::~Watchdog()
{
    Stop();
}

void Watchdog::Start()
{
    if (m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = false;
        m_alive = false;
    }
    m_thread = std::thread([this] { Run(); });
}

void Watchdog::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void Watchdog::SignalAlive()
{
    {
        std::lock_guard lock(m_mutex);
        m_alive = true;
    }
    m_wake.notify_all();
}

Watchdog::Wake Watchdog::Wait(std::optional<std::chrono::milliseconds> timeOut)
{
    std::unique_lock lock(m_mutex);
    const auto signalled = [this] { return m_stop || m_alive; };
    if (timeOut) {
        if (!m_wake.wait_for(lock, *timeOut, signalled))
            return Wake::TimeOut;
    } else {
        m_wake.wait(lock, signalled);
    }
    // The stop event comes first in the wait list and is never consumed.
    if (m_stop)
        return Wake::Stop;
    m_alive = false;
    return Wake::Alive;
}

void Watchdog::Run()
{
    std::optional<std::chrono::milliseconds> timeOut;
    for (;;) {
        const Wake wake = Wait(timeOut);
        if (wake == Wake::Stop)
            return;
        if (wake == Wake::Alive) {
            timeOut = m_timing.idleLimit;
            continue;
        }
        // The interface thread has not been idle for the idle limit.
        const SQLHSTMT running = sXSet::GetRunningStatement();
        while (running && running == sXSet::GetRunningStatement()) {
            const Wake inner = Wait(m_timing.poll);
            if (inner == Wake::Stop)
                return;
            if (inner == Wake::Alive)
                break;
            const HeldKeys held = m_keys();
            if (held.f8 && !held.ctrl && !held.shift && sXSet::CancelIfRunning(running)) {
                timeOut.reset();
                ++m_cancelled;
                break;
            }
        }
    }
}

}
