// The application's profile file name and the framework-style profile functions on it.
#include "profile/ApplicationProfile.h"

#include "profile/Profile.h"

#include <folders/Folders.h>

#include <mutex>

namespace profile {
namespace {

// Keeps one process-wide profile file name behind a mutex and hands it to the general profile
// functions, so callers need not name a file. The name starts as the program name plus ".INI" on
// first use. Calls take a copy under the lock, which is released before the file is read or
// written.
std::mutex& NameMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string& Name()
{
    static std::string name = folders::ProgramName() + ".INI";
    return name;
}

// GetString cuts to one byte less, so a longer value comes back as its first 4095 bytes.
constexpr std::size_t ReadBufferSize = 4096;

}

std::string ApplicationProfileName()
{
    std::lock_guard lock(NameMutex());
    return Name();
}

void SetApplicationProfileName(const std::string& file)
{
    std::lock_guard lock(NameMutex());
    Name() = file;
}

std::string GetProfileString(const char* section, const char* key, const char* defaultValue)
{
    return GetString(section, key, defaultValue, ReadBufferSize, ApplicationProfileName());
}

unsigned int GetProfileInt(const char* section, const char* key, int defaultValue)
{
    return GetInt(section, key, defaultValue, ApplicationProfileName());
}

bool WriteProfileString(const char* section, const char* key, const char* value)
{
    return WriteString(section, key, value, ApplicationProfileName());
}

bool WriteProfileInt(const char* section, const char* key, int value)
{
    return WriteString(section, key, std::to_string(value).c_str(), ApplicationProfileName());
}

}
