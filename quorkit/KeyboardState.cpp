// Modifier keys from the window system's keyboard state.
#include "quorkit/KeyboardState.h"

#include <QGuiApplication>

std::uint8_t GetPressedExtKey()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return 0;
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    std::uint8_t flags = 0;
    if (held & Qt::ControlModifier)
        flags += FCONTROL;
    if (held & Qt::ShiftModifier)
        flags += FSHIFT;
    if (held & Qt::AltModifier)
        flags += FALT;
    return flags;
}
