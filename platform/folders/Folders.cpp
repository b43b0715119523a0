// Special folders from the XDG variables and the environment overrides.
#include "folders/Folders.h"

#include <text/Cp1251.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// The folders of the install layout, relative to the program folder; the build defines them.
#ifndef QUOR_LIBRARIES_FROM_PROGRAMS
#error "the build defines QUOR_LIBRARIES_FROM_PROGRAMS and QUOR_RESOURCES_FROM_PROGRAMS"
#endif

namespace folders {
namespace {

// An empty text stays empty, so "no folder" never turns into "/", the root. "/srv" becomes
// "/srv/", and "/srv/" stays as it is.
std::string WithSlash(std::string path)
{
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

// An environment variable's value as a system text, or empty.
std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    // A variable set to nothing counts as one that is not set, so callers need a single test
    // before they fall back.
    return value && *value ? FromOsPath(value) : std::string();
}

std::string Home()
{
    std::string home = Variable("HOME");
    if (home.empty()) {
        // Without HOME the user database gives the folder. The entry lies in storage that the C
        // library reuses, so its text is taken over at once.
        if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
            home = FromOsPath(entry->pw_dir);
    }
    return home.empty() ? std::string() : WithSlash(home);
}

// XDG_DOCUMENTS_DIR from the user's user-dirs.dirs, where desktops keep it.
std::string DocumentsFromUserDirs(const std::string& home)
{
    std::string config = Variable("XDG_CONFIG_HOME");
    // `home` must already end with "/": "/home/u/" gives "/home/u/.config/". When the file is
    // missing, the first getline fails and the result is empty, which sends the caller to its own
    // default.
    config = config.empty() ? home + ".config/" : WithSlash(config);
    std::ifstream in(ToOsPath(config + "user-dirs.dirs"));
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    while (std::getline(in, line)) {
        // The key must start the line, so remarks and the other folders' entries are passed over.
        if (line.compare(0, key.size(), key) != 0)
            continue;
        std::string value = FromOsPath(line.substr(key.size()));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // With home "/home/u/", the value "$HOME/Docs" loses its first six characters and becomes
        // "/home/u/Docs".
        if (value.compare(0, 6, "$HOME/") == 0)
            value = home + value.substr(6);
        else if (value == "$HOME")
            value = home;
        // A value that is still not absolute is ignored and the reading goes on; the first usable
        // line wins.
        if (!value.empty() && value.front() == '/')
            return WithSlash(value);
    }
    return {};
}

std::string ExecutablePath()
{
    char buffer[4096];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return {};
    // readlink writes no terminating zero, so the text is built from the length it returned.
    return FromOsPath(std::string_view(buffer, static_cast<std::size_t>(length)));
}

// The program folder's neighbour, without "..": installed when that folder exists, else
// the build tree's.
std::string BesideProgram(const char* installed, const char* buildTree)
{
    // Path calls this function for two of its kinds and is called back here for a third. That
    // ends, because the Program branch does not come here again. It also makes QUOR_PROGRAM_DIR
    // move these folders.
    const std::string program = Path(Kind::Program);
    if (program.empty())
        return {};
    std::string folder = program + installed;
    struct stat status {};
    if (::stat(ToOsPath(folder).c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        folder = program + buildTree;
    // The ".." is removed in the text alone, without following links: "/opt/quor/bin/../lib/"
    // becomes "/opt/quor/lib/".
    const std::filesystem::path normal =
        std::filesystem::path(ToOsPath(folder)).lexically_normal();
    return WithSlash(FromOsPath(normal.string()));
}

std::string Override(const char* name, const char* fallback)
{
    const std::string value = Variable(name);
    return WithSlash(value.empty() ? std::string(fallback) : value);
}

}

std::string Path(Kind kind)
{
    // Nothing is remembered between calls: the environment is read again each time, so a changed
    // variable shows at the next call.
    switch (kind) {
    case Kind::UserAppData: {
        const std::string data = Variable("XDG_DATA_HOME");
        if (!data.empty() && data.front() == '/')
            return WithSlash(data);
        const std::string home = Home();
        return home.empty() ? std::string() : home + ".local/share/";
    }
    case Kind::UserDocuments: {
        const std::string documents = Variable("XDG_DOCUMENTS_DIR");
        if (!documents.empty() && documents.front() == '/')
            return WithSlash(documents);
        const std::string home = Home();
        if (home.empty())
            return {};
        const std::string configured = DocumentsFromUserDirs(home);
        return configured.empty() ? home + "Documents/" : configured;
    }
    case Kind::CommonAppData:
        return Override("QUOR_COMMON_APPDATA", "/var/lib");
    case Kind::CommonDocuments:
        return Override("QUOR_COMMON_DOCUMENTS", "/srv");
    case Kind::System:
        return Override("QUOR_SYSCONF_DIR", "/etc");
    case Kind::Program: {
        const std::string program = Variable("QUOR_PROGRAM_DIR");
        if (!program.empty())
            return WithSlash(program);
        const std::string exe = ExecutablePath();
        const std::size_t slash = exe.rfind('/');
        // The slash is kept: "/opt/quor/bin/app" gives "/opt/quor/bin/". An unreadable executable
        // path has no slash and gives an empty text.
        return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
    }
    case Kind::Libraries:
        return BesideProgram(QUOR_LIBRARIES_FROM_PROGRAMS, "../lib/");
    case Kind::Resources:
        return BesideProgram(QUOR_RESOURCES_FROM_PROGRAMS, "");
    }
    return {};
}

std::string ProgramName()
{
    const std::string exe = ExecutablePath();
    const std::size_t slash = exe.rfind('/');
    return slash == std::string::npos ? exe : exe.substr(slash + 1);
}

std::string ToOsPath(std::string_view systemPath)
{
    return text::Cp1251ToUtf8(systemPath);
}

std::string FromOsPath(std::string_view osPath)
{
    return text::Utf8ToCp1251(osPath);
}

std::string FromWindowsSeparators(std::string_view path)
{
    std::string out(path);
    // Code page 1251 has one byte per character, so a byte equal to "\" is never part of another
    // letter.
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

}
