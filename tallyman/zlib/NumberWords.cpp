// numMask through the host's display masks, numAlpha (an amount in words) and wrapString,
// which spread justified lines over the program's string variables.
#include "NumberWords.h"

#include "BuiltinHandlers.h"

#include <tallyman/ZEnvironment.h>

#include <text/CaseRules.h>
#include <text/Format.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

const char* const Units[10] = {"",     "один",  "два",    "три",    "четыре",
                               "пять", "шесть", "семь",   "восемь", "девять"};
const char* const Teens[10] = {"десять",       "одиннадцать", "двенадцать",  "тринадцать",
                               "четырнадцать", "пятнадцать",  "шестнадцать", "семнадцать",
                               "восемнадцать", "девятнадцать"};
const char* const Tens[10] = {"",          "",           "двадцать",   "тридцать",
                              "сорок",     "пятьдесят",  "шестьдесят", "семьдесят",
                              "восемьдесят", "девяносто"};
const char* const Hundreds[10] = {"",        "сто",      "двести",    "триста",    "четыреста",
                                  "пятьсот", "шестьсот", "семьсот", "восемьсот", "девятьсот"};
// The scale words of the groups above the thousands.
const char* const Scales[6] = {"", "", "миллион", "миллиард", "триллион", "квадралион"};

// Amounts from this one on have no scale word: they are written in digits.
constexpr double WordsLimit = 1e18;

std::string GroupWords(int hundreds, int tens, int units, int group)
{
    std::string words;
    const auto add = [&](const char* word) {
        words += word;
        words += ' ';
    };
    if (hundreds != 0)
        add(Hundreds[hundreds]);
    if (tens == 1) {
        add(Teens[units]);
    } else {
        if (tens >= 2)
            add(Tens[tens]);
        if (units != 0) {
            if (group == 1 && units == 1)
                add("одна");
            else if (group == 1 && units == 2)
                add("две");
            else
                add(Units[units]);
        }
    }
    if (words.empty() || group == 0)
        return words;
    const int ending = tens == 1 ? 0 : units;
    if (group == 1) {
        words += ending == 1 ? "тысяча" : ending >= 2 && ending <= 4 ? "тысячи" : "тысяч";
    } else {
        words += Scales[group];
        if (ending >= 2 && ending <= 4)
            words += "а";
        else if (ending != 1)
            words += "ов";
    }
    words += ' ';
    return words;
}

// Inserts `count` blanks at `at` when the text then still fits `size` bytes.
bool InsertBlanks(std::string& buffer, std::size_t size, std::size_t at, std::size_t count)
{
    if (buffer.size() + count >= size)
        return false;
    buffer.insert(at, count, ' ');
    return true;
}

// Spreads the text over the destinations, a line of `width` characters each; what is left
// after the last goes into the last after a blank. The count of lines given.
int SpreadLines(const std::string& text, std::size_t width,
                const std::vector<zbuiltin::StringArgument>& lines)
{
    int count = 0;
    std::size_t at = 0;
    bool rest = false;
    for (const zbuiltin::StringArgument& line : lines) {
        if (rest) {
            zbuiltin::StoreText(line, "");
        } else if (text.size() - at >= width) {
            zbuiltin::StoreText(line, text.substr(at, width));
            at += width;
            ++count;
        } else {
            zbuiltin::StoreText(line, text.substr(at));
            at = text.size();
            ++count;
            rest = true;
        }
    }
    if (at < text.size() && !lines.empty()) {
        const zbuiltin::StringArgument& last = lines.back();
        zbuiltin::StoreText(last, std::string(last.text, last.Length()) + " " + text.substr(at));
    }
    return count;
}

// The destinations of numAlpha and wrapString: the arguments from the third on.
std::vector<zbuiltin::StringArgument> Destinations(Z2VM& machine, const std::vector<ZCell>& args,
                                                   const char* call)
{
    std::vector<zbuiltin::StringArgument> lines;
    for (std::size_t i = 2; i < args.size(); ++i) {
        const zbuiltin::StringArgument line = zbuiltin::StringOf(machine, args[i]);
        if (line.text == nullptr) {
            machine.zRuntimeErrorF("%s %d-й аргумент должен быть строкой", call,
                                   static_cast<int>(i + 1));
            continue;
        }
        lines.push_back(line);
    }
    return lines;
}

double Spread(Z2VM& machine, std::string& text, int width, const std::vector<ZCell>& args,
              const char* call, bool squeezeCaller, const zbuiltin::StringArgument* caller)
{
    const std::vector<zbuiltin::StringArgument> lines = Destinations(machine, args, call);
    if (lines.empty())
        return 0;
    if (text.size() < static_cast<std::size_t>(std::abs(width))) {
        zbuiltin::StoreText(lines[0], text);
        for (std::size_t i = 1; i < lines.size(); ++i)
            zbuiltin::StoreText(lines[i], "");
        return 1;
    }
    const std::string justified = justifyLines(text, width);
    if (squeezeCaller && caller != nullptr)
        zbuiltin::StoreText(*caller, text);
    return SpreadLines(justified, static_cast<std::size_t>(std::abs(width)), lines);
}

}

