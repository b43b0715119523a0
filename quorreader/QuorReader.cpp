// The scanner plug-in: its commands, the table of channels, and one reader thread per
// channel that either types each block into the focused window or hands it to the runtime
// as a record in a pipe, announced by an event.
#include "quorreader/QuorReaderExports.h"

#include "CScannerDevice_p.h"

#include <quorstores/CRookDataEvent.h>
#include <quorstores/CRookThreadMessage.h>
#include <waypoint/ProfilePaths.h>

#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr short DefaultPort = 1;
constexpr short DefaultReceiveLength = 13;
constexpr int BufferSize = 4096;
// The room of a channel's pipe: records wait there until the main thread reads them.
constexpr int PipeSize = 64 * 1024;

// One started channel, until it is dropped (also after its thread has ended by itself).
struct CCOMThread
{
    int channel = -1;
    std::shared_ptr<std::atomic<bool>> stop;
    std::thread thread;
};

struct ChannelTable
{
    std::mutex mutex;
    std::vector<CCOMThread> channels;
};

ChannelTable& Channels()
{
    static ChannelTable table;
    return table;
}

// The channel ends after the read in progress; its thread finishes what it holds.
void Stop(CCOMThread& entry)
{
    entry.stop->store(true);
    if (entry.thread.joinable())
        entry.thread.join();
}

short ShortSetting(const std::string& section, const char* key, short absent)
{
    std::string value = GetPrivateProfileStringPP(section.c_str(), key, "");
    text::Trim(value);
    return value.empty() ? absent : static_cast<short>(std::atoi(value.c_str()));
}

// Events posted for the keyboard run this library's code on the main thread, possibly
// after the library was unloaded: once a keyboard channel started, the library stays.
void KeepLibraryLoaded()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Dl_info info{};
        if (::dladdr(reinterpret_cast<void*>(&initscanner), &info) && info.dli_fname)
            ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    });
}

// Types the characters into whatever window of the program has the focus when each one
// comes; nothing reaches another program, and no input is blocked meanwhile.
void TypeIntoFocus(const std::string& characters)
{
    for (char c : characters) {
        QWidget* target = QApplication::focusWidget();
        if (!target)
            return;
        int key = Qt::Key_unknown;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        QString text;
        if (c == '\r') {
            key = Qt::Key_Return;
            text = QStringLiteral("\r");
        } else if (c == '\t') {
            key = Qt::Key_Tab;
            text = QStringLiteral("\t");
        } else {
            text = ui::ToQString(std::string(1, c));
            const QChar character = text.at(0);
            if (character.unicode() < 0x100)
                key = character.toUpper().unicode();
            if (character.isUpper())
                modifiers = Qt::ShiftModifier;
        }
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(target, &press);
        if (QWidget* now = QApplication::focusWidget()) {
            QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
            QCoreApplication::sendEvent(now, &release);
        }
    }
}

void PostTyping(const unsigned char* block, int length)
{
    std::string characters;
    for (int i = 0; i < length && block[i] != 0; ++i)
        characters.push_back(static_cast<char>(block[i]));
    QCoreApplication* application = QCoreApplication::instance();
    if (characters.empty() || !qobject_cast<QApplication*>(application))
        return;
    QMetaObject::invokeMethod(
        application, [characters] { TypeIntoFocus(characters); }, Qt::QueuedConnection);
}

// The pipe of a procedure channel: the write end never blocks, the read end is the main
// thread's, closed only behind the channel's last announcement.
class ChannelPipe
{
public:
    explicit ChannelPipe(int channel) : m_channel(channel) { Open(); }
    ~ChannelPipe() { Close(); }
    ChannelPipe(const ChannelPipe&) = delete;
    ChannelPipe& operator=(const ChannelPipe&) = delete;

    bool IsOpen() const { return m_ends[1] >= 0; }

    // Writes the record and announces it when it went in whole. A record that does not
    // fit is dropped, so the thread never waits for the main thread, which may be waiting
    // for the thread to stop.
    void Hand(const CRookThreadMessage& record)
    {
        QCoreApplication* application = QCoreApplication::instance();
        if (!application || !IsOpen())
            return;
        const int written = record.WriteDataNoWait(m_ends[1]);
        if (written == 1) {
            QCoreApplication::postEvent(application, new CRookDataEvent(m_channel, m_ends[0]));
        } else if (written < 0) {
            // Part of a record went in: nothing may follow it on this pipe. The records
            // announced before it are read from the old one, the next go to a new one.
            Close();
            Open();
        }
    }

private:
    void Open()
    {
        if (::pipe2(m_ends, O_CLOEXEC) != 0) {
            m_ends[0] = m_ends[1] = -1;
            return;
        }
        ::fcntl(m_ends[1], F_SETFL, O_NONBLOCK);
        ::fcntl(m_ends[1], F_SETPIPE_SZ, PipeSize);
    }
    void Close()
    {
        if (m_ends[1] < 0)
            return;
        ::close(m_ends[1]);
        if (QCoreApplication* application = QCoreApplication::instance())
            QCoreApplication::postEvent(application,
                                        new CRookDataEndEvent(m_channel, m_ends[0]));
        else
            ::close(m_ends[0]);
        m_ends[0] = m_ends[1] = -1;
    }

