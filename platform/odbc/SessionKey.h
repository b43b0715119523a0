// What another thread needs to cancel a session's work on the server: the server's process
// number of the session and the connect text that opened it. Kept by an open connection and
// by each of its statements, for odbc::RemoteCancel.
#pragma once
#include <odbc/Odbc.h>

#include <cstdint>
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

// The connections open in the process, by their open serial. Closing a connection frees its
// statements' handles in the driver, which hands the values out again: a statement outliving
// its connection must not free the handle it once had.
void ConnectionOpened(std::uint64_t serial);
// Also forgets the keys of the statements of the connection's session `key`.
void ConnectionClosed(std::uint64_t serial, const SessionKey* key);
bool IsConnectionOpen(std::uint64_t serial);

}
