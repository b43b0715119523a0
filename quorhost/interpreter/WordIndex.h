// What one scan of a statement text tells the variable pass about its whole words outside
// braces and double quotes: where each word stands, a print of it, and the first characters
// present. The pass looks the words' prints up among the variables' names, so a variable
// whose name is no word of the text costs nothing; the words of a replaced span are scanned
// again, the rest only shifted.
#pragma once
#include <text/CaseRules.h>

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace interp {

// A cheap print of a word, the same whatever its letters' case: its length and its first,
// second and last letters in upper case.
inline std::uint32_t WordPrint(const char* word, std::size_t length)
{
    if (!length)
        return 0;
    const auto upper = [](char c) { return static_cast<unsigned char>(text::ToUpper(c)); };
    return static_cast<std::uint32_t>(length << 24) ^ (upper(word[0]) << 16)
           ^ (upper(word[length - 1]) << 8) ^ upper(word[length > 1 ? 1 : 0]);
}

class WordIndex
{
public:
    struct Word
    {
        std::uint32_t offset;
        std::uint32_t length;
        std::uint32_t print;
    };
    // Words [first, end) of Words().
    struct Span
    {
        std::size_t first;
        std::size_t end;
    };
    // The words [first, oldEnd) of the list before a change are now [first, newEnd).
    struct Change
    {
        std::size_t first;
        std::size_t oldEnd;
        std::size_t newEnd;
        // Where the words [from, end) of the list before the change are now, the words
        // written among them included.
        void Move(std::uint32_t& from, std::uint32_t& end) const
        {
            const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(newEnd)
                                         - static_cast<std::ptrdiff_t>(oldEnd);
            if (from >= oldEnd)
                from = static_cast<std::uint32_t>(static_cast<std::ptrdiff_t>(from) + shift);
            else if (from > first)
                from = static_cast<std::uint32_t>(first);
            if (end >= oldEnd)
                end = static_cast<std::uint32_t>(static_cast<std::ptrdiff_t>(end) + shift);
            else if (end > first)
                end = static_cast<std::uint32_t>(newEnd);
        }
        Span Written() const { return {first, newEnd}; }
    };

    // The words of the whole text. A text equal to the one built last takes its words as
    // they were then, without a scan: a loop substitutes the same statement over and over.
    // True for such a text.
    bool Build(const char* text);
    // The text changed in [from, oldEnd), which is now [from, newEnd); firstWord is the
    // first word at or after `from`. The words it scanned again, which may be new, are the
    // change's written ones.
    Change Replaced(const char* text, std::size_t from, std::size_t oldEnd, std::size_t newEnd,
                    std::size_t firstWord);

    // False when no word of the text starts with the character (in upper case).
    bool MayStartWith(char first) const
    {
        return m_firsts[static_cast<unsigned char>(first)];
    }
    // The first word at or after the offset, among the words of the span (which must hold
    // it or end where it stands).
    std::size_t FirstFrom(std::size_t offset, Span within) const;
    std::size_t FirstFrom(std::size_t offset) const
    {
        return FirstFrom(offset, {0, Words().size()});
    }
    const std::vector<Word>& Words() const { return m_fresh ? m_builtWords : m_words; }

    // A variable the variable pass is still to visit: its position in its collection and
    // the words [first, end) outside which no word has its name's print.
    struct Candidate
    {
        std::int32_t position;
        std::uint32_t first;
        std::uint32_t end;
    };
    // The pass's candidates, oldest first, kept here so that a pass allocates nothing once
    // the statement has run.
    std::vector<Candidate> m_pending;
    // The candidates of the words built last, as the pass found them in a name table (its
    // stamp) for a scope; a stamp of 0 is no table.
    struct Named
    {
        std::uint64_t stamp = 0;
        const void* scope = nullptr;
        std::vector<Candidate> candidates;
    };
    Named m_builtNamed;

private:
    // Adds the words of [from, to) (whole words only; the caller picks the bounds). Text
    // just written is not searched for pairs: a brace or double quote in it gives false.
    bool Scan(const char* text, std::size_t from, std::size_t to, std::vector<Word>& out,
              bool written);

    std::vector<Word> m_words;
    std::vector<Word> m_scratch;
    std::bitset<256> m_firsts;
    // Words() is the built list itself until the first replacement copies it.
    bool m_fresh = false;
    // The text last built and what its scan found.
    std::string m_builtText;
    std::vector<Word> m_builtWords;
    std::bitset<256> m_builtFirsts;
};

}
