// The runtime's side of the Z library's kept connection: the library keeps the first
// connection a command runs on, so a connection given to it tells the library when it goes.
#pragma once

class sRuntimeHost;
class sSqlManager;

namespace zlink {

// Called as a connection is deleted, on any thread: when the Z library was given it, the
// library forgets it (if it is the one the library kept).
void ConnectionGoes(sRuntimeHost& host, const sSqlManager* connection);

}
