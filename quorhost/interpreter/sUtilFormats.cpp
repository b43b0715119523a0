// The value formats: widths and alignment, wrapped lines, numbers in Russian words, month
// and weekday names, and control-code escapes.
#include "interpreter/sUtil.h"

#include "interpreter/aAlias.h"
#include "interpreter/sException.h"
#include "interpreter/sRuntimeHost.h"

#include <text/CaseRules.h>
#include <text/Format.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr const char* Units[10] = {"", "один", "два", "три", "четыре", "пять", "шесть",
                                   "семь", "восемь", "девять"};
constexpr const char* Tens[10] = {"", "", "двадцать", "тридцать", "сорок", "пятьдесят",
                                  "шестьдесят", "семьдесят", "восемьдесят", "девяносто"};
constexpr const char* Hundreds[10] = {"", "сто", "двести", "триста", "четыреста", "пятьсот",
                                      "шестьсот", "семьсот", "восемьсот", "девятьсот"};
constexpr const char* Teens[10] = {"десять", "одиннадцать", "двенадцать", "тринадцать",
                                   "четырнадцать", "пятнадцать", "шестнадцать",
                                   "семнадцать", "восемнадцать", "девятнадцать"};
constexpr const char* Groups[6] = {"", "тысяч", "миллион", "миллиард", "триллион",
                                   "квадриллион"};

constexpr const char* MonthStems[12] = {"январ", "феврал", "март", "апрел", "ма", "июн",
                                        "июл", "август", "сентябр", "октябр", "ноябр",
                                        "декабр"};
constexpr char GenitiveEndings[] = "яяаяяяяаяяяя";
constexpr char NominativeEndings[] = "ьь ьйьь ьььь";
constexpr const char* WeekDays[7] = {"понедельник", "вторник", "среда", "четверг",
                                     "пятница", "суббота", "воскресенье"};

void ApplyCase(std::string& text, int flags)
{
    if (flags & 0x8)
        text::MakeUpper(text);
    else if ((flags & 0x800) && !text.empty())
        text[0] = text::ToUpper(text[0]);
}

bool ReadsAsNumber(const char* text)
{
    char* end = nullptr;
    std::strtod(text, &end);
    if (end == text)
        return false;
    while (*end == ' ')
        ++end;
    return !*end;
}

// Spreads blanks over the gaps between words, from the right, until the line is `width`.
void Justify(std::string& line, std::size_t width)
{
    if (line.size() >= width)
        return;
    std::vector<std::size_t> gaps;
    for (std::size_t i = 1; i + 1 < line.size(); ++i)
        if (line[i] == ' ' && line[i - 1] != ' ')
            gaps.push_back(i);
    std::size_t missing = width - line.size();
    if (gaps.empty()) {
        line.append(missing, ' ');
        return;
    }
    const std::size_t each = missing / gaps.size();
    std::size_t extra = missing % gaps.size();
    for (std::size_t g = gaps.size(); g-- > 0;) {
        std::size_t add = each + (extra ? 1 : 0);
        if (extra)
            --extra;
        line.insert(gaps[g], add, ' ');
    }
}

// A width of thousands of millions would make a text of gigabytes at each reference.
[[noreturn]] void RefuseFormat(const char* code)
{
    sException error(interp::OwnMessageCode, code ? code : "");
    error.m_strError = text::FillArguments(
        "Ширина или точность формата [%s] вне пределов от -32767 до 32767", {code ? code : ""});
    throw error;
}

}

int sUtil::FormatWidth(const char* text, const char* code)
{
    const long number = std::strtol(text ? text : "", nullptr, 10);
    if (number < -FormatBound || number > FormatBound)
        RefuseFormat(code);
    return static_cast<int>(number);
}

