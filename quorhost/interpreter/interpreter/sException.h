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
    // The text is the error text (m_strError) of the codes -97 to -99 (the command line,
    // the label, the value) and the state text (m_strStateNativeOrigin) of every code: the
    // statement or value the code concerns.
    sException(int code, std::string text, aAlias* variable = nullptr);
    ~sException() override;

    // The attached variable's text when there is one, else the error text.
    const char* getMessage() const;

    // Positive: an error whose text is stored per language; negative: a result or a
    // control signal (-99 carries a value, -98 a label, -100 a break).
    int m_code;
    // The text given when it was raised.
    std::string m_strText;
    // Not owned: the variables of a run belong to their collections.
    aAlias* m_variable;
};

// Raises the interpreter's exception.
[[noreturn]] void ThrowScriptError(int code, std::string_view text, aAlias* variable = nullptr);

namespace interp {
// The code of an error whose text is its own message: no stored text is looked up.
inline constexpr int OwnMessageCode = 8100;
// A statement or call that this build does not carry out: an error whose text is its own
// message, naming the statement. Nothing of it is sent anywhere.
[[noreturn]] void ThrowUnavailable(const char* statement);
// The codes of the control signals.
inline bool IsSignalCode(int code)
{
    return code == -98 || code == -99 || code == -100;
}
}
