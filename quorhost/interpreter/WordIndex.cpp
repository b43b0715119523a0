// The words of a statement text for the variable pass.
#include "WordIndex.h"

#include "QuotingPairs.h"

#include <text/CaseRules.h>

#include <algorithm>
#include <cstring>

namespace interp {

void WordIndex::Scan(const char* text, std::size_t from, std::size_t to, std::vector<Word>& out)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (std::size_t i = from; i < to;) {
        const unsigned char c = bytes[i];
        if (Delimiters.flags[c]) {
            if (!c)
                break;
            if (c == '{' || c == '"') {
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
        out.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(i - start), print});
        m_firsts[static_cast<unsigned char>(text::ToUpper(text[start]))] = true;
        m_prints[Bit(print)] = true;
    }
}

void WordIndex::Build(const char* text)
{
    const std::size_t length = std::strlen(text);
    if (length == m_builtText.size() && std::memcmp(text, m_builtText.data(), length) == 0) {
        m_fresh = true;
        m_firsts = m_builtFirsts;
        m_prints = m_builtPrints;
        return;
    }
    m_fresh = false;
    m_words.clear();
    m_firsts.reset();
    m_prints.reset();
    Scan(text, 0, length, m_words);
    m_builtText.assign(text, length);
    m_builtWords = m_words;
    m_builtFirsts = m_firsts;
    m_builtPrints = m_prints;
}

void WordIndex::Replaced(const char* text, std::size_t from, std::size_t oldEnd, std::size_t newEnd)
{
    if (m_fresh) {
        m_words = m_builtWords;
        m_fresh = false;
    }
    // A brace or double quote written in may pair with others anywhere: all again.
    for (std::size_t i = from; i < newEnd; ++i)
        if (text[i] == '{' || text[i] == '}' || text[i] == '"') {
            Build(text);
            return;
        }
    // The span and the next word after it, which may now join the value or follow a ":".
    std::size_t end = newEnd;
    while (text[end] && !!IsDelimiter(text[end]) && text[end] != '{' && text[end] != '"')
        ++end;
    while (text[end] && !IsDelimiter(text[end]))
        ++end;
    const std::ptrdiff_t delta = static_cast<std::ptrdiff_t>(newEnd) - static_cast<std::ptrdiff_t>(oldEnd);
    const std::size_t oldBound = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(end) - delta);
    const auto first = std::lower_bound(m_words.begin(), m_words.end(), from,
                                        [](const Word& word, std::size_t at) { return word.offset < at; });
    auto last = first;
    while (last != m_words.end() && last->offset < oldBound)
        ++last;
    for (auto shifted = last; shifted != m_words.end(); ++shifted)
        shifted->offset = static_cast<std::uint32_t>(static_cast<std::ptrdiff_t>(shifted->offset) + delta);
    m_scratch.clear();
    Scan(text, from, end, m_scratch);
    // Mostly a word gives way to a word: written over in place.
    if (static_cast<std::size_t>(last - first) == m_scratch.size()) {
        std::copy(m_scratch.begin(), m_scratch.end(), first);
        return;
    }
    const auto at = m_words.erase(first, last);
    m_words.insert(at, m_scratch.begin(), m_scratch.end());
}

std::size_t WordIndex::FirstFrom(std::size_t offset) const
{
    const std::vector<Word>& words = Words();
    return static_cast<std::size_t>(
        std::lower_bound(words.begin(), words.end(), offset,
                         [](const Word& word, std::size_t at) { return word.offset < at; })
        - words.begin());
}

}
