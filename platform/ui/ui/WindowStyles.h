// The framework's window style bits and list control fields, as the system's code and
// stored forms give them to the controls that take them. Plain numbers: no Qt here.
#pragma once
#include <cstdint>

inline constexpr std::uint32_t WS_CHILD = 0x40000000;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;
inline constexpr std::uint32_t WS_DISABLED = 0x08000000;
inline constexpr std::uint32_t WS_CAPTION = 0x00C00000;
inline constexpr std::uint32_t WS_BORDER = 0x00800000;
inline constexpr std::uint32_t WS_GROUP = 0x00020000;
inline constexpr std::uint32_t WS_TABSTOP = 0x00010000;

inline constexpr std::uint32_t WS_EX_DLGMODALFRAME = 0x00000001;
inline constexpr std::uint32_t WS_EX_TOOLWINDOW = 0x00000080;
inline constexpr std::uint32_t WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr std::uint32_t WS_EX_STATICEDGE = 0x00020000;

// Statics.
inline constexpr std::uint32_t SS_USERITEM = 0x0000000A;
inline constexpr std::uint32_t SS_SUNKEN = 0x00001000;

// Buttons.
inline constexpr std::uint32_t BS_PUSHBUTTON = 0x00000000;
inline constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x00000001;
inline constexpr std::uint32_t BS_ICON = 0x00000040;
inline constexpr std::uint32_t BS_CENTER = 0x00000300;

// Edits.
inline constexpr std::uint32_t ES_UPPERCASE = 0x00000008;
inline constexpr std::uint32_t ES_LOWERCASE = 0x00000010;
inline constexpr std::uint32_t ES_READONLY = 0x00000800;

// List controls: the fields of a column, its alignment.
inline constexpr int LVCF_FMT = 0x0001;
inline constexpr int LVCF_WIDTH = 0x0002;
inline constexpr int LVCF_TEXT = 0x0004;
inline constexpr int LVCF_SUBITEM = 0x0008;
inline constexpr int LVCFMT_LEFT = 0x0000;
inline constexpr int LVCFMT_RIGHT = 0x0001;
inline constexpr int LVCFMT_CENTER = 0x0002;
