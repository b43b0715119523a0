// The SQL view of a browser: a view of the application database named like the browser,
// made from the browser's View directive, so that other SQL can select from its query.
#pragma once
#include <string>
#include <vector>

class BRBrowserForm;
class CDatabaseEx;

// The request of the batch form.
struct CQueryRemakeView
{
    bool DeleteViews = false;          // drop the view named after each browser
    bool RemakeLookupViews = false;    // make each browser's view again from its directive
    int Scope = 0;                     // 0 all browsers, 1 those of ModuleCode, 2 Names
    std::string ModuleCode;
    bool WriteLog = false;
    std::string LogFile;               // code page 1251
    // The browsers of scope 2; scopes 0 and 1 append the names they find.
    std::vector<std::string> Names;
};

// 1 when the schema dbo has a view of that name. Database errors raise CDBException.
int IsBrowserViewExist(CDatabaseEx* database, const char* name);
// Drops that view when it exists. Database errors raise CDBException.
void RemoveVIEW(CDatabaseEx* database, const char* name);
// Drops the browser's view and, when the browser has one (window option 8), runs its View
// directive (window text 11) statement by statement: 1 when the view of its name exists
// afterwards (or the browser has none), 0 when the directive is empty or made no view of
// that name. Database errors raise CDBException.
int RemakeView(CDatabaseEx* database, const BRBrowserForm& browser);
// The same for the browser stored under that name; 0 when there is none, and when its
// stored data cannot be read (its view is then left as it is).
int RemakeView(CDatabaseEx* database, const char* browserName);
// The batch form: each name in a transaction of its own; a failing name is logged, rolled
// back and skipped. True when every name succeeded; false at once when the log does not
// open. Never raises a database error.
bool RemakeView(CDatabaseEx* database, CQueryRemakeView& request);
