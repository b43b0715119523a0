// One statement, its first row, its values.
#include "FirstRow_p.h"

#include <odbc/CDatabase.h>

namespace quordata {

// Results without columns, such as the row count of an INSERT ahead of the SELECT, are stepped
// over. The first result with columns ends the search even when it has no row; m_found is then
// false.
FirstRow::FirstRow(CDatabase& database, std::string_view sql) : m_statement(database)
{
    database.OnSetOptions(m_statement.Handle());
    m_statement.ExecuteDirect(sql);
    do {
        if (m_statement.ResultColumns() > 0) {
            m_found = m_statement.Fetch();
            return;
        }
    } while (m_statement.MoreResults());
}

bool FirstRow::Text(SQLUSMALLINT column, std::string& value)
{
    return m_statement.GetText(column, value);
}

bool FirstRow::Int32(SQLUSMALLINT column, std::int32_t& value)
{
    SQLINTEGER number = 0;
    SQLLEN indicator = 0;
    m_statement.Check(odbc::Call([&] {
        return SQLGetData(m_statement.Handle(), column, SQL_C_SLONG, &number, sizeof number,
                          &indicator);
    }));
    // For a null, SQLGetData reports SQL_NULL_DATA in the indicator and puts no number in the
    // buffer, so the indicator decides both the value and the return.
    value = indicator == SQL_NULL_DATA ? 0 : number;
    return indicator != SQL_NULL_DATA;
}

bool FirstRow::Timestamp(SQLUSMALLINT column, TIMESTAMP_STRUCT& value)
{
    SQLLEN indicator = 0;
    value = TIMESTAMP_STRUCT{};
    m_statement.Check(odbc::Call([&] {
        return SQLGetData(m_statement.Handle(), column, SQL_C_TYPE_TIMESTAMP, &value,
                          sizeof value, &indicator);
    }));
    if (indicator == SQL_NULL_DATA)
        value = TIMESTAMP_STRUCT{};
    return indicator != SQL_NULL_DATA;
}

void FirstRow::AppendTexts(std::vector<std::string>& values)
{
    std::string value;
    // The constructor has already fetched the first row, so the loop starts from m_found and
    // fetches after reading; fetching first would lose that row.
    for (bool row = m_found; row; row = m_statement.Fetch()) {
        m_statement.GetText(1, value);
        values.push_back(value);
    }
}

}