std::string amountInWords(const std::string& numberText)
{
    std::string digits;
    for (const char c : numberText) {
        if (c == '.')
            break;
        if (c >= '0' && c <= '9')
            digits += c;
    }
    std::string words;
    const int groups = static_cast<int>((digits.size() + 2) / 3);
    for (int group = std::min(groups, 6) - 1; group >= 0; --group) {
        const auto digitAt = [&](int fromRight) {
            const int index = static_cast<int>(digits.size()) - 1 - fromRight;
            return index >= 0 ? digits[static_cast<std::size_t>(index)] - '0' : 0;
        };
        words += GroupWords(digitAt(group * 3 + 2), digitAt(group * 3 + 1), digitAt(group * 3),
                            group);
    }
    while (!words.empty() && words.back() == ' ')
        words.pop_back();
    if (numberText.find('-') != std::string::npos)
        words = "минус " + words;
    if (!words.empty())
        words[0] = text::ToUpper(words[0]);
    return words;
}

std::string justifyLines(std::string& text, int width)
{
    const std::size_t lineWidth = static_cast<std::size_t>(std::abs(width));
    if (text.empty() || lineWidth == 0)
        return {};
    const std::size_t given = text.size();
    std::string squeezed;
    std::size_t longest = 0;
    std::size_t word = 0;
    for (const char c : text) {
        if (c == ' ' && !squeezed.empty() && squeezed.back() == ' ')
            continue;
        squeezed += c;
        word = c == ' ' ? 0 : word + 1;
        longest = std::max(longest, word);
    }
    text = squeezed;
    const std::size_t size = given + (given / lineWidth + 2) * longest + 2;
    std::string buffer = squeezed;
    std::size_t start = 0;
    while (buffer.size() - start > lineWidth) {
        const std::size_t boundary = start + lineWidth;
        std::size_t next = boundary;
        bool found = false;
        for (std::size_t i = boundary + 1; i-- > start;) {
            const char c = buffer[i];
            if (c == ' ' || c == ',' || c == ';') {
                next = i + 1;
                found = true;
                break;
            }
        }
        if (found && next < boundary)
            InsertBlanks(buffer, size, next, boundary - next);
        if (buffer[boundary - 1] == ' ') {
            // Blanks go into the gaps between words, from the line's end back, one a gap
            // and pass, each pushing a trailing blank past the boundary.
            for (;;) {
                std::size_t trailing = 0;
                while (trailing < lineWidth && buffer[boundary - 1 - trailing] == ' ')
                    ++trailing;
                if (trailing == 0)
                    break;
                bool inserted = false;
                for (std::size_t i = boundary - trailing; i > start + 1 && trailing > 0; --i) {
                    if (buffer[i - 1] == ' ' && buffer[i - 2] != ' ') {
                        if (!InsertBlanks(buffer, size, i - 1, 1))
                            break;
                        inserted = true;
                        --trailing;
                        --i;
                    }
                }
                if (!inserted)
                    break;
            }
        }
        std::size_t blanks = 0;
        while (boundary + blanks < buffer.size() && buffer[boundary + blanks] == ' ')
            ++blanks;
        buffer.erase(boundary, blanks);
        start = boundary;
    }
    return buffer;
}

namespace zbuiltin {

double NumMask(Z2VM& machine)
{
    const StringArgument dest = PopString(machine);
    const StringArgument mask = PopString(machine);
    const double value = machine.popDouble();
    ZEnvironment& env = machine.environment();
    // The number with eight decimals, as wide as the value needs.
    const std::string number = text::Format("%30.8f", value);
    if (env.m_host.formatNumber == nullptr) {
        StoreText(dest, "");
        machine.zRuntimeError("Форматирование по маске недоступно: программа не форматирует "
                              "числа");
        return 0;
    }
    std::string formatted;
    try {
        env.m_host.formatNumber(number.c_str(), std::string(mask.text, mask.Length()).c_str(),
                                formatted);
    } catch (...) {
        formatted.clear();
    }
    StoreOrReport(machine, dest, formatted, "numMask(число, маска, назнач)");
    return 0;
}

double NumAlpha(Z2VM& machine)
{
    const std::vector<ZCell> args = PopVariableArguments(machine);
    if (args.size() < 3)
        return -1;
    double amount = args[0].number;
    const int width = Z2VM::ToInt(args[1].number);
    if (amount > 1e24)
        amount = 1e24;
    std::string words;
    if (std::fabs(amount) >= WordsLimit) {
        words = text::Format("%.0f", std::trunc(std::fabs(amount)));
        if (amount < 0)
            words = "Минус " + words;
    } else {
        words = amountInWords(text::Format("%-20.2f", amount));
    }
    if (width == INT32_MIN)
        return -1;
    return Spread(machine, words, width, args, "numAlpha(...)", false, nullptr);
}

double WrapString(Z2VM& machine)
{
    const std::vector<ZCell> args = PopVariableArguments(machine);
    if (args.size() < 3)
        return -1;
    const StringArgument caller = StringOf(machine, args[0]);
    if (caller.text == nullptr) {
        machine.zRuntimeError("wrapString(str...) 1-й аргумент должен быть строкой");
        return -1;
    }
    const int width = Z2VM::ToInt(args[1].number);
    if (width == INT32_MIN)
        return -1;
    std::string text(caller.text, caller.Length());
    return Spread(machine, text, width, args, "wrapString(...)", true, &caller);
}

}
