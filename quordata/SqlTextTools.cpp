// Variable substitution, batches, comment removal, search and word replacement over
// T-SQL texts.
#include "quordata/SqlTextTools.h"

#include "SqlLexer_p.h"

#include <text/CaseRules.h>
#include <text/Format.h>

#include <array>
#include <cstring>
#include <string_view>

using namespace quordata::sqllexer;

namespace {

// Scans T-SQL text from left to right, using the shared lexer to step over strings and comments as
// whole units, so that their contents are not taken for code. CParserReplace does all its work on
// construction: it fills in variables, turns bind markers into "?" and notes the kind of
// statement. GetBatchsFromString cuts a script at GO lines and semicolons, with ModuleStart
// telling it when a semicolon belongs to a module body. DeleteAllComments and WordsReplaceCode
// walk the text in the same way, while FindSubString compares plain characters and knows no units.
bool IsQuote(char c)
{
    return c == '\'' || c == '"';
}

}

// Result, bind names and error state are ready once the constructor returns. The source is kept as
// a pointer, not copied.
CParserReplace::CParserReplace(const char* text, ValueCallback getValue)
    : m_source(text), m_getValue(getValue)
{
    Parse();
}

CParserReplace::~CParserReplace() = default;

void CParserReplace::Parse()
{
    const std::string_view text = m_source ? m_source : "";
    m_strResult.reserve(text.size() + 1024);
    // A ":" or "$" right behind a name is part of the text (10:30, a:b), not a marker.
    bool behindName = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        const bool markerAllowed = !behindName;
        // Cleared for each unit and set again just by the name and marker branches. In 10:30 the
        // name 10 sets it, so the colon is copied as text.
        behindName = false;
        if (IsBlockCommentStart(text, i) || IsLineCommentStart(text, i)) {
            i = CommentEnd(text, i);
            m_strResult += ' ';
        } else if (IsQuote(c) || c == '[') {
            // Copied whole, so a ":" or "$" inside a string or bracketed name is never a marker.
            const std::size_t end = QuotedEnd(text, i);
            m_strResult.append(text.substr(i, end - i));
            i = end;
        } else if ((c == ':' || c == '$') && markerAllowed) {
            const std::size_t end = NameEnd(text, i + 1);
            const std::string name(text.substr(i + 1, end - i - 1));
            if (name.empty()) {
                // Every error stops the scan; the result then holds just the text before the
                // marker.
                m_errorCode = c == ':' ? 4 : 3;
                break;
            }
            if (c == ':') {
                // A name used twice is listed twice, so the list lines up with the "?" marks by
                // position.
                m_bindVariables.push_back(":" + name);
                m_strResult += '?';
            } else {
                if (!m_getValue) {
                    m_errorCode = 1;
                    break;
                }
                // Emptied first, so the value of an earlier variable cannot show through.
                m_value.clear();
                if (!m_getValue(name.c_str(), m_value)) {
                    m_errorArgument = name;
                    m_errorCode = 2;
                    break;
                }
                // The value goes in as it is and is not scanned again: markers inside it stay
                // text, and its words do not reach NoteWord.
                m_strResult += m_value;
            }
            i = end;
            // A marker's name counts as a name too: in :a:b the second colon is copied, giving ?:b
            // with the one bind name :a.
            behindName = true;
        } else if (IsNameCharacter(c)) {
            const std::size_t end = NameEnd(text, i);
            const std::string word(text.substr(i, end - i));
            m_strResult += word;
            NoteWord(word);
            i = end;
            behindName = true;
        } else {
            m_strResult += c;
            ++i;
        }
    }
    text::Trim(m_strResult, WhiteSpace);
}

void CParserReplace::NoteWord(const std::string& word)
{
    if (text::EqualNoCase(word, "SELECT")) {
        // A SELECT that feeds an INSERT or UPDATE must not hide it: INSERT INTO t SELECT 1 stays
        // 2.
        if (m_queryType < 1 || m_queryType > 3)
            m_queryType = 1;
    } else if (text::EqualNoCase(word, "INSERT")) {
        m_queryType = 2;
    } else if (text::EqualNoCase(word, "UPDATE")) {
        m_queryType = 3;
    } else if (text::EqualNoCase(word, "DELETE")) {
        m_queryType = 4;
    } else if (text::EqualNoCase(word, "EXEC") || text::EqualNoCase(word, "EXECUTE")
               || text::EqualNoCase(word, "CALL")) {
        // Counts just while no kind is known, so INSERT INTO t EXEC p also stays 2.
        if (m_queryType == 0)
            m_queryType = 5;
    }
}

