// The description of one result column: the framework's five fields and what the
// database layer adds.
#pragma once
#include <odbc/CODBCFieldInfo.h>
#include <odbc/Odbc.h>

#include <string>

class CODBCFieldInfoEx
{
public:
    // Copies name, type, precision, scale and nullability; clears the rest.
    void InitFromInfo(const CODBCFieldInfo& info);

    std::string m_strName;
    SQLSMALLINT m_nSQLType = 0;
    // Column size.
    SQLULEN m_nPrecision = 0;
    SQLSMALLINT m_nScale = 0;
    SQLSMALLINT m_nNullability = 0;
    // An extra text carried with the description.
    std::string m_strInfo;
    bool m_bUpdatable = false;
    SQLSMALLINT m_nSearchable = 0;
    bool m_bAutoIncrement = false;
    bool m_bCaseSensitive = false;
};
