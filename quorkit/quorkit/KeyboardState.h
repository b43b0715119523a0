// The modifier keys held now, as accelerator flags.
#pragma once
#include <cstdint>

// Accelerator flags of the modifier keys.
inline constexpr std::uint8_t FSHIFT = 0x04;
inline constexpr std::uint8_t FCONTROL = 0x08;
inline constexpr std::uint8_t FALT = 0x10;

// FCONTROL + FSHIFT + FALT for the keys held at this moment; 0 without a GUI application.
std::uint8_t GetPressedExtKey();
