// Declension of a person's name with the exclusions an application keeps in its database
// (its procedure SP_FIO_GETALL), which go before the ending rules for each part; and the
// command form "м|ж, last, first, middle" of a request.
#pragma once
#include <quorkit/CGrammarCase_S.h>

#include <cstdint>
#include <string>

class CDatabase;

// The parameters of one call of SP_FIO_GETALL: the three name parts in and out, the case
// code, the sex (0 a man, 1 a woman) and the personal card.
class CRecSetExclusions_S
{
public:
    CRecSetExclusions_S();
    void SetGrammarCase(int grammarCase);
    // Runs the call and reads past every result it gives; raises CDBException.
    void Execute(CDatabase& database);

    std::string m_lastName;    // [_F]
    std::string m_firstName;   // [_I]
    std::string m_middleName;  // [_O]
    std::string m_case;        // [_PADEJ]
    std::int32_t m_sex = 0;    // [_SEX]
    std::int32_t m_card = 0;   // [_AUTO_CARD]
};

class CGrammarCaseRook_S : public CGrammarCase_S
{
public:
    CGrammarCaseRook_S() = default;
    ~CGrammarCaseRook_S() override = default;
    CGrammarCaseRook_S(const CGrammarCaseRook_S&) = default;
    CGrammarCaseRook_S& operator=(const CGrammarCaseRook_S&) = default;

    using CGrammarCase_S::GetGrammarCase;
    using CGrammarCase_S::Init;
    // "м" or "ж" (any case), then the last, first and middle names; 1 when malformed.
    int Init(const char* command);
    void Init(const char* fullName, bool male, std::int32_t card);
    void Init(const char* first, const char* middle, const char* last, bool male,
              std::int32_t card);
    // Init of the command, then GetGrammarCase with exclusions; Init's code when it fails.
    int ExecuteXCommand(const char* command, CDatabase& database, std::string& result,
                        EGrammarCase grammarCase);
    // 2 (result untouched) without a name part, else 0. Without the procedure, or when its
    // call cannot be opened, the ending rules alone decline.
    int GetGrammarCase(CDatabase& database, std::string& result, EGrammarCase grammarCase,
                       bool useExclusions);

    std::int32_t m_card = 0;

protected:
    struct Exclusions
    {
        std::string firstName;
        std::string middleName;
        std::string lastName;
    };
    Exclusions FindExclusion(CDatabase& database, EGrammarCase grammarCase) const;
    void ProcessExclusion(std::string& exclusion, const TName& name, unsigned int part,
                          EGrammarCase grammarCase) const;
    static std::string CreateResultString(const Exclusions& parts);
};
