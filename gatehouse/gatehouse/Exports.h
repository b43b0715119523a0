// The plain entry points of the permission library, found by name in its file: the
// access-rights manager, its options, the copy of permission sets and the garbage
// collection. Each checks the caller's right to the access-rights manager first.
#pragma once
#include <string>

class CDatabase;
class QWidget;
struct TPOptions;

extern "C" {

// Opens the access-rights manager on the object; always 0. A closed or missing connection
// is replaced, for the call, by one the registered data-source prompt opens.
int UP_Interface(CDatabase* database, int type, const char* objectName);
// "type digit, object name": the first non-blank character is the type.
int gatehouseinterface(CDatabase* database, const char* text);
// The global permission options, or null for a user without the right.
TPOptions* UP_GetOptions(CDatabase* database, int showMessages, QWidget* parent);
bool UP_CopyPermissionsDlg(CDatabase* database, QWidget* parent);
// A kind of 0 names a user, any other a policy.
bool UP_CopyPermissions(CDatabase* database, QWidget* parent, int mode, int groupOp,
                        int whichSet, int copyMode, int sourceId, int sourceKind, int targetId,
                        int targetKind);
bool xCollectGarbage(CDatabase* database, QWidget* parent);

}

namespace gatehouse {

// Whether the connection's user may use the access-rights manager (function 15 of the
// system); with messages a user without it is told.
bool HasInterfaceRight(CDatabase* database, bool showMessages, QWidget* parent);
// The type and object name of a gatehouseinterface text: -1 and empty for a null or blank
// text; else the first non-blank character read as a digit (0 for any other), and what
// follows the first comma after it, leading blanks skipped.
void ParseInterfaceText(const char* text, int& type, std::string& name);

}
