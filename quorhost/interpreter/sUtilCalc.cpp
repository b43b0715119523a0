// The expression calculator: a recursive descent over the expression text, with variables
// and fields read through the host, and its result written by type and format.
#include "interpreter/sUtil.h"

#include "NumberFormat.h"
#include "QuotingPairs.h"
#include "WordIndex.h"
#include "interpreter/Collection_Alias.h"
#include "interpreter/aAlias.h"
#include "interpreter/sException.h"
#include "interpreter/sRuntimeHost.h"
#include "interpreter/sString.h"

#include <except/CException.h>
#include <text/CaseRules.h>
#include <time/COleDateTime.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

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

// Blanks and the operators: the word delimiters an expression of terms may hold.
constexpr CharacterSet IsTermDelimiter(" \t%()*+-/|");

// The simple name of the table the variable pass would write over the word, seen from
// the scope as the pass sees it (null: every scope): the newest entry whose name it is.
// False when that entry is one the pass passes over.
bool NewestNamed(const Collection_Alias::NameTable& names, std::string_view word,
                 aAlias*& variable, const void* scope)
{
    variable = nullptr;
    const std::uint32_t print = interp::WordPrint(word.data(), word.size());
    for (std::int32_t i = names.Newest(print); i >= 0;) {
        const Collection_Alias::Signature& entry = names.entries[static_cast<std::size_t>(i)];
        i = entry.older;
        if (entry.print != print || !entry.simple
            || (scope && entry.cookie && entry.cookie != scope))
            continue;
        const std::string_view name(entry.variable->GetName(), entry.length);
        if (word != name && !text::EqualNoCase(word, name))
            continue;
        variable = entry.variable;
        return entry.first != 0;
    }
    return true;
}

// Whether no word of the text names a variable (seen from every scope), so that the
// variable pass leaves the text as it is. Any run between delimiters counts as a word: the
// pass passes over some of them, and looking at more only leaves more to the text path.
bool NamesNothing(const Collection_Alias::NameTable& names, std::string_view text)
{
    for (std::size_t k = 0; k < text.size();) {
        if (interp::IsDelimiter(text[k])) {
            ++k;
            continue;
        }
        std::size_t end = k;
        while (end < text.size() && !interp::IsDelimiter(text[end]))
            ++end;
        aAlias* variable = nullptr;
        if (!NewestNamed(names, text.substr(k, end - k), variable, nullptr) || variable)
            return false;
        k = end;
    }
    return true;
}

// A variable's value read as the number its text is, as the calculator would read it written
// into the text: a plain decimal number whose digits name no variable that the pass would
// write over them in turn; `point` set when it has one.
inline bool ReadVariable(const Collection_Alias::NameTable& names, const aAlias& variable,
                         double& number, bool& point)
{
    const int type = variable.GetType();
    if (type != AliasString && type != AliasLong && type != AliasReal)
        return false;
    bool valuePoint = false;
    std::string_view digits;
    if (!variable.PlainNumber(number, valuePoint, digits)
        || (names.digitNames && !NamesNothing(names, digits)))
        return false;
    point = point || valuePoint;
    return true;
}

// The variables' values read into the fed list of kept steps at their operands' places;
// `point` set when one has a point. False where a value is to go by the text path.
bool ReadStepOperands(const Collection_Alias::NameTable& names, sUtil::Terms& terms,
                      bool& point)
{
    for (const std::uint32_t k : terms.operands)
        if (!ReadVariable(names, *terms.terms[k].variable, terms.fed[k].number, point))
            return false;
    return true;
}

// The type kept steps leave, whatever their operators' order: a Long operator always makes
// a Long, a division a Real only when nothing made the type yet.
int StepsType(const sUtil::Terms& terms, bool point)
{
    return terms.longOperator ? int{AliasLong} : point || terms.division ? int{AliasReal} : 0;
}

