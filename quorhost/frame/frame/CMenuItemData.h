// The record of a command of a stored menu, kept in the application's command map under the
// command id.
#pragma once
#include <cstdint>
#include <string>

struct CMenuItemData
{
    // The object or procedure the command acts on: the command's script text.
    std::string m_strObjectName;
    // 33022 + (kind AND 7), plus 10 for a linked window; 0xFFFF for fixed ids.
    std::uint32_t m_nCommand = 0;
    // The caption, the character 0x05 and the item's identifier.
    std::string m_strItemText;
    bool m_bFlag = false;
    // Shown in the status bar while the item is selected.
    std::string m_strExtra;
};

// The separator of a caption and the item's identifier in an item text.
inline constexpr char MenuNameDelimiter = '\x05';
// Ids of stored menu commands.
inline constexpr std::uint32_t FirstMenuCommand = 33039;
inline constexpr std::uint32_t LastMenuCommand = 35039;
