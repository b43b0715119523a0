// The keys held at the X server.
#include "shell/XServerKeys.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace shell {

namespace {

// Reads from the X server whether F8, Ctrl or Shift is down, without relying on key events
// reaching the program. The constructor opens a connection of its own and turns the keyboard
// mapping into lists of key codes once; Held then asks for the current key bitmap and tests those
// codes in it. If any step of the setup fails, m_connection stays unset and Held reports a default
// HeldKeys.
constexpr std::uint32_t SymbolF8 = 0xFFC5;
constexpr std::uint32_t SymbolShiftLeft = 0xFFE1;
constexpr std::uint32_t SymbolShiftRight = 0xFFE2;
constexpr std::uint32_t SymbolControlLeft = 0xFFE3;
constexpr std::uint32_t SymbolControlRight = 0xFFE4;

// The bitmap has one bit per key code: code 67 is bit 3 of byte 8. Its 32 bytes cover all 256
// codes, so no index can run past the end.
bool AnyHeld(const std::vector<std::uint8_t>& codes, std::span<const std::uint8_t, 32> keymap)
{
    return std::any_of(codes.begin(), codes.end(), [keymap](std::uint8_t code) {
        return (keymap[code / 8] >> (code % 8)) & 1;
    });
}

}

// The symbols come in groups of `perCode`, one group per key code from `firstCode` on: with first
// code 8 and 7 symbols each, index 413 belongs to code 8 + 59 = 67.
XServerKeys::KeyCodes XServerKeys::FindKeyCodes(std::uint8_t firstCode, int perCode,
                                                std::span<const std::uint32_t> symbols)
{
    KeyCodes codes;
    // Also keeps the division below from dividing by zero.
    if (perCode <= 0)
        return codes;
    for (std::size_t index = 0; index < symbols.size(); ++index) {
        const std::size_t code = firstCode + index / static_cast<std::size_t>(perCode);
        // A larger code would wrap when narrowed to eight bits and name another key.
        if (code > 255)
            break;
        const auto keyCode = static_cast<std::uint8_t>(code);
        std::vector<std::uint8_t>* list = nullptr;
        switch (symbols[index]) {
        case SymbolF8: list = &codes.f8; break;
        case SymbolControlLeft:
        case SymbolControlRight: list = &codes.ctrl; break;
        case SymbolShiftLeft:
        case SymbolShiftRight: list = &codes.shift; break;
        default: break;
        }
        // One key can carry the same symbol several times in its group; its code is listed once.
        if (list && std::find(list->begin(), list->end(), keyCode) == list->end())
            list->push_back(keyCode);
    }
    return codes;
}

HeldKeys XServerKeys::Decode(const KeyCodes& codes, std::span<const std::uint8_t, 32> keymap)
{
    return {AnyHeld(codes.f8, keymap), AnyHeld(codes.ctrl, keymap), AnyHeld(codes.shift, keymap)};
}

XServerKeys::XServerKeys()
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even on failure, and that too has to be disconnected.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const std::uint8_t first = setup->min_keycode;
    // Key codes start at 8 in the X protocol, so the count is at most 248 and fits eight bits.
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, first, count), nullptr);
    if (!mapping) {
        xcb_disconnect(connection);
        return;
    }
    const std::span<const std::uint32_t> symbols(
        xcb_get_keyboard_mapping_keysyms(mapping),
        static_cast<std::size_t>(xcb_get_keyboard_mapping_keysyms_length(mapping)));
    m_codes = FindKeyCodes(first, mapping->keysyms_per_keycode, symbols);
    // The symbols point into the reply, so it is freed only after the codes are extracted.
    std::free(mapping);
    // Set last, so a connection that is present means the codes have been read.
    m_connection = connection;
}

XServerKeys::~XServerKeys()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

HeldKeys XServerKeys::Held() const
{
    if (!m_connection)
        return {};
    // Waits for the server's answer, so each call costs a round trip.
    xcb_query_keymap_reply_t* reply
        = xcb_query_keymap_reply(m_connection, xcb_query_keymap(m_connection), nullptr);
    if (!reply)
        return {};
    const HeldKeys held = Decode(m_codes, std::span<const std::uint8_t, 32>(reply->keys, 32));
    std::free(reply);
    return held;
}

}
