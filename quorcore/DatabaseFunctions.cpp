// The one-shot database functions of every library.
#include "quorcore/DatabaseFunctions.h"

#include "WaitCursor_p.h"
#include "quorcore/CErrorHandler.h"
#include "quorcore/CRecSet.h"

#include <odbc/CDatabase.h>

namespace {

// With a null handler nothing is shown, and the caller has only the return value to go by.
void Show(const CErrorHandler* handler, const char* text, QWidget* parent)
{
    if (handler)
        handler->ErrMessageBox(text, parent, nullptr, MB_ICONERROR);
}

// A name inside a string literal: every quote doubled, so it cannot end the literal.
std::string QuotedLiteral(const char* text)
{
    std::string literal = "'";
    for (const char* c = text ? text : ""; *c; ++c) {
        literal += *c;
        // The quote itself is already written here, so this one completes the pair: O'Neil becomes
        // 'O''Neil'.
        if (*c == '\'')
            literal += '\'';
    }
    return literal + "'";
}

}

bool TestDatabaseOpen(CDatabase* database, const CErrorHandler* handler, QWidget* parent)
{
    if (database && database->IsOpen())
        return true;
    Show(handler, "Не установлено соединение с базой данных!", parent);
    return false;
}

bool ExecuteSQL(CDatabase* database, const char* sql, const CErrorHandler* handler,
                QWidget* parent)
{
    quorcore::WaitCursor wait;
    if (!TestDatabaseOpen(database, handler, parent))
        return false;
    try {
        database->ExecuteSQL(sql);
        return true;
    } catch (...) {
        // The exception is not passed as an argument, so this call has to stay inside the catch
        // block, while the exception is still the current one.
        ShowCurrentException(handler, parent);
        return false;
    }
}

// Runs the text in a transaction of its own, or within the one already pending. In its own,
// success means that the commit went through. Within a pending one the commit is left to whoever
// began it, but a failure here rolls that transaction back too.
bool ExecuteTransactionSQL(CDatabase* database, const char* sql, const CErrorHandler* handler,
                           QWidget* parent)
{
    // ExecuteSQL makes the same check, but the database is asked for its transaction state before
    // that call.
    if (!TestDatabaseOpen(database, handler, parent))
        return false;
    // Has to be read before BeginTrans, after which a transaction is pending in either case.
    const bool ownTransaction = !database->IsTransactionPending();
    if (ownTransaction) {
        try {
            if (!database->BeginTrans()) {
                Show(handler, "Соединение с базой данных не поддерживает транзакции!", parent);
                return false;
            }
        } catch (...) {
            ShowCurrentException(handler, parent);
            return false;
        }
    }
    if (!ExecuteSQL(database, sql, handler, parent)) {
        try {
            database->Rollback();
        } catch (...) {
            ShowCurrentException(handler, parent);
        }
        return false;
    }
    if (!ownTransaction)
        return true;
    // A commit the server refuses leaves nothing of the text behind: that is a failure.
    try {
        return database->CommitTrans();
    } catch (...) {
        ShowCurrentException(handler, parent);
        return false;
    }
}

// `reopen` does the actual opening; it is called at most once and only on an open connection. A
// false from it brings the general message, an exception goes to ShowCurrentException, and both
// end in false.
bool quorcore::OpenRecordSetOn(CDatabase* database, const std::function<bool()>& reopen,
                               const CErrorHandler* handler, QWidget* parent)
{
    quorcore::WaitCursor wait;
    if (!TestDatabaseOpen(database, handler, parent))
        return false;
    try {
        if (reopen())
            return true;
        Show(handler, "Не удается открыть набор данных!", parent);
    } catch (...) {
        ShowCurrentException(handler, parent);
    }
    return false;
}

// Returns 1 for a value, -2 for a NULL field, -1 for a result without rows and 0 when the query
// could not be opened. The value is cleared first, so a failure does not leave an old text in it.
int LoadStringFromDB(CDatabase* database, const char* sql, std::string& value,
                     const CErrorHandler* handler, QWidget* parent)
{
    value.clear();
    quorcore::WaitCursor wait;
    CRecSetString recordset(database);
    if (!OpenRecordSet(recordset, sql, handler, parent))
        return 0;
    int result = -1;
    if (!recordset.IsEOF()) {
        result = recordset.IsFieldNull(&recordset.m_strValue) ? -2 : 1;
        value = recordset.m_strValue;
    }
    recordset.Close();
    return result;
}

// -1 keeps a failed query apart from a count of 0, which is also the answer for a result without
// rows.
int GetCount(CDatabase* database, const char* sql, const CErrorHandler* handler,
             QWidget* parent)
{
    quorcore::WaitCursor wait;
    CRecSetLong recordset(database);
    if (!OpenRecordSet(recordset, sql, handler, parent))
        return -1;
    const int count = recordset.IsEOF() ? 0 : recordset.m_lValue;
    recordset.Close();
    return count;
}

bool GetCurrentUser(CDatabase* database, std::string& user, const CErrorHandler* handler,
                    QWidget* parent)
{
    return LoadStringFromDB(database, "SELECT CURRENT_USER", user, handler, parent) == 1;
}

// The return value tells whether a row came back, `member` what it said; without a row `member`
// keeps its former value. For db_owner the text is SELECT IS_MEMBER('db_owner').
bool IsRoleMember(CDatabase* database, const char* role, bool& member,
                  const CErrorHandler* handler, QWidget* parent, bool serverRole)
{
    quorcore::WaitCursor wait;
    const std::string sql = std::string(serverRole ? "SELECT IS_SRVROLEMEMBER("
                                                   : "SELECT IS_MEMBER(")
                            + QuotedLiteral(role) + ")";
    CRecSetLong recordset(database);
    if (!OpenRecordSet(recordset, sql.c_str(), handler, parent))
        return false;
    const bool found = !recordset.IsEOF();
    if (found)
        member = recordset.m_lValue > 0;
    recordset.Close();
    return found;
}

bool IsUserDBO(CDatabase* database, bool& isOwner, const CErrorHandler* handler,
               QWidget* parent)
{
    return IsRoleMember(database, "db_owner", isOwner, handler, parent, false);
}

int GetFieldValueStr(const char* sql, CDatabase* database, std::string& value)
{
    if (!database || !sql)
        return 0;
    CRecSetString recordset(database);
    // No handler is passed, so the caller learns of a failure only from the 0, which also stands
    // for a result without rows; `value` is then left as it was.
    if (!OpenRecordSet(recordset, sql, nullptr, nullptr) || recordset.IsEOF())
        return 0;
    value = recordset.m_strValue;
    return 1;
}
