// Window messages registered by name: one name gives one event type in the whole program,
// as a registered window message gives one number, and the message is sent to its window
// with its two values, which answers through the event's result.
#pragma once
#include <QEvent>

#include <cstdint>
#include <string_view>

class QObject;

namespace ui {

class RegisteredMessageEvent : public QEvent
{
public:
    RegisteredMessageEvent(QEvent::Type type, std::uintptr_t wParam, std::intptr_t lParam);
    ~RegisteredMessageEvent() override;

    std::uintptr_t m_wParam;
    std::intptr_t m_lParam;
    // What the window answers; 0 when it does not handle the message.
    std::intptr_t m_result = 0;
};

// The message of the name, registered on the first call; the same for every later call.
QEvent::Type RegisterWindowMessage(std::string_view name);
// Sends the message at once to the window (no queue) and gives its answer.
std::intptr_t SendRegisteredMessage(QObject& window, QEvent::Type message, std::uintptr_t wParam,
                                    std::intptr_t lParam);

}
