// The open text of a runtime window and the matching of its parameters.
#include "shell/OpenText.h"

#include <interpreter/sUtil.h>

#include <text/CaseRules.h>

#include <cstring>

namespace shell {

namespace {

// Takes the text that opens a window apart into alias, object, flags, title and parameters, and
// decides what kind of object it names. SplitOpenText does the first cut, and TakePiece can then
// peel single pieces off a comma list. TitleIsGiven and RecordSetReference read the finished
// pieces, where the title field may hold either a title or a record-set name. MatchParameters
// pairs the actual values with the declared ones.
std::string Trimmed(std::string_view text)
{
    return std::string(text::TrimView(text));
}

bool IsNameCharacter(char c)
{
    const auto u = static_cast<unsigned char>(c);
    // The first three tests need the unsigned value: where char is signed, bytes from 0x80 up are
    // negative and would fail them.
    return u >= 0xC0 || u == 0xA8 || u == 0xB8 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')
        || (c >= 'A' && c <= 'Z') || c == '_' || c == '.' || c == '$' || c == '@' || c == '#';
}

bool IsName(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (!IsNameCharacter(c))
            return false;
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view word)
{
    return text.size() >= word.size() && text::EqualNoCase(text.substr(0, word.size()), word);
}

}

std::string TakePiece(std::string& rest)
{
    const char* found = sUtil::str_find_chr(rest.c_str(), ',', 1);
    // The last piece empties the rest, which is how a loop over the pieces can tell that it is
    // done. From "a, b, c" the first call takes "a" and leaves "b, c".
    if (!found || !*found) {
        std::string piece = Trimmed(rest);
        rest.clear();
        return piece;
    }
    const std::size_t at = static_cast<std::size_t>(found - rest.c_str());
    std::string piece = Trimmed(std::string_view(rest).substr(0, at));
    rest = Trimmed(std::string_view(rest).substr(at + 1));
    return piece;
}

OpenTextPieces SplitOpenText(std::string_view text, std::uint32_t callerFlags)
{
    OpenTextPieces pieces;
    // With this caller flag the whole text is the object, commas and equal signs included.
    if (callerFlags & 0x40000) {
        pieces.object = Trimmed(text);
        return pieces;
    }
    std::string work(text);
    char* at = work.data();
    // NextChr runs before the piece is read, because the text at `at` is then taken to be that
    // piece alone.
    char* rest = sUtil::NextChr(at, ',', 1);
    std::string first = Trimmed(at);
    // "w = orders, 4, 'Title', a, b" gives alias w, object orders, flags 4, title 'Title' with its
    // quotes, and parameters "a, b". If the part before the equal sign is empty or no name, the
    // whole piece remains the object.
    if (const char* equal = sUtil::str_find_chr(first.c_str(), '=', 1); equal && *equal) {
        const std::string before = Trimmed(std::string_view(first).substr(0, equal - first.c_str()));
        if (IsName(before)) {
            pieces.alias = before;
            first = Trimmed(equal + 1);
        }
    }
    pieces.object = first;
    if (!*rest)
        return pieces;
    at = rest;
    rest = sUtil::NextChr(at, ',', 1);
    const std::string flags = Trimmed(at);
    // An empty flags piece leaves the default of the structure; from a given number the bit
    // 0x200000 is always removed.
    if (!flags.empty())
        pieces.flags = static_cast<std::uint32_t>(sUtil::Str2Long(flags.c_str())) & ~0x200000u;
    if (!*rest)
        return pieces;
    at = rest;
    rest = sUtil::NextChr(at, ',', 1);
    pieces.title = Trimmed(at);
    pieces.parameters = Trimmed(rest);
    return pieces;
}

bool IsRecordSetName(std::string_view piece)
{
    const std::string text = Trimmed(piece);
    if (text.size() < 2 || (text[0] != '@' && text[0] != '#'))
        return false;
    // "@a.b" passes, while "@" alone, "@a b" and "@a@b" do not.
    for (std::size_t i = 1; i < text.size(); ++i)
        if (!IsNameCharacter(text[i]) || text[i] == '@' || text[i] == '#')
            return false;
    return true;
}

ObjectText ClassifyObjectText(std::string_view text)
{
    std::string_view at = text::TrimLeftView(text);
    if (StartsWithNoCase(at, "TREE"))
        return ObjectText::Tree;
    if (StartsWithNoCase(at, "CROSS"))
        return ObjectText::Cross;
    // An optional record-set name before the query.
    if (!at.empty() && (at.front() == '@' || at.front() == '#')) {
        std::size_t end = 1;
        while (end < at.size() && IsNameCharacter(at[end]) && at[end] != '@' && at[end] != '#')
            ++end;
        // "@rs select ..." is thus judged by its query, while "@rs" alone leaves nothing and
        // counts as a name.
        at = text::TrimLeftView(at.substr(end));
    }
    if (StartsWithNoCase(at, "SELECT") || StartsWithNoCase(at, "Exec"))
        return ObjectText::Sql;
    return ObjectText::Name;
}

std::string Unquoted(std::string_view text)
{
    std::string work(text);
    return sUtil::delStrAsterisk(work.data());
}

bool TitleIsGiven(const OpenTextPieces& pieces, bool objectIsText)
{
    if (pieces.title.empty())
        return false;
    // An unquoted title counts only if the object is a record set or a text; otherwise
    // RecordSetReference takes it as a record-set name.
    return IsRecordSetName(pieces.object) || pieces.title[0] == '\'' || pieces.title[0] == '"'
        || objectIsText;
}

std::string RecordSetReference(const OpenTextPieces& pieces)
{
    if (IsRecordSetName(pieces.object))
        return pieces.object;
    if (!pieces.title.empty() && pieces.title[0] != '\'' && pieces.title[0] != '"')
        return pieces.title;
    return {};
}

int MatchParameters(const std::vector<std::string>& actual,
                    const std::vector<std::string>& declared,
                    std::vector<WindowParameter>& parameters, std::string& error)
{
    parameters.clear();
    // The first surplus value is reported as the error.
    if (actual.size() > declared.size()) {
        error = actual[declared.size()];
        return 8015;
    }
    for (std::size_t i = 0; i < declared.size(); ++i) {
        const std::string& entry = declared[i];
        const std::size_t equal = entry.find('=');
        WindowParameter parameter;
        parameter.name = Trimmed(std::string_view(entry).substr(0, equal));
        if (parameter.name.empty()) {
            error = entry;
            return 8015;
        }
        // Values are matched by position. With "a" and "b=5" declared and only "1" given, a
        // becomes 1 and b becomes 5 by default; a missing value without a default is an error.
        if (i < actual.size()) {
            parameter.expression = actual[i];
        } else if (equal == std::string::npos) {
            error = entry;
            return 8015;
        } else {
            parameter.expression = Trimmed(std::string_view(entry).substr(equal + 1));
            parameter.byDefault = true;
        }
        parameters.push_back(std::move(parameter));
    }
    return 0;
}

}
