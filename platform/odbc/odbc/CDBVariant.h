// The framework's value of one column read by a recordset, and its long binary holder.
#pragma once
#include <odbc/Odbc.h>

#include <cstdint>
#include <string>
#include <vector>

// Type codes of CDBVariant; the system's value type adds its own above them.
constexpr std::uint32_t DBVT_NULL = 0;
constexpr std::uint32_t DBVT_BOOL = 1;
constexpr std::uint32_t DBVT_UCHAR = 2;
constexpr std::uint32_t DBVT_SHORT = 3;
constexpr std::uint32_t DBVT_LONG = 4;
constexpr std::uint32_t DBVT_SINGLE = 5;
constexpr std::uint32_t DBVT_DOUBLE = 6;
constexpr std::uint32_t DBVT_DATE = 7;
constexpr std::uint32_t DBVT_STRING = 8;
constexpr std::uint32_t DBVT_BINARY = 9;

// Bytes of a long binary column.
class CLongBinary
{
public:
    std::vector<std::uint8_t> m_hData;
    std::size_t m_dwDataLength = 0;
};

class CDBVariant
{
public:
    CDBVariant();
    CDBVariant(const CDBVariant& other);
    CDBVariant& operator=(const CDBVariant& other);
    virtual ~CDBVariant();

    // Frees what the value owns and makes it null.
    void Clear();

    std::uint32_t m_dwType = DBVT_NULL;
    // The value owns the objects its pointers address.
    union {
        std::int32_t m_boolVal;
        unsigned char m_chVal;
        std::int16_t m_iVal;
        std::int32_t m_lVal;
        float m_fltVal;
        double m_dblVal;
        TIMESTAMP_STRUCT* m_pdate;
        std::string* m_pstring;
        CLongBinary* m_pbinary;
    };
};
