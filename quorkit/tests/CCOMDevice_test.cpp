// The serial port device: settings of the "COMn" sections, and request/answer exchanges
// with a peer on a pseudo-terminal pair.
#include <quorkit/CCOMDevice.h>

#include <waypoint/ProfilePaths.h>

#include <testing/PseudoTerminal.h>

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The fields, for the settings tests.
class ComDevice : public CCOMDevice
{
public:
    using CCOMDevice::InitialState;
    // The settings are protected in the base. Reading them here shows what InitialState left, with
    // no port opened.
    std::uint32_t BaudRate() const { return m_baudRate; }
    int Parity() const { return m_parity; }
    int StopBits() const { return m_stopBits; }
    int ByteSize() const { return m_byteSize; }
    int DtrControl() const { return m_dtrControl; }
    std::uint32_t AnswerTimeout() const { return m_answerTimeout; }
    std::uint32_t WriteTimeout() const { return m_writeTimeout; }
};

class SerialSettings : public ::testing::Test
{
protected:
    // The profile has to be chosen before a test writes or reads a key, as Set names only a
    // section and not a file.
    void SetUp() override { ASSERT_EQ(InitWaypoint(nullptr, "serial.ini"), 1); }
    static void Set(const char* key, const char* value)
    {
        // A null value removes the key, while an empty string leaves it present without text. The
        // tests below depend on that difference.
        WritePrivateProfileStringPP("COM1", key, value);
    }
};

TEST_F(SerialSettings, AbsentKeysKeepTheDefaults)
{
    ComDevice device;
    // The number picks the section: 1 reads "COM1", the one Set writes to.
    device.InitialState(1);
    EXPECT_EQ(device.BaudRate(), 9600u);
    EXPECT_EQ(device.Parity(), 0);
    // The value is a code and not a count of bits: 0 is one stop bit, 1 is one and a half, 2 is
    // two.
    EXPECT_EQ(device.StopBits(), 0);
    EXPECT_EQ(device.ByteSize(), 8);
    EXPECT_EQ(device.DtrControl(), 0);
    EXPECT_EQ(device.AnswerTimeout(), 2500u);
    EXPECT_EQ(device.WriteTimeout(), 500u);
}

