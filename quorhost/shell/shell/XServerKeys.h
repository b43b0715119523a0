// The keys as the X server has them now, asked on a connection of this class's own: the one
// source that knows of keys pressed while the interface thread is blocked. Without an X
// display (offscreen, Wayland) it is not available and every key reads as up.
#pragma once
#include "shell/Watchdog.h"

#include <cstdint>
#include <span>
#include <vector>

struct xcb_connection_t;

namespace shell {

class XServerKeys
{
public:
    // Connects when the application runs on the xcb platform; call on the interface thread.
    XServerKeys();
    ~XServerKeys();
    XServerKeys(const XServerKeys&) = delete;
    XServerKeys& operator=(const XServerKeys&) = delete;

    bool Available() const { return m_connection != nullptr; }
    // Asks the server; from the watchdog's thread.
    HeldKeys Held() const;

    // The key codes that carry F8, a Control and a Shift key in a keyboard mapping of
    // `perCode` symbols for each code from `firstCode` on.
    struct KeyCodes
    {
        std::vector<std::uint8_t> f8;
        std::vector<std::uint8_t> ctrl;
        std::vector<std::uint8_t> shift;
    };
    static KeyCodes FindKeyCodes(std::uint8_t firstCode, int perCode,
                                 std::span<const std::uint32_t> symbols);
    // The keys held in a key map of 32 bytes, one bit per key code.
    static HeldKeys Decode(const KeyCodes& codes, std::span<const std::uint8_t, 32> keymap);

private:
    xcb_connection_t* m_connection = nullptr;
    KeyCodes m_codes;
};

}