std::string CParserReplace::GetError() const
{
    if (!IsError())
        return {};
    // Parse fills the argument for code 2 alone.
    const char* argument = m_errorArgument.c_str();
    switch (m_errorCode) {
    case 1: return text::Format("Отсутствует функция получения значений переменных.%s", argument);
    case 2: return text::Format("Отсутствует переменная '#%s' для подстановки.", argument);
    case 3:
        return text::Format(
            "Определен символ подстановки '#', но отсутствует имя переменной.%s", argument);
    case 4:
        return text::Format(
            "Определен символ связывания ':', но отсутствует имя переменной.%s", argument);
    default: return text::Format("Неопределенная ошибка.%s", argument);
    }
}

void CParserReplace::GetBindVariables(std::vector<std::string>& names) const
{
    names = m_bindVariables;
}

namespace {

void AppendBatch(std::string_view text, std::vector<std::string>& batches)
{
    std::string batch(text);
    text::Trim(batch, WhiteSpace);
    // Blank pieces are dropped, so two GO lines in a row or a closing semicolon add no empty
    // batch.
    if (!batch.empty())
        batches.push_back(std::move(batch));
}

// The end of the line from `position` when nothing but blanks and comments stands there;
// npos otherwise.
std::size_t BlankLineEnd(std::string_view text, std::size_t position)
{
    for (;;) {
        while (position < text.size() && IsWhiteSpace(text[position])
               && !IsLineBreak(text[position]))
            ++position;
        // The position of the break itself, not behind it, whereas a line comment's end lies
        // behind its break. Callers have to cope with both.
        if (position == text.size() || IsLineBreak(text[position]))
            return position;
        if (IsLineCommentStart(text, position))
            return LineCommentEnd(text, position);
        if (!IsBlockCommentStart(text, position))
            return std::string_view::npos;
        // A block comment may span lines; the test then goes on in the line where it ends.
        position = BlockCommentEnd(text, position);
    }
}

// The first words of a batch say whether it is a module (a procedure, function or trigger),
// whose body holds statements ended by ";".
class ModuleStart
{
public:
    void Reset()
    {
        m_count = 0;
        m_open = true;
        m_module = false;
    }
    void Word(std::string_view word)
    {
        if (!m_open)
            return;
        // Four places are enough: Decide closes the start at the fourth word at the latest. The
        // views point into the script, which must outlive them.
        m_words[m_count++] = word;
        Decide();
    }
    // Any symbol or quoted text ends the opening words; a module already recognised stays one.
    void Other() { m_open = false; }
    bool IsModule() const { return m_module; }

private:
    static bool IsModuleKind(std::string_view word)
    {
        return text::EqualNoCase(word, "PROC") || text::EqualNoCase(word, "PROCEDURE")
               || text::EqualNoCase(word, "FUNCTION") || text::EqualNoCase(word, "TRIGGER");
    }
    void Decide()
    {
        // The first word is tested anew at each step. CREATE PROC is settled at the second word,
        // CREATE OR ALTER PROC at the fourth, and SELECT at once as no module.
        const bool create = text::EqualNoCase(m_words[0], "CREATE");
        const bool alter = text::EqualNoCase(m_words[0], "ALTER");
        if (!create && !alter) {
            m_open = false;
        } else if (m_count == 2) {
            if (IsModuleKind(m_words[1]))
                m_module = true;
            // OR is the one second word that keeps the start open, and just behind CREATE.
            if (m_module || !create || !text::EqualNoCase(m_words[1], "OR"))
                m_open = false;
        } else if (m_count == 3) {
            if (!text::EqualNoCase(m_words[2], "ALTER"))
                m_open = false;
        } else if (m_count == 4) {
            m_module = IsModuleKind(m_words[3]);
            m_open = false;
        }
    }

    std::array<std::string_view, 4> m_words;
    std::size_t m_count = 0;
    bool m_open = true;
    bool m_module = false;
};

}

// Batches are added behind those already in the vector. SELECT 1, a GO line and SELECT 2 give two
// batches, neither holding the GO.
void GetBatchsFromString(const char* script, std::vector<std::string>& batches)
{
    const std::string_view text = script ? script : "";
    std::size_t start = 0;
    // Something besides blanks and comments stands on the current line.
    bool codeOnLine = false;
    ModuleStart module;
    module.Reset();
    // `end` is where the batch stops and `next` where the following one begins, so the separator
    // between them falls out. Module detection has to start afresh with each batch.
    auto endBatch = [&](std::size_t end, std::size_t next) {
        AppendBatch(text.substr(start, end - start), batches);
        start = next;
        module.Reset();
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (IsLineBreak(c)) {
            codeOnLine = false;
            ++i;
        } else if (IsWhiteSpace(c)) {
            ++i;
        } else if (IsBlockCommentStart(text, i)) {
            // Leaves `codeOnLine` alone, so a GO behind a comment on the same line still
            // separates.
            i = BlockCommentEnd(text, i);
        } else if (IsLineCommentStart(text, i)) {
            i = LineCommentEnd(text, i);
            // The comment took its line break with it, so the branch for breaks will not see it
            // and the flag is cleared here.
            codeOnLine = false;
        } else if (IsQuote(c) || c == '[') {
            i = QuotedEnd(text, i);
            codeOnLine = true;
            module.Other();
        } else if (c == ';' && !module.IsModule()) {
            endBatch(i, i + 1);
            // What follows on this line is no longer alone on it: in SELECT 1; GO the GO is a
            // plain word.
            codeOnLine = true;
            ++i;
        } else if (IsNameCharacter(c)) {
            const std::size_t end = NameEnd(text, i);
            const std::string_view word = text.substr(i, end - i);
            // GO ends a batch only on a line of its own; elsewhere it is a name.
            const std::size_t lineEnd = !codeOnLine && text::EqualNoCase(word, "GO")
                                            ? BlankLineEnd(text, end)
                                            : std::string_view::npos;
            if (lineEnd != std::string_view::npos) {
                endBatch(i, lineEnd);
                i = lineEnd;
            } else {
                module.Word(word);
                codeOnLine = true;
                i = end;
            }
        } else {
            codeOnLine = true;
            module.Other();
            ++i;
        }
    }
    // The text behind the last separator has no end mark of its own.
    endBatch(text.size(), text.size());
}