TEST_F(SerialSettings, EachKeyAcceptsItsValuesAndFallsBackOnOthers)
{
    struct Case
    {
        const char* key;
        const char* value;
        // A plain function pointer is enough, as the lambdas below capture nothing and so convert
        // to it.
        std::uint32_t (*read)(const ComDevice&);
        std::uint32_t expected;
    };
    const auto baud = [](const ComDevice& d) { return d.BaudRate(); };
    const auto parity = [](const ComDevice& d) { return std::uint32_t(d.Parity()); };
    const auto stop = [](const ComDevice& d) { return std::uint32_t(d.StopBits()); };
    const auto size = [](const ComDevice& d) { return std::uint32_t(d.ByteSize()); };
    const auto dtr = [](const ComDevice& d) { return std::uint32_t(d.DtrControl()); };
    const auto answer = [](const ComDevice& d) { return d.AnswerTimeout(); };
    const auto write = [](const ComDevice& d) { return d.WriteTimeout(); };
    // Names match in any case and blanks around a number are ignored. A baud rate must be one of
    // the known ones, so 31250 falls back to 9600 though it is a number. Byte sizes from 4 to 8
    // pass, and a time-out is read up to the first character that is no digit, so "75ms" gives 75.
    const Case cases[] = {
        {"BAUDRATE", "19200", baud, 19200},
        {"BAUDRATE", " 115200 ", baud, 115200},
        {"BAUDRATE", "256000", baud, 256000},
        {"BAUDRATE", "31250", baud, 9600},
        {"BAUDRATE", "fast", baud, 9600},
        {"PARITY", "evenparity", parity, 2},
        {"PARITY", "ODDPARITY", parity, 1},
        {"PARITY", "MarkParity", parity, 3},
        {"PARITY", "SPACEPARITY", parity, 4},
        {"PARITY", "NONE", parity, 0},
        {"STOPBIT", "one5stopbits", stop, 1},
        {"STOPBIT", "TWOSTOPBITS", stop, 2},
        {"STOPBIT", "THREE", stop, 0},
        {"BYTESIZE", "7", size, 7},
        {"BYTESIZE", "4", size, 4},
        {"BYTESIZE", "8", size, 8},
        {"BYTESIZE", "9", size, 8},
        {"BYTESIZE", "3", size, 8},
        {"DTR_CONTROL", "enable", dtr, 1},
        {"DTR_CONTROL", "HANDSHAKE", dtr, 2},
        {"DTR_CONTROL", "ON", dtr, 0},
        {"TIMEOUT_WAIT_ANSWER", "150", answer, 150},
        {"TIMEOUT_WAIT_ANSWER", "75ms", answer, 75},
        {"TIMEOUT_WRITE", "1000", write, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        Set(c.key, c.value);
        // A new device per case, so a refused value falls back to the default and not to what an
        // earlier case left.
        ComDevice device;
        device.InitialState(1);
        EXPECT_EQ(c.read(device), c.expected);
        // The key is removed again, or it would still be read in the cases of the other keys.
        Set(c.key, nullptr);
    }
}

TEST_F(SerialSettings, APresentKeyResetsTheFieldFirst)
{
    Set("PARITY", "ODDPARITY");
    ComDevice device;
    device.InitialState(1);
    EXPECT_EQ(device.Parity(), 1);
    Set("PARITY", "whatever");
    // The same device is set up again while holding 1. An unknown text doesn't keep that value but
    // brings back the default 0.
    device.InitialState(1);
    EXPECT_EQ(device.Parity(), 0);
    Set("PARITY", "");   // empty: unchanged
    Set("BYTESIZE", "5");
    device.InitialState(1);
    EXPECT_EQ(device.ByteSize(), 5);
    Set("BYTESIZE", "");
    device.InitialState(1);
    // The default would be 8, so 5 shows that an empty value leaves the field as the last setup
    // made it.
    EXPECT_EQ(device.ByteSize(), 5);
}

using testsupport::PseudoTerminal;

class SerialExchange : public SerialSettings
{
protected:
    void SetUp() override
    {
        // The base chooses the profile, so it must run before the keys are written; the keys in
        // turn must be there before Open reads them.
        SerialSettings::SetUp();
        ASSERT_FALSE(m_terminal.TerminalPath().empty()) << "no pseudo-terminal";
        // This key leads port 1 to the pseudo-terminal instead of a real serial line.
        Set("DEVICE", m_terminal.TerminalPath().c_str());
        Set("TIMEOUT_WAIT_ANSWER", "100");
        Set("TIMEOUT_WRITE", "200");
        ASSERT_TRUE(m_device.Open(1));
    }

    // Declared before the device and so destroyed after it: the device closes its port while the
    // other end still exists.
    PseudoTerminal m_terminal;
    CCOMDevice m_device;
};

TEST_F(SerialExchange, SendsTheRequestAndReadsTheAnswer)
{
    std::string received;
    // SendReceiveData blocks until the answer is in, so the other side needs its own thread.
    std::thread peer([&] {
        received = m_terminal.Receive(3, 2000);
        // The lengths are given because the texts hold control bytes. A hex escape runs on over
        // hex digits, and it ends here only because O is none.
        EXPECT_TRUE(m_terminal.Send(std::string("\x06OK\x03", 4)));
    });
    unsigned char request[] = {0x02, 'R', 0x03};
    unsigned char answer[8] = {};
    // Both lengths go in as the counts wanted and come back as the counts really moved, so they
    // must be variables and be set again before each exchange.
    short requestLength = 3;
    short answerLength = 4;
    EXPECT_TRUE(m_device.SendReceiveData(request, requestLength, answer, answerLength));
    // The peer writes to received, so it may be read only after the join.
    peer.join();
    EXPECT_EQ(received, std::string("\x02R\x03", 3));
    EXPECT_EQ(requestLength, 3);
    ASSERT_EQ(answerLength, 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(answer), 4), std::string("\x06OK\x03", 4));
}

