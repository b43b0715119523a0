// The hot-key table.
#include "quorkit/CHotKeyArray.h"

#include "quorkit/KeyboardState.h"

#include <algorithm>

// Keeps hot-key entries in the order they were added and finds them by a linear scan. Duplicates
// are not looked for, so the earliest entry for a key with its modifiers wins. Each removal takes
// out at most one entry, and the indexes that AddKey gave for later entries then shift down.
int CHotKeyArray::AddKey(std::uint16_t key, std::uint8_t modifiers, std::uint32_t command)
{
    push_back(ACCEL_DW_CMD{modifiers, key, command});
    return static_cast<int>(size()) - 1;
}

void CHotKeyArray::RemoveKey(std::uint16_t key, std::uint8_t modifiers)
{
    const auto found = std::find_if(begin(), end(), [&](const ACCEL_DW_CMD& entry) {
        return entry.key == key && entry.fVirt == modifiers;
    });
    if (found != end())
        erase(found);
}

void CHotKeyArray::RemoveCmd(std::uint32_t command)
{
    const auto found = std::find_if(begin(), end(), [&](const ACCEL_DW_CMD& entry) {
        return entry.cmd == command;
    });
    if (found != end())
        erase(found);
}

std::uint32_t CHotKeyArray::FindCommand(std::uint16_t key, std::uint8_t modifiers) const
{
    for (const ACCEL_DW_CMD& entry : *this)
        if (entry.key == key && entry.fVirt == modifiers)
            return entry.cmd;
    // Zero means no match, so an entry stored with command 0 reads the same.
    return 0;
}

std::uint32_t CHotKeyArray::FindCommand(std::uint16_t key) const
{
    return FindCommand(key, GetPressedExtKey());
}
