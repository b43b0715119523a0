// rookVerbalS and rookVerbalN found and called through the definition list, the lists and
// the jobs of the entry points.
#include <numeralia/Numeralia.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Walks the definition list up to the entry whose definition is null and takes the first
// definition that contains the name anywhere in it. A name that is not found records a failure and
// returns null, so each test asserts the pointer before calling through it.
NumeraliaFunction Find(const char* name)
{
    const NumeraliaList* list = UFGetFunctionDefStrings();
    EXPECT_EQ(list->tag, 6);
    for (auto* def = static_cast<const NumeraliaFunctionDef*>(list->items); def->definition;
         ++def)
        if (std::strstr(def->definition, name) != nullptr)
            return def->function;
    ADD_FAILURE() << name;
    return nullptr;
}

// The value holds only the pointer, so the text must live until the call returns. A temporary
// string's c_str() will do when it is made in the same full expression as the call.
NumeraliaValue Text(const char* text)
{
    return {NumeraliaString, text, 0, 0};
}
// The engine passes numbers times 100.
NumeraliaValue Number(double value)
{
    // Options are scaled too, not just amounts: 5.5 goes in as 550, and kopeck mode 2 as 200.
    return {NumeraliaNumber, nullptr, value * 100, 0};
}
NumeraliaValue Boolean(bool value)
{
    return {NumeraliaBoolean, nullptr, 0, value ? 1 : 0};
}

// Builds the parameter block around the caller's vector and returns what the buffer holds after
// the call. The returned code is passed on only when `error` is given.
std::string Call(NumeraliaFunction function, const std::vector<NumeraliaValue>& arguments,
                 std::int32_t* error = nullptr)
{
    // The preset text tells a function that left the buffer alone from one that wrote an empty
    // text. The 256 bytes are the 255 characters of the declared result length and the terminating
    // null.
    char result[256] = "left over";
    NumeraliaParamBlock block{1, static_cast<std::int32_t>(arguments.size()), arguments.data(),
                              result, sizeof result};
    const std::int32_t code = function(&block);
    if (error != nullptr)
        *error = code;
    return result;
}

// One call and its expected text. For a whole amount kopeck mode 0 still writes "00 копеек", while
// modes 1 and 2 leave the kopecks out; mode 1 does write them when they are not zero. Without
// money, gender 1 gives "Две" for 2, and gender 2 gives "одно" for 1.
struct SCase
{
    const char* amount;
    bool asMoney;
    int kopecksOut;
    int gender;
    bool capital;
    bool endPoint;
    const char* words;
};

TEST(rookVerbalS, WritesAmountsInWords)
{
    // A third decimal is cut off, not rounded: 12.345 gives 34 kopecks. The last five amounts are
    // refused for a sign, a leading space, an inner space that is not the ignored symbol, a
    // sixteenth digit and an empty text.
    const SCase cases[] = {
        {"1234.56", true, 0, 0, true, false,
         "Одна тысяча двести тридцать четыре рубля 56 копеек"},
        {"1'000'000", true, 0, 0, true, false, "Один миллион рублей 00 копеек"},
        {"21.01", true, 1, 0, false, true, "двадцать один рубль 01 копейка."},
        {"1001", true, 2, 0, false, false, "одна тысяча один рубль"},
        {"12.5", true, 0, 0, false, false, "двенадцать рублей 50 копеек"},
        {"12.345", true, 0, 0, false, false, "двенадцать рублей 34 копейки"},
        {"2", false, 0, 1, true, false, "Две"},
        {"2", false, 0, 2, true, false, "Два"},
        {"1", false, 0, 2, false, false, "одно"},
        {"0.00", true, 1, 0, false, false, "ноль рублей"},
        {".50", true, 1, 0, false, false, "ноль рублей 50 копеек"},
        {"2002013", true, 2, 0, false, false, "два миллиона две тысячи тринадцать рублей"},
        {"111", false, 0, 0, false, false, "сто одиннадцать"},
        {"-5", true, 0, 0, false, false, ""},
        {" 5", true, 0, 0, false, false, ""},
        {"5 000", true, 0, 0, false, false, ""},
        {"1234567890123456", true, 0, 0, false, false, ""},
        {"", true, 0, 0, false, false, ""},
    };
    // The fatal assertion ends the test here, since the loop below would otherwise call through a
    // null pointer.
    const NumeraliaFunction function = Find("rookVerbalS");
    ASSERT_NE(function, nullptr);
    for (const SCase& c : cases) {
        // Every case fails on the same source line, so the trace adds the amount to the message.
        SCOPED_TRACE(c.amount);
        std::int32_t error = -1;
        EXPECT_EQ(Call(function,
                       {Text(c.amount), Text("."), Text("'"), Boolean(c.asMoney),
                        Number(c.kopecksOut), Number(c.gender), Boolean(c.capital),
                        Boolean(c.endPoint), Text("")},
                       &error),
                  c.words);
        // A refused amount returns 0 as well: the empty text is its only sign.
        EXPECT_EQ(error, 0);
    }
    // Fifteen digits are the most an amount may have. The words are long, so only the first group
    // and the last words are compared.
    const std::string nines = Call(function, {Text("999999999999999"), Text("."), Text("'"),
                                              Boolean(true), Number(2), Number(0),
                                              Boolean(false), Boolean(false), Text("")});
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(nines.rfind("девятьсот девяносто девять триллионов", 0), 0u) << nines;
    const std::string end = " девять рублей";
    EXPECT_EQ(nines.substr(nines.size() - end.size()), end);
}

