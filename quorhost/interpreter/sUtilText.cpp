// The interpreter's searches, cutting, trimming, comment removal, number reading and case.
#include "interpreter/sUtil.h"

#include "QuotingPairs.h"
#include "interpreter/aAlias.h"
#include "interpreter/sException.h"
#include "interpreter/sStatement.h"
#include "interpreter/sString.h"

#include <text/CaseRules.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Supplies the text primitives the interpreter parses with, many of them working in place on a
// caller's terminated buffer and returning pointers into it. The searches pass over quoted and
// bracketed stretches; a level, turned into a number of pair kinds by PairCount, says which ones.
// On them stand the cutters, which write a zero over a separator and return the rest, and the
// removers of quotes, brackets, blanks and comments. A cut destroys the separator, so text needed
// whole must be copied first.
char g_emptyText[1] = {0};

bool IsBlankOrControl(char c)
{
    // Covers codes 0 to 32, so the terminating zero counts too and loops must test for it first.
    // The cast keeps bytes above 127 from comparing as negative.
    return static_cast<unsigned char>(c) < '!';
}

// Leading blanks (and control characters) skipped.
char* SkipLeading(char* text)
{
    while (*text && IsBlankOrControl(*text))
        ++text;
    return text;
}

// The last non-blank character, or null for a text of blanks.
char* LastNonBlank(char* text)
{
    char* last = nullptr;
    for (char* p = text; *p; ++p)
        if (!IsBlankOrControl(*p))
            last = p;
    return last;
}

// Folds runs of the characters `isRun` accepts into one blank and drops them at both ends;
// with protection the four quoting pairs are copied as they stand.
char* Fold(char* text, int length, bool (*isRun)(char))
{
    if (!text)
        return text;
    if (length > 0 && static_cast<int>(std::strlen(text)) > length)
        text[length] = 0;
    // A negative length turns the protection off, 0 means no cut, and a positive one has cut the
    // text above.
    const int pairs = length >= 0 ? 4 : 0;
    char* out = text;
    char* in = text;
    bool pendingBlank = false;
    while (*in) {
        if (isRun(*in)) {
            // The blank is written only once another character follows, which drops runs at both
            // ends: "  a  b " becomes "a b". Output never overtakes input, so one buffer serves
            // both.
            pendingBlank = out != text;
            ++in;
            continue;
        }
        if (pendingBlank) {
            *out++ = ' ';
            pendingBlank = false;
        }
        if (const char* after = interp::SkipPair(in, pairs)) {
            while (in < after)
                *out++ = *in++;
            continue;
        }
        *out++ = *in++;
    }
    *out = 0;
    return text;
}

bool IsBlankOnly(char c)
{
    return c == ' ';
}

bool IsClosing(char c)
{
    return c == '\'' || c == '"' || c == ']' || c == ')' || c == '}';
}

}

namespace interp {

// Returns the place just after the closer, or null when no pair opens at p or it is never closed;
// the opener then passes as a plain character. Only brackets of the same kind are counted:
// "{a{b}c}" is one pair, but a quote inside braces does not hide a brace.
const char* SkipOpenedPair(const char* p, int pairCount)
{
    // The order is part of the rule: pairCount takes the first so many kinds, so 4 leaves out
    // parentheses and 2 covers only braces and double quotes.
    static constexpr char Openers[] = {'{', '"', '[', '\'', '('};
    static constexpr char Closers[] = {'}', '"', ']', '\'', ')'};
    int kind = -1;
    for (int i = 0; i < pairCount && i < 5; ++i)
        if (*p == Openers[i]) {
            kind = i;
            break;
        }
    if (kind < 0)
        return nullptr;
    const char open = Openers[kind], close = Closers[kind];
    // A quote standing alone between brackets, as in ['], is a character.
    if ((open == '\'' || open == '"') && p[1] == ']')
        return nullptr;
    int depth = 1;
    for (const char* q = p + 1; *q; ++q) {
        if (*q == close && --depth == 0)
            return q + 1;
        if (open != close && *q == open)
            ++depth;
    }
    return nullptr;
}

}

// Levels are not in order of strength: 1 protects all five kinds, 0 and 2 give four, and from 3 up
// the number falls until 6 and above protect nothing.
int sUtil::PairCount(int level)
{
    if (level <= 0)
        return 4;
    switch (level) {
    case 1:
        return 5;
    case 2:
        return 4;
    case 3:
        return 3;
    case 4:
        return 2;
    case 5:
        return 1;
    default:
        return 0;
    }
}

