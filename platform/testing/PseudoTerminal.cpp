// The pseudo-terminal peer of serial device tests.
#include "testing/PseudoTerminal.h"

#include <chrono>
#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace testsupport {
namespace {

// Plays the device at the far end of a serial line by holding the master of a pseudo-terminal,
// while the tested code opens the terminal side. Receiving and the two waits run against a
// steady-clock deadline; Send has none. WatchForFlush must come before the flush that WaitForFlush
// is to report, because it switches the master to packet mode, which WaitForFlush ends.
int MillisecondsUntil(std::chrono::steady_clock::time_point end)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    // Never negative, because poll takes a negative timeout as a wait without end.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}

PseudoTerminal::PseudoTerminal()
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    // The terminal side can be opened only after grantpt and unlockpt; if a step fails, m_terminal
    // stays empty.
    if (m_master >= 0 && ::grantpt(m_master) == 0 && ::unlockpt(m_master) == 0)
        if (const char* name = ::ptsname(m_master))
            m_terminal = name;
}

PseudoTerminal::~PseudoTerminal()
{
    if (m_master >= 0)
        ::close(m_master);
}

// Returns what has come by the deadline, which may be less than count. It may also be more, since
// a read takes up to 256 bytes: with 10 waiting, a count of 4 can return all 10.
std::string PseudoTerminal::Receive(std::size_t count, int milliseconds)
{
    std::string received;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (received.size() < count) {
        const int left = MillisecondsUntil(end);
        if (left <= 0)
            break;
        pollfd wait{m_master, POLLIN, 0};
        if (::poll(&wait, 1, left) <= 0)
            break;
        char buffer[256];
        const ssize_t got = ::read(m_master, buffer, sizeof buffer);
        if (got <= 0)
            break;
        received.append(buffer, static_cast<std::size_t>(got));
    }
    return received;
}

bool PseudoTerminal::Send(const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes; done marks where the next one continues.
        const ssize_t written = ::write(m_master, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

bool PseudoTerminal::WaitForHangUp(int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        // No events are requested, because poll reports POLLHUP regardless. The state is tested
        // before the deadline, so a timeout of 0 still looks once.
        pollfd wait{m_master, 0, 0};
        if (::poll(&wait, 1, 0) == 1 && (wait.revents & POLLHUP))
            return true;
        if (MillisecondsUntil(end) <= 0)
            return false;
        ::usleep(5000);
    }
}


void PseudoTerminal::WatchForFlush()
{
    int on = 1;
    ::ioctl(m_master, TIOCPKT, &on);
}

bool PseudoTerminal::WaitForFlush(int milliseconds)
{
    // In packet mode every read of the master starts with a status byte; the terminal
    // side's flush of its input shows as one with TIOCPKT_FLUSHREAD.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    bool flushed = false;
    while (!flushed) {
        const int left = MillisecondsUntil(end);
        if (left <= 0)
            break;
        // POLLPRI signals a pending status byte in packet mode.
        pollfd wait{m_master, POLLIN | POLLPRI, 0};
        if (::poll(&wait, 1, left) <= 0)
            break;
        unsigned char packet[512];
        const ssize_t got = ::read(m_master, packet, sizeof packet);
        // TIOCPKT_DATA is zero and marks ordinary data; such packets are dropped here and do not
        // reach a later Receive.
        if (got > 0 && packet[0] != TIOCPKT_DATA && (packet[0] & TIOCPKT_FLUSHREAD))
            flushed = true;
        else if (got <= 0)
            ::usleep(2000);   // hung up until the terminal side opens
    }
    // Switched off after a timeout too, so that later reads carry no status byte.
    int off = 0;
    ::ioctl(m_master, TIOCPKT, &off);
    return flushed;
}
}
