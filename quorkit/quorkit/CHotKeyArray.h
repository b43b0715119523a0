// The hot keys that a form or the application binds to commands.
#pragma once
#include <cstdint>
#include <vector>

// One hot key: modifiers as accelerator flags (FCONTROL, FSHIFT, FALT, compared as a
// whole), the virtual-key code and the command; a command 0 means none.
struct ACCEL_DW_CMD
{
    std::uint8_t fVirt = 0;
    std::uint16_t key = 0;
    std::uint32_t cmd = 0;
};

// Entries stay in the order added; the same key may be added twice (callers remove a
// key before adding it again).
class CHotKeyArray : public std::vector<ACCEL_DW_CMD>
{
public:
    int AddKey(std::uint16_t key, std::uint8_t modifiers, std::uint32_t command);
    void RemoveKey(std::uint16_t key, std::uint8_t modifiers);
    void RemoveCmd(std::uint32_t command);
    // The command of the first entry with this key and exactly these modifiers; 0 if none.
    std::uint32_t FindCommand(std::uint16_t key, std::uint8_t modifiers) const;
    // The same with the modifier keys held now.
    std::uint32_t FindCommand(std::uint16_t key) const;
};
