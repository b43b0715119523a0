// The library's error handler, its resources, and the binding to the designer program.
#include "stockroom/ModuleEntry.h"

#include "stockroom/IQueryGlobalAPP.h"

#include <except/CException.h>
#include <odbc/CRecordset.h>
#include <quorcore/CErrorHandler.h>
#include <quorcore/DatabaseFunctions.h>
#include <quorcore/LibraryEntry.h>
#include <quordata/CDatabaseEx.h>

#include <dlfcn.h>

namespace {

// Gives the library its error handler and its link to the host program. The host's interface is
// found by symbol name on the first request and kept here until ForgetHostInterface; the database
// and the recordsets without one come through it.
IQueryGlobalAPP* g_host = nullptr;

// HRESULT_FROM_WIN32 of "the specified procedure could not be found" and E_NOTSUPPORTED's
// Win32 form, the codes a caller of the original sees.
constexpr std::int32_t ProcedureNotFound = static_cast<std::int32_t>(0x8007007F);
constexpr std::int32_t NotSupported = static_cast<std::int32_t>(0x80070032);

}

const CErrorHandler& GetModuleErrorHandler()
{
    // The function's own address identifies the module that contains it.
    static const CErrorHandler handler(
        GetModuleHandleOf(reinterpret_cast<const void*>(&GetModuleErrorHandler)));
    return handler;
}

IQueryGlobalAPP& GetHostInterface()
{
    if (!g_host) {
        void* const program = ::dlopen(nullptr, RTLD_LAZY);
        void* const entry = program ? ::dlsym(program, "QueryGlobalAPP") : nullptr;
        // This drops just the reference taken above; the main program stays loaded, so entry
        // remains valid.
        if (program)
            ::dlclose(program);
        if (!entry)
            throw COleException(ProcedureNotFound,
                                "Программа не предоставляет точку входа QueryGlobalAPP.");
        IQueryGlobalAPP* const host = reinterpret_cast<QueryGlobalAPPFunction>(entry)();
        if (!host)
            throw COleException(NotSupported, "Точка входа QueryGlobalAPP программы не "
                                              "вернула интерфейс.");
        // Stored after both checks, so a failed lookup is repeated on the next call.
        g_host = host;
    }
    return *g_host;
}

CDatabaseEx* GetHostDatabase()
{
    return GetHostInterface().GetDatabase();
}

namespace stockroom {

void ForgetHostInterface()
{
    g_host = nullptr;
}

}

bool OpenRecordSetHost(CRecordset& recordset, const char* sql, bool report, QWidget* parent)
{
    // A recordset with its own database does not need the host.
    if (!recordset.m_pDatabase)
        recordset.m_pDatabase = GetHostDatabase();
    return OpenRecordSet(recordset, sql, report ? &GetModuleErrorHandler() : nullptr, parent);
}
