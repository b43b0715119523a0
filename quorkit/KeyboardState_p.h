// The accelerator flags of a set of modifier keys.
#pragma once
#include <QtCore/qnamespace.h>

#include <cstdint>

namespace quorkit {

// FCONTROL + FSHIFT + FALT for the modifiers held.
std::uint8_t ModifierFlags(Qt::KeyboardModifiers modifiers);

}
