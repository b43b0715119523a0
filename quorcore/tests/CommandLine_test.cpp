// The words of command lines, split as the system's programs split theirs, and the frames
// of the process link.
#include <quorcore/CommandLine.h>
#include "../ExchangeFrame_p.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace {

using quorcore::SplitCommandLine;
using Words = std::vector<std::string>;

// Checks how a command line is split into words, how a password is read from an inherited
// descriptor or blanked in an argument, and how frames of the process link are encoded and taken
// back out of a byte buffer. The password tests pass the descriptor's number through
// QUOR_PASSWORD_FD, which is state of the whole process, so each case sets it anew. The frame test
// feeds one buffer in steps, and TakeFrame removes what it returns.
TEST(SplitCommandLine, FollowsTheProgramsRules)
{
    struct Case { const char* line; Words words; };
    // Inside quotes a doubled quote stands for one: in "say ""hi""" the pair before hi and the
    // first two of the last three give quotes, and the third closes the word. Two backslashes
    // before a quote become one and the quote still closes. An unclosed quote runs to the end of
    // the line.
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

TEST(PasswordDescriptor, ReadsTheFirstLineAndClosesTheDescriptor)
{
    struct Case { std::string written; std::string password; };
    const Case cases[] = {
        {"пароль;с}скобкой\nnext line\n", "пароль;с}скобкой"},
        {"no line end", "no line end"},
        {"crlf\r\n", "crlf"},
        {"\n", ""},
        {std::string(700, 'x') + "\n", std::string(700, 'x')},   // beyond one read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        ASSERT_EQ(write(ends[1], c.written.data(), c.written.size()),
                  static_cast<ssize_t>(c.written.size()));
        // Closing the write end gives the reader an end of file; without it the case with no line
        // end would leave the read waiting for ever.
        close(ends[1]);
        setenv("QUOR_PASSWORD_FD", std::to_string(ends[0]).c_str(), 1);
        std::string password = "old";
        // An empty first line still counts as a password that was read: the call returns true and
        // replaces "old" with an empty text.
        EXPECT_TRUE(quorcore::ReadPasswordDescriptor(password));
        EXPECT_EQ(password, c.password);
        EXPECT_EQ(std::getenv("QUOR_PASSWORD_FD"), nullptr);
        // F_GETFD fails with -1 on a number that is not open, which proves that the function
        // itself closed the read end.
        EXPECT_EQ(fcntl(ends[0], F_GETFD), -1) << "the descriptor is closed";
    }
}

TEST(PasswordDescriptor, ADescriptorThatCannotBeReadIsIgnored)
{
    unsetenv("QUOR_PASSWORD_FD");
    std::string password = "given";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(quorcore::ReadPasswordDescriptor(password));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "no variable, nothing said";

    // Standard input, output and error are refused unread (and stay open).
    for (const char* value : {"abc", "-1", "987654", "0", "1", "2", "3x", ""}) {
        SCOPED_TRACE(value);
        // Set again in every pass, because the call removes the variable even when it refuses the
        // value.
        setenv("QUOR_PASSWORD_FD", value, 1);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(quorcore::ReadPasswordDescriptor(password));
        EXPECT_NE(testing::internal::GetCapturedStderr(), "");
        // A refused value leaves the caller's password as it was, so one given by other means
        // survives.
        EXPECT_EQ(password, "given");
        EXPECT_EQ(std::getenv("QUOR_PASSWORD_FD"), nullptr);
    }
    for (int standard : {0, 1, 2})
        EXPECT_NE(fcntl(standard, F_GETFD), -1) << standard << " is still open";
}

TEST(PasswordDescriptor, APasswordArgumentIsBlankedAndWarnedOfOnce)
{
    bool warned = false;
    char empty[] = "";
    testing::internal::CaptureStderr();
    quorcore::HidePasswordArgument(empty, warned);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "no password, nothing to say";
    EXPECT_FALSE(warned);

    // Writable arrays and not pointers to literals, because the argument is overwritten in place.
    char first[] = "тайна;1";
    char second[] = "x";
    testing::internal::CaptureStderr();
    quorcore::HidePasswordArgument(first, warned);
    quorcore::HidePasswordArgument(second, warned);
    const std::string said = testing::internal::GetCapturedStderr();
    // Every byte must be zero, not just the first; comparing over the array's size looks past the
    // first terminator.
    EXPECT_EQ(std::string(first, sizeof first - 1), std::string(sizeof first - 1, '\0'));
    EXPECT_EQ(second[0], '\0');
    EXPECT_TRUE(warned);
    EXPECT_NE(said.find("QUOR_PASSWORD_FD"), std::string::npos);
    // The first and the last find agree only if the name occurs once, so the second call, seeing
    // warned already set, printed no further warning.
    EXPECT_EQ(said.find("QUOR_PASSWORD_FD"), said.rfind("QUOR_PASSWORD_FD")) << said;
}

TEST(ExchangeFrame, FramesComeWholeAndOneAtATime)
{
    using namespace quorcore;
    const std::vector<std::uint8_t> image = {1, 2, 3};
    const std::vector<std::uint8_t> first = EncodeFrame(WM_COPYDATA, RequestKind, 7, 1031, image);
    // Five little-endian 32-bit fields, then the image: message, kind, serial, command and image
    // length. Command 1031 is 0x0407, hence the bytes 07 04 00 00.
    EXPECT_EQ(first, (std::vector<std::uint8_t>{0x4A, 0, 0, 0, 2, 0, 0, 0, 7, 0, 0, 0, 0x07,
                                                0x04, 0, 0, 3, 0, 0, 0, 1, 2, 3}));
    std::vector<std::uint8_t> received(first.begin(), first.end() - 1);
    // Starts as true to show that TakeFrame clears it: a frame that lacks its last byte is merely
    // incomplete, and the bytes stay in the buffer until the rest arrives.
    bool damaged = true;
    EXPECT_FALSE(TakeFrame(received, damaged));
    EXPECT_FALSE(damaged);
    received.push_back(3);
    const std::vector<std::uint8_t> second = EncodeFrame(ResultMessage, 0, 7, 0, {});
    received.insert(received.end(), second.begin(), second.end());
    // Two frames are waiting now; the call takes just the first and leaves the second at the front
    // for the next call.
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
    // Bytes 16 to 19 hold the image length, which becomes 0x7F0000FF. Such a length is reported as
    // damage at once instead of being treated as a frame still on its way.
    huge[16] = 0xFF;
    huge[19] = 0x7F;
    EXPECT_FALSE(TakeFrame(huge, damaged));
    EXPECT_TRUE(damaged);
}

}
