// Query texts read as tokens, so that nothing inside a literal, a quoted name or a comment
// is taken for a keyword.
#include "QueryText.h"

#include <text/CaseRules.h>
#include <tsql/Tokenizer.h>

#include <initializer_list>

namespace odbc::detail {

namespace {

// Methods take positions among the significant tokens, not indexes into tokens: position s stands
// for tokens[significant[s]]. The struct keeps a view of the source, so the source must outlive it
// unchanged.
struct Scan
{
    std::string_view text;
    std::vector<tsql::Token> tokens;
    std::vector<std::size_t> significant;  // token indexes
    std::vector<int> depth;                // parenthesis depth of each significant token

    explicit Scan(std::string_view source) : text(source)
    {
        tsql::Tokenize(source, tokens);
        int level = 0;
        for (std::size_t t = 0; t < tokens.size(); ++t) {
            if (!tsql::IsSignificant(tokens[t]))
                continue;
            // A closing parenthesis lowers the level before it is recorded and an opening one
            // raises it afterwards, so both carry the depth of the text around them. For "a ( b )"
            // the depths are 0, 0, 1, 0.
            const std::string_view token = tsql::TokenText(source, tokens[t]);
            if (tokens[t].kind == tsql::TokenKind::Punctuation && token == ")")
                --level;
            significant.push_back(t);
            depth.push_back(level);
            if (tokens[t].kind == tsql::TokenKind::Punctuation && token == "(")
                ++level;
        }
    }

