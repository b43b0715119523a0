// The application's list of its own threads by name, each with a stop event: the watchdog
// ("DELETE FROM") and the script workers. Exit signals every stop event and waits for
// every thread before anything the threads use goes.
#pragma once
#include <chrono>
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
// thread, which runs once the list resumes it.
class sThreadStruct
{
public:
    explicit sThreadStruct(std::string name);
    sThreadStruct(const sThreadStruct&) = delete;
    sThreadStruct& operator=(const sThreadStruct&) = delete;

    const std::string& Name() const { return m_name; }
    shell::Event& StopEvent() { return m_stop; }

private:
    friend class sThreadArray;
    std::string m_name;
    shell::Event m_stop;
    // The thread's work until resumed, then the running thread.
    std::function<void()> m_body;
    std::thread m_thread;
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
    // or it is stopped.
    sThreadStruct& Add(const std::string& name, std::function<void(sThreadStruct&)> body);
    // The first record of that name (compared exactly), or null.
    sThreadStruct* FindThread(const std::string& name);
    // A thread's last step: its own record leaves the list and is deleted; the thread is
    // waited for by whoever stops the list.
    void RemoveSelf(sThreadStruct& record);
    // Takes the first record of that name out of the list, signals its stop event, waits
    // for its thread to end and deletes it; false when no record has that name. Called on
    // that thread itself, or while the shut-down waits for the thread, the record stays
    // valid for it until shut-down, which waits for the thread.
    bool killThread(const std::string& name);
    // Starts every registered thread that has not started yet.
    void ResumeThread();
    // Signals every stop event, then waits for every thread of the list, also those that
    // removed their records meanwhile; records left are deleted.
    void shutdown();
    std::size_t GetSize() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<sThreadStruct>> m_threads;
    // Threads whose records they removed themselves, not yet waited for.
    std::vector<std::thread> m_ended;
    // Records of threads that stopped themselves, kept while they may still run.
    std::vector<std::unique_ptr<sThreadStruct>> m_retired;
};
