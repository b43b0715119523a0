// A window that shows the protocol lines of an export implements this; the export sends
// each line to its caller's parent window when that window does.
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
