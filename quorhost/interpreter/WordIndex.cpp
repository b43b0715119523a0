// The words of a statement text for the variable pass.
#include "WordIndex.h"

#include "QuotingPairs.h"

#include <text/CaseRules.h>

#include <algorithm>
#include <cstring>

namespace interp {

bool WordIndex::Scan(const char* text, std::size_t from, std::size_t to, std::vector<Word>& out,
                     bool written)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (std::size_t i = from; i < to;) {
        const unsigned char c = bytes[i];
        if (Delimiters.flags[c]) {
            if (!c)
                break;
            if (c == '{' || c == '"' || (written && c == '}')) {
                if (written)
                    return false;
                if (const char* after = SkipPair(text + i, 2)) {
                    i = static_cast<std::size_t>(after - text);
                    continue;
                }
            }
            ++i;
            continue;
        }
        const std::size_t start = i;
        do
            ++i;
        while (!Delimiters.flags[bytes[i]]);
        // A name right after ":" or "@" is no occurrence.
        if (start > 0 && (text[start - 1] == ':' || text[start - 1] == '@'))
            continue;
        const std::uint32_t print = WordPrint(text + start, i - start);
        out.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(i - start),
                       print});
        m_firsts[static_cast<unsigned char>(text::ToUpper(text[start]))] = true;
    }
    return true;
}

bool WordIndex::Build(const char* text)
{
    const std::size_t length = std::strlen(text);
    m_fresh = true;
    if (length == m_builtText.size() && std::memcmp(text, m_builtText.data(), length) == 0) {
        m_firsts = m_builtFirsts;
        return true;
    }
    m_builtNamed.stamp = 0;
    m_builtWords.clear();
    m_firsts.reset();
    Scan(text, 0, length, m_builtWords, false);
    m_builtText.assign(text, length);
    m_builtFirsts = m_firsts;
    return false;
}

WordIndex::Change WordIndex::Replaced(const char* text, std::size_t from, std::size_t oldEnd,
                                      std::size_t newEnd, std::size_t firstWord)
{
    if (m_fresh) {
        m_words = m_builtWords;
        m_fresh = false;
    }
    // The span, and the word that the value now runs into when no delimiter follows it;
    // past a delimiter the text and what precedes its words are as they were.
    std::size_t end = newEnd;
    while (!IsDelimiter(text[end]))
        ++end;
    m_scratch.clear();
    if (!Scan(text, from, end, m_scratch, true)) {
        // A brace or double quote written in may pair with others anywhere: all again. The
        // words built last stay for the next pass over the statement as it was.
        const std::size_t before = m_words.size();
        m_words.clear();
        m_firsts.reset();
        Scan(text, 0, std::strlen(text), m_words, false);
        return {0, before, m_words.size()};
    }
    const auto shift = static_cast<std::uint32_t>(newEnd - oldEnd);
    const std::size_t oldBound = end - newEnd + oldEnd;
    Word* const words = m_words.data();
    const std::size_t count = m_words.size();
    std::size_t last = firstWord;
    while (last < count && words[last].offset < oldBound)
        ++last;
    // Unsigned arithmetic: a shorter value wraps the shift, and the sum is right again.
    if (shift) {
        std::size_t k = last;
        for (; k + 4 <= count; k += 4) {
            words[k].offset += shift;
            words[k + 1].offset += shift;
            words[k + 2].offset += shift;
            words[k + 3].offset += shift;
        }
        for (; k < count; ++k)
            words[k].offset += shift;
    }
    // Mostly a word gives way to a word: written over in place.
    if (last - firstWord == m_scratch.size()) {
        std::copy(m_scratch.begin(), m_scratch.end(), words + firstWord);
    } else {
        const auto erased = m_words.erase(m_words.begin() + static_cast<std::ptrdiff_t>(firstWord),
                                          m_words.begin() + static_cast<std::ptrdiff_t>(last));
        m_words.insert(erased, m_scratch.begin(), m_scratch.end());
    }
    return {firstWord, last, firstWord + m_scratch.size()};
}

std::size_t WordIndex::FirstFrom(std::size_t offset, Span within) const
{
    const Word* const words = Words().data();
    // A replaced span holds a few words: walked, not halved.
    if (within.end - within.first <= 8) {
        std::size_t k = within.first;
        while (k < within.end && words[k].offset < offset)
            ++k;
        return k;
    }
    return static_cast<std::size_t>(
        std::lower_bound(words + within.first, words + within.end, offset,
                         [](const Word& word, std::size_t at) { return word.offset < at; })
        - words);
}

}
