// Functions on script texts in writable zero-terminated buffers (code page 1251): finding
// a character or word outside brackets and quotes, removing comments, replacing BEGIN and
// END by braces, collapsing white space, splitting at a separator.
//
// Brackets and quotes come in five kinds, in this order: {}, "", [], '', (). A level says
// how many of them, from the first, are honoured: 0 or less 4, 1 all 5, 2 4, 3 3, 4 2,
// 5 1, 6 or more none. Inside an honoured pair nothing is looked at; an opener without a
// closer is an ordinary character, as is a quote standing alone between [ and ].
// Every function accepts a null text and then answers null (or false).
#pragma once
#include <cstddef>
#include <string>

namespace stockroom {

// The words' delimiters; the end of the text counts as one too.
inline constexpr const char* WordDelimiters = " @,()[]{}!\";\t\r\n'-*/=<>?\\+|:%.^";

}

// The first occurrence of the character outside honoured pairs; with `upTo`, of the first
// character whose code is at most the given one. Searching for '\0' gives the end.
const char* FindCharOutside(const char* text, char character, int level, bool upTo = false);
// As FindCharOutside for the first `kinds` kinds, letters compared without case.
const char* FindCharNoCase(const char* text, char character, int kinds);
// The first occurrence of the pattern, without case, that starts outside honoured pairs;
// an empty pattern gives the end.
const char* FindTextNoCase(const char* text, const char* pattern, int level);
// The first occurrence that stands as a whole word: at the start or after a delimiter
// other than ':' and '@', and followed by a delimiter (unless the word ends in a space).
const char* FindWord(const char* text, const char* word, int level,
                     std::size_t* length = nullptr);

inline char* FindCharOutside(char* text, char character, int level, bool upTo = false)
{
    return const_cast<char*>(FindCharOutside(static_cast<const char*>(text), character, level,
                                             upTo));
}
inline char* FindWord(char* text, const char* word, int level, std::size_t* length = nullptr)
{
    return const_cast<char*>(FindWord(static_cast<const char*>(text), word, level, length));
}

// Overwrites every whole-word occurrence outside all five kinds with the replacement, cut
// to the word's length and padded with spaces: the text keeps its length. True when
// anything was replaced.
bool ReplaceWord(char* text, const char* word, const char* replacement);

// Moves the text from `source` to its end down to `destination`; the new end.
char* MoveTail(char* destination, const char* source);

// Cuts the text to `length` when that is above 0; removes leading and trailing characters
// with codes up to 32 and makes each run of them inside one space, except inside honoured
// pairs of the first four kinds (an unclosed one is kept to the end); with a negative
// length, everywhere. Returns the text.
char* NormalizeSpaces(char* text, int length);
void NormalizeSpaces(std::string& text, int length);

// Removes the block comments and the line comments. String literals in quotes are text,
// not comments. A block comment of the form /*{...}*/ stays unless `dropBraceComments`.
// Unless `raw`, then replaces the words END and BEGIN by braces (not in a text starting
// with $ or !$) and normalises the spaces. Returns the text.
char* StripComments(char* text, bool dropBraceComments, bool raw);
void StripComments(std::string& text, bool dropBraceComments, bool raw);

// Skips leading spaces and removes a pair of { } or ( ) enclosing the rest; optionally
// normalises. The new start.
char* StripOuterBrackets(char* text, bool normalise);

// Ends the text at the first character outside honoured pairs and returns what follows it,
// or the end when there is none; optionally normalises the first part.
char* SplitAt(char* text, char character, int level, bool normaliseFirst = false);
// SplitAt(text, ';', 1, true).
char* SplitStatement(char* text);

// After leading characters with codes up to 32: the word's start when the text begins
// with the word (without case) followed by one of the delimiters or the end; else null.
const char* StartsWithWord(const char* text, const char* word, std::size_t* length,
                           const char* delimiters);
const char* StartsWithKeyword(const char* text, const char* word, std::size_t* length);
