// The user's document and cache folders, kept for the process.
#include "quorstores/RookUserPath.h"

#include "RookUserPath_p.h"

#include <waypoint/FolderPaths.h>

#include <folders/Folders.h>

#include <climits>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

std::string g_userFolder;
std::string g_cacheFolder;

// The folder with every link resolved and one "/" at its end; empty when it is not there.
std::string ResolvedFolder(const std::string& osPath)
{
    char resolved[PATH_MAX];
    if (::realpath(osPath.c_str(), resolved) == nullptr)
        return {};
    std::string folder(resolved);
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

bool CurrentFolderIsProgramFolder()
{
    char current[PATH_MAX];
    if (::getcwd(current, sizeof current) == nullptr)
        return false;
    const std::string program = folders::Path(folders::Kind::Program);
    if (program.empty())
        return false;
    const std::string here = ResolvedFolder(current);
    return !here.empty() && here == ResolvedFolder(folders::ToOsPath(program));
}

}

const char* GetRookUserPath(bool cache)
{
    if (g_userFolder.empty() || !IsPathExist(g_userFolder.c_str())) {
        std::string folder;
        if (GetUserDocumentFolderPath(folder) && !folder.empty()) {
            if (folder.size() > 1 && folder.back() == '/')
                folder.pop_back();
            g_userFolder = folder;
        } else {
            g_userFolder.clear();
        }
    }
    // A program started from its own folder works in the user's folder; decided once,
    // while the cache folder has not been made (again only after a failure to make it).
    // A folder that cannot be entered leaves the program where it is, which is all a
    // failure could do.
    if (IsWinNT() && g_cacheFolder.empty() && !g_userFolder.empty()
        && CurrentFolderIsProgramFolder()) {
        [[maybe_unused]] const int entered = ::chdir(folders::ToOsPath(g_userFolder).c_str());
    }
    if (g_cacheFolder.empty() || !IsPathExist(g_cacheFolder.c_str())) {
        std::string folder;
        if (GetUserSubFolderPath("Cache", folder)) {
            if (folder.back() != '/')
                folder += '/';
            g_cacheFolder = folder;
        } else {
            g_cacheFolder.clear();
        }
    }
    return cache ? g_cacheFolder.c_str() : g_userFolder.c_str();
}

std::string GetRookUserFilePath(const char* fileName, bool cache)
{
    if (!fileName || !*fileName)
        return {};
    std::string name = folders::FromWindowsSeparators(fileName);
    if (name.find('/') != std::string::npos)
        return name;
    std::string folder = GetRookUserPath(cache);
    if (folder.empty())
        return {};
    if (folder.back() != '/')
        folder += '/';
    return folder + name;
}

void quorstores::detail::ForgetUserFolders()
{
    g_userFolder.clear();
    g_cacheFolder.clear();
}
