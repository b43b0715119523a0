// A pseudo-terminal pair for the tests of serial devices: the device opens the terminal
// side as its port, the test is the peer on the master side.
#pragma once
#include <string>

namespace testsupport {

class PseudoTerminal
{
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // The terminal side's device; empty when no pair could be made.
    const std::string& TerminalPath() const { return m_terminal; }

    // What the device sent, waiting at most `milliseconds` for `count` bytes.
    std::string Receive(std::size_t count, int milliseconds);
    // Sends the bytes whole, waiting while the terminal's input is full; false when the
    // terminal side is gone.
    bool Send(const std::string& bytes);
    // True when no process holds the terminal side open any more (it hung up), waiting at
    // most `milliseconds` for that.
    bool WaitForHangUp(int milliseconds);

    // A device empties its input when it opens its port, and bytes sent before that are
    // lost: WatchForFlush, called before the device is told to open, lets WaitForFlush
    // see that moment (waiting at most `milliseconds`). What the device sends meanwhile
    // is not kept.
    void WatchForFlush();
    bool WaitForFlush(int milliseconds);

private:
    int m_master = -1;
    std::string m_terminal;
};

}
