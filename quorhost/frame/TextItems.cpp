// Items of the system's texts.
#include "TextItems_p.h"

#include <interpreter/sUtil.h>
#include <text/CaseRules.h>

#include <cstring>

namespace frame {
namespace {

// The position of the first `c` outside quotes and brackets; npos without one. The
// interpreter's scan ends the text at the character it finds.
std::size_t Find(const std::string& text, char c)
{
    std::string copy = text;
    sUtil::NextChr(copy.data(), c, 0);
    const std::size_t cut = std::strlen(copy.c_str());
    return cut < text.size() ? cut : std::string::npos;
}

}

std::string CutAt(const std::string& text, char c)
{
    std::string copy = text;
    const std::size_t at = Find(copy, c);
    if (at != std::string::npos)
        copy.resize(at);
    return copy;
}

std::vector<std::string> SplitItems(const std::string& text, char c, std::size_t count)
{
    std::vector<std::string> items;
    std::string rest = text;
    for (std::size_t index = 0; index + 1 < count; ++index) {
        const std::size_t at = Find(rest, c);
        items.push_back(rest.substr(0, at));
        rest = at == std::string::npos ? std::string() : rest.substr(at + 1);
    }
    items.push_back(rest);
    for (std::string& item : items)
        text::Trim(item);
    return items;
}

}
