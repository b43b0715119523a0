// Finding a library by name and the trust rules for loading it.
#include "folders/TrustedLibrary.h"

#include "folders/Folders.h"

#include <text/CaseRules.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folders {

namespace {

// A path that ends with "/" has an empty file name, which FindTrustedLibrary reports as no library
// named.
std::string FileNameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string WithoutBlanks(std::string text)
{
    text::Trim(text, " ");
    return text;
}

bool EndsWithNoCase(const std::string& text, std::string_view end)
{
    // The length is compared first, since the subtraction would wrap round for a text shorter than
    // the ending.
    return text.size() >= end.size()
           && text::EqualNoCase(std::string_view(text).substr(text.size() - end.size()), end);
}

std::string WithSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// The file names a name stands for: "X.dll" and "X" are "libX.so", then "X.so".
std::vector<std::string> CandidateNames(const std::string& name)
{
    if (EndsWithNoCase(name, ".so"))
        return {name};
    // The ending is matched in any letter case: "Quor.DLL" is cut to "Quor" and gives "libQuor.so"
    // and "Quor.so".
    const std::string base =
        EndsWithNoCase(name, ".dll") ? name.substr(0, name.size() - 4) : name;
    return {"lib" + base + ".so", base + ".so"};
}

bool IsRegularFile(const std::string& systemPath)
{
    struct stat status {};
    // stat follows links, so a link to a regular file counts as one, while a folder of that name
    // does not.
    return ::stat(ToOsPath(systemPath).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The file of that name in the folder: spelt so, else the first (by bytes) of those that
// differ only in letter case.
std::string FindInFolder(const std::string& folder, const std::string& name)
{
    // The two texts are simply joined, so `folder` must end with "/". An exact match spares
    // reading the folder.
    if (IsRegularFile(folder + name))
        return folder + name;
    std::vector<std::string> matches;
    // A folder that cannot be opened has no matches and ends in the empty result, so the search
    // can go on to the next one.
    if (DIR* listing = ::opendir(ToOsPath(folder).c_str())) {
        while (const dirent* entry = ::readdir(listing)) {
            const std::string entryName = FromOsPath(entry->d_name);
            if (text::EqualNoCase(entryName, name))
                matches.push_back(entryName);
        }
        ::closedir(listing);
    }
    // readdir promises no order. Sorting makes the choice the same on every run: "libA.so" comes
    // before "liba.so".
    std::sort(matches.begin(), matches.end());
    for (const std::string& match : matches)
        if (IsRegularFile(folder + match))
            return folder + match;
    return {};
}

// Others must not be able to change what is loaded: neither the entry nor the folder
// that holds it may be writable by everyone or belong to another user (root aside).
bool IsTrusted(const std::string& osPath, bool mustBeFile, std::string& why)
{
    // `why` is set only on failure, and as the end of a sentence: the caller puts the library's
    // name in front of it.
    struct stat status {};
    if (::stat(osPath.c_str(), &status) != 0) {
        why = "cannot be examined";
        return false;
    }
    if (mustBeFile && !S_ISREG(status.st_mode)) {
        why = "is not a file";
        return false;
    }
    if (status.st_mode & S_IWOTH) {
        why = "may be written by other users";
        return false;
    }
    // The effective user is the one whose rights the process acts with.
    if (status.st_uid != ::geteuid() && status.st_uid != 0) {
        why = "belongs to another user";
        return false;
    }
    return true;
}

std::string FolderOf(const std::string& osPath)
{
    const std::size_t slash = osPath.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // "/libX.so" lies in "/"; cutting at the slash would leave an empty text, which names no
    // folder.
    return slash == 0 ? std::string("/") : osPath.substr(0, slash);
}

}

std::string LibraryFileName(std::string_view given)
{
    // Blanks are trimmed again after the folder is cut off, because they can stand behind the
    // slash: "plugins/ X.dll" gives "X.dll".
    return WithoutBlanks(FileNameOf(WithoutBlanks(FromWindowsSeparators(given))));
}

std::vector<std::string> AbsoluteFolders(std::string_view text)
{
    std::vector<std::string> found;
    const std::string setting = FromWindowsSeparators(text);
    std::size_t start = 0;
    // After a closing separator `start` equals the size. That last round finds an empty piece,
    // drops it and ends. "/opt/a; lib:/srv/b/" gives "/opt/a/" and "/srv/b/"; the relative "lib"
    // is left out.
    while (start <= setting.size()) {
        const std::size_t end = setting.find_first_of(";:", start);
        std::string folder = WithoutBlanks(
            setting.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (!folder.empty() && folder.front() == '/')
            found.push_back(WithSlash(folder));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return found;
}

LibraryLookup FindTrustedLibrary(std::string_view givenText,
                                 const std::vector<std::string>& furtherFolders)
{
    // The result starts as NotFound, so the early returns only have to fill in `why`.
    LibraryLookup lookup;
    const std::string given = WithoutBlanks(FromWindowsSeparators(givenText));
    lookup.name = LibraryFileName(given);
    if (lookup.name.empty()) {
        lookup.why = "no library is named";
        return lookup;
    }
    std::string file;
    // A path with a folder gets neither the candidate names nor the search that ignores letter
    // case.
    if (given.find('/') != std::string::npos) {
        if (IsRegularFile(given))
            file = given;
    } else {
        std::vector<std::string> searched;
        const std::string program = Path(Kind::Program);
        // An empty folder text would make the joined path relative, and so look in the current
        // folder. Relative further folders are dropped below for the same reason.
        if (!program.empty()) {
            searched.push_back(Path(Kind::Libraries));
            searched.push_back(program);
        }
        for (const std::string& folder : furtherFolders)
            if (!folder.empty() && folder.front() == '/')
                searched.push_back(WithSlash(folder));
        // The folder outranks the spelling: "X.so" in an earlier folder is taken before "libX.so"
        // in a later one. The inner break leaves only the candidates, hence the second test.
        for (const std::string& folder : searched) {
            for (const std::string& candidate : CandidateNames(lookup.name))
                if (file = FindInFolder(folder, candidate); !file.empty())
                    break;
            if (!file.empty())
                break;
        }
    }
    if (file.empty()) {
        lookup.why = "the library \"" + given + "\" is not found";
        return lookup;
    }
    const std::string osPath = ToOsPath(file);
    char resolved[PATH_MAX];
    if (::realpath(osPath.c_str(), resolved) == nullptr) {
        lookup.why = "the library \"" + file + "\" is not found";
        return lookup;
    }
    std::string why;
    // Both ends of a link count. If /opt/quor/lib/libX.so points to /usr/lib/libX.so.1, the checks
    // cover /opt/quor/lib, where the link could be exchanged, then the file itself, then /usr/lib.
    // The first one that fails stops the chain, so `why` holds its reason.
    const bool trusted = IsTrusted(FolderOf(osPath), false, why)
                         && IsTrusted(resolved, true, why)
                         && IsTrusted(FolderOf(resolved), false, why);
    if (!trusted) {
        lookup.result = LibraryLookup::Refused;
        lookup.why = "the library \"" + file + "\" or its folder " + why;
        return lookup;
    }
    lookup.result = LibraryLookup::Found;
    // This path stays in the OS encoding, ready for the loader, while `name` and `why` are system
    // texts.
    lookup.resolved = resolved;
    return lookup;
}

}
