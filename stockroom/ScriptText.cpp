// Script text functions on zero-terminated buffers.
#include "stockroom/ScriptText.h"

#include <text/CaseRules.h>

#include <cstring>

namespace {

// Finds, replaces, strips and splits script text in character buffers while stepping over quoted
// and bracketed parts. The searches share ScanOutside, which asks a test at each position and
// jumps over pairs through SkipPair. A level, turned into a number of kinds by KindsOfLevel, says
// which pairs count. StripComments joins the steps: block comments, line comments, BEGIN and END,
// then spaces. The std::string forms work in the string's own buffer and then cut it at the
// terminator. Openers and Closers match by index, and their order matters, since a level takes the
// first kinds.
constexpr char Openers[] = {'{', '"', '[', '\'', '('};
constexpr char Closers[] = {'}', '"', ']', '\'', ')'};
constexpr int KindCount = 5;
constexpr int LevelZeroKinds = 4;

int KindsOfLevel(int level)
{
    // Level 1 honours all five kinds and level 0 all but the parentheses. From 2 up one kind drops
    // out at a time, from the end of Openers: 2 gives 4, 3 gives 3, 5 only the braces, 6 none.
    if (level <= 0)
        return 4;
    if (level == 1)
        return 5;
    if (level >= 6)
        return 0;
    return 6 - level;
}

bool IsBlank(char c)
{
    // The cast keeps code page letters above 127, negative where char is signed, from passing as
    // blanks.
    return c != '\0' && static_cast<unsigned char>(c) <= 32;
}

bool IsQuote(char c)
{
    return c == '"' || c == '\'';
}

// A quote alone between [ and ] names a character, it opens nothing.
bool IsBracketedQuote(const char* text, const char* position)
{
    return IsQuote(*position) && position > text && position[-1] == '[' && position[1] == ']';
}

// The closer of the pair opened at `position`: the next equal quote, or the bracket that
// brings the count of its kind back to zero; null when there is none.
const char* FindCloser(const char* position, int kind)
{
    const char opener = Openers[kind];
    const char closer = Closers[kind];
    if (opener == closer)
        return std::strchr(position + 1, closer);
    // Only this kind is counted: in "(a(b)c)" the depth goes 1, 2, 1, 0 and the last parenthesis
    // is the closer.
    int depth = 1;
    for (const char* p = position + 1; *p; ++p) {
        if (*p == opener)
            ++depth;
        else if (*p == closer && --depth == 0)
            return p;
    }
    return nullptr;
}

// The closer of an honoured pair opened at `position`, or null when none opens there.
const char* SkipPair(const char* text, const char* position, int kinds)
{
    for (int kind = 0; kind < kinds && kind < KindCount; ++kind)
        if (*position == Openers[kind])
            return IsBracketedQuote(text, position) ? nullptr : FindCloser(position, kind);
    return nullptr;
}

// The first position outside honoured pairs, from `from` on, where `matches` holds.
template <class Match>
const char* ScanOutside(const char* text, const char* from, int kinds, Match matches)
{
    for (const char* p = from; *p; ++p) {
        // Tested before the skip, so an opener can itself be found. After a skip the loop goes on
        // behind the closer; an opener without a closer is passed as a plain character. In
        // "a(b;c);d" at level 1 the semicolon found is at index 6.
        if (matches(p))
            return p;
        if (const char* closer = SkipPair(text, p, kinds))
            p = closer;
    }
    return nullptr;
}

bool StartsWithNoCaseAt(const char* position, const char* pattern)
{
    for (; *pattern; ++position, ++pattern)
        if (*position == '\0' || text::ToLower(*position) != text::ToLower(*pattern))
            return false;
    return true;
}

bool IsDelimiter(char c)
{
    return c == '\0' || std::strchr(stockroom::WordDelimiters, c) != nullptr;
}

// The word must not be empty, as its last character is read; FindWord and ReplaceWord see to that.
// After ':' or '@' it is no match, even where these are delimiters. A word that ends in a space
// brings its own right border.
bool IsWholeWordAt(const char* text, const char* position, const char* word, std::size_t length)
{
    if (!StartsWithNoCaseAt(position, word))
        return false;
    if (position > text) {
        const char before = position[-1];
        if (!IsDelimiter(before) || before == ':' || before == '@')
            return false;
    }
    return word[length - 1] == ' ' || IsDelimiter(position[length]);
}

}

const char* FindCharOutside(const char* text, char character, int level, bool upTo)
{
    if (!text)
        return nullptr;
    if (character == '\0' && !upTo)
        return text + std::strlen(text);
    const auto limit = static_cast<unsigned char>(character);
    return ScanOutside(text, text, KindsOfLevel(level), [&](const char* p) {
        // With upTo the first character whose code is no higher than the given one stops the
        // search, so ' ' also finds a tab; the unsigned compare keeps letters above 127 out.
        return upTo ? static_cast<unsigned char>(*p) <= limit : *p == character;
    });
}

