// The application's threads by name, their stop events, and waiting for them at exit.
#include "shell/sThreadArray.h"

#include <algorithm>
#include <condition_variable>
#include <utility>

namespace shell {

namespace {

// Events are few and rarely set: one lock and one condition for all of them lets a thread
// wait for several at once.
std::mutex& EventsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::condition_variable& EventsChanged()
{
    static std::condition_variable changed;
    return changed;
}

}

void Event::Set()
{
    {
        std::lock_guard lock(EventsMutex());
        m_set = true;
    }
    EventsChanged().notify_all();
}

void Event::Reset()
{
    std::lock_guard lock(EventsMutex());
    m_set = false;
}

int WaitForAny(std::initializer_list<Event*> events,
               std::optional<std::chrono::milliseconds> timeOut)
{
    std::unique_lock lock(EventsMutex());
    const auto anySet = [&events] {
        return std::any_of(events.begin(), events.end(), [](const Event* event) {
            return event->m_set;
        });
    };
    if (timeOut) {
        if (!EventsChanged().wait_for(lock, *timeOut, anySet))
            return -1;
    } else {
        EventsChanged().wait(lock, anySet);
    }
    int index = 0;
    for (Event* event : events) {
        if (event->m_set) {
            event->m_set = false;
            return index;
        }
        ++index;
    }
    return -1;
}

}

sThreadStruct::sThreadStruct(std::string name) : m_name(std::move(name)) {}

sThreadArray::~sThreadArray()
{
    shutdown();
}

sThreadStruct& sThreadArray::Add(const std::string& name,
                                 std::function<void(sThreadStruct&)> body)
{
    auto record = std::make_unique<sThreadStruct>(name);
    sThreadStruct& added = *record;
    added.m_body = [&added, body = std::move(body)] { body(added); };
    std::lock_guard lock(m_mutex);
    m_threads.push_back(std::move(record));
    return added;
}

sThreadStruct* sThreadArray::FindThread(const std::string& name)
{
    std::lock_guard lock(m_mutex);
    for (const auto& record : m_threads)
        if (record->m_name == name)
            return record.get();
    return nullptr;
}

void sThreadArray::RemoveSelf(sThreadStruct& record)
{
    std::unique_ptr<sThreadStruct> removed;
    std::lock_guard lock(m_mutex);
    const auto found = std::find_if(m_threads.begin(), m_threads.end(),
                                    [&record](const auto& held) { return held.get() == &record; });
    if (found == m_threads.end())
        return;
    removed = std::move(*found);
    m_threads.erase(found);
    // A thread cannot wait for itself: whoever stops the list does.
    if (removed->m_thread.joinable())
        m_ended.push_back(std::move(removed->m_thread));
}

bool sThreadArray::killThread(const std::string& name)
{
    std::unique_ptr<sThreadStruct> record;
    {
        std::lock_guard lock(m_mutex);
        const auto found = std::find_if(m_threads.begin(), m_threads.end(),
                                        [&name](const auto& held) { return held->m_name == name; });
        if (found == m_threads.end())
            return false;
        record = std::move(*found);
        m_threads.erase(found);
    }
    record->m_stop.Set();
    if (record->m_thread.joinable() && record->m_thread.get_id() != std::this_thread::get_id()) {
        record->m_thread.join();
        return true;
    }
    // A thread stopping itself, or one the shut-down has taken to wait for, still runs on
    // its record: the record stays until the list's shut-down, which waits for the thread.
    const bool started = !record->m_body;
    if (record->m_thread.joinable() || started) {
        std::lock_guard lock(m_mutex);
        if (record->m_thread.joinable())
            m_ended.push_back(std::move(record->m_thread));
        m_retired.push_back(std::move(record));
    }
    return true;
}

void sThreadArray::ResumeThread()
{
    std::lock_guard lock(m_mutex);
    for (const auto& record : m_threads)
        if (record->m_body && !record->m_thread.joinable())
            record->m_thread = std::thread(std::exchange(record->m_body, nullptr));
}

void sThreadArray::shutdown()
{
    // The threads are waited for outside the lock: a thread ending meanwhile removes its
    // own record, and one started or stopping itself meanwhile is taken in the next round.
    for (;;) {
        std::vector<std::thread> running;
        {
            std::lock_guard lock(m_mutex);
            for (const auto& record : m_threads) {
                record->m_stop.Set();
                if (record->m_thread.joinable())
                    running.push_back(std::move(record->m_thread));
            }
            for (std::thread& ended : m_ended)
                running.push_back(std::move(ended));
            m_ended.clear();
        }
        if (running.empty())
            break;
        for (std::thread& thread : running)
            if (thread.get_id() != std::this_thread::get_id())
                thread.join();
            else
                thread.detach();
    }
    std::lock_guard lock(m_mutex);
    // Threads that ended left their records; what is left never started.
    m_threads.clear();
    m_retired.clear();
}

std::size_t sThreadArray::GetSize() const
{
    std::lock_guard lock(m_mutex);
    return m_threads.size();
}
