// Descriptions of result columns.
#include "quordata/CODBCFieldInfoEx.h"

void CODBCFieldInfoEx::InitFromInfo(const CODBCFieldInfo& info)
{
    m_strName = info.m_strName;
    m_nSQLType = info.m_nSQLType;
    m_nPrecision = info.m_nPrecision;
    m_nScale = info.m_nScale;
    m_nNullability = info.m_nNullability;
    m_strInfo.clear();
    m_bUpdatable = false;
    m_nSearchable = 0;
    m_bAutoIncrement = false;
    m_bCaseSensitive = false;
}
