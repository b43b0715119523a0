// The one way a worker thread gets work done on the interface thread: windows, boxes,
// dialogs and the registered objects belong to that thread. A worker's call blocks until
// the interface thread has run the work, or until the hand-over is closed (shut-down),
// which answers it as cancelled. The interface thread runs what is handed over from its
// event loop, and also while it waits for a worker (Serve, WaitServing), so a worker that
// needs it while it waits never deadlocks.
#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace shell {

class HandOver
{
public:
    // The interface thread is the one that makes the object.
    HandOver();
    ~HandOver();
    HandOver(const HandOver&) = delete;
    HandOver& operator=(const HandOver&) = delete;

    bool OnInterfaceThread() const { return std::this_thread::get_id() == m_interface; }
    // Runs `work` on the interface thread: at once when called there, else handed over
    // and waited for. An exception the work throws is thrown again in the caller. False
    // when the hand-over was closed before the work ran (the work then never runs).
    bool Run(const std::function<void()>& work);
    // Runs what waits, on the interface thread; the number of works run.
    int Serve();
    // The interface thread waits until `done` holds or the time passes, running what is
    // handed over meanwhile; whether `done` held. `done` is asked on the interface thread.
    bool WaitServing(const std::function<bool()>& done, std::chrono::milliseconds limit);
    // Wakes a WaitServing: something its `done` reads has changed.
    void Notify();
    // Answers what waits as cancelled, and every later call at once; Open undoes it.
    void Close();
    void Open();
    std::size_t Pending() const;

private:
    struct Work;
    void Post();
    std::thread::id m_interface;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<Work>> m_waiting;
    bool m_closed = false;
    // Cleared by the destructor, so a posted serve that comes late does nothing.
    std::shared_ptr<HandOver*> m_alive;
};

}
