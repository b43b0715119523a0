// Table and column names from callers, read with the T-SQL lexer and quoted in brackets.
#include "SqlNames_p.h"

#include <odbc/CDBException.h>
#include <odbc/Messages.h>
#include <tsql/Tokenizer.h>

#include <string_view>
#include <vector>

namespace quordata {
namespace {

// The name inside its quotes, doubled closing characters made single.
std::string Unquoted(std::string_view quoted)
{
    // The loop leaves out the first and last character, so the caller must pass a closed name of
    // at least two. Behind a closing character its double is skipped: [a]]b] gives a]b.
    const char close = quoted.front() == '[' ? ']' : '"';
    std::string name;
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
        name += quoted[i];
        if (quoted[i] == close)
            ++i;
    }
    return name;
}

std::string QuotedName(const char* text, std::size_t maximumParts, odbc::Message refusal)
{
    // Null counts as an empty text, which has no tokens and is refused below.
    const std::string_view name = text ? text : "";
    std::vector<tsql::Token> tokens;
    tsql::Tokenize(name, tokens);
    std::string out;
    std::size_t parts = 0;
    // Names and dots have to alternate, and this says which is due. "a.b" gives [a].[b]; "a..b"
    // fails at the second dot, where a name is due.
    bool wantName = true;
    bool valid = !tokens.empty();
    for (const tsql::Token& token : tokens) {
        const std::string_view piece = tsql::TokenText(name, token);
        if (wantName && token.kind == tsql::TokenKind::Identifier) {
            // Needs no doubling, unlike the branch for quoted names, whose text can hold a "]".
            out += "[" + std::string(piece) + "]";
        } else if (wantName && token.kind == tsql::TokenKind::QuotedIdentifier
                   && piece.size() >= 2 && piece.back() == (piece.front() == '[' ? ']' : '"')) {
            std::string part = Unquoted(piece);
            if (part.empty()) {
                valid = false;
                break;
            }
            // Double quotes become brackets here, so a "]" inside needs doubling: "x]y" turns into
            // [x]]y].
            out += "[";
            for (const char c : part) {
                out += c;
                if (c == ']')
                    out += ']';
            }
            out += "]";
        } else if (!wantName && piece == ".") {
            out += ".";
        } else {
            valid = false;
            break;
        }
        if (wantName)
            ++parts;
        wantName = !wantName;
    }
    // `wantName` is still true after a trailing dot, as in "a.", so that text is refused as well.
    // The message carries at most 200 characters of it.
    if (!valid || wantName || parts > maximumParts)
        throw CDBException(SQL_ERROR, odbc::MessageText(refusal, {name.substr(0, 200)}));
    return out;
}

}

std::string QuotedTableName(const char* name)
{
    return QuotedName(name, 3, odbc::Message::NotATableName);
}

std::string QuotedColumnName(const char* name)
{
    return QuotedName(name, 1, odbc::Message::NotAColumnName);
}

// For example, it's becomes 'it''s'; the result includes the outer quotes.
std::string StringLiteral(std::string_view text)
{
    std::string out = "'";
    for (const char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

}
