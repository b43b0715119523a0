// The interpreter's exception.
#include "interpreter/sException.h"

#include "interpreter/aAlias.h"

namespace {

bool CarriesErrorText(int code)
{
    return code == -97 || code == -98 || code == -99;
}

}

sException::sException(int code, std::string text, aAlias* variable)
    : CDBException(SQL_ERROR, CarriesErrorText(code) ? text : std::string(), text),
      m_code(code), m_strText(std::move(text)), m_variable(variable)
{
}

sException::~sException() = default;

const char* sException::getMessage() const
{
    return m_variable ? m_variable->GetText() : m_strError.c_str();
}

void ThrowScriptError(int code, std::string_view text, aAlias* variable)
{
    throw sException(code, std::string(text), variable);
}
