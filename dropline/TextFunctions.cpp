// Hot-key texts and separated lists.
#include "dropline/TextFunctions.h"

#include <ui/HotKeyText.h>

void FormatHotKeyText(std::string& result, std::uint32_t hotKey)
{
    result = ui::HotKeyText(hotKey);
}

// Each item is followed by the separator, the last one too: {"a", "b"} with ";" gives "a;b;".
// SplitString relies on that ending.
void JoinStrings(std::string& result, const std::vector<std::string>* items,
                 std::string_view separator)
{
    result.clear();
    if (!items)
        return;
    for (const std::string& item : *items) {
        result += item;
        result += separator;
    }
}

int SplitString(std::string_view text, std::vector<std::string>& items, std::string_view separator)
{
    items.clear();
    // An empty separator would match without moving start, so the loop would never end.
    if (separator.empty())
        return 0;
    std::size_t start = 0;
    for (std::size_t end = text.find(separator); end != std::string_view::npos;
         end = text.find(separator, start)) {
        items.emplace_back(text.substr(start, end - start));
        start = end + separator.size();
    }
    // Text after the last separator is dropped: "a;b" yields only "a".
    return static_cast<int>(items.size());
}
