// The framework's standard command ids that the system's windows and menus share.
// Plain numbers: a header without Qt.
#pragma once
#include <cstdint>

inline constexpr std::uint32_t ID_EDIT_COPY = 57634;
inline constexpr std::uint32_t ID_EDIT_CUT = 57635;
inline constexpr std::uint32_t ID_EDIT_PASTE = 57637;
inline constexpr std::uint32_t ID_EDIT_SELECT_ALL = 57642;
inline constexpr std::uint32_t ID_EDIT_UNDO = 57643;
