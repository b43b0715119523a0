// Field descriptions, their default masks, and the display mask language.
#include "interpreter/sField.h"

#include "NumberFormat.h"
#include "interpreter/aAlias.h"
#include "interpreter/sException.h"
#include "interpreter/sRuntimeHost.h"
#include "interpreter/sStatement.h"
#include "interpreter/sString.h"
#include "interpreter/sUtil.h"

#include <odbc/CODBCFieldInfo.h>
#include <quorstores/sOleDateTime.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

constexpr char FieldDelimiters[] = " +-/*()%!=<>~:'\\^,\"|{}[];?&#@`";

bool IsFieldDelimiter(char c)
{
    return c && std::strchr(FieldDelimiters, c) != nullptr;
}

const char* NullText()
{
    return sRuntimeHost::s_language > 2 ? "NULL" : "(пусто)";
}

std::string RightAligned(const char* text, int width)
{
    char buffer[4200];
    std::snprintf(buffer, sizeof buffer, "%*s", std::min(width, 4096), text);
    return buffer;
}

// Replaces the first occurrence of the token.
void ReplaceFirst(std::string& text, std::string_view token, std::string_view by)
{
    const std::size_t at = text.find(token);
    if (at != std::string::npos)
        text.replace(at, token.size(), by);
}

std::string FormatDate(const char* value, const char* mask, const double* raw)
{
    if (*mask == '\'' || *mask == '"')
        return value;
    sOleDateTime date;
    if (raw) {
        date.m_dt = *raw;
        date.SetStatus(COleDateTime::valid);
    } else if (!date.ParseDateTime(value, sOleDateTime::YearMonthDay)) {
        return NullText();
    }
    if (*mask == '\xFF' || *mask == '\xEC') {  // я м
        sString text;
        text.strMonth(date, *mask);
        return text;
    }
    std::string picture = mask;
    ReplaceFirst(picture, "mm", "%m");
    ReplaceFirst(picture, "dd", "%d");
    if (picture.find("yyyy") != std::string::npos)
        ReplaceFirst(picture, "yyyy", "%Y");
    else
        ReplaceFirst(picture, "yy", "%y");
    ReplaceFirst(picture, "HH", "%H");
    ReplaceFirst(picture, "MM", "%M");
    ReplaceFirst(picture, "SS", "%S");
    std::string text = date.Format(picture.c_str());
    const std::size_t fff = text.find("FFF");
    if (fff != std::string::npos) {
        const std::string_view source(value);
        const std::size_t dot = source.rfind('.');
        const bool milliseconds = dot != std::string_view::npos && source.size() - dot == 4;
        text.replace(fff, 3, milliseconds ? std::string(source.substr(dot + 1)) : "000");
    }
    return text;
}

