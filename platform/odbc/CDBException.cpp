// Diagnostics of ODBC calls turned into the database exception.
#include "odbc/CDBException.h"

#include "odbc/CDatabase.h"
#include "odbc/CFieldExchange.h"
#include "odbc/Messages.h"

#include <sqlext.h>
#include <text/Format.h>

#include <utility>

namespace {

// The origin of a message is its leading "[vendor][component]" prefixes.
std::size_t OriginLength(std::string_view message)
{
    std::size_t position = 0;
    // Each pass steps over one closed bracket pair: "[ab][c]Error" moves position to 4 and then 7,
    // so the text starts at "Error". A bracket that never closes ends the walk and stays part of
    // the text.
    while (position < message.size() && message[position] == '[') {
        const std::size_t close = message.find(']', position);
        if (close == std::string_view::npos)
            break;
        position = close + 1;
    }
    return position;
}

bool IsLostLinkState(std::string_view state)
{
    // Class 08 is the standard's connection failures; the others are PostgreSQL's own states for a
    // server shutting down, crashing or not yet accepting connections, and for a session ended for
    // idling in a transaction.
    return state.substr(0, 2) == "08" || state == "57P01" || state == "57P02"
           || state == "57P03" || state == "25P03";
}

// The driver finds a session the server ended while the connection sat idle when it
// prepares the next statement, and reports it under the general state HY000 with this
// text (and without the dead-connection flag).
bool IsLostLinkText(std::string_view message)
{
    return message.find("The connection has been lost") != std::string_view::npos;
}

// Appends the records of one handle; false when it has none.
bool ReadRecords(SQLSMALLINT type, SQLHANDLE handle, CDBException& e, bool& lostState)
{
    if (!handle)
        return false;
    bool any = false;
    // Diagnostic records are numbered from 1, and the first number the driver has no record for
    // ends the loop. A message too long for the buffer still counts as a success and is kept cut
    // short.
    for (SQLSMALLINT record = 1;; ++record) {
        SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[SQL_MAX_MESSAGE_LENGTH * 4] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN result = SQLGetDiagRec(type, handle, record, state, &native, message,
                                               sizeof message, &length);
        if (!SQL_SUCCEEDED(result))
            break;
        any = true;
        const std::string_view text(reinterpret_cast<const char*>(message));
        const std::size_t origin = OriginLength(text);
        e.m_strError.append(text.substr(origin));
        e.m_strError += '\n';
        // The origin is a prefix of the message, not a terminated string, so its length goes in as
        // the precision. HasState relies on the "State:" label and the comma after the state.
        text::AppendFormat(e.m_strStateNativeOrigin, "State:%s,Native:%ld,Origin:%.*s\n",
                           reinterpret_cast<const char*>(state), static_cast<long>(native),
                           static_cast<int>(origin), text.data());
        // One lost-link record is enough: later records never reset the flag.
        lostState = lostState || IsLostLinkState(reinterpret_cast<const char*>(state))
                    || IsLostLinkText(text);
    }
    return any;
}

}

CDBException::CDBException(SQLRETURN retCode, std::string error, std::string stateNativeOrigin)
    : m_nRetCode(retCode),
      m_strError(std::move(error)),
      m_strStateNativeOrigin(std::move(stateNativeOrigin))
{
}

CDBException::~CDBException() = default;

CDBException CDBException::FromHandles(SQLRETURN retCode, SQLHDBC connection,
                                       SQLHSTMT statement, bool connectionWasOpen)
{
    CDBException e(retCode, {});
    bool lostState = false;
    // The handles are tried from the most specific to the most general, and the first with a
    // record ends the search, so messages of different handles are never mixed. A null handle
    // counts as having none.
    if (!ReadRecords(SQL_HANDLE_STMT, statement, e, lostState)
        && !ReadRecords(SQL_HANDLE_DBC, connection, e, lostState))
        ReadRecords(SQL_HANDLE_ENV, odbc::EnvironmentHandle(), e, lostState);
    if (e.m_strError.empty()) {
        switch (retCode) {
        case SQL_INVALID_HANDLE:
            e.m_strError = odbc::MessageText(odbc::Message::HandleNotOpen);
            break;
        case SQL_NEED_DATA:
            e.m_strError = odbc::MessageText(odbc::Message::NeedsParameterData);
            break;
        default:
            e.m_strError =
                odbc::MessageText(odbc::Message::CallFailed, {std::to_string(retCode)});
        }
    }
    // A connection that was not open cannot be lost, so a refused login leaves the flag alone. The
    // driver's dead flag can miss a loss, hence the states and texts count too.
    if (connectionWasOpen) {
        SQLUINTEGER dead = SQL_CD_FALSE;
        if (connection
            && SQL_SUCCEEDED(SQLGetConnectAttr(connection, SQL_ATTR_CONNECTION_DEAD, &dead, 0,
                                               nullptr)))
            e.m_connectionLost = dead == SQL_CD_TRUE;
        e.m_connectionLost = e.m_connectionLost || lostState;
    }
    return e;
}

std::string CDBException::GetErrorMessage() const
{
    return m_strError;
}

const char* CDBException::what() const noexcept
{
    // The pointer is into m_strError, so it holds only until that text is changed or the exception
    // is destroyed.
    return m_strError.c_str();
}

bool CDBException::HasState(std::string_view state) const
{
    std::size_t position = 0;
    while ((position = m_strStateNativeOrigin.find("State:", position)) != std::string::npos) {
        position += 6;
        // The comma must follow at once, so "25P" does not match "State:25P02,". The first test
        // also keeps the compare's position inside the string.
        if (std::string_view(m_strStateNativeOrigin).substr(position, state.size()) == state
            && m_strStateNativeOrigin.compare(position + state.size(), 1, ",") == 0)
            return true;
    }
    return false;
}

void AfxThrowDBException(SQLRETURN retCode, CDatabase* db, SQLHSTMT statement)
{
    // The framework's own errors: no call failed, so the driver has nothing to say.
    if (retCode >= AFX_SQL_ERROR) {
        throw CDBException(retCode,
                           odbc::MessageText(odbc::MessageOfCode(retCode),
                                             {std::to_string(retCode)}),
                           text::Format("State:,Native:%d,Origin:\n", retCode));
    }
    const bool open = db && db->IsOpen();
    // The diagnostics are read first, because the transaction check below runs a statement on the
    // same connection and may roll back.
    CDBException e = CDBException::FromHandles(retCode, db ? db->m_hdbc : nullptr, statement, open);
    // FromHandles reports a loss only for an open connection, so db is not null here.
    // NoteFailureInTransaction may add to the message, which is why it runs before the throw.
    if (e.m_connectionLost)
        db->m_linkLost = true;
    else if (open && statement && db->IsTransactionPending())
        db->NoteFailureInTransaction(e);
    throw e;
}
