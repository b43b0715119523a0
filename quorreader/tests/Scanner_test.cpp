// The scanner plug-in loaded as the runtime loads it, with scanners on pseudo-terminal
// pairs: its commands, the block length of a channel's section, records announced whole
// to the application, typing into the focused window, and stopping while nobody reads.
#include <quorstores/CExternDLL.h>
#include <quorstores/CRookDataEvent.h>
#include <quorstores/CRookThreadMessage.h>

#include <waypoint/ProfilePaths.h>

#include <testing/PseudoTerminal.h>
#include <testing/TestEnvironment.h>
#include <text/Format.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>

namespace {

using testsupport::PseudoTerminal;

// InitWaypoint appends to the process's search list: without the reset, a case after the
// first would write its settings into the folders of the first, which are gone.
const bool WaypointReset = testsupport::AddTestReset(waypoint::ResetProcessState);

// The gap without a byte that ends a block. A peer that is slow under load still sends
// its block whole well within it.
constexpr const char* AnswerTimeout = "1000";
constexpr int WaitMilliseconds = 20000;

// What the application receives: each announced record as ReadData gives it, and the
// closings of read ends.
class Receiver : public QObject
{
public:
    struct Announcement
    {
        int channel = 0;
        int readEnd = -1;
        int result = 0;
        CRookThreadMessage record;
    };

    Receiver() { QCoreApplication::instance()->installEventFilter(this); }
    ~Receiver() override { QCoreApplication::instance()->removeEventFilter(this); }

    std::vector<Announcement> m_announcements;
    std::vector<int> m_closedReadEnds;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == QCoreApplication::instance()
            && event->type() == CRookDataEvent::EventType) {
            const auto* data = static_cast<CRookDataEvent*>(event);
            Announcement announcement;
            announcement.channel = data->Channel();
            announcement.readEnd = data->ReadEnd();
            announcement.result = announcement.record.ReadData(data->ReadEnd());
            m_announcements.push_back(std::move(announcement));
            return true;
        }
        if (watched == QCoreApplication::instance()
            && event->type() == CRookDataEndEvent::EventType()) {
            m_closedReadEnds.push_back(static_cast<CRookDataEndEvent*>(event)->ReadEnd());
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

bool WaitFor(const std::function<bool()>& done, int milliseconds = WaitMilliseconds)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class ScannerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(InitWaypoint(nullptr, "scanner.ini"), 1);
        m_reader = std::make_unique<CExternDLL>("QuorReader.dll");
        ASSERT_TRUE(m_reader->IsOpened()) << m_reader->GetLastErrorText();
    }
    void TearDown() override
    {
        m_reader.reset();   // stops every channel
        QCoreApplication::sendPostedEvents();
        for (int channel : m_channels) {
            const std::string section = text::Format("SCANNER%d", channel);
            WritePrivateProfileStringPP(section.c_str(), nullptr, nullptr);
            WritePrivateProfileStringPP(text::Format("COM%d", channel).c_str(), nullptr,
                                        nullptr);
        }
    }

    // A scanner on channel `channel` (port `channel`) at the terminal side of `terminal`;
    // a null receive length leaves the key out.
    void Connect(int channel, PseudoTerminal& terminal, const char* receiveLength)
    {
        ASSERT_FALSE(terminal.TerminalPath().empty()) << "no pseudo-terminal";
        terminal.WatchForFlush();
        m_channels.push_back(channel);
        const std::string section = text::Format("SCANNER%d", channel);
        const std::string port = text::Format("COM%d", channel);
        ASSERT_EQ(
            WritePrivateProfileStringPP(section.c_str(), "PORT", std::to_string(channel).c_str()),
            1);
        WritePrivateProfileStringPP(section.c_str(), "RECV_LEN", receiveLength);
        ASSERT_EQ(
            WritePrivateProfileStringPP(port.c_str(), "DEVICE", terminal.TerminalPath().c_str()),
            1);
        ASSERT_EQ(WritePrivateProfileStringPP(port.c_str(), "TIMEOUT_WAIT_ANSWER", AnswerTimeout),
                  1);
    }

    // Starts a channel and waits until its port is open and emptied, so that what the
    // peer sends from then on is read.
    void Start(const std::string& command, PseudoTerminal& terminal)
    {
        ASSERT_EQ(Command(command.c_str()), 0);
        ASSERT_TRUE(terminal.WaitForFlush(WaitMilliseconds)) << "the port did not open";
    }

    int Command(const char* command)
    {
        std::string text = command ? command : "";
        return m_reader->ExecFunc("initscanner", nullptr, command ? text.data() : nullptr,
                                  nullptr, nullptr, nullptr);
    }

