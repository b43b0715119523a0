// Paths, attributes and stored names of the archive container.
#include "Paths_p.h"

#include "ArchiveFormat_p.h"

#include <folders/Folders.h>

#include <algorithm>

#include <sys/stat.h>

namespace compactor {

namespace {

// Maps between the names kept in an archive and the Linux file system. Paths are converted for the
// OS first, and the stat-based functions expect that converted form. Both slash kinds count as
// separators when names are taken apart. SplitStoredName works on the text alone and never touches
// the disk.
bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

}

std::string OsPath(std::string_view path)
{
    return folders::ToOsPath(folders::FromWindowsSeparators(path));
}

std::string_view FileNameOf(std::string_view path)
{
    const auto last = std::find_if(path.rbegin(), path.rend(), IsSeparator);
    // The distance from the match to rend is the length up to and including the last separator:
    // for "a/bc" it is 2, leaving "bc". Without a separator it is 0 and the whole path remains.
    return path.substr(static_cast<std::size_t>(path.rend() - last));
}

PathKind KindOf(const std::string& osPath)
{
    struct stat status {};
    // Any stat failure counts as missing, including a link whose target is gone.
    if (::stat(osPath.c_str(), &status) != 0)
        return PathKind::Missing;
    if (S_ISREG(status.st_mode))
        return PathKind::File;
    if (S_ISDIR(status.st_mode))
        return PathKind::Folder;
    return PathKind::Other;
}

std::uint32_t AttributesOf(const std::string& osPath, std::string_view fileName)
{
    std::uint32_t attributes = 0;
    struct stat status {};
    // All three write bits must be clear: 0444 is read-only, 0644 is not.
    if (::stat(osPath.c_str(), &status) == 0 && (status.st_mode & 0222) == 0)
        attributes |= AttributeReadOnly;
    if (!fileName.empty() && fileName.front() == '.')
        attributes |= AttributeHidden;
    // The normal bit is used only when no other bit is set.
    return attributes == 0 ? AttributeNormal : attributes;
}

void ApplyAttributes(const std::string& osPath, std::uint32_t attributes)
{
    if ((attributes & AttributeReadOnly) == 0)
        return;
    // The mask drops the write bits and keeps the rest, so 0644 becomes 0444.
    struct stat status {};
    if (::stat(osPath.c_str(), &status) == 0)
        ::chmod(osPath.c_str(), status.st_mode & 07555);
}

bool SplitStoredName(std::string_view name, std::vector<std::string_view>& components)
{
    // The components are views into name, so its characters must outlive them; after a false
    // return the list may be partly filled.
    components.clear();
    if (name.empty() || IsSeparator(name.front()) || name.find('\0') != std::string_view::npos)
        return false;
    // A drive ("C:", "C:name") is refused; Linux would take it as a folder name.
    const char drive = static_cast<char>(name[0] | 0x20);
    if (name.size() >= 2 && name[1] == ':' && drive >= 'a' && drive <= 'z')
        return false;
    std::size_t start = 0;
    for (;;) {
        const auto end = std::find_if(name.begin() + start, name.end(), IsSeparator);
        const auto stop = static_cast<std::size_t>(end - name.begin());
        const std::string_view component = name.substr(start, stop - start);
        // A trailing separator is refused here too, since "a/" ends in an empty component.
        if (component.empty() || component == "..")
            return false;
        components.push_back(component);
        if (end == name.end())
            return true;
        start = stop + 1;
    }
}

}
