// What a runtime view answers of the window statements that address it: the views' user
// message 0x80F0 with a code and an optional text, commands with a code, and the view's own
// map of disabled commands. The runtime's window kinds implement it beside their widget.
#pragma once
#include <cstdint>
#include <set>
#include <string>

class CRuntimeView
{
public:
    virtual ~CRuntimeView() = default;
    virtual std::intptr_t OnUserMsg(std::int32_t code, const char* argument) = 0;
    virtual void OnWindowCommand(std::uint32_t command, std::intptr_t code) = 0;
    // The commands the scripts disabled in this view; null when it keeps none.
    virtual std::set<std::string>* DisabledCommands() { return nullptr; }
    // The command states of the view's frame are brought up to date.
    virtual void UpdateCommandState() {}
};
