// A document window that answers the main window's help requests (F1 and the context
// help command) with a help context of its own, chosen by what it shows.
#pragma once
#include <cstdint>

namespace ui {

class ICommandHelp
{
public:
    // The help context; 0 leaves the main window its own answer.
    virtual std::uint32_t OnCommandHelp() const = 0;

protected:
    ~ICommandHelp() = default;
};

}
