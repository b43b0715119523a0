// What a runtime view answers of the window statements and of its documents: the view
// message 0x80F0 with a code and a typed argument, commands with a code, and the view's own
// map of disabled commands. The runtime's window kinds implement it beside their widget.
#pragma once
#include "shell/ViewProtocol.h"

#include <cstdint>
#include <set>
#include <string>

class CRuntimeView
{
public:
    virtual ~CRuntimeView() = default;
    // The code when it was handled, 0 otherwise.
    virtual std::intptr_t OnUserMsg(std::int32_t code, const ViewArg& argument) = 0;
    // The view's messages: 0x80F0 goes to OnUserMsg; the notice (0x80EF), the dialog save
    // (0x80EA) and the option store (0x4D2) are the window kinds'. 0 when not handled.
    virtual std::intptr_t OnViewMessage(std::uint32_t message, std::int32_t code,
                                        const ViewArg& argument)
    {
        return message == UM_VIEW_MESSAGE ? OnUserMsg(code, argument) : 0;
    }
    virtual void OnWindowCommand(std::uint32_t command, std::intptr_t code) = 0;
    // The commands the scripts disabled in this view; null when it keeps none.
    virtual std::set<std::string>* DisabledCommands() { return nullptr; }
    // The command states of the view's frame are brought up to date.
    virtual void UpdateCommandState() {}
};
