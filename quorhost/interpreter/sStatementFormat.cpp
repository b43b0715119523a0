// Aggregate queries made from a SELECT, and the value format codes of references.
#include "interpreter/sStatement.h"

#include "interpreter/aAlias.h"
#include "interpreter/sField.h"
#include "interpreter/sRuntimeHost.h"
#include "interpreter/sString.h"
#include "interpreter/sUtil.h"

#include <quorstores/sOleDateTime.h>
#include <text/CaseRules.h>

#include <cstdlib>
#include <cstring>

sStatement& sStatement::GetAgregatString(const char* function, const char* column)
{
    if (!valid())
        return *this;
    const char* body = sUtil::skipNameSql(m_text);
    while (*body == ' ')
        ++body;
    if (!text::StartsWithNoCase(body, "SELECT")) {
        *m_text = 0;
        m_cursor = m_text;
        m_mode |= Keep;
        return *this;
    }
    std::string distinct;
    std::string target = column ? column : "*";
    delKeyWord(GROUP_BY, "");
    delKeyWord(HAVING, "");
    delKeyWord(ORDER_BY, "");
    m_mode &= ~Keep;
    F::Select(*this);
    *this + function;
    ApplyManip(clManip(AgregatAdd, distinct.c_str()));
    ApplyManip(clManip(AgregatAdd, target.c_str()));
    return *this;
}

sStatement& sStatement::agregat(const char* distinct, const char* function)
{
    if (!valid())
        return *this;
    *this + function;
    return ApplyManip(clManip(AgregatAdd, distinct));
}

bool sStatement::GetFormatString(std::string& out, const char* value, const char* code,
                                 bool noWidth, int type, const COleDateTime* date)
{
    const char* v = value ? value : "";
    if (!code || !*code)
        return false;
    switch (*code) {
    case ' ': {
        out = sUtil::del_var_Asterisk(v);
        sUtil::delBlankEnter(out.data());
        out.resize(std::strlen(out.c_str()));
        return true;
    }
    case '"':
    case '\'':
        out = sUtil::del_var_Asterisk(v);
        return true;
    case '*':
        out = sUtil::del_var_Asterisk(v);
        sUtil::delComment(out.data(), false, false);
        out.resize(std::strlen(out.c_str()));
        return true;
    case ':':
        out = sUtil::del_var_Asterisk(*v == ':' ? v + 1 : v);
        return true;
    case '!':
    case ']':
        return false;
    case '\\':
        out = v;
        sUtil::putCtrlCode(out.data(), false);
        out.resize(std::strlen(out.c_str()));
        return true;
    case 'k':
    case '\xEB':  // л
        out = std::to_string(std::strlen(v));
        return true;
    case 'l':
    case '\xE4': {  // д
        const char* point = std::strchr(v, '.');
        if (point && point[1]) {
            out = point + 1;
            return true;
        }
        if (sString::NumDigits == 0)
            return false;
        out.assign(sString::NumDigits, '0');
        return true;
    }
    case 'v':
    case '\xEC':  // м
    case 'z':
    case '\xFF': {  // я
        const bool nominative = *code == 'v' || *code == '\xEC';  // м
        if (type == AliasDate) {
            sOleDateTime day;
            if (date) {
                day = *date;
            } else {
                day.ParseDateTime(v, sOleDateTime::YearMonthDay);
            }
            sString text;
            out = text.strMonth(day, *code);
            return true;
        }
        if (text::EqualNoCase(v, NULLStr)) {
            out = sRuntimeHost::s_language < 3 ? EMPTYRUSSIAN : NULLStr;
            return true;
        }
        out = sUtil::strMonth(std::atoi(v), nominative ? 0x10 : 0);
        return true;
    }
    case 'w':
    case '\xF6': {  // ц
        const int width = sUtil::FormatWidth(code + 1, code);
        out = sUtil::toAlpha(v, 0x800);
        if (width)
            out = sUtil::wrapString(out.c_str(), width, 13, 0);
        return true;
    }
    case 'x':
        if (type != AliasString)
            return false;
        out = sUtil::centerText(sUtil::del_var_Asterisk(v).c_str(), 0, code + 1, type);
        return true;
    default:
        break;
    }
    if (noWidth)
        return false;
    const int width = sUtil::FormatWidth(code, code);
    if (width != 0 || *code == '.' || *code == '^') {
        out = sUtil::centerText(sUtil::del_var_Asterisk(v).c_str(), width, code, type);
        return true;
    }
    const char* close = std::strchr(code, ']');
    if (close && (type == AliasReal || type == AliasLong || type == AliasDate)) {
        const std::string mask(code, close);
        const double* raw = type == AliasDate && date ? &date->m_dt : nullptr;
        out = sField::FormatText(v, mask.c_str(), aAlias::GetScType(type), raw);
        return true;
    }
    return false;
}
