// Lost links to the server end the program with one message.
#include "quordata/FatalDBError.h"

#include "quordata/ProgramEnd.h"

#include <ui/MessageBox.h>

#include <odbc/CDBException.h>

#include <atomic>
#include <exception>

namespace {

// Set before the message is shown, so that handlers running meanwhile (the box's own
// event loop, other threads) see it.
std::atomic<bool> fatalShown{false};
// A worker thread's own connection: its lost link ends only that thread's work.
thread_local bool linkIsLocal = false;

[[noreturn]] void RaiseAgain(const CDBException& e)
{
    if (std::current_exception())
        throw;
    throw e;
}

}

void FatalDBError(const CDBException& e)
{
    if (fatalShown.load())
        RaiseAgain(e);
    if (!e.m_connectionLost)
        return;
    if (linkIsLocal)
        RaiseAgain(e);
    if (fatalShown.exchange(true))
        RaiseAgain(e);
    ui::MessageBox(nullptr, e.m_strError + e.m_strStateNativeOrigin, nullptr,
                   MB_SYSTEMMODAL | MB_ICONERROR);
    quordata::EndProgram();
    // Only a replaced ending returns: the caller's operation is abandoned all the same.
    RaiseAgain(e);
}

namespace quordata {

bool IsFatalErrorShown()
{
    return fatalShown.load();
}

LocalLostLink::LocalLostLink() : m_before(linkIsLocal)
{
    linkIsLocal = true;
}

LocalLostLink::~LocalLostLink()
{
    linkIsLocal = m_before;
}

void ResetLostLinkReport()
{
    fatalShown = false;
    SetEndProgramFunction({});
}

}
