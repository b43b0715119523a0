// The modifier keys held now, as accelerator flags.
#pragma once
#include <ui/AcceleratorFlags.h>

#include <cstdint>

// FCONTROL + FSHIFT + FALT for the keys held at this moment; 0 without a GUI application.
std::uint8_t GetPressedExtKey();
