// The statement scanner of the SQL layer: one pass over a text that drops comments, turns
// each :name into a ? marker (appending the parameter), offers the words that are not SQL
// keywords to the host for replacement, and tells the kind of the statement.
#pragma once
#include <tallyman/TallymanExports.h>

#include <string>

class CArrayPointParam;

namespace zsql {

enum StatementKind { KindOther = 0, KindSelect = 1, KindInsert = 2, KindUpdate = 3,
                     KindDelete = 4, KindCall = 5 };

// Letters (Latin, and the Cyrillic of code page 1251 with Ё, Є, Ї, І), "#", "$", "@", "_".
bool IsNameStart(char c);
bool IsNameCharacter(char c);
// The position of the word in the keyword list: 1 SELECT … 7 CALL, above 7 another
// keyword, 0 no keyword.
int KeywordNumber(std::string_view word);

}

class TSqlScanner
{
public:
    // Scans the whole text at once. params may be null (no parameters recorded);
    // substitute may be null (no word is replaced).
    TSqlScanner(const char* source, CArrayPointParam* params, ZReportCallback substitute);

    const std::string& text() const { return m_out; }
    int kind() const { return m_kind; }

private:
    void Scan();
    // Offers the word to the host; inside a literal the replacement's apostrophes are
    // doubled, so it stays one literal.
    void AppendWord(std::string_view word, bool insideLiteral);

    const char* m_source;
    std::size_t m_position = 0;
    CArrayPointParam* m_params;
    ZReportCallback m_substitute;
    std::string m_out;
    std::string m_replacement;
    int m_kind = zsql::KindOther;
};
