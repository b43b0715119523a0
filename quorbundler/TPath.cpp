// Paths and files of the package builder.
#include "quorbundler/TPath.h"

#include "Texts_p.h"

#include <folders/Folders.h>
#include <launcher/Launcher.h>
#include <quorkit/CBrowseForFolder.h>
#include <text/Cp1251.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>
#include <typeinfo>

#include <cxxabi.h>
#include <fnmatch.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

fs::path Os(std::string_view path)
{
    return fs::path(folders::ToOsPath(path));
}

// The entry itself, a link never followed.
fs::file_status StatusOf(const std::string& path)
{
    std::error_code error;
    return fs::symlink_status(Os(path), error);
}

// A hidden name beside the target, for an entry on its way in or out.
fs::path NameBeside(const fs::path& target, const char* purpose)
{
    return target.parent_path()
        / ("." + target.filename().string() + "." + NewGuidText() + "." + purpose);
}

// Puts `from` (on the target's file system) where `target` is. An existing target is
// replaced by the rename itself where the kinds allow it; otherwise it is moved aside first
// and back again when `from` cannot take its place, so that a failure leaves it whole.
std::error_code PutInPlace(const fs::path& from, const fs::path& target)
{
    std::error_code error;
    fs::rename(from, target, error);
    std::error_code aside;
    if (!error || error == std::errc::cross_device_link
        || !fs::exists(fs::symlink_status(target, aside)))
        return error;
    const fs::path old = NameBeside(target, "old");
    fs::rename(target, old, aside);
    if (aside)
        return error;
    fs::rename(from, target, error);
    std::error_code ignored;
    if (error)
        fs::rename(old, target, ignored);
    else
        fs::remove_all(old, ignored);
    return error;
}

// Copies `source` under a temporary name in the target's folder and puts the copy in place:
// a copy cut short never stands where the target was.
std::error_code CopyIntoPlace(const fs::path& source, const fs::path& target)
{
    std::error_code error;
    const fs::path part = NameBeside(target, "part");
    fs::copy(source, part, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (!error)
        error = PutInPlace(part, target);
    std::error_code ignored;
    if (error)
        fs::remove_all(part, ignored);
    return error;
}

}

TPath::TPath(std::string_view path) : m_strPath(folders::FromWindowsSeparators(path)) {}