TEST_F(SerialExchange, AnAnswerInPiecesWithinTheTimeOutIsWhole)
{
    std::thread peer([&] {
        m_terminal.Receive(1, 2000);
        EXPECT_TRUE(m_terminal.Send("ab"));
        // The gap of 30 ms stays below the answer time-out of 100 ms, so the reading goes on
        // across it.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_TRUE(m_terminal.Send("cd"));
    });
    unsigned char request[] = {'?'};
    unsigned char answer[4] = {};
    short requestLength = 1;
    short answerLength = 4;
    EXPECT_TRUE(m_device.SendReceiveData(request, requestLength, answer, answerLength));
    peer.join();
    ASSERT_EQ(answerLength, 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(answer), 4), "abcd");
}

TEST_F(SerialExchange, ASilentPeerEndsTheAnswerAfterTheTimeOut)
{
    std::thread peer([&] {
        m_terminal.Receive(1, 2000);
        EXPECT_TRUE(m_terminal.Send("xy"));   // two of the five bytes, then silence
    });
    unsigned char request[] = {'?'};
    unsigned char answer[5] = {};
    short requestLength = 1;
    short answerLength = 5;
    QElapsedTimer elapsed;
    elapsed.start();
    // A short answer still gives true, so a caller has to compare the returned length with the one
    // asked for: 2 of 5 here.
    EXPECT_TRUE(m_device.SendReceiveData(request, requestLength, answer, answerLength));
    peer.join();
    EXPECT_GE(elapsed.elapsed(), 100);
    EXPECT_EQ(answerLength, 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(answer), 2), "xy");

    // Nothing at all: the whole answer's time-out, and no bytes.
    requestLength = 1;
    // The first exchange left 2 in this variable. No peer answers this time, so the call ends by
    // its time-out alone.
    answerLength = 1;
    EXPECT_TRUE(m_device.SendReceiveData(request, requestLength, answer, answerLength));
    EXPECT_EQ(answerLength, 0);
}

TEST_F(SerialExchange, WithoutAnAnswerOnlyTheRequestGoesOut)
{
    unsigned char request[] = {'P', 'I', 'N', 'G'};
    short requestLength = 4;
    short answerLength = 0;
    // With an answer length of 0 the buffer is not needed and may be null.
    EXPECT_TRUE(m_device.SendReceiveData(request, requestLength, nullptr, answerLength));
    EXPECT_EQ(requestLength, 4);
    EXPECT_EQ(answerLength, 0);
    // No thread is needed here: the bytes wait in the terminal until they are read after the call.
    EXPECT_EQ(m_terminal.Receive(4, 1000), "PING");
}