// A mask of placeholders: 9 a digit or 0, Z a digit or a blank, "," the thousands
// separator, "." the decimal point, a leading "+" the sign.
std::string FormatPicture(const char* value, const char* mask)
{
    const double number = std::strtod(value, nullptr);
    const std::string_view m(mask);
    const std::size_t maskDot = m.find('.');
    std::size_t nines = 0;
    for (char c : m)
        nines += c == '9';
    int precision = 0;
    if (maskDot != std::string_view::npos)
        for (char c : m.substr(maskDot + 1))
            precision += c == '9' || c == 'Z';
    std::string format = "%";
    if (m.front() == '+')
        format += '+';
    if (nines)
        format += "0" + std::to_string(std::min<std::size_t>(nines, 300));
    format += ".*f";
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, format.c_str(), precision, number);
    std::string written = buffer;
    if (maskDot == std::string_view::npos && written.find('.') != std::string::npos) {
        std::snprintf(buffer, sizeof buffer, "%.0f", number);
        written = buffer;
    }
    std::string result(m);
    const std::size_t numberDot = written.find('.');
    if (maskDot != std::string_view::npos) {
        std::size_t digit = numberDot == std::string::npos ? written.size() : numberDot + 1;
        for (std::size_t i = maskDot + 1; i < result.size(); ++i)
            if (result[i] == '9' || result[i] == 'Z')
                result[i] = digit < written.size() ? written[digit++] : '0';
        result[maskDot] = sString::DecimalSep;
    }
    const std::string_view integer =
        std::string_view(written).substr(0, numberDot == std::string::npos ? written.size()
                                                                           : numberDot);
    int i = static_cast<int>(maskDot == std::string_view::npos ? m.size() : maskDot) - 1;
    int j = static_cast<int>(integer.size()) - 1;
    int signAt = -1;
    while (i >= 0 && j >= 0) {
        const char placeholder = m[i];
        const char c = integer[j];
        if (placeholder == ',') {
            if (c == '-' || c == '+') {
                result[i] = c;
                signAt = i;
                --j;
                --i;
                break;
            }
            result[i] = sString::ThousandSep;
        } else if (placeholder == '9' || placeholder == 'Z' || c == '-') {
            result[i] = c;
            signAt = (c == '-' || c == '+') ? i : -1;
            --j;
        }
        --i;
    }
    if (j >= 0)
        return written;
    // The number ran out: the rest of the mask to the left, and a sign placed last.
    const int last = signAt >= 0 ? std::max(i, signAt) : i;
    bool nineLeft = false;
    for (int k = 0; k <= last; ++k)
        nineLeft = nineLeft || m[k] == '9';
    for (int k = 0; k <= last; ++k) {
        const char placeholder = k == signAt ? '-' : m[k];
        if (!nineLeft) {
            result[k] = ' ';
            continue;
        }
        if (k == 0) {
            if (number < 0)
                result[k] = '-';
            else if (m[0] == '-')
                result[k] = ' ';
            else if (m[0] == '9' || m[0] == 'Z')
                result[k] = '0';
            else
                result[k] = m[0] == ',' ? sString::ThousandSep : m[0];
            continue;
        }
        if (placeholder == '9' || placeholder == 'Z' || placeholder == '-' || placeholder == '+')
            result[k] = '0';
    }
    return result;
}

std::string FormatNumeric(const char* value, const char* mask, std::uint32_t bits,
                          const double* raw)
{
    std::string text = value;
    const bool integerField = bits & sField::Integer;
    if (raw) {
        char buffer[64];
        if (integerField)
            std::snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(*raw));
        else
            std::snprintf(buffer, sizeof buffer, "%.15g", *raw);
        text = buffer;
    }
    std::string special;
    const int type = integerField ? AliasLong : AliasReal;
    if (sStatement::GetFormatString(special, text.c_str(), mask, true, type, nullptr))
        return special;
    if (*mask != '%')
        return FormatPicture(text.c_str(), mask);

    const char* p = mask + 1;
    char flag = 0;
    if (*p == '-' || *p == '+' || *p == '0' || *p == ' ')
        flag = *p;
    char* end = nullptr;
    const long width = std::strtol(p, &end, 10);
    p = end;
    long precision = -1;
    if (*p == '.') {
        precision = std::strtol(p + 1, &end, 10);
        p = end;
    }
    char conversion = *p;
    // A width and decimals without a letter ("%12.2") read as the locale number form, as the
    // dialogs' lines read them; a bare width of an integer ("%5") as its digits in that width.
    if (conversion == '\0') {
        if (integerField && precision < 0)
            return interp::FormatMaskNumber(std::string(mask) + "d", 0,
                                            sUtil::Str2Long(text.c_str()), true);
        conversion = 'x';
    }
    if (conversion == 'x' || conversion == '$') {
        std::string out;
        bool done = false;
        if (conversion == 'x') {
            std::string clean;
            for (char c : text) {
                if (c == sString::ThousandSep)
                    continue;
                clean += c == sString::DecimalSep ? '.' : c;
            }
            interp::NumberRules rules;
            rules.decimals = integerField ? 0
                             : precision >= 0 ? static_cast<unsigned>(std::min(precision, 30L))
                                              : sString::NumDigits;
            rules.leadingZero = sString::LeadingZero;
            rules.grouping = sString::Grouping;
            rules.decimalSeparator = std::string(1, sString::DecimalSep);
            rules.thousandSeparator = std::string(1, sString::ThousandSep);
            rules.negativeOrder = sString::NegativeOrder;
            done = interp::FormatNumber(clean, rules, out);
            if (!done) {
                char buffer[400];
                std::snprintf(buffer, sizeof buffer, "%.15lf", std::strtod(clean.c_str(), nullptr));
                done = interp::FormatNumber(buffer, rules, out);
            }
        } else {
            interp::CurrencyRules rules;
            rules.number.decimals = precision >= 0
                                        ? static_cast<unsigned>(std::min(precision, 30L))
                                        : sString::NumDigitsCur;
            rules.number.leadingZero = sString::LeadingZero;
            rules.number.grouping = sString::GroupingCur;
            rules.number.decimalSeparator = sString::DecimalSepCur;
            rules.number.thousandSeparator = std::string(1, sString::ThousandSepCur);
            rules.number.negativeOrder = sString::NegativeOrderCur;
            rules.positiveOrder = sString::PositiveOrderCur;
            rules.symbol = sString::CurrencySymbol;
            done = interp::FormatCurrency(text, rules, out);
        }
        if (!done)
            return text;
        const long fill = std::min(std::labs(width), 4096L);
        if (fill && static_cast<long>(out.size()) < fill) {
            const std::string blanks(static_cast<std::size_t>(fill) - out.size(), ' ');
            out = flag == '-' ? out + blanks : blanks + out;
        }
        return out;
    }
    const bool useInteger = integerField && precision < 0;
    return interp::FormatMaskNumber(mask, std::strtod(text.c_str(), nullptr),
                                    sUtil::Str2Long(text.c_str()), useInteger);
}

}

