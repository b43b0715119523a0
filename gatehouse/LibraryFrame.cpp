// The permission library's module, error handler, current connection and shortcuts.
#include "gatehouse/LibraryFrame.h"

#include "gatehouse/TPOptions.h"

#include <quorcore/CErrorHandler.h>
#include <quorcore/LibraryEntry.h>

namespace gatehouse {

namespace {

CDatabase* g_currentConnection = nullptr;

CDatabase* OrCurrent(CDatabase* database)
{
    return database ? database : g_currentConnection;
}

}

void* ModuleHandle()
{
    static void* const handle = GetModuleHandleOf(reinterpret_cast<const void*>(&ModuleHandle));
    return handle;
}

const CErrorHandler& ErrorHandler()
{
    static const CErrorHandler handler(ModuleHandle());
    return handler;
}

CDatabase* CurrentConnection()
{
    return g_currentConnection;
}

CDatabase* SetCurrentConnection(CDatabase* database)
{
    CDatabase* const previous = g_currentConnection;
    g_currentConnection = database;
    return previous;
}

TPOptions& GlobalOptions()
{
    static TPOptions options;
    return options;
}

namespace detail {

const CErrorHandler* Handler(bool showErrors)
{
    return showErrors ? &ErrorHandler() : nullptr;
}

}

bool Execute(const char* sql, bool showErrors, QWidget* parent, CDatabase* database)
{
    return ExecuteSQL(OrCurrent(database), sql, detail::Handler(showErrors), parent);
}

bool ExecuteInTransaction(const char* sql, bool showErrors, QWidget* parent,
                          CDatabase* database)
{
    return ExecuteTransactionSQL(OrCurrent(database), sql, detail::Handler(showErrors), parent);
}

int Count(const char* sql, bool showErrors, QWidget* parent, CDatabase* database)
{
    return GetCount(OrCurrent(database), sql, detail::Handler(showErrors), parent);
}

bool CurrentUser(CDatabase* database, std::string& user, bool showErrors, QWidget* parent)
{
    return GetCurrentUser(database, user, detail::Handler(showErrors), parent);
}

int LoadText(CDatabase* database, const char* sql, std::string& value, bool showErrors,
             QWidget* parent)
{
    return LoadStringFromDB(database, sql, value, detail::Handler(showErrors), parent);
}

int RoleMember(CDatabase* database, const char* role, bool serverRole, bool showErrors,
               QWidget* parent)
{
    bool member = false;
    if (!IsRoleMember(database, role, member, detail::Handler(showErrors), parent, serverRole))
        return -1;
    return member ? 1 : 0;
}

int MessageBox(std::string_view text, QWidget* parent, const char* caption, std::uint32_t style)
{
    return ErrorHandler().ErrMessageBox(text, parent, caption, style);
}

}