std::string sUtil::centerText(const char* value, int width, const char* format, int type)
{
    if (width < -FormatBound || width > FormatBound)
        RefuseFormat(format);
    std::string v = value ? value : "";
    std::string f = format ? format : "";
    if (f.size() > 28)
        f.resize(28);
    f = f.substr(0, f.find(']'));
    if (!f.empty() && f.front() == '^') {
        text::MakeUpper(v);
        return v;
    }
    const std::size_t dot = f.find('.');
    const bool hasDot = dot != std::string::npos;
    const long precision = hasDot ? FormatWidth(f.c_str() + dot + 1, format) : 0;
    const char afterDot = hasDot && dot + 1 < f.size() ? f[dot + 1] : 0;
    const std::size_t w = static_cast<std::size_t>(std::abs(width));
    int fieldWidth = width;
    if (width != 0 && (precision < 0 || afterDot == '+' || afterDot == '-')) {
        std::string wrapped = v;
        if (f.empty() || f.front() != '+') {
            std::string trimmed = v;
            text::Trim(trimmed, " ");
            wrapped = wrapString(trimmed.c_str(), static_cast<int>(w), 13,
                                 afterDot == '+' ? 1 : 0);
        }
        const long n = std::labs(precision);
        if (n == 0)
            return wrapped;
        std::size_t start = 0;
        for (long line = 1; line < n; ++line) {
            const std::size_t cr = wrapped.find('\r', start);
            if (cr == std::string::npos)
                return {};
            start = cr + 1;
            while (start < wrapped.size() && wrapped[start] == '\n')
                ++start;
        }
        std::string line = wrapped.substr(start, wrapped.find('\r', start) - start);
        if (line.size() > w)
            line.resize(w);
        return line;
    }
    bool number = false;
    if (width != 0 && precision >= 0) {
        if (type == AliasReal || type == AliasLong || (!v.empty() && ReadsAsNumber(v.c_str()))) {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.12g", std::strtod(v.c_str(), nullptr));
            v = buffer;
            number = true;
        } else {
            v.erase(0, std::min<std::size_t>(static_cast<std::size_t>(precision), v.size()));
            if (v.size() > w)
                v.resize(w);
        }
    }
    if (precision < 0) {
        v.resize(std::min<std::size_t>(v.size(), static_cast<std::size_t>(-precision)));
        fieldWidth = static_cast<int>(v.size());
    } else if (hasDot && (number || width == 0)) {
        const std::size_t point = v.find('.');
        if (point != std::string::npos)
            v.resize(precision == 0 ? point : std::min(v.size(), point + 1 + precision));
    }
    const std::size_t fw = static_cast<std::size_t>(std::abs(fieldWidth));
    if (fieldWidth == 0 || v.size() >= fw)
        return v;
    const std::size_t free = fw - v.size();
    if (!f.empty() && f.front() == '+') {
        const std::size_t left = free / 2;
        return std::string(left, ' ') + v + std::string(free - left, ' ');
    }
    return fieldWidth > 0 ? std::string(free, ' ') + v : v + std::string(free, ' ');
}

std::string sUtil::wrapString(const char* text, int width, char breakCharacter, int flags)
{
    std::string s;
    for (const char* p = text ? text : ""; *p; ++p)
        if (*p != ' ' || s.empty() || s.back() != ' ')
            s += *p;
    if (flags & 2)
        s.erase(0, s.find_first_not_of(' ') == std::string::npos ? s.size()
                                                                  : s.find_first_not_of(' '));
    if (s.empty() || width == 0)
        return s;
    const std::size_t w = static_cast<std::size_t>(std::abs(width));
    std::string out;
    while (s.size() > w) {
        std::size_t cut = w, skip = 0;
        bool found = false;
        for (std::size_t k = w; k > 0; --k) {
            if (s[k] == ' ') {
                cut = k;
                skip = 1;
                found = true;
                break;
            }
            if (s[k - 1] == ',' || s[k - 1] == ';') {
                cut = k;
                found = true;
                break;
            }
        }
        if (!found)
            cut = w;
        std::string line = s.substr(0, cut);
        std::size_t next = cut + skip;
        while (next < s.size() && (s[next] == ' ' || (breakCharacter && s[next] == breakCharacter)))
            ++next;
        s.erase(0, next);
        if (!breakCharacter || (flags & 1))
            Justify(line, w);
        out += line;
        if (breakCharacter)
            out += breakCharacter;
    }
    return out + s;
}

