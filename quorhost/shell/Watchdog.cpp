// The watchdog thread and the keys it reads.
#include "shell/Watchdog.h"

#include "shell/CqrnVBScript.h"

#include <interpreter/sXSet.h>

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

#include <utility>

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

void Watchdog::Start(sThreadArray& threads)
{
    if (m_running)
        return;
    m_threads = &threads;
    m_watched = std::this_thread::get_id();
    m_alive.Reset();
    m_running = true;
    // Once it says it has ended the watchdog may go at once: the thread then uses only the
    // list it captured.
    threads.Add(ThreadName, [this, list = &threads](sThreadStruct& record) {
        Run(record);
        m_running = false;
        list->RemoveSelf(record);
    });
}

void Watchdog::Stop()
{
    // Whether or not the thread still runs: a stop that came from elsewhere leaves it
    // ending, and it is waited for while its record is still listed.
    if (sThreadArray* threads = std::exchange(m_threads, nullptr))
        threads->killThread(ThreadName);
    m_running = false;
}

void Watchdog::SignalAlive()
{
    SetNow(m_lastAlive);
    m_alive.Set();
}

Watchdog::Wake Watchdog::Wait(sThreadStruct& record,
                              std::optional<std::chrono::milliseconds> timeOut)
{
    // The stop event comes first in the wait list.
    switch (WaitForAny({&record.StopEvent(), &m_alive}, timeOut)) {
    case 0: return Wake::Stop;
    case 1: return Wake::Alive;
    default: return Wake::TimeOut;
    }
}

void Watchdog::Run(sThreadStruct& record)
{
    std::optional<std::chrono::milliseconds> timeOut;
    for (;;) {
        const Wake wake = Wait(record, timeOut);
        if (wake == Wake::Stop)
            return;
        if (wake == Wake::Alive) {
            timeOut = m_timing.idleLimit;
            continue;
        }
        // The interface thread has not been idle for the idle limit: until it is, the keys
        // count at every poll, whichever of its statements runs then (a write tried again
        // while its row is locked runs one statement after another, with pauses between).
        for (;;) {
            const Wake inner = Wait(record, m_timing.poll);
            if (inner == Wake::Stop)
                return;
            if (inner == Wake::Alive)
                break;
            const HeldKeys held = m_keys();
            const SQLHSTMT running = sXSet::GetRunningStatement(m_watched);
            // A script engine running on the interface thread is interrupted alike.
            if (held.f8 && !held.ctrl && !held.shift
                && ((running && sXSet::CancelIfRunning(m_watched, running))
                    || (!running && CqrnVBScript::InterruptRunning(m_watched)))) {
                SetNow(m_lastCancel);
                timeOut.reset();
                ++m_cancelled;
                break;
            }
        }
    }
}

}
