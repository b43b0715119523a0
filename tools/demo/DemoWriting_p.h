// What the demo's writers share: values bound as statement parameters, a stored object
// saved through the resource manager, and whether a table is there.
#pragma once
#include <quordata/CArrayPointParam.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/CDBFieldValue.h>

#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

class BRItemForm;
class CResourceManager;

namespace demo {

// Values bound as parameters; the buffers stay put until the statement has run.
class Bound
{
public:
    Bound& Text(const char* name, std::string_view value)
    {
        std::string& buffer = m_texts.emplace_back(value);
        buffer.push_back('\0');
        m_parameters.AddParam(name, reinterpret_cast<char**>(buffer.data()), buffer.size(),
                              SQL_VARCHAR, SQL_PARAM_INPUT);
        return *this;
    }
    Bound& Integer(const char* name, std::int32_t value)
    {
        m_integers.push_back(value);
        m_parameters.AddParam(name, &m_integers.back(), SQL_INTEGER, SQL_PARAM_INPUT);
        return *this;
    }
    Bound& Bytes(const char* name, const std::vector<std::uint8_t>& value)
    {
        std::vector<std::uint8_t>& buffer = m_bytes.emplace_back(value);
        SQLLEN& length = m_lengths.emplace_back(static_cast<SQLLEN>(buffer.size()));
        m_parameters.AddParam(name, reinterpret_cast<std::uint8_t**>(buffer.data()),
                              buffer.size(), &length, SQL_LONGVARBINARY, SQL_PARAM_INPUT);
        return *this;
    }
    void Run(CDatabaseEx& database, const char* sql) { database.ExecuteSQL_Ex(sql, &m_parameters); }
    bool Query(CDatabaseEx& database, const char* sql, CDBTypedPtrArrayEx<CDBFieldValue*>& row)
    {
        return database.GetOneRecord(sql, row, &m_parameters);
    }

private:
    CArrayPointParam m_parameters;
    std::deque<std::string> m_texts;
    std::deque<std::int32_t> m_integers;
    std::deque<std::vector<std::uint8_t>> m_bytes;
    std::deque<SQLLEN> m_lengths;
};

// Saves the object; throws with its name when the resource manager refuses it.
void Save(CResourceManager& manager, const BRItemForm& form);
// Whether the table ("dbo.name") is missing.
bool TableMissing(CDatabaseEx& database, const char* table);
// A picture drawn for the demo in the file format named ("ico", "png"); throws when it
// cannot be written.
std::vector<std::uint8_t> PictureBytes(int size, std::uint32_t background, std::uint32_t mark,
                                       int shape, const char* format);

// The demo's tables with their sample rows; a table that is there keeps its rows.
void WriteTables(CDatabaseEx& database, int movements);
// The demo's stored objects, pictures, charts, menu and module with its members.
void WriteObjects(CDatabaseEx& database, CResourceManager& manager);

}
