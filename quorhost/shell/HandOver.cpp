// The blocking hand-over of work from worker threads to the interface thread.
#include "shell/HandOver.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <exception>
#include <utility>

namespace shell {

// Worker threads queue a function, post a wake-up to the Qt event loop and block until the thread
// that built the object has run it. Run and Serve meet in a shared item whose state changes under
// m_mutex and is announced through m_changed; an exception thrown by the work travels back to the
// worker in that item. WaitServing lets the interface thread wait without holding up queued work,
// and Close cancels what still waits.
struct HandOver::Work
{
    std::function<void()> work;
    std::exception_ptr failure;
    enum class State { Waiting, Done, Cancelled } state = State::Waiting;
};

HandOver::HandOver()
    : m_interface(std::this_thread::get_id()), m_alive(std::make_shared<HandOver*>(this))
{
}

HandOver::~HandOver()
{
    // Close comes first so that blocked workers return false; nulling the shared pointer then
    // turns calls still queued in the event loop into no-ops.
    Close();
    *m_alive = nullptr;
}

bool HandOver::Run(const std::function<void()>& work)
{
    // Queueing from the interface thread would make it wait for itself, so the work runs directly
    // and its exceptions pass straight through.
    if (OnInterfaceThread()) {
        work();
        return true;
    }
    auto item = std::make_shared<Work>();
    item->work = work;
    std::unique_lock lock(m_mutex);
    if (m_closed)
        return false;
    m_waiting.push_back(item);
    lock.unlock();
    m_changed.notify_all();
    Post();
    lock.lock();
    // A cancelled item ends the wait too, so Close leaves no worker blocked.
    m_changed.wait(lock, [&item] { return item->state != Work::State::Waiting; });
    if (item->state == Work::State::Cancelled)
        return false;
    if (item->failure)
        std::rethrow_exception(item->failure);
    return true;
}

void HandOver::Post()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return;
    // The event loop of the interface thread serves the work; a wait there serves it too.
    std::weak_ptr<HandOver*> alive = m_alive;
    QMetaObject::invokeMethod(
        application,
        [alive] {
            if (const auto held = alive.lock(); held && *held)
                (*held)->Serve();
        },
        Qt::QueuedConnection);
}

int HandOver::Serve()
{
    if (!OnInterfaceThread())
        return 0;
    int served = 0;
    for (;;) {
        std::shared_ptr<Work> item;
        {
            // The lock covers only the queue, not the work, which may therefore call Pending or
            // Run itself.
            std::lock_guard lock(m_mutex);
            if (m_waiting.empty())
                break;
            item = std::move(m_waiting.front());
            m_waiting.pop_front();
        }
        try {
            item->work();
        } catch (...) {
            item->failure = std::current_exception();
        }
        {
            // The failure is stored before the state turns Done under the lock, so Run reads it
            // complete.
            std::lock_guard lock(m_mutex);
            item->state = Work::State::Done;
        }
        m_changed.notify_all();
        ++served;
    }
    return served;
}

bool HandOver::WaitServing(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        Serve();
        if (done())
            return true;
        std::unique_lock lock(m_mutex);
        if (!m_waiting.empty())
            continue;
        // done() was read without the lock, so a change just before this wait could go unnoticed;
        // slices of at most 50 ms bound the delay.
        if (m_changed.wait_until(lock, std::min(end, std::chrono::steady_clock::now()
                                                         + std::chrono::milliseconds(50)))
                == std::cv_status::timeout
            && std::chrono::steady_clock::now() >= end) {
            lock.unlock();
            Serve();
            return done();
        }
    }
}

void HandOver::Notify()
{
    {
        std::lock_guard lock(m_mutex);
    }
    m_changed.notify_all();
}

void HandOver::Close()
{
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        for (const std::shared_ptr<Work>& item : m_waiting)
            item->state = Work::State::Cancelled;
        m_waiting.clear();
    }
    m_changed.notify_all();
}

void HandOver::Open()
{
    std::lock_guard lock(m_mutex);
    m_closed = false;
}

std::size_t HandOver::Pending() const
{
    std::lock_guard lock(m_mutex);
    return m_waiting.size();
}

}
