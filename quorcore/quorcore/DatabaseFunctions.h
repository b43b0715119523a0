// One-shot work on an open connection: test it, run a statement or a transaction, open a
// recordset, read one value of a query. Each function shows its failures through the
// caller's error handler (none: nothing is shown), with style MB_ICONERROR over `parent`,
// catches every exception itself and returns a plain result.
#pragma once
#include <functional>
#include <string>

class CDatabase;
class CErrorHandler;
class QWidget;

// True when the connection exists and is open; else "Не установлено соединение с базой
// данных!".
bool TestDatabaseOpen(CDatabase* database, const CErrorHandler* handler, QWidget* parent);

// Runs the text; true on success.
bool ExecuteSQL(CDatabase* database, const char* sql, const CErrorHandler* handler,
                QWidget* parent);

// Runs the text in a transaction of the connection: committed when it succeeds, rolled
// back when it fails. True only when the text ran and the commit succeeded. Inside a
// transaction the caller has already begun, the text runs as part of it: a failure rolls
// the whole transaction back, a success leaves the commit to the caller.
bool ExecuteTransactionSQL(CDatabase* database, const char* sql, const CErrorHandler* handler,
                           QWidget* parent);

namespace quorcore {
// The body of OpenRecordSet: `reopen` closes the recordset when open, opens it again and
// says whether it is open.
bool OpenRecordSetOn(CDatabase* database, const std::function<bool()>& reopen,
                     const CErrorHandler* handler, QWidget* parent);
}

// (Re)opens the recordset forward-only and read-only on the text; true when it is open.
// An open call that reports failure shows "Не удается открыть набор данных!".
template <class Recordset>
bool OpenRecordSet(Recordset& recordset, const char* sql, const CErrorHandler* handler,
                   QWidget* parent)
{
    return quorcore::OpenRecordSetOn(
        recordset.m_pDatabase,
        [&] {
            if (recordset.IsOpen())
                recordset.Close();
            recordset.Open(Recordset::forwardOnly, sql, Recordset::readOnly);
            return recordset.IsOpen();
        },
        handler, parent);
}

// The first column of the first row into `value` (emptied first): 1 copied, -1 no row,
// -2 the value is null, 0 the query failed (the failure was shown).
int LoadStringFromDB(CDatabase* database, const char* sql, std::string& value,
                     const CErrorHandler* handler, QWidget* parent);

// The first column of the first row as an integer; 0 when there is no row or the value is
// null, -1 when the query failed.
int GetCount(CDatabase* database, const char* sql, const CErrorHandler* handler,
             QWidget* parent);

// The connection's current user; false (and an empty text) when it cannot be read.
bool GetCurrentUser(CDatabase* database, std::string& user, const CErrorHandler* handler,
                    QWidget* parent);

// Whether the connection's user is a member of the role (a server role when `serverRole`,
// else a database role; a role that does not exist gives false). Returns false, leaving
// `member` as it was, when the query fails or gives no row.
bool IsRoleMember(CDatabase* database, const char* role, bool& member,
                  const CErrorHandler* handler, QWidget* parent, bool serverRole);

// IsRoleMember for the database role "db_owner".
bool IsUserDBO(CDatabase* database, bool& isOwner, const CErrorHandler* handler,
               QWidget* parent);

// The first column of the first row as text, showing nothing: 1 read, 0 no connection,
// no text, a failed query or no row.
int GetFieldValueStr(const char* sql, CDatabase* database, std::string& value);
