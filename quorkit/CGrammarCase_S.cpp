// Declension rules and their ending tables.
#include "quorkit/CGrammarCase_S.h"

#include "Words_p.h"

#include <text/CaseRules.h>

#include <cstring>
#include <iterator>
#include <string_view>

namespace quorkit {

// One row of a rule set. Every condition given must hold: the last character is one of
// `lastIn`; the part ends with one of `endsWith`; it is longer than `longerThan`; it
// ends with one of `thenEndsWith`; it is `whole`. A cut of -1 leaves the part as it is.
struct EndingRule
{
    const char* lastIn;
    const char* endsWith[8];
    int longerThan;
    const char* thenEndsWith[4];
    const char* whole;
    int cut;
    const char* endings[5];   // genitive, dative, accusative, instrumental, prepositional
};

}

namespace {

using quorkit::EndingRule;

constexpr int NotDeclined = -1;
constexpr const char* Consonants = "бвгджкмнпрстфхцчшщ";

const EndingRule FirstNameMale[] = {
    {"оеиу", {}, 0, {}, nullptr, NotDeclined, {}},
    {nullptr, {"ий"}, 0, {}, nullptr, 1, {"я", "ю", "я", "ем", "и"}},
    {"й", {}, 0, {}, nullptr, 1, {"я", "ю", "я", "ем", "е"}},
    {"я", {}, 0, {}, nullptr, 1, {"и", "е", "ю", "ей", "е"}},
    {"ь", {}, 0, {}, nullptr, 1, {"я", "ю", "я", "ем", "е"}},
    {"а", {}, 0, {}, nullptr, 1, {"ы", "е", "у", "ой", "е"}},
    {nullptr, {"авел"}, 0, {}, nullptr, 2, {"ла", "лу", "ла", "лом", "ле"}},
    {"л", {}, 0, {}, nullptr, 0, {"а", "у", "а", "ом", "е"}},
    {Consonants, {}, 0, {}, "лев", 3, {"льва", "льву", "льва", "львом", "льве"}},
    {Consonants, {}, 0, {}, nullptr, 0, {"а", "у", "а", "ом", "е"}},
};

const EndingRule FirstNameFemale[] = {
    {nullptr, {"га", "ха", "ка", "ша", "ча", "ща", "жа"}, 0, {}, nullptr, 1,
     {"и", "е", "у", "ой", "е"}},
    {"а", {}, 0, {}, nullptr, 1, {"ы", "е", "у", "ой", "е"}},
    {nullptr, {"ия"}, 0, {}, nullptr, 1, {"и", "и", "ю", "ей", "и"}},
    {"я", {}, 0, {}, nullptr, 1, {"и", "е", "ю", "ей", "е"}},
    {"ь", {}, 0, {}, nullptr, 1, {"и", "и", "ь", "ью", "и"}},
};

const EndingRule MiddleNameMale[] = {
    {nullptr, {}, 0, {}, nullptr, 0, {"а", "у", "а", "ем", "е"}},
};

const EndingRule MiddleNameFemale[] = {
    {nullptr, {}, 0, {}, nullptr, 1, {"ы", "е", "у", "ой", "е"}},
};

const EndingRule LastNameMale[] = {
    {nullptr, {"аго", "яго", "ово", "ых", "их"}, 0, {}, nullptr, NotDeclined, {}},
    {nullptr, {"ин", "ов", "ев", "ёв"}, 0, {}, nullptr, 0, {"а", "у", "а", "ым", "е"}},
    {"еёиуыэю", {}, 0, {}, nullptr, NotDeclined, {}},
    {nullptr, {"иа", "уа"}, 0, {}, nullptr, NotDeclined, {}},
    {nullptr, {"га", "жа", "ка", "ха", "ча", "ша", "ща"}, 0, {}, nullptr, 1,
     {"и", "е", "у", "ой", "е"}},
    {"а", {}, 0, {}, nullptr, 1, {"ы", "е", "у", "ой", "е"}},
    {"о", {}, 0, {}, nullptr, NotDeclined, {}},
    {nullptr, {"ия", "ая"}, 0, {}, nullptr, NotDeclined, {}},
    {"я", {}, 0, {}, nullptr, 1, {"и", "е", "ю", "ей", "е"}},
    {"нпрстфшщ", {}, 0, {}, nullptr, 0, {"а", "у", "а", "ом", "е"}},
    {nullptr, {"ец"}, 0, {}, nullptr, 2, {"ца", "цу", "ца", "цом", "це"}},
    {"ц", {}, 0, {}, nullptr, 0, {"а", "у", "а", "ем", "е"}},
    {"ч", {}, 0, {}, nullptr, 0, {"а", "у", "а", "ем", "е"}},
    {"ь", {}, 0, {}, nullptr, 1, {"я", "ю", "я", "ем", "е"}},
    {"к", {}, 4, {"ок"}, nullptr, 2, {"ка", "ку", "ка", "ком", "ке"}},
    {"к", {}, 4, {"лек", "рек"}, nullptr, 2, {"ька", "ьку", "ька", "ьком", "ьке"}},
    {"к", {}, 0, {}, nullptr, 0, {"а", "у", "а", "ом", "е"}},
    {nullptr, {"ой"}, 4, {"цкой", "тской"}, nullptr, 2, {"ого", "ому", "ого", "им", "ом"}},
    {nullptr, {"ой"}, 3, {}, nullptr, 2, {"ого", "ому", "ого", "ым", "ом"}},
    {nullptr, {"ой"}, 0, {}, nullptr, 1, {"я", "ю", "я", "ем", "е"}},
    {nullptr, {"ий"}, 4, {"ский", "цкий"}, nullptr, 2, {"ого", "ому", "ого", "им", "ом"}},
    {nullptr, {"ий"}, 3, {"ний", "чий", "ший", "щий"}, nullptr, 2,
     {"его", "ему", "его", "им", "ем"}},
    {nullptr, {"ий"}, 3, {}, nullptr, 1, {"я", "ю", "я", "ем", "и"}},
    {"й", {}, 4, {"ый"}, nullptr, 2, {"ого", "ому", "ого", "ым", "ом"}},
    {"й", {}, 0, {}, nullptr, 1, {"я", "ю", "я", "ем", "е"}},
};

const EndingRule LastNameFemale[] = {
    {nullptr, {"ова", "ева", "ина", "ена", "ёва", "ына"}, 0, {}, nullptr, 1,
     {"ой", "ой", "у", "ой", "ой"}},
    {nullptr, {"щая"}, 0, {}, nullptr, 2, {"ей", "ей", "ую", "ей", "ей"}},
    {nullptr, {"ая"}, 0, {}, nullptr, 2, {"ой", "ой", "ую", "ой", "ой"}},
};

}

