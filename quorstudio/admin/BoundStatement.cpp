// Statements with bound texts and bytes.
#include "BoundStatement_p.h"

#include <odbc/Statement.h>

#include <sql.h>
#include <sqlext.h>

namespace admin {

BoundStatement& BoundStatement::Text(std::optional<std::string> value)
{
    m_values.push_back({false, std::move(value)});
    return *this;
}

BoundStatement& BoundStatement::Bytes(std::optional<std::vector<std::uint8_t>> value)
{
    Value entry{true, std::nullopt};
    if (value)
        entry.bytes = std::string(value->begin(), value->end());
    m_values.push_back(std::move(entry));
    return *this;
}

long long BoundStatement::Execute(CDatabase& database, const std::string& sql)
{
    odbc::Statement statement(database);
    statement.Prepare(sql);
    std::vector<SQLLEN> indicators(m_values.size());
    static char empty = 0;
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        Value& value = m_values[i];
        indicators[i] = value.bytes ? static_cast<SQLLEN>(value.bytes->size()) : SQL_NULL_DATA;
        char* data = value.bytes && !value.bytes->empty() ? value.bytes->data() : &empty;
        const SQLULEN size = value.bytes && !value.bytes->empty() ? value.bytes->size() : 1;
        statement.Check(SQLBindParameter(statement.Handle(), static_cast<SQLUSMALLINT>(i + 1),
                                         SQL_PARAM_INPUT, value.binary ? SQL_C_BINARY : SQL_C_CHAR,
                                         value.binary ? SQL_LONGVARBINARY
                                                      : size > 8000 ? SQL_LONGVARCHAR : SQL_VARCHAR,
                                         size, 0,
                                         data, static_cast<SQLLEN>(size), &indicators[i]));
    }
    statement.Execute();
    return static_cast<long long>(statement.RowCount());
}

}