// Takes the number of kinds itself, not a level: 0 honours no pairs, 4 all but the parentheses.
const char* FindCharNoCase(const char* text, char character, int kinds)
{
    if (!text)
        return nullptr;
    if (character == '\0')
        return text + std::strlen(text);
    const char lower = text::ToLower(character);
    return ScanOutside(text, text, kinds,
                       [&](const char* p) { return text::ToLower(*p) == lower; });
}

const char* FindTextNoCase(const char* text, const char* pattern, int level)
{
    if (!text || !pattern)
        return nullptr;
    if (*pattern == '\0')
        return text + std::strlen(text);
    return ScanOutside(text, text, KindsOfLevel(level),
                       [&](const char* p) { return StartsWithNoCaseAt(p, pattern); });
}

const char* FindWord(const char* text, const char* word, int level, std::size_t* length)
{
    if (!text || !word)
        return nullptr;
    const std::size_t wordLength = std::strlen(word);
    if (length)
        *length = wordLength;
    if (wordLength == 0)
        return text + std::strlen(text);
    return ScanOutside(text, text, KindsOfLevel(level), [&](const char* p) {
        return IsWholeWordAt(text, p, word, wordLength);
    });
}

bool ReplaceWord(char* text, const char* word, const char* replacement)
{
    if (!text || !word || !replacement || *word == '\0')
        return false;
    const std::size_t wordLength = std::strlen(word);
    const std::size_t replacementLength = std::strlen(replacement);
    bool replaced = false;
    const char* from = text;
    while (const char* found = ScanOutside(text, from, KindsOfLevel(1), [&](const char* p) {
               return IsWholeWordAt(text, p, word, wordLength);
           })) {
        char* target = text + (found - text);
        // The text keeps its length: a shorter replacement is padded with spaces and a longer one
        // cut, so END replaced by "}" becomes "}" and two spaces.
        for (std::size_t i = 0; i < wordLength; ++i)
            target[i] = i < replacementLength ? replacement[i] : ' ';
        replaced = true;
        from = found + wordLength;
    }
    return replaced;
}

char* MoveTail(char* destination, const char* source)
{
    if (!destination || !source)
        return nullptr;
    const std::size_t length = std::strlen(source);
    std::memmove(destination, source, length + 1);
    return destination + length;
}

// A positive length cuts the text before trimming, zero does not cut, and a negative one also
// collapses the spaces inside quotes and brackets: "  a   'b  c' " gives "a 'b  c'" for 0 and "a
// 'b c'" for -1.
char* NormalizeSpaces(char* text, int length)
{
    if (!text)
        return nullptr;
    if (length > 0 && std::strlen(text) > static_cast<std::size_t>(length))
        text[length] = '\0';
    char* start = text;
    while (IsBlank(*start))
        ++start;
    char* end = start + std::strlen(start);
    while (end > start && IsBlank(end[-1]))
        --end;
    *end = '\0';

    const int kinds = length < 0 ? 0 : LevelZeroKinds;
    // out never passes in, so copying within one buffer overwrites only what has been read.
    char* out = text;
    const char* in = start;
    while (*in) {
        if (IsBlank(*in)) {
            while (IsBlank(*in))
                ++in;
            *out++ = ' ';
            continue;
        }
        bool opens = false;
        for (int kind = 0; kind < kinds; ++kind)
            opens = opens || *in == Openers[kind];
        if (opens && !IsBracketedQuote(start, in)) {
            const char* closer = SkipPair(start, in, kinds);
            const char* stop = closer ? closer + 1 : in + std::strlen(in);
            while (in < stop)
                *out++ = *in++;
            continue;
        }
        *out++ = *in++;
    }
    *out = '\0';
    return text;
}

void NormalizeSpaces(std::string& text, int length)
{
    NormalizeSpaces(text.data(), length);
    text.resize(std::strlen(text.c_str()));
}

