// The privileged roles' secret material from the machine's key store.
#include "RoleSecrets_p.h"

#include <registry/Registry.h>

#include <algorithm>

namespace gatehouse {

namespace {

constexpr std::size_t TableLength = 10;
constexpr const char* DefaultTables[3] = {"k7#Qz!m2Rw", "T9$vx&4Lp@", "e3*Hn+8Yd%"};
constexpr std::uint32_t DefaultUserHashStart = 0x5A3C96E1u;

// The accepted characters are codes 33 to 126, so blanks and control characters fail. Bytes above
// 127 fail whether char is signed or not.
bool IsTable(const std::string& text)
{
    return text.size() == TableLength
           && std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 127; });
}

// The first query asks for type and size only, so that unsuitable values are refused before a
// buffer is made. On failure the caller's text is left unchanged.
bool ReadText(HKEY key, const char* name, std::string& value)
{
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    if (registry::QueryValue(key, name, &type, nullptr, &size) != registry::Success
        || type != REG_SZ || size == 0 || size > 64)
        return false;
    std::string buffer(size, '\0');
    if (registry::QueryValue(key, name, &type, reinterpret_cast<std::uint8_t*>(buffer.data()),
                             &size)
        != registry::Success)
        return false;
    // The second query may report another size than the first, hence the bound. Trailing
    // terminators are then removed: 10 characters stored with one terminator give size 11 and end
    // as the 10 that IsTable requires.
    buffer.resize(std::min<std::size_t>(size, buffer.size()));
    while (!buffer.empty() && buffer.back() == '\0')
        buffer.pop_back();
    value = buffer;
    return true;
}

}

RoleSecrets LoadRoleSecrets()
{
    RoleSecrets secrets;
    // Defaults are set first, so the early return gives a complete set and each value falls back
    // alone: with a malformed PasswordTable2, tables 1 and 3 can still come from the store.
    for (std::size_t i = 0; i < secrets.passwordTables.size(); ++i)
        secrets.passwordTables[i] = DefaultTables[i];
    secrets.userHashStart = DefaultUserHashStart;
    HKEY key = 0;
    if (registry::OpenKey(HKEY_LOCAL_MACHINE, RoleSecretsKey, KEY_QUERY_VALUE, key)
        != registry::Success)
        return secrets;
    for (std::size_t i = 0; i < secrets.passwordTables.size(); ++i) {
        std::string table;
        const std::string name = "PasswordTable" + std::to_string(i + 1);
        if (ReadText(key, name.c_str(), table) && IsTable(table))
            secrets.passwordTables[i] = table;
    }
    std::uint32_t type = 0;
    std::uint32_t start = 0;
    // The size goes in as the room available and comes back as the bytes stored. The number is
    // read into a local, so a value of wrong type or size never reaches the result.
    std::uint32_t size = sizeof(start);
    if (registry::QueryValue(key, "UserHashStart", &type, reinterpret_cast<std::uint8_t*>(&start),
                             &size)
            == registry::Success
        && type == REG_DWORD && size == sizeof(start))
        secrets.userHashStart = start;
    registry::CloseKey(key);
    return secrets;
}

}
