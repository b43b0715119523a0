// Scanners over T-SQL text that know its strings, names and comments: variable
// substitution and bind lists, batches, comment removal, search and word replacement.
#pragma once
#include <string>
#include <vector>

// Rewrites a query once, at construction: "$name" becomes the value the callback gives
// for the name, ":name" becomes a "?" marker whose name is collected; strings, bracketed
// names and comments are never looked into. A "$" value is pasted into the text as it is: it is a macro of
// the caller (a piece of SQL the program itself supplies), never a value typed by a user;
// such values are bound as ":name" instead.
class CParserReplace
{
public:
    using ValueCallback = bool (*)(const char* name, std::string& value);

    CParserReplace(const char* text, ValueCallback getValue);
    virtual ~CParserReplace();

    bool IsError() const { return m_errorCode != 0; }
    // The text of the error with its variable name; empty without an error.
    std::string GetError() const;
    // Replaces `names` with the ":name" texts of the bind variables, in order.
    void GetBindVariables(std::vector<std::string>& names) const;
    bool IsBindVariables() const { return !m_bindVariables.empty(); }
    // 0 none, 1 select, 2 insert, 3 update, 4 delete, 5 procedure call.
    int GetQueryType() const { return m_queryType; }

    // The rewritten text, trimmed; what was written before an error stopped the scan.
    std::string m_strResult;

private:
    void Parse();
    void NoteWord(const std::string& word);

    const char* m_source;
    std::vector<std::string> m_bindVariables;
    ValueCallback m_getValue;
    std::string m_value;
    std::string m_errorArgument;
    int m_queryType = 0;
    int m_errorCode = 0;
};

// One entry of a replacement table; a table ends with an entry whose word is null.
struct CWordReplace
{
    const char* word;
    const char* replacement;
};

// Appends the batches of a script: a batch ends at a line holding only GO (any case) and
// at ";", except that the body of CREATE or ALTER PROCEDURE, FUNCTION or TRIGGER runs to
// its GO line. Strings, bracketed names and comments never end a batch. Batches are
// trimmed; empty ones are left out.
void GetBatchsFromString(const char* script, std::vector<std::string>& batches);

// `out` := `text` without its comments ("--" to the end of the line with the line break,
// nested "/* */"); strings and bracketed names are copied as they are.
void DeleteAllComments(const char* text, std::string& out);

// The first occurrence of `pattern` in `text` (case folded by code page 1251 rules unless
// `caseSensitive`), or null.
const char* FindSubString(const char* text, const char* pattern, bool caseSensitive);

// Appends `text` to `out` with every word found in `table` replaced; a character of
// `delimiters` is a word of its own. Strings and comments are copied unchanged.
void WordsReplaceCode(const char* text, const CWordReplace* table, std::string& out,
                      bool caseSensitive, const char* delimiters);
