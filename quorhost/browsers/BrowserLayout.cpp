// The layout text reader: cuts at separators outside quotes and brackets, as every script
// text is cut, and keeps what it reads in a plain record.
#include "browsers/BrowserLayout.h"

#include <interpreter/sCharToRect.h>
#include <interpreter/sUtil.h>
#include <forms/DialogText.h>
#include <shell/CBRItem.h>
#include <text/CaseRules.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace browsers {

namespace {

// Quotes and all four kinds of bracket protect a separator.
constexpr int AllPairs = 1;

bool HasText(const char* text)
{
    for (; *text; ++text)
        if (static_cast<unsigned char>(*text) > ' ')
            return true;
    return false;
}

std::string Trimmed(char* text)
{
    return sUtil::delBlankEnter(text);
}

// A 32-bit word: "0x" hexadecimal keeps every bit (the high one too), decimal as scripts
// read numbers.
std::uint32_t Word(const char* text)
{
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
        ++p;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        return static_cast<std::uint32_t>(std::strtoull(p + 2, nullptr, 16));
    return static_cast<std::uint32_t>(sUtil::Str2Long(p));
}

std::uint8_t Clamped(std::int32_t value)
{
    return static_cast<std::uint8_t>(std::clamp<std::int32_t>(value, 0, 255));
}

// The text inside the braces (824 for a brace left open); a text without braces as it is.
std::string WithoutBraces(char* text)
{
    return sUtil::delLastASTERISK(text, 5);
}

void ReadColumns(std::string list, std::vector<RIBColForm>& columns)
{
    char* entry = list.data();
    while (*entry) {
        char* next = sUtil::NextChr(entry, ';', AllPairs);
        char* body = sUtil::delBlankEnter(entry);
        if (*body) {
            char* rest = sUtil::NextChr(body, ',', AllPairs);
            RIBColForm column;
            column.m_title = sUtil::delStrAsterisk(sUtil::delBlankEnter(body));
            char* width = sUtil::NextChr(rest, ',', AllPairs);
            // The option is a bit word: its low byte is the column's flags.
            column.m_columnOptions = static_cast<std::int32_t>(Word(rest) & 0xFF);
            // A width is a size: one too wide for its byte is the widest it can be.
            column.m_columnWidth = Clamped(sUtil::Str2Long(width));
            columns.push_back(std::move(column));
        }
        entry = next;
    }
}

}

BrowserLayout ParseBrowserLayout(std::string_view source)
{
    BrowserLayout layout;
    std::string copy(source);
    char* text = copy.data();

    char* rest = sUtil::NextChr(text, ';', AllPairs);
    char* header = sUtil::delBlankEnter(text);
    if (text::EqualNoCase(header, "ver=4011")) {
        header = rest;
        rest = sUtil::NextChr(header, ';', AllPairs);
        header = sUtil::delBlankEnter(header);
    } else {
        layout.legacy = true;
    }

    // The rectangle tuple.
    char* field = sUtil::NextChr(header, ',', AllPairs);
    {
        std::string tuple = header;
        forms::RectValues values{0, 0, 80, 3, 0};
        if (layout.legacy)
            forms::GetRectAndOptions(tuple, values, 15, 80, false);
        else
            forms::GetRectAndOptions(tuple, values, 800, 600, false);
        std::copy(values.begin(), values.end(), layout.tuple.begin());
    }
    // G and M.
    char* next = sUtil::NextChr(field, ',', AllPairs);
    layout.style = Word(field);
    field = next;
    next = sUtil::NextChr(field, ',', AllPairs);
    layout.commandMask = Word(field) | 0x8;
    field = next;
    if (*field) {
        std::string* names[] = {&layout.dialog, &layout.menu, &layout.statusLine};
        for (std::string* name : names) {
            next = sUtil::NextChr(field, ',', AllPairs);
            *name = Trimmed(field);
            field = next;
        }
        if (*field) {
            next = sUtil::NextChr(field, ',', AllPairs);
            layout.treeWidth = Clamped(sUtil::Str2Long(field));
            field = next;
            if (HasText(field))
                layout.help = Trimmed(sUtil::delLastASTERISK(sUtil::delBlankEnter(field), 5));
        }
    }

    // The items.
    if (HasText(rest)) {
        layout.hasItems = true;
        layout.windowType = static_cast<std::uint8_t>(layout.tuple[4] & 0xFF & ~0x10);
    }
    std::string kept[5];   // C, E, L, M, T
    bool seen[5] = {};
    static constexpr const char* Letters = "CELMT";
    char* item = rest;
    while (*item) {
        char* after = sUtil::NextChr(item, ';', AllPairs);
        char* body = sUtil::delBlankEnter(item);
        if (*body) {
            char* value = sUtil::NextChr(body, ',', AllPairs);
            const char* letter = sUtil::delBlankEnter(body);
            const char upper = letter[0] && !letter[1] ? sUtil::ToUpper(letter[0]) : 0;
            if (const char* found = upper ? std::strchr(Letters, upper) : nullptr) {
                const auto slot = static_cast<std::size_t>(found - Letters);
                kept[slot] = WithoutBraces(sUtil::delBlankEnter(value));
                seen[slot] = true;
            }
        }
        item = after;
    }
    if (seen[0])
        ReadColumns(kept[0], layout.columns);
    layout.endScript = kept[1];
    layout.linkSql = kept[2];
    layout.contextMenu = kept[3];
    if (seen[4]) {
        std::string both = kept[4];
        char* bottom = sUtil::NextChr(both.data(), ';', AllPairs);
        layout.topSql = Trimmed(both.data());
        layout.bottomSql = Trimmed(bottom);
    }
    return layout;
}

void ApplyBrowserLayout(const BrowserLayout& layout, CBRBrowser& item)
{
    if (layout.legacy) {
        const auto x = static_cast<std::uint8_t>(layout.tuple[0]);
        const auto y = static_cast<std::uint8_t>(layout.tuple[1]);
        CRect rect;
        rect.right = layout.tuple[3];
        sCharToPointSize(x, y, static_cast<std::uint8_t>(layout.tuple[2])).RectLimit(rect, 0);
        item.m_rect = {rect.left, rect.top, rect.right, rect.bottom};
        // The character column and row say where the window goes. The right edge counts the
        // width's character cells from the left one, so a left edge moved keeps that width.
        const std::int32_t left = item.m_rect.left;
        item.SetSizeMode(x, y);
        item.m_rect.right -= left - item.m_rect.left;
    } else {
        item.m_rect = {0, 0, layout.tuple[2], layout.tuple[3]};
        item.m_placement = 5;
    }
    item.m_listOptions = static_cast<std::int32_t>(layout.style);
    item.m_toolbarOptions = static_cast<std::int32_t>(layout.commandMask);
    item.m_strDialog = layout.dialog;
    item.m_strMenu = layout.menu;
    item.m_strStatusLine = layout.statusLine;
    if (layout.hasItems) {
        item.m_browserFlags = layout.windowType;
        item.m_browserWord2 = layout.treeWidth;
    }
    const std::pair<std::int32_t, const std::string*> texts[] = {
        {2, &layout.linkSql}, {3, &layout.topSql}, {4, &layout.bottomSql},
        {5, &layout.endScript}, {6, &layout.contextMenu}};
    for (const auto& [number, value] : texts)
        if (!value->empty())
            item.m_texts[number] = *value;
    item.m_columns.insert(item.m_columns.end(), layout.columns.begin(), layout.columns.end());
}

}
