// The pool of clone connections that run direct statements while a forward-only cursor
// holds a connection's working statement.
#include "interpreter/sSqlManager.h"

#include <text/CaseRules.h>

#include <memory>
#include <mutex>
#include <vector>

namespace {

// Clones live until the application ends (FreePool); closed ones are dropped when met.
// The list itself is never destroyed: a clone closed after the driver manager has gone
// at the process's end would crash it.
std::vector<std::unique_ptr<sSqlManager>>& Pool()
{
    static auto* pool = new std::vector<std::unique_ptr<sSqlManager>>;
    return *pool;
}

std::mutex& PoolLock()
{
    static std::mutex lock;
    return lock;
}

}

sSqlManager* sSqlManager::GetPoolConnect(sSqlManager& connection, bool markBusy)
{
    std::lock_guard guard(PoolLock());
    auto& pool = Pool();
    sSqlManager* found = nullptr;
    for (std::size_t i = pool.size(); i-- > 0;) {
        sSqlManager* clone = pool[i].get();
        if (!clone->IsOpen()) {
            pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (clone->GetUsedForwardOnly() || clone == &connection)
            continue;
        if (text::EqualNoCase(clone->GetConnect(), connection.GetConnect())) {
            found = clone;
            break;
        }
    }
    if (!found) {
        auto clone = std::make_unique<sSqlManager>(connection, nullptr);
        if (!clone->OpenLikeMe(connection, 2))
            return &connection;
        found = clone.get();
        pool.push_back(std::move(clone));
    }
    if (markBusy)
        found->SetUsedForwardOnly();
    return found;
}

void sSqlManager::FreePool()
{
    std::lock_guard guard(PoolLock());
    Pool().clear();
}

bool sSqlManager::PoolShowsProgress()
{
    std::lock_guard guard(PoolLock());
    for (const auto& clone : Pool())
        if (clone->IsProgressVisible())
            return true;
    return false;
}