TEST(rookVerbalS, RefusesBadOptionsSymbolsAndTooLongResults)
{
    const NumeraliaFunction function = Find("rookVerbalS");
    ASSERT_NE(function, nullptr);
    // The amount uses a comma, so the decimal symbol passed in decides whether it can be read at
    // all.
    const auto call = [&](const char* decimal, double kopecksOut, double gender,
                          const char* names) {
        return Call(function, {Text("12,50"), Text(decimal), Text("'"), Boolean(true),
                               Number(kopecksOut), Number(gender), Boolean(false),
                               Boolean(false), Text(names)});
    };
    EXPECT_EQ(call(",", 0, 0, ""), "двенадцать рублей 50 копеек");
    // The names come as three forms of the small unit, then three of the main one, for counts like
    // 1, 2 and 5. Here 12 and 50 both take the third form: "долларов" and "центов".
    EXPECT_EQ(call(",", 0, 0, "цент, цента, центов, доллар, доллара, долларов"),
              "двенадцать долларов 50 центов");
    // The comma is now neither a digit nor one of the two symbols. The next two calls keep the
    // comma and instead pass a kopeck mode and a gender that are out of range.
    EXPECT_EQ(call("ж", 0, 0, ""), "");
    EXPECT_EQ(call(",", 3, 0, ""), "");
    EXPECT_EQ(call(",", 0, -1, ""), "");
    // A main unit's name that makes the result 255 characters long or more.
    EXPECT_EQ(call(",", 0, 0, ("a, b, c, d, e, " + std::string(300, 'x')).c_str()), "");

    // Two arguments of nine: the function returns 6 before it touches the buffer, unlike a refused
    // amount, which empties it.
    std::int32_t error = 0;
    EXPECT_EQ(Call(function, {Text("1"), Text(".")}, &error), "left over");
    EXPECT_EQ(error, 6);
}

TEST(rookVerbalN, WritesTheNumberThroughItsDecimalText)
{
    const NumeraliaFunction function = Find("rookVerbalN");
    ASSERT_NE(function, nullptr);
    // Seven arguments instead of nine: a number needs no decimal or ignored symbol from the
    // caller.
    const auto call = [&](double number) {
        return Call(function, {Number(number), Boolean(true), Number(0), Number(0),
                               Boolean(false), Boolean(false), Text("")});
    };
    EXPECT_EQ(call(5.5), "пять рублей 50 копеек");
    EXPECT_EQ(call(3), "три рубля 00 копеек");
    // A negative number is refused just as the text "-5" is.
    EXPECT_EQ(call(-5), "");
    std::int32_t error = 0;
    Call(function, {Number(1)}, &error);
    EXPECT_EQ(error, 6);
}

TEST(EntryPoints, GiveTheListsVersionAndErrorText)
{
    EXPECT_EQ(UFInitialize(), 0);
    EXPECT_EQ(UFTerminate(), 0);
    EXPECT_EQ(UFGetVersion(), 256);
    // Collects the strings up to the null pointer that ends the list, so a list without one would
    // be read past its end.
    const auto texts = [](const NumeraliaList* list) {
        std::vector<std::string> out;
        EXPECT_EQ(list->tag, 6);
        for (auto* item = static_cast<const char* const*>(list->items); *item; ++item)
            out.emplace_back(*item);
        return out;
    };
    EXPECT_EQ(texts(UFGetFunctionTemplates()),
              (std::vector<std::string>{
                  "rookVerbalS(\"!\", \".\", \"'\", true, 0, 0, true, false, \"\")",
                  "rookVerbalN(!, true, 0, 0, true, false, \"\")"}));
    const std::vector<std::string> examples = texts(UFGetFunctionExamples());
    // Fatal, because the next check indexes the second element.
    ASSERT_EQ(examples.size(), 2u);
    EXPECT_EQ(examples[1], "\trookVerbalN(Number, bAsMoney, nKopOut, nGender, bCapital, "
                           "bEndPoint, szValutaNames)");
    // The record is the 16-bit tag and the pointer right behind it.
    EXPECT_EQ(sizeof(NumeraliaList), sizeof(std::uint16_t) + sizeof(void*));
    const auto* defs = static_cast<const NumeraliaFunctionDef*>(UFGetFunctionDefStrings()->items);
    EXPECT_STREQ(defs[1].definition,
                 "String rookVerbalN(number, Boolean, number, number, Boolean, Boolean, String)");
    // The null block shows that the length does not depend on the arguments.
    EXPECT_EQ(defs[0].resultLength(nullptr), 255);
    EXPECT_EQ(defs[2].definition, nullptr);
    EXPECT_STREQ(UFErrorRecovery(nullptr, 0), "OK");
    // Starting a job twice and ending one that was never started must both be harmless. There is
    // no result to compare, so the test passes by getting through the calls.
    UFStartJob(7);
    UFStartJob(7);
    UFEndJob(7);
    UFEndJob(8);
}

}
