// The object model library's own state: its error handler and resources, and the way it
// reaches the designer's repository connection when a caller hands it none.
#pragma once

class CDatabaseEx;
class CErrorHandler;
class CRecordset;
class IQueryGlobalAPP;
class QWidget;

// Every failure message of the library goes through it; its caption names the library.
const CErrorHandler& GetModuleErrorHandler();

// The designer's interface, found through the QueryGlobalAPP entry point of the program
// that loaded the library (kept once found, for the whole process). A program without that
// entry point, or whose entry point gives no interface, raises COleException: only the
// designer has one, so every other program passes what it needs itself.
IQueryGlobalAPP& GetHostInterface();
// The repository connection of the designer's interface; raises as GetHostInterface.
CDatabaseEx* GetHostDatabase();

namespace stockroom {
// For tests run in one process: the designer's interface not looked up yet.
void ForgetHostInterface();
}

// Opens the recordset forward-only and read-only on the text, on the host's connection
// when it has none of its own; failures are shown through the library's error handler
// when `report`, else silent, and give false. GetHostDatabase's exception is not caught.
bool OpenRecordSetHost(CRecordset& recordset, const char* sql, bool report, QWidget* parent);
