// The permission library's module, error handler, current connection and shortcuts.
#include "gatehouse/LibraryFrame.h"

#include "gatehouse/TPOptions.h"

#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <odbc/Transaction.h>
#include <quorcore/CErrorHandler.h>
#include <quorcore/LibraryEntry.h>

namespace gatehouse {

namespace {

CDatabase* g_currentConnection = nullptr;

void RollbackQuietly(CDatabase& database)
{
    try {
        database.Rollback();
    } catch (const CDBException&) {
        // The failure already shown says what went wrong.
    }
}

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

bool ExecuteStatements(const std::vector<std::string>& statements, bool showErrors,
                       QWidget* parent, CDatabase* database)
{
    database = OrCurrent(database);
    const CErrorHandler* handler = detail::Handler(showErrors);
    if (!TestDatabaseOpen(database, handler, parent))
        return false;
    try {
        const auto run = [&] {
            for (const std::string& statement : statements)
                database->ExecuteSQL(statement.c_str());
        };
        // Inside the caller's transaction the statements join it, and a failure rolls the
        // whole of it back, as ExecuteTransactionSQL does.
        if (!database->IsTransactionPending())
            odbc::RunInTransaction(*database, run);
        else
            run();
        return true;
    } catch (...) {
        ShowCurrentException(handler, parent);
        if (database->IsTransactionPending())
            RollbackQuietly(*database);
        return false;
    }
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

std::string Quote(std::string_view text, char open, char close)
{
    std::string out(1, open);
    for (const char c : text) {
        out += c;
        if (c == close)
            out += c;
    }
    return out + close;
}

std::string Literal(std::string_view text)
{
    return Quote(text, '\'', '\'');
}

std::string Identifier(std::string_view name)
{
    return Quote(name, '[', ']');
}

int MessageBox(std::string_view text, QWidget* parent, const char* caption, std::uint32_t style)
{
    return ErrorHandler().ErrMessageBox(text, parent, caption, style);
}

}