sField::sField(std::string_view, int sqlType, std::uint32_t precision, int scale,
               int nullability)
    : m_width(static_cast<std::int32_t>(precision)),
      m_sqlType(static_cast<std::int16_t>(NormalizedSqlType(sqlType))),
      m_scale(static_cast<std::int16_t>(scale)), m_flags(TypeBitsFromSQL(sqlType))
{
    if (nullability == 1)
        m_flags |= Nullable;
}

sField::sField(const CODBCFieldInfo& column)
    : sField(column.m_strName, column.m_nSQLType, static_cast<std::uint32_t>(column.m_nPrecision),
             column.m_nScale, column.m_nNullability)
{
}

sField::sField(const sField& other) = default;
sField& sField::operator=(const sField& other) = default;

sField::sField(const sField& other, sFieldsManager* manager, int index) : sField(other)
{
    m_manager = manager;
    m_index = static_cast<std::int16_t>(index);
}

sField::~sField() = default;

int sField::NormalizedSqlType(int sqlType)
{
    // The driver speaks ODBC 3: SQL_TYPE_DATE, SQL_TYPE_TIME, SQL_TYPE_TIMESTAMP.
    if (sqlType >= 91 && sqlType <= 93)
        return sqlType - 82;
    return sqlType;
}

std::uint32_t sField::TypeBitsFromSQL(int sqlType)
{
    switch (NormalizedSqlType(sqlType)) {
    case 0:
        return 0;
    case 2:
    case 3:
    case 6:
    case 7:
    case 8:
        return Numeric;
    case 4:
    case 5:
    case -6:
        return Integer | Numeric;
    case 9:
    case 10:
    case 11:
        return Date | Numeric;
    case -1:
    case -4:
    case -10:
        return Text | Memo;
    case -3:
        return Binary;
    default:
        return Text;
    }
}

void sField::SetNameHeadingMask(const char* name, const char* heading, const char* mask)
{
    if (name) {
        m_name = name;
        if (!(m_flags & Calculated) && is_it_Calc_Field(name, false))
            m_flags |= Calculated;
    }
    if (heading && heading != m_heading.c_str())
        m_heading = heading;
    if (mask && mask != m_mask.c_str())
        m_mask = mask;
}

const char* sField::GetFldHeadOrName() const
{
    return m_heading.empty() ? m_name.c_str() : m_heading.c_str();
}

const char* sField::GetNoPointName() const
{
    const std::size_t dot = m_name.rfind('.');
    return dot == std::string::npos ? m_name.c_str() : m_name.c_str() + dot + 1;
}

bool sField::GetFldTable(std::string& table) const
{
    table.clear();
    if ((m_flags & Calculated) || is_it_Calc_Field(m_name.c_str(), true))
        return false;
    const std::size_t dot = m_name.rfind('.');
    if (dot != std::string::npos)
        table = m_name.substr(0, dot);
    return true;
}