void CGrammarCase_S::TName::Init(const char* source)
{
    upper = false;
    text = text::TrimView(source ? source : "");
    if (!text.empty() && text::IsUpper(text.back()))
        upper = true;
    text::MakeLower(text);
}

CGrammarCase_S::CGrammarCase_S(const char* fullName, bool male)
{
    Init(fullName, male);
}

CGrammarCase_S::CGrammarCase_S(const char* first, const char* middle, const char* last,
                               bool male)
{
    Init(first, middle, last, male);
}

void CGrammarCase_S::Init(const char* fullName, bool male)
{
    m_male = male;
    PickNames(fullName);
}

void CGrammarCase_S::Init(const char* first, const char* middle, const char* last,
                          bool male)
{
    m_firstName.Init(first);
    m_middleName.Init(middle);
    m_lastName.Init(last);
    m_male = male;
}

bool CGrammarCase_S::IsInitialized() const
{
    return m_firstName.IsInitialized() || m_middleName.IsInitialized()
           || m_lastName.IsInitialized();
}

void CGrammarCase_S::PickNames(const char* fullName)
{
    const char* cursor = fullName ? fullName : "";
    quorkit::SkipBlankSet(cursor);
    const std::string last = ParsingFullName(cursor);
    const std::string first = ParsingFullName(cursor);
    m_lastName.Init(last.c_str());
    m_firstName.Init(first.c_str());
    m_middleName.Init(cursor);
}

std::string CGrammarCase_S::ParsingFullName(const char*& cursor) const
{
    std::string piece = quorkit::TakeWord(cursor, std::strchr(cursor, ',') != nullptr);
    quorkit::SkipBlankSet(cursor);
    return piece;
}

unsigned int CGrammarCase_S::GetGrammarCase(std::string& result, EGrammarCase grammarCase,
                                            unsigned int parts) const
{
    if (!IsInitialized())
        return 2;
    result.clear();
    if (parts & LastName) {
        result = m_lastName.text;
        if (grammarCase != gcNominative) {
            if (m_male)
                CaseLustNameMale(result, grammarCase);
            else
                CaseLustNameFemale(result, grammarCase);
        }
        ToUpper(result, m_lastName.upper);
    }
    const auto append = [&](const TName& name, auto decline) {
        std::string part = name.text;
        if (grammarCase != gcNominative)
            (this->*decline)(part, grammarCase);
        if (part.empty())
            return;
        ToUpper(part, name.upper);
        if (!result.empty())
            result += ' ';
        result += part;
    };
    if (parts & FirstName)
        append(m_firstName,
               m_male ? &CGrammarCase_S::CaseFirstNameMale : &CGrammarCase_S::CaseFirstNameFemale);
    if (parts & MiddleName)
        append(m_middleName, &CGrammarCase_S::CaseMiddleName);
    return 0;
}

