// The designer's shared services for its own windows: the application's connection and
// error handler, and the database functions defaulting to them. `showErrors` false: no
// error handler, failures only in the result.
#pragma once
#include <quorcore/DatabaseFunctions.h>

class CDatabaseEx;
class CErrorHandler;
class CRecordset;
class CResourceManager;
class QWidget;

CDatabaseEx* AppDatabase();
CErrorHandler* AppErrorHandler();
// The same through the interface the libraries use (the object management library's
// GetAppResourceManager and GetAppDatabase give the other two).
CErrorHandler* GetAppErrorHandler();

bool AppTestDatabaseOpen(CDatabase* database, bool showErrors, QWidget* parent);
// On `database`, or on the application's connection when null.
bool AppExecuteSQL(const char* sql, bool showErrors, QWidget* parent,
                   CDatabase* database = nullptr);
bool AppExecuteTransactionSQL(const char* sql, bool showErrors, QWidget* parent,
                              CDatabase* database = nullptr);
// A recordset without a connection is given the application's.
bool AppOpenRecordSet(CRecordset& recordset, const char* sql, bool showErrors, QWidget* parent);
// The first column of the first row; 0 without a row, -1 on error.
int AppGetCount(const char* sql, bool showErrors, QWidget* parent);
// The text through the application's error handler with the error icon.
void AppErrMessageBox(const char* text, QWidget* parent, const char* caption = nullptr);
