// Window messages registered by name.
#include "ui/RegisteredMessages.h"

#include <QCoreApplication>

#include <map>
#include <mutex>
#include <string>

namespace ui {

// Gives each message name its own Qt event type and delivers such messages synchronously,
// returning the result left in the event. The name table is shared by the process and guarded by a
// mutex, so a repeated name gets the same type.
RegisteredMessageEvent::RegisteredMessageEvent(QEvent::Type type, std::uintptr_t wParam,
                                               std::intptr_t lParam)
    : QEvent(type), m_wParam(wParam), m_lParam(lParam)
{
}

RegisteredMessageEvent::~RegisteredMessageEvent() = default;

QEvent::Type RegisterWindowMessage(std::string_view name)
{
    static std::mutex guard;
    static std::map<std::string, QEvent::Type, std::less<>> registered;
    const std::lock_guard lock(guard);
    const auto found = registered.find(name);
    if (found != registered.end())
        return found->second;
    const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    registered.emplace(std::string(name), type);
    return type;
}

std::intptr_t SendRegisteredMessage(QObject& window, QEvent::Type message, std::uintptr_t wParam,
                                    std::intptr_t lParam)
{
    RegisteredMessageEvent event(message, wParam, lParam);
    // sendEvent does not take ownership and returns after delivery, so the event can live on the
    // stack.
    QCoreApplication::sendEvent(&window, &event);
    return event.m_result;
}

}
