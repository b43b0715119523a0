// The framework's description of one result column.
#pragma once
#include <odbc/Odbc.h>

#include <string>

struct CODBCFieldInfo
{
    std::string m_strName;
    SQLSMALLINT m_nSQLType = 0;
    SQLULEN m_nPrecision = 0;
    SQLSMALLINT m_nScale = 0;
    SQLSMALLINT m_nNullability = 0;
};
