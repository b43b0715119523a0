// The library's frame: its error handler, its resources and the services it borrows from
// the designer program through the designer's QueryGlobalAPP entry point.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

class CConfigProfile;
class CDatabase;
class CDatabaseEx;
class CErrorHandler;
class CGlobalOptions;
class CRecordset;
class CResourceManager;
class CSearchHistory;
class IQueryGlobalAPP;
class QWidget;

namespace ui {
class ResourceModule;
}

namespace shelfwork {

// The designer's interface, looked up once per process in the program that loaded the
// library. A program without the entry point, or whose entry point gives none, gets null:
// the first such failure is shown once through the library's error handler, and the next
// call looks again.
IQueryGlobalAPP* HostInterface();

// For tests run in one process: nothing looked up and nothing reported yet.
void ForgetHostInterface();

// The library's own resources (strings, templates, icons).
ui::ResourceModule& LibraryResources();

// The library's string `id` with each "%s" replaced by the next argument.
std::string LoadLibraryString(unsigned id, std::initializer_list<std::string_view> arguments = {});
// That string in a message box of the style over the parent (none: the main window), the
// library's resources current; the button pressed.
int ShowLibraryString(unsigned id, std::initializer_list<std::string_view> arguments,
                      unsigned style, QWidget* parent = nullptr);

// The permissions of the object in the permission library, found by its file name among
// the trusted libraries and called on `database`; false when the library or its entry
// point cannot be had.
bool ShowPermissions(CDatabase* database, std::int32_t kind, const char* name);

}

// The designer's services; null when there is no designer (see HostInterface).
CResourceManager* GetAppResourceManager();
CGlobalOptions* GetAppGlobalOptions();
CSearchHistory* GetAppSearchHistory();
CDatabaseEx* GetAppDatabase();
CConfigProfile* GetAppConfigProfile();
// The designer's profile text, or the default without a designer.
std::string ReadAppProfileString(const char* section, const char* key, const char* defaultText);
// False when there is no designer or the profile was not written.
bool WriteAppProfileString(const char* section, const char* key, const char* value);

// Every message box of the library that reports an error goes through it.
CErrorHandler* GetLibraryErrorHandler();

// The host connection's statement, transaction and recordset helpers: true on success;
// failures are shown through the library's handler when `showErrors`, else silently
// false. A recordset without a connection is given the host's.
bool LibraryExecuteSQL(const char* sql, bool showErrors, QWidget* parent);
bool LibraryExecuteTransactionSQL(const char* sql, bool showErrors, QWidget* parent);
bool LibraryOpenRecordSet(CRecordset& recordset, const char* sql, bool showErrors,
                          QWidget* parent);
