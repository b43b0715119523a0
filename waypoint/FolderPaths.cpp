// Product folders under the special folders, and path tests in their POSIX form.
#include "waypoint/FolderPaths.h"

#include "WaypointState_p.h"

#include <folders/Folders.h>

#include <climits>
#include <cstring>

#include <sys/stat.h>

namespace {

using folders::Kind;

// The folder's "/" ends every name; "\" does too, since texts of the original platform
// may still arrive with it.
bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Null, empty and unreachable paths all count as not there. stat follows symbolic links, so a link
// to a folder is taken for a folder.
bool StatPath(const char* path, struct stat& st)
{
    return path && *path && ::stat(folders::ToOsPath(path).c_str(), &st) == 0;
}

bool MakeFolder(const std::string& path)
{
    // Making comes first and testing second, so a folder that exists already, or that another
    // process makes at the same moment, is a success. A file of that name is not.
    return ::mkdir(folders::ToOsPath(path).c_str(), 0777) == 0 || IsPathExist(path.c_str());
}

// The special folder + product sub folder + subPath, created or tested.
int ProductFolder(int csidl, const char* subPath, std::string& path, bool create)
{
    if (!GetSpecialFolderPath(csidl, path))
        return 0;
    // The parts are joined as they are, with no separator added, so each has to bring its own "/".
    path += waypoint::ProcessState().productSubFolder;
    if (subPath)
        path += folders::FromWindowsSeparators(subPath);
    // Without create only the product's folder is left unmade; the special folder above it was
    // made by the call before. The path stays filled in even when the result is 0.
    return create ? CreateFullPath(path.c_str()) : IsPathExist(path.c_str());
}

}

// The path is empty after a failure and set only when the folder exists or could be made.
bool GetSpecialFolderPath(int csidl, std::string& path)
{
    path.clear();
    Kind kind;
    // The create flag is masked out, as the folder is made with or without it.
    switch (csidl & ~CSIDL_FLAG_CREATE) {
    case CSIDL_APPDATA: kind = Kind::UserAppData; break;
    case CSIDL_PERSONAL: kind = Kind::UserDocuments; break;
    case CSIDL_COMMON_APPDATA: kind = Kind::CommonAppData; break;
    case CSIDL_COMMON_DOCUMENTS: kind = Kind::CommonDocuments; break;
    case CSIDL_WINDOWS: kind = Kind::System; break;
    default: return false;
    }
    std::string folder = folders::Path(kind);
    if (folder.empty() || !CreateFullPath(folder.c_str()))
        return false;
    path = std::move(folder);
    return true;
}

int GetUserAppDataFolderPath(std::string& path)
{
    return ProductFolder(CSIDL_APPDATA, nullptr, path, true);
}

int GetUserDocumentFolderPath(std::string& path)
{
    return ProductFolder(CSIDL_PERSONAL, nullptr, path, true);
}

int GetUserSubFolderPath(const char* subPath, std::string& path)
{
    return ProductFolder(CSIDL_APPDATA, subPath, path, true);
}

int GetAllUserAppDataFolderPath(std::string& path, bool create)
{
    return ProductFolder(CSIDL_COMMON_APPDATA, nullptr, path, create);
}

int GetAllUserDocumentFolderPath(std::string& path, bool create)
{
    return ProductFolder(CSIDL_COMMON_DOCUMENTS, nullptr, path, create);
}

int GetAllUserSubFolderPath(const char* subPath, std::string& path, bool create)
{
    return ProductFolder(CSIDL_COMMON_APPDATA, subPath, path, create);
}

// A folder below the user's product folder, not the system's own; empty when it cannot be made.
std::string GetTEMPFolderPath()
{
    std::string path;
    if (!GetUserAppDataFolderPath(path))
        return {};
    path += "Temp/";
    return CreateFullPath(path.c_str()) ? path : std::string();
}

std::string GetWindowsFolderPath()
{
    return folders::Path(Kind::System);
}

int CreateFullPath(const char* path)
{
    if (!path || !*path)
        return 0;
    // An existing folder is accepted before the rules below apply, even a relative one.
    if (IsPathExist(path))
        return 1;
    if (!IsSeparator(path[0]))
        return 0;
    const std::size_t length = std::strlen(path);
    if (length >= PATH_MAX)
        return 0;

    // Every name is checked before anything is made.
    std::vector<std::string> names;
    std::string name;
    // The loop runs one step past the end and treats that as a separator, so the last name is
    // stored too: "/a/b" gives "a" and "b". Repeated separators give no empty names.
    for (std::size_t i = 1; i <= length; ++i) {
        const char c = i < length ? path[i] : '/';
        if (IsSeparator(c)) {
            if (!name.empty())
                names.push_back(std::move(name));
            // The name may have been moved from, and its content is then unspecified.
            name.clear();
        } else if (c == ':' || c == '<' || c == '>' || c == '|') {
            return 0;
        } else {
            name.push_back(c);
            if (name.size() > NAME_MAX)
                return 0;
        }
    }
    // The path is built anew with "/", whichever separators came in. A failure at a deeper level
    // leaves the upper folders in place.
    std::string work = "/";
    for (const std::string& level : names) {
        work += level;
        if (!MakeFolder(work))
            return 0;
        work += '/';
    }
    return 1;
}

int IsPathExist(const char* path)
{
    struct stat st{};
    return StatPath(path, st) && S_ISDIR(st.st_mode) ? 1 : 0;
}

int IsFileExist(const char* path)
{
    struct stat st{};
    return StatPath(path, st) && !S_ISDIR(st.st_mode) ? 1 : 0;
}

int IsFilePathExist(const char* path)
{
    std::string folder;
    GetFilePath(path, folder);
    return IsPathExist(folder.c_str());
}

int IsFullPath(const char* path)
{
    return path && path[0] == '/' ? 1 : 0;
}

int IsWinNT()
{
    return 1;
}

// The separator stays: "/a/b.txt" gives "/a/" and "b.txt" gives an empty text. The pointer
// returned belongs to out and holds only until out changes.
const char* GetFilePath(const char* fullPath, std::string& out)
{
    out = fullPath ? fullPath : "";
    std::size_t end = out.size();
    while (end > 0 && !IsSeparator(out[end - 1]))
        --end;
    out.resize(end);
    return out.c_str();
}

CTime GetLastCompileDate()
{
    static constexpr const char* Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* date = __DATE__; // "Mmm dd yyyy", the day padded with a blank
    int month = 0;
    for (int i = 0; i < 12; ++i)
        if (std::strncmp(date, Months[i], 3) == 0)
            month = i + 1;
    int day = 0, year = 0;
    // %d skips the blanks, so a padded day such as "  5 2024" is read as 5 and 2024.
    if (month == 0 || std::sscanf(date + 3, "%d %d", &day, &year) != 2 || year < 1900)
        return CTime(0);
    return CTime(year, month, day, 0, 0, 0, -1);
}
