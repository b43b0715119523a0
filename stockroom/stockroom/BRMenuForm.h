// The record of a menu and its items.
#pragma once
#include "stockroom/BRItemForm.h"

#include <vector>

struct RIMenuItemForm
{
    // 0 command, 1 browser, 2 dialog, 3 report, 4 MDI window, 5 procedure, 7 the items of
    // the menu the caption names, 8 separator, 9 group
    std::int32_t m_itemKind = 0;
    // Nesting depth in the flat list: a group's children are one level deeper.
    std::int32_t m_level = 0;
    std::string m_caption;      // "~" marks the mnemonic letter
    std::string m_objectName;
    std::string m_identifier;
    std::string m_icon;
    std::string m_hint;
    // Low byte the virtual-key code; bits 8-9 Ctrl, 10-11 Alt, 12-13 Shift (3 when used).
    std::int32_t m_hotKey = 0;
    // Given at run time; neither stored nor compared.
    std::int32_t m_commandId = 0;

    bool operator==(const RIMenuItemForm& other) const
    {
        return m_itemKind == other.m_itemKind && m_level == other.m_level
               && m_caption == other.m_caption && m_objectName == other.m_objectName
               && m_identifier == other.m_identifier && m_icon == other.m_icon
               && m_hint == other.m_hint && m_hotKey == other.m_hotKey;
    }
};

class BRMenuForm : public BRItemForm
{
public:
    void Assign(const BRItemForm& source) override { AssignSameKind<BRMenuForm>(source); }

    std::string m_startProcedure;
    std::int32_t m_menuHotKey = 0;   // 0, or the hot key of one of the items
    std::vector<RIMenuItemForm> m_items;
};
