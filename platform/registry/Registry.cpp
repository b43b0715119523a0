// The key store on settings files: one section per key, named by its path in the store
// ("\" for the store's root), holding its values and the time of its last change. Names and
// texts are escaped so that no character of theirs can change a line's meaning.
#include "registry/Registry.h"

#include <folders/Folders.h>
#include <profile/Profile.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <text/Hex.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace registry {
namespace {

// Selects the settings file a key lives in: User is a file in the user's configuration folder,
// Machine one in the system folder. Resolve picks it from the root key and handles carry it on.
enum class Store { User, Machine };

// Written into every key's section; no escaped value name begins with "!".
constexpr const char* TimeEntry = "!written";
// Stands for the value with an empty name, which could not be a key in a settings file. A value
// really named "@" does not clash with it, because Escape turns that name into "%40".
constexpr const char* DefaultValueName = "@";

// What a handle stands for. It holds a path and no open file, so every operation looks the key up
// in the store file again and sees what other processes wrote.
struct OpenKeyState
{
    Store store = Store::User;
    // Kept unescaped; SectionOf escapes it when the section name is needed.
    std::string path;              // "\" or "\A\B"
    // The rights asked for when the key was opened. The operations check them, opening does not.
    std::uint32_t access = 0;
};

// The handles given out in this process. The mutex guards both the map and the counter, and is
// held for the table access alone, not during file work.
struct HandleTable
{
    std::mutex mutex;
    std::map<HKEY, OpenKeyState> keys;
    // Counts upward with every new handle, so a closed number is not handed out again and finds no
    // entry in the map.
    HKEY next = 0x1000;
};

// A local static is built on first use, and the language makes that safe between threads, so the
// table is ready even for a call made during static initialization.
HandleTable& Handles()
{
    static HandleTable table;
    return table;
}

// An empty result means that the user's store has no place: neither an absolute XDG_CONFIG_HOME
// nor a HOME is set. A relative XDG_CONFIG_HOME is ignored. With HOME=/home/u alone, the folder is
// the .config folder below it.
std::string StoreFile(Store store)
{
    if (store == Store::Machine)
        return folders::Path(folders::Kind::System) + "quor-registry.ini";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    if (config && *config == '/') {
        folder = folders::FromOsPath(config);
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home)
            return {};
        folder = folders::FromOsPath(home) + "/.config";
    }
    if (folder.back() != '/')
        folder += '/';
    return folder + "quor-registry.ini";
}

// The characters that would change how a line is read: "=" ends a name, brackets mark a header,
// the reader strips quotes, control characters include line breaks, and "%" starts an escape. At
// either end of a text, blanks would be trimmed, ";" would start a comment, and "!" and "@" would
// look like the reserved entry names. Bytes from 0x80 up pass, so Cyrillic stays readable.
bool NeedsEscape(unsigned char c, bool edge)
{
    return c < 0x20 || c == 0x7F || c == '%' || c == '=' || c == '[' || c == ']' || c == '"'
           || c == '\'' || (edge && (c == ' ' || c == ';' || c == '!' || c == '@' || c == '#'));
}