const char* sField::GetFldMaskOrDefault()
{
    if (!m_mask.empty())
        return m_mask.c_str();
    if (m_flags & Date)
        return "%x";
    if (m_flags & Numeric) {
        m_mask = "-" + std::string(static_cast<std::size_t>(std::clamp(m_width, 0, 4096)), 'Z');
        if (!(m_flags & Integer))
            m_mask += "." + std::string(static_cast<std::size_t>(std::clamp<int>(m_scale, 0, 4096)), 'Z');
    } else {
        m_mask = "x" + std::to_string(m_width);
    }
    return m_mask.c_str();
}

std::string sField::GetNullBuffer(std::string_view buffer) const
{
    if (!buffer.empty())
        return std::string(buffer);
    if ((m_flags & Text) && m_sqlType != -11)
        return {};
    if ((m_flags & Date) || !(m_flags & Numeric) || m_sqlType == -11)
        return "NULL";
    return (m_flags & Integer) ? "0" : "0.0";
}

std::string sField::GetFormatText(std::string_view value, const char* mask, int width) const
{
    const std::string shown = GetNullBuffer(value);
    if (mask && *mask && width == 0)
        return FormatText(shown.c_str(), mask, m_flags);
    int w = width ? width : m_width;
    if (w > 4095)
        w = 4096;
    if (!width && (m_flags & Text))
        w = -w;
    return sUtil::centerText(shown.c_str(), w, mask ? mask : "", aAlias::GetTypeFromSc(m_flags));
}

int sField::is_it_Calc_Field(const char* text, bool tablePart)
{
    if (!text || !*text || std::isdigit(static_cast<unsigned char>(*text))
        || IsFieldDelimiter(*text))
        return 1;
    for (const char* p = text; *p; ++p) {
        if (*p == '.') {
            if (tablePart)
                return 0;
            continue;
        }
        if (IsFieldDelimiter(*p))
            return 1;
    }
    return 0;
}

bool sField::IsAlNum(char c)
{
    return c && !IsFieldDelimiter(c);
}

std::string sField::FormatText(const char* value, const char* mask, std::uint32_t bits,
                               const double* date)
{
    const char* v = value ? value : "";
    while (*v == ' ')
        ++v;
    if (!mask || !*mask)
        return v;
    try {
        if (std::strcmp(v, "NULL") == 0) {
            const int width = *mask == '%' ? std::abs(sUtil::FormatWidth(mask + 1, mask))
                                           : static_cast<int>(std::strlen(mask));
            return RightAligned(NullText(), width);
        }
        if (bits & Text) {
            if (mask[0] == '%' && mask[1] == 'x')
                return v;
            if (*mask == '%')
                return interp::FormatMaskText(mask, v);
            std::string special;
            if (*mask != 'x'
                && sStatement::GetFormatString(special, v, mask, true, AliasString, nullptr))
                return special;
            const char* format = *mask == 'x' ? mask + 1 : mask;
            return sUtil::centerText(v, sUtil::FormatWidth(format, mask), format, AliasString);
        }
        if (!*v && !date)
            return v;
        if (bits & Date)
            return FormatDate(v, mask, date);
        return FormatNumeric(v, mask, bits, date);
    } catch (const sException&) {
        // A width out of bounds is the script's error, not a mask that does not fit.
        throw;
    } catch (const std::exception&) {
        return v;
    }
}

int sFieldAttrib::Slot(char letter)
{
    static constexpr char Letters[] = "HMRVDIE";
    const char* at = std::strchr(Letters, letter);
    return letter && at ? static_cast<int>(at - Letters) : -1;
}

const char* sFieldAttrib::GetAttrib(char letter) const
{
    const int slot = Slot(letter);
    if (slot < 0 || m_texts[slot].empty())
        return nullptr;
    return m_texts[slot].c_str();
}

void sFieldAttrib::SetAttrib(const char* text, char letter)
{
    const int slot = Slot(letter);
    if (slot < 0)
        return;
    std::string value = text ? text : "";
    // A chain of "+" references ends where it comes back to a column already visited.
    std::set<std::string> visited;
    sRuntimeHost* host = sRuntimeHost::Current();
    while (host && !value.empty() && value.front() == '+') {
        std::string column = value.substr(1);
        if (!visited.insert(column).second) {
            value.clear();
            break;
        }
        std::string fetched;
        if (!host->GetAttrib(column, letter, fetched)) {
            value.clear();
            break;
        }
        value = fetched;
    }
    m_texts[slot] = value;
}
