// Declension of a Russian person's name (last, first and middle name) into the six
// grammatical cases by rules on the endings; no dictionary. Texts are code page 1251.
#pragma once
#include <cstddef>
#include <string>

namespace quorkit {
struct EndingRule;
}

enum EGrammarCase
{
    gcNominative = 0,   // the name unchanged
    gcGenitive = 1,
    gcDative = 2,
    gcAccusative = 3,
    gcInstrumental = 4,
    gcPrepositional = 5,
};

class CGrammarCase_S
{
public:
    // One part of the name: trimmed and lower-cased, and whether it was written in
    // capitals (its last character was an upper-case letter).
    struct TName
    {
        std::string text;
        bool upper = false;

        void Init(const char* text);
        bool IsInitialized() const { return !text.empty(); }
    };

    // Bits of the parts to decline.
    static constexpr unsigned int FirstName = 1;
    static constexpr unsigned int MiddleName = 2;
    static constexpr unsigned int LastName = 4;

    CGrammarCase_S() = default;
    // The full name is written last name, first name, middle name.
    CGrammarCase_S(const char* fullName, bool male);
    CGrammarCase_S(const char* first, const char* middle, const char* last, bool male);
    virtual ~CGrammarCase_S() = default;
    CGrammarCase_S(const CGrammarCase_S&) = default;
    CGrammarCase_S& operator=(const CGrammarCase_S&) = default;

    void Init(const char* fullName, bool male);
    void Init(const char* first, const char* middle, const char* last, bool male);
    virtual bool IsInitialized() const;

    // The chosen parts, always in the order last, first, middle, separated by one blank
    // and capitalised as written; 0 when done, 2 (result untouched) without a name.
    unsigned int GetGrammarCase(std::string& result, EGrammarCase grammarCase,
                                unsigned int parts) const;

protected:
    void PickNames(const char* fullName);
    // The next piece of a full name: up to a comma when the rest holds one, else up to
    // a blank; the cursor moves past it and the blanks after it.
    std::string ParsingFullName(const char*& cursor) const;
    void ToUpper(std::string& text, bool all) const;
    // The first letter and every letter after a hyphen.
    void ToUpperFirstSymbol(std::string& text) const;
    // A part is declined only with 2 characters or more and no full stop at its end.
    bool CheckValid(std::string& text, int* length, char* last) const;
    bool IsSymbolIn(char c, const char* set) const;
    bool IsEnding(const char* text, const char* ending) const;
    // Removes `cut` characters and appends the case's ending; false (nothing changed)
    // when the text is shorter than the cut.
    bool ReplaseEnding(std::string& text, EGrammarCase grammarCase, int cut,
                       const char* genitive, const char* dative, const char* accusative,
                       const char* instrumental, const char* prepositional) const;

    void CaseFirstNameMale(std::string& text, EGrammarCase grammarCase) const;
    void CaseFirstNameFemale(std::string& text, EGrammarCase grammarCase) const;
    void CaseMiddleName(std::string& text, EGrammarCase grammarCase) const;
    void CaseLustNameMale(std::string& text, EGrammarCase grammarCase) const;
    void CaseLustNameFemale(std::string& text, EGrammarCase grammarCase) const;

private:
    // Applies the first rule of the set that matches (none: the part stays).
    void Decline(std::string& text, EGrammarCase grammarCase,
                 const quorkit::EndingRule* rules, std::size_t count) const;

protected:

    TName m_firstName;
    TName m_middleName;
    TName m_lastName;
    bool m_male = true;
};
