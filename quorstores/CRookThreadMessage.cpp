// The thread message record: its stream form, and exact reads and writes on descriptors.
#include "quorstores/CRookThreadMessage.h"

#include <archive/CArchiveException.h>
#include <archive/Reader.h>
#include <archive/Writer.h>
#include <text/CaseRules.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <span>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Text length prefixes of the stored formats.
constexpr std::uint8_t LongText = 0xFF;
constexpr std::uint16_t WideText = 0xFFFE;
constexpr std::uint16_t VeryLongText = 0xFFFF;

// A page of a pipe that a write may leave partly filled before it starts a new one.
constexpr std::size_t PipePage = 4096;

void Refuse()
{
    throw CArchiveException(CArchiveException::Cause::BadFormat);
}

bool ReadExact(int descriptor, std::uint8_t* into, std::size_t count)
{
    while (count > 0) {
        const ssize_t got = ::read(descriptor, into, count);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        into += got;
        count -= static_cast<std::size_t>(got);
    }
    return true;
}

// Appends `count` bytes read from the descriptor to the image.
bool ReadInto(int descriptor, std::vector<std::uint8_t>& image, std::size_t count)
{
    const std::size_t start = image.size();
    image.resize(start + count);
    return ReadExact(descriptor, image.data() + start, count);
}

std::uint32_t LittleEndian(const std::uint8_t* bytes, std::size_t count)
{
    std::uint32_t value = 0;
    for (std::size_t i = count; i-- > 0;)
        value = value << 8 | bytes[i];
    return value;
}

// Reads one text from the descriptor, its prefix and characters only.
bool ReadText(int descriptor, std::string& text)
{
    std::vector<std::uint8_t> image;
    bool wide = false;
    std::uint64_t length = 0;
    for (;;) {
        if (!ReadInto(descriptor, image, 1))
            return false;
        if (image.back() != LongText) {
            length = image.back();
            break;
        }
        if (!ReadInto(descriptor, image, 2))
            return false;
        const auto second = static_cast<std::uint16_t>(LittleEndian(&image.back() - 1, 2));
        if (second == WideText) {
            if (wide)
                return false;
            wide = true;
            continue;
        }
        if (second != VeryLongText) {
            length = second;
            break;
        }
        if (!ReadInto(descriptor, image, 4))
            return false;
        length = LittleEndian(&image.back() - 3, 4);
        break;
    }
    if (length > CRookThreadMessage::MaxTextLength)
        return false;
    if (!ReadInto(descriptor, image, static_cast<std::size_t>(length) * (wide ? 2 : 1)))
        return false;
    archive::Reader reader(image);
    text = reader.ReadText();
    return true;
}

// SIGPIPE is held back while a record is written: a pipe without reader makes the write
// fail with EPIPE instead of ending the program. A signal the write raised is taken
// back, so that nothing else sees it.
class PipeSignalGuard
{
public:
    PipeSignalGuard()
    {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        m_wasPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_previous);
    }
    ~PipeSignalGuard()
    {
        if (!m_wasPending) {
            sigset_t pending;
            sigpending(&pending);
            if (sigismember(&pending, SIGPIPE) == 1) {
                const timespec none{0, 0};
                while (sigtimedwait(&m_pipe, nullptr, &none) < 0 && errno == EINTR) {
                }
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
    PipeSignalGuard(const PipeSignalGuard&) = delete;
    PipeSignalGuard& operator=(const PipeSignalGuard&) = delete;

private:
    sigset_t m_pipe;
    sigset_t m_previous;
    bool m_wasPending = false;
};

// Writes what it can; the count written, or -1 on an error other than a full pipe.
ssize_t WriteSome(int descriptor, const std::uint8_t* bytes, std::size_t count)
{
    for (;;) {
        const ssize_t written = ::write(descriptor, bytes, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return 0;
        return written;
    }
}

bool Image(const CRookThreadMessage& message, std::vector<std::uint8_t>& image)
{
    try {
        archive::Writer writer;
        message.Serialize(writer);
        image = writer.TakeBytes();
        return true;
    } catch (const CArchiveException&) {
        return false;
    }
}

}

void CRookThreadMessage::Serialize(archive::Writer& out) const
{
    if (m_strChannel.size() > MaxTextLength || m_strProcedure.size() > MaxTextLength
        || m_data.size() > static_cast<std::size_t>(MaxDataLength))
        Refuse();
    out.WriteText(m_strChannel);
    out.WriteText(m_strProcedure);
    out.WriteInt32(static_cast<std::int32_t>(m_data.size()));
    out.WriteBytes(m_data);
}

void CRookThreadMessage::Serialize(archive::Reader& in)
{
    m_strChannel = in.ReadText();
    m_strProcedure = in.ReadText();
    if (m_strChannel.size() > MaxTextLength || m_strProcedure.size() > MaxTextLength)
        Refuse();
    const std::int32_t length = in.ReadInt32();
    if (length < 0 || length > MaxDataLength)
        Refuse();
    in.ExpectElements(static_cast<std::uint64_t>(length), 1);
    m_data = in.ReadBytes(static_cast<std::size_t>(length));
}

int CRookThreadMessage::WriteData(int descriptor) const
{
    std::vector<std::uint8_t> image;
    if (!Image(*this, image))
        return 0;
    PipeSignalGuard guard;
    std::size_t done = 0;
    while (done < image.size()) {
        const ssize_t written = WriteSome(descriptor, image.data() + done, image.size() - done);
        if (written < 0)
            return 0;
        if (written == 0) {
            // A pipe whose write end does not block is full: wait for its reader.
            pollfd room{descriptor, POLLOUT, 0};
            if (::poll(&room, 1, -1) < 0 && errno != EINTR)
                return 0;
            if (room.revents & (POLLERR | POLLHUP | POLLNVAL))
                return 0;
            continue;
        }
        done += static_cast<std::size_t>(written);
    }
    return 1;
}

int CRookThreadMessage::WriteDataNoWait(int descriptor) const
{
    std::vector<std::uint8_t> image;
    if (!Image(*this, image))
        return 0;
    // The pipe's room: its size less what waits in it, less a page that a write may
    // leave partly filled.
    const int capacity = ::fcntl(descriptor, F_GETPIPE_SZ);
    int waiting = 0;
    if (capacity <= 0 || ::ioctl(descriptor, FIONREAD, &waiting) != 0 || waiting < 0)
        return 0;
    if (static_cast<std::size_t>(waiting) + image.size() + PipePage
        > static_cast<std::size_t>(capacity))
        return 0;
    PipeSignalGuard guard;
    const ssize_t written = WriteSome(descriptor, image.data(), image.size());
    if (written <= 0)
        return 0;
    return static_cast<std::size_t>(written) == image.size() ? 1 : -1;
}

int CRookThreadMessage::ReadData(int descriptor)
{
    if (!ReadText(descriptor, m_strChannel) || !ReadText(descriptor, m_strProcedure))
        return 0;
    std::uint8_t count[4];
    if (!ReadExact(descriptor, count, sizeof count))
        return 0;
    const auto length = static_cast<std::int32_t>(LittleEndian(count, 4));
    if (length < 0 || length > MaxDataLength)
        return 0;
    m_data.assign(static_cast<std::size_t>(length), 0);
    return ReadExact(descriptor, m_data.data(), m_data.size()) ? 1 : 0;
}

bool CRookThreadMessage::IsProcedureName(const std::string& name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return text::IsAlphaNumeric(c) || c == '_' || c == '.';
    });
}
