// The connections the catalog queries of one script run go to: the caller's, or, for
// worker threads, private ones from a pool; and the message boxes of every thread.
#pragma once
#include <string>

class CDatabase;
class CException;

// Each public operation of the library opens the context first and closes it last.
void OpenCatalogContext(CDatabase* shared, bool ownConnections);
void CloseCatalogContext();
// Opens the context for its lifetime, so that it closes however the operation ends.
class CatalogContextScope
{
public:
    CatalogContextScope(CDatabase& database, bool ownConnections)
    {
        OpenCatalogContext(&database, ownConnections);
    }
    ~CatalogContextScope() { CloseCatalogContext(); }
    CatalogContextScope(const CatalogContextScope&) = delete;
    CatalogContextScope& operator=(const CatalogContextScope&) = delete;
};
bool CatalogOwnConnections();
CDatabase* CatalogSharedDatabase();

// A free pooled connection (a new one when none is free), or the shared database when
// none can be opened; hand it back with ReleaseCatalogDatabase.
CDatabase* AcquireCatalogDatabase();
void ReleaseCatalogDatabase(CDatabase* database);

// "Ошибка создания скрипта. " and the exception's message; the unknown error without one.
std::string FormatScriptError(const CException* e);
// Boxes with an OK button, one thread's after another's.
void ShowScriptError(const CException* e);
void ShowScriptMessage(const std::string& text);
