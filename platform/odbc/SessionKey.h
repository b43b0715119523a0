// What another thread needs to cancel a session's work on the server: the server's process
// number of the session and the connect text that opened it. Kept by an open connection and
// by each of its statements, for odbc::RemoteCancel.
#pragma once
#include <odbc/Odbc.h>

#include <memory>
#include <string>

namespace odbc::detail {

struct SessionKey
{
    SessionKey(int backend, std::string connect);
    ~SessionKey();
    SessionKey(const SessionKey&) = delete;
    SessionKey& operator=(const SessionKey&) = delete;

    const int backend;
    std::string connect;
};

// The statements' keys, by handle: set while an odbc::Statement owns the handle.
void RegisterStatement(SQLHSTMT statement, std::shared_ptr<const SessionKey> key);
void UnregisterStatement(SQLHSTMT statement);
std::shared_ptr<const SessionKey> FindStatement(SQLHSTMT statement);

}
