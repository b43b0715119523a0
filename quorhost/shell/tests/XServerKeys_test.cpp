// The keys held at the X server: the key codes of F8, Control and Shift found in a keyboard
// mapping, decoded from key maps; and no X display on the offscreen platform.
#include <shell/XServerKeys.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

// A mapping of two symbols per code from code 8 on: F8 on 74, Shift on 50 and 62,
// Control on 37 and 105 (the second one as the shifted symbol), the letter a on 38.
std::vector<std::uint32_t> Mapping()
{
    std::vector<std::uint32_t> symbols(2 * (120 - 8), 0);
    const auto put = [&symbols](int code, int column, std::uint32_t symbol) {
        symbols[static_cast<std::size_t>((code - 8) * 2 + column)] = symbol;
    };
    put(74, 0, 0xFFC5);
    put(50, 0, 0xFFE1);
    put(62, 0, 0xFFE2);
    put(37, 0, 0xFFE3);
    put(105, 1, 0xFFE4);
    put(38, 0, 'a');
    return symbols;
}

std::array<std::uint8_t, 32> Held(std::initializer_list<int> codes)
{
    std::array<std::uint8_t, 32> keymap{};
    for (const int code : codes)
        keymap[static_cast<std::size_t>(code / 8)] |= static_cast<std::uint8_t>(1 << (code % 8));
    return keymap;
}

}

TEST(XServerKeys, KeyCodesOfTheMappingAreReadFromKeyMaps)
{
    const std::vector<std::uint32_t> symbols = Mapping();
    const shell::XServerKeys::KeyCodes codes = shell::XServerKeys::FindKeyCodes(8, 2, symbols);
    EXPECT_EQ(codes.f8, std::vector<std::uint8_t>{74});
    EXPECT_EQ(codes.ctrl, (std::vector<std::uint8_t>{37, 105}));
    EXPECT_EQ(codes.shift, (std::vector<std::uint8_t>{50, 62}));

    struct Case
    {
        std::initializer_list<int> held;
        bool f8, ctrl, shift;
    };
    const Case cases[] = {
        {{}, false, false, false},
        {{74}, true, false, false},
        {{74, 105}, true, true, false},
        {{74, 62}, true, false, true},
        {{38, 75, 73}, false, false, false},
        {{37, 50}, false, true, true},
    };
    for (const Case& c : cases) {
        const auto keymap = Held(c.held);
        const shell::HeldKeys held = shell::XServerKeys::Decode(codes, keymap);
        EXPECT_EQ(held.f8, c.f8);
        EXPECT_EQ(held.ctrl, c.ctrl);
        EXPECT_EQ(held.shift, c.shift);
    }
    // A mapping without symbols per code names no keys.
    EXPECT_TRUE(shell::XServerKeys::FindKeyCodes(8, 0, symbols).f8.empty());
}

TEST(XServerKeys, OffscreenThereIsNoServerAndEveryKeyIsUp)
{
    const shell::XServerKeys keys;
    EXPECT_FALSE(keys.Available());
    const shell::HeldKeys held = keys.Held();
    EXPECT_FALSE(held.f8 || held.ctrl || held.shift);
    // Either source's held key counts.
    const shell::HeldKeys both = held | shell::HeldKeys{true, false, true};
    EXPECT_TRUE(both.f8);
    EXPECT_FALSE(both.ctrl);
    EXPECT_TRUE(both.shift);
}
