// A descendant's text takes its parent's part in place of the word "parent." and the
// part's name; the parts of a trigger text.
#include "interpreter/sUtil.h"

#include "interpreter/sStatement.h"

#include <text/CaseRules.h>

#include <cstring>
#include <string_view>

// Puts an inherited part into a text and cuts a text into its parts. Inherit strips the part of
// comments, turns a blank one into "!" and changes text only when replaceString succeeds.
// GetPartOfString peels an optional "(...)" statement and an optional BEFORE statement off the
// front; FirstStatement finds the ";" and WithoutPair the outer brackets. The helpers pass views
// into the caller's text, which must outlive them.
bool sUtil::Inherit(const char* name, std::string& text, const char* part)
{
    if (!name || !*name || text.empty())
        return false;
    const std::string key = std::string("parent.") + name;
    std::string replacement = part ? part : "";
    if (!replacement.empty()) {
        delComment(replacement.data(), false, false);
        replacement.resize(std::strlen(replacement.c_str()));
    }
    if (replacement.find_first_not_of(" \t\r\n") == std::string::npos)
        replacement = "!";
    sStatement statement(text.c_str(), static_cast<sSqlManager*>(nullptr));
    if (!statement.replaceString(key.c_str(), replacement.c_str()))
        return false;
    text = statement.getString();
    return true;
}

namespace {

std::string_view TrimmedPart(std::string_view text)
{
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos)
        return {};
    const std::size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(start, end - start + 1);
}

// The text without one enclosing pair of braces or brackets that holds all of it.
std::string_view WithoutPair(std::string_view text, char open, char close)
{
    if (text.size() < 2 || text.front() != open || text.back() != close)
        return text;
    // str_find_chr needs a terminated text, so the view is copied. The first closer outside nested
    // pairs must be the last character: "(a)(b)" is left whole, because its first bracket closes
    // at the third character.
    const std::string inner(text);
    const char* matching = sUtil::str_find_chr(inner.c_str() + 1, close, 1);
    if (matching != inner.c_str() + inner.size() - 1)
        return text;
    return TrimmedPart(text.substr(1, text.size() - 2));
}

// The first statement of the text (up to a ";" outside quotes and brackets) and the rest
// after it.
std::string_view FirstStatement(std::string_view text, std::string_view& rest)
{
    const std::string copy(text);
    const char* semicolon = sUtil::str_find_chr(copy.c_str(), ';', 1);
    if (!semicolon) {
        rest = {};
        return text;
    }
    // The offset is carried back to text, since views into copy would dangle after the return. The
    // ";" itself goes to neither side.
    const std::size_t at = static_cast<std::size_t>(semicolon - copy.c_str());
    rest = text.substr(at + 1);
    return text.substr(0, at);
}

bool StartsWithBefore(std::string_view text)
{
    if (text.size() < 6 || !text::StartsWithNoCase(text, "BEFORE"))
        return false;
    // BEFORES and BEFORE_X are other words; BEFORE{ and a bare BEFORE count.
    const char next = text.size() > 6 ? text[6] : '\0';
    return !(text::IsAlphaNumeric(next) || next == '_');
}

}

// For "(a=1); BEFORE {x}; {y}" number 0 gives "a=1", 1 gives "x" and 2 gives "y". Null means the
// part is absent or the arguments are unusable; an empty part comes back as "". The pointer
// belongs to part and lasts until part changes.
const char* sUtil::GetPartOfString(int number, std::string& part, const char* text)
{
    part.clear();
    if (!text || number < 0 || number > 2)
        return nullptr;
    std::string_view rest = TrimmedPart(text);
    const bool let = !rest.empty() && rest.front() == '(';
    if (number == 0) {
        if (!let)
            return nullptr;
        std::string_view after;
        part.assign(WithoutPair(TrimmedPart(FirstStatement(rest, after)), '(', ')'));
        return part.c_str();
    }
    if (let) {
        std::string_view after;
        FirstStatement(rest, after);
        rest = TrimmedPart(after);
    }
    const bool before = StartsWithBefore(rest);
    if (number == 1 && !before)
        return nullptr;
    std::string_view after;
    std::string_view statement = FirstStatement(rest, after);
    if (before) {
        if (number == 1) {
            std::string_view body = TrimmedPart(statement.substr(6));
            body = WithoutPair(body, '{', '}');
            part.assign(WithoutPair(body, '(', ')'));
            return part.c_str();
        }
        statement = FirstStatement(TrimmedPart(after), after);
    }
    std::string_view body = WithoutPair(TrimmedPart(statement), '{', '}');
    part.assign(WithoutPair(body, '(', ')'));
    return part.c_str();
}
