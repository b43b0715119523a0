// Substitution of script variables into statement text, and the quoting rule of the values.
#include "interpreter/sStatement.h"

#include "QuotingPairs.h"
#include "interpreter/aAlias.h"
#include "interpreter/sException.h"
#include "interpreter/sRuntimeHost.h"
#include "interpreter/sUtil.h"

#include <text/CaseRules.h>
#include <time/COleDateTime.h>

#include <bitset>
#include <cstring>

namespace {

// What one scan of a text tells about its whole words outside braces and double quotes: the
// first characters and a filter of the words themselves, by the hash variables keep of their
// names. A variable whose first character or name the text lacks costs one look-up; the
// Part's first-character skip cache is the first half of this.
class WordIndex
{
public:
    void Build(const char* text)
    {
        m_firsts.reset();
        m_words.reset();
        for (const char* p = text; *p;) {
            if (const char* after = interp::SkipPair(p, 2)) {
                p = after;
                continue;
            }
            if (!sStatement::IsValidChar(*p)) {
                ++p;
                continue;
            }
            const bool counts = p == text || (p[-1] != ':' && p[-1] != '@');
            std::uint32_t hash = 2166136261u;
            const char first = text::ToUpper(*p);
            for (; *p && sStatement::IsValidChar(*p); ++p)
                hash = (hash ^ static_cast<unsigned char>(text::ToUpper(*p))) * 16777619u;
            if (counts) {
                m_firsts.set(static_cast<unsigned char>(first));
                m_words.set(hash % WordBits);
                m_words.set((hash >> 16) % WordBits);
            }
        }
    }

    // False only when the name cannot stand in the text as a whole word. Names holding a
    // delimiter (a blank) are searched in full.
    bool MayHold(const aAlias& variable) const
    {
        const char* name = variable.GetName();
        if (!m_firsts.test(static_cast<unsigned char>(name[0])))
            return false;
        if (!variable.IsSimpleName())
            return true;
        const std::uint32_t hash = variable.NameHash();
        return m_words.test(hash % WordBits) && m_words.test((hash >> 16) % WordBits);
    }

private:
    static constexpr std::size_t WordBits = 1024;
    std::bitset<256> m_firsts;
    std::bitset<WordBits> m_words;
};

}

std::uint32_t sStatement::subst(sTable*)
{
    if (!valid() || !*m_text)
        return 0;
    if ((*m_text == '{' || *m_text == '"') && !(m_mode & SubstituteLiterals))
        return 0;
    const std::uint32_t bits = changeActivAlias();
    m_mode |= bits;
    return bits;
}

std::uint32_t sStatement::changeActivAlias()
{
    if (!valid() || !*m_text || *m_text == '!')
        return 0;
    PrepareBindParam();
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host)
        return 0;
    return changeAlias(host->FixedVariables(), m_cookie);
}

std::uint32_t sStatement::changeAlias(const Collection_Alias& collection, const void* scope)
{
    if (!valid() || !*m_text)
        return 0;
    std::uint32_t reported = 0;
    WordIndex index;
    bool indexed = false;
    for (std::size_t i = collection.GetSize(); i-- > 0;) {
        aAlias* variable = collection.GetAt(i);
        if (!variable || !*variable->GetName())
            continue;
        if (scope && variable->GetCookie() && variable->GetCookie() != scope)
            continue;
        if (!indexed) {
            index.Build(m_text);
            indexed = true;
        }
        if (!index.MayHold(*variable))
            continue;
        const std::string_view name(variable->GetName());
        std::size_t offset = 0;
        for (;;) {
            std::size_t length = 0;
            char* at = const_cast<char*>(wordWholeFrom(m_text, m_text + offset, name, 4, &length));
            if (!at)
                break;
            const int bang = SubstituteVariable(*variable, at, length);
            reported |= Substituted;
            indexed = false;
            if (bang) {
                m_mode |= reported;
                return reported | (m_mode & (PlaceholderUsed | MarkersNumbered));
            }
            offset = static_cast<std::size_t>(m_cursor - m_text);
        }
    }
    m_mode |= reported;
    return reported | (m_mode & (PlaceholderUsed | MarkersNumbered));
}