std::string Escape(std::string_view raw)
{
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const auto c = static_cast<unsigned char>(raw[i]);
        // A text of one character is both first and last. "a=b" becomes "a%3Db", " x" becomes
        // "%20x", and the blank in "a b" stays.
        const bool edge = i == 0 || i + 1 == raw.size();
        if (NeedsEscape(c, edge))
            out += text::Format("%%%02X", c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

// Undoes Escape. On false, which means a "%" without two hex digits after it, `raw` holds just the
// part decoded so far and is not to be used.
bool Unescape(std::string_view escaped, std::string& raw)
{
    raw.clear();
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '%') {
            raw += escaped[i];
            continue;
        }
        // Both digits must lie inside the text: "%41" passes with 2 < 3, while "%4" is refused
        // before the read beyond its end.
        if (i + 2 >= escaped.size())
            return false;
        const int high = text::HexDigitValue(escaped[i + 1]);
        const int low = text::HexDigitValue(escaped[i + 2]);
        if (high < 0 || low < 0)
            return false;
        raw += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

std::string ValueEntryName(std::string_view name)
{
    return name.empty() ? std::string(DefaultValueName) : Escape(name);
}

// A text value (a string type ending in its one terminating zero) is kept readable; any
// other value as hex bytes.
std::string EncodeValue(std::uint32_t type, const std::uint8_t* data, std::uint32_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The text form drops the final zero and DecodeValue puts one back, so it fits just those
    // values that end in their first zero. A string without a zero, or with several, goes to hex
    // to come back byte for byte. The size is tested first because back() may not be called on an
    // empty view.
    if ((type == REG_SZ || type == REG_EXPAND_SZ) && size > 0 && bytes.back() == '\0'
        && bytes.find('\0') == size - 1)
        return text::Format("%u:t:", type) + Escape(bytes.substr(0, size - 1)) + ";";
    // Bytes 0A FF of a binary type numbered 3 give "3:x:0AFF"; no bytes at all give "3:x:".
    std::string out = text::Format("%u:x:", type);
    for (char c : bytes)
        out += text::Format("%02X", static_cast<unsigned char>(c));
    return out;
}

// Reads "type:form:payload" as EncodeValue writes it. For "1:t:abc;" the first colon is at 1, the
// form at 2, the second colon at 3 and the payload starts at 4, giving type 1 and the bytes "abc"
// with a zero. On false, `type` and `bytes` may already have been changed.
bool DecodeValue(std::string_view entry, std::uint32_t& type, std::string& bytes)
{
    const std::size_t first = entry.find(':');
    // The length is tested before the second colon is looked at, so a short entry such as "1:" is
    // refused without reading past its end.
    if (first == std::string_view::npos || entry.size() < first + 3 || entry[first + 2] != ':')
        return false;
    char* end = nullptr;
    const std::string number(entry.substr(0, first));
    type = static_cast<std::uint32_t>(std::strtoul(number.c_str(), &end, 10));
    // `end` must have reached the closing zero: "1x" is refused, and so is an entry that begins
    // with the colon.
    if (number.empty() || *end)
        return false;
    const char form = entry[first + 1];
    std::string_view payload = entry.substr(first + 3);
    if (form == 't') {
        // The closing ";" keeps a text that ends in blanks whole through the file's trimming.
        if (payload.empty() || payload.back() != ';'
            || !Unescape(payload.substr(0, payload.size() - 1), bytes))
            return false;
        // Restores the terminating zero that EncodeValue left out.
        bytes += '\0';
        return true;
    }
    // An odd number of digits has to be refused here, since the loop reads them in pairs. An empty
    // payload is valid and gives a value of no bytes.
    if (form != 'x' || payload.size() % 2 != 0)
        return false;
    bytes.clear();
    for (std::size_t i = 0; i < payload.size(); i += 2) {
        const int high = text::HexDigitValue(payload[i]);
        const int low = text::HexDigitValue(payload[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes += static_cast<char>(high * 16 + low);
    }
    return true;
}

// The levels of a sub-key text; empty levels (doubled or outer "\") are passed over.
std::vector<std::string> Levels(std::string_view subKey)
{
    std::vector<std::string> levels;
    std::size_t start = 0;
    // For "\A\\B" the steps are: empty at 0, "A" at 1, empty at 3, "B" at 4; then start becomes 6,
    // past the length of 5, and the loop ends. An empty text gives no levels.
    while (start <= subKey.size()) {
        std::size_t end = subKey.find('\\', start);
        if (end == std::string_view::npos)
            end = subKey.size();
        if (end > start)
            levels.emplace_back(subKey.substr(start, end - start));
        start = end + 1;
    }
    return levels;
}

// The root path already is a backslash, so no second one is added: "\" and "A" give "\A", then
// "\A" and "B" give "\A\B".
std::string Child(const std::string& path, const std::string& level)
{
    return path == "\\" ? "\\" + level : path + "\\" + level;
}

// Backslashes are not escaped, so the levels stay visible in the file: "\A[1]" becomes the section
// "\A%5B1%5D".
std::string SectionOf(const std::string& path)
{
    return Escape(path);
}

// A key exists when its section holds the time entry. This is why writing that entry through Touch
// is enough to create a key, even one without values.
bool KeyExists(const std::string& file, const std::string& path)
{
    std::string value;
    return profile::Lookup(SectionOf(path).c_str(), TimeEntry, value, file);
}

std::uint64_t Now()
{
    using namespace std::chrono;
    // 1601-01-01 to 1970-01-01 in 100-nanosecond steps.
    constexpr std::uint64_t EpochDifference = 116444736000000000ull;
    // Nanoseconds divided by 100 give the same 100-nanosecond steps. One second after the start of
    // 1970 is 10000000 steps, so the result is 116444736010000000.
    const auto since1970 =
        duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
    return EpochDifference + static_cast<std::uint64_t>(since1970);
}

// Stamps the key with the present time, and creates it if its section is not there yet. A change
// to a key's values stamps the key; making or deleting a sub-key stamps the parent.
bool Touch(const std::string& file, const std::string& path)
{
    return profile::WriteString(SectionOf(path).c_str(), TimeEntry,
                                std::to_string(Now()).c_str(), file);
}

// Makes every missing level of a path, from the store's root down.
bool MakeLevels(const std::string& file, const std::string& path)
{
    // For "\SOFTWARE\Classes" this checks "\", "\SOFTWARE" and "\SOFTWARE\Classes" in turn. Levels
    // already present keep their time.
    std::string levelPath = "\\";
    if (!KeyExists(file, levelPath) && !Touch(file, levelPath))
        return false;
    for (const std::string& level : Levels(path)) {
        levelPath = Child(levelPath, level);
        if (!KeyExists(file, levelPath) && !Touch(file, levelPath))
            return false;
    }
    return true;
}

// The open key of a handle, or of a root (with every right: the stores' files decide).
Result Resolve(HKEY key, OpenKeyState& state)
{
    // The roots are fixed values that need no entry in the handle table, so they are answered
    // before the lock is taken.
    switch (key) {
    case HKEY_CURRENT_USER:
        state = {Store::User, "\\", KEY_ALL_ACCESS};
        return Success;
    case HKEY_LOCAL_MACHINE:
        state = {Store::Machine, "\\", KEY_ALL_ACCESS};
        return Success;
    case HKEY_CLASSES_ROOT:
        state = {Store::Machine, "\\SOFTWARE\\Classes", KEY_ALL_ACCESS};
        return Success;
    // No store stands behind this root, so it is reported as not found.
    case HKEY_USERS:
        return FileNotFound;
    default:
        break;
    }
    HandleTable& table = Handles();
    std::lock_guard lock(table.mutex);
    const auto found = table.keys.find(key);
    if (found == table.keys.end())
        return InvalidHandle;
    // The state is copied out under the lock. The caller can then work on the file without it,
    // even if another thread closes the handle meanwhile.
    state = found->second;
    return Success;
}

// An open key whose values may be written.
Result ResolveForValues(HKEY key, OpenKeyState& state)
{
    // SetValue and DeleteValue share this check. A bad handle is reported as such before rights
    // are looked at.
    const Result result = Resolve(key, state);
    if (result == Success && !(state.access & KEY_SET_VALUE))
        return AccessDenied;
    return result;
}

HKEY NewHandle(OpenKeyState state)
{
    HandleTable& table = Handles();
    std::lock_guard lock(table.mutex);
    const HKEY handle = table.next++;
    table.keys.emplace(handle, std::move(state));
    return handle;
}

// The sub-keys of a key, one level down, in the store's order.
std::vector<std::string> SubKeyNames(const std::string& file, const std::string& path)
{
    std::vector<std::string> names;
    // The closing backslash keeps "\AB" from passing as a sub-key of "\A". The root is itself a
    // backslash and needs no second one.
    const std::string prefix = path == "\\" ? "\\" : path + "\\";
    for (const std::string& section : profile::SectionNames(file)) {
        std::string keyPath;
        // Unescape runs first because it fills keyPath for the tests after it. The length test
        // drops the key's own section, and for the root its section "\", which is exactly as long
        // as the prefix.
        if (!Unescape(section, keyPath) || keyPath.size() <= prefix.size()
            || !text::StartsWithNoCase(keyPath, prefix))
            continue;
        // Below "\A", the section "\A\B" leaves "B" and is listed; "\A\B\C" leaves "B\C", which
        // lies deeper and is passed over.
        const std::string rest = keyPath.substr(prefix.size());
        if (rest.find('\\') == std::string::npos)
            names.push_back(rest);
    }
    return names;
}

// Walks down from the parent one level at a time. A missing level ends an open with FileNotFound,
// while a create makes it and goes on. `key` is set to 0 first, so it stays 0 on every failure.
Result OpenOrCreate(HKEY parent, std::string_view subKey, std::uint32_t access, HKEY& key,
                    bool create)
{
    key = 0;
    OpenKeyState state;
    if (const Result result = Resolve(parent, state); result != Success)
        return result;
    const std::string file = StoreFile(state.store);
    if (file.empty())
        return FileNotFound;
    std::string path = state.path;
    bool baseMade = false;
    for (const std::string& level : Levels(subKey)) {
        const std::string parentPath = path;
        path = Child(path, level);
        if (KeyExists(file, path))
            continue;
        if (!create)
            return FileNotFound;
        // The right to create is asked for only when a level really is missing, so CreateKey on an
        // existing key works without it.
        if (!(state.access & KEY_CREATE_SUB_KEY))
            return AccessDenied;
        // A store's root and the levels of HKEY_CLASSES_ROOT's path exist once a key
        // below them is made.
        if (!baseMade && !MakeLevels(file, state.path))
            return AccessDenied;
        // The base path needs checking once per call: each later level lies below one that was
        // just found or made.
        baseMade = true;
        // The first Touch creates the level; the second stamps its parent, whose list of sub-keys
        // has changed.
        if (!Touch(file, path) || !Touch(file, parentPath))
            return AccessDenied;
    }
    // An empty sub-key text opens the parent's own path, which is allowed without a section in the
    // file. That lets a root be opened before anything has been stored under it.
    if (!create && !KeyExists(file, path) && path != state.path)
        return FileNotFound;
    key = NewHandle({state.store, path, access});
    return Success;
}

}

std::string ResultText(Result result)
{
    switch (result) {
    case Success: return "Операция успешно завершена.";
    case FileNotFound: return "Раздел или параметр не найден.";
    case AccessDenied: return "Отказано в доступе.";
    case InvalidHandle: return "Неверный дескриптор раздела.";
    case InvalidParameter: return "Неверный параметр.";
    case MoreData: return "Данные не помещаются в буфер.";
    case NoMoreItems: return "Больше элементов нет.";
    // Any other code is shown by its number, so the caller gets a text for every result.
    default: return text::Format("Ошибка реестра %d.", result);
    }
}

// Opens the key when it is already there; nothing in the result tells whether it was made now.
Result CreateKey(HKEY parent, std::string_view subKey, std::uint32_t access, HKEY& key)
{
    return OpenOrCreate(parent, subKey, access, key, true);
}

Result OpenKey(HKEY parent, std::string_view subKey, std::uint32_t access, HKEY& key)
{
    return OpenOrCreate(parent, subKey, access, key, false);
}

Result CloseKey(HKEY key)
{
    HandleTable& table = Handles();
    std::lock_guard lock(table.mutex);
    // erase returns the number of entries removed, so closing the same handle a second time gives
    // InvalidHandle.
    return table.keys.erase(key) ? Success : InvalidHandle;
}

// `type`, `data` and `size` may each be null, except that `data` needs `size`. A caller can pass
// `size` alone to learn the length, then call again with a buffer.
Result QueryValue(HKEY key, std::string_view name, std::uint32_t* type, std::uint8_t* data,
                  std::uint32_t* size)
{
    OpenKeyState state;
    if (const Result result = Resolve(key, state); result != Success)
        return result;
    if (!(state.access & KEY_QUERY_VALUE))
        return AccessDenied;
    if (data && !size)
        return InvalidParameter;
    std::string entry;
    const std::string file = StoreFile(state.store);
    if (!profile::Lookup(SectionOf(state.path).c_str(), ValueEntryName(name).c_str(), entry,
                         file))
        return FileNotFound;
    std::uint32_t storedType = REG_NONE;
    std::string bytes;
    // An entry that does not decode is reported like a missing value, before any output is
    // written.
    if (!DecodeValue(entry, storedType, bytes))
        return FileNotFound;
    if (type)
        *type = storedType;
    const auto length = static_cast<std::uint32_t>(bytes.size());
    Result result = Success;
    if (data) {
        // The buffer is filled whole or not at all. A value of 10 bytes with *size at 4 gives
        // MoreData and copies nothing, but the type and the needed 10 are still reported.
        if (*size < length)
            result = MoreData;
        else
            std::memcpy(data, bytes.data(), length);
    }
    // Written last, because until here *size holds the caller's buffer size.
    if (size)
        *size = length;
    return result;
}

Result SetValue(HKEY key, std::string_view name, std::uint32_t type, const std::uint8_t* data,
                std::uint32_t size)
{
    OpenKeyState state;
    if (const Result result = ResolveForValues(key, state); result != Success)
        return result;
    // Null data is accepted with a size of 0 and stores a value of no bytes.
    if (!data && size)
        return InvalidParameter;
    const std::string file = StoreFile(state.store);
    const std::string section = SectionOf(state.path);
    if (!profile::WriteString(section.c_str(), ValueEntryName(name).c_str(),
                              EncodeValue(type, data, size).c_str(), file)
        || !Touch(file, state.path))
        return AccessDenied;
    return Success;
}

Result DeleteValue(HKEY key, std::string_view name)
{
    OpenKeyState state;
    if (const Result result = ResolveForValues(key, state); result != Success)
        return result;
    const std::string file = StoreFile(state.store);
    const std::string section = SectionOf(state.path);
    const std::string entryName = ValueEntryName(name);
    std::string entry;
    // Looking first gives a missing value its own result and leaves the key's time unchanged.
    if (!profile::Lookup(section.c_str(), entryName.c_str(), entry, file))
        return FileNotFound;
    // The null value is what makes WriteString remove the entry.
    if (!profile::WriteString(section.c_str(), entryName.c_str(), nullptr, file)
        || !Touch(file, state.path))
        return AccessDenied;
    return Success;
}

Result DeleteKey(HKEY key, std::string_view subKey)
{
    OpenKeyState state;
    if (const Result result = Resolve(key, state); result != Success)
        return result;
    const std::vector<std::string> levels = Levels(subKey);
    // Without a level there is nothing to delete: a key cannot be removed through its own handle
    // and an empty text.
    if (levels.empty())
        return InvalidParameter;
    const std::string file = StoreFile(state.store);
    std::string parentPath = state.path;
    // Stops before the last level. From the root, "A\B" gives the parent "\A" and the key "\A\B".
    for (std::size_t i = 0; i + 1 < levels.size(); ++i)
        parentPath = Child(parentPath, levels[i]);
    const std::string path = Child(parentPath, levels.back());
    if (!KeyExists(file, path))
        return FileNotFound;
    // A key that still has sub-keys is refused, so a tree has to be deleted from its lowest keys
    // upward.
    if (!(state.access & KEY_CREATE_SUB_KEY) || !SubKeyNames(file, path).empty())
        return AccessDenied;
    // The null key removes the whole section, the values together with the time entry that marks
    // the key as existing.
    if (!profile::WriteString(SectionOf(path).c_str(), nullptr, nullptr, file)
        || !Touch(file, parentPath))
        return AccessDenied;
    return Success;
}

Result EnumKey(HKEY key, std::uint32_t index, std::string& name)
{
    OpenKeyState state;
    if (const Result result = Resolve(key, state); result != Success)
        return result;
    if (!(state.access & KEY_ENUMERATE_SUB_KEYS))
        return AccessDenied;
    // The list is read again on every call, so an index holds only while the store is unchanged.
    // With A, B and C, deleting A after index 0 makes index 1 give C and skips B.
    const std::vector<std::string> names = SubKeyNames(StoreFile(state.store), state.path);
    if (index >= names.size())
        return NoMoreItems;
    name = names[index];
    return Success;
}

Result QueryInfoKey(HKEY key, KeyInfo& info)
{
    info = {};
    OpenKeyState state;
    if (const Result result = Resolve(key, state); result != Success)
        return result;
    if (!(state.access & KEY_QUERY_VALUE))
        return AccessDenied;
    const std::string file = StoreFile(state.store);
    const std::string section = SectionOf(state.path);
    std::string written;
    // A root without a time entry is a store not written to yet: it succeeds with every count at
    // zero. Any other key without one does not exist.
    if (!profile::Lookup(section.c_str(), TimeEntry, written, file))
        return state.path == "\\" ? Success : FileNotFound;
    for (const std::string& name : SubKeyNames(file, state.path)) {
        ++info.subKeys;
        // Lengths are counted in bytes of the unescaped name, without a terminating zero.
        info.maxSubKeyLength = std::max<std::uint32_t>(info.maxSubKeyLength,
                                                       static_cast<std::uint32_t>(name.size()));
    }
    for (const std::string& entryName : profile::KeyNames(section.c_str(), file)) {
        // The time entry is the store's own and is not counted among the values.
        if (entryName == TimeEntry)
            continue;
        std::string name;
        // The default value skips unescaping, so `name` stays empty: it counts as a value with a
        // name length of 0. Names that do not unescape are left out.
        if (entryName != DefaultValueName && !Unescape(entryName, name))
            continue;
        ++info.values;
        info.maxValueNameLength = std::max<std::uint32_t>(info.maxValueNameLength,
                                                          static_cast<std::uint32_t>(name.size()));
    }
    // The 64-bit time is split into its halves: 116444736000000000, the start of 1970, gives high
    // 0x019DB1DE and low 0xD53E8000.
    const std::uint64_t time = std::strtoull(written.c_str(), nullptr, 10);
    info.lastWriteTime.dwLowDateTime = static_cast<std::uint32_t>(time);
    info.lastWriteTime.dwHighDateTime = static_cast<std::uint32_t>(time >> 32);
    return Success;
}

}
