// The items of a dialog's tab list and splitter texts.
#include "forms/EmbeddedItem.h"

#include <algorithm>

#include <interpreter/sUtil.h>
#include <text/CaseRules.h>

#include <cctype>

namespace forms {

namespace {

// Whether the text begins with the word (any case), not followed by a letter or digit.
bool BeginsWithWord(std::string_view text, std::string_view word)
{
    // The size test comes first so that neither the prefix nor the character after it is read past
    // the end. An underscore ends the word too: "DIALOG_1" begins with DIALOG, "DIALOGS" does not.
    return text.size() >= word.size() && text::EqualNoCase(text.substr(0, word.size()), word)
           && (text.size() == word.size()
               || !std::isalnum(static_cast<unsigned char>(text[word.size()])));
}

// Removes one pair of equal quotes around the trimmed text; spaces inside them stay, and a lone or
// unmatched quote is left as it is.
std::string Unquoted(std::string text)
{
    text = std::string(text::TrimView(text));
    if (text.size() >= 2 && (text.front() == '\'' || text.front() == '"')
        && text.back() == text.front())
        return text.substr(1, text.size() - 2);
    return text;
}

// The bracketed list of a field page item: "name\4picture/, name".
std::vector<EmbeddedItem::FieldPage> FieldPages(std::string list)
{
    list = std::string(text::TrimView(list));
    // Each end loses at most one bracket by itself, so the list may come with both, one or none.
    if (!list.empty() && (list.front() == '(' || list.front() == '[' || list.front() == '{'))
        list.erase(0, 1);
    if (!list.empty() && (list.back() == ')' || list.back() == ']' || list.back() == '}'))
        list.pop_back();
    std::vector<EmbeddedItem::FieldPage> pages;
    for (const std::string& entry : SplitDialogText(list, ',')) {
        if (entry.empty())
            continue;
        EmbeddedItem::FieldPage page;
        const std::size_t slash = entry.find('\\');
        page.field = std::string(text::TrimView(entry.substr(0, slash)));
        // "sum\4 999.99/" gives the field "sum" and the picture "999.99". Without a slash the
        // picture runs to the end of the entry, and after a backslash with another character it
        // stays empty.
        if (slash != std::string::npos && slash + 1 < entry.size() && entry[slash + 1] == '4') {
            std::string picture = entry.substr(slash + 2);
            picture = picture.substr(0, picture.find('/'));
            page.picture = std::string(text::TrimView(picture));
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

}

std::vector<std::string> SplitEmbeddedItems(const std::string& text)
{
    std::vector<std::string> items;
    // Empty items are dropped, so an item's place in the result counts just the ones that hold
    // text.
    for (std::string& item : SplitDialogText(text, ';'))
        if (!item.empty())
            items.push_back(std::move(item));
    return items;
}

namespace {

// A stored size in pixels: old-format units scaled in 64 bits, within what a widget takes.
std::int32_t ScaledSize(std::int32_t stored, std::int32_t scale)
{
    constexpr std::int64_t Largest = 16777215;
    // In the old format a stored height of 1000000000 times 12 is 12000000000, beyond 32 bits, and
    // comes back as 16777215.
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t{stored} * scale, -Largest, Largest));
}

}

EmbeddedItem ParseEmbeddedItem(std::string_view text, std::int32_t defaultWidth,
                               std::int32_t defaultHeight, bool oldFormat)
{
    EmbeddedItem item;
    std::string rest(text::TrimView(text));
    // The defaults stand until a rectangle replaces them. Empty text and statements return before
    // the size is worked out, so item.width and item.height are not set from these values.
    item.values = {0, 0, defaultWidth, defaultHeight, 0};
    if (rest.empty())
        return item;
    const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])));
    const std::string_view keywords[] = {"BROWSER", "DIALOG", "REPORT", "OCX"};
    std::string_view keyword;
    for (const std::string_view word : keywords)
        if (BeginsWithWord(rest, word))
            keyword = word;
    if (keyword.empty()) {
        item.kind = EmbeddedKind::Statement;
        item.object = rest;
        return item;
    }
    // Not trimmed yet: the ".TAB" and ".Field" forms are recognised when the dot directly follows
    // the keyword or the closing bracket of the rectangle.
    std::string object = rest.substr(keyword.size());
    // The rectangle part right after the keyword.
    if (first == 'D' || first == 'B' || first == 'R' || first == 'O') {
        std::string trimmed(text::TrimView(object));
        if (!trimmed.empty() && trimmed.front() == '(') {
            const std::size_t close = trimmed.find(')');
            if (close != std::string::npos) {
                std::string part = trimmed.substr(0, close + 1);
                GetRectAndOptions(part, item.values, defaultWidth, defaultHeight, false);
                object = trimmed.substr(close + 1);
            }
        }
    }
    item.focus = item.values[0] == 1;
    // The defaults go through the same scaling when they were left in place. An old-format 100 by
    // 20 becomes 400 by 240.
    item.width = ScaledSize(item.values[2], oldFormat ? 4 : 1);
    item.height = ScaledSize(item.values[3], oldFormat ? 12 : 1);
    if (keyword == "DIALOG" && !object.empty() && object.front() == '.') {
        const std::string_view after = std::string_view(object).substr(1);
        if (BeginsWithWord(after, "TAB")) {
            item.kind = EmbeddedKind::DialogTab;
            return item;
        }
        if (BeginsWithWord(after, "Field")) {
            item.kind = EmbeddedKind::DialogFields;
            // Five is the length of "Field"; what follows it is the bracketed list.
            item.fields = FieldPages(std::string(after.substr(5)));
            return item;
        }
    }
    object = std::string(text::TrimView(object));
    if (keyword == "BROWSER") {
        item.kind = EmbeddedKind::Browser;
    } else if (keyword == "DIALOG") {
        item.kind = object.empty() ? EmbeddedKind::DialogItself : EmbeddedKind::Dialog;
    } else if (keyword == "REPORT") {
        item.kind = EmbeddedKind::Report;
        const std::vector<std::string> parts = SplitDialogText(object, ',');
        if (parts.size() > 1)
            item.title = Unquoted(parts[1]);
    } else {
        item.kind = EmbeddedKind::Ocx;
        const std::vector<std::string> parts = SplitDialogText(object, ',');
        object = parts.empty() ? std::string() : parts[0];
        if (parts.size() > 1) {
            // The title is cut from the whole text after the object's comma, so commas of its own
            // survive: "OCX Cal.Ctl, a, b" gives the title "a, b".
            const std::size_t comma = rest.find(',', rest.find(object) + object.size());
            item.title = comma == std::string::npos ? Unquoted(parts[1])
                                                    : Unquoted(rest.substr(comma + 1));
        }
    }
    item.object = object;
    return item;
}

}
