// A description paired with its value: a column of a row, or a parameter.
#pragma once
#include <quordata/CDBVariantEx.h>
#include <quordata/CODBCFieldInfoEx.h>
#include <quordata/CODBCParamInfoEx.h>

class CDBFieldValue : public CODBCFieldInfoEx
{
public:
    // The column's value of the current row.
    CDBVariantEx m_varValue;
};

class CDBParamValue : public CODBCParamInfoEx
{
public:
    CDBParamValue() = default;
    // The description copied, the value null.
    explicit CDBParamValue(const CODBCParamInfoEx& info) : CODBCParamInfoEx(info) {}

    CDBVariantEx m_varValue;
};
