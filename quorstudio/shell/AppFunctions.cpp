// The designer's database wrappers over the application's connection and error handler.
#include "shell/AppFunctions.h"
#include "shell/CRookDesignerApp.h"

#include <quorcore/CErrorHandler.h>
#include <quordata/CDatabaseEx.h>

#include <odbc/CRecordset.h>
#include <ui/MessageBoxStyles.h>

namespace {

const CErrorHandler* Handler(bool showErrors)
{
    return showErrors ? AppErrorHandler() : nullptr;
}

CDatabase* OrApp(CDatabase* database)
{
    return database ? database : AppDatabase();
}

}

CDatabaseEx* AppDatabase()
{
    CRookDesignerApp* app = CRookDesignerApp::App();
    return app ? app->GetDatabase() : nullptr;
}

CErrorHandler* AppErrorHandler()
{
    return GetAppErrorHandler();
}

CErrorHandler* GetAppErrorHandler()
{
    IQueryGlobalAPP* host = QueryGlobalAPP();
    return host ? host->GetErrorHandler() : nullptr;
}

bool AppTestDatabaseOpen(CDatabase* database, bool showErrors, QWidget* parent)
{
    return TestDatabaseOpen(database, Handler(showErrors), parent);
}

bool AppExecuteSQL(const char* sql, bool showErrors, QWidget* parent, CDatabase* database)
{
    return ExecuteSQL(OrApp(database), sql, Handler(showErrors), parent);
}

bool AppExecuteTransactionSQL(const char* sql, bool showErrors, QWidget* parent,
                              CDatabase* database)
{
    return ExecuteTransactionSQL(OrApp(database), sql, Handler(showErrors), parent);
}

bool AppOpenRecordSet(CRecordset& recordset, const char* sql, bool showErrors, QWidget* parent)
{
    if (!recordset.m_pDatabase)
        recordset.m_pDatabase = AppDatabase();
    return OpenRecordSet(recordset, sql, Handler(showErrors), parent);
}

int AppGetCount(const char* sql, bool showErrors, QWidget* parent)
{
    return GetCount(AppDatabase(), sql, Handler(showErrors), parent);
}

void AppErrMessageBox(const char* text, QWidget* parent, const char* caption)
{
    if (CErrorHandler* handler = AppErrorHandler())
        handler->ErrMessageBox(text ? text : "", parent, caption, MB_ICONERROR);
}