// Ignores case and takes a number of pairs, not a level. The match is tested before a pair is
// skipped, so an opening bracket can itself be searched for.
char* sUtil::strqchr(char* text, char c, int pairCount)
{
    if (!text)
        return nullptr;
    if (*text == c)
        return text;
    const char upper = text::ToUpper(c);
    for (char* p = text; *p;) {
        if (text::ToUpper(*p) == upper)
            return p;
        if (const char* after = interp::SkipPair(p, pairCount))
            p = const_cast<char*>(after);
        else
            ++p;
    }
    return nullptr;
}

// With below set, finds the first character whose code is at most c; the terminating zero
// qualifies, so a non-null text always gives a result. Without it, a c of 0 finds the end and an
// absent character gives null.
const char* sUtil::str_find_chr(const char* text, char c, int level, bool below)
{
    if (!text)
        return nullptr;
    const int pairs = PairCount(level);
    const auto limit = static_cast<unsigned char>(c);
    for (const char* p = text;; ) {
        if (below ? static_cast<unsigned char>(*p) <= limit : *p == c)
            return p;
        if (!*p)
            return nullptr;
        if (const char* after = interp::SkipPair(p, pairs))
            p = after;
        else
            ++p;
    }
}

char* sUtil::str_find_chr(char* text, char c, int level, bool below)
{
    return const_cast<char*>(str_find_chr(static_cast<const char*>(text), c, level, below));
}

const char* sUtil::stristr(const char* text, std::string_view word, int level)
{
    if (!text)
        return nullptr;
    if (word.empty())
        return text + std::strlen(text);
    const int pairs = PairCount(level);
    const char first = text::ToUpper(word.front());
    for (const char* p = text; *p;) {
        // strnlen keeps the view from reaching past the end of the text. Word borders are not
        // checked: END is found in BENDER.
        if (text::ToUpper(*p) == first
            && text::StartsWithNoCase(std::string_view(p, strnlen(p, word.size())), word))
            return p;
        if (const char* after = interp::SkipPair(p, pairs))
            p = after;
        else
            ++p;
    }
    return nullptr;
}

char* sUtil::stristr(char* text, std::string_view word, int level)
{
    return const_cast<char*>(stristr(static_cast<const char*>(text), word, level));
}

char* sUtil::strichr(char* text, char c, int level)
{
    return strqchr(text, c, PairCount(level));
}

// With no separator left the result points to the end, so loops that run while *text is set stop
// by themselves. For null or empty text it is a shared one-byte buffer, which has no room to write
// in.
char* sUtil::NextChr(char* text, char c, int level)
{
    if (!text || !*text)
        return g_emptyText;
    if (c) {
        if (char* found = str_find_chr(text, c, level)) {
            *found = 0;
            return found + 1;
        }
    }
    return text + std::strlen(text);
}

// Each cut shortens what the next separator searches, so the leftmost one decides: "a.b,c" with
// ",." is cut to "a.b" and then to "a". Level 0 leaves parentheses unprotected.
char* sUtil::str_tok(char* text, const char* separators)
{
    for (const char* s = separators; s && *s; ++s)
        NextChr(text, *s, 0);
    return text;
}

// At most one "!" and then one "$" are skipped, in that order, so "$!" loses only the "$".
const char* sUtil::skipQueryMarks(const char* text)
{
    while (*text == ' ')
        ++text;
    if (*text == '!')
        ++text;
    if (*text == '$')
        ++text;
    return text;
}

const char* sUtil::skipNameSql(const char* text)
{
    if (!text)
        return text;
    text = skipQueryMarks(text);
    if (*text == '@' || *text == '#') {
        while (*text && !IsBlankOrControl(*text))
            ++text;
        while (*text == ' ')
            ++text;
    }
    return text;
}

// True once a single "@" stands outside braces and double quotes: "@@a + @b" is true, "@@a" alone
// is not. Single quotes do not protect at level 4.
bool sUtil::isItOnlyLocalSubst(const char* text)
{
    for (const char* p = str_find_chr(text, '@', 4); p && *p; p = str_find_chr(p, '@', 4)) {
        if (p[1] != '@')
            return true;
        p += 2;
    }
    return false;
}

