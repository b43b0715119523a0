// Cancelling, from another thread, what a statement's session runs on the server.
#pragma once
#include <odbc/Odbc.h>

#include <memory>

class CDatabase;

namespace odbc {

// SQLCancel from a thread other than the statement's own changes the driver manager's state
// of the handle while its owner may be using it: the owner's next call on it then fails as
// out of sequence, or worse. This asks the server instead, through a session of its own
// opened with the statement's connect text: the server cancels what the statement's session
// is running at that moment (the owner gets SQLSTATE 57014) and ignores a cancel that finds
// it between two statements. The handle is never touched.
class RemoteCancel
{
public:
    RemoteCancel();
    ~RemoteCancel();
    RemoteCancel(const RemoteCancel&) = delete;
    RemoteCancel& operator=(const RemoteCancel&) = delete;

    // Opens the session that sends the cancel for `statement`, a live odbc::Statement on a
    // PostgreSQL connection; false for any other handle or when the session does not open.
    // Never raises.
    bool Prepare(SQLHSTMT statement);
    // Sends the cancel prepared; false when it was not sent. Never raises.
    bool Send();

private:
    std::unique_ptr<CDatabase> m_session;
    int m_backend = 0;
};

}
