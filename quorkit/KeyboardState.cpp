// Modifier keys from the window system's keyboard state.
#include "quorkit/KeyboardState.h"

#include "KeyboardState_p.h"

#include <QGuiApplication>

std::uint8_t GetPressedExtKey()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return 0;
    return quorkit::ModifierFlags(QGuiApplication::queryKeyboardModifiers());
}

namespace quorkit {

std::uint8_t ModifierFlags(Qt::KeyboardModifiers modifiers)
{
    std::uint8_t flags = 0;
    if (modifiers & Qt::ControlModifier)
        flags += FCONTROL;
    if (modifiers & Qt::ShiftModifier)
        flags += FSHIFT;
    if (modifiers & Qt::AltModifier)
        flags += FALT;
    return flags;
}

}
