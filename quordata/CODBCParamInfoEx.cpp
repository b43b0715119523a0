// Descriptions of statement parameters.
#include "quordata/CODBCParamInfoEx.h"

#include <text/Format.h>

CODBCParamInfoEx::CODBCParamInfoEx(const char* name, int number)
    : m_strName(name && *name ? name : text::Format("PARAM_%d", number))
{
}

CODBCParamInfoEx::CODBCParamInfoEx(const char* name, SQLSMALLINT cType, SQLSMALLINT sqlType,
                                   SQLULEN precision, int number, SQLSMALLINT paramType,
                                   SQLSMALLINT scale)
    : CODBCParamInfoEx(name, number)
{
    SetValues(cType, sqlType, precision, paramType, scale);
}

void CODBCParamInfoEx::SetValues(SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN precision,
                                 SQLSMALLINT paramType, SQLSMALLINT scale)
{
    m_nSQL_C_Type = cType;
    m_nSQLType = sqlType;
    m_nPrecision = precision;
    m_nParamType = paramType;
    m_nScale = scale;
}
