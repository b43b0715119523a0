// What the permission library asks of the program that hosts it: the activation of an
// application role on every connection of the program.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// The request for a role: its name and state (the library always asks with state 1).
struct TAppRole
{
    std::string m_roleName;
    std::int32_t m_state = 1;
};

namespace gatehouse {

// Commands of a role request.
inline constexpr std::uint32_t PrivRoleCreate = 0;
inline constexpr std::uint32_t PrivRoleActivate = 1;

// Non-zero when the program did it on all its connections. The record lives only for the
// call. The handler runs on the caller's thread, inside the library's call.
using PrivRoleHandler = std::function<int(std::uint32_t command, const TAppRole& role)>;

// The host program registers its handler once; an empty one takes it away. Returns the
// previous handler.
PrivRoleHandler SetPrivRoleHandler(PrivRoleHandler handler);
// Asks the registered handler; 0 when none is registered.
int RequestPrivRole(std::uint32_t command, const TAppRole& role);

}
