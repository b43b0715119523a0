// The catalog context: the shared connection, the pool of private ones and the locks.
#include <scripts/CatalogContext.h>

#include "GuiThread_p.h"
#include "ScriptsResources_p.h"

#include <except/CException.h>
#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <memory>
#include <mutex>
#include <vector>

namespace {

// Keeps one process-wide context with the shared connection, its connect string and a pool of
// private connections. Opening the context stores the first two; acquiring hands out an idle
// pooled connection, opens a new one, or falls back to the shared one; releasing marks a pooled
// one idle for the next caller. Closing drops the whole pool, so borrowed connections must be out
// of use by then. Errors from the work are turned into text and shown here one box at a time.
struct PoolEntry
{
    bool inUse = false;
    std::unique_ptr<CDatabase> database;
};

struct Context
{
    CDatabase* shared = nullptr;
    std::string connect;
    bool ownConnections = false;
    std::vector<PoolEntry> pool;
    std::mutex poolLock;
    // Kept apart from poolLock, so an open message box does not hold up threads that want a
    // connection.
    std::mutex messageLock;
};

Context& TheContext()
{
    static Context context;
    return context;
}

}

void OpenCatalogContext(CDatabase* shared, bool ownConnections)
{
    Context& context = TheContext();
    std::lock_guard lock(context.poolLock);
    context.shared = shared;
    context.connect.clear();
    if (shared != nullptr) {
        context.connect = shared->GetConnect();
        // Erases each "ODBC;" prefix, five characters long: "ODBC;DSN=a;" becomes "DSN=a;" for
        // OpenEx.
        for (std::size_t at; (at = context.connect.find("ODBC;")) != std::string::npos;)
            context.connect.erase(at, 5);
    }
    context.ownConnections = ownConnections;
}

void CloseCatalogContext()
{
    Context& context = TheContext();
    std::lock_guard lock(context.poolLock);
    for (PoolEntry& entry : context.pool) {
        try {
            if (entry.database->IsOpen())
                entry.database->Close();
        } catch (const CException&) {
            // A pooled connection that fails to close is dropped all the same.
        }
    }
    context.pool.clear();
    context.ownConnections = false;
}

bool CatalogOwnConnections()
{
    return TheContext().ownConnections;
}

CDatabase* CatalogSharedDatabase()
{
    return TheContext().shared;
}

CDatabase* AcquireCatalogDatabase()
{
    Context& context = TheContext();
    std::lock_guard lock(context.poolLock);
    for (PoolEntry& entry : context.pool) {
        if (!entry.inUse) {
            entry.inUse = true;
            return entry.database.get();
        }
    }
    auto database = std::make_unique<CDatabase>();
    try {
        if (!database->OpenEx(context.connect.c_str(), CDatabase::noOdbcDialog))
            return context.shared;
    } catch (const CException&) {
        // A server that refuses a further connection leaves the work to the shared one.
        return context.shared;
    }
    database->SetQueryTimeout(300);
    // Entries may move when the vector grows, but each CDatabase sits behind a unique_ptr, so
    // pointers handed out earlier stay valid.
    context.pool.push_back({true, std::move(database)});
    return context.pool.back().database.get();
}

// The shared connection is not in the pool, so releasing it after a fallback matches no entry and
// changes nothing.
void ReleaseCatalogDatabase(CDatabase* database)
{
    Context& context = TheContext();
    std::lock_guard lock(context.poolLock);
    for (PoolEntry& entry : context.pool)
        if (entry.database.get() == database)
            entry.inUse = false;
}

std::string FormatScriptError(const CException* e)
{
    std::string message;
    if (e != nullptr) {
        const auto* database = dynamic_cast<const CDBException*>(e);
        message = database != nullptr ? database->m_strError : e->GetErrorMessage();
    }
    // A null exception and one without text both end here, with the general message alone instead
    // of a prefix followed by nothing.
    if (message.empty())
        return scripts::String(28006);
    return scripts::String(28008) + message;
}

void ShowScriptError(const CException* e)
{
    ShowScriptMessage(FormatScriptError(e));
}

void ShowScriptMessage(const std::string& text)
{
    std::lock_guard lock(TheContext().messageLock);
    scripts::RunOnGuiThread([&text] { ui::MessageBox(nullptr, text, nullptr, MB_OK); });
}