std::string TPath::Extension() const
{
    const std::string name = NameWithExtension();
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string TPath::NameWithExtension() const
{
    const std::size_t slash = m_strPath.rfind('/');
    return slash == std::string::npos ? m_strPath : m_strPath.substr(slash + 1);
}

std::string TPath::Folder() const
{
    const std::size_t slash = m_strPath.rfind('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : m_strPath.substr(0, slash);
}

TErrState TPath::FileExists() const
{
    const fs::file_status status = StatusOf(m_strPath);
    return TErrState(fs::exists(status) && !fs::is_directory(status));
}

TErrState TPath::FolderExists() const
{
    return TErrState(fs::is_directory(StatusOf(m_strPath)));
}

std::string TPath::ListedFolder() const
{
    return FileExists().IsOk() ? Folder() : m_strPath;
}

void TPath::ListFiles(std::vector<std::string>& list, const char* mask) const
{
    ListFolderEntries(list, ListedFolder(), mask, true, false);
}

void TPath::ListFolders(std::vector<std::string>& list) const
{
    ListFolderEntries(list, ListedFolder(), nullptr, false, true);
}

void TPath::ListAll(std::vector<std::string>& list) const
{
    ListFolderEntries(list, ListedFolder(), nullptr, true, true);
}

TErrState TPath::OpenInShell() const
{
    if (!launcher::OpenFile(m_strPath))
        return TErrState(2, bundler::texts::ShellOpen);
    return {};
}

TErrState ShellErrorState(TPath::Operation operation)
{
    using bundler::texts::ShellMove, bundler::texts::ShellCopy, bundler::texts::ShellDelete,
        bundler::texts::ShellRename;
    switch (operation) {
    case TPath::Operation::Move: return TErrState(1, ShellMove);
    case TPath::Operation::Copy: return TErrState(1, ShellCopy);
    case TPath::Operation::Delete: return TErrState(1, ShellDelete);
    case TPath::Operation::Rename: return TErrState(1, ShellRename);
    }
    return {};
}

TErrState TPath::ShellOperation(Operation operation, std::string_view destination,
                                const ReplaceQuestion& askReplace) const
{
    std::error_code error;
    const fs::path source = Os(m_strPath);
    const fs::file_status sourceStatus = fs::symlink_status(source, error);
    if (!fs::exists(sourceStatus))
        return ShellErrorState(operation);
    if (operation == Operation::Delete) {
        fs::remove_all(source, error);
        return error ? ShellErrorState(operation) : TErrState();
    }
    fs::path target = Os(folders::FromWindowsSeparators(destination));
    // Into an existing folder, as the shell does, unless the operation renames.
    if (operation != Operation::Rename && fs::is_directory(fs::symlink_status(target, error)))
        target /= source.filename();
    if (fs::exists(fs::symlink_status(target, error))) {
        if (fs::equivalent(source, target, error))
            return ShellErrorState(operation);
        if (operation == Operation::Rename || !askReplace
            || !askReplace(folders::FromOsPath(target.string())))
            return ShellErrorState(operation);
    }
    if (operation == Operation::Copy) {
        // A folder merges into the one it meets, as the shell's copy does; a file replaces
        // its namesake only once it is whole.
        if (fs::is_directory(sourceStatus))
            fs::copy(source, target,
                     fs::copy_options::recursive | fs::copy_options::copy_symlinks
                         | fs::copy_options::overwrite_existing,
                     error);
        else
            error = CopyIntoPlace(source, target);
        return error ? ShellErrorState(operation) : TErrState();
    }
    // The old entry stays until the new one stands in its place.
    error = PutInPlace(source, target);
    if (error == std::errc::cross_device_link && operation == Operation::Move) {
        // Across file systems: copy, then remove the source.
        error = CopyIntoPlace(source, target);
        if (!error)
            fs::remove_all(source, error);
    }
    return error ? ShellErrorState(operation) : TErrState();
}

TErrState TPath::Delete() const
{
    return ShellOperation(Operation::Delete, {});
}

TErrState TPath::CopyTo(std::string_view destination, const ReplaceQuestion& askReplace) const
{
    return ShellOperation(Operation::Copy, destination, askReplace);
}

TErrState TPath::MoveTo(std::string_view destination, const ReplaceQuestion& askReplace) const
{
    return ShellOperation(Operation::Move, destination, askReplace);
}

TErrState TPath::RenameTo(std::string_view newPath) const
{
    return ShellOperation(Operation::Rename, newPath);
}

bool ChooseFolder(std::string& path, QWidget* owner, const std::string& title)
{
    CBrowseForFolder picker(owner, {}, title);
    picker.SetFlags(BIF_RETURNONLYFSDIRS);
    if (!picker.SelectFolder())
        return false;
    path = picker.GetSelectedFolder();
    return true;
}

void ListFolderEntries(std::vector<std::string>& list, const std::string& folder,
                       const char* mask, bool includeFiles, bool includeFolders)
{
    list.clear();
    if (!includeFiles && !includeFolders)
        return;
    const std::string pattern = mask && *mask && std::strcmp(mask, "*.*") != 0 ? mask : "*";
    std::error_code error;
    fs::directory_iterator it(Os(TPath(folder).Path()), error);
    if (error)
        return;
    const std::string base = TPath(folder).Path();
    const std::string prefix = base + (base.ends_with('/') ? "" : "/");
    const bool everything = pattern == "*";
    for (const fs::directory_entry& entry : it) {
        // The kind first, from the listing itself: an entry of a kind not asked for costs
        // no name conversion and no match.
        const bool isFolder = entry.is_directory(error) && !entry.is_symlink(error);
        if (!(isFolder ? includeFolders : includeFiles))
            continue;
        const std::string name = folders::FromOsPath(entry.path().filename().string());
        // "*" matches every name but one that starts with a period.
        if (everything ? name.starts_with('.')
                       : fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD | FNM_PERIOD) != 0)
            continue;
        list.push_back(prefix + name);
    }
}

bool DeleteFolderTree(const std::string& path)
{
    if (path.empty())
        return false;
    const fs::file_status status = StatusOf(TPath(path).Path());
    if (!fs::exists(status))
        return false;
    if (!fs::is_directory(status))
        return true;
    std::error_code error;
    fs::remove_all(Os(TPath(path).Path()), error);
    return !error;
}

bool HexToBytes(const std::string& text, std::vector<std::uint8_t>& bytes)
{
    if (text.size() % 2 != 0)
        return false;
    static constexpr std::string_view digits = "0123456789ABCDEF";
    auto value = [](char c) {
        const std::size_t at = digits.find(c);
        return at == std::string_view::npos ? 0u : static_cast<unsigned>(at);
    };
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(value(text[i]) * 16 + value(text[i + 1])));
    bytes = std::move(out);
    return true;
}

std::string BytesToHex(const std::uint8_t* bytes, std::size_t count)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 0x0F]);
    }
    return text;
}

std::string NewGuidText()
{
    static thread_local std::mt19937_64 engine{std::random_device{}()};
    std::uint8_t bytes[16];
    for (int i = 0; i < 16; i += 8) {
        const std::uint64_t value = engine();
        std::memcpy(bytes + i, &value, 8);
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    const std::string hex = BytesToHex(bytes, 16);
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-"
        + hex.substr(16, 4) + "-" + hex.substr(20);
}

std::string TextAfter(std::string_view text, std::string_view token)
{
    const std::size_t at = text.find(token);
    if (at == std::string_view::npos || at + token.size() + 1 > text.size())
        return {};
    return std::string(text.substr(at + token.size() + 1));
}

std::string TextAfterLast(std::string_view text, std::string_view token)
{
    std::string last = TextAfter(text, token);
    if (last.empty())
        return {};
    for (std::string next = TextAfter(last, token); !next.empty(); next = TextAfter(last, token))
        last = std::move(next);
    return last;
}

std::string SystemErrorText(int code)
{
    std::string message = text::Utf8ToCp1251(std::system_category().message(code));
    if (message.size() > 1024)
        message.resize(1024);
    return message;
}

std::string ExceptionClassText(const std::exception& exception)
{
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(exception).name(), nullptr, nullptr, &status);
    std::string text = "Exception : ";
    text += status == 0 && name ? name : typeid(exception).name();
    std::free(name);
    return text;
}
