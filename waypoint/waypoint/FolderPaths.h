// The per-product folders under the user's and all users' folders, created on demand,
// and the small path tests of the system. Every folder text ends with "/".
#pragma once
#include <time/CTime.h>

#include <string>

// Special folder numbers the system asks for.
inline constexpr int CSIDL_PERSONAL = 5;
inline constexpr int CSIDL_APPDATA = 26;
inline constexpr int CSIDL_COMMON_APPDATA = 35;
inline constexpr int CSIDL_WINDOWS = 36;
inline constexpr int CSIDL_COMMON_DOCUMENTS = 46;
inline constexpr int CSIDL_FLAG_CREATE = 0x8000;

// The special folder, created if missing; false (and an empty path) for an unknown
// number or a folder that cannot be made.
bool GetSpecialFolderPath(int csidl, std::string& path);

// Each gives the folder + the product sub folder (+ subPath), created (or, with
// create false, only tested); 1 on success, 0 on failure.
int GetUserAppDataFolderPath(std::string& path);
int GetUserDocumentFolderPath(std::string& path);
int GetUserSubFolderPath(const char* subPath, std::string& path);
int GetAllUserAppDataFolderPath(std::string& path, bool create);
int GetAllUserDocumentFolderPath(std::string& path, bool create);
int GetAllUserSubFolderPath(const char* subPath, std::string& path, bool create);

// The user's application-data product folder + "Temp/", created; "" on failure.
std::string GetTEMPFolderPath();
// The system folder in place of the Windows folder.
std::string GetWindowsFolderPath();

// Creates every missing level of an absolute path. 0 for a relative path, for a name
// holding ':', '<', '>' or '|' (nothing is created then), for a name or path beyond the
// system's limits, and when a level cannot be made (the levels made stay).
int CreateFullPath(const char* path);
int IsPathExist(const char* path);      // 1 if it exists and is a folder
int IsFileExist(const char* path);      // 1 if it exists and is not a folder
int IsFilePathExist(const char* path);  // 1 if the folder part of a file path exists
int IsFullPath(const char* path);       // 1 for an absolute path
int IsWinNT();                          // always 1: the one family this system runs on

// out := the folder of fullPath, with its "/"; returns out's text.
const char* GetFilePath(const char* fullPath, std::string& out);

// The library's build date at 00:00:00 local time; CTime(0) if it cannot be read.
CTime GetLastCompileDate();
