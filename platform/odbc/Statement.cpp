// Statement handles: execution, results, rows and column values.
#include "odbc/Statement.h"

#include "SessionKey.h"
#include "odbc/CDBException.h"
#include "odbc/CDatabase.h"
#include "odbc/LazyStart.h"

#include <sqlext.h>
#include <text/CaseRules.h>
#include <tsql/Rewriter.h>

#include <optional>

namespace odbc {

namespace {

// "{? = call …}": the procedure call escape whose first marker takes the result.
bool IsResultCall(std::string_view text)
{
    text = text::TrimLeftView(text);
    if (text.empty() || text.front() != '{')
        return false;
    text = text::TrimLeftView(text.substr(1));
    return !text.empty() && text.front() == '?';
}

}

Statement::Statement(CDatabase& database)
    : m_database(database), m_rewrite(std::make_unique<tsql::RewriteResult>())
{
    if (!database.IsOpen())
        database.ThrowDBException(SQL_INVALID_HANDLE);
    const SQLRETURN result = SQLAllocHandle(SQL_HANDLE_STMT, database.m_hdbc, &m_handle);
    if (!SQL_SUCCEEDED(result)) {
        m_handle = SQL_NULL_HSTMT;
        database.ThrowDBException(result);
    }
    m_openSerial = database.GetOpenSerial();
    detail::RegisterStatement(m_handle, database.Session());
}

Statement::~Statement()
{
    // A connection closed since freed the handle with it, and its value may be another
    // statement's now.
    if (!m_handle || !detail::IsConnectionOpen(m_openSerial))
        return;
    detail::UnregisterStatement(m_handle);
    SQLFreeHandle(SQL_HANDLE_STMT, m_handle);
}

std::string_view Statement::Text(std::string_view text, TextDialect dialect)
{
    std::optional<LazyStartReads> inside;
    if (m_lazyOwner && m_database.LazyStartOwner() == m_lazyOwner)
        inside.emplace(m_database);
    const std::string_view sent = m_database.StatementText(text, dialect, *m_rewrite);
    if (!m_rewrite->error.empty())
        throw CDBException(SQL_ERROR, m_rewrite->error + "\n");
    // An empty text is an error to the driver; a statement of blanks runs as nothing.
    if (text::TrimView(sent).empty()) {
        m_rewrite->text = ";";
        return m_rewrite->text;
    }
    return sent;
}

void Statement::Check(SQLRETURN result)
{
    if (!Passed(result))
        Throw(result);
}

void Statement::Throw(SQLRETURN result)
{
    if (m_errorHandler)
        m_errorHandler(result);
    AfxThrowDBException(result, &m_database, m_handle);
}

void Statement::SetErrorHandler(std::function<void(SQLRETURN)> handler)
{
    m_errorHandler = std::move(handler);
}

void Statement::Prepare(std::string_view text, TextDialect dialect)
{
    const std::string_view sent = Text(text, dialect);
    m_resultCall = IsResultCall(sent);
    m_database.CountPrepare();
    Check(Call([&] {
        return SQLPrepare(m_handle, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sent.data())),
                          static_cast<SQLINTEGER>(sent.size()));
    }));
}

void Statement::Execute()
{
    m_database.CountRequest();
    if (m_resultCall) {
        // The driver's prepared form of the escape has lost its arguments. Sent directly
        // with its result marker bound, the text goes by the extended protocol, which keeps
        // a transaction's earlier work when it fails, as a prepared statement does.
        const std::string& sent = m_rewrite->text;
        Check(Call([&] {
            return SQLExecDirect(m_handle,
                                 reinterpret_cast<SQLCHAR*>(const_cast<char*>(sent.data())),
                                 static_cast<SQLINTEGER>(sent.size()));
        }));
        return;
    }
    Check(Call([&] { return SQLExecute(m_handle); }));
}

void Statement::ExecuteDirect(std::string_view text, TextDialect dialect)
{
    // A text that does not parse, sent directly, would make the driver roll back the whole
    // transaction: a browser's lazy start with its cursor too.
    if (m_database.IsTransactionPending() || m_database.IsLazyStartOpen()) {
        Prepare(text, dialect);
        Execute();
        return;
    }
    ExecuteSent(Text(text, dialect));
}

void Statement::ExecuteOwnText(std::string_view text)
{
    ExecuteSent(Text(text, TextDialect::Native));
}

void Statement::ExecuteSent(std::string_view text)
{
    m_resultCall = false;
    m_database.CountRequest();
    Check(Call([&] {
        return SQLExecDirect(m_handle,
                             reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.data())),
                             static_cast<SQLINTEGER>(text.size()));
    }));
}

SQLSMALLINT Statement::ResultColumns()
{
    SQLSMALLINT columns = 0;
    Check(Call([&] { return SQLNumResultCols(m_handle, &columns); }));
    return columns;
}

bool Statement::Fetch()
{
    const SQLRETURN result = Call([&] { return SQLFetch(m_handle); });
    Check(result);
    return result != SQL_NO_DATA;
}

bool Statement::MoreResults()
{
    const SQLRETURN result = Call([&] { return SQLMoreResults(m_handle); });
    Check(result);
    return result != SQL_NO_DATA;
}

SQLLEN Statement::RowCount()
{
    // The driver leaves the count unwritten after SET and DDL.
    SQLLEN rows = -1;
    Check(SQLRowCount(m_handle, &rows));
    return rows;
}

void Statement::DrainResults()
{
    do {
        if (ResultColumns() > 0)
            while (Fetch()) {
            }
    } while (MoreResults());
}

bool Statement::GetText(SQLUSMALLINT column, std::string& value)
{
    return GetWholeData(&m_database, m_handle, column, SQL_C_CHAR, value);
}

bool GetWholeData(CDatabase* database, SQLHSTMT statement, SQLUSMALLINT column,
                  SQLSMALLINT cType, std::string& value)
{
    value.clear();
    char buffer[16384];
    // A text piece ends with a zero the driver adds; bytes have none.
    const SQLLEN terminator = cType == SQL_C_BINARY ? 0 : cType == SQL_C_WCHAR ? 2 : 1;
    const SQLLEN room = static_cast<SQLLEN>(sizeof buffer) - terminator;
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN result = Call([&] {
            return SQLGetData(statement, column, cType, buffer, sizeof buffer, &indicator);
        });
        if (result == SQL_NO_DATA)
            return true;
        if (!Passed(result))
            AfxThrowDBException(result, database, statement);
        if (indicator == SQL_NULL_DATA)
            return false;
        const bool more = result == SQL_SUCCESS_WITH_INFO
                          && (indicator == SQL_NO_TOTAL || indicator > room);
        if (!more) {
            value.append(buffer, static_cast<std::size_t>(indicator));
            return true;
        }
        value.append(buffer, static_cast<std::size_t>(room));
    }
}

std::string Statement::ColumnName(SQLUSMALLINT column)
{
    SQLCHAR name[512] = {};
    SQLSMALLINT length = 0;
    Check(Call([&] {
        return SQLDescribeCol(m_handle, column, name, sizeof name, &length, nullptr, nullptr,
                              nullptr, nullptr);
    }));
    const std::string_view reported(reinterpret_cast<const char*>(name));
    return std::string(m_rewrite->Spelling(column - 1u, reported));
}

void Statement::Cancel()
{
    SQLCancel(m_handle);
}

void Statement::CloseCursor()
{
    SQLFreeStmt(m_handle, SQL_CLOSE);
}

}
