// Messages registered by name: one type per name for the whole program, sent at once with
// their values, answered through the event.
#include <ui/RegisteredMessages.h>

#include <QObject>

#include <gtest/gtest.h>

namespace {

class Window : public QObject
{
public:
    explicit Window(QEvent::Type message) : m_message(message) {}
    bool event(QEvent* event) override
    {
        if (event->type() != m_message)
            return QObject::event(event);
        auto* message = static_cast<ui::RegisteredMessageEvent*>(event);
        seen = {message->m_wParam, message->m_lParam};
        message->m_result = 77;
        return true;
    }
    std::pair<std::uintptr_t, std::intptr_t> seen{};

private:
    QEvent::Type m_message;
};

}

TEST(RegisteredMessages, OneNameGivesOneMessageThatIsSentAtOnceAndAnswered)
{
    const QEvent::Type find = ui::RegisterWindowMessage("Test_Find");
    EXPECT_EQ(ui::RegisterWindowMessage(std::string("Test_") + "Find"), find);
    const QEvent::Type other = ui::RegisterWindowMessage("Test_Other");
    EXPECT_NE(other, find);
    EXPECT_GE(static_cast<int>(find), static_cast<int>(QEvent::User));

    Window window(find);
    EXPECT_EQ(ui::SendRegisteredMessage(window, find, 3, -9), 77);
    EXPECT_EQ(window.seen, (std::pair<std::uintptr_t, std::intptr_t>{3, -9}));
    // A window that does not handle a message answers 0.
    window.seen = {};
    EXPECT_EQ(ui::SendRegisteredMessage(window, other, 1, 1), 0);
    EXPECT_EQ(window.seen, (std::pair<std::uintptr_t, std::intptr_t>{0, 0}));
}
