// The lexical rules of T-SQL: strings (with '' inside), N'' strings, bracketed and
// double-quoted names, @variables, -- comments to the end of the line (CR or LF) and nested
// /* */ comments, numbers and 0x literals.
// The scanners of statement texts work on these tokens, so nothing inside a literal is
// ever taken for code.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace tsql {

enum class TokenKind : std::uint8_t {
    Space,
    Comment,
    String,            // '...'
    NString,           // N'...'
    Identifier,        // bare name (letters of code page 1251, digits, _ @ # $)
    QuotedIdentifier,  // [...] or "..."
    Variable,          // @name
    SystemVariable,    // @@name
    Number,
    HexNumber,         // 0x...
    Parameter,         // ?
    Punctuation,       // operators and separators, one or two characters
};

struct Token
{
    std::uint32_t begin;
    std::uint32_t length;
    TokenKind kind;
};

// Replaces `tokens` with the tokens of `text`; together they cover the whole text. An
// unterminated string, name or comment runs to the end of the text.
void Tokenize(std::string_view text, std::vector<Token>& tokens);

// The end of a quoted run whose opening character is at `position`: the closing
// character doubled stands for itself; an unclosed run ends with the text.
std::size_t QuotedEnd(std::string_view text, std::size_t position, char close);

inline std::string_view TokenText(std::string_view text, const Token& token)
{
    return text.substr(token.begin, token.length);
}

inline bool IsSignificant(const Token& token)
{
    return token.kind != TokenKind::Space && token.kind != TokenKind::Comment;
}

}