// Whether WriteResult's text without a mask for a number of the type is a whole number's
// digits, and the number: the integer's for a Long, none for a Real, and WriteReal15's
// integer path for a whole number below 10^15 otherwise.
bool WholeOfType(int type, double number, long long& whole)
{
    if (type == AliasLong) {
        whole = IntegerPart(number);
        return true;
    }
    if (type == AliasReal || !(std::fabs(number) < 1e15))
        return false;
    whole = static_cast<long long>(number);
    return static_cast<double>(whole) == number && !(number == 0 && std::signbit(number));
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
    if (fed) {
        ++count;
        number = fed->number;
        token = fed->token;
        if (token != End)
            ++fed;
        return token;
    }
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

    return WriteResult(result, *text);
}

int sUtil::WriteResult(double result, std::string& text)
{
    // The format in brackets after the expression, else the application's result mask.
    std::string_view format;
    if (*input == '[') {
        const char* close = std::strchr(input + 1, ']');
        format = std::string_view(input + 1, close ? close - input - 1 : std::strlen(input + 1));
    } else if (result_type != AliasLong) {
        if (sRuntimeHost* host = sRuntimeHost::Current())
            format = host->LetMask();
    }
    char buffer[96];
    if (result_type == AliasDate) {
        text = sString(COleDateTime(result));
        return -1;
    }
    const bool integer = result_type == AliasLong;
    if (format.empty()) {
        char* const end = integer
                              ? std::to_chars(buffer, buffer + sizeof buffer, IntegerPart(result)).ptr
                              : interp::WriteReal15(buffer, buffer + sizeof buffer, result);
        text.assign(buffer, end);
    } else if (format.front() == '%') {
        text = interp::FormatMaskNumber(format, result, IntegerPart(result), integer);
    } else {
        std::string mask = "%";
        mask.append(format);
        mask += integer ? 'd' : 'f';
        text = interp::FormatMaskNumber(mask, result, IntegerPart(result), integer);
    }
    if (result_type == AliasReal && text.find('.') == std::string::npos)
        text += '.';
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

void sUtil::ReadTerms(Terms& terms)
{
    terms.terms.clear();
    terms.point = false;
    terms.literal = false;
    terms.literalKnown = false;
    const char* const text = terms.text.c_str();
    const char* begin = text;
    while (*begin == ' ' || *begin == '\t')
        ++begin;
    if (*begin == '\'' || *begin == '"' || *begin == '{') {
        // A reference to a query's field would be read through the host: not a literal.
        terms.literal = !std::strchr(text, '@');
        return;
    }
    for (const char* p = text; *p;) {
        const char c = *p;
        if (c == ' ' || c == '\t') {
            ++p;
            continue;
        }
        // A number with a point is one token, but only where no value written over a word
        // before or after it would run into it.
        if ((text::IsDigit(c) || c == '.') && (p == text || IsTermDelimiter(p[-1]))) {
            bool point = false;
            double value = 0;
            const std::size_t length = interp::ReadDecimal(p, point, value);
            if (length && point && (!p[length] || IsTermDelimiter(p[length]))) {
                terms.terms.push_back({Number, value, p, length, nullptr, true});
                terms.point = true;
                p += length;
                continue;
            }
        }
        if (interp::IsDelimiter(c)) {
            // Another delimiter (a quote, a brace, a bracket, a dot, ":"): the text path.
            if (!IsTermDelimiter(c)) {
                terms.terms.clear();
                return;
            }
            const bool division = c == '/' && p[1] == '/';
            terms.terms.push_back(
                {division ? int{IntegerDivision} : c, 0, nullptr, 0, nullptr, false});
            p += division ? 2 : 1;
        } else {
            const char* end = p;
            while (!interp::IsDelimiter(*end))
                ++end;
            terms.terms.push_back(
                {Number, 0, p, static_cast<std::size_t>(end - p), nullptr, false});
            p = end;
        }
    }
}

// The steps of one expression over terms, as expr, term and prim read its tokens.
struct sUtil::TermCompiler
{
    Terms& terms;
    std::size_t next = 0;
    std::size_t depth = 0;

    int Token() const { return next < terms.terms.size() ? terms.terms[next].token : int{End}; }
    void Emit(int operation, std::size_t term = 0)
    {
        terms.steps.push_back({operation, static_cast<std::uint32_t>(term)});
        if (operation == Number)
            terms.depth = std::max(terms.depth, ++depth);
        else if (operation != Negation)
            --depth;
    }
    bool Primary()
    {
        const int token = Token();
        if (token == Number) {
            Emit(Number, next++);
            return true;
        }
        ++next;
        if (token == '(') {
            if (!Expression() || Token() != ')')
                return false;
            ++next;
            return true;
        }
        if (token != '-' || !Primary())
            return false;
        Emit(Negation);
        return true;
    }
    bool Product()
    {
        if (!Primary())
            return false;
        for (int token = Token(); token == '*' || token == '/' || token == '%'
                                  || token == IntegerDivision;
             token = Token()) {
            ++next;
            if (!Primary())
                return false;
            Emit(token);
            terms.division = terms.division || token == '/';
            terms.longOperator = terms.longOperator || (token != '*' && token != '/');
        }
        return true;
    }
    bool Expression()
    {
        if (!Product())
            return false;
        for (int token = Token(); token == '+' || token == '-' || token == '|'; token = Token()) {
            ++next;
            if (!Product())
                return false;
            Emit(token);
            terms.longOperator = terms.longOperator || token == '|';
        }
        return true;
    }
};

void sUtil::CompileTerms(Terms& terms)
{
    // A negative value is written with its sign, a token of its own. Where the terms make
    // one expression taking every token, an operand never follows an operand, so the sign
    // stands where the calculator reads a negation: the same number as the value's.
    terms.steps.clear();
    terms.depth = 0;
    terms.longOperator = false;
    terms.division = false;
    TermCompiler compiler{terms};
    if (!compiler.Expression() || compiler.next != terms.terms.size())
        terms.steps.clear();
}

sUtil::Reading sUtil::Feed(Terms& terms, const void* scope)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host)
        return Reading::TextPath;
    if (!terms.read) {
        terms.read = true;
        terms.stamp = 0;
        ReadTerms(terms);
        if (!terms.terms.empty())
            CompileTerms(terms);
    }
    if (terms.terms.empty() && !terms.literal)
        return Reading::TextPath;
    // Each word names a variable or is a number, while the name table and the scope stay;
    // a name with delimiters may stand anywhere in the text with the values written in.
    const Collection_Alias::NameTable& names = host->FixedVariables().Names();
    if (terms.stamp != names.stamp || terms.scope != scope) {
        terms.stamp = names.stamp;
        terms.scope = scope;
        terms.named = names.compound.empty();
        if (terms.literal && terms.named)
            terms.named = NamesNothing(names, terms.text);
        for (Terms::Term& term : terms.terms) {
            if (!terms.named)
                break;
            bool point = false;
            if (term.point)
                terms.named = NamesNothing(names, {term.word, term.length});
            else if (term.word)
                terms.named = NewestNamed(names, {term.word, term.length}, term.variable, scope)
                              && (term.variable
                                  || (interp::ReadDecimal(term.word, point, term.number) == term.length
                                      && !point));
        }
        // The steps read the numbers at the terms' positions: those of numbers are known,
        // the variables' are read each time.
        if (!terms.steps.empty()) {
            terms.fed.clear();
            terms.operands.clear();
            for (const Terms::Term& term : terms.terms) {
                if (term.variable)
                    terms.operands.push_back(static_cast<std::uint32_t>(terms.fed.size()));
                terms.fed.push_back({term.token, term.number});
            }
        }
    }
    if (!terms.named)
        return Reading::TextPath;
    if (terms.literal)
        return Reading::Literal;
    // The numbers the calculator would read from the text with the values written in: a
    // value is a number with its sign as a token of its own, its point makes the result
    // Real as the point in the text would, and its digits name no variable that the pass
    // would write over them in turn.
    const bool steps = !terms.steps.empty();
    bool point = terms.point;
    if (steps) {
        if (!ReadStepOperands(names, terms, point))
            return Reading::TextPath;
    } else {
        terms.fed.clear();
        for (const Terms::Term& term : terms.terms) {
            double number = 0;
            if (!term.variable)
                terms.fed.push_back({term.token, term.number});
            else if (!ReadVariable(names, *term.variable, number, point))
                return Reading::TextPath;
            else {
                // The sign is a token of its own.
                if (std::signbit(number))
                    terms.fed.push_back({'-', 0});
                terms.fed.push_back({Number, std::fabs(number)});
            }
        }
    }
    start = terms.text.c_str();
    input = "";
    if (steps) {
        result_type = StepsType(terms, point);
        return Reading::Steps;
    }
    terms.fed.push_back({End, 0});
    result_type = point ? AliasReal : 0;
    count = 0;
    token = End;
    fed = terms.fed.data();
    return Reading::Tokens;
}

