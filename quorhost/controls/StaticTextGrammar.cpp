// Parsing a static text's bytes into its head and its runs.
#include "controls/StaticTextGrammar.h"

#include "controls/ControlDefinitions.h"

#include <interpreter/sUtil.h>

#include <cctype>

namespace controls {

// Turns a static text's bytes into a head (picture name, colours, centring, remaining text) or
// into a list of coloured runs. Both parsers read colours through ReadColourCode, which moves the
// caller's position past what it consumed and yields 0 once the text has ended. The head parser
// takes only leading codes, so later ones stay in the head's text.
std::uint32_t ReadColourCode(std::string_view text, std::size_t& at)
{
    if (at >= text.size())
        return 0;
    if (text[at] == '\\' && at + 1 < text.size()
        && std::isdigit(static_cast<unsigned char>(text[at + 1]))) {
        // Str2Long needs a zero-terminated string, which a view does not promise.
        const std::string rest(text.substr(at + 1));
        const char* end = nullptr;
        const std::int32_t number = sUtil::Str2Long(rest.c_str(), &end);
        if (number != 0 && end && end != rest.c_str()) {
            // Skips the backslash and the characters read: for "\248" followed by a letter, 1 + 3
            // = 4.
            at += 1 + static_cast<std::size_t>(end - rest.c_str());
            return static_cast<std::uint32_t>(number);
        }
    }
    // Without the cast, a signed char such as 0xF7 would widen to 0xFFFFFFF7 instead of 247.
    return static_cast<unsigned char>(text[at++]);
}

StaticTextHead ParseStaticTextHead(std::string_view text, bool plain)
{
    StaticTextHead head;
    std::size_t at = 0;
    if (!text.empty() && text.front() == xIconDelimeter)
        at = 1;
    else if (text.substr(0, 2) == "\\4")
        at = 2;
    if (at) {
        head.picture = true;
        const std::size_t slash = text.find('/', at);
        const std::size_t end = slash == std::string_view::npos ? text.size() : slash;
        // A name over PictureNameLength is cut, yet parsing resumes after the slash, so the excess
        // is dropped.
        head.pictureName = std::string(text.substr(at, std::min<std::size_t>(end - at,
                                                                             PictureNameLength)));
        at = slash == std::string_view::npos ? text.size() : slash + 1;
        if (at >= text.size()) {
            head.pictureOnly = true;
            return head;
        }
    }
    if (!plain && at < text.size()) {
        if (text[at] == RunBackground) {
            ++at;
            head.background = ReadColourCode(text, at);
        } else if (text[at] == RunColours) {
            ++at;
            head.background = ReadColourCode(text, at);
            head.textColour = ReadColourCode(text, at);
        }
    }
    if (at < text.size() && text[at] == CentreMark) {
        head.centred = true;
        ++at;
    }
    head.text = std::string(text.substr(at));
    return head;
}

bool HasRunCodes(std::string_view text)
{
    return text.find_first_of(std::string_view("\x01\x02", 2)) != std::string_view::npos;
}

std::vector<StaticTextRun> SplitStaticTextRuns(std::string_view text)
{
    // Starting with one run keeps back() valid; a text that opens with a code therefore has an
    // empty first run.
    std::vector<StaticTextRun> runs(1);
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c != RunBackground && c != RunColours) {
            runs.back().text += c;
            ++at;
            continue;
        }
        ++at;
        StaticTextRun run;
        run.background = ReadColourCode(text, at);
        if (c == RunColours)
            run.textColour = ReadColourCode(text, at);
        runs.push_back(std::move(run));
    }
    return runs;
}

}
