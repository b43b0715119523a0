// The lexical units the SQL text tools share: names, white space, quoted strings,
// bracketed names, nested block comments and line comments.
#pragma once
#include <tsql/Tokenizer.h>

#include <cstddef>
#include <string_view>

namespace quordata::sqllexer {

// Letters and digits of the C library, "_", and the 66 Cyrillic letters of code page 1251.
inline bool IsNameCharacter(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z')
           || (byte >= 'a' && byte <= 'z') || byte == '_' || byte >= 0xC0 || byte == 0xA8
           || byte == 0xB8;
}

inline constexpr std::string_view WhiteSpace = " \n\r\t\v\a\b";

inline bool IsWhiteSpace(char c)
{
    return c != '\0' && WhiteSpace.find(c) != std::string_view::npos;
}

inline bool IsLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

// The end of a run of name characters starting at `position`.
inline std::size_t NameEnd(std::string_view text, std::size_t position)
{
    while (position < text.size() && IsNameCharacter(text[position]))
        ++position;
    return position;
}

// The end of a string or bracketed name whose opening character is at `position`: the
// closing character doubled stands for itself; an unclosed one runs to the end.
inline std::size_t QuotedEnd(std::string_view text, std::size_t position)
{
    return tsql::QuotedEnd(text, position, text[position] == '[' ? ']' : text[position]);
}

inline bool IsBlockCommentStart(std::string_view text, std::size_t position)
{
    return text.compare(position, 2, "/*") == 0;
}

inline bool IsLineCommentStart(std::string_view text, std::size_t position)
{
    return text.compare(position, 2, "--") == 0;
}

// The end of the block comment at `position`; comments nest, an unclosed one runs to the
// end of the text.
inline std::size_t BlockCommentEnd(std::string_view text, std::size_t position)
{
    int depth = 0;
    std::size_t i = position;
    while (i < text.size()) {
        if (IsBlockCommentStart(text, i)) {
            ++depth;
            i += 2;
        } else if (text.compare(i, 2, "*/") == 0) {
            i += 2;
            if (--depth == 0)
                return i;
        } else {
            ++i;
        }
    }
    return text.size();
}

// The end of the line comment at `position`: its line break belongs to it, with one more
// line-break character right behind it (so a CR LF pair goes as a whole).
inline std::size_t LineCommentEnd(std::string_view text, std::size_t position)
{
    std::size_t i = position + 2;
    while (i < text.size() && !IsLineBreak(text[i]))
        ++i;
    if (i < text.size())
        ++i;
    if (i < text.size() && IsLineBreak(text[i]))
        ++i;
    return i;
}

// The end of the comment starting at `position`, or `position` when none starts there.
inline std::size_t CommentEnd(std::string_view text, std::size_t position)
{
    if (IsBlockCommentStart(text, position))
        return BlockCommentEnd(text, position);
    if (IsLineCommentStart(text, position))
        return LineCommentEnd(text, position);
    return position;
}

}
