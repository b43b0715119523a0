// Amounts in Russian words for reports: the word tables, the conversion, and the entry
// points of the report engine's user function library.
#include <numeralia/Numeralia.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <list>
#include <string>

namespace {

// The entries for 1 and 2 are empty because their words depend on gender and come from OneTwo. The
// entry for 0 is empty because a zero digit is not spoken; AddWord skips empty words.
const char* const Units[10] = {"",     "",      "",       "три",    "четыре",
                               "пять", "шесть", "семь",   "восемь", "девять"};
// 1 and 2 by gender: masculine, feminine, neuter.
const char* const OneTwo[3][2] = {{"один", "два"}, {"одна", "две"}, {"одно", "два"}};
// Indexed by the units digit when the tens digit is 1, so 13 takes entry 3.
const char* const Teens[10] = {"десять",       "одиннадцать", "двенадцать",  "тринадцать",
                               "четырнадцать", "пятнадцать",  "шестнадцать", "семнадцать",
                               "восемнадцать", "девятнадцать"};
// Entry 1 is empty because 10 to 19 are read from Teens.
const char* const Tens[10] = {"",         "",           "двадцать",   "тридцать",
                              "сорок",    "пятьдесят",  "шестьдесят", "семьдесят",
                              "восемьдесят", "девяносто"};
const char* const Hundreds[10] = {"",        "сто",      "двести",    "триста",    "четыреста",
                                  "пятьсот", "шестьсот", "семьсот", "восемьсот", "девятьсот"};
// The order words of the triads above the units, by plural form.
const char* const Orders[5][3] = {{"", "", ""},
                                  {"тысяча", "тысячи", "тысяч"},
                                  {"миллион", "миллиона", "миллионов"},
                                  {"миллиард", "миллиарда", "миллиардов"},
                                  {"триллион", "триллиона", "триллионов"}};
// The order is fixed: three forms of the small unit, then three of the main one, each in the order
// of PluralForm. The code relies on it as names[form] and names[3 + form].
constexpr const char* DefaultUnitNames = "копейка, копейки, копеек, рубль, рубля, рублей";
// Fifteen digits make five triads, one for each row of Orders. Raising this limit requires another
// row there, or the triad index runs past the table.
constexpr int MaxIntegerDigits = 15;
// Passed as the capacity, which includes the terminating zero, so the longest result has 254
// characters.
constexpr int ResultCapacity = 255;

// These are the results of AmountToWords. Convert only tells Ok from the rest, so a report sees an
// empty text for each failure.
enum Error { Ok = 0, BadCharacter = 1, TooManyDigits = 2, EmptyText = 3, NoText = 4,
             TooLong = 5, BadOption = 6 };

// Form 0 for 1, 1 for 2 to 4, 2 for the rest and for 11 to 19.
int PluralForm(int lastTwoDigits)
{
    const int tens = lastTwoDigits / 10 % 10;
    const int units = lastTwoDigits % 10;
    // Has to come before the tests of the units digit: 11 and 12 take form 2, while 21 takes form
    // 0 and 22 form 1.
    if (tens == 1)
        return 2;
    if (units == 1)
        return 0;
    if (units >= 2 && units <= 4)
        return 1;
    return 2;
}

void AddWord(std::string& words, const char* word)
{
    // Skipping empty words lets the tables use empty entries for digits that are not spoken
    // without leaving double spaces.
    if (*word == '\0')
        return;
    if (!words.empty())
        words += ' ';
    words += word;
}

// The six unit names: a comma and blanks before a name are skipped, its trailing blanks
// dropped; missing names are empty.
void SplitUnitNames(const char* names, std::string (&out)[6])
{
    const char* at = names;
    // Each pass stops at the comma that ends its name, and the next pass steps over it. For "a,,b"
    // the names are a, an empty one and b. At the end of the text the position stays on the zero,
    // so the remaining names are empty; text after the sixth name is ignored.
    for (std::string& name : out) {
        if (*at == ',')
            ++at;
        while (*at == ' ')
            ++at;
        const char* end = at;
        while (*end != '\0' && *end != ',')
            ++end;
        name.assign(at, end);
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        at = end;
    }
}

// Upper case of a code page 1251 letter.
char ToUpper(char c)
{
    // Plain char may be signed, which would make the Cyrillic bytes negative and spoil the
    // comparisons. One byte is taken as one letter, so the text has to be in this code page.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 'a' && byte <= 'z')
        return static_cast<char>(byte - 32);
    // The small letters а to я occupy 0xE0 to 0xFF, exactly 32 above their capitals. The letter ё
    // lies outside that row and needs its own case.
    if (byte >= 0xE0)
        return static_cast<char>(byte - 32);
    if (byte == 0xB8)
        return static_cast<char>(0xA8);
    return c;
}

// Allows only seven-bit characters. Zero is excluded because it ends the text, and the upper half
// because those bytes are letters in code page 1251.
bool ValidSymbol(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 1 && byte <= 127;
}

// The index is not checked here; both report functions compare parameterCount with what they need
// before calling this.
const NumeraliaValue* Argument(const NumeraliaParamBlock* block, int index)
{
    return &block->parameters[index];
}

// A value of another type counts as no text: for the amount this ends in NoText, for the unit
// names in the default names.
const char* TextOf(const NumeraliaValue* value)
{
    return value->type == NumeraliaString ? value->string : nullptr;
}

bool BooleanOf(const NumeraliaValue* value)
{
    return value->boolean != 0;
}

// A whole-number option passed as its value times 100.
int OptionOf(const NumeraliaValue* value)
{
    // 100 becomes 1 and 200 becomes 2; the cast drops a remainder, so 150 is 1 as well.
    return static_cast<int>(value->number / 100);
}

// A symbol's first character, or the default for no or an empty text.
char SymbolOf(const NumeraliaValue* value, char fallback)
{
    const char* text = TextOf(value);
    return text == nullptr || *text == '\0' ? fallback : *text;
}

// Longer text is cut to fit. strncpy adds no zero when the text fills the space, so the last byte
// is set separately; with a size of 1 that leaves just the zero.
void WriteResult(NumeraliaParamBlock* block, const char* text)
{
    if (block->result == nullptr || block->resultSize <= 0)
        return;
    std::strncpy(block->result, text, static_cast<std::size_t>(block->resultSize) - 1);
    block->result[block->resultSize - 1] = '\0';
}

// The conversion into the block's result; any failure leaves the empty text.
void Convert(NumeraliaParamBlock* block, const char* amount, char decimalSymbol,
             char ignoreSymbol, int money, int units)
{
    // The result is emptied first, so an error code from the conversion needs no further handling.
    WriteResult(block, "");
    // The report engine calls in through a C interface, and a C++ exception such as a failed
    // string allocation must not cross it.
    try {
        char out[ResultCapacity + 1] = {};
        const NumeraliaValue* p = block->parameters;
        // money is the index of the first of five options in a row: as money, kopecks, gender,
        // capital and end point. They are parameters 3 to 7 for rookVerbalS and 1 to 5 for
        // rookVerbalN; units is the index of the unit names.
        if (AmountToWords(amount, out, ResultCapacity, decimalSymbol, ignoreSymbol,
                          BooleanOf(&p[money]), OptionOf(&p[money + 1]),
                          OptionOf(&p[money + 2]), BooleanOf(&p[money + 3]),
                          BooleanOf(&p[money + 4]), TextOf(&p[units])) == Ok)
            WriteResult(block, out);
    } catch (const std::exception&) {
        WriteResult(block, "");
    }
}

// The same length for both functions, whatever their arguments.
std::int32_t ResultLength(NumeraliaParamBlock*)
{
    return ResultCapacity;
}

// Each row ties a declaration to its function and its length function, and a row of nulls ends the
// table. The 9 and 7 declared parameters have to match the counts checked in the functions.
const NumeraliaFunctionDef Definitions[] = {
    {"String rookVerbalS(String, String, String, Boolean, number, number, Boolean, Boolean, "
     "String)",
     &rookVerbalS, &ResultLength},
    {"String rookVerbalN(number, Boolean, number, number, Boolean, Boolean, String)",
     &rookVerbalN, &ResultLength},
    {nullptr, nullptr, nullptr},
};
// Kept in the same order as Definitions, like the examples below, and ended by a null.
const char* const Templates[] = {
    "rookVerbalS(\"!\", \".\", \"'\", true, 0, 0, true, false, \"\")",
    "rookVerbalN(!, true, 0, 0, true, false, \"\")",
    nullptr,
};
const char* const Examples[] = {
    "\trookVerbalS(szSumma, cDecimalSymbol, cIgnoreSymbol, bAsMoney, nKopOut, nGender, "
    "bCapital, bEndPoint, szValutaNames)",
    "\trookVerbalN(Number, bAsMoney, nKopOut, nGender, bCapital, bEndPoint, szValutaNames)",
    nullptr,
};
// The lists have static storage, so the pointers handed out by the entry points stay valid while
// the library is loaded and are not for the caller to free.
NumeraliaList DefinitionList{6, Definitions};
NumeraliaList TemplateList{6, Templates};
NumeraliaList ExampleList{6, Examples};
const char* const ErrorTexts[] = {"OK"};

// The engine's jobs; nothing here reads them.
struct JobRecord
{
    std::uint32_t jobId;
    std::uint32_t data = 0;
};
// The list is created at its first use, so it does not depend on the order in which globals are
// initialised.
std::list<JobRecord>& Jobs()
{
    static std::list<JobRecord> jobs;
    return jobs;
}

}

