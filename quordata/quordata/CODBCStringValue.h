// The holder of one text result, such as the identity of an inserted row.
#pragma once
#include <cstdint>
#include <string>

class CODBCStringValue
{
public:
    // The caller's flag; the database layer neither reads nor changes it.
    std::int16_t m_bValue = 0;
    std::string m_strValue;
};
