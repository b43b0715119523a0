// The interpreter's exception.
#include "interpreter/sException.h"

sException::sException(int code, std::string text, aAlias* variable)
    : CDBException(SQL_ERROR, text), m_code(code), m_strText(std::move(text)),
      m_variable(variable)
{
}

sException::~sException() = default;

void ThrowScriptError(int code, std::string_view text, aAlias* variable)
{
    throw sException(code, std::string(text), variable);
}
