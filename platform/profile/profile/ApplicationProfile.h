// The application's own settings file, in place of the framework application object's
// profile name and its GetProfileString family. The name starts as the program's file
// name with ".INI" (taken in the system folder, having no folder of its own) until the
// program points it elsewhere.
#pragma once
#include <string>

namespace profile {

std::string ApplicationProfileName();
void SetApplicationProfileName(const std::string& file);

std::string GetProfileString(const char* section, const char* key,
                             const char* defaultValue = nullptr);
unsigned int GetProfileInt(const char* section, const char* key, int defaultValue);
bool WriteProfileString(const char* section, const char* key, const char* value);
bool WriteProfileInt(const char* section, const char* key, int value);

}
