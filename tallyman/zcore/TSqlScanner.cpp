// The statement scanner.
#include "TSqlScanner.h"

#include <quordata/CArrayPointParam.h>

#include <text/CaseRules.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

namespace zsql {
namespace {

// The keyword list; the first seven decide the statement's kind.
constexpr const char* Keywords[] = {
    "SELECT", "INSERT", "UPDATE", "DELETE", "EXEC", "EXECUTE", "CALL", "FROM", "WHERE",
    "ABSOLUTE", "ACTION", "ADA", "ADD", "ALL", "ALLOCATE", "ALTER", "AVG", "AND", "ANY", "ARE",
    "AS", "ASC", "ASSERTION", "AT", "AUTHORIZATION", "BEGIN", "BETWEEN", "BIT", "BIT_LENGTH",
    "BOTH", "BY", "CASCADE", "CASCADED", "CASE", "CAST", "CATALOG", "CHAR", "CHAR_LENGTH",
    "CHARACTER", "CHARACTER_LENGTH", "CHECK", "CLOSE", "COALESCE", "COLLATE", "COLLATION",
    "COLUMN", "COMMIT", "CONNECT", "CONNECTION", "CONSTRAINT", "CONSTRAINTS", "CONTINUE",
    "CONVERT", "CORRESPONDING", "COUNT", "CREATE", "CROSS", "CURRENT", "CURRENT_DATE",
    "CURRENT_TIME", "CURRENT_TIMESTAMP", "CURRENT_USER", "CURSOR", "CONTEXT_INFO", "DATE",
    "DAY", "DEALLOCATE", "DEC", "DECIMAL", "DECLARE", "DEFAULT", "DEFERRABLE", "DEFERRED",
    "DESC", "DESCRIBE", "DESCRIPTOR", "DIAGNOSTICS", "DISCONNECT", "DISTINCT", "DOMAIN",
    "DOUBLE", "DROP", "ELSE", "END", "END-EXEC", "ESCAPE", "EXCEPT", "EXCEPTION", "EXISTS",
    "EXTERNAL", "EXTRACT", "FALSE", "FETCH", "FIRST", "FLOAT", "FOR", "FOREIGN", "FORTRAN",
    "FOUND", "FULL", "GET", "GLOBAL", "GO", "GOTO", "GRANT", "GROUP", "HAVING", "HOUR",
    "IDENTITY", "IMMEDIATE", "IN", "INCLUDE", "INDEX", "INDICATOR", "INITIALLY", "INNER",
    "INPUT", "INSENSITIVE", "INT", "INTEGER", "INTERSECT", "INTERVAL", "INTO", "IS",
    "ISOLATION", "JOIN", "KEY", "LANGUAGE", "LAST", "LEADING", "LEFT", "LEVEL", "LIKE",
    "LOCAL", "LOWER", "MATCH", "MAX", "MIN", "MINUTE", "MODULE", "MONTH", "NAMES", "NATIONAL",
    "NATURAL", "NCHAR", "NEXT", "NO", "NONE", "NOT", "NULL", "NULLIF", "NUMERIC", "NOCOUNT",
    "OCTET_LENGTH", "OF", "ON", "ONLY", "OPEN", "OPTION", "OR", "ORDER", "OUTER", "OUTPUT",
    "OVERLAPS", "PAD", "PARTIAL", "PASCAL", "PLI", "POSITION", "PRECISION", "PREPARE",
    "PRESERVE", "PRIMARY", "PRIOR", "PRIVILEGES", "PROCEDURE", "PUBLIC", "READ", "REAL",
    "REFERENCES", "RELATIVE", "RESTRICT", "REVOKE", "RIGHT", "ROLLBACK", "ROWS", "SCHEMA",
    "SCROLL", "SECOND", "SECTION", "SESSION", "SESSION_USER", "SET", "SIZE", "SMALLINT",
    "SOME", "SPACE", "SQL", "SQLCA", "SQLCODE", "SQLERROR", "SQLSTATE", "SQLWARNING",
    "SUBSTRING", "SUM", "SYSTEM_USER", "SUSER_SNAME", "TABLE", "TEMPORARY", "THEN", "TIME",
    "TIMESTAMP", "TIMEZONE_HOUR", "TIMEZONE_MINUTE", "TO", "TRAILING", "TRANSACTION",
    "TRANSLATE", "TRANSLATION", "TRIM", "TRUE", "UNION", "UNIQUE", "UNKNOWN", "UPPER", "USAGE",
    "USER", "USING", "VALUE", "VALUES", "VARCHAR", "VARYING", "VIEW", "WHEN", "WHENEVER",
    "WITH", "WORK", "WRITE", "YEAR", "ZONE", "ISNULL", "NOLOCK",
};

struct KeywordEntry
{
    std::string_view word;
    int number;
};

// The keywords sorted for a binary search; words of the list are unique, so the first
// match of the list is the only one.
const std::vector<KeywordEntry>& SortedKeywords()
{
    static const std::vector<KeywordEntry> sorted = [] {
        std::vector<KeywordEntry> entries;
        // Numbers are given in list order, from 1, before sorting. Scan() compares them with 1 to
        // 7, so the first seven words of the list must keep their places, while the rest may be
        // reordered.
        int number = 1;
        for (const char* word : Keywords)
            entries.push_back({word, number++});
        std::sort(entries.begin(), entries.end(),
                  [](const KeywordEntry& a, const KeywordEntry& b) { return a.word < b.word; });
        return entries;
    }();
    return sorted;
}

// Class 1 may start a name or continue it, class 2 (digits) may continue it, and class 0 ends it.
// The index has to be an unsigned byte, because the Cyrillic letters lie above 0x7F and would be
// negative in a signed char.
const std::array<unsigned char, 256> NameClasses = [] {
    std::array<unsigned char, 256> classes{};
    const auto mark = [&](unsigned char c) { classes[c] = 1; };
    for (int c = 'A'; c <= 'Z'; ++c)
        mark(static_cast<unsigned char>(c));
    for (int c = 'a'; c <= 'z'; ++c)
        mark(static_cast<unsigned char>(c));
    for (int c = 0xC0; c <= 0xFF; ++c)   // А..я
        mark(static_cast<unsigned char>(c));
    for (unsigned char c : {0xA8, 0xB8, 0xAA, 0xBA, 0xAF, 0xBF, 0xB2, 0xB3})   // Ёё Єє Її Іі
        mark(c);
    for (unsigned char c : {'#', '$', '@', '_'})
        mark(c);
    for (int c = '0'; c <= '9'; ++c)
        classes[static_cast<unsigned char>(c)] = 2;
    return classes;
}();

}

bool IsNameStart(char c)
{
    return NameClasses[static_cast<unsigned char>(c)] == 1;
}

bool IsNameCharacter(char c)
{
    return NameClasses[static_cast<unsigned char>(c)] != 0;
}

int KeywordNumber(std::string_view word)
{
    // A word longer than the buffer is reported as no keyword before a byte is copied. The longest
    // words of the list are far shorter than 32 characters.
    char upper[32];
    if (word.empty() || word.size() > sizeof upper)
        return 0;
    for (std::size_t i = 0; i < word.size(); ++i)
        upper[i] = text::ToUpper(word[i]);
    const std::string_view key(upper, word.size());
    const auto& sorted = SortedKeywords();
    // lower_bound gives the first entry not less than the key, which may be a different word or
    // the end, hence the check for equality.
    const auto found = std::lower_bound(
        sorted.begin(), sorted.end(), key,
        [](const KeywordEntry& entry, std::string_view k) { return entry.word < k; });
    return found != sorted.end() && found->word == key ? found->number : 0;
}

}

