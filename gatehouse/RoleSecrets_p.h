// The machine's secret material of the privileged roles: the three password tables and the
// start value of the user hash, read from the machine's key store with defaults of ours.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace gatehouse {

// The key under HKEY_LOCAL_MACHINE and its values: PasswordTable1 to PasswordTable3
// (texts of exactly 10 printable characters) and UserHashStart (a 32-bit number).
inline constexpr char RoleSecretsKey[] = "SOFTWARE\\Quor\\Gatehouse";

struct RoleSecrets
{
    std::array<std::string, 3> passwordTables;
    std::uint32_t userHashStart = 0;
};

// Read at each call, so that every program of the machine derives the same passwords from
// the store as it stands; a value that is missing or malformed keeps its default.
RoleSecrets LoadRoleSecrets();

}
