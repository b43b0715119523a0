// The first call of every handler of a database exception: when the link to the server is
// gone, one message is shown and the program ends, since no later statement could succeed.
#pragma once

class CDBException;

// Returns at once unless the exception reports a lost link. A lost link (on a connection
// that was open; a failed connect is an ordinary error) shows the error and state texts
// once and ends the program. Once that has happened, every later call, whatever its
// exception, raises again instead of returning, so that no caller reports an error twice
// while the program ends.
void FatalDBError(const CDBException& e);

namespace quordata {
// While it lives, a lost link on the calling thread is that thread's failure only: the
// exception goes up to its caller, no message is shown and the program goes on (a worker
// thread on a connection of its own).
class LocalLostLink
{
public:
    LocalLostLink();
    ~LocalLostLink();
    LocalLostLink(const LocalLostLink&) = delete;
    LocalLostLink& operator=(const LocalLostLink&) = delete;

private:
    bool m_before;
};
// True once a lost link has been reported; never reset, but for tests.
bool IsFatalErrorShown();
// For tests run in one process: no lost link reported yet, and the program's own ending.
void ResetLostLinkReport();
}
