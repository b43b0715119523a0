// The help module's entry points for the programs: a page of a stored help file shown in
// the help window, the help link of an object, and closing the help windows.
#pragma once
#include <quorguide/CRookHelpAssistant.h>

#include <string>
#include <vector>

class CDatabase;
class CErrorHandler;
class QWidget;

// The connection, link and file name must be given (they may be empty texts); a null
// developer id means the current developer's. False, after its message, when the page
// cannot be shown.
bool DisplayHtmlHelp(CDatabase* connection, const char* link, const char* fileName,
                     const char* developerId, QWidget* owner, eDisplayPane pane);
// The help link of an object; the out texts are unchanged on failure.
bool GetHelpRef(CDatabase* connection, const std::string& objectName, int objectType,
                int groupId, std::string& link, std::string& fileName);
// The help manager, modal, for the objects (null or none: all of the application); with
// `readOnly` links can be neither set nor removed. False when the connection is not open.
bool DisplayRookHelpManager(CDatabase* connection, CErrorHandler* errors,
                            const std::vector<TESObject>* objects, QWidget* parent,
                            int readOnly);
void CloseHtmlHelp();