void CGrammarCase_S::ToUpper(std::string& text, bool all) const
{
    if (all)
        text::MakeUpper(text);
    else
        ToUpperFirstSymbol(text);
}

void CGrammarCase_S::ToUpperFirstSymbol(std::string& text) const
{
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i == 0 || text[i - 1] == '-')
            text[i] = text::ToUpper(text[i]);
}

bool CGrammarCase_S::CheckValid(std::string& text, int* length, char* last) const
{
    const int size = static_cast<int>(text.size());
    if (length)
        *length = size;
    const char lastChar = size > 0 ? text.back() : '\0';
    if (last)
        *last = lastChar;
    return size >= 2 && lastChar != '.';
}

bool CGrammarCase_S::IsSymbolIn(char c, const char* set) const
{
    return c != '\0' && set && std::strchr(set, c) != nullptr;
}

bool CGrammarCase_S::IsEnding(const char* text, const char* ending) const
{
    const std::string_view whole = text ? text : "";
    const std::string_view end = ending ? ending : "";
    return end.size() <= whole.size()
           && text::EqualNoCase(whole.substr(whole.size() - end.size()), end);
}

bool CGrammarCase_S::ReplaseEnding(std::string& text, EGrammarCase grammarCase, int cut,
                                   const char* genitive, const char* dative,
                                   const char* accusative, const char* instrumental,
                                   const char* prepositional) const
{
    if (static_cast<int>(text.size()) < cut)
        return false;
    text.resize(text.size() - cut);
    const char* endings[] = {genitive, dative, accusative, instrumental, prepositional};
    if (grammarCase >= gcGenitive && grammarCase <= gcPrepositional)
        text += endings[grammarCase - 1];
    return true;
}

void CGrammarCase_S::Decline(std::string& text, EGrammarCase grammarCase,
                             const quorkit::EndingRule* rules, std::size_t count) const
{
    int length = 0;
    char last = '\0';
    if (!CheckValid(text, &length, &last))
        return;
    const auto endsWithOne = [&](const char* const* endings, std::size_t size) {
        if (!endings[0])
            return true;
        for (std::size_t i = 0; i < size && endings[i]; ++i)
            if (IsEnding(text.c_str(), endings[i]))
                return true;
        return false;
    };
    for (std::size_t i = 0; i < count; ++i) {
        const quorkit::EndingRule& rule = rules[i];
        if ((rule.lastIn && !IsSymbolIn(last, rule.lastIn))
            || !endsWithOne(rule.endsWith, std::size(rule.endsWith))
            || length <= rule.longerThan
            || !endsWithOne(rule.thenEndsWith, std::size(rule.thenEndsWith))
            || (rule.whole && !text::EqualNoCase(text, rule.whole)))
            continue;
        if (rule.cut != NotDeclined)
            ReplaseEnding(text, grammarCase, rule.cut, rule.endings[0], rule.endings[1],
                          rule.endings[2], rule.endings[3], rule.endings[4]);
        return;
    }
}

void CGrammarCase_S::CaseFirstNameMale(std::string& text, EGrammarCase grammarCase) const
{
    Decline(text, grammarCase, FirstNameMale, std::size(FirstNameMale));
}

void CGrammarCase_S::CaseFirstNameFemale(std::string& text, EGrammarCase grammarCase) const
{
    Decline(text, grammarCase, FirstNameFemale, std::size(FirstNameFemale));
}

void CGrammarCase_S::CaseMiddleName(std::string& text, EGrammarCase grammarCase) const
{
    if (m_male)
        Decline(text, grammarCase, MiddleNameMale, std::size(MiddleNameMale));
    else
        Decline(text, grammarCase, MiddleNameFemale, std::size(MiddleNameFemale));
}

void CGrammarCase_S::CaseLustNameMale(std::string& text, EGrammarCase grammarCase) const
{
    Decline(text, grammarCase, LastNameMale, std::size(LastNameMale));
}

void CGrammarCase_S::CaseLustNameFemale(std::string& text, EGrammarCase grammarCase) const
{
    Decline(text, grammarCase, LastNameFemale, std::size(LastNameFemale));
}
