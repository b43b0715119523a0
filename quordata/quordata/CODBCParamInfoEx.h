// The description of one statement parameter.
#pragma once
#include <odbc/Odbc.h>

#include <string>

class CODBCParamInfoEx
{
public:
    CODBCParamInfoEx() = default;
    // A null or empty name becomes "PARAM_<number>".
    CODBCParamInfoEx(const char* name, int number);
    CODBCParamInfoEx(const char* name, SQLSMALLINT cType, SQLSMALLINT sqlType,
                     SQLULEN precision, int number, SQLSMALLINT paramType, SQLSMALLINT scale);

    // Note the order: direction before scale.
    void SetValues(SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN precision,
                   SQLSMALLINT paramType, SQLSMALLINT scale);

    std::string m_strName;
    SQLSMALLINT m_nSQL_C_Type = 0;
    // SQL_DEFAULT (99) asks the binding code for the driver's description.
    SQLSMALLINT m_nSQLType = 0;
    // Column size, and the byte length of one element of the value buffer.
    SQLULEN m_nPrecision = 0;
    SQLSMALLINT m_nScale = 0;
    // SQL_PARAM_INPUT (1), SQL_PARAM_INPUT_OUTPUT (2) or SQL_PARAM_OUTPUT (4).
    SQLSMALLINT m_nParamType = 0;
};