    int m_channel;
    int m_ends[2] = {-1, -1};
};

void ReadChannel(int channel, bool keyboard, std::string procedure,
                 std::shared_ptr<std::atomic<bool>> stop)
{
    const std::string section = text::Format("SCANNER%d", channel);
    const short port = ShortSetting(section, "PORT", DefaultPort);
    short receiveLength = ShortSetting(section, "RECV_LEN", DefaultReceiveLength);
    if (receiveLength > BufferSize)
        receiveLength = BufferSize - 1;

    // The serial port watches its descriptor with socket notifiers, which need an event
    // dispatcher of the thread; making an event loop gives this thread one.
    const QEventLoop dispatcher;
    CScannerDevice device(*stop);
    if (!device.Open(port))
        return;
    std::unique_ptr<ChannelPipe> pipe;
    if (!keyboard) {
        pipe = std::make_unique<ChannelPipe>(channel);
        if (!pipe->IsOpen())
            return;
    }
    unsigned char block[BufferSize];
    while (!stop->load()) {
        std::fill(std::begin(block), std::end(block), 0);
        short requestLength = 0;
        short received = receiveLength;
        if (device.SendReceiveData(nullptr, requestLength, block, received) && received > 0) {
            if (keyboard) {
                PostTyping(block, received);
            } else {
                CRookThreadMessage record;
                record.m_strChannel = section;
                record.m_strProcedure = procedure;
                record.m_data.assign(block, block + received);
                pipe->Hand(record);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::vector<std::string> Fields(const char* command)
{
    std::vector<std::string> fields;
    std::string_view rest(command);
    for (;;) {
        const std::size_t comma = rest.find(',');
        fields.emplace_back(text::TrimView(rest.substr(0, comma)));
        if (comma == std::string_view::npos)
            return fields;
        rest.remove_prefix(comma + 1);
    }
}

std::int32_t Start(int channel, bool keyboard, const std::string& procedure)
{
    ChannelTable& table = Channels();
    std::lock_guard lock(table.mutex);
    if (std::any_of(table.channels.begin(), table.channels.end(),
                    [channel](const CCOMThread& entry) { return entry.channel == channel; }))
        return -1;
    if (keyboard)
        KeepLibraryLoaded();
    CCOMThread entry;
    entry.channel = channel;
    entry.stop = std::make_shared<std::atomic<bool>>(false);
    try {
        entry.thread = std::thread(ReadChannel, channel, keyboard, procedure, entry.stop);
    } catch (const std::system_error&) {
        return -1;
    }
    table.channels.push_back(std::move(entry));
    return 0;
}

std::int32_t Drop(const std::vector<std::string>& fields)
{
    ChannelTable& table = Channels();
    std::lock_guard lock(table.mutex);
    if (fields.size() == 1) {
        // Every channel is told first, so that they all finish their reads together.
        for (CCOMThread& entry : table.channels)
            entry.stop->store(true);
        for (CCOMThread& entry : table.channels)
            Stop(entry);
        table.channels.clear();
        return 0;
    }
    const int channel = std::atoi(fields[1].c_str());
    const auto found =
        std::find_if(table.channels.begin(), table.channels.end(),
                     [channel](const CCOMThread& entry) { return entry.channel == channel; });
    if (found != table.channels.end()) {
        Stop(*found);
        table.channels.erase(found);
    }
    return 0;
}

}

extern "C" {

std::int32_t initscanner(CDatabaseEx*, char* text, std::string*, QWidget*, PlugInValueCallback)
{
    if (!text || !*text)
        return -1;
    const std::vector<std::string> fields = Fields(text);
    const std::string& word = fields[0];
    if (text::EqualNoCase(word, "DROP"))
        return Drop(fields);
    if (text::EqualNoCase(word, "START")) {
        if (fields.size() < 3 || !CRookThreadMessage::IsProcedureName(fields[1]))
            return -1;
        return Start(std::atoi(fields[2].c_str()), false, fields[1]);
    }
    if (text::EqualNoCase(word, "KEYBOARD")) {
        if (fields.size() < 2)
            return -1;
        return Start(std::atoi(fields[1].c_str()), true, "KEYBOARD");
    }
    return -1;
}

int PreCloseDLL()
{
    char command[] = "DROP";
    return initscanner(nullptr, command, nullptr, nullptr, nullptr);
}

}
