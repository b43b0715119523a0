// The special folders of the user and of the machine, in place of the shell's folders.
// Every folder text is in code page 1251 and ends with "/". Each can be moved by an
// environment variable, so tests and special installs point them elsewhere.
#pragma once
#include <string>
#include <string_view>

namespace folders {

enum class Kind
{
    UserAppData,      // $XDG_DATA_HOME, else $HOME/.local/share
    UserDocuments,    // $XDG_DOCUMENTS_DIR, else the user's user-dirs.dirs, else $HOME/Documents
    CommonAppData,    // $QUOR_COMMON_APPDATA, else /var/lib
    CommonDocuments,  // $QUOR_COMMON_DOCUMENTS, else /srv
    System,           // $QUOR_SYSCONF_DIR, else /etc: where the original kept its system files
    Program,          // $QUOR_PROGRAM_DIR, else the folder of the running executable
    Libraries,        // the system's shared libraries and plug-ins (below)
    Resources,        // the files shipped with the programs: SQL scripts, language files, help
};
// Installed, the libraries and the shipped files have folders of their own, found from the
// program folder by the install layout (../lib/quor/ and ../share/quor/ under the GNU
// defaults); in the build tree, where those folders do not exist, the libraries are in
// ../lib/ and the shipped files in the program folder itself.

// The folder, ending with "/"; empty when it cannot be determined (no home folder).
std::string Path(Kind kind);

// The running executable's file name without its folder.
std::string ProgramName();

// A system text path (code page 1251) as the OS takes it (UTF-8), and back.
std::string ToOsPath(std::string_view systemPath);
std::string FromOsPath(std::string_view osPath);

// A path that arrives in the Windows form (stored data, old settings): "\" becomes "/".
std::string FromWindowsSeparators(std::string_view path);

}