// From "db.t.f" the result is "db", table "t" and field "f". "t.f" and "t" return null but still
// set table, and field stays null for a single name. Everything from the first operator or blank
// on is cut off beforehand.
char* sUtil::GetDbTableField(char* text, char*& table, char*& field)
{
    table = field = nullptr;
    if (!text || *text == '\'')
        return nullptr;
    text[std::strcspn(text, "+-*/% ")] = 0;
    char* last = std::strrchr(text, '.');
    if (!last) {
        table = text;
        return nullptr;
    }
    *last = 0;
    field = last + 1;
    char* before = std::strrchr(text, '.');
    if (!before) {
        table = text;
        return nullptr;
    }
    *before = 0;
    table = before + 1;
    return text;
}

char* sUtil::delBlankEnter(char* text, int length)
{
    return Fold(text, length, IsBlankOrControl);
}

char* sUtil::delBlank(char* text, int length)
{
    return Fold(text, length, IsBlankOnly);
}

char* sUtil::rtrun(char* text, int length)
{
    if (!text)
        return text;
    int end = static_cast<int>(std::strlen(text));
    if (length > 0 && length < end)
        end = length;
    while (end > 0 && text[end - 1] == ' ')
        --end;
    text[end] = 0;
    return text;
}

// May return a place inside the buffer, so an owner must keep the original pointer. Quoted content
// comes back as it stands; trim works only on text without a closed pair of quotes.
char* sUtil::delStrAsterisk(char* text, bool trim)
{
    if (!text)
        return text;
    while (*text == ' ')
        ++text;
    if (*text == '\'' || *text == '"') {
        char* last = text + std::strlen(text) - 1;
        while (last > text && *last == ' ')
            --last;
        if (last > text && *last == *text) {
            *last = 0;
            return text + 1;
        }
    }
    return trim ? delBlankEnter(text) : text;
}

char* sUtil::del_figurn(char* text, bool trim)
{
    if (!text)
        return text;
    while (*text == ' ')
        ++text;
    if (*text == '{' || *text == '(') {
        char* last = LastNonBlank(text);
        // Only the two ends are compared, so the text should be one pair: "{a} {b}" would turn
        // into "a} {b".
        if (last && last != text && *last == (*text == '{' ? '}' : ')')) {
            *last = 0;
            ++text;
        }
    }
    return trim ? delBlankEnter(text) : text;
}

// From kind 4 on, only braces are taken off. Unlike del_figurn it looks for the matching bracket:
// "{a}" gives "a", "{a}}" raises 824 and "{a} b" raises 8023. The zero is written last, so an
// error carries the whole text.
char* sUtil::delLastASTERISK(char* text, int kind)
{
    if (!text)
        return text;
    char* start = SkipLeading(text);
    if (*start != '{' && !(kind < 4 && *start == '('))
        return text;
    const char close = *start == '{' ? '}' : ')';
    char* closing = str_find_chr(start + 1, close, 1);
    if (!closing || !*closing)
        ThrowScriptError(824, text);
    for (const char* after = closing + 1; *after; ++after) {
        if (IsBlankOrControl(*after))
            continue;
        ThrowScriptError(IsClosing(*after) ? 824 : 8023, text);
    }
    *closing = 0;
    return start + 1;
}

char* sUtil::changeReshotka(char* text)
{
    // A "#" at the end, before a blank or inside a protected pair is left: "#t + # 'x#y'" becomes
    // "@t + # 'x#y'".
    for (char* p = str_find_chr(text, '#', 2); p && *p; p = str_find_chr(p + 1, '#', 2))
        if (p[1] && p[1] != ' ')
            *p = '@';
    return text;
}

std::string& sUtil::deltilda(std::string& out, const char* text)
{
    out.clear();
    for (const char* p = text ? text : ""; *p; ++p)
        if (*p != '~' && *p != '&' && static_cast<unsigned char>(*p) >= ' ')
            out += *p;
    return out;
}

// out needs room for the whole text and its zero. The write position never passes the read
// position, so out and text may be the same buffer.
char* sUtil::deltilda(char* out, const char* text)
{
    char* o = out;
    for (const char* p = text ? text : ""; *p; ++p)
        if (*p != '~' && *p != '&' && static_cast<unsigned char>(*p) >= ' ')
            *o++ = *p;
    *o = 0;
    return out;
}

