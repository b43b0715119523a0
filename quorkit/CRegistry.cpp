// The key wrapper over platform/registry.
#include "quorkit/CRegistry.h"

#include <cstring>

// Holds one open registry key at a time and runs every operation on it through the registry
// functions. Create and Open release the previous key before they fill m_hKey, and the destructor
// releases the last one. Most results pass through Keep, which stores them in m_lastResult for
// GetErrorStr and turns them into 1 or 0. A key therefore has to be opened or created before
// values are read or written.
CRegistry::CRegistry() = default;

CRegistry::CRegistry(HKEY root, const char* subKey, std::uint32_t access)
{
    Open(root, subKey, access);
}

CRegistry::~CRegistry()
{
    Close();
}

// Each call overwrites the stored result, so GetErrorStr must be asked before the next operation.
int CRegistry::Keep(registry::Result result)
{
    m_lastResult = result;
    return result == registry::Success ? 1 : 0;
}

int CRegistry::Create(HKEY root, const char* subKey, std::uint32_t access)
{
    Close();
    return Keep(registry::CreateKey(root, subKey ? subKey : "", access, m_hKey));
}

int CRegistry::Open(HKEY root, const char* subKey, std::uint32_t access)
{
    Close();
    return Keep(registry::OpenKey(root, subKey ? subKey : "", access, m_hKey));
}

int CRegistry::CreateClassesRoot(const char* subKey, std::uint32_t access)
{
    return Create(HKEY_CLASSES_ROOT, subKey, access);
}

int CRegistry::CreateCurUser(const char* subKey, std::uint32_t access)
{
    return Create(HKEY_CURRENT_USER, subKey, access);
}

int CRegistry::CreateLocalMashine(const char* subKey, std::uint32_t access)
{
    return Create(HKEY_LOCAL_MACHINE, subKey, access);
}

int CRegistry::CreateUsers(const char* subKey, std::uint32_t access)
{
    return Create(HKEY_USERS, subKey, access);
}

int CRegistry::OpenClassesRoot(const char* subKey, std::uint32_t access)
{
    return Open(HKEY_CLASSES_ROOT, subKey, access);
}

int CRegistry::OpenCurUser(const char* subKey, std::uint32_t access)
{
    return Open(HKEY_CURRENT_USER, subKey, access);
}

int CRegistry::OpenLocalMashine(const char* subKey, std::uint32_t access)
{
    return Open(HKEY_LOCAL_MACHINE, subKey, access);
}

int CRegistry::OpenUsers(const char* subKey, std::uint32_t access)
{
    return Open(HKEY_USERS, subKey, access);
}

// The result of closing is not recorded: the return value still tells how the last kept operation
// went, and its error text stays available. Zeroing the handle makes a second call harmless.
int CRegistry::Close()
{
    if (m_hKey) {
        registry::CloseKey(m_hKey);
        m_hKey = 0;
    }
    return m_lastResult == registry::Success ? 1 : 0;
}

void CRegistry::GetErrorStr(std::string& text) const
{
    text = registry::ResultText(m_lastResult);
}

int CRegistry::SetValue(const char* name, std::uint32_t type, const unsigned char* data,
                        std::uint32_t size)
{
    // Without a key nothing is attempted, and m_lastResult keeps the earlier operation's result.
    if (!m_hKey)
        return 0;
    return Keep(registry::SetValue(m_hKey, name ? name : "", type, data, size));
}

int CRegistry::SetValueStr(const char* name, const char* text)
{
    const char* value = text ? text : "";
    // The size counts the terminating zero, as REG_SZ data should: "abc" is stored with size 4.
    return SetValue(name, REG_SZ, reinterpret_cast<const unsigned char*>(value),
                    static_cast<std::uint32_t>(std::strlen(value) + 1));
}

int CRegistry::SetValueDWord(const char* name, std::uint32_t value)
{
    // The bytes are laid out lowest first whatever the machine's own order: 0x12345678 becomes 78
    // 56 34 12. ReadValueDWord puts them together in the same order.
    unsigned char bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    return SetValue(name, REG_DWORD, bytes, sizeof bytes);
}