bool sUtil::OneWordNumber(const Terms& terms, const void* scope, double& number, bool& point)
{
    // What Feed and StepsOver find for a word fed before in this name table, without
    // feeding it: its number, or the variable's value read as Feed reads it.
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host || !terms.read || terms.literal || !terms.named || terms.terms.size() != 1
        || terms.steps.size() != 1 || terms.scope != scope)
        return false;
    const Collection_Alias::NameTable& names = host->FixedVariables().Names();
    if (terms.stamp != names.stamp)
        return false;
    point = terms.point;
    const Terms::Term& term = terms.terms[0];
    if (!term.variable) {
        number = term.number;
        return true;
    }
    return ReadVariable(names, *term.variable, number, point);
}

bool sUtil::StepsOver(const Terms& terms, double& result)
{
    // The operators as expr, term and prim apply them, in the same order on the same
    // numbers: the same double.
    const Fed* numbers = terms.fed.data();
    // One number, the usual side of a condition, is its value.
    if (terms.steps.size() == 1) {
        result = numbers[terms.steps[0].term].number;
        return true;
    }
    double stack[16];
    if (terms.depth > std::size(stack))
        return false;
    std::size_t top = 0;
    for (const Terms::Step& step : terms.steps) {
        if (step.operation == Number) {
            stack[top++] = numbers[step.term].number;
            continue;
        }
        if (step.operation == Negation) {
            stack[top - 1] = -stack[top - 1];
            continue;
        }
        const double right = stack[--top];
        double& left = stack[top - 1];
        switch (step.operation) {
        case '*':
            left *= right;
            break;
        case '/':
            if (right == 0)
                return false;
            left /= right;
            break;
        case '%':
        case IntegerDivision: {
            const long long divisor = IntegerPart(right);
            if (divisor == 0)
                return false;
            const long long dividend = IntegerPart(left);
            left = static_cast<double>(step.operation == '%' ? dividend % divisor
                                                             : dividend / divisor);
            break;
        }
        case '+':
            left += right;
            break;
        case '-':
            left -= right;
            break;
        case '|':
            left = static_cast<double>(IntegerPart(left) | IntegerPart(right));
            break;
        default:
            return false;
        }
    }
    result = stack[0];
    return true;
}

