// The last identity of a session and the base of a number text.
#include "quorstores/CommonFunctions.h"

#include <quordata/CDynamicRecord.h>
#include <quordata/FatalDBError.h>

#include <odbc/CDBException.h>

#include <cstring>

namespace {

// Reads the first column of the query's first row through `read`; false without a row, for
// a NULL, or on a database error (handed to FatalDBError first).
template <class Read>
bool ReadFirstValue(CDatabase* database, const char* sql, Read read)
{
    try {
        CDynamicRecord record(database);
        record.Open(CRecordset::forwardOnly, sql, CRecordset::readOnly);
        const bool found = !record.IsEOF() && read(record) >= 0;
        record.Close();
        return found;
    } catch (const CDBException& e) {
        FatalDBError(e);
        return false;
    }
}

}

void GetIdentity(CDatabase* database, std::string& identity)
{
    std::string value;
    const bool found = ReadFirstValue(database, "SELECT @@IDENTITY", [&](CDynamicRecord& r) {
        return r.GetFieldData(0, value, -1);
    });
    identity = found ? value : std::string();
}

std::uint32_t GetIdentity(CDatabase* database)
{
    std::uint32_t value = 0;
    const bool found = ReadFirstValue(database, "SELECT convert( int, @@IDENTITY)",
                                      [&](CDynamicRecord& r) { return r.GetFieldData(0, value); });
    return found ? value : 0;
}

int NumberBase10or16(const char* text)
{
    if (!text)
        return 10;
    const char* c = text;
    if (*c == '0')
        ++c;
    if (*c == 'x' || *c == 'X')
        return 16;
    while (*c >= '0' && *c <= '9')
        ++c;
    if (*c == '\0')
        return 10;
    return std::strchr("ABCDEFabcdef", *c) ? 16 : 10;
}
