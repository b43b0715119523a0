// Feeds any text to the dialog's text description and its tab-list entries, in both size
// forms: every line ends read or noted, and no size leaves what a widget takes.
#include <forms/DialogText.h>
#include <forms/EmbeddedItem.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const forms::DialogTextModel model = forms::ParseDialogText(text);
    std::string entries = text;
    for (const forms::DialogTextItem& item : model.items)
        for (const std::string& part : item.parts)
            entries += ";" + part;
    for (const std::string& entry : forms::SplitEmbeddedItems(entries))
        for (const bool oldFormat : {false, true}) {
            const forms::EmbeddedItem item = forms::ParseEmbeddedItem(
                entry, forms::OldTabPageWidth, forms::OldTabPageHeight, oldFormat);
            if (std::abs(std::int64_t{item.width}) > 16777215
                || std::abs(std::int64_t{item.height}) > 16777215)
                std::abort();
        }
    return 0;
}