bool sUtil::RunFed(double& result, bool first)
{
    // One number, the usual side of a condition or step of a count, is its value.
    if (fed[0].token == Number && fed[1].token == End) {
        result = fed[0].number;
        fed = nullptr;
        return true;
    }
    // A failure is left to the text path, which reports it as it does: nothing here has
    // changed anything yet.
    try {
        result = 0;
        while (get_token() != End) {
            result = expr();
            if (first)
                break;
        }
        fed = nullptr;
        return true;
    } catch (const std::exception&) {
        fed = nullptr;
        return false;
    }
}

int sUtil::Calculate(double& number, std::string& out, Terms& terms, const void* scope)
{
    const Reading reading = Feed(terms, scope);
    if (reading == Reading::TextPath)
        return 0;
    if (reading == Reading::Literal) {
        // A text expression that the pass leaves as it is gives the same text every time
        // while it reads no reference, escapes (the one setting they follow) included.
        const bool escapes = (sRuntimeHost::m_flags & 0x10) != 0;
        if (!terms.literalKnown || terms.literalEscapes != escapes) {
            std::string work = terms.text;
            putCtrlCode(work.data(), true);
            terms.literalKnown = true;
            terms.literalEscapes = escapes;
            terms.literalConstant = !std::strchr(work.c_str(), ':');
            if (terms.literalConstant)
                AddString(terms.literalValue, terms.text.c_str(), true);
        }
        if (!terms.literalConstant)
            return 0;
        result_type = AliasString;
        out = terms.literalValue;
        return 1;
    }
    return Run(terms, reading, number, false) ? -1 : 0;
}

