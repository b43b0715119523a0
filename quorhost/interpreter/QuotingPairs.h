// The quoting pairs that the interpreter's searches step over, and the word delimiters of
// the statement engine.
#pragma once

namespace interp {

// 256 flags: the word delimiters (the end of a text among them).
struct DelimiterTable
{
    bool flags[256] = {};
    constexpr explicit DelimiterTable(const char* set)
    {
        for (const char* p = set; *p; ++p)
            flags[static_cast<unsigned char>(*p)] = true;
        flags[0] = true;
    }
};
inline constexpr char DelimiterSet[] = " @,()[]{}!\";\t\r\n'-*/=<>?\\+|:%.^";
inline constexpr DelimiterTable Delimiters(DelimiterSet);

inline bool IsDelimiter(char c)
{
    return Delimiters.flags[static_cast<unsigned char>(c)];
}

// When p opens one of the first pairCount pairs of {} "" [] '' () and the pair closes,
// the position after its closing character; else null (an unclosed opener, and a quote
// standing alone between brackets, are plain characters).
const char* SkipOpenedPair(const char* p, int pairCount);
// The searches call this for every character: most open no pair, and are answered here.
inline const char* SkipPair(const char* p, int pairCount)
{
    const char c = *p;
    if (c != '{' && c != '"' && c != '[' && c != '\'' && c != '(')
        return nullptr;
    return SkipOpenedPair(p, pairCount);
}

}
