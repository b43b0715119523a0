// The unload of tables into a group's data files through psql, COPY's own writer: one
// process per table, started with an argument vector (no shell), its output in the log.
// The password reaches the child only in its environment, never its arguments or the log.
#pragma once
#include <compactor/TErrState.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CDatabaseEx;
class IJobHost;

// Where psql connects: the builder connection's target.
struct TPsqlTarget
{
    std::string host;
    std::string port;
    std::string database;
    std::string login;
    std::string password;
    std::string application;
};
TPsqlTarget PsqlTargetOf(CDatabaseEx& database);

// COPY's options as a group stores them: known names only, values requoted; an empty text
// is COPY's defaults. False for an unknown name or a value that is none of its kind;
// `normalized` then stays empty.
bool ParseCopyOptions(const std::string& text, std::string& normalized,
                      std::map<std::string, std::string>* values = nullptr);
// Why a group's options cannot carry its tables into a package: the unload writes COPY's
// text format in code page 1251 and the installer reads nothing else. Empty when they can;
// the text reads after "параметры COPY «…»". `normalized` and `values` as ParseCopyOptions.
std::string CopyOptionsFault(const std::string& text, std::string& normalized,
                             std::map<std::string, std::string>* values = nullptr);

// "a.bcp" names of the tables: false for a name that is no file name.
bool IsTableFileName(const std::string& table);

struct TPsqlCommand
{
    std::string program;                 // psql in "BcpPath", else found on PATH
    std::vector<std::string> arguments;  // code page 1251 texts
    std::vector<std::pair<std::string, std::string>> environment;   // added to the child's
};
TPsqlCommand BuildPsqlCommand(const TPsqlTarget& target, const std::string& bcpPath,
                              const std::string& bcpKeys, const std::string& schema,
                              const std::string& table, const std::string& dataFile,
                              const std::string& copyOptions);

// What CDlgUnloadBcp hands the job, in its order.
struct TUnloadParams
{
    std::string bcpPath;
    std::string schema;
    std::string group;
    std::string bcpKeys;
    std::vector<std::string> tables;
};

// The job: the group's files in "<project>/BCP/<group>/<table>.bcp", each written under a
// temporary name and renamed when psql ended well. `started` (tests) hears each child's pid.
void UnloadBcp(IJobHost& host, CDatabaseEx& database, const std::string& projectFolder,
               const TUnloadParams& params,
               const std::function<void(long long pid)>& started = {});

