// The watchdog: a thread of its own that lets the user cancel a statement that keeps the
// interface thread from being idle. Once the interface thread has not signalled being idle
// for the idle limit (5 s), and until it does, F8 held without Ctrl and Shift cancels the
// running statement that the interface thread published under the ODBC lock (never another
// thread's).
#pragma once
#include <QObject>

#include <shell/sThreadArray.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

class QEvent;

namespace shell {

struct HeldKeys
{
    bool f8 = false;
    bool ctrl = false;
    bool shift = false;
};

// A key is held when either source saw it held.
inline HeldKeys operator|(const HeldKeys& left, const HeldKeys& right)
{
    return {left.f8 || right.f8, left.ctrl || right.ctrl, left.shift || right.shift};
}

// The keys as the interface thread saw them, kept by an application event filter in
// atomics the watchdog reads: a key held when the interface thread blocks stays held.
// Auto-repeat releases are no releases; the application losing focus lets all go.
class SeenKeys : public QObject
{
public:
    // Installs itself on the application.
    SeenKeys();
    ~SeenKeys() override;
    HeldKeys Held() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::atomic<bool> m_f8{false};
    std::atomic<bool> m_ctrl{false};
    std::atomic<bool> m_shift{false};
};

// How long the interface thread may stay busy before F8 counts, and how often the keys
// are looked at then.
struct WatchdogTiming
{
    std::chrono::milliseconds idleLimit{5000};
    std::chrono::milliseconds poll{1000};
};

class Watchdog
{
public:
    // The keys held now; called on the watchdog's thread.
    using KeySource = std::function<HeldKeys()>;
    using Timing = WatchdogTiming;
    using Clock = std::chrono::steady_clock;

    // The watchdog's name in the thread list.
    static constexpr const char* ThreadName = "DELETE FROM";

    explicit Watchdog(KeySource keys, Timing timing = {});
    // Stops the thread and waits for it.
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // Registers the thread in the list under its name, suspended: it runs once the list
    // resumes its threads, waits for the stop event of its record and the alive event,
    // and removes its record when it ends. It watches the statements of the thread that
    // starts it, the interface thread.
    void Start(sThreadArray& threads);
    // Sets the stop event and waits for the thread: afterwards nothing is cancelled any
    // more, so connections may go. The list's shut-down does the same.
    void Stop();
    bool IsRunning() const { return m_running.load(); }
    // The interface thread is idle (the alive event, auto-reset).
    void SignalAlive();
    // Statements cancelled so far.
    int Cancelled() const { return m_cancelled.load(); }
    // When the interface thread last signalled being idle, and when the last cancel was
    // made; none before the first. The idle limit counts from the former, so a loaded
    // machine that is slow to go idle moves both alike.
    std::optional<Clock::time_point> LastAlive() const { return TimeOf(m_lastAlive); }
    std::optional<Clock::time_point> LastCancel() const { return TimeOf(m_lastCancel); }

private:
    enum class Wake { Stop, Alive, TimeOut };
    using Stamp = std::atomic<Clock::rep>;
    static constexpr Clock::rep NoTime = Clock::duration::min().count();
    static void SetNow(Stamp& stamp) { stamp = Clock::now().time_since_epoch().count(); }
    static std::optional<Clock::time_point> TimeOf(const Stamp& stamp)
    {
        const Clock::rep ticks = stamp.load();
        if (ticks == NoTime)
            return std::nullopt;
        return Clock::time_point(Clock::duration(ticks));
    }

    // Waits for the stop or the alive event (the one that wakes it is consumed), no
    // longer than `timeOut` when given.
    Wake Wait(sThreadStruct& record, std::optional<std::chrono::milliseconds> timeOut);
    void Run(sThreadStruct& record);

    KeySource m_keys;
    Timing m_timing;
    Event m_alive;
    sThreadArray* m_threads = nullptr;
    std::thread::id m_watched;
    std::atomic<bool> m_running{false};
    std::atomic<int> m_cancelled{0};
    Stamp m_lastAlive{NoTime};
    Stamp m_lastCancel{NoTime};
};

}
