// The places and checks the links between programs share: a folder of the user's own for
// sockets and signals, random tokens, and the user of the process at the other end.
#pragma once
#include <string>

namespace quorcore {

// A folder of mode 0700 owned by the effective user (never a link), under
// $XDG_RUNTIME_DIR, else under /tmp; made when missing. The path (as the OS takes it)
// ends with "/"; empty with `error` set to an errno when no safe folder can be had.
std::string PrivateRuntimeFolder(int& error);

// 32 hexadecimal digits from the system's random source.
std::string NewToken();

// True when the process at the other end of the connected local socket runs as the
// effective user of this one.
bool PeerIsThisUser(long long socketDescriptor);

// Compares two secrets in a time that does not depend on where they differ.
bool EqualSecrets(const std::string& left, const std::string& right);

}
