// The framework's accelerator flags, as accelerator tables and hot-key entries hold them.
// Plain numbers: libraries without windows include this header alone.
#pragma once
#include <cstdint>

inline constexpr std::uint8_t FVIRTKEY = 0x01;   // the key is a virtual-key code
inline constexpr std::uint8_t FNOINVERT = 0x02;
inline constexpr std::uint8_t FSHIFT = 0x04;
inline constexpr std::uint8_t FCONTROL = 0x08;
inline constexpr std::uint8_t FALT = 0x10;
