// Reading the text of an MDI window.
#include "shell/MdiText.h"

#include <interpreter/sStatement.h>
#include <interpreter/sUtil.h>
#include <text/CaseRules.h>

#include <algorithm>
#include <string_view>

namespace shell {

namespace {

std::string Trimmed(std::string text)
{
    const char* start = sUtil::delBlankEnter(text.data());
    return start ? std::string(start) : std::string();
}

// The numbers of a list, each after one separator character (the first after the opening
// character); at most `limit`, stopping where the text ends after a number.
std::vector<std::int32_t> Numbers(const char* text, std::size_t limit)
{
    std::vector<std::int32_t> numbers;
    const char* at = text;
    while (numbers.size() < limit && *at) {
        ++at;   // the separator (or the opening character)
        const char* end = at;
        numbers.push_back(sUtil::Str2Long(at, &end));
        at = end;
        if (!*at)
            break;
    }
    return numbers;
}

}

std::vector<std::string> SplitMdiElements(const std::string& text)
{
    std::vector<std::string> elements;
    std::string rest = text;
    char* at = rest.data();
    while (at && *at) {
        char* next = sUtil::NextChr(at, ';', 1);
        std::string element = Trimmed(at);
        const auto visible = std::find_if(element.begin(), element.end(),
                                          [](char c) { return static_cast<unsigned char>(c) > ' '; });
        if (visible != element.end())
            elements.push_back(std::move(element));
        if (!next || next == at)
            break;
        at = next;
    }
    return elements;
}

bool ParseMdiLayout(const std::string& element, MdiLayout& layout)
{
    if (element.empty() || element.front() != '{')
        return false;
    layout = MdiLayout{};
    const char* at = element.c_str() + 1;
    const char* end = at;
    layout.kind = static_cast<std::int16_t>(sUtil::Str2Long(at, &end));
    at = end;
    if (!*at)
        return true;
    ++at;
    layout.cellCount = sUtil::Str2Long(at, &end);
    at = end;
    const int wanted = std::clamp(layout.cellCount, 0, MdiLayout::MaxCells);
    int read = 0;
    for (; read < wanted && *at; ++read) {
        ++at;
        const std::int32_t count = sUtil::Str2Long(at, &end);
        at = end;
        if (count <= 0)
            break;
        layout.cellPanes[static_cast<std::size_t>(read)] =
            static_cast<std::uint8_t>(std::min(count, 255));
    }
    // The cells end at a count of 0 or at the text's end, and never pass 16.
    layout.cellCount = read;
    return true;
}

PaneClause ParsePaneClause(const std::string& element)
{
    PaneClause clause;
    const char* head = sUtil::skipBlank(element.c_str());
    static constexpr std::pair<std::string_view, PaneKind> Keywords[] = {
        {"BROWSER", PaneKind::Browser}, {"DIALOG", PaneKind::Dialog},
        {"REPORT", PaneKind::Report}, {"OCX", PaneKind::Ocx}};
    std::size_t length = 0;
    for (const auto& [word, kind] : Keywords)
        if (sStatement::wordBegin(head, word, &length)) {
            clause.kind = kind;
            break;
        }
    if (clause.kind == PaneKind::Statement) {
        // Anything else runs as it is written.
        clause.text = element;
        return clause;
    }
    std::string rest(head + length);
    // A geometry closes the clause: "(" outside quotes and brackets, ")" after it, and
    // nothing but blanks after that.
    if (const char* open = sUtil::str_find_chr(rest.c_str(), '(', 1)) {
        const std::size_t openAt = static_cast<std::size_t>(open - rest.c_str());
        const std::size_t closeAt = rest.find(')', openAt);
        if (closeAt != std::string::npos
            && std::all_of(rest.begin() + static_cast<std::ptrdiff_t>(closeAt) + 1, rest.end(),
                           [](char c) { return text::IsSpace(c); })) {
            const std::string list = rest.substr(openAt, closeAt - openAt);
            const std::vector<std::int32_t> numbers = Numbers(list.c_str(), 5);
            std::int32_t* fields[] = {&clause.x, &clause.y, &clause.cx, &clause.cy};
            for (std::size_t i = 0; i < numbers.size(); ++i)
                if (i < 4)
                    *fields[i] = numbers[i];
                else
                    clause.style = static_cast<std::uint32_t>(numbers[i]);
            // The entry after the last number given reads as 0.
            if (numbers.size() < 4)
                *fields[numbers.size()] = 0;
            else if (numbers.size() == 4)
                clause.style = 0;
            rest.resize(openAt);
        }
    }
    clause.text = Trimmed(rest);
    return clause;
}

}
