// The style of one grid cell: its control, value, choice list, flags, colours, borders and
// user attributes. Every attribute may be unset, so that a style applied to a cell changes
// only what it sets.
#pragma once
#include <ui/Colors.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace tabulator {

// Controls a cell can be shown with, by the ids the grids register them under. A cell
// without a control is the grid's plain edit.
enum GridControlId : std::uint32_t {
    ControlStatic = 52513,          // "Static Text"
    ControlMaskEdit = 52535,        // "Masked Edit"
    ControlCheckBox3d = 52523,      // "Checkbox, 3d-Effect"
    ControlDropDownList = 52529,    // "MFC DropDownList"
    ControlBrowserEdit = 3001,      // the edit with a browse button
    ControlCaption = 3004,          // a topic's caption
    ControlWhiteRadio = 3005,       // the radio list on the window colour
};

// User attributes of a cell.
enum GridAttributeId : std::uint32_t {
    AttributeBrowseKind = 3002,     // the browse kind, an integer
    AttributeObjectIds = 3003,      // the ids of an objects list, each followed by "\n"
    AttributeInputMask = 51023,     // "Maskedit: Input Mask"
};

// Pen styles of borders.
enum PenStyle : int { PenSolid = 0, PenDash = 1, PenDot = 2, PenNull = 5 };

struct BorderPen
{
    int style = PenSolid;
    COLORREF color = RGB(0, 0, 0);
    bool operator==(const BorderPen&) const = default;
};

enum BorderEdge : int { BorderLeft = 0, BorderTop, BorderRight, BorderBottom, BorderEdgeCount };

// A colour that stands for a system colour: 254 minus the colour's index in the top byte.
// Resolved when the cell is painted, so that the grid follows the system's colours.
constexpr COLORREF SystemColorRef(int index)
{
    return static_cast<COLORREF>(254 - index) << 24;
}
// The colour a cell colour paints with now: a system colour reference through GetSysColor.
COLORREF ResolveColor(COLORREF color);

struct CellStyle
{
    std::optional<std::uint32_t> control;
    std::optional<std::string> value;
    std::optional<std::string> choiceList;
    std::optional<bool> readOnly;
    std::optional<bool> enabled;
    std::optional<int> maxLength;
    std::optional<COLORREF> interior;
    std::optional<COLORREF> textColor;
    std::optional<BorderPen> borders[BorderEdgeCount];
    std::optional<bool> autoSize;
    std::optional<bool> verticalScrollBar;
    std::optional<int> verticalAlignment;    // 4: centred (DT_VCENTER)
    std::map<std::uint32_t, std::string> userAttributes;

    // Takes every attribute `changes` sets.
    void ChangeStyle(const CellStyle& changes);

    // The fluent setters name the attribute they set.
    CellStyle& SetControl(std::uint32_t id) { control = id; return *this; }
    CellStyle& SetValue(std::string text) { value = std::move(text); return *this; }
    CellStyle& SetValue(int number);
    CellStyle& SetChoiceList(std::string items) { choiceList = std::move(items); return *this; }
    CellStyle& SetReadOnly(bool on) { readOnly = on; return *this; }
    CellStyle& SetEnabled(bool on) { enabled = on; return *this; }
    CellStyle& SetMaxLength(int length) { maxLength = length; return *this; }
    CellStyle& SetInterior(COLORREF color) { interior = color; return *this; }
    CellStyle& SetTextColor(COLORREF color) { textColor = color; return *this; }
    CellStyle& SetBorders(BorderEdge edge, BorderPen pen) { borders[edge] = pen; return *this; }
    CellStyle& SetAllBorders(BorderPen pen);
    CellStyle& SetAutoSize(bool on) { autoSize = on; return *this; }
    CellStyle& SetVerticalScrollBar(bool on) { verticalScrollBar = on; return *this; }
    CellStyle& SetVerticalAlignment(int alignment) { verticalAlignment = alignment; return *this; }
    CellStyle& SetUserAttribute(std::uint32_t id, std::string text);
    CellStyle& SetUserAttribute(std::uint32_t id, int number);

    std::string GetValue() const { return value.value_or(std::string()); }
    std::uint32_t GetControl() const { return control.value_or(0); }
    bool GetReadOnly() const { return readOnly.value_or(false); }
    bool GetEnabled() const { return enabled.value_or(true); }
    // The attribute's text, or an empty text when the cell has none.
    std::string GetUserAttribute(std::uint32_t id) const;
    // The attribute read as a decimal integer; 0 when absent.
    int GetUserAttributeInt(std::uint32_t id) const;
};

// The leading decimal integer of a text (with an optional sign), 0 when there is none.
int ParseLeadingInt(const std::string& text);

}
