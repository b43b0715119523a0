// Substitution of script variables into statement text, and the quoting rule of the values.
#include "interpreter/sStatement.h"

#include "WordIndex.h"
#include "interpreter/aAlias.h"
#include "interpreter/sDelBindParam.h"
#include "interpreter/sException.h"
#include "interpreter/sRuntimeHost.h"
#include "interpreter/sTable.h"
#include "interpreter/sUtil.h"

#include <text/CaseRules.h>
#include <time/COleDateTime.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Runs the field pass before the variable and table passes, so variables named inside a field's
// value are replaced too. The returned bits come from the two later passes; what the field pass
// did is recorded in m_mode.
std::uint32_t sStatement::subst(sTable* table)
{
    if (!valid() || !*m_text)
        return 0;
    // The test looks at the very first character, without skipping blanks, and the
    // SubstituteLiterals bit lifts it.
    if ((*m_text == '{' || *m_text == '"') && !(m_mode & SubstituteLiterals))
        return 0;
    // A record set's current record first: its fields, then the variables and globals.
    if (sFieldsManager* fields = table ? table->GetFields() : nullptr)
        *this + *fields;
    const std::uint32_t bits = changeActivAlias() | changeActivTable();
    m_mode |= bits;
    return bits;
}

std::uint32_t sStatement::changeActivAlias()
{
    // Text that begins with an exclamation mark keeps its variable names as written.
    if (!valid() || !*m_text || *m_text == '!')
        return 0;
    PrepareBindParam();
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host)
        return 0;
    return changeAlias(host->FixedVariables(), m_cookie);
}

namespace {

using Candidate = interp::WordIndex::Candidate;

// Adds to the candidates (sorted by position) the variables older than `below` whose
// one-word names have the print of a word of the span and that are seen from the scope
// (null: every scope), or widens their words to take the word in.
void AddNamedBy(const Collection_Alias::NameTable& names,
                const std::vector<interp::WordIndex::Word>& words, interp::WordIndex::Span span,
                std::int32_t below, const void* scope, std::vector<Candidate>& pending)
{
    // Every word follows the chain of entries that share its print, from the newest to the oldest.
    // A print match only nominates a variable; changeAlias compares the letters before it writes
    // anything.
    for (std::size_t k = span.first; k < span.end; ++k) {
        const std::uint32_t print = words[k].print;
        for (std::int32_t i = names.Newest(print); i >= 0;) {
            const Collection_Alias::Signature& entry = names.entries[static_cast<std::size_t>(i)];
            const std::int32_t position = i;
            // The link is taken before the tests below, so that skipping an entry still advances
            // along the chain.
            i = entry.older;
            // Only positions under below may join, which makes the visit run steadily towards
            // older variables and come to an end even when values name each other. An entry
            // without a cookie is seen from every scope.
            if (position >= below || entry.print != print || !entry.simple
                || (scope && entry.cookie && entry.cookie != scope))
                continue;
            const auto word = static_cast<std::uint32_t>(k);
            // The list stays sorted with one candidate per variable; changeAlias relies on this
            // when it takes the newest from the back.
            const auto at = std::lower_bound(
                pending.begin(), pending.end(), position,
                [](const Candidate& candidate, std::int32_t p) { return candidate.position < p; });
            if (at == pending.end() || at->position != position) {
                pending.insert(at, {position, word, word + 1});
            } else {
                // Widening may enclose words that do not match: words 2 and 7 give the span from 2
                // up to, but not including, 8. The visit therefore tests every word in it.
                at->first = std::min(at->first, word);
                at->end = std::max(at->end, word + 1);
            }
        }
    }
}

}

