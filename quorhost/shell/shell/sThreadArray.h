// The application's list of its own threads by name, each with a stop event: the watchdog
// ("DELETE FROM") and the script workers. Exit signals every stop event and waits for
// every thread before anything the threads use goes.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace shell {

// An auto-reset event: it stays set until a wait it ends consumes it.
class Event
{
public:
    void Set();
    void Reset();

private:
    friend int WaitForAny(std::initializer_list<Event*>, std::optional<std::chrono::milliseconds>);
    bool m_set = false;
};

// Waits until one of the events is set, the first of the list winning when several are,
// consumes it and gives its index; -1 when the time-out (none: no limit) passes first.
int WaitForAny(std::initializer_list<Event*> events,
               std::optional<std::chrono::milliseconds> timeOut);

}

// One thread of the list: its name, its stop event (auto-reset, not set when made) and the
// thread, which runs once the list resumes it. The record lives as long as the list or
// anyone who holds it (Hold) needs it.
class sThreadStruct
{
public:
    // A thread's exit code while it runs.
    static constexpr int StillActive = 259;

    explicit sThreadStruct(std::string name);
    sThreadStruct(const sThreadStruct&) = delete;
    sThreadStruct& operator=(const sThreadStruct&) = delete;

    const std::string& Name() const { return m_name; }
    shell::Event& StopEvent() { return m_stop; }
    // The code the thread ended with; StillActive while it runs or has not started.
    int ExitCode() const;
    // The code the thread ends with (0 unless set).
    void SetExitCode(int code) { m_code = code; }
    bool Finished() const { return m_finished.load(); }
    // The thread's id once it runs.
    std::thread::id WorkerId() const { return m_worker.load(); }
    // The exit code as it is now; with a time above 0 the thread is then waited for that
    // long without being told anything; with 0 or less its stop event is set and it is
    // waited for until it ends.
    int killThread(std::chrono::milliseconds time);

private:
    friend class sThreadArray;
    std::string m_name;
    shell::Event m_stop;
    // The thread's work until resumed.
    std::function<void()> m_body;
    std::atomic<int> m_code{0};
    std::atomic<bool> m_finished{false};
    std::atomic<std::thread::id> m_worker{};
    // Set while the list waits for its threads to end.
    std::mutex m_endMutex;
    std::condition_variable m_ended;
};

class sThreadArray
{
public:
    sThreadArray() = default;
    // Stops every thread and waits for it.
    ~sThreadArray();
    sThreadArray(const sThreadArray&) = delete;
    sThreadArray& operator=(const sThreadArray&) = delete;

    // Registers a thread under the name, suspended: `body` runs on a thread of its own once
    // ResumeThread is called. The record stays valid until the thread removes it by name,
    // or it is stopped; Hold keeps it longer.
    sThreadStruct& Add(const std::string& name, std::function<void(sThreadStruct&)> body);
    // Adds and starts the thread at once; false (nothing registered) when no thread can be
    // made.
    bool Start(const std::string& name, std::function<void(sThreadStruct&)> body);
    // The first record of that name (compared exactly), or null.
    sThreadStruct* FindThread(const std::string& name);
    std::shared_ptr<sThreadStruct> Hold(const std::string& name);
    // A thread's last step: its own record leaves the list; the thread is waited for by
    // whoever stops the list.
    void RemoveSelf(sThreadStruct& record);
    // Takes the first record of that name out of the list: it stays held by its thread
    // and by the list's shut-down, which waits for the thread.
    std::shared_ptr<sThreadStruct> RemoveKey(const std::string& name);
    // Takes the first record of that name out of the list, signals its stop event, waits
    // for its thread to end; false when no record has that name. Called on that thread
    // itself it does not wait: the shut-down does.
    bool killThread(const std::string& name);
    // Starts every registered thread that has not started yet.
    void ResumeThread();
    // Signals every stop event, then waits for every thread of the list, also those that
    // removed their records meanwhile, at most `bound`. A thread still running then is
    // left to run: it is detached, and its record kept for good, so nothing it uses goes.
    // The number of threads left running.
    std::size_t shutdown(std::chrono::milliseconds bound = std::chrono::milliseconds::max());
    // Called (on the ending thread) whenever a thread of the list has ended.
    void SetEndHook(std::function<void()> hook);
    std::size_t GetSize() const;
    // The records of the list, for the shut-down's cancels.
    std::vector<std::shared_ptr<sThreadStruct>> Records() const;

private:
    struct Started
    {
        std::thread thread;
        std::shared_ptr<sThreadStruct> record;
    };
    std::function<void()> MakeBody(const std::shared_ptr<sThreadStruct>& record,
                                   std::function<void(sThreadStruct&)> body);
    void Ended(sThreadStruct& record);
    // Joins the thread of the record when it is not the calling one.
    void Join(const sThreadStruct& record);

    mutable std::mutex m_mutex;
    std::condition_variable m_anyEnded;
    std::vector<std::shared_ptr<sThreadStruct>> m_threads;
    // Every thread started and not yet waited for.
    std::vector<Started> m_started;
    std::function<void()> m_endHook;
};