// Options are checked first, then the amount is split into whole digits and at most two decimals,
// spoken in groups of three from the highest down, and given its units. For "1234.5" as money,
// masculine, with default names, the result is "одна тысяча двести тридцать четыре рубля 50
// копеек". On failure out is left untouched.
int AmountToWords(const char* amount, char* out, int capacity, char decimalSymbol,
                  char ignoreSymbol, bool asMoney, int kopecksOut, int gender, bool capital,
                  bool endPoint, const char* unitNames)
{
    // The ranges matter beyond validation: gender is used as an index into OneTwo. kopecksOut is 0
    // to show kopecks, 1 to show them unless they are zero, 2 to omit them.
    if (kopecksOut < 0 || kopecksOut > 2 || gender < 0 || gender > 2 ||
        !ValidSymbol(decimalSymbol) || !ValidSymbol(ignoreSymbol))
        return BadOption;
    std::string names[6];
    SplitUnitNames(unitNames != nullptr && *unitNames != '\0' ? unitNames : DefaultUnitNames,
                   names);
    if (amount == nullptr)
        return NoText;
    if (*amount == '\0')
        return EmptyText;

    std::string digits;
    const char* at = amount;
    // The decimal symbol is tested before the ignored one, so it wins if both are the same. With '
    // ignored, 1'234 gives 1234. A minus sign is a bad character unless it is the ignored symbol.
    for (; *at != '\0' && *at != decimalSymbol; ++at) {
        if (*at == ignoreSymbol)
            continue;
        if (*at < '0' || *at > '9')
            return BadCharacter;
        // Leading zeros count towards the limit too.
        if (static_cast<int>(digits.size()) == MaxIntegerDigits)
            return TooManyDigits;
        digits += *at;
    }
    std::string fraction;
    if (*at == decimalSymbol) {
        ++at;
        // At most two characters after the decimal symbol are looked at, ignored ones included.
        // The rest is neither read nor rounded: 1.239 gives 23 kopecks.
        for (int examined = 0; examined < 2 && *at != '\0'; ++examined, ++at) {
            if (*at == ignoreSymbol)
                continue;
            if (*at < '0' || *at > '9')
                return BadCharacter;
            fraction += *at;
        }
    }

    // Triads from the right: triad 0 the units, 1 the thousands …
    const int triadCount = static_cast<int>((digits.size() + 2) / 3);
    std::string words;
    // Stays at 2 when the last triad is 000 and the loop skips it: 1000 reads "одна тысяча
    // рублей".
    int mainForm = 2;
    bool allZero = true;
    for (int triad = triadCount - 1; triad >= 0; --triad) {
        // Positions left of the first digit read as 0. For 1234, triad 1 finds its units at index
        // 0, and its tens would be at index -1, so they are 0.
        const auto digitAt = [&](int fromRight) {
            const int index = static_cast<int>(digits.size()) - 1 - (triad * 3 + fromRight);
            return index >= 0 ? digits[static_cast<std::size_t>(index)] - '0' : 0;
        };
        const int hundreds = digitAt(2);
        const int tens = digitAt(1);
        const int units = digitAt(0);
        // A triad of zeros is skipped together with its order word: 1000001 says nothing about
        // thousands.
        if (hundreds == 0 && tens == 0 && units == 0)
            continue;
        allZero = false;
        AddWord(words, Hundreds[hundreds]);
        if (tens == 1) {
            AddWord(words, Teens[units]);
        } else {
            AddWord(words, Tens[tens]);
            if (units == 1 || units == 2) {
                // The caller's gender applies to the last triad only, since it belongs to the
                // counted unit. Thousands are feminine in Russian and the higher orders masculine:
                // 21000 is "двадцать одна тысяча".
                const int triadGender = triad == 0 ? gender : triad == 1 ? 1 : 0;
                AddWord(words, OneTwo[triadGender][units - 1]);
            } else {
                AddWord(words, Units[units]);
            }
        }
        // Hundreds do not affect the plural: 111 counts as 11 and takes form 2.
        const int form = PluralForm(tens * 10 + units);
        AddWord(words, Orders[triad][form]);
        if (triad == 0)
            mainForm = form;
    }
    if (allZero) {
        words = "ноль";
        mainForm = 2;
    }
    if (asMoney) {
        AddWord(words, names[3 + mainForm].c_str());
        // A single decimal digit means tenths, so 5.5 gives 50 kopecks and not 5.
        const int kopecks = fraction.empty() ? 0
                            : fraction.size() == 1
                                ? (fraction[0] - '0') * 10
                                : (fraction[0] - '0') * 10 + (fraction[1] - '0');
        if (kopecksOut == 0 || (kopecksOut == 1 && kopecks != 0)) {
            char number[16];
            // Kopecks stay in figures with two places, so 5 is written 05 and zero as 00 with the
            // form копеек.
            std::snprintf(number, sizeof number, "%02d", kopecks);
            AddWord(words, number);
            AddWord(words, names[PluralForm(kopecks)].c_str());
        }
    }
    if (capital && !words.empty())
        words[0] = ToUpper(words[0]);
    if (endPoint)
        words += '.';
    // The comparison includes equality because the terminating zero needs a place as well; the
    // copy below takes it along.
    if (static_cast<int>(words.size()) >= capacity)
        return TooLong;
    std::memcpy(out, words.c_str(), words.size() + 1);
    return Ok;
}

