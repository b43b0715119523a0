// Hot-key texts from the accelerator layer's key names.
#include "ui/HotKeyText.h"

#include "ui/AcceleratorFlags.h"
#include "ui/CommandRouter.h"
#include "ui/QtText.h"

namespace ui {

// Turns a packed hot key into text such as "Ctrl+F5": the low byte is the key, a modifier counts
// only if both its bits are set, and a key without a name gives empty text.
std::string HotKeyText(std::uint32_t hotKey)
{
    const auto key = static_cast<std::uint16_t>(hotKey & 0xFF);
    if (key == 0)
        return {};
    const QString name = KeySequenceOf(FVIRTKEY, key).toString(QKeySequence::PortableText);
    if (name.isEmpty())
        return {};
    std::string text;
    if ((hotKey & 0x300) == 0x300)
        text += "Ctrl+";
    if ((hotKey & 0xC00) == 0xC00)
        text += "Alt+";
    if ((hotKey & 0x3000) == 0x3000)
        text += "Shift+";
    return text + FromQString(name);
}

}
