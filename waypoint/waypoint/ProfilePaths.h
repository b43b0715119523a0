// The private settings file: up to three copies searched in order (the user's, all
// users', the program folder's). Readers take the first copy that holds the key; writers
// write only the user's copy. Texts are code page 1251; folders end with "/".
#pragma once
#include <string>
#include <vector>

// Builds the search list and points the application's profile at the user's copy.
// Both arguments may be null; an empty text counts as null. 1 on success, 0 when the
// user's application-data folder cannot be found or created.
int InitWaypoint(const char* subFolder, const char* iniName);

std::string GetPrivateProfileStringPP(const char* section, const char* key,
                                      const char* defaultValue);
// The first value that is not -1; a value that is not a number reads as 0.
unsigned int GetPrivateProfileIntPP(const char* section, const char* key, int defaultValue);
int GetPrivateProfileStructPP(const char* section, const char* key, void* data,
                              unsigned int size);

// The writers write the user's copy; with an empty search list they throw
// CInvalidArgException. A null value removes the key, a null key the section.
int WritePrivateProfileStringPP(const char* section, const char* key, const char* value);
int WritePrivateProfileIntPP(const char* section, const char* key, int value);
int WritePrivateProfileStructPP(const char* section, const char* key, void* data,
                                unsigned int size);

// Replaces `paths` with the search list; with `foldersOnly` each entry is cut to its folder.
void GetPrivateProfilePaths(std::vector<std::string>& paths, bool foldersOnly);

// The library's own texts, valid until InitWaypoint runs again.
const char* GetPrivateINIFileName();
const char* GetPrivateSubFolder();
const char* GetCurrentAppPath();

namespace waypoint {
// For tests run in one process: no search list, as before InitWaypoint, and the
// application's settings file named as before InitWaypoint named it.
void ResetProcessState();
}
