// The one mapping of a message kind to its icon and its caption, for the box and for
// the own dialog alike, and the box's style from a button code.
#pragma once
#include <ui/MessageBox.h>

#include <cstdint>

namespace quorkit {

// The icon style bits of a kind.
std::uint32_t IconStyleOfKind(unsigned char kind);
// The caption of a kind when the caller gives none.
const char* CaptionOfKind(unsigned char kind);

// The box's button set from the low byte of a button code, taken as a whole, and its
// default button from the high byte, taken as a whole.
std::uint32_t ButtonStyle(unsigned short buttons);
std::uint32_t DefaultStyle(unsigned short buttons);

}
