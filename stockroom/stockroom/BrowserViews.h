// The SQL view of a browser: a view of the application database named like the browser,
// made from the browser's View directive, so that other SQL can select from its query.
#pragma once

class BRBrowserForm;
class CDatabaseEx;

// 1 when the schema dbo has a view of that name. Database errors raise CDBException.
int IsBrowserViewExist(CDatabaseEx* database, const char* name);
// Drops that view when it exists. Database errors raise CDBException.
void RemoveVIEW(CDatabaseEx* database, const char* name);
// Drops the browser's view and, when the browser has one (window option 8), runs its View
// directive (window text 11) statement by statement: 1 when the view of its name exists
// afterwards (or the browser has none), 0 when the directive is empty or made no view of
// that name. Database errors raise CDBException.
int RemakeView(CDatabaseEx* database, const BRBrowserForm& browser);
