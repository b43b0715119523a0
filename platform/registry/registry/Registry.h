// A key store in place of the system registry: keys of values under the user's store and
// the machine's, with the registry's calls, value types, rights and result codes. The
// stores are settings files (platform/profile): the user's in $XDG_CONFIG_HOME, the
// machine's in the system folder of platform/folders; every write is locked and lands
// whole. Texts are code page 1251.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// A handle of an open key; the predefined roots are fixed values.
using HKEY = std::uintptr_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;

// Value types, with the registry's numbers.
inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_EXPAND_SZ = 2;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;
inline constexpr std::uint32_t REG_DWORD_BIG_ENDIAN = 5;
inline constexpr std::uint32_t REG_MULTI_SZ = 7;
inline constexpr std::uint32_t REG_QWORD = 11;

// Access rights; a key opened without KEY_SET_VALUE or KEY_CREATE_SUB_KEY refuses writes.
inline constexpr std::uint32_t KEY_QUERY_VALUE = 0x0001;
inline constexpr std::uint32_t KEY_SET_VALUE = 0x0002;
inline constexpr std::uint32_t KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr std::uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr std::uint32_t KEY_READ = 0x20019;
inline constexpr std::uint32_t KEY_WRITE = 0x20006;
inline constexpr std::uint32_t KEY_ALL_ACCESS = 0xF003F;

// The time of a key's last change: 100-nanosecond steps since 1601-01-01 (UTC).
struct FILETIME
{
    std::uint32_t dwLowDateTime = 0;
    std::uint32_t dwHighDateTime = 0;
};

namespace registry {

// Result codes with the numbers callers test.
using Result = std::int32_t;
inline constexpr Result Success = 0;
inline constexpr Result FileNotFound = 2;       // no such key or value; a root not offered
inline constexpr Result AccessDenied = 5;       // no right, a store that cannot be written,
                                                // a key with sub-keys to delete
inline constexpr Result InvalidHandle = 6;
inline constexpr Result InvalidParameter = 87;
inline constexpr Result MoreData = 234;         // the caller's buffer is too small
inline constexpr Result NoMoreItems = 259;      // an enumeration is past its end

// The text of a result, in the user interface's language of the stores (Russian).
std::string ResultText(Result result);

// Opens (and with Create makes, with every missing level) `subKey` under `parent`: a root
// or an open key. Names compare without regard to case; "\" separates levels. HKEY_USERS
// is not offered (FileNotFound).
Result CreateKey(HKEY parent, std::string_view subKey, std::uint32_t access, HKEY& key);
Result OpenKey(HKEY parent, std::string_view subKey, std::uint32_t access, HKEY& key);
Result CloseKey(HKEY key);

// The value's type and bytes. With null data only the size is given; a buffer smaller than
// the value gives MoreData and the size needed, copying nothing.
Result QueryValue(HKEY key, std::string_view name, std::uint32_t* type, std::uint8_t* data,
                  std::uint32_t* size);
Result SetValue(HKEY key, std::string_view name, std::uint32_t type, const std::uint8_t* data,
                std::uint32_t size);
Result DeleteValue(HKEY key, std::string_view name);
// Deletes a sub-key that has no sub-keys of its own, with its values.
Result DeleteKey(HKEY key, std::string_view subKey);

// The name of sub-key `index` (in the order the store keeps them); NoMoreItems past the
// last one.
Result EnumKey(HKEY key, std::uint32_t index, std::string& name);

struct KeyInfo
{
    std::uint32_t subKeys = 0;
    std::uint32_t maxSubKeyLength = 0;
    std::uint32_t values = 0;
    std::uint32_t maxValueNameLength = 0;
    FILETIME lastWriteTime;
};
Result QueryInfoKey(HKEY key, KeyInfo& info);

}