namespace {

// Block comments out. Quoted literals are copied as they stand, and a line comment is
// passed over to its line end, so that neither an apostrophe in it nor a "/*" in a string
// is taken for the start of something.
void StripBlockComments(char* text, bool dropBraceComments)
{
    const char* in = text;
    char* out = text;
    while (*in) {
        if (IsQuote(*in) && !IsBracketedQuote(text, in)) {
            if (const char* closer = std::strchr(in + 1, *in)) {
                while (in <= closer)
                    *out++ = *in++;
                continue;
            }
        } else if (in[0] == '-' && in[1] == '-') {
            while (*in && *in != '\r' && *in != '\n')
                *out++ = *in++;
            continue;
        } else if (in[0] == '/' && in[1] == '*') {
            // Searched from behind the two opening characters, whose star must not serve for the
            // closing as well.
            const char* close = std::strstr(in + 2, "*/");
            if (!close)
                break;   // an unclosed comment stays, with everything after it
            // The close must lie beyond the opening brace, so a comment holding a lone "{" is
            // dropped and one holding "{}" can stay.
            const bool keep = !dropBraceComments && in[2] == '{' && close > in + 3
                              && close[-1] == '}';
            const char* next = close + 2;
            if (keep)
                while (in < next)
                    *out++ = *in++;
            in = next;
            continue;
        }
        *out++ = *in++;
    }
    MoveTail(out, in);
}

// Line comments out, each with its line break and the white space after it, leaving
// one space; a comment that reaches the end cuts the text there.
void StripLineComments(char* text)
{
    char* from = text;
    while (char* dash = FindCharOutside(from, '-', 0)) {
        if (dash[1] != '-') {
            from = dash + 1;
            continue;
        }
        char* lineEnd = dash + std::strcspn(dash, "\r\n");
        if (*lineEnd == '\0') {
            *dash = '\0';
            return;
        }
        while (IsBlank(*lineEnd))
            ++lineEnd;
        *dash = ' ';
        MoveTail(dash + 1, lineEnd);
        from = dash + 1;
    }
}

}

char* StripComments(char* text, bool dropBraceComments, bool raw)
{
    if (!text)
        return nullptr;
    // Block comments go first, while the line comments are still there: that pass steps over them,
    // so a block opening inside one is left alone.
    StripBlockComments(text, dropBraceComments);
    StripLineComments(text);
    if (raw)
        return text;
    const bool dollar = text[0] == '$' || (text[0] == '!' && text[1] == '$');
    // BEGIN is changed only when an END was, so a BEGIN TRAN in a text without END stays. A text
    // that starts with $ or !$ keeps both words.
    if (!dollar && ReplaceWord(text, "END", "}"))
        ReplaceWord(text, "BEGIN", "{");
    return NormalizeSpaces(text, 0);
}

void StripComments(std::string& text, bool dropBraceComments, bool raw)
{
    StripComments(text.data(), dropBraceComments, raw);
    text.resize(std::strlen(text.c_str()));
}

char* StripOuterBrackets(char* text, bool normalise)
{
    if (!text)
        return nullptr;
    while (IsBlank(*text))
        ++text;
    if (*text == '{' || *text == '(') {
        char* last = text + std::strlen(text);
        while (last > text + 1 && IsBlank(last[-1]))
            --last;
        const char closer = *text == '{' ? '}' : ')';
        // The closer is overwritten and the result starts inside the buffer, so it is not a
        // pointer to free. "{}" gives an empty text and a lone "{" stays.
        if (last > text + 1 && last[-1] == closer) {
            last[-1] = '\0';
            ++text;
        }
    }
    return normalise ? NormalizeSpaces(text, 0) : text;
}

char* SplitAt(char* text, char character, int level, bool normaliseFirst)
{
    if (!text)
        return nullptr;
    char* found = FindCharOutside(text, character, level);
    char* next = nullptr;
    if (found && *found) {
        *found = '\0';
        next = found + 1;
    }
    if (normaliseFirst)
        NormalizeSpaces(text, 0);
    // Without a separator this is the terminator, not null, so a loop that splits until the text
    // is empty comes to its end.
    return next ? next : text + std::strlen(text);
}

char* SplitStatement(char* text)
{
    // Level 1 keeps semicolons inside any closed pair: "a(1;2); b" leaves "a(1;2)" and returns "
    // b".
    return SplitAt(text, ';', 1, true);
}

const char* StartsWithWord(const char* text, const char* word, std::size_t* length,
                           const char* delimiters)
{
    if (!text || !word || !delimiters)
        return nullptr;
    while (IsBlank(*text))
        ++text;
    const std::size_t wordLength = std::strlen(word);
    if (length)
        *length = wordLength;
    if (!StartsWithNoCaseAt(text, word))
        return nullptr;
    // A word that ends in a space still needs a delimiter or the end after it, unlike in
    // IsWholeWordAt. The length has been set even when there is no match.
    const char next = text[wordLength];
    if (next != '\0' && std::strchr(delimiters, next) == nullptr)
        return nullptr;
    return text;
}

const char* StartsWithKeyword(const char* text, const char* word, std::size_t* length)
{
    return StartsWithWord(text, word, length, stockroom::WordDelimiters);
}