// Overwrites whole words without changing the text's length: BEGIN replaced by "{" becomes "{" and
// four blanks, and a longer replacement is cut.
int sUtil::replaceStrimString(char* text, std::string_view word, std::string_view replacement)
{
    int found = 0;
    std::size_t length = 0;
    for (char* p = sStatement::wordWhole(text, word, 1, &length); p;
         p = sStatement::wordWhole(p + length, word, 1, &length)) {
        // A member of a qualified name (parent.END) is a name, not the word.
        if (p > text && p[-1] == '.') {
            if (!length)
                break;
            continue;
        }
        for (std::size_t i = 0; i < length; ++i)
            p[i] = i < replacement.size() ? replacement[i] : ' ';
        found = 1;
        if (!length)
            break;
    }
    return found;
}

// Returns text itself, shortened, so callers holding a std::string must resize it. Block comments
// go first, so a "--" inside one does not start a line comment; in a kept hint the braces protect
// it. An unclosed block comment is left standing.
char* sUtil::delComment(char* text, bool removeHints, bool keepWords)
{
    if (!text)
        return text;
    // Block comments, wherever they stand; hints stay unless asked.
    for (char* open = std::strstr(text, "/*"); open;) {
        char* close = std::strstr(open + 2, "*/");
        if (!close)
            break;
        const bool hint = open[2] == '{' && close > open + 2 && close[-1] == '}';
        if (hint && !removeHints) {
            open = std::strstr(close + 2, "/*");
            continue;
        }
        memCharMove(open, close + 2);
        open = std::strstr(open, "/*");
    }
    // Line comments outside the quoting pairs, with the line break and the blanks after.
    for (char* dash = str_find_chr(text, '-', 2); dash && *dash;
         dash = str_find_chr(dash, '-', 2)) {
        if (dash[1] != '-') {
            ++dash;
            continue;
        }
        char* end = std::strchr(dash, '\n');
        if (!end) {
            *dash = 0;
            break;
        }
        ++end;
        while (*end && IsBlankOrControl(*end))
            ++end;
        *dash = ' ';
        // The blank put in place of the first dash keeps the words on both sides apart.
        memCharMove(dash + 1, end);
        ++dash;
    }
    if (!keepWords) {
        const char* body = text;
        while (*body == ' ')
            ++body;
        if (*body == '!')
            ++body;
        // BEGIN is changed only if an END was, so a text without END keeps it. A text whose first
        // mark is "$", after blanks and one "!", keeps both words.
        if (*body != '$' && replaceStrimString(text, "END", "}"))
            replaceStrimString(text, "BEGIN", "{");
    }
    return delBlankEnter(text);
}

std::string sUtil::newStr(const char* text)
{
    std::string copy;
    if (text && *text) {
        copy.reserve(std::strlen(text) + 32);
        copy = text;
    }
    return copy;
}

// Copies at most n - 1 characters and adds the zero: "abcdef" with n 4 gives "abc". An n of 0 or
// less leaves out untouched.
char* sUtil::strzcpy(char* out, const char* text, int n)
{
    if (n <= 0)
        return out;
    int i = 0;
    for (; text && text[i] && i < n - 1; ++i)
        out[i] = text[i];
    out[i] = 0;
    return out;
}

char* sUtil::memCharMove(char* out, const char* text)
{
    std::memmove(out, text, std::strlen(text) + 1);
    return out;
}

// The buffer must hold length + n + 1 bytes. The hole is zeroed, so the text reads as empty until
// it is filled.
char* sUtil::makeHole(char* text, int length, int n)
{
    std::memmove(text + n, text, static_cast<std::size_t>(length) + 1);
    std::memset(text, 0, static_cast<std::size_t>(n));
    return text;
}

char* sUtil::insstr(char* position, std::string_view text, const char* limit)
{
    if (text.empty())
        return position;
    const std::size_t tail = std::strlen(position);
    // limit is the first byte past the buffer, and equality fails because the zero needs a byte
    // too: a tail of 4 at the start of 10 bytes takes 5 more characters, not 6. On null nothing
    // has changed.
    if (position + tail + text.size() >= limit)
        return nullptr;
    std::memmove(position + text.size(), position, tail + 1);
    std::memcpy(position, text.data(), text.size());
    return position + text.size();
}

char sUtil::ToUpper(char c)
{
    return text::ToUpper(c);
}