extern "C" {

std::int32_t UFInitialize()
{
    return 0;
}

// Gives the same result as the start call and leaves the job list as it is.
std::int32_t UFTerminate()
{
    return UFInitialize();
}

std::int32_t UFGetVersion()
{
    return 256;
}

NumeraliaList* UFGetFunctionDefStrings()
{
    return &DefinitionList;
}

NumeraliaList* UFGetFunctionTemplates()
{
    return &TemplateList;
}

NumeraliaList* UFGetFunctionExamples()
{
    return &ExampleList;
}

// The same static text comes back whatever the error number, so the caller must not free it.
const char* UFErrorRecovery(NumeraliaParamBlock*, std::int32_t)
{
    return ErrorTexts[0];
}

void UFStartJob(std::uint32_t jobId)
{
    // A job already noted is left alone, so an id stands in the list at most once.
    for (const JobRecord& job : Jobs())
        if (job.jobId == jobId)
            return;
    Jobs().push_front({jobId});
}

void UFEndJob(std::uint32_t jobId)
{
    // An id that is not in the list changes nothing.
    Jobs().remove_if([jobId](const JobRecord& job) { return job.jobId == jobId; });
}

std::int32_t rookVerbalS(NumeraliaParamBlock* block)
{
    // The parameters are checked before they are touched; a short or missing block gives 6 and its
    // result stays unwritten. An amount that cannot be converted still returns 0, with an empty
    // text.
    if (block == nullptr || block->parameterCount < 9 || block->parameters == nullptr)
        return 6;
    Convert(block, TextOf(Argument(block, 0)), SymbolOf(Argument(block, 1), '.'),
            SymbolOf(Argument(block, 2), '\''), 3, 8);
    return 0;
}

std::int32_t rookVerbalN(NumeraliaParamBlock* block)
{
    if (block == nullptr || block->parameterCount < 7 || block->parameters == nullptr)
        return 6;
    char amount[100];
    // The number arrives times 100: 123450 becomes "1234.500000", of which the conversion reads
    // the first two decimals. A negative number fails on its minus sign and one of 16 whole digits
    // on the digit limit; both give an empty text.
    std::snprintf(amount, sizeof amount, "%f", Argument(block, 0)->number / 100);
    Convert(block, amount, '.', '\'', 1, 6);
    return 0;
}
}
