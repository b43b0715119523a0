// The settings file search list and the readers and writers over it.
#include "waypoint/ProfilePaths.h"

#include "WaypointState_p.h"
#include "waypoint/FolderPaths.h"

#include <except/CException.h>
#include <folders/Folders.h>
#include <profile/ApplicationProfile.h>
#include <profile/Profile.h>
#include <text/Format.h>
#include <version/ProductVersion.h>

namespace waypoint {

State& ProcessState()
{
    static State state;
    return state;
}

void ResetProcessState()
{
    ProcessState() = State{};
    profile::SetApplicationProfileName(folders::ProgramName() + ".INI");
}

std::string FormatProductSubFolder(const unsigned (&parts)[4])
{
    return text::Format("%s/%s/%u%u%u%u/", version::CompanyName, version::ProductName,
                        parts[0], parts[1], parts[2], parts[3]);
}

}

namespace {

using waypoint::ProcessState;

// The system's reader is given this buffer size, so the longest value read is 4,094
// characters.
constexpr std::size_t ReadBufferSize = 4095;
// A profile line cannot hold a line feed, so this default never matches a stored value.
constexpr const char* NotFound = "\n";

const std::string& UserCopy()
{
    const auto& list = ProcessState().searchList;
    if (list.empty())
        throw CInvalidArgException("the settings file search list is empty");
    return list.front();
}

std::string ProductSubFolder()
{
    const unsigned running[4] = {version::ProductMajor, version::ProductMinor,
                                 version::ProductBuild, version::ProductRevision};
    return waypoint::FormatProductSubFolder(running);
}

}

int InitWaypoint(const char* subFolder, const char* iniName)
{
    auto& state = ProcessState();
    state.programFolder = folders::Path(folders::Kind::Program);

    const std::string profileName =
        folders::FromWindowsSeparators(profile::ApplicationProfileName());
    std::string workPath;
    GetFilePath(profileName.c_str(), workPath);
    state.settingsFileName = iniName && *iniName ? std::string(iniName)
                                                 : profileName.substr(workPath.size());

    std::string sub = subFolder ? folders::FromWindowsSeparators(subFolder) : std::string();
    if (!sub.empty() && sub.back() != '/')
        sub += '/';
    state.productSubFolder = sub.empty() ? ProductSubFolder() : sub;
    if (!GetUserAppDataFolderPath(workPath))
        return 0;

    workPath += state.settingsFileName;
    profile::SetApplicationProfileName(workPath);
    state.searchList.push_back(workPath);

    // The all-users copy counts only when its folder was there at start.
    std::string allUsers;
    if (GetAllUserAppDataFolderPath(allUsers, false))
        state.searchList.push_back(allUsers + state.settingsFileName);

    state.searchList.push_back(state.programFolder + state.settingsFileName);
    return 1;
}

std::string GetPrivateProfileStringPP(const char* section, const char* key,
                                      const char* defaultValue)
{
    for (const std::string& file : ProcessState().searchList) {
        std::string value = profile::GetString(section, key, NotFound, ReadBufferSize, file);
        if (value.empty() || value[0] != '\n')
            return value;
    }
    return defaultValue ? defaultValue : "";
}

unsigned int GetPrivateProfileIntPP(const char* section, const char* key, int defaultValue)
{
    for (const std::string& file : ProcessState().searchList) {
        const unsigned int value = profile::GetInt(section, key, -1, file);
        if (static_cast<int>(value) != -1)
            return value;
    }
    return static_cast<unsigned int>(defaultValue);
}

int GetPrivateProfileStructPP(const char* section, const char* key, void* data,
                              unsigned int size)
{
    for (const std::string& file : ProcessState().searchList)
        if (profile::GetStruct(section, key, data, size, file))
            return 1;
    return 0;
}

int WritePrivateProfileStringPP(const char* section, const char* key, const char* value)
{
    return profile::WriteString(section, key, value, UserCopy()) ? 1 : 0;
}

int WritePrivateProfileIntPP(const char* section, const char* key, int value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return WritePrivateProfileStringPP(section, key, buffer);
}

int WritePrivateProfileStructPP(const char* section, const char* key, void* data,
                                unsigned int size)
{
    return profile::WriteStruct(section, key, data, size, UserCopy()) ? 1 : 0;
}

void GetPrivateProfilePaths(std::vector<std::string>& paths, bool foldersOnly)
{
    paths = ProcessState().searchList;
    if (foldersOnly)
        for (std::string& path : paths)
            GetFilePath(std::string(path).c_str(), path);
}

const char* GetPrivateINIFileName()
{
    return ProcessState().settingsFileName.c_str();
}

const char* GetPrivateSubFolder()
{
    return ProcessState().productSubFolder.c_str();
}

const char* GetCurrentAppPath()
{
    return ProcessState().programFolder.c_str();
}
