// The runtime's user message (UM_USERMSG) as a call: the controls and fields that answer
// its codes implement this, and senders ask the window they hold whether it does.
#pragma once
#include <cstdint>

class QWidget;

namespace controls {

class UserMessageTarget
{
public:
    virtual ~UserMessageTarget();
    // The answer to the code; 0 for a code the window does not handle.
    virtual std::intptr_t OnUserMsg(std::int32_t code, std::intptr_t value) = 0;
};

// What the window answers the code with; 0 when it takes no user messages.
std::intptr_t SendUserMessage(QWidget* window, std::int32_t code, std::intptr_t value);

// UM_SHOWCODE as a call, for the fields whose editing the form switches through it: with
// the argument UM_SHOWCODE editing goes on (code not 0) or off and the answer is
// UM_SHOWCODE; any other argument opens the field's big editor or picker.
class ShowCodeTarget
{
public:
    virtual ~ShowCodeTarget();
    virtual int OnShowCode(int code, std::intptr_t argument) = 0;
};

}
