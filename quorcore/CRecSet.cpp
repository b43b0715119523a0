// The single-value recordsets over a statement of the connection.
#include "quorcore/CRecSet.h"

#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <odbc/Statement.h>

#include <sqlext.h>

namespace quorcore {

// Runs one query at a time on a connection it does not own and keeps the current row in plain
// fields. Open executes the text and loads the first row, and MoveNext loads the next. Both go
// through Fetch, which hands the row to the derived class's ReadRow or, at the end, calls
// ClearRow. IsFieldNull tells a NULL from a real 0 or empty text.
ValueRecordset::ValueRecordset(CDatabase* database) : m_pDatabase(database) {}

ValueRecordset::~ValueRecordset() = default;

bool ValueRecordset::Open(std::uint32_t /*openType*/, const char* sql, std::uint32_t /*options*/)
{
    // Closing first means that a failure further down leaves the recordset empty and at its end,
    // not on the old row.
    Close();
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        throw CDBException(SQL_ERROR, "Соединение с базой данных не открыто.\n");
    const std::string text = sql ? std::string(sql) : GetDefaultSQL();
    auto statement = std::make_unique<odbc::Statement>(*m_pDatabase);
    m_pDatabase->OnSetOptions(statement->Handle());
    statement->ExecuteDirect(text);
    // Results without columns (the row counts of statements before the query) are passed.
    while (statement->ResultColumns() == 0)
        if (!statement->MoreResults())
            break;
    // Up to here the local pointer owns the statement, so an exception above frees it and
    // m_statement stays empty.
    m_statement = std::move(statement);
    Fetch();
    return true;
}

void ValueRecordset::Close()
{
    m_statement.reset();
    m_eof = true;
    ClearRow();
}

void ValueRecordset::MoveNext()
{
    if (m_statement && !m_eof)
        Fetch();
}

void ValueRecordset::Fetch()
{
    // The column test covers a batch that ended without a result set: it counts as an empty one
    // and no row is fetched.
    m_eof = m_statement->ResultColumns() == 0 || !m_statement->Fetch();
    if (m_eof)
        ClearRow();
    else
        ReadRow(*m_statement);
}

void ValueRecordset::ReadInteger(odbc::Statement& statement, std::uint16_t column,
                                 std::int32_t& value, bool& isNull)
{
    SQLINTEGER number = 0;
    SQLLEN indicator = 0;
    statement.Check(odbc::Call([&] {
        return SQLGetData(statement.Handle(), column, SQL_C_SLONG, &number, sizeof number,
                          &indicator);
    }));
    // SQLGetData reports NULL through the indicator, not through number, so the value is set to 0
    // explicitly.
    isNull = indicator == SQL_NULL_DATA;
    value = isNull ? 0 : number;
}

void ValueRecordset::ReadText(odbc::Statement& statement, std::uint16_t column,
                              std::string& value, bool& isNull)
{
    isNull = !statement.GetText(column, value);
}

}

CRecSetLong::CRecSetLong(CDatabase* database) : ValueRecordset(database) {}

CRecSetLong::~CRecSetLong() = default;

bool CRecSetLong::IsFieldNull(const void* field) const
{
    // The field is recognised by its address: callers pass a pointer to the member itself, and any
    // other pointer gives false.
    return field == &m_lValue && m_valueNull;
}

void CRecSetLong::ReadRow(odbc::Statement& statement)
{
    ReadInteger(statement, 1, m_lValue, m_valueNull);
}

void CRecSetLong::ClearRow()
{
    m_lValue = 0;
    m_valueNull = false;
}

CRecSetString::CRecSetString(CDatabase* database) : ValueRecordset(database) {}

CRecSetString::~CRecSetString() = default;

bool CRecSetString::IsFieldNull(const void* field) const
{
    return field == &m_strValue && m_valueNull;
}

void CRecSetString::ReadRow(odbc::Statement& statement)
{
    ReadText(statement, 1, m_strValue, m_valueNull);
}

void CRecSetString::ClearRow()
{
    m_strValue.clear();
    m_valueNull = false;
}

CRecSetType::CRecSetType(CDatabase* database) : ValueRecordset(database) {}

CRecSetType::~CRecSetType() = default;

bool CRecSetType::IsFieldNull(const void* field) const
{
    if (field == &m_nId)
        return m_idNull;
    return field == &m_strName && m_nameNull;
}

void CRecSetType::ReadRow(odbc::Statement& statement)
{
    // The columns are read in rising order, because not every ODBC driver lets SQLGetData go back
    // to an earlier column.
    ReadInteger(statement, 1, m_nId, m_idNull);
    ReadText(statement, 2, m_strName, m_nameNull);
}

void CRecSetType::ClearRow()
{
    m_nId = 0;
    m_strName.clear();
    m_idNull = m_nameNull = false;
}
