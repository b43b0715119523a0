// One open key of the key store (platform/registry) with its operations; each keeps the
// store's result code of the last operation that reached the store, for GetLastError and
// GetErrorStr. Operations give 1 for success and 0 for failure.
#pragma once
#include <registry/Registry.h>

#include <cstdint>
#include <string>
#include <vector>

class CRegistry
{
public:
    CRegistry();
    CRegistry(HKEY root, const char* subKey, std::uint32_t access = KEY_ALL_ACCESS);
    virtual ~CRegistry();
    CRegistry(const CRegistry&) = delete;
    CRegistry& operator=(const CRegistry&) = delete;

    // Both close the current key first; Create makes missing levels.
    int Create(HKEY root, const char* subKey, std::uint32_t access = KEY_ALL_ACCESS);
    int Open(HKEY root, const char* subKey, std::uint32_t access = KEY_ALL_ACCESS);
    int CreateClassesRoot(const char* subKey, std::uint32_t access = KEY_ALL_ACCESS);
    int CreateCurUser(const char* subKey, std::uint32_t access = KEY_ALL_ACCESS);
    int CreateLocalMashine(const char* subKey, std::uint32_t access = KEY_ALL_ACCESS);
    int CreateUsers(const char* subKey, std::uint32_t access = KEY_ALL_ACCESS);
    int OpenClassesRoot(const char* subKey, std::uint32_t access = KEY_ALL_ACCESS);
    int OpenCurUser(const char* subKey, std::uint32_t access = KEY_ALL_ACCESS);
    int OpenLocalMashine(const char* subKey, std::uint32_t access = KEY_ALL_ACCESS);
    int OpenUsers(const char* subKey, std::uint32_t access = KEY_ALL_ACCESS);
    // Keeps the last result; 1 when it is 0.
    int Close();

    int IsOpen() const { return m_hKey != 0; }
    HKEY GetCurrentRegKey() const { return m_hKey; }
    std::int32_t GetLastError() const { return m_lastResult; }
    void GetErrorStr(std::string& text) const;

    // 0, the last result untouched, when no key is open.
    int SetValue(const char* name, std::uint32_t type, const unsigned char* data,
                 std::uint32_t size);
    // With its terminating zero.
    int SetValueStr(const char* name, const char* text);
    int SetValueDWord(const char* name, std::uint32_t value);
    int SetValueByte(const char* name, const unsigned char* data, std::uint32_t size);

    // The stored type is not checked against the kind asked for.
    int ReadValue(const char* name, std::uint32_t* type, unsigned char* data,
                  std::uint32_t* size);
    int ReadValueStr(const char* name, char* buffer, std::uint32_t* size);
    int ReadValueByte(const char* name, unsigned char* buffer, std::uint32_t* size);
    int ReadValueDWord(const char* name, std::uint32_t& value);
    // The text without its terminating zero; left as it was when the value's size cannot
    // be had, emptied when the value cannot be read.
    int ReadValueStr(const char* name, std::string& text);

    int DeleteKey(const char* subKey);
    int DeleteValue(const char* name);
    int GetSubKeys(std::vector<std::string>& names);
    int GetSubKey(std::uint32_t index, std::string& name);
    // 0 on failure.
    std::uint32_t GetSubKeysCount();
    std::uint32_t GetMaxSubKeyLen();
    std::uint32_t GetValuesCount();
    std::uint32_t GetMaxValueNameLen();
    // Zero on failure.
    void GetLastWriteTime(FILETIME& time);

private:
    int Keep(registry::Result result);
    bool Info(registry::KeyInfo& info);

    HKEY m_hKey = 0;
    std::int32_t m_lastResult = 0;
};