    std::unique_ptr<CExternDLL> m_reader;
    std::vector<int> m_channels;
};

TEST_F(ScannerTest, Commands)
{
    // The ports do not open (every channel here reads port 1, whose device does not
    // exist): each thread ends at once, its channel stays taken until dropped.
    m_channels.push_back(1);
    ASSERT_EQ(WritePrivateProfileStringPP(
                  "COM1", "DEVICE", (testsupport::ProcessFolder() + "no-such-port").c_str()),
              1);
    struct Case
    {
        const char* command;
        int result;
    };
    const Case cases[] = {
        {"start,OnScan,1", 0},
        {"START,OnScan,1", -1},        // the channel is taken
        {"DROP,1", 0},
        {"  START , OnScan , 1 ", 0},  // fields are trimmed
        {"START,Other,01", -1},        // the same number
        {"START,OnScan", -1},
        {"START,OnScan,2,extra", 0},   // fields beyond are ignored
        {"KEYBOARD", -1},
        {"Keyboard,3", 0},
        {"KEYBOARD,3", -1},
        {"SCAN,4", -1},
        {"", -1},
        {nullptr, -1},
        {"DROP,77", 0},
        {"DROP,x", 0},                 // channel 0, which is not started
        // Only a name: the runtime splices it into the call it runs.
        {"START,On Scan,5", -1},
        {"START,x};drop table t;{,5", -1},
        {"START,,5", -1},
        {"START,Приём_1.Код,5", 0},
        {"DROP", 0},
        {"START,OnScan,1", 0},         // every channel was dropped
        {"KEYBOARD,3", 0},
        {"DROP", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command ? c.command : "(null)");
        EXPECT_EQ(Command(c.command), c.result);
    }
    const auto preClose = reinterpret_cast<int (*)()>(m_reader->GetNonRegFun("PreCloseDLL"));
    ASSERT_NE(preClose, nullptr);
    EXPECT_EQ(preClose(), 0);
    // The plug-in shows nothing of its own beside its entry points (here its device's
    // read, CScannerDevice::SendReceiveData).
    EXPECT_FALSE(m_reader->IsFunExist("_ZN14CScannerDevice15SendReceiveDataEPhRsS0_S1_"));
    EXPECT_TRUE(m_reader->IsFunExist("initscanner"));
    EXPECT_TRUE(m_reader->IsFunExist("QuorVersionTable_QuorReader"));
}

TEST_F(ScannerTest, ReadsTheBlockLengthOfItsSection)
{
    struct Case
    {
        const char* receiveLength;   // null: no key
        std::size_t first;
    };
    const Case cases[] = {{nullptr, 13}, {"5000", 4095}, {"4096", 4096}, {" 20 ", 20}};
    int channel = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.receiveLength ? c.receiveLength : "(absent)");
        PseudoTerminal terminal;
        Connect(++channel, terminal, c.receiveLength);
        Receiver receiver;
        Start(text::Format("START,OnScan,%d", channel), terminal);
        // Five bytes more than a block: a whole block, then a block of what is left.
        std::string sent;
        for (std::size_t i = 0; i < c.first + 5; ++i)
            sent.push_back(static_cast<char>('0' + i % 10));
        ASSERT_TRUE(terminal.Send(sent));
        ASSERT_TRUE(WaitFor([&] { return receiver.m_announcements.size() >= 2; }));
        const auto& first = receiver.m_announcements[0];
        ASSERT_EQ(first.result, 1);
        EXPECT_EQ(first.record.m_data.size(), c.first);
        EXPECT_EQ(first.channel, channel);
        EXPECT_EQ(first.record.m_strChannel, text::Format("SCANNER%d", channel));
        EXPECT_EQ(first.record.m_strProcedure, "OnScan");
        const auto& second = receiver.m_announcements[1];
        ASSERT_EQ(second.result, 1);
        EXPECT_EQ(std::string(second.record.m_data.begin(), second.record.m_data.end()),
                  sent.substr(c.first));
        EXPECT_EQ(Command(text::Format("DROP,%d", channel).c_str()), 0);
    }
}

TEST_F(ScannerTest, AChannelWithoutABlockLengthReadsNothing)
{
    PseudoTerminal terminal;
    Connect(20, terminal, "0");
    Receiver receiver;
    Start("START,OnScan,20", terminal);
    ASSERT_TRUE(terminal.Send("4600000000017"));
    EXPECT_FALSE(WaitFor([&] { return !receiver.m_announcements.empty(); }, 1500));
    EXPECT_EQ(Command("DROP,20"), 0);
}

