// One item of a dialog's tab list or splitter text: what it makes (a browser, a dialog, the
// dialog itself, its tab container, field pages, a report, a control, or a statement run),
// its rectangle and object text. Read as a pure function; the form makes the windows.
#pragma once
#include "forms/DialogText.h"

#include <string>
#include <string_view>
#include <vector>

namespace forms {

enum class EmbeddedKind { None, Browser, Dialog, DialogItself, DialogTab, DialogFields, Report,
                          Ocx, Statement };

struct EmbeddedItem
{
    // One field page: the field's name and the picture of its tab icon (none without one).
    struct FieldPage
    {
        std::string field;
        std::string picture;
    };

    EmbeddedKind kind = EmbeddedKind::None;
    // x, y, width, height and options as written (the defaults where none is given).
    RectValues values{};
    // The item's size in pixels (old-format units scaled).
    std::int32_t width = 0;
    std::int32_t height = 0;
    // x = 1: the item takes the focus.
    bool focus = false;
    // The object text after the keyword (a browser's or dialog's text, a report's text, a
    // control's identifier), or the whole statement.
    std::string object;
    // A report's or control's title (its second comma-separated part, unquoted).
    std::string title;
    std::vector<FieldPage> fields;
};

// The default sizes of a tab page, in pixels and in old-format units.
constexpr std::int32_t TabPageWidth = 320;
constexpr std::int32_t TabPageHeight = 240;
constexpr std::int32_t OldTabPageWidth = 80;
constexpr std::int32_t OldTabPageHeight = 20;

// The item of the text with the default size; old-format sizes are multiplied (width by 4,
// height by 12). An empty text makes nothing.
EmbeddedItem ParseEmbeddedItem(std::string_view text, std::int32_t defaultWidth,
                               std::int32_t defaultHeight, bool oldFormat);

// The entries of a tab list or splitter text (";" outside quotes and brackets), trimmed.
std::vector<std::string> SplitEmbeddedItems(const std::string& text);

}
