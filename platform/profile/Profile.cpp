// Settings files: cached reads, locked writes through a temporary file and a rename.
#include "profile/Profile.h"

#include "IniDocument_p.h"

#include <folders/Folders.h>
#include <folders/WholeFile.h>
#include <text/CaseRules.h>
#include <text/Cp1251.h>
#include <text/Hex.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace profile {
namespace {

using detail::IniDocument;

// A file name without a folder lives in the system folder.
std::string OsPath(const std::string& file)
{
    // Separators are converted before the search because the search knows just '/'. A name with a
    // folder then keeps it instead of being put under the system folder.
    std::string path = folders::FromWindowsSeparators(file);
    if (path.find('/') == std::string::npos)
        path = folders::Path(folders::Kind::System) + path;
    return folders::ToOsPath(path);
}

// Owns one descriptor and closes it on leaving the scope; a negative number means there is nothing
// to close. Copying is barred because two owners would close the same number twice. After Release
// the caller must close it.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }
    int Release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

// Identifies one state of a file. The inode matters as much as size and time: a file replaced by a
// rename is noticed even when its length is the same.
struct FileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const struct stat& st)
{
    return {st.st_dev, st.st_ino, st.st_size,
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Reads from the current position to the end. A read interrupted by a signal is repeated; on
// another error the result is false and the bytes gathered so far remain in the string.
bool ReadAll(int fd, std::string& bytes)
{
    bytes.clear();
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

// The mark some editors put at the start of a UTF-8 file; it is no part of the first line.
constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";

bool HasUtf8Mark(std::string_view bytes, Encoding encoding)
{
    return encoding == Encoding::Utf8 && bytes.substr(0, Utf8Mark.size()) == Utf8Mark;
}

// Yields the text that IniDocument parses. In Utf8 mode, bytes that are not valid UTF-8 are passed
// on unconverted, as they are in Cp1251 mode.
std::string Decode(std::string_view bytes, Encoding encoding)
{
    if (HasUtf8Mark(bytes, encoding))
        bytes.remove_prefix(Utf8Mark.size());
    if (encoding == Encoding::Utf8 && text::IsValidUtf8(bytes))
        return text::Utf8ToCp1251(bytes);
    return std::string(bytes);
}

// The counterpart of Decode for writing. The mark is added just in Utf8 mode and just when asked
// for, since Decode has removed it from the text.
std::string Encode(const std::string& cp1251, Encoding encoding, bool utf8Mark)
{
    if (encoding == Encoding::Cp1251)
        return cp1251;
    return (utf8Mark ? std::string(Utf8Mark) : std::string()) + text::Cp1251ToUtf8(cp1251);
}

// Parsed files, checked against the file's identity, size and time on every read, so a
// write by another process is seen at once.
class DocumentCache
{
public:
    // Calls `use` with the parsed file (an empty document when it does not exist).
    void Read(const std::string& osPath, Encoding encoding,
              const std::function<void(const IniDocument&)>& use)
    {
        struct stat st{};
        // A missing file, a folder or another special file reads as an empty document, and the
        // cache is left as it is.
        if (::stat(osPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            use(IniDocument{});
            return;
        }
        // Held while `use` runs, so that Store cannot replace the document being read. For the
        // same reason `use` must not call the cache again: the mutex is not recursive.
        std::lock_guard lock(m_mutex);
        const Key key{osPath, encoding};
        auto found = m_entries.find(key);
        if (found != m_entries.end() && found->second.stamp == StampOf(st)) {
            use(found->second.document);
            return;
        }
        FileDescriptor fd(::open(osPath.c_str(), O_RDONLY | O_CLOEXEC));
        std::string bytes;
        struct stat opened{};
        // The stamp comes from the opened descriptor, not from the earlier stat, because a rename
        // in between could have put another file at the path. It is taken before the bytes are
        // read, so a write during the read leaves an older stamp and the next call can notice the
        // difference.
        if (fd.Get() < 0 || ::fstat(fd.Get(), &opened) != 0 || !ReadAll(fd.Get(), bytes)) {
            use(IniDocument{});
            return;
        }
        Entry& entry = m_entries[key];
        entry.stamp = StampOf(opened);
        entry.document = IniDocument::Parse(Decode(bytes, encoding));
        use(entry.document);
    }

    // Lets Modify hand over the document it has just written, so the next read with a matching
    // stamp needs no parsing.
    void Store(const std::string& osPath, Encoding encoding, const FileStamp& stamp,
               IniDocument document)
    {
        std::lock_guard lock(m_mutex);
        m_entries[Key{osPath, encoding}] = Entry{stamp, std::move(document)};
    }

private:
    // The encoding is part of the key because the same bytes can decode to different text.
    struct Key
    {
        std::string path;
        Encoding encoding;
        bool operator<(const Key& other) const
        {
            return path != other.path ? path < other.path : encoding < other.encoding;
        }
    };
    struct Entry
    {
        FileStamp stamp;
        IniDocument document;
    };
    std::mutex m_mutex;
    std::map<Key, Entry> m_entries;
};

DocumentCache& Cache()
{
    static DocumentCache cache;
    return cache;
}

// Changes the file under its lock: re-read, edit, write a temporary file, rename.
bool Modify(const std::string& file, Encoding encoding,
            const std::function<bool(IniDocument&)>& edit)
{
    const std::string osPath = OsPath(file);
    // The lock sits on a file of its own, since the rename puts a new inode at the settings path
    // and a lock on the old one would no longer keep out later writers. The ".lock" file stays
    // behind.
    FileDescriptor lockFile(::open((osPath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (lockFile.Get() < 0)
        return false;
    // Waits for other holders and tries again after a signal. Closing lockFile on any return frees
    // the lock. As each call opens the file anew, threads of one process exclude each other too.
    while (::flock(lockFile.Get(), LOCK_EX) != 0)
        if (errno != EINTR)
            return false;

    std::string bytes;
    {
        FileDescriptor current(::open(osPath.c_str(), O_RDONLY | O_CLOEXEC));
        if (current.Get() >= 0) {
            if (!ReadAll(current.Get(), bytes))
                return false;
        } else if (errno != ENOENT) {
            // Just a missing file may count as empty. Going on after another error would replace
            // contents that could not be read.
            return false;
        }
    }
    IniDocument document = IniDocument::Parse(Decode(bytes, encoding));
    // An edit that changes nothing is a success without a write: removing a key from a missing
    // file does not create that file.
    if (!edit(document))
        return true;

    // A file that had the mark keeps it, as it keeps its line breaks.
    folders::WholeFile out(osPath);
    struct stat st{};
    // The order counts: stat must follow the commit to describe the new file, and the document is
    // moved into the cache after it has been serialized.
    if (!out.Write(Encode(document.Serialize(), encoding, HasUtf8Mark(bytes, encoding)))
        || !out.Commit() || ::stat(osPath.c_str(), &st) != 0)
        return false;
    Cache().Store(osPath, encoding, StampOf(st), std::move(document));
    return true;
}

bool HasLineBreak(const char* s)
{
    return s && std::string_view(s).find_first_of("\r\n") != std::string_view::npos;
}

// Removes one pair of equal quotes around the value. A lone quote or an unmatched pair stays, and
// the size check keeps a single character from counting as both ends.
std::string Unquote(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
        && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

}

// Leaves `value` untouched when nothing is found. The text is copied inside the callback because
// the view from Find points into the cached document.
bool Lookup(const char* section, const char* key, std::string& value, const std::string& file,
            Encoding encoding)
{
    if (!section || !key)
        return false;
    bool found = false;
    Cache().Read(OsPath(file), encoding, [&](const IniDocument& document) {
        if (const auto stored = document.Find(text::TrimView(section), text::TrimView(key))) {
            value = Unquote(*stored);
            found = true;
        }
    });
    return found;
}

std::string GetString(const char* section, const char* key, const char* defaultValue,
                      std::size_t bufferSize, const std::string& file, Encoding encoding)
{
    std::string value;
    // A key stored with an empty value counts as found and gives an empty string, not the default.
    // Trailing spaces are cut from the default alone.
    if (!Lookup(section, key, value, file, encoding)) {
        value = defaultValue ? defaultValue : "";
        text::TrimRight(value, " ");
    }
    // Must come before the subtraction below, which would wrap to a huge number for zero. The size
    // counts a terminating zero, so 5 leaves at most 4 bytes.
    if (bufferSize == 0)
        return {};
    if (value.size() > bufferSize - 1)
        value.resize(bufferSize - 1);
    return value;
}

// Reads an optional sign and the digits behind it, stopping at the first other character: "12abc"
// gives 12 and "abc" gives 0. The default serves just for a missing or empty value.
unsigned int GetInt(const char* section, const char* key, int defaultValue,
                    const std::string& file, Encoding encoding)
{
    std::string value;
    if (!Lookup(section, key, value, file, encoding) || value.empty())
        return static_cast<unsigned int>(defaultValue);
    std::size_t i = 0;
    bool negative = false;
    if (value[i] == '-' || value[i] == '+')
        negative = value[i++] == '-';
    std::uint32_t number = 0;
    for (; i < value.size() && text::IsDigit(value[i]); ++i)
        number = number * 10 + static_cast<std::uint32_t>(value[i] - '0');
    // Negative numbers come back in two's complement, so "-5" gives 4294967291. The unsigned
    // arithmetic wraps modulo 2^32 when there are too many digits.
    return negative ? 0u - number : number;
}

bool GetStruct(const char* section, const char* key, void* data, std::size_t size,
               const std::string& file, Encoding encoding)
{
    std::string value;
    // The stored form has two hex digits per byte plus two for a checksum byte, so a struct of 4
    // bytes needs exactly 10 characters.
    if (!data || !Lookup(section, key, value, file, encoding) || value.size() != 2 * (size + 1))
        return false;
    std::string bytes(size + 1, '\0');
    for (std::size_t i = 0; i <= size; ++i) {
        const int high = text::HexDigitValue(value[2 * i]);
        const int low = text::HexDigitValue(value[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes[i] = static_cast<char>(high * 16 + low);
    }
    unsigned char sum = 0;
    for (std::size_t i = 0; i < size; ++i)
        sum = static_cast<unsigned char>(sum + static_cast<unsigned char>(bytes[i]));
    if (sum != static_cast<unsigned char>(bytes[size]))
        return false;
    // The caller's memory is written after the length, digits and checksum have passed, so a false
    // result leaves it unchanged.
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size),
              static_cast<char*>(data));
    return true;
}

bool WriteString(const char* section, const char* key, const char* value,
                 const std::string& file, Encoding encoding)
{
    // A line break inside a name or value would turn into additional lines when the file is parsed
    // again. A null key or value passes, as it asks for a removal below.
    if (!section || HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value))
        return false;
    return Modify(file, encoding, [&](IniDocument& document) {
        // A null key removes the whole section, whatever the value is; a null value removes just
        // the key.
        if (!key)
            return document.RemoveSection(text::TrimView(section));
        if (!value)
            return document.RemoveKey(text::TrimView(section), text::TrimView(key));
        return document.Set(section, key, value);
    });
}

bool WriteStruct(const char* section, const char* key, const void* data, std::size_t size,
                 const std::string& file, Encoding encoding)
{
    // Null data removes the key, or the whole section when the key is null too.
    if (!data)
        return WriteString(section, key, nullptr, file, encoding);
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string value;
    value.reserve(2 * (size + 1));
    unsigned char sum = 0;
    const auto append = [&](unsigned char b) {
        value.push_back(Hex[b >> 4]);
        value.push_back(Hex[b & 15]);
    };
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char b = static_cast<const unsigned char*>(data)[i];
        sum = static_cast<unsigned char>(sum + b);
        append(b);
    }
    // The checksum is the byte sum modulo 256, as GetStruct computes it: bytes 01 FF add up to
    // 256, which leaves 00, and the stored value is "01FF00".
    append(sum);
    return WriteString(section, key, value.c_str(), file, encoding);
}

std::vector<std::string> SectionNames(const std::string& file, Encoding encoding)
{
    std::vector<std::string> names;
    // The names are copied out while the cache is locked, so the result does not depend on the
    // cached document. A missing file gives an empty list.
    Cache().Read(OsPath(file), encoding,
                 [&](const IniDocument& document) { names = document.Sections(); });
    return names;
}

std::vector<std::string> KeyNames(const char* section, const std::string& file,
                                  Encoding encoding)
{
    std::vector<std::string> names;
    if (!section)
        return names;
    Cache().Read(OsPath(file), encoding, [&](const IniDocument& document) {
        names = document.Keys(text::TrimView(section));
    });
    return names;
}

std::vector<std::pair<std::string, std::string>> SectionEntries(const char* section,
                                                             const std::string& file,
                                                             Encoding encoding)
{
    std::vector<std::pair<std::string, std::string>> entries;
    if (!section)
        return entries;
    // A missing section gives an empty list, just as a null one does. Values keep their quotes
    // here, unlike those from Lookup.
    Cache().Read(OsPath(file), encoding, [&](const IniDocument& document) {
        entries = document.Entries(text::TrimView(section));
    });
    return entries;
}

}
