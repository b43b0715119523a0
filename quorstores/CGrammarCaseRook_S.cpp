// Declension with the application's exclusions, and the command form of a request.
#include <quorstores/CGrammarCaseRook_S.h>

#include <quorkit/SystemTools.h>

#include <except/CException.h>
#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <odbc/Statement.h>

#include <sqlext.h>

#include <array>
#include <vector>

namespace {

constexpr SQLULEN NameSize = 255;

}

CRecSetExclusions_S::CRecSetExclusions_S() = default;

void CRecSetExclusions_S::SetGrammarCase(int grammarCase)
{
    static const char* const Codes[] = {"IME", "ROD", "DAT", "VIN", "TVO", "PRE"};
    m_case = grammarCase >= 0 && grammarCase < 6 ? Codes[grammarCase] : "";
}

void CRecSetExclusions_S::Execute(CDatabase& database)
{
    odbc::Statement statement(database);
    std::array<std::array<char, NameSize + 1>, 4> texts{};
    std::array<SQLLEN, 6> lengths{};
    std::string* const names[3] = {&m_lastName, &m_firstName, &m_middleName};
    for (int i = 0; i < 3; ++i) {
        names[i]->copy(texts[i].data(), NameSize);
        lengths[i] = SQL_NTS;
    }
    m_case.copy(texts[3].data(), NameSize);
    lengths[3] = SQL_NTS;
    const SQLHSTMT handle = statement.Handle();
    for (SQLUSMALLINT i = 0; i < 4; ++i)
        statement.Check(SQLBindParameter(handle, i + 1,
                                         i < 3 ? SQL_PARAM_INPUT_OUTPUT : SQL_PARAM_INPUT,
                                         SQL_C_CHAR, SQL_VARCHAR, NameSize, 0, texts[i].data(),
                                         NameSize + 1, &lengths[i]));
    statement.Check(SQLBindParameter(handle, 5, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                     &m_sex, 0, nullptr));
    statement.Check(SQLBindParameter(handle, 6, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                     &m_card, 0, nullptr));
    statement.Prepare("{CALL SP_FIO_GETALL(?,?,?,?,?,?)}");
    statement.Execute();
    // The driver fills output markers from the call's row; where it leaves them in the
    // row, they are read from there.
    std::vector<std::string> row;
    if (statement.ResultColumns() >= 3 && statement.Fetch()) {
        for (SQLUSMALLINT column = 1; column <= 3; ++column) {
            std::string value;
            statement.GetText(column, value);
            row.push_back(value);
        }
    }
    statement.DrainResults();
    for (int i = 0; i < 3; ++i) {
        if (!row.empty())
            *names[i] = row[static_cast<std::size_t>(i)];
        else if (lengths[i] == SQL_NULL_DATA)
            names[i]->clear();
        else
            names[i]->assign(texts[i].data());
    }
}

int CGrammarCaseRook_S::Init(const char* command)
{
    std::vector<std::string> words;
    ParsingArguments(command, words);
    if (words.size() < 2 || words[0].size() != 1)
        return 1;
    const char sex = words[0][0];
    bool male = false;
    if (sex == '\xEC' || sex == '\xCC')  // м М
        male = true;
    else if (sex != '\xE6' && sex != '\xC6')  // ж Ж
        return 1;
    const auto word = [&](std::size_t index) {
        return index < words.size() ? words[index].c_str() : "";
    };
    CGrammarCase_S::Init(word(2), word(3), word(1), male);
    return 0;
}

void CGrammarCaseRook_S::Init(const char* fullName, bool male, std::int32_t card)
{
    CGrammarCase_S::Init(fullName, male);
    m_card = card;
}

void CGrammarCaseRook_S::Init(const char* first, const char* middle, const char* last,
                              bool male, std::int32_t card)
{
    CGrammarCase_S::Init(first, middle, last, male);
    m_card = card;
}

int CGrammarCaseRook_S::ExecuteXCommand(const char* command, CDatabase& database,
                                        std::string& result, EGrammarCase grammarCase)
{
    if (const int code = Init(command); code != 0)
        return code;
    return GetGrammarCase(database, result, grammarCase, true);
}

CGrammarCaseRook_S::Exclusions CGrammarCaseRook_S::FindExclusion(CDatabase& database,
                                                                 EGrammarCase grammarCase) const
{
    CRecSetExclusions_S call;
    call.m_firstName = m_firstName.text;
    call.m_middleName = m_middleName.text;
    call.m_lastName = m_lastName.text;
    call.SetGrammarCase(grammarCase);
    call.m_sex = m_male ? 0 : 1;
    call.m_card = m_card;
    try {
        call.Execute(database);
    } catch (const CException&) {
        // An application without the procedure, or a user without its right, declines by
        // the ending rules alone.
        return {};
    }
    return {call.m_firstName, call.m_middleName, call.m_lastName};
}

void CGrammarCaseRook_S::ProcessExclusion(std::string& exclusion, const TName& name,
                                          unsigned int part, EGrammarCase grammarCase) const
{
    if (exclusion.empty()) {
        CGrammarCase_S::GetGrammarCase(exclusion, grammarCase, part);
        return;
    }
    ToUpper(exclusion, name.upper);
}

std::string CGrammarCaseRook_S::CreateResultString(const Exclusions& parts)
{
    std::string result;
    for (const std::string* part : {&parts.lastName, &parts.firstName, &parts.middleName}) {
        if (part->empty())
            continue;
        if (!result.empty())
            result += ' ';
        result += *part;
    }
    return result;
}

int CGrammarCaseRook_S::GetGrammarCase(CDatabase& database, std::string& result,
                                       EGrammarCase grammarCase, bool useExclusions)
{
    if (!IsInitialized())
        return 2;
    Exclusions parts;
    if (useExclusions)
        parts = FindExclusion(database, grammarCase);
    ProcessExclusion(parts.firstName, m_firstName, FirstName, grammarCase);
    ProcessExclusion(parts.middleName, m_middleName, MiddleName, grammarCase);
    ProcessExclusion(parts.lastName, m_lastName, LastName, grammarCase);
    result = CreateResultString(parts);
    return 0;
}
