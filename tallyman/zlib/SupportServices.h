// Services the built-ins, the report writer, the program store and the payroll code share:
// the host variables of the folders, file locations and unique output names, Cyrillic
// transliteration, CRC-32, and the reference queries of the personnel database
// (departments, calendar hours, HR_SETUP constants). Texts are code page 1251; folders are
// joined with "/".
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// "GLOBAL.TMPPATH", "GLOBAL.DOCPATH", "GLOBAL.CACHEPATH" (case ignored): 0 and the folder,
// at most size - 1 characters, in `out`; -1 and `out` untouched for any other name.
int readHostVariable(std::string_view name, std::string& out, std::size_t size);
// 0, -1 another name, -2 the text is not a number (the part read is stored all the same).
int readHostVariableNum(std::string_view name, double& out);
// No host variable can be set: always -1.
int writeHostVariable(std::string_view name, std::string_view value);
int writeHostVariableNum(std::string_view name, double value);

// A file name of a Z program resolved: null gives "", "" the temporary folder, ">" the
// document folder, ">name" a file there; another name the temporary folder's file when
// tempRelative, else itself.
std::string expandPathName(const char* name, bool tempRelative);

// A new empty file's name (the file is made, so the name is taken): prefix null or "" in
// the temporary folder, ">" in the document folder as "0z_<session id>~<n><extension>",
// ":" in the document folder after the base name `out` holds on entry, another prefix in
// that folder. `out` is empty when the name would not fit `size` or no number is free.
void makeOutFileName(const char* prefix, std::string& out, std::size_t size,
                     const char* extension);

// Cyrillic letters in Latin letters, for file names.
std::string translit(std::string_view cp1251);

// The CRC-32 of zip and PNG; a negative length counts as 0.
std::uint32_t zCrc32(const void* data, int length);

// Month numbers are year * 12 + month. The last month of the department when it exists in
// that month, minus its last month when it exists but not then, 0 when it is unknown.
int loadDeptInfo(int department, int month);
int deptSuccessor(int department);
void calendarHours(int regime, int kind, int firstDay, int firstMonth, int firstYear,
                   int lastDay, int lastMonth, int lastYear, int& days, double& hours,
                   double& evening, double& night);
// 0 the value came from HR_SETUP, 1 the default is in `out`. A firm, month or year of 0
// is the host's period's; a day of 0 the month's last.
int hrSetupValue(const char* name, const char* defaultValue, std::string& out, int firm,
                 int day, int month, int year);

namespace zsupport {

// The session start empties the document folder kept and the department cache.
void ClearSessionCaches();
// The temporary folder: TEMP, else TMP, else the user's temporary folder, without a
// trailing "/".
std::string TemporaryFolder();

}
