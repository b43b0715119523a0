// T-SQL tokens over a code page 1251 text.
#include "tsql/Tokenizer.h"

#include <text/CaseRules.h>

namespace tsql {

namespace {

// Splits a text into tokens that lie end to end and cover each of its bytes, blanks and comments
// included. Tokenize looks at one byte and the one after it to choose a kind, then scans for the
// token's end, which QuotedEnd finds for strings and quoted names. A token holds an offset and a
// length, not characters, so it means something only beside the text it was cut from. Malformed
// input raises no error: an unclosed string or comment runs to the end of the text.
bool IsNameStart(char c)
{
    return text::IsAlpha(c) || c == '_' || c == '#';
}

bool IsNamePart(char c)
{
    return text::IsAlphaNumeric(c) || c == '_' || c == '#' || c == '@' || c == '$';
}

// Control bytes and NUL count as blanks, so a zero byte inside the text does not end it. The cast
// keeps bytes from 128 up, Cyrillic letters among them, from comparing below the space where char
// is signed.
bool IsBlank(char c)
{
    return text::IsSpace(c) || (static_cast<unsigned char>(c) < ' ' && c != 0) || c == 0;
}

// A table, as a 0x literal can hold megabytes of digits.
struct HexDigits
{
    bool is[256];
    constexpr HexDigits() : is()
    {
        for (const char* c = "0123456789abcdefABCDEF"; *c; ++c)
            is[static_cast<unsigned char>(*c)] = true;
    }
};
constexpr HexDigits Hex;

bool IsHexDigit(char c)
{
    return Hex.is[static_cast<unsigned char>(c)];
}

}

// Takes the offset of the opening character and returns the one just past the closing character,
// or the text's size if it is never closed. A doubled closing character belongs to the content: in
// 'it''s' the quotes at 3 and 4 are skipped as a pair, the one at 6 closes, and the result is 7.
std::size_t QuotedEnd(std::string_view text, std::size_t position, char close)
{
    for (std::size_t i = position + 1; i < text.size(); ++i)
        if (text[i] == close) {
            if (i + 1 < text.size() && text[i + 1] == close) {
                ++i;
                continue;
            }
            return i + 1;
        }
    return text.size();
}

void Tokenize(std::string_view text, std::vector<Token>& tokens)
{
    tokens.clear();
    const std::size_t size = text.size();
    std::size_t i = 0;
    // Only this moves i. Each branch passes an end beyond its begin, which is what brings the loop
    // to its end.
    auto push = [&](std::size_t begin, std::size_t end, TokenKind kind) {
        tokens.push_back(Token{static_cast<std::uint32_t>(begin),
                               static_cast<std::uint32_t>(end - begin), kind});
        i = end;
    };
    while (i < size) {
        const std::size_t start = i;
        const char c = text[i];
        const char next = i + 1 < size ? text[i + 1] : '\0';
        if (IsBlank(c)) {
            std::size_t end = i + 1;
            while (end < size && IsBlank(text[end]))
                ++end;
            push(start, end, TokenKind::Space);
        } else if (c == '-' && next == '-') {
            // PostgreSQL ends a line comment at a carriage return as well: what follows a
            // lone CR must be code on both sides, never hidden from the checks.
            const std::size_t newline = text.find_first_of("\r\n", i);
            push(start, newline == std::string_view::npos ? size : newline, TokenKind::Comment);
        } else if (c == '/' && next == '*') {
            int depth = 0;
            std::size_t end = i;
            while (end < size) {
                if (text[end] == '/' && end + 1 < size && text[end + 1] == '*') {
                    ++depth;
                    end += 2;
                } else if (text[end] == '*' && end + 1 < size && text[end + 1] == '/') {
                    end += 2;
                    if (--depth == 0)
                        break;
                } else {
                    ++end;
                }
            }
            push(start, end, TokenKind::Comment);
        } else if (c == '\'') {
            push(start, QuotedEnd(text, i, '\''), TokenKind::String);
        } else if ((c == 'N' || c == 'n') && next == '\'') {
            // Tested before names, which would otherwise take the N as an identifier and leave a
            // plain string.
            push(start, QuotedEnd(text, i + 1, '\''), TokenKind::NString);
        } else if (c == '[') {
            push(start, QuotedEnd(text, i, ']'), TokenKind::QuotedIdentifier);
        } else if (c == '"') {
            push(start, QuotedEnd(text, i, '"'), TokenKind::QuotedIdentifier);
        } else if (c == '@') {
            const bool system = next == '@';
            std::size_t end = i + (system ? 2 : 1);
            while (end < size && IsNamePart(text[end]))
                ++end;
            push(start, end, system ? TokenKind::SystemVariable : TokenKind::Variable);
        } else if (c == '0' && (next == 'x' || next == 'X')) {
            std::size_t end = i + 2;
            while (end < size && IsHexDigit(text[end]))
                ++end;
            push(start, end, TokenKind::HexNumber);
        } else if (text::IsDigit(c) || (c == '.' && text::IsDigit(next))) {
            std::size_t end = i;
            while (end < size && text::IsDigit(text[end]))
                ++end;
            if (end < size && text[end] == '.') {
                ++end;
                while (end < size && text::IsDigit(text[end]))
                    ++end;
            }
            if (end < size && (text[end] == 'e' || text[end] == 'E')) {
                // The exponent is taken only if a digit follows: "1e+5" is one number, while
                // "12e+" gives the number 12, the name e and a plus sign.
                std::size_t exponent = end + 1;
                if (exponent < size && (text[exponent] == '+' || text[exponent] == '-'))
                    ++exponent;
                if (exponent < size && text::IsDigit(text[exponent])) {
                    end = exponent;
                    while (end < size && text::IsDigit(text[end]))
                        ++end;
                }
            }
            push(start, end, TokenKind::Number);
        } else if (IsNameStart(c)) {
            std::size_t end = i + 1;
            while (end < size && IsNamePart(text[end]))
                ++end;
            push(start, end, TokenKind::Identifier);
        } else if (c == '?') {
            push(start, i + 1, TokenKind::Parameter);
        } else {
            static constexpr std::string_view Pairs[] = {"<=", ">=", "<>", "!=", "!<", "!>",
                                                         "||", "::"};
            std::size_t end = i + 1;
            for (std::string_view pair : Pairs)
                if (c == pair[0] && next == pair[1]) {
                    end = i + 2;
                    break;
                }
            push(start, end, TokenKind::Punctuation);
        }
    }
}

}