char sUtil::ToLower(char c)
{
    return text::ToLower(c);
}

char* sUtil::strUpper(char* text, int n)
{
    for (int i = 0; text && text[i] && (n <= 0 || i < n); ++i)
        text[i] = text::ToUpper(text[i]);
    return text;
}

char* sUtil::strLower(char* text, int n)
{
    for (int i = 0; text && text[i] && (n <= 0 || i < n); ++i)
        text[i] = text::ToLower(text[i]);
    return text;
}

// Results outside 32 bits are held at the nearest limit: "3000000000" gives 2147483647. Without a
// digit or sign at the start the result is 0 and *end is text itself, which tells it from a 0 that
// was read.
std::int32_t sUtil::Str2Long(const char* text, const char** end)
{
    const char* p = text ? text : "";
    while (*p == ' ' || *p == '\t')
        ++p;
    if (!text::IsDigit(*p) && *p != '+' && *p != '-') {
        if (end)
            *end = text ? text : p;
        return 0;
    }
    // Plain decimal digits (no leading 0, so neither octal nor hexadecimal) are read here
    // at once: most numbers are, and the copy for strtoll costs more than the reading.
    {
        const char* q = p;
        const bool negative = *q == '-';
        if (*q == '+' || *q == '-')
            ++q;
        if (*q >= '1' && *q <= '9') {
            long long value = 0;
            int count = 0;
            // Eighteen digits fit a long long without overflow; a longer number fails the test
            // below and goes to strtoll, which saturates.
            while (text::IsDigit(*q) && count < 18) {
                value = value * 10 + (*q - '0');
                ++q;
                ++count;
            }
            if (!text::IsDigit(*q) && *q != 'x' && *q != 'X') {
                if (end)
                    *end = q;
                if (negative)
                    value = -value;
                if (value > INT32_MAX)
                    return INT32_MAX;
                if (value < INT32_MIN)
                    return INT32_MIN;
                return static_cast<std::int32_t>(value);
            }
        }
    }
    char digits[260];
    int n = 0;
    digits[n++] = *p++;
    const bool hexadecimal = *p == 'x' || *p == 'X';
    if (hexadecimal)
        digits[n++] = *p++;
    while (n < 258
           && (hexadecimal ? std::isxdigit(static_cast<unsigned char>(*p)) != 0
                           : text::IsDigit(*p)))
        digits[n++] = *p++;
    digits[n] = 0;
    if (end)
        *end = p;
    // Base 0 follows the prefix: "010" reads as 8 and "0x1F" as 31.
    const long long value = std::strtoll(digits, nullptr, 0);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

double sUtil::GetDoubleValue(const char* text)
{
    char number[128];
    std::size_t n = 0;
    // Other characters are left out and do not end the number: with "," as DecimalSep, "1 234,5"
    // reads as 1234.5. At most 127 characters are kept.
    for (const char* p = text ? text : ""; *p && n + 1 < sizeof number; ++p) {
        const char c = *p == sString::DecimalSep ? '.' : *p;
        if (c == '.' || c == '+' || c == '-' || c == 'E' || c == 'e' || text::IsDigit(c))
            number[n++] = c;
    }
    number[n] = 0;
    return std::strtod(number, nullptr);
}

// Evaluates a string expression: "'a''b'*{c}" gives "a'b c", the "*" standing for a blank.
// Characters outside these forms, such as a "+", are dropped. An unclosed quote or brace takes the
// rest of the text.
std::string& sUtil::AddString(std::string& out, const char* text, bool escapes)
{
    out.clear();
    std::string work = text ? text : "";
    if (escapes)
        putCtrlCode(work.data(), true);
    for (const char* p = work.c_str(); *p;) {
        if (*p == '\'' || *p == '"') {
            const char quote = *p++;
            for (;;) {
                if (!*p)
                    return out;
                if (*p == quote) {
                    if (p[1] == quote) {
                        out += quote;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                out += *p++;
            }
        } else if (*p == '{') {
            const char* close = std::strchr(p + 1, '}');
            if (!close) {
                out += p + 1;
                return out;
            }
            out.append(p + 1, close);
            p = close + 1;
        } else if (*p == '*') {
            out += ' ';
            ++p;
        } else if (*p == ':') {
            // Kept because GetVarText moves p on; the error then shows the variable from its
            // colon.
            const char* reference = p;
            int type = 0;
            sField* field = nullptr;
            aAlias* variable = nullptr;
            const char* value = GetVarText(p, type, field, variable);
            if (!value)
                ThrowScriptError(8022, reference);
            out += value;
        } else {
            ++p;
        }
    }
    return out;
}

int sUtil::CmpStr(const char* left, const char* right)
{
    const int order = text::CompareNoCase(left ? left : "", right ? right : "");
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

int sUtil::CmpNStr(const char* left, const char* right, int n)
{
    const std::string_view a(left ? left : ""), b(right ? right : "");
    const auto length = static_cast<std::size_t>(n < 0 ? 0 : n);
    return CmpStr(std::string(a.substr(0, length)).c_str(),
                  std::string(b.substr(0, length)).c_str());
}

int sUtil::isItStrNull(const char* text)
{
    return !text || !*text;
}

int sUtil::isItSubst(const char* text)
{
    const char* at = str_find_chr(text, '@', 4);
    return at && *at ? 1 : 0;
}

const char* sUtil::skipBlank(const char* text)
{
    while (*text && static_cast<unsigned char>(*text) <= ' ')
        ++text;
    return text;
}

const char* sUtil::skipNoBlank(const char* text)
{
    while (static_cast<unsigned char>(*text) > ' ')
        ++text;
    return text;
}

// Expects the text behind an opening "(": in "a(b))c" it finds the second ")", which closes that
// bracket, and without one it returns the end.
char* sUtil::LastBracket(char* text)
{
    char* found = str_find_chr(text, ')', 1);
    return found ? found : text + std::strlen(text);
}

// Raises no error, unlike delLastASTERISK: "(a(b))c" gives "a(b)" with the tail cut off, and a
// missing closer leaves the text to its end.
char* sUtil::delLastBracket(char* text)
{
    char* p = text;
    while (*p && static_cast<unsigned char>(*p) <= ' ')
        ++p;
    if (*p != '(')
        return p;
    char* close = LastBracket(p + 1);
    *close = 0;
    return p + 1;
}

// A "(" outside the pairs wins even if a "{" comes first. In "{(a)}" the "(" is hidden, so the
// brace is returned.
char* sUtil::word_in_bracet(char* text)
{
    char* found = str_find_chr(text, '(', 1);
    if (found && *found)
        return found;
    found = str_find_chr(text, '{', 1);
    return found && *found ? found : nullptr;
}

char* sUtil::all_stristr(char* text, std::string_view word)
{
    return stristr(text, word, 1);
}

// Level 4 protects only braces and double quotes, so words in parentheses or single quotes are
// found too.
char* sUtil::one_stristr(char* text, std::string_view word)
{
    return stristr(text, word, 4);
}

char* sUtil::strEndchr(char* text, char c, int level)
{
    char* found = str_find_chr(text, c, level);
    return found ? found : text + std::strlen(text);
}

char* sUtil::strNextchr(char* text, char c, int level)
{
    // Cut first, so that folding ends at the separator. rest stays valid, as folding only shortens
    // the piece before it.
    char* rest = NextChr(text, c, level);
    delBlankEnter(text);
    return rest;
}

char* sUtil::all_Nextchr(char* text, char c)
{
    return strNextchr(text, c, 1);
}

char* sUtil::find_next_tchk(char* text)
{
    return strNextchr(text, ';', 1);
}

char* sUtil::find_next_zpt(char* text)
{
    return strNextchr(text, ',', 1);
}

// Quotes are not heeded and text is not cut. For "x.12" and '.' number becomes 12, without digits
// it becomes 0, and it keeps its value when null is returned.
char* sUtil::get_point_number(char* text, long& number, char c)
{
    char* found = std::strchr(text, c);
    if (!found || !c)
        return nullptr;
    number = std::strtol(found + 1, nullptr, 10);
    return found;
}

std::string sUtil::del_var_Asterisk(const char* text)
{
    std::string copy = text ? text : "";
    std::size_t start = 0;
    while (start < copy.size() && copy[start] == ' ')
        ++start;
    copy.erase(0, start);
    // Unlike delStrAsterisk, this does not look past trailing blanks, so "'a' " keeps its quotes.
    if (copy.size() >= 2 && (copy.front() == '\'' || copy.front() == '"')
        && copy.back() == copy.front())
        copy = copy.substr(1, copy.size() - 2);
    return copy;
}
