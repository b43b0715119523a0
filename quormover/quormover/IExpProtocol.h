// A window that shows the protocol lines of an export implements this; the export sends
// each line to its caller's parent window when that window does, else to the first window
// inside the parent that does (a main window's output window).
#pragma once
#include <string_view>

class IExpProtocol
{
public:
    // `clear`: empty the output before the text.
    virtual void OnExpProtocol(std::string_view text, bool clear) = 0;

protected:
    ~IExpProtocol() = default;
};