    std::size_t Count() const { return significant.size(); }
    const tsql::Token& Token(std::size_t s) const { return tokens[significant[s]]; }
    std::string_view Text(std::size_t s) const { return tsql::TokenText(text, Token(s)); }
    // A position past the end gives false, so callers may look ahead at s + 1 or s + 2 without
    // testing the length. A quoted name is never a word here, even when it spells a keyword.
    bool IsWord(std::size_t s, std::string_view word) const
    {
        return s < Count() && Token(s).kind == tsql::TokenKind::Identifier
               && text::EqualNoCase(Text(s), word);
    }
    bool IsAnyWord(std::size_t s, std::initializer_list<std::string_view> words) const
    {
        for (std::string_view word : words)
            if (IsWord(s, word))
                return true;
        return false;
    }
    bool IsPunctuation(std::size_t s, std::string_view mark) const
    {
        return s < Count() && Token(s).kind == tsql::TokenKind::Punctuation && Text(s) == mark;
    }
    bool IsName(std::size_t s) const
    {
        return s < Count()
               && (Token(s).kind == tsql::TokenKind::Identifier
                   || Token(s).kind == tsql::TokenKind::QuotedIdentifier);
    }
    // The name a name token stands for on the server: a quoted name as written, a bare
    // one folded to lower case.
    std::string NameValue(std::size_t s) const
    {
        const std::string_view token = Text(s);
        if (Token(s).kind == tsql::TokenKind::Identifier)
            return text::ToLower(token);
        std::string value;
        const char close = token.front() == '[' ? ']' : '"';
        // Runs between the outer quotes and skips the second of two doubled closing quotes: "a""b"
        // in double quotes gives a"b. At the last inner character, token[i + 1] is the outer
        // quote, still within the token.
        for (std::size_t i = 1; i + 1 < token.size(); ++i) {
            value += token[i];
            if (token[i] == close && token[i + 1] == close)
                ++i;
        }
        return value;
    }
};

// Words after which a FROM item's name is followed by no alias.
const std::initializer_list<std::string_view> ClauseWords = {
    "where", "group", "having", "order", "limit", "offset", "fetch", "for", "window",
    "union", "intersect", "except", "join", "inner", "left", "right", "full", "cross",
    "natural", "on", "using", "outer", "lateral", "tablesample"};

}

std::string_view SingleQuery(std::string_view text)
{
    const Scan scan(text);
    if (scan.Count() == 0)
        return {};
    const bool startsWithWith = scan.IsWord(0, "with");
    if (!scan.IsAnyWord(0, {"select", "with", "values", "table"}) && !scan.IsPunctuation(0, "("))
        return {};
    std::size_t last = scan.Count() - 1;
    // One final semicolon is dropped. Any other is found by the loop below, so "SELECT 1;;" is
    // refused just as two statements are.
    if (scan.IsPunctuation(last, ";")) {
        if (last == 0)
            return {};
        --last;
    }
    for (std::size_t s = 0; s <= last; ++s) {
        if (scan.IsPunctuation(s, ";"))
            return {};
        // This comes before the depth test because a data-changing part of WITH stands inside
        // parentheses. The words are matched as bare identifiers at any depth, so a column so
        // named also makes the result empty.
        if (startsWithWith && scan.IsAnyWord(s, {"insert", "update", "delete", "merge"}))
            return {};
        if (scan.depth[s] != 0)
            continue;
        if (scan.IsWord(s, "into"))
            return {};
        // Covers FOR UPDATE, FOR SHARE, FOR NO KEY UPDATE and FOR KEY SHARE. A FOR inside
        // parentheses has been passed over above.
        if (scan.IsWord(s, "for")
            && (scan.IsAnyWord(s + 1, {"update", "share"})
                || (scan.IsWord(s + 1, "no") && scan.IsWord(s + 2, "key"))
                || (scan.IsWord(s + 1, "key") && scan.IsWord(s + 2, "share"))))
            return {};
    }
    // Cuts from the first significant token to the end of the last one. For "SELECT 1 ;" the last
    // is the 1 at offset 7, so 8 characters remain. The result is a view into the caller's text.
    const tsql::Token& start = scan.Token(0);
    const tsql::Token& end = scan.Token(last);
    return text.substr(start.begin, end.begin + end.length - start.begin);
}

namespace {

// A temporary table is written in the session's own schema "pg_temp", which the driver
// reports by its real name "pg_temp_<n>".
bool SameSchema(std::string_view written, std::string_view reported)
{
    if (written == reported)
        return true;
    constexpr std::string_view Temporary = "pg_temp";
    // Something must follow the prefix of 8 characters: "pg_temp_3" matches a written "pg_temp",
    // while "pg_temp_" alone does not.
    return written == Temporary && reported.size() > Temporary.size() + 1
           && reported.substr(0, Temporary.size() + 1) == "pg_temp_";
}

}

bool AddSelectColumns(std::string& text, std::string_view schema, std::string_view table,
                      const std::vector<std::string>& columns, std::string_view alias)
{
    // The scan looks into the text itself, so nothing may change the text until the scan has been
    // used for the last time. Each refusal returns before the insertion, which keeps the text
    // unchanged.
    const Scan scan(text);
    std::size_t select = scan.Count();
    for (std::size_t s = 0; s < scan.Count(); ++s) {
        if (scan.depth[s] != 0)
            continue;
        if (scan.IsAnyWord(s, {"union", "intersect", "except", "group", "having", "window"}))
            return false;
        // The first SELECT outside parentheses is the main one: in "WITH t AS (SELECT a FROM b)
        // SELECT x FROM t" the inner one has depth 1. Until it is found, select equals Count().
        if (select == scan.Count() && scan.IsWord(s, "select"))
            select = s;
    }
    if (select == scan.Count() || scan.IsAnyWord(select + 1, {"distinct"}))
        return false;
    std::size_t from = scan.Count();
    // The depth test passes over a FROM inside a call, as in extract(year from d), and the one of
    // a subquery in the select list.
    for (std::size_t s = select + 1; s < scan.Count(); ++s)
        if (scan.depth[s] == 0 && scan.IsWord(s, "from")) {
            from = s;
            break;
        }
    if (from == scan.Count())
        return false;

    // The FROM items: a dotted name with an optional alias, separated by commas and joins.
    std::string qualifier;
    // Past a parenthesised FROM item (a subquery, a function's arguments) and its alias.
    auto skipGroup = [&](std::size_t open) {
        // Inner tokens are deeper than the opening parenthesis and the closing one is not, so the
        // loop stops at the matching one. If it is absent, the returned position lies past the end
        // and the outer loop finishes.
        std::size_t close = open + 1;
        while (close < scan.Count() && scan.depth[close] > scan.depth[open])
            ++close;
        std::size_t after = close + 1;
        if (scan.IsWord(after, "as"))
            ++after;
        if (scan.IsName(after) && !scan.IsAnyWord(after, ClauseWords))
            ++after;
        return after;
    };
    std::size_t s = from + 1;
    while (s < scan.Count() && qualifier.empty()) {
        if (scan.IsPunctuation(s, "(")) {
            s = skipGroup(s);
            continue;
        }
        if (scan.depth[s] != 0 || scan.IsPunctuation(s, ",")) {
            ++s;
            continue;
        }
        if (scan.IsAnyWord(s, {"where", "group", "having", "order", "limit", "offset", "fetch",
                               "for", "window"}))
            break;
        if (!scan.IsName(s) || scan.IsAnyWord(s, ClauseWords)) {
            ++s;
            continue;
        }
        // Collects the positions of the name's parts, two apart because of the dots. The last is
        // the table and the one before it the schema; a part further left isn't compared.
        std::vector<std::size_t> parts{s};
        while (scan.IsPunctuation(parts.back() + 1, ".") && scan.IsName(parts.back() + 2))
            parts.push_back(parts.back() + 2);
        std::size_t next = parts.back() + 1;
        if (scan.IsPunctuation(next, "(")) {
            // A function in FROM: not a table.
            s = skipGroup(next);
            continue;
        }
        std::size_t aliasToken = scan.Count();
        if (scan.IsWord(next, "as") && scan.IsName(next + 1)) {
            aliasToken = next + 1;
        } else if (scan.IsName(next) && !scan.IsAnyWord(next, ClauseWords)) {
            aliasToken = next;
        }
        // The comparison is exact after NameValue has folded bare names: ORDERS matches a table
        // orders, while a quoted "Orders" matches only Orders.
        const bool tableMatches = scan.NameValue(parts.back()) == table;
        const bool schemaMatches =
            parts.size() < 2 || SameSchema(scan.NameValue(parts[parts.size() - 2]), schema);
        if (tableMatches && schemaMatches) {
            // Once a table has an alias, the server accepts only the alias as qualifier. Either
            // form is copied as written, quotes included. The first matching item ends the loop,
            // so a table joined to itself gives the columns of its first occurrence.
            if (aliasToken != scan.Count()) {
                qualifier = scan.Text(aliasToken);
            } else {
                const tsql::Token& first = scan.Token(parts.front());
                const tsql::Token& lastPart = scan.Token(parts.back());
                qualifier = text.substr(first.begin, lastPart.begin + lastPart.length
                                                         - first.begin);
            }
        }
        s = aliasToken != scan.Count() ? aliasToken + 1 : next;
    }
    if (qualifier.empty())
        return false;

    std::string added;
    // With qualifier o, alias quor_key_ and the quoted columns "id" and "line", this adds: ,
    // o."id" AS quor_key_1, o."line" AS quor_key_2. The blank added afterwards keeps the last
    // alias apart from FROM.
    for (std::size_t i = 0; i < columns.size(); ++i)
        added += ", " + qualifier + "." + columns[i] + " AS " + std::string(alias)
                 + std::to_string(i + 1);
    added += ' ';
    // Right before FROM, never before the blanks: a line comment may end the list.
    const std::size_t at = scan.Token(from).begin;
    text.insert(at, added);
    return true;
}

}