std::string sUtil::toAlpha(const char* number, int flags)
{
    std::string digits;
    for (const char* p = number ? number : ""; *p && *p != '.'; ++p)
        if (*p >= '0' && *p <= '9')
            digits += *p;
    if (digits.size() > 18)
        digits.erase(0, digits.size() - 18);
    const std::size_t groups = (digits.size() + 2) / 3;
    digits.insert(0, groups * 3 - digits.size(), '0');
    std::string words;
    for (std::size_t g = 0; g < groups; ++g) {
        const std::size_t rank = groups - 1 - g;
        const int h = digits[g * 3] - '0', t = digits[g * 3 + 1] - '0', u = digits[g * 3 + 2] - '0';
        if (!h && !t && !u)
            continue;
        auto add = [&words](const char* word) {
            if (*word) {
                words += word;
                words += ' ';
            }
        };
        add(Hundreds[h]);
        if (t == 1) {
            add(Teens[u]);
        } else {
            add(Tens[t]);
            if (rank == 1 && u == 1)
                add("одна");
            else if (rank == 1 && u == 2)
                add("две");
            else
                add(Units[u]);
        }
        if (rank == 0)
            continue;
        std::string group = Groups[rank];
        if (rank == 1) {
            if (t != 1 && u == 1)
                group += "а";
            else if (t != 1 && u >= 2 && u <= 4)
                group += "и";
        } else {
            if (t != 1 && u >= 2 && u <= 4)
                group += "а";
            else if (t == 1 || u != 1)
                group += "ов";
        }
        add(group.c_str());
    }
    while (!words.empty() && words.back() == ' ')
        words.pop_back();
    if (words.empty())
        words = "ноль";
    if (number && std::strchr(number, '-'))
        words.insert(0, "минус ");
    ApplyCase(words, flags);
    return words;
}

std::string sUtil::strMonth(int month, int flags)
{
    if (month < 1 || month > 12)
        return {};
    std::string name = MonthStems[month - 1];
    const char ending = (flags & 0x10) ? NominativeEndings[month - 1] : GenitiveEndings[month - 1];
    if (ending != ' ')
        name += ending;
    ApplyCase(name, flags);
    return name;
}

std::string sUtil::strWeekDay(int day, int flags)
{
    if (day < 1 || day > 7)
        return {};
    std::string name = WeekDays[day - 1];
    ApplyCase(name, flags);
    return name;
}

char* sUtil::putCtrlCode(char* text, bool keepBrackets, int* outFlag)
{
    if (!text)
        return text;
    if (!keepBrackets) {
        char* start = text;
        while (*start == ' ')
            ++start;
        std::size_t opening = 0;
        if (start[0] == '[')
            opening = 1;
        else if (start[0] == '(' && start[1] == '[')
            opening = 2;
        if (opening) {
            const std::size_t length = std::strlen(start);
            const std::size_t keep = length >= 2 * opening ? length - 2 * opening : 0;
            std::memmove(text, start + opening, keep);
            text[keep] = 0;
        } else if (start != text) {
            memCharMove(text, start);
        }
    }
    if (!(sRuntimeHost::m_flags & 0x10)) {
        for (char* p = str_find_chr(text, '\\', 4); p && *p; p = str_find_chr(p, '\\', 4)) {
            if (!text::IsDigit(p[1])) {
                ++p;
                continue;
            }
            const char* end = nullptr;
            const std::int32_t code = Str2Long(p + 1, &end);
            if (code >= 1 && code <= 255) {
                *p = static_cast<char>(code);
                memCharMove(p + 1, end);
                ++p;
            } else if (code > 255 && *end == '/') {
                if (outFlag) {
                    *outFlag = 1;
                    p = const_cast<char*>(end) + 1;
                } else {
                    memCharMove(p, end + 1);
                }
            } else {
                p = const_cast<char*>(end);
            }
        }
    }
    for (char* p = str_find_chr(text, '^', 2); p && *p; p = str_find_chr(p + 1, '^', 2))
        *p = ' ';
    return text;
}
