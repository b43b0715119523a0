// The developer of this workstation, as the settings file names it: the developer id that
// new objects, applications, pictures and reports carry, and the company.
#pragma once
#include <string>

namespace quorcore {

// "DEVELOPER"/"DevID", blanks trimmed, when it is a GUID (with or without its braces);
// empty when unset. A value that is no GUID gives empty too and is said on standard
// error, once per process.
std::string ReadDeveloperId();

// "DEVELOPER"/"Company" as it stands; empty when unset.
std::string ReadDeveloperCompany();

// Whether the text is a GUID, with or without its braces.
bool IsGuidText(const std::string& text);

// Writes both into the user's copy of the settings file; false when there is none or the
// id is no GUID (nothing is written then). Readers see the new values at once.
bool WriteDeveloperSettings(const std::string& devId, const std::string& company);

// The settings file that holds them, as a user finds it: the user's copy, else the name
// the program gave its settings.
std::string DeveloperSettingsFile();

}
