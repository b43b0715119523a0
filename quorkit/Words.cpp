// Word splitting at commas or blanks.
#include "Words_p.h"

#include <text/CaseRules.h>

#include <cstring>

namespace quorkit {

// The cursor functions advance the caller's pointer through null-terminated text and stop at the
// terminator, never beyond it.
bool IsBlankSetChar(char c)
{
    return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\a' || c == '\b';
}

void SkipBlankSet(const char*& cursor)
{
    while (*cursor && IsBlankSetChar(*cursor))
        ++cursor;
}

std::string TakeWord(const char*& cursor, bool commas)
{
    const char* start = cursor;
    while (*cursor && (commas ? *cursor != ',' : !IsBlankSetChar(*cursor)))
        ++cursor;
    std::string word(start, cursor);
    text::TrimRight(word);
    // Steps over one separator only, so with commas "a,,b" yields "a", "", "b".
    if (*cursor)
        ++cursor;
    return word;
}

}