TEST_F(ScannerTest, ABlockArrivesWholeWithItsZeroBytesHoweverSlowlyItComes)
{
    PseudoTerminal terminal;
    Connect(21, terminal, "5");
    Receiver receiver;
    Start("START,Приём,21", terminal);
    const std::string block("1\0" "2\0" "3", 5);
    ASSERT_TRUE(terminal.Send(block));
    ASSERT_TRUE(WaitFor([&] { return receiver.m_announcements.size() >= 1; }));
    // A slow peer: byte after byte, each well within the gap that ends a block.
    for (char byte : std::string("ab\0cd", 5)) {
        ASSERT_TRUE(terminal.Send(std::string(1, byte)));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(WaitFor([&] { return receiver.m_announcements.size() >= 2; }));
    ASSERT_EQ(receiver.m_announcements[0].result, 1);
    EXPECT_EQ(receiver.m_announcements[0].record.m_data,
              std::vector<std::uint8_t>(block.begin(), block.end()));
    EXPECT_EQ(receiver.m_announcements[0].record.m_strProcedure, "Приём");
    ASSERT_EQ(receiver.m_announcements[1].result, 1);
    EXPECT_EQ(receiver.m_announcements[1].record.m_data,
              (std::vector<std::uint8_t>{'a', 'b', 0, 'c', 'd'}));
    // The read end closes behind the last record, once the channel is dropped.
    const int readEnd = receiver.m_announcements[0].readEnd;
    EXPECT_EQ(Command("DROP,21"), 0);
    ASSERT_TRUE(WaitFor([&] { return !receiver.m_closedReadEnds.empty(); }));
    EXPECT_EQ(receiver.m_closedReadEnds, std::vector<int>{readEnd});
    EXPECT_EQ(receiver.m_announcements.size(), 2u);
    EXPECT_EQ(::fcntl(readEnd, F_GETFD), -1);
}

TEST_F(ScannerTest, AKeyboardChannelTypesIntoTheFocusedWindow)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QLineEdit;
    auto* second = new QLineEdit;
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    first->setFocus();
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == first; }));

    PseudoTerminal terminal;
    Connect(22, terminal, "8");
    Start("KEYBOARD,22", terminal);
    // Letters as they were sent, whatever case; the block ends at its zero byte.
    ASSERT_TRUE(terminal.Send(std::string("A1b\0xyz!", 8)));
    ASSERT_TRUE(WaitFor([&] { return first->text() == QStringLiteral("A1b"); }));
    // Tab goes to the next control; Cyrillic comes out in its own letters.
    ASSERT_TRUE(terminal.Send("Q\tКод12\0"));
    ASSERT_TRUE(WaitFor([&] { return second->text() == QStringLiteral("Код12"); }));
    EXPECT_EQ(first->text(), QStringLiteral("A1bQ"));
    EXPECT_EQ(Command("DROP,22"), 0);
}

TEST_F(ScannerTest, DropEndsWhileNobodyReadsAndOnlyWholeRecordsAreAnnounced)
{
    PseudoTerminal terminal;
    Connect(23, terminal, "4000");
    Receiver receiver;
    Start("START,OnScan,23", terminal);
    // Far more than the channel's pipe holds, while the application reads nothing.
    const int blocks = 40;
    for (int i = 0; i < blocks; ++i)
        ASSERT_TRUE(terminal.Send(std::string(4000, static_cast<char>('A' + i % 26))));
    // The last block has been taken from the port (the peer's queue is empty) before the
    // channel is dropped; the application has not read a record meanwhile.
    EXPECT_EQ(Command("DROP,23"), 0);
    ASSERT_TRUE(WaitFor([&] { return !receiver.m_closedReadEnds.empty(); }));
    ASSERT_GT(receiver.m_announcements.size(), 0u);
    EXPECT_LT(receiver.m_announcements.size(), static_cast<std::size_t>(blocks));
    for (const auto& announcement : receiver.m_announcements) {
        ASSERT_EQ(announcement.result, 1);
        EXPECT_EQ(announcement.record.m_data.size(), 4000u);
    }
}

TEST_F(ScannerTest, UnloadingThePluginStopsEveryChannel)
{
    PseudoTerminal first;
    PseudoTerminal second;
    Connect(24, first, "13");
    Connect(25, second, "13");
    Start("START,OnScan,24", first);
    Start("KEYBOARD,25", second);
    // Both ports are open: their terminals have not hung up.
    EXPECT_FALSE(first.WaitForHangUp(0));
    EXPECT_FALSE(second.WaitForHangUp(0));
    m_reader.reset();
    EXPECT_TRUE(first.WaitForHangUp(WaitMilliseconds));
    EXPECT_TRUE(second.WaitForHangUp(WaitMilliseconds));
}

}
