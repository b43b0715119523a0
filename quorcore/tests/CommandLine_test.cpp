// The words of command lines, split as the system's programs split theirs, and the frames
// of the process link.
#include <quorcore/CommandLine.h>
#include "../ExchangeFrame_p.h"

#include <gtest/gtest.h>

namespace {

using quorcore::SplitCommandLine;
using Words = std::vector<std::string>;

TEST(SplitCommandLine, FollowsTheProgramsRules)
{
    struct Case { const char* line; Words words; };
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"QuorHost.exe", {"QuorHost.exe"}},
        {"QuorHost.exe -d:\"Мой источник\" -u:sa -m:\"MAIN\" -q:333",
         {"QuorHost.exe", "-d:Мой источник", "-u:sa", "-m:MAIN", "-q:333"}},
        {"\"C:\\Program Files\\QuorStudio.exe\" a", {"C:\\Program Files\\QuorStudio.exe", "a"}},
        {"p  a\tb ", {"p", "a", "b"}},
        {"p \"\"", {"p", ""}},
        {"p a\\\\b", {"p", "a\\\\b"}},           // backslashes before no quote stay
        {"p a\\\"b", {"p", "a\"b"}},             // an odd number: a quote
        {"p \"a\\\\\" b", {"p", "a\\", "b"}},    // an even number: half, and the quote ends
        {"p \"say \"\"hi\"\"\"", {"p", "say \"hi\""}},
        {"p \"open", {"p", "open"}},
        {"C:\\dir\\p.exe x", {"C:\\dir\\p.exe", "x"}},   // no escapes in the program's name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(SplitCommandLine(c.line), c.words);
    }
}

TEST(ExchangeFrame, FramesComeWholeAndOneAtATime)
{
    using namespace quorcore;
    const std::vector<std::uint8_t> image = {1, 2, 3};
    const std::vector<std::uint8_t> first = EncodeFrame(WM_COPYDATA, RequestKind, 7, 1031, image);
    EXPECT_EQ(first, (std::vector<std::uint8_t>{0x4A, 0, 0, 0, 2, 0, 0, 0, 7, 0, 0, 0, 0x07,
                                                0x04, 0, 0, 3, 0, 0, 0, 1, 2, 3}));
    std::vector<std::uint8_t> received(first.begin(), first.end() - 1);
    bool damaged = true;
    EXPECT_FALSE(TakeFrame(received, damaged));
    EXPECT_FALSE(damaged);
    received.push_back(3);
    const std::vector<std::uint8_t> second = EncodeFrame(ResultMessage, 0, 7, 0, {});
    received.insert(received.end(), second.begin(), second.end());
    const auto frame = TakeFrame(received, damaged);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->message, WM_COPYDATA);
    EXPECT_EQ(frame->kind, RequestKind);
    EXPECT_EQ(frame->serial, 7u);
    EXPECT_EQ(frame->command, 1031u);
    EXPECT_EQ(frame->image, image);
    const auto next = TakeFrame(received, damaged);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->message, ResultMessage);
    EXPECT_TRUE(received.empty());

    std::vector<std::uint8_t> huge = EncodeFrame(WM_COPYDATA, OneWayKind, 1, 1, {});
    huge[16] = 0xFF;
    huge[19] = 0x7F;
    EXPECT_FALSE(TakeFrame(huge, damaged));
    EXPECT_TRUE(damaged);
}

}
