// The expression calculator: a recursive descent over the expression text, with variables
// and fields read through the host, and its result written by type and format.
#include "interpreter/sUtil.h"

#include "NumberFormat.h"
#include "interpreter/aAlias.h"
#include "interpreter/sException.h"
#include "interpreter/sRuntimeHost.h"
#include "interpreter/sString.h"

#include <except/CException.h>
#include <text/CaseRules.h>
#include <time/COleDateTime.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// 256 flags each: the operator characters, and what may continue a number past its digits.
struct CharacterSet
{
    bool flags[256] = {};
    constexpr explicit CharacterSet(const char* set)
    {
        for (const char* p = set; *p; ++p)
            flags[static_cast<unsigned char>(*p)] = true;
    }
    bool operator()(char c) const { return flags[static_cast<unsigned char>(c)]; }
};
constexpr CharacterSet IsOperator("%&()*+-/|~");
constexpr CharacterSet ContinuesNumber(".eExX0123456789");

long long IntegerPart(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > 9.2e18)
        return 0;
    return static_cast<long long>(value);
}

double ReadNumberText(const char* text)
{
    if (!text)
        return 0;
    if (*text == '\'' || *text == '"')
        ++text;
    return std::atof(text);
}

}

sUtil::~sUtil() = default;

const char* sUtil::GetVarText(const char*& cursor, int& type, sField*& field,
                              aAlias*& variable)
{
    type = 0;
    field = nullptr;
    variable = nullptr;
    // The characters that end a reference.
    static constexpr struct Ends
    {
        bool flags[256] = {};
        constexpr Ends()
        {
            for (const char* p = " +-/\\*|&^~%;"; *p; ++p)
                flags[static_cast<unsigned char>(*p)] = true;
            flags[0] = true;
        }
    } ends;
    // References are short; longer ones are no variable and no field of a query. The
    // reference is copied as it is read.
    char reference[256];
    const char* end = cursor;
    std::size_t length = 0;
    for (; !ends.flags[static_cast<unsigned char>(*end)]; ++end, ++length)
        if (length < sizeof reference)
            reference[length] = *end;
    cursor = end;
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host || length >= sizeof reference)
        return nullptr;
    reference[length] = 0;
    return host->GetVarText(reference, type, field, variable);
}

// Blanks, operators and plain digits here, the rest out of line: the loop over an
// expression stays short.
int sUtil::get_token()
{
    const char* p = input;
    while (*p == ' ' || *p == '\t')
        ++p;
    ++count;
    const char c = *p;
    if (IsOperator(c)) {
        const bool integerDivision = c == '/' && p[1] == '/';
        input = p + (integerDivision ? 2 : 1);
        return token = integerDivision ? int{IntegerDivision} : static_cast<unsigned char>(c);
    }
    input = p;
    if (!c || c == '[')
        return token = End;
    if (c >= '0' && c <= '9' && !(c == '0' && (p[1] == 'x' || p[1] == 'X'))) {
        // Plain digits, the usual case, without the general conversion.
        const char* digit = p;
        double whole = 0;
        while (*digit >= '0' && *digit <= '9' && digit - p < 15)
            whole = whole * 10 + (*digit++ - '0');
        if (!ContinuesNumber(*digit)) {
            number = whole;
            input = digit;
            return token = Number;
        }
    }
    return c == ':' ? ReferenceToken() : OtherToken();
}

int sUtil::OtherToken()
{
    const char c = *input;
    if (text::IsDigit(c) || c == '.') {
        if (c == '0' && (input[1] == 'x' || input[1] == 'X')) {
            const char* end = nullptr;
            number = Str2Long(input, &end);
            input = end;
            if (!result_type)
                result_type = AliasLong;
            return token = Number;
        }
        char* end = nullptr;
        number = std::strtod(input, &end);
        if (end == input) {
            // Nothing readable here: the character is passed over.
            ++input;
            return get_token();
        }
        input = end;
        return token = Number;
    }
    ++input;
    return token = Bad;
}

int sUtil::ReferenceToken()
{
    int type = 0;
    sField* field = nullptr;
    aAlias* variable = nullptr;
    const bool first = count == 1;
    const char* value = GetVarText(input, type, field, variable);
    if (!value)
        return token = Bad;
    if (!result_type && type >= AliasString && type <= AliasDate)
        result_type = type;
    if (type == AliasString && first)
        return token = StringToken;
    const void* data = variable ? variable->GetTypedData() : nullptr;
    if (type == AliasDate) {
        double date = 0;
        if (data)
            std::memcpy(&date, data, sizeof date);
        number = date;
        return token = DateToken;
    }
    // A number variable's value is its own; any other text is read as a number.
    if (data && type == AliasLong) {
        std::int32_t integer;
        std::memcpy(&integer, data, sizeof integer);
        number = integer;
    } else if (data && type == AliasReal) {
        std::memcpy(&number, data, sizeof number);
    } else {
        number = field ? std::atof(value) : ReadNumberText(value);
    }
    return token = Number;
}