TEST_F(SerialExchange, ARequestThatCannotGoOutFailsAfterTheWriteTimeOut)
{
    // Opening an open device keeps the port, so it is closed first for the new write time-out to
    // take effect.
    m_device.Close();
    Set("TIMEOUT_WRITE", "40");
    ASSERT_TRUE(m_device.Open(1));
    // The line's output is stopped (as a peer's XOFF would): nothing can be written.
    const int line = ::open(m_terminal.TerminalPath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(line, 0);
    // Stopping output acts on the terminal and not on this descriptor alone, so it also holds back
    // what the device writes through its own.
    ASSERT_EQ(::tcflow(line, TCOOFF), 0);
    unsigned char request[] = {'A', 'B', 'C'};
    unsigned char answer[2] = {};
    short requestLength = 3;
    short answerLength = 2;
    QElapsedTimer elapsed;
    elapsed.start();
    // Three bytes at 40 ms each and 40 ms more for the whole make 160 ms at the least before the
    // call gives up.
    EXPECT_FALSE(m_device.SendReceiveData(request, requestLength, answer, answerLength));
    // Per byte and once more for the whole request.
    EXPECT_GE(elapsed.elapsed(), 40 * (3 + 1));
    EXPECT_EQ(requestLength, 0);
    EXPECT_EQ(answerLength, 0);

    // The failed request was emptied from the queues: once the line flows again the next
    // exchange starts clean.
    ASSERT_EQ(::tcflow(line, TCOON), 0);
    ::close(line);
    // If "ABC" were still queued it would arrive now that output runs again, and the peer below
    // would get it in place of "?".
    EXPECT_EQ(m_terminal.Receive(1, 100), "");
    std::thread peer([&] {
        EXPECT_EQ(m_terminal.Receive(1, 2000), "?");
        EXPECT_TRUE(m_terminal.Send("ok"));
    });
    request[0] = '?';
    // The failed call set both lengths to 0; left so, the next one would have nothing to send.
    requestLength = 1;
    answerLength = 2;
    EXPECT_TRUE(m_device.SendReceiveData(request, requestLength, answer, answerLength));
    peer.join();
    EXPECT_EQ(requestLength, 1);
    ASSERT_EQ(answerLength, 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(answer), 2), "ok");
}

TEST_F(SerialExchange, StaleInputIsDroppedBeforeARequest)
{
    EXPECT_TRUE(m_terminal.Send("old"));
    // The bytes need a moment to reach the device's input, or they might come in after the queue
    // was emptied and no longer be stale.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::thread peer([&] {
        m_terminal.Receive(1, 2000);
        EXPECT_TRUE(m_terminal.Send("new"));
    });
    unsigned char request[] = {'?'};
    unsigned char answer[3] = {};
    short requestLength = 1;
    short answerLength = 3;
    EXPECT_TRUE(m_device.SendReceiveData(request, requestLength, answer, answerLength));
    peer.join();
    ASSERT_EQ(answerLength, 3);
    // Three bytes are asked for and three stale ones were waiting, so without the emptying the
    // answer would read "old".
    EXPECT_EQ(std::string(reinterpret_cast<char*>(answer), 3), "new");
}

TEST_F(SerialExchange, OpenTwiceKeepsThePortAndAClosedDeviceRefuses)
{
    EXPECT_TRUE(m_device.Open(1));
    EXPECT_TRUE(m_device.IsDeviceOpen());
    // Since the port stays with the original, the end of the copy can't close it.
    const CCOMDevice copy(m_device);   // the copy has the settings, not the port
    EXPECT_FALSE(copy.IsDeviceOpen());

    m_device.Close();
    EXPECT_FALSE(m_device.IsDeviceOpen());
    unsigned char request[] = {'?'};
    unsigned char answer[1];
    short requestLength = 1;
    short answerLength = 1;
    // A closed device refuses and sets both lengths to 0, so the untouched answer buffer is not
    // taken for data.
    EXPECT_FALSE(m_device.SendReceiveData(request, requestLength, answer, answerLength));
    EXPECT_EQ(requestLength, 0);
    EXPECT_EQ(answerLength, 0);
}

TEST_F(SerialSettings, APortThatCannotBeOpenedLeavesTheDeviceClosed)
{
    Set("DEVICE", "/nonexistent/ttyQ9");
    CCOMDevice device;
    EXPECT_FALSE(device.Open(1));
    EXPECT_FALSE(device.IsDeviceOpen());
    // A byte size the line cannot take fails the open as well.
    PseudoTerminal terminal;
    Set("DEVICE", terminal.TerminalPath().c_str());
    // The settings accept 4, but a POSIX terminal line knows only 5 to 8 bits, so the failure
    // comes when the line is set up and not when the key is read.
    Set("BYTESIZE", "4");
    // The same device is tried again after its first failure, and must once more end up closed
    // though this terminal exists.
    EXPECT_FALSE(device.Open(1));
    EXPECT_FALSE(device.IsDeviceOpen());
}

}
