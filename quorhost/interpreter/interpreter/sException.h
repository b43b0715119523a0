// The interpreter's exception: a script error or a control signal with its code, the
// text it concerns and the variable involved.
#pragma once
#include <odbc/CDBException.h>

#include <string>
#include <string_view>

class aAlias;

class sException : public CDBException
{
public:
    sException(int code, std::string text, aAlias* variable = nullptr);
    ~sException() override;

    // Positive: an error whose text is stored per language; negative: a control signal
    // (-99 carries a value, -98 a label, -100 a break).
    int m_code;
    // The statement text or value the code concerns.
    std::string m_strText;
    aAlias* m_variable;
};

// Raises the interpreter's exception.
[[noreturn]] void ThrowScriptError(int code, std::string_view text, aAlias* variable = nullptr);