void DeleteAllComments(const char* text, std::string& out)
{
    const std::string_view source = text ? text : "";
    // Emptied before the source is read, so `text` must not point into `out`.
    out.clear();
    out.reserve(source.size());
    std::size_t i = 0;
    while (i < source.size()) {
        const char c = source[i];
        // Tested before comments, so the dashes in 'a--b' survive.
        if (IsQuote(c) || c == '[') {
            const std::size_t end = QuotedEnd(source, i);
            out.append(source.substr(i, end - i));
            i = end;
        } else if (const std::size_t end = CommentEnd(source, i); end != i) {
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
}

const char* FindSubString(const char* text, const char* pattern, bool caseSensitive)
{
    if (!text || !pattern)
        return nullptr;
    const std::size_t length = std::strlen(pattern);
    // An empty pattern matches at the first character, but an empty text gives null even then, as
    // the loop never runs.
    for (const char* position = text; *position; ++position) {
        std::size_t matched = 0;
        // The test of position[matched] stops at the closing zero, so a pattern longer than the
        // rest of the text is not compared beyond it.
        while (matched < length && position[matched]
               && (caseSensitive ? position[matched] == pattern[matched]
                                 : text::ToLower(position[matched])
                                       == text::ToLower(pattern[matched])))
            ++matched;
        if (matched == length)
            return position;
    }
    return nullptr;
}

namespace {

const char* Replacement(std::string_view word, const CWordReplace* table, bool caseSensitive)
{
    if (!table)
        return nullptr;
    // The table ends with an entry whose word is null; without it the loop would run on past the
    // array. The first match wins.
    for (const CWordReplace* entry = table; entry->word; ++entry)
        if (caseSensitive ? word == entry->word : text::EqualNoCase(word, entry->word))
            return entry->replacement ? entry->replacement : "";
    return nullptr;
}

}

// Adds to `out` without clearing it. Strings, comments and white space are copied unchanged; words
// and delimiters are looked up in the table.
void WordsReplaceCode(const char* text, const CWordReplace* table, std::string& out,
                      bool caseSensitive, const char* delimiters)
{
    const std::string_view source = text ? text : "";
    const std::string_view delimiterSet = delimiters ? delimiters : "";
    auto isDelimiter = [&](char c) { return delimiterSet.find(c) != std::string_view::npos; };
    std::size_t i = 0;
    while (i < source.size()) {
        const char c = source[i];
        std::size_t end = i + 1;
        // Comes before the delimiter test, so a quote character listed as a delimiter still opens
        // a string.
        if (IsQuote(c)) {
            end = QuotedEnd(source, i);
            out.append(source.substr(i, end - i));
        } else if (const std::size_t commentEnd = CommentEnd(source, i); commentEnd != i) {
            end = commentEnd;
            out.append(source.substr(i, end - i));
        } else if (isDelimiter(c)) {
            // A delimiter is looked up as a word of one character, so the table can replace it
            // too.
            const char* replacement = Replacement(source.substr(i, 1), table, caseSensitive);
            if (replacement)
                out += replacement;
            else
                out += c;
        } else if (IsWhiteSpace(c)) {
            while (end < source.size() && IsWhiteSpace(source[end]))
                ++end;
            out.append(source.substr(i, end - i));
        } else {
            // The delimiters decide what a word is: with "," among them a,b is looked up as a, the
            // comma and b, without it as the single word a,b.
            while (end < source.size() && !IsWhiteSpace(source[end])
                   && !isDelimiter(source[end]))
                ++end;
            const std::string_view word = source.substr(i, end - i);
            const char* replacement = Replacement(word, table, caseSensitive);
            if (replacement)
                out += replacement;
            else
                out.append(word);
        }
        i = end;
    }
}
