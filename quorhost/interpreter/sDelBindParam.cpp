// Bound parameters: values taken from variables and fields, ordered by their numbers and
// bound on the statement, each with a buffer of its own.
#include "interpreter/sDelBindParam.h"

#include "interpreter/aAlias.h"
#include "interpreter/sField.h"
#include "interpreter/sFieldsManager.h"

#include <odbc/CDBException.h>
#include <text/CaseRules.h>

#include <sqlext.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

void sDelBindParam::Add(const aAlias& variable, int number)
{
    Param param;
    param.number = number;
    const void* typed = variable.GetTypedData();
    if (variable.GetType() == AliasLong && typed) {
        param.cType = SQL_C_SLONG;
        param.sqlType = SQL_INTEGER;
        std::memcpy(&param.integer, typed, sizeof param.integer);
    } else if (variable.GetType() == AliasReal && typed) {
        param.cType = SQL_C_DOUBLE;
        param.sqlType = SQL_DOUBLE;
        std::memcpy(&param.real, typed, sizeof param.real);
    } else {
        param.text = variable.GetText();
        param.sqlType = variable.GetType() == AliasDate ? SQL_TYPE_TIMESTAMP : SQL_VARCHAR;
        param.null = variable.GetType() == AliasDate && text::EqualNoCase(param.text, "NULL");
    }
    m_params.push_back(std::move(param));
}

void sDelBindParam::Add(sFieldsManager& fields, int index, int number)
{
    Param param;
    param.number = number;
    const sField* field = fields.GetsField(index);
    param.null = fields.IsFieldNull(index);
    param.text = fields.GetFldBuffer(index);
    if (field && field->IsItInt() && !field->IsItString()) {
        param.cType = SQL_C_SLONG;
        param.sqlType = SQL_INTEGER;
        param.integer = static_cast<std::int32_t>(std::strtol(param.text.c_str(), nullptr, 10));
    } else if (field && field->IsItInteger()) {
        param.cType = SQL_C_DOUBLE;
        param.sqlType = SQL_DOUBLE;
        param.real = std::strtod(param.text.c_str(), nullptr);
    } else if (field && field->IsItDate()) {
        param.sqlType = SQL_TYPE_TIMESTAMP;
    } else if (field && field->IsItBinary()) {
        param.cType = SQL_C_BINARY;
        param.sqlType = SQL_LONGVARBINARY;
    }
    m_params.push_back(std::move(param));
}

void sDelBindParam::BindParam(SQLHSTMT statement)
{
    // Numbered parameters take their places; the others fill the free ones in order.
    std::vector<Param> ordered(m_params.size());
    std::vector<bool> taken(m_params.size(), false);
    for (Param& param : m_params)
        if (param.number > 0 && static_cast<std::size_t>(param.number) <= ordered.size()
            && !taken[static_cast<std::size_t>(param.number - 1)]) {
            taken[static_cast<std::size_t>(param.number - 1)] = true;
            ordered[static_cast<std::size_t>(param.number - 1)] = std::move(param);
            param.number = -1;
        }
    std::size_t slot = 0;
    for (Param& param : m_params) {
        if (param.number == -1)
            continue;
        while (taken[slot])
            ++slot;
        taken[slot] = true;
        param.number = static_cast<int>(slot + 1);
        ordered[slot] = std::move(param);
    }
    m_params = std::move(ordered);
    for (Param& param : m_params) {
        void* buffer = nullptr;
        SQLLEN size = 0;
        SQLULEN column = 0;
        switch (param.cType) {
        case SQL_C_SLONG:
            buffer = &param.integer;
            size = sizeof param.integer;
            column = 10;
            break;
        case SQL_C_DOUBLE:
            buffer = &param.real;
            size = sizeof param.real;
            column = 15;
            break;
        default:
            // The text's own buffer of its own length.
            buffer = param.text.data();
            size = static_cast<SQLLEN>(param.text.size());
            column = std::max<SQLULEN>(param.text.size(), 1);
            break;
        }
        param.indicator = param.null ? SQL_NULL_DATA : size;
        const SQLRETURN result = SQLBindParameter(
            statement, static_cast<SQLUSMALLINT>(param.number), SQL_PARAM_INPUT, param.cType,
            param.sqlType, column, 0, buffer, size, &param.indicator);
        if (!SQL_SUCCEEDED(result))
            throw CDBException(result, "a parameter of the statement cannot be bound\n");
    }
}