int sStatement::SubstituteVariable(aAlias& variable, char* position, std::size_t nameLength)
{
    int type = variable.GetType();
    std::string value;
    const COleDateTime* date = nullptr;
    COleDateTime typedDate;
    if (type == AliasReference) {
        // The target's text; a missing target writes NULL, never a display marker.
        std::string reference = ":";
        reference += variable.GetText();
        int targetType = 0;
        sField* field = nullptr;
        aAlias* target = nullptr;
        sRuntimeHost* host = sRuntimeHost::Current();
        const char* text = host ? host->GetVarText(reference.c_str(), targetType, field, target)
                                : nullptr;
        value = text ? text : NULLStr;
        type = AliasString;
    } else if (type == AliasArray) {
        char* open = position + nameLength;
        if (*open != '(' && *open != '{')
            ThrowScriptError(824, position);
        char* close = sUtil::str_find_chr(open + 1, *open == '(' ? ')' : '}', 0);
        if (!close || !*close)
            ThrowScriptError(824, position);
        const std::string index(open + 1, close);
        const std::size_t at = static_cast<std::size_t>(position - m_text);
        aAlias* element = static_cast<aAliasArray&>(variable).GetAt(index.c_str(), 0);
        if (!element)
            ThrowScriptError(824, m_text + at);
        position = m_text + at;
        nameLength = static_cast<std::size_t>(close + 1 - position);
        value = element->GetText();
        type = element->GetType();
        if (type == AliasDate && element->GetTypedData()) {
            std::memcpy(&typedDate.m_dt, element->GetTypedData(), sizeof(double));
            date = &typedDate;
        }
    } else {
        value = variable.GetText();
        if (type == AliasDate && variable.GetTypedData()) {
            std::memcpy(&typedDate.m_dt, variable.GetTypedData(), sizeof(double));
            date = &typedDate;
        }
    }
    char* suffix = position + nameLength;
    if (suffix[0] == '[' && (suffix[1] == 'T' || suffix[1] == 'N')) {
        if (char* close = std::strchr(suffix, ']')) {
            const std::string plain = suffix[1] == 'T' ? variable.GetNameType() : variable.GetName();
            replaceString(position, close + 1, plain, false);
            return close[-1] == '!' ? 1 : 0;
        }
    }
    return substFormatString(value, position, nameLength, type, date);
}

int sStatement::substFormatString(std::string_view value, char* position, std::size_t nameLength,
                                  int type, const COleDateTime* date)
{
    char* suffix = position + nameLength;
    if (*suffix == '[') {
        if (char* close = std::strchr(suffix, ']')) {
            const int bang = close > suffix + 1 && close[-1] == '!' ? 1 : 0;
            if (type == AliasDate && close == suffix + 1) {
                replaceString(position, close + 1, value, true, '\'');
                return bang;
            }
            const std::string code(suffix + 1, close);
            std::string formatted;
            const std::string raw(value);
            const bool changed =
                GetFormatString(formatted, raw.c_str(), code.c_str(), false, type, date);
            const char quote = code.size() > 1 && (code[1] == '\'' || code[1] == '"' || code[1] == '}')
                                   ? code[1]
                                   : 0;
            replaceString(position, close + 1, changed ? std::string_view(formatted) : value,
                          quote != 0, quote);
            return bang;
        }
    }
    if (type == AliasDate) {
        replaceString(position, suffix, value.substr(0, value.find(' ')), true, '\'');
        return 0;
    }
    replaceString(position, suffix, value, false);
    return 0;
}

char* sStatement::replaceString(char* start, char* end, std::string_view value, bool quote,
                                char quoteCharacter)
{
    m_scratch.clear();
    if (quote && !text::EqualNoCase(value, NULLStr)) {
        if (quoteCharacter == '}') {
            m_scratch += '{';
            m_scratch += value;
            m_scratch += '}';
        } else {
            m_scratch += quoteCharacter;
            for (char c : value) {
                m_scratch += c;
                if (c == quoteCharacter)
                    m_scratch += c;
            }
            m_scratch += quoteCharacter;
        }
    } else {
        m_scratch.assign(value);
    }
    const std::size_t from = static_cast<std::size_t>(start - m_text);
    const std::size_t to = static_cast<std::size_t>(end - m_text);
    const std::size_t length = std::strlen(m_text);
    const std::size_t newLength = length - (to - from) + m_scratch.size();
    if (newLength >= static_cast<std::size_t>(m_capacity))
        Grow(newLength - length + 1);
    std::memmove(m_text + from + m_scratch.size(), m_text + to, length - to + 1);
    std::memcpy(m_text + from, m_scratch.data(), m_scratch.size());
    m_cursor = m_text + from + m_scratch.size();
    m_mode |= Substituted;
    return m_cursor;
}

int sStatement::replaceString(const char* word, const char* value)
{
    if (!valid() || !word || !*word)
        return 0;
    int replaced = 0;
    std::size_t offset = 0;
    std::size_t length = 0;
    while (char* at = const_cast<char*>(wordWholeFrom(m_text, m_text + offset, word, 100, &length))) {
        replaceString(at, at + length, value ? value : "", false);
        offset = static_cast<std::size_t>(m_cursor - m_text);
        replaced = 1;
    }
    return replaced;
}