int CRegistry::SetValueByte(const char* name, const unsigned char* data, std::uint32_t size)
{
    return SetValue(name, REG_BINARY, data, size);
}

int CRegistry::ReadValue(const char* name, std::uint32_t* type, unsigned char* data,
                         std::uint32_t* size)
{
    return Keep(registry::QueryValue(m_hKey, name ? name : "", type, data, size));
}

int CRegistry::ReadValueStr(const char* name, char* buffer, std::uint32_t* size)
{
    return ReadValue(name, nullptr, reinterpret_cast<unsigned char*>(buffer), size);
}

int CRegistry::ReadValueByte(const char* name, unsigned char* buffer, std::uint32_t* size)
{
    return ReadValue(name, nullptr, buffer, size);
}

int CRegistry::ReadValueDWord(const char* name, std::uint32_t& value)
{
    // Zeroed so that data shorter than four bytes leaves the high part of the number zero.
    unsigned char bytes[4] = {};
    std::uint32_t size = sizeof bytes;
    const int result = ReadValue(name, nullptr, bytes, &size);
    // On failure `value` is untouched, so a caller can preset a default. The top byte is widened
    // to unsigned before its shift, as shifting it as an int could reach the sign bit.
    if (result)
        value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16)
                | (static_cast<std::uint32_t>(bytes[3]) << 24);
    return result;
}

int CRegistry::ReadValueStr(const char* name, std::string& text)
{
    // Two queries: the first, without a buffer, asks for the size, and the second fetches the
    // data. If the first fails `text` keeps its content; if the second fails it is emptied.
    std::uint32_t size = 0;
    if (!ReadValue(name, nullptr, nullptr, &size))
        return 0;
    std::string buffer(size, '\0');
    if (!ReadValue(name, nullptr, reinterpret_cast<unsigned char*>(buffer.data()), &size)) {
        text.clear();
        return 0;
    }
    // The second query may report fewer bytes than the first.
    buffer.resize(size);
    // The terminating zero and anything a writer left behind it are not text.
    const std::size_t end = buffer.find('\0');
    if (end != std::string::npos)
        buffer.resize(end);
    text = std::move(buffer);
    return 1;
}

int CRegistry::DeleteKey(const char* subKey)
{
    return Keep(registry::DeleteKey(m_hKey, subKey ? subKey : ""));
}

int CRegistry::DeleteValue(const char* name)
{
    return Keep(registry::DeleteValue(m_hKey, name ? name : ""));
}

// Running out of items is the normal end and is recorded as success. Any other result stops the
// loop and returns 0, with the names read so far left in `names`.
int CRegistry::GetSubKeys(std::vector<std::string>& names)
{
    names.clear();
    std::string name;
    for (std::uint32_t index = 0;; ++index) {
        const registry::Result result = registry::EnumKey(m_hKey, index, name);
        if (result == registry::NoMoreItems)
            return Keep(registry::Success);
        if (result != registry::Success)
            return Keep(result);
        names.push_back(name);
    }
}

int CRegistry::GetSubKey(std::uint32_t index, std::string& name)
{
    return Keep(registry::EnumKey(m_hKey, index, name));
}

// Shared by the getters below. They give zero when the query fails, which looks the same as a true
// zero; GetErrorStr tells the two apart.
bool CRegistry::Info(registry::KeyInfo& info)
{
    return Keep(registry::QueryInfoKey(m_hKey, info)) == 1;
}

std::uint32_t CRegistry::GetSubKeysCount()
{
    registry::KeyInfo info;
    return Info(info) ? info.subKeys : 0;
}

std::uint32_t CRegistry::GetMaxSubKeyLen()
{
    registry::KeyInfo info;
    return Info(info) ? info.maxSubKeyLength : 0;
}

std::uint32_t CRegistry::GetValuesCount()
{
    registry::KeyInfo info;
    return Info(info) ? info.values : 0;
}

std::uint32_t CRegistry::GetMaxValueNameLen()
{
    registry::KeyInfo info;
    return Info(info) ? info.maxValueNameLength : 0;
}

void CRegistry::GetLastWriteTime(FILETIME& time)
{
    registry::KeyInfo info;
    time = Info(info) ? info.lastWriteTime : FILETIME{};
}
