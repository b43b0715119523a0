// Values bound as the parameters of one statement of the designer's own windows.
#pragma once
#include <quordata/CArrayPointParam.h>

#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace quorstudio {

// Texts, numbers and bytes bound in order as a statement's parameters; the buffers stay
// put while the statement runs.
class StatementValues
{
public:
    StatementValues& Text(const char* name, const std::string& value)
    {
        std::string& buffer = m_texts.emplace_back(value);
        buffer.push_back('\0');
        m_list.AddParam(name, reinterpret_cast<char**>(buffer.data()), buffer.size(), SQL_VARCHAR,
                        SQL_PARAM_INPUT);
        return *this;
    }
    StatementValues& Number(const char* name, std::int32_t value)
    {
        m_numbers.push_back(value);
        m_list.AddParam(name, &m_numbers.back(), SQL_INTEGER, SQL_PARAM_INPUT);
        return *this;
    }
    StatementValues& Bytes(const char* name, std::vector<std::uint8_t>& value)
    {
        SQLLEN& length = m_lengths.emplace_back(static_cast<SQLLEN>(value.size()));
        m_list.AddParam(name, reinterpret_cast<std::uint8_t**>(value.data()), value.size(), &length,
                        SQL_LONGVARBINARY, SQL_PARAM_INPUT);
        return *this;
    }
    CArrayPointParam* List() { return &m_list; }

private:
    CArrayPointParam m_list;
    std::deque<std::string> m_texts;
    std::deque<std::int32_t> m_numbers;
    std::deque<SQLLEN> m_lengths;
};

}
