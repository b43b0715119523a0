// The developer settings of the workstation.
#include "quorcore/DeveloperSettings.h"

#include <automation/Automation.h>
#include <except/CException.h>
#include <text/CaseRules.h>
#include <waypoint/ProfilePaths.h>

#include <atomic>
#include <cstdio>
#include <vector>

namespace {

// Kept for the whole process, so an id that is read again and again is reported only once.
std::atomic<bool> g_warned = false;

std::string ReadSetting(const char* key)
{
    try {
        return GetPrivateProfileStringPP("DEVELOPER", key, "");
    } catch (const CInvalidArgException&) {
        // No settings file: nothing is set.
        return {};
    }
}

}

namespace quorcore {

// Takes a GUID with or without its braces: a text that does not begin with a brace gets the pair
// added before parsing.
bool IsGuidText(const std::string& text)
{
    automation::Guid guid;
    if (!text.empty() && text.front() == '{')
        return automation::ParseGuid(text, guid);
    return automation::ParseGuid("{" + text + "}", guid);
}

std::string ReadDeveloperId()
{
    std::string value = ReadSetting("DevID");
    text::Trim(value);
    if (value.empty() || IsGuidText(value))
        return value;
    // exchange sets the flag and returns its former state in one step, so of several threads
    // reading at once only one prints.
    if (!g_warned.exchange(true))
        std::fprintf(stderr,
                     "The developer id \"%s\" of the settings (DEVELOPER, DevID) is no GUID "
                     "and is not used.\n",
                     value.c_str());
    return {};
}

std::string ReadDeveloperCompany()
{
    return ReadSetting("Company");
}

bool WriteDeveloperSettings(const std::string& devId, const std::string& company)
{
    std::string id = devId;
    text::Trim(id);
    if (!IsGuidText(id))
        return false;
    try {
        // The company is written only after the id was stored, so a false can mean that neither
        // was written or that the id was written alone.
        return WritePrivateProfileStringPP("DEVELOPER", "DevID", id.c_str()) != 0
               && WritePrivateProfileStringPP("DEVELOPER", "Company", company.c_str()) != 0;
    } catch (const CInvalidArgException&) {
        return false;
    }
}

std::string DeveloperSettingsFile()
{
    std::vector<std::string> paths;
    GetPrivateProfilePaths(paths, false);
    // The first listed path wins; the plain INI name is the fallback, and a null name becomes an
    // empty string.
    if (!paths.empty())
        return paths.front();
    const char* name = GetPrivateINIFileName();
    return name ? name : "";
}

}
