// Secrets held as texts.
#include "text/Secret.h"

#include "text/CaseRules.h"

#include <array>
#include <vector>
#include <cstring>

namespace text {

// Erases secrets in memory and hides password values in connection-style texts. PasswordValues
// scans for a key, AfterKey checks what surrounds it and finds where the value starts, and
// ValueEnd finds where it stops. MaskPasswords then copies the text with those spans replaced by
// three asterisks, relying on the spans being in ascending order without overlap.
void Wipe(std::string& secret)
{
    // explicit_bzero is never dropped by the optimiser as a store to memory about to die.
    if (!secret.empty())
        explicit_bzero(secret.data(), secret.size());
    secret.clear();
}

}

namespace text {

namespace {

bool IsNameCharacter(char c)
{
    return IsAlphaNumeric(c) || c == '_';
}

// The end of the value that starts at `from` (after the blanks that follow "=").
std::size_t ValueEnd(std::string_view text, std::size_t from)
{
    if (from < text.size() && text[from] == '{') {
        for (std::size_t i = from + 1; i < text.size(); ++i) {
            if (text[i] != '}')
                continue;
            // A doubled brace is an escaped one inside the value: {se;c}}ret} ends at its last
            // brace, not at the semicolon or the pair.
            if (i + 1 < text.size() && text[i + 1] == '}') {
                ++i;
                continue;
            }
            return i + 1;
        }
        // An unclosed brace takes the rest of the text as the value.
        return text.size();
    }
    std::size_t end = from;
    while (end < text.size() && text[end] != ';' && text[end] != '\n' && text[end] != '\r')
        ++end;
    return end;
}

// The position after the "=" of a key that starts at `at`, or npos.
std::size_t AfterKey(std::string_view text, std::size_t at, std::string_view key)
{
    // Rejects a key that is the tail of a longer name, as in OLDPWD.
    if (at > 0 && IsNameCharacter(text[at - 1]))
        return std::string_view::npos;
    if (!StartsWithNoCase(text.substr(at), key))
        return std::string_view::npos;
    std::size_t p = at + key.size();
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t'))
        ++p;
    if (p >= text.size() || text[p] != '=')
        return std::string_view::npos;
    ++p;
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t'))
        ++p;
    return p;
}

}

std::vector<PasswordSpan> PasswordValues(std::string_view text)
{
    static constexpr std::array<std::string_view, 2> Keys = {"PWD", "Password"};
    std::vector<PasswordSpan> spans;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != 'p' && text[i] != 'P')
            continue;
        for (const std::string_view key : Keys) {
            const std::size_t value = AfterKey(text, i, key);
            if (value == std::string_view::npos)
                continue;
            const std::size_t end = ValueEnd(text, value);
            // An empty value, as in PWD=;UID=u, gives no span, so the text stays as it is there.
            if (end > value)
                spans.push_back({value, end - value});
            // Resumes after the value, so a key name inside it is not matched again; the - 1 makes
            // up for the ++i of the loop.
            i = end > i ? end - 1 : i;
            break;
        }
    }
    return spans;
}

std::string MaskPasswords(std::string_view text)
{
    const std::vector<PasswordSpan> spans = PasswordValues(text);
    if (spans.empty())
        return std::string(text);
    std::string out;
    std::size_t copied = 0;
    for (const PasswordSpan& span : spans) {
        out.append(text.substr(copied, span.offset - copied));
        out += "***";
        copied = span.offset + span.length;
    }
    out.append(text.substr(copied));
    return out;
}

}
