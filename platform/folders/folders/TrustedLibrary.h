// Where a library named at run time is found, and whether it may be loaded. A path with a
// folder is used as given ("\" read as "/"). A bare name is looked for in the system's
// library folder (folders::Kind::Libraries), the program folder, then the caller's
// further folders (absolute ones only); never in the current folder or through
// LD_LIBRARY_PATH. A name "X.dll" or "X" is looked for as "libX.so", then "X.so", each
// matched without regard to letter case; a name ending in ".so" as it is. A library file,
// or its folder, that others may write or that belongs to another user (root aside) is
// refused.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace folders {

struct LibraryLookup
{
    enum Result { Found, NotFound, Refused };
    Result result = NotFound;
    // The file name as it was given, without its folder and blanks.
    std::string name;
    // Found: the library's absolute OS path, links resolved; the path to load, so that
    // no search path of the loader chooses another file.
    std::string resolved;
    // NotFound or Refused: why, for reports.
    std::string why;
};

// The file name of a library as it was given: without its folder ("\" read as "/") and
// without blanks around it.
std::string LibraryFileName(std::string_view given);

LibraryLookup FindTrustedLibrary(std::string_view given,
                                 const std::vector<std::string>& furtherFolders = {});

// The folders of a setting that lists them separated by ";" or ":" ("\" read as "/"); only
// absolute folders count, so that no library is taken from wherever the program runs.
std::vector<std::string> AbsoluteFolders(std::string_view setting);

}
