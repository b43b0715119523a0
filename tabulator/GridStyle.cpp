// Cell styles and the colours they paint with.
#include "tabulator/GridStyle.h"

#include <cstdlib>

namespace tabulator {

// Holds a cell's look and content as optional fields, so that one style can be laid over another,
// and turns system colour references into real colours. Numbers are stored as decimal text and
// read back through ParseLeadingInt.
COLORREF ResolveColor(COLORREF color)
{
    const unsigned top = color >> 24;
    if (top == 0)
        return color;
    // A non-zero top byte marks a system colour and counts down from 254: 249 gives index 5.
    return GetSysColor(254 - static_cast<int>(top));
}

// Only fields that are set in the changes are copied, so a change can replace a field but never
// clear one. Borders are merged edge by edge and user attributes id by id.
void CellStyle::ChangeStyle(const CellStyle& changes)
{
    if (changes.control) control = changes.control;
    if (changes.value) value = changes.value;
    if (changes.choiceList) choiceList = changes.choiceList;
    if (changes.readOnly) readOnly = changes.readOnly;
    if (changes.enabled) enabled = changes.enabled;
    if (changes.maxLength) maxLength = changes.maxLength;
    if (changes.interior) interior = changes.interior;
    if (changes.textColor) textColor = changes.textColor;
    for (int edge = 0; edge < BorderEdgeCount; ++edge)
        if (changes.borders[edge])
            borders[edge] = changes.borders[edge];
    if (changes.autoSize) autoSize = changes.autoSize;
    if (changes.verticalScrollBar) verticalScrollBar = changes.verticalScrollBar;
    if (changes.verticalAlignment) verticalAlignment = changes.verticalAlignment;
    for (const auto& [id, text] : changes.userAttributes)
        userAttributes[id] = text;
}

CellStyle& CellStyle::SetValue(int number)
{
    value = std::to_string(number);
    return *this;
}

CellStyle& CellStyle::SetAllBorders(BorderPen pen)
{
    for (auto& border : borders)
        border = pen;
    return *this;
}

CellStyle& CellStyle::SetUserAttribute(std::uint32_t id, std::string text)
{
    userAttributes[id] = std::move(text);
    return *this;
}

CellStyle& CellStyle::SetUserAttribute(std::uint32_t id, int number)
{
    userAttributes[id] = std::to_string(number);
    return *this;
}

// A missing attribute and an empty one look the same to the caller.
std::string CellStyle::GetUserAttribute(std::uint32_t id) const
{
    const auto found = userAttributes.find(id);
    return found == userAttributes.end() ? std::string() : found->second;
}

int CellStyle::GetUserAttributeInt(std::uint32_t id) const
{
    return ParseLeadingInt(GetUserAttribute(id));
}

// Reads as far as the digits go: "12px" gives 12, while "" and "abc" give 0.
int ParseLeadingInt(const std::string& text)
{
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

}