// Returns Substituted when a value was written during this call, together with the placeholder
// bits already held in m_mode. A null scope admits the variables of all scopes.
std::uint32_t sStatement::changeAlias(const Collection_Alias& collection, const void* scope)
{
    if (!valid() || !*m_text)
        return 0;
    if (!m_index)
        m_index = std::make_unique<interp::WordIndex>();
    interp::WordIndex& index = *m_index;
    std::uint32_t reported = 0;
    const auto finish = [&] {
        m_mode |= reported;
        return reported | (m_mode & (PlaceholderUsed | MarkersNumbered));
    };
    // The variables are visited from the newest to the oldest: those whose one-word names
    // are words of the text, and those whose names hold delimiters. A value written may
    // bring words that older variables name; they join the visit.
    const Collection_Alias::NameTable* names = &collection.Names();
    if (names->entries.empty())
        return finish();
    std::vector<Candidate>& pending = index.m_pending;
    interp::WordIndex::Named& named = index.m_builtNamed;
    // The starting candidates can be reused only while Build returns true and both the stamp of
    // the name table and the scope are the same as when they were saved.
    if (index.Build(m_text) && named.stamp == names->stamp && named.scope == scope) {
        pending.assign(named.candidates.begin(), named.candidates.end());
    } else {
        pending.clear();
        AddNamedBy(*names, index.Words(), {0, index.Words().size()},
                   static_cast<std::int32_t>(names->entries.size()), scope, pending);
        // The copy is saved before the visit, because the loop below empties and extends pending.
        named.candidates.assign(pending.begin(), pending.end());
        named.stamp = names->stamp;
        named.scope = scope;
    }
    std::size_t compound = names->compound.size();
    for (;;) {
        Candidate visit{-1, 0, 0};
        // Two ascending lists are merged from their ends. With compound names at 3 and 9 and
        // candidates at 5 and 7, the visits go 9, 7, 5, 3.
        if (compound > 0
            && (pending.empty() || names->compound[compound - 1] > pending.back().position)) {
            visit.position = names->compound[--compound];
        } else if (!pending.empty()) {
            visit = pending.back();
            pending.pop_back();
        } else {
            break;
        }
        // A value written may have made variables (an array's elements), which rebuilds
        // the table; the positions stay.
        names = &collection.Names();
        if (static_cast<std::size_t>(visit.position) >= names->entries.size())
            continue;
        const Collection_Alias::Signature& entry =
            names->entries[static_cast<std::size_t>(visit.position)];
        // The scope is tested here as well because compound names do not pass through AddNamedBy.
        if (!entry.first || (scope && entry.cookie && entry.cookie != scope))
            continue;
        aAlias* variable = entry.variable;
        const std::string_view name(variable->GetName(), entry.length);
        // Writes the value over the occurrence, moves the candidates' words and looks up
        // the words written.
        const auto substitute = [&](char* at, std::size_t length, std::size_t firstWord,
                                    int& bang) {
            bang = SubstituteVariable(*variable, at, length);
            reported |= Substituted;
            // The m_replaced offsets describe the latest replacement only, so the index has to
            // take them before another one is made. Word numbers behind the change shift, hence
            // the spans of this visit and of all waiting candidates are moved next.
            const interp::WordIndex::Change change = index.Replaced(
                m_text, m_replacedFrom, m_replacedOldEnd, m_replacedNewEnd, firstWord);
            change.Move(visit.first, visit.end);
            for (Candidate& candidate : pending)
                change.Move(candidate.first, candidate.end);
            // This follows the moves because the new candidates already use the new word numbers.
            // While the variable at position 5 is visited, its value may bring in the one at
            // position 2, but a mention of position 8 stays as text.
            AddNamedBy(collection.Names(), index.Words(), change.Written(), visit.position, scope,
                       pending);
            return change;
        };
        if (entry.simple) {
            // One word of the text: its occurrences are the index's words equal to it.
            const std::uint32_t print = entry.print;
            for (std::size_t k = visit.first; k < visit.end;) {
                const interp::WordIndex::Word& word = index.Words()[k];
                const std::string_view written(m_text + word.offset, word.length);
                // Names are in upper case, and so mostly are their words.
                if (word.print != print
                    || (written != name && !text::EqualNoCase(written, name))) {
                    ++k;
                    continue;
                }
                int bang = 0;
                const interp::WordIndex::Change change =
                    substitute(m_text + word.offset, name.size(), k, bang);
                // An exclamation mark in the suffix ends the whole pass, and the older variables
                // still waiting are not substituted.
                if (bang)
                    return finish();
                // The search goes on behind the written value, so a variable whose value contains
                // its own name is not expanded again.
                k = index.FirstFrom(static_cast<std::size_t>(m_cursor - m_text), change.Written());
            }
            continue;
        }
        // A name with blanks or other delimiters in it is searched for in the text itself.
        if (!index.MayStartWith(entry.first))
            continue;
        std::size_t offset = 0;
        for (;;) {
            std::size_t length = 0;
            char* at = const_cast<char*>(wordWholeFrom(m_text, m_text + offset, name, 4, &length));
            if (!at)
                break;
            int bang = 0;
            substitute(at, length, index.FirstFrom(static_cast<std::size_t>(at - m_text)), bang);
            if (bang)
                return finish();
            // Resuming behind the value here also keeps a value that holds the name from being
            // replaced endlessly.
            offset = static_cast<std::size_t>(m_cursor - m_text);
        }
    }
    return finish();
}