using namespace zsql;

TSqlScanner::TSqlScanner(const char* source, CArrayPointParam* params,
                         ZReportCallback substitute)
    : m_source(source != nullptr ? source : ""), m_params(params), m_substitute(substitute)
{
    m_out.reserve(std::strlen(m_source) + 16);
    Scan();
}

void TSqlScanner::AppendWord(std::string_view word, bool insideLiteral)
{
    if (m_substitute != nullptr) {
        // The buffer is shared by successive words, so the last replacement is cleared first. The
        // host gets a zero-terminated copy because the word is a view into the middle of the
        // source.
        m_replacement.clear();
        const std::string copy(word);
        // A zero result keeps the original word, whatever the host wrote to the buffer. A
        // replacement goes straight to the output and is not scanned again, so a :name or a
        // keyword inside it has no effect on the parameters or the kind.
        if (m_substitute(copy.c_str(), m_replacement) != 0) {
            if (!insideLiteral) {
                m_out += m_replacement;
                return;
            }
            // Inside a literal, the replacement O'Neil is written as O''Neil.
            for (char c : m_replacement) {
                m_out += c;
                if (c == '\'')
                    m_out += '\'';
            }
            return;
        }
    }
    m_out.append(word);
}

void TSqlScanner::Scan()
{
    const char* s = m_source;
    std::size_t& i = m_position;
    const auto wordEnd = [&](std::size_t from) {
        while (s[from] != 0 && IsNameCharacter(s[from]))
            ++from;
        return from;
    };
    while (s[i] != 0) {
        const char c = s[i];
        if (c == '/' && s[i + 1] == '*') {
            int depth = 0;
            while (s[i] != 0) {
                if (s[i] == '/' && s[i + 1] == '*') {
                    ++depth;
                    i += 2;
                } else if (s[i] == '*' && s[i + 1] == '/') {
                    i += 2;
                    if (--depth == 0)
                        break;
                } else {
                    ++i;
                }
            }
            m_out += ' ';
        } else if (c == '-' && s[i + 1] == '-') {
            while (s[i] != 0 && s[i] != '\n' && s[i] != '\r')
                ++i;
            // Of a CR LF pair the CR is dropped here, and the LF is copied by the main loop as an
            // ordinary character.
            if (s[i] == '\r')
                ++i;
            m_out += ' ';
        } else if (c == '"') {
            m_out += s[i++];
            // Text in double quotes is copied unchanged, with no substitution, and a doubled quote
            // does not end it.
            while (s[i] != 0) {
                if (s[i] == '"' && s[i + 1] == '"') {
                    m_out += "\"\"";
                    i += 2;
                    continue;
                }
                m_out += s[i];
                if (s[i++] == '"')
                    break;
            }
        } else if (c == '\'') {
            m_out += s[i++];
            while (s[i] != 0) {
                if (s[i] == '\'') {
                    if (s[i + 1] == '\'') {
                        m_out += "''";
                        i += 2;
                        continue;
                    }
                    m_out += s[i++];
                    break;
                }
                // Words inside a literal are offered to the host too, keywords excepted. A colon
                // is copied here as plain text, so ':x' in a literal does not become a parameter.
                if (IsNameCharacter(s[i])) {
                    const std::size_t end = wordEnd(i);
                    const std::string_view word(s + i, end - i);
                    if (KeywordNumber(word) != 0)
                        m_out.append(word);
                    else
                        AppendWord(word, true);
                    i = end;
                    continue;
                }
                m_out += s[i++];
            }
        } else if (c == ':') {
            // "id = :code" becomes "id = ?" and records ":code" with its colon. A name used twice
            // gives two markers and two AddParam() calls, which keeps the calls in the order of
            // the markers.
            ++i;
            if (IsNameStart(s[i])) {
                const std::size_t end = wordEnd(i);
                const std::string name = ":" + std::string(s + i, end - i);
                if (m_params != nullptr)
                    m_params->AddParam(name.c_str());
                m_out += '?';
                i = end;
            } else if (s[i] == ':') {
                // A cast of the server's own dialect: both colons stay.
                m_out += "::";
                ++i;
            } else {
                m_out += ':';
            }
        } else if (IsNameStart(c)) {
            const std::size_t end = wordEnd(i);
            std::string_view word(s + i, end - i);
            i = end;
            // A leading $ is taken off SELECT, INSERT, UPDATE, EXEC, EXECUTE and CALL, so
            // "$select" is handled as "select". $DELETE keeps its sign, is no keyword in that form
            // and goes to the host as an ordinary word.
            if (word[0] == '$') {
                const int number = KeywordNumber(word.substr(1));
                if (number >= KindSelect && number <= 7 && number != 4)
                    word.remove_prefix(1);
            }
            const int number = KeywordNumber(word);
            if (number == 0) {
                AppendWord(word, false);
                continue;
            }
            // SELECT does not replace a kind of 1 to 4, so "insert into t select ..." stays an
            // insert. It does replace KindCall.
            if (number == 1) {
                if (m_kind < KindSelect || m_kind > KindDelete)
                    m_kind = KindSelect;
            } else if (number >= 2 && number <= 4) {
                // For these three the last one met wins, and the number of the keyword is the
                // value of the kind itself.
                m_kind = number;
            } else if (number >= 5 && number <= 7) {
                // EXEC, EXECUTE and CALL set the kind when no deciding keyword came before them.
                if (m_kind == KindOther)
                    m_kind = KindCall;
            }
            m_out.append(word);
        } else {
            m_out += c;
            ++i;
        }
    }
}
