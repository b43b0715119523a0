// What one scan of a statement text tells the variable pass about its whole words outside
// braces and double quotes: where each word stands, a print of it, and the first characters
// and prints present. A variable whose first character or print the text lacks costs one
// look-up; the words of a replaced span are scanned again, the rest only shifted.
#pragma once
#include <text/CaseRules.h>

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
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

    // The words of the whole text. A text equal to the one built last takes its words as
    // they were then, without a scan: a loop substitutes the same statement over and over.
    void Build(const char* text);
    // The text changed in [from, oldEnd), which is now [from, newEnd).
    void Replaced(const char* text, std::size_t from, std::size_t oldEnd, std::size_t newEnd);

    bool MayHold(char first, std::uint32_t print) const { return MayHoldBit(first, Bit(print)); }
    static std::size_t Bit(std::uint32_t print) { return (print * 2654435761u) >> 22; }
    // The same test with the bit already taken from the print.
    bool MayHoldBit(char first, std::size_t bit) const
    {
        return m_firsts[static_cast<unsigned char>(first)] && m_prints[bit];
    }
    bool MayStartWith(char first) const
    {
        return m_firsts[static_cast<unsigned char>(first)];
    }
    // The first word at or after the offset.
    std::size_t FirstFrom(std::size_t offset) const;
    const std::vector<Word>& Words() const { return m_fresh ? m_builtWords : m_words; }

private:
    // Adds the words of [from, to) (whole words only; the caller picks the bounds).
    void Scan(const char* text, std::size_t from, std::size_t to, std::vector<Word>& out);

    std::vector<Word> m_words;
    std::vector<Word> m_scratch;
    std::bitset<256> m_firsts;
    std::bitset<1024> m_prints;
    // Words() is the built list itself until the first replacement copies it.
    bool m_fresh = false;
    // The text last built and what its scan found.
    std::string m_builtText;
    std::vector<Word> m_builtWords;
    std::bitset<256> m_builtFirsts;
    std::bitset<1024> m_builtPrints;
};

}