inline double sUtil::prim()
{
    switch (token) {
    case Number:
    case DateToken: {
        const double value = number;
        get_token();
        return value;
    }
    case StringToken:
        get_token();
        return 0;
    case '(': {
        get_token();
        const double value = expr();
        if (token != ')')
            ThrowScriptError(8020, start);
        get_token();
        return value;
    }
    case '-':
        get_token();
        return -prim();
    case '~':
        get_token();
        result_type = AliasLong;
        return static_cast<double>(~IntegerPart(prim()));
    default:
        ThrowScriptError(8021, start);
    }
}

inline double sUtil::term()
{
    double left = prim();
    for (;;) {
        switch (token) {
        case '*':
            get_token();
            left *= prim();
            break;
        case '/': {
            get_token();
            const double divisor = prim();
            if (divisor == 0)
                ThrowScriptError(8022, start);
            left /= divisor;
            if (!result_type)
                result_type = AliasReal;
            break;
        }
        case IntegerDivision:
        case '%': {
            const int operation = token;
            get_token();
            const long long divisor = IntegerPart(prim());
            if (divisor == 0)
                ThrowScriptError(8022, start);
            const long long dividend = IntegerPart(left);
            left = static_cast<double>(operation == '%' ? dividend % divisor : dividend / divisor);
            result_type = AliasLong;
            break;
        }
        default:
            return left;
        }
    }
}

double sUtil::expr()
{
    double left = term();
    for (;;) {
        switch (token) {
        case '+':
            get_token();
            left += term();
            break;
        case '-':
            if (result_type == AliasDate)
                ThrowScriptError(8021, start);
            get_token();
            left -= term();
            break;
        case '&':
            get_token();
            left = static_cast<double>(IntegerPart(left) & IntegerPart(term()));
            result_type = AliasLong;
            break;
        case '|':
            get_token();
            left = static_cast<double>(IntegerPart(left) | IntegerPart(term()));
            result_type = AliasLong;
            break;
        default:
            return left;
        }
    }
}

int sUtil::Evaluate(const char* expression, std::string* text, double* value)
{
    start = input = expression;
    result_type = 0;
    count = 0;
    token = End;
    const char* begin = expression;
    while (*begin == ' ' || *begin == '\t')
        ++begin;
    if (*begin == '\'' || *begin == '"' || *begin == '{') {
        result_type = AliasString;
        if (text)
            AddString(*text, expression, true);
        return 1;
    }
    if (std::strchr(expression, '.'))
        result_type = AliasReal;
    double result = 0;
    while (get_token() != End) {
        if (token == StringToken) {
            result_type = AliasString;
            if (text)
                AddString(*text, expression, true);
            return 1;
        }
        result = expr();
        if (value)
            break;
    }
    if (value) {
        *value = result;
        return -1;
    }

    // The format in brackets after the expression, else the application's result mask.
    std::string_view format;
    if (*input == '[') {
        const char* close = std::strchr(input + 1, ']');
        format = std::string_view(input + 1, close ? close - input - 1 : std::strlen(input + 1));
    } else if (result_type != AliasLong) {
        if (const sRuntimeHost* host = sRuntimeHost::Current())
            format = host->LetMask();
    }
    char buffer[96];
    if (result_type == AliasDate) {
        *text = sString(COleDateTime(result));
        return -1;
    }
    const bool integer = result_type == AliasLong;
    if (format.empty()) {
        char* const end = integer
                              ? std::to_chars(buffer, buffer + sizeof buffer, IntegerPart(result)).ptr
                              : interp::WriteReal15(buffer, buffer + sizeof buffer, result);
        text->assign(buffer, end);
    } else if (format.front() == '%') {
        *text = interp::FormatMaskNumber(format, result, IntegerPart(result), integer);
    } else {
        std::string mask = "%";
        mask.append(format);
        mask += integer ? 'd' : 'f';
        *text = interp::FormatMaskNumber(mask, result, IntegerPart(result), integer);
    }
    if (result_type == AliasReal && text->find('.') == std::string::npos)
        *text += '.';
    return -1;
}

int sUtil::calc(std::string& out, const char* expression)
{
    out.clear();
    if (!expression)
        return 0;
    try {
        return Evaluate(expression, &out, nullptr);
    } catch (const CException&) {
        out = count <= 1 ? expression : "";
        return 0;
    } catch (const std::exception&) {
        out.clear();
        return 0;
    }
}

int sUtil::calc(double& out, const char* expression)
{
    out = 0;
    if (!expression)
        return 0;
    try {
        return Evaluate(expression, nullptr, &out);
    } catch (const std::exception&) {
        out = 0;
        return 0;
    }
}

double sUtil::calc(const char* expression, int type)
{
    double value = 0;
    if (!expression)
        return 0;
    try {
        Evaluate(expression, nullptr, &value);
        if (!result_type && type >= AliasReal && type <= AliasDate)
            result_type = type;
        return value;
    } catch (const sException& error) {
        if (sRuntimeHost* host = sRuntimeHost::Current())
            host->ReportError(error);
        return 0;
    } catch (const std::exception&) {
        return 0;
    }
}