bool sUtil::WorkOut(Terms& terms, const void* scope, QuickNumber& result)
{
    // Feed's reading of the variables and StepsOver over them, for terms whose words Feed
    // found in this table and scope.
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host || !terms.read || terms.literal || !terms.named || terms.steps.empty()
        || terms.scope != scope)
        return false;
    const Collection_Alias::NameTable& names = host->FixedVariables().Names();
    if (terms.stamp != names.stamp)
        return false;
    bool point = terms.point;
    double number = 0;
    if (!ReadStepOperands(names, terms, point) || !StepsOver(terms, number))
        return false;
    result.number = number;
    result.type = StepsType(terms, point);
    // WholeText without a mask.
    result.integer = 0;
    result.whole = WholeOfType(result.type, number, result.integer);
    return true;
}

const std::string* sUtil::LiteralValue(const Terms& terms, const void* scope)
{
    // What Calculate finds for a literal it has worked out before.
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host || !terms.read || !terms.literal || !terms.named || terms.scope != scope
        || !terms.literalKnown || !terms.literalConstant
        || terms.literalEscapes != ((sRuntimeHost::m_flags & 0x10) != 0)
        || terms.stamp != host->FixedVariables().Names().stamp)
        return nullptr;
    return &terms.literalValue;
}

int sUtil::calc(std::string& out, Terms& terms, std::string_view expression, const void* scope)
{
    double number = 0;
    Keep(terms, expression);
    const int kind = Calculate(number, out, terms, scope);
    if (kind != -1)
        return kind;
    try {
        out.clear();
        return WriteResult(number, out);
    } catch (const std::exception&) {
        return 0;
    }
}

bool sUtil::WholeText(double number, long long& whole) const
{
    // WriteResult without a mask: the integer's digits for a Long, and WriteReal15's
    // integer path for a whole number below 10^15; a Real gets its point.
    if (*input == '[' || result_type == AliasDate || result_type == AliasReal)
        return false;
    sRuntimeHost* host = sRuntimeHost::Current();
    if (result_type != AliasLong && host && !host->LetMask().empty())
        return false;
    return WholeOfType(result_type, number, whole);
}

int sUtil::calc(double& out, Terms& terms, std::string_view expression, const void* scope)
{
    Keep(terms, expression);
    return Calculate(out, terms, scope);
}

int sUtil::Calculate(double& out, Terms& terms, const void* scope)
{
    double result = 0;
    const Reading reading = Feed(terms, scope);
    if ((reading != Reading::Tokens && reading != Reading::Steps)
        || !Run(terms, reading, result, true))
        return 0;
    out = result;
    return -1;
}