// Finds the text and type behind the variable, then deals with the suffix. Returns 1 when the
// suffix ends with an exclamation mark, which tells changeAlias to stop, and 0 otherwise.
int sStatement::SubstituteVariable(aAlias& variable, char* position, std::size_t nameLength)
{
    int type = variable.GetType();
    char* const end = position + nameLength;
    // A text or number without a suffix, the usual reference: its text as it stands.
    if (*end != '[' && (type == AliasString || type == AliasLong || type == AliasReal)) {
        replaceString(position, end, variable.GetText(), false);
        return 0;
    }
    std::string_view value;
    std::string owned;
    const COleDateTime* date = nullptr;
    COleDateTime typedDate;
    if (type == AliasReference) {
        // The target's text; a missing target writes NULL, never a display marker.
        std::string reference = ":";
        // The stored text is the target's name, looked up with a colon before it: PRICE is asked
        // for as :PRICE. The result is then treated as a string whatever type the target has.
        reference += variable.GetText();
        int targetType = 0;
        sField* field = nullptr;
        aAlias* target = nullptr;
        sRuntimeHost* host = sRuntimeHost::Current();
        const char* text = host ? host->GetVarText(reference.c_str(), targetType, field, target)
                                : nullptr;
        owned = text ? text : NULLStr;
        value = owned;
        type = AliasString;
    } else if (type == AliasArray) {
        // An array must be followed by an index in parentheses or braces; a missing or unclosed
        // index, or an element that is not found, raises script error 824.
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
        // The index now belongs to the name: ARR(12) grows from 3 characters to 7, so the suffix
        // is looked for behind the parenthesis. Value and type are those of the element.
        nameLength = static_cast<std::size_t>(close + 1 - position);
        value = element->GetText();
        type = element->GetType();
        if (type == AliasDate && element->GetTypedData()) {
            // The date is copied as raw bytes, which needs no alignment of the source. typedDate
            // lives until the function returns, so the pointer to it is good for the formatting
            // call.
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
    // A numbered marker: the value goes beside the text as a bound parameter.
    if (suffix[0] == '[' && suffix[1] == '?' && m_bind && (m_mode & MarkersNumbered)) {
        if (char* close = std::strchr(suffix, ']')) {
            // The number behind the question mark goes to the binder, 2 for NAME[?2], and no value
            // text enters the statement.
            m_bind->Add(variable, std::atoi(suffix + 2));
            replaceString(position, close + 1, "?", false);
            m_mode |= PlaceholderUsed;
            return 0;
        }
    }
    // Only the first letter is tested, so a closed suffix starting with T or N is answered here
    // with the type name or the variable's name and does not reach GetFormatString.
    if (suffix[0] == '[' && (suffix[1] == 'T' || suffix[1] == 'N')) {
        if (char* close = std::strchr(suffix, ']')) {
            const std::string plain =
                suffix[1] == 'T' ? variable.GetNameType() : variable.GetName();
            replaceString(position, close + 1, plain, false);
            return close[-1] == '!' ? 1 : 0;
        }
    }
    return substFormatString(value, position, nameLength, type, date);
}

// Writes the value in the form its bracket suffix asks for, or plainly when there is none. The
// result is 1 for a suffix that ends with an exclamation mark.
int sStatement::substFormatString(std::string_view value, char* position, std::size_t nameLength,
                                  int type, const COleDateTime* date)
{
    char* suffix = position + nameLength;
    if (*suffix == '[') {
        if (char* close = std::strchr(suffix, ']')) {
            const int bang = close > suffix + 1 && close[-1] == '!' ? 1 : 0;
            // Empty brackets keep the time part of a date, whereas a date without a suffix is cut
            // at its first blank further down. Both are written in single quotes.
            if (type == AliasDate && close == suffix + 1) {
                replaceString(position, close + 1, value, true, '\'');
                return bang;
            }
            const std::string code(suffix + 1, close);
            std::string formatted;
            const std::string raw(value);
            const bool changed =
                GetFormatString(formatted, raw.c_str(), code.c_str(), false, type, date);
            // The second character of the code selects the quoting: a single or double quote
            // encloses the result in that character, and a closing brace puts it in braces. If
            // GetFormatString returns false, the original value is used.
            const bool quoted =
                code.size() > 1 && (code[1] == '\'' || code[1] == '"' || code[1] == '}');
            const char quote = quoted ? code[1] : 0;
            replaceString(position, close + 1, changed ? std::string_view(formatted) : value,
                          quote != 0, quote);
            return bang;
        }
    }
    // A suffix with no closing bracket also arrives here and stays in the text behind the value.
    if (type == AliasDate) {
        replaceString(position, suffix, value.substr(0, value.find(' ')), true, '\'');
        return 0;
    }
    replaceString(position, suffix, value, false);
    return 0;
}

// All replacements end up here. start and end must point into m_text; on return m_cursor stands
// behind the written value, and pointers the caller took earlier should be derived again from
// offsets.
char* sStatement::replaceString(char* start, char* end, std::string_view value, bool quote,
                                char quoteCharacter)
{
    m_scratch.clear();
    // The word NULL is left bare even when quotes are asked for, since in quotes it would be a
    // string instead of the SQL null.
    const bool quoted = quote && !text::EqualNoCase(value, NULLStr);
    if (quoted) {
        if (quoteCharacter == '}') {
            m_scratch += '{';
            m_scratch += value;
            m_scratch += '}';
        } else {
            m_scratch += quoteCharacter;
            // A quote character inside the value is doubled, so it's becomes 'it''s' and does not
            // end the literal early.
            for (char c : value) {
                m_scratch += c;
                if (c == quoteCharacter)
                    m_scratch += c;
            }
            m_scratch += quoteCharacter;
        }
    }
    // An unquoted value is copied from where it is, unless it lies in this buffer, which
    // the move below changes.
    const bool inside = value.data() >= m_text && value.data() <= m_text + m_capacity;
    if (!quoted && inside)
        m_scratch.assign(value);
    const std::string_view written = quoted || inside ? std::string_view(m_scratch) : value;
    // Offsets are taken before Grow, and every later access starts again from m_text.
    const std::size_t from = static_cast<std::size_t>(start - m_text);
    const std::size_t to = static_cast<std::size_t>(end - m_text);
    const std::size_t tail = std::strlen(end);
    const std::size_t length = to + tail;
    const std::size_t newLength = length - (to - from) + written.size();
    // Equality must grow too, because the terminator needs a byte: 64 characters do not fit a
    // capacity of 64. The old text with its terminator fitted, so newLength exceeds length here
    // and the unsigned difference cannot wrap.
    if (newLength >= static_cast<std::size_t>(m_capacity))
        Grow(newLength - length + 1);
    // The tail moves first, with its terminator, since a longer value would otherwise overwrite
    // it. The regions may overlap, which memmove allows and memcpy does not.
    std::memmove(m_text + from + written.size(), m_text + to, tail + 1);
    std::memcpy(m_text + from, written.data(), written.size());
    m_cursor = m_text + from + written.size();
    // The replaced range and the end of the new text are kept as offsets for changeAlias, which
    // updates its word index from them.
    m_replacedFrom = from;
    m_replacedOldEnd = to;
    m_replacedNewEnd = from + written.size();
    m_mode |= Substituted;
    return m_cursor;
}

// Replaces every whole occurrence of the word and returns 1 if there was one. A null value deletes
// the word. Searching goes on behind the written text, so a value containing the word does not
// loop.
int sStatement::replaceString(const char* word, const char* value)
{
    if (!valid() || !word || !*word)
        return 0;
    int replaced = 0;
    std::size_t offset = 0;
    std::size_t length = 0;
    while (char* at =
               const_cast<char*>(wordWholeFrom(m_text, m_text + offset, word, 100, &length))) {
        replaceString(at, at + length, value ? value : "", false);
        offset = static_cast<std::size_t>(m_cursor - m_text);
        replaced = 1;
    }
    return replaced;
}
