// The first row of a query, read column by column: the server queries of the connection
// ask for one value each. Database errors raise CDBException.
#pragma once
#include <odbc/Odbc.h>
#include <odbc/Statement.h>

#include <sqlext.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CDatabase;

namespace quordata {

class FirstRow
{
public:
    // Runs `sql` (T-SQL) and fetches the first row of its first result that has columns.
    FirstRow(CDatabase& database, std::string_view sql);

    bool Found() const { return m_found; }
    // False for a null value (`value` empty or 0).
    bool Text(SQLUSMALLINT column, std::string& value);
    bool Int32(SQLUSMALLINT column, std::int32_t& value);
    bool Timestamp(SQLUSMALLINT column, TIMESTAMP_STRUCT& value);

    // This row and the rest of the first result: column 1 of each as text (a null as an
    // empty text).
    void AppendTexts(std::vector<std::string>& values);

private:
    odbc::Statement m_statement;
    bool m_found = false;
};

}
