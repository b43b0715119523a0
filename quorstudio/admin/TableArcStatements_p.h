// The bound parameters of the backup's inserts: each value keeps its buffer and length
// indicator until the statement has run.
#pragma once
#include <odbc/Odbc.h>

#include <sqlext.h>

#include <time/COleDateTime.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace odbc {
class Statement;
}

namespace admin {

class ParameterBinder
{
public:
    explicit ParameterBinder(odbc::Statement& statement) : m_statement(statement) {}

    void Int(const std::int32_t& value);
    // An empty text is bound as NULL with `nullWhenEmpty`.
    void Text(const std::string& value, bool nullWhenEmpty = false);
    // A null or invalid date is bound as NULL; the time to the second.
    void Date(const COleDateTime& value);
    void Bytes(const std::vector<std::uint8_t>& value);

private:
    SQLLEN& Length(SQLLEN value);

    odbc::Statement& m_statement;
    SQLUSMALLINT m_number = 1;
    std::deque<SQLLEN> m_lengths;
    std::deque<SQL_TIMESTAMP_STRUCT> m_stamps;
};

}
