// Loading plug-in and extension libraries with dlopen: where a name is looked for, which
// files are trusted, and exports that belong to the library itself.
#include "quorstores/CExternDLL.h"

#include <waypoint/ProfilePaths.h>

#include <folders/Folders.h>
#include <text/CaseRules.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include <dirent.h>
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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
    return text.size() >= end.size()
           && text::EqualNoCase(std::string_view(text).substr(text.size() - end.size()), end);
}

std::string WithSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// The folders a bare name is looked for in, in order.
std::vector<std::string> SearchFolders()
{
    std::vector<std::string> found;
    const std::string program = folders::Path(folders::Kind::Program);
    if (!program.empty()) {
        found.push_back(program + "../lib/");
        found.push_back(program);
    }
    // The setting may hold folders as the original wrote them: "\" is read as "/". Only
    // absolute folders count, so that no library is taken from wherever the program runs.
    const std::string setting =
        folders::FromWindowsSeparators(GetPrivateProfileStringPP("PLUGINS", "PATH", ""));
    std::size_t start = 0;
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

// The file names a script's name stands for: "X.dll" and "X" are "libX.so", then "X.so".
std::vector<std::string> CandidateNames(const std::string& name)
{
    if (EndsWithNoCase(name, ".so"))
        return {name};
    const std::string base =
        EndsWithNoCase(name, ".dll") ? name.substr(0, name.size() - 4) : name;
    return {"lib" + base + ".so", base + ".so"};
}

bool IsRegularFile(const std::string& systemPath)
{
    struct stat status {};
    return ::stat(folders::ToOsPath(systemPath).c_str(), &status) == 0
           && S_ISREG(status.st_mode);
}

// The file of that name in the folder: spelt so, else the first (by bytes) of those that
// differ only in letter case.
std::string FindInFolder(const std::string& folder, const std::string& name)
{
    if (IsRegularFile(folder + name))
        return folder + name;
    std::vector<std::string> matches;
    if (DIR* listing = ::opendir(folders::ToOsPath(folder).c_str())) {
        while (const dirent* entry = ::readdir(listing)) {
            const std::string entryName = folders::FromOsPath(entry->d_name);
            if (text::EqualNoCase(entryName, name))
                matches.push_back(entryName);
        }
        ::closedir(listing);
    }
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
    return slash == 0 ? std::string("/") : osPath.substr(0, slash);
}

}

CExternDLL::CExternDLL(const char* path)
{
    const std::string given = WithoutBlanks(folders::FromWindowsSeparators(path ? path : ""));
    const std::string name = WithoutBlanks(FileNameOf(given));
    if (name.empty()) {
        Fail(ErrorModuleNotFound, "no library is named");
        return;
    }
    std::string file;
    if (given.find('/') != std::string::npos) {
        if (IsRegularFile(given))
            file = given;
    } else {
        for (const std::string& folder : SearchFolders()) {
            for (const std::string& candidate : CandidateNames(name))
                if (file = FindInFolder(folder, candidate); !file.empty())
                    break;
            if (!file.empty())
                break;
        }
    }
    if (file.empty()) {
        Fail(ErrorModuleNotFound, "the library \"" + given + "\" is not found");
        return;
    }

    const std::string osPath = folders::ToOsPath(file);
    char resolved[PATH_MAX];
    if (::realpath(osPath.c_str(), resolved) == nullptr) {
        Fail(ErrorModuleNotFound, "the library \"" + file + "\" is not found");
        return;
    }
    std::string why;
    const bool trusted = IsTrusted(FolderOf(osPath), false, why)
                         && IsTrusted(resolved, true, why)
                         && IsTrusted(FolderOf(resolved), false, why);
    if (!trusted) {
        Fail(ErrorAccessDenied, "the library \"" + file + "\" or its folder " + why);
        return;
    }

    ::dlerror();
    void* module = ::dlopen(resolved, RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* error = ::dlerror();
        Fail(ErrorBadFormat, error ? error : "the library cannot be loaded");
        return;
    }
    link_map* map = nullptr;
    if (::dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map) {
        ::dlclose(module);
        Fail(ErrorBadFormat, "the loaded library cannot be examined");
        return;
    }
    m_module = module;
    m_linkMap = map;
    m_name = name;
    if (auto reg = reinterpret_cast<RegInternFunFunction>(Export("RegInternFun"))) {
        try {
            reg(&m_functions, &m_controls);
        } catch (...) {
            m_functions.RemoveAll();
            m_controls.RemoveAll();
            ::dlclose(m_module);
            m_module = nullptr;
            m_linkMap = nullptr;
            m_name.clear();
            throw;
        }
    }
}

CExternDLL::~CExternDLL()
{
    if (!m_module)
        return;
    if (auto preClose = reinterpret_cast<PreCloseDLLFunction>(Export("PreCloseDLL"))) {
        // The library goes in any case; a destructor has nobody to hand a failure to.
        try {
            (void)preClose();
        } catch (...) {
        }
    } else {
        m_lastError = ErrorProcNotFound;
    }
    ::dlclose(m_module);
    m_module = nullptr;
}

void CExternDLL::Fail(std::uint32_t error, std::string text)
{
    m_lastError = error;
    m_lastErrorText = std::move(text);
}

void* CExternDLL::Export(const char* name) const
{
    // A "name" below 65536 is an export ordinal; ELF libraries have none.
    if (!m_module || reinterpret_cast<std::uintptr_t>(name) < 65536)
        return nullptr;
    ::dlerror();
    void* symbol = ::dlsym(m_module, name);
    if (!symbol)
        return nullptr;
    // dlsym also finds what the library's dependencies export (malloc); only a symbol the
    // library itself defines is its export.
    Dl_info info{};
    void* owner = nullptr;
    if (::dladdr1(symbol, &info, &owner, RTLD_DL_LINKMAP) == 0 || owner != m_linkMap)
        return nullptr;
    return symbol;
}

bool CExternDLL::IsFunExist(const char* name) const
{
    return Export(name) != nullptr;
}

void* CExternDLL::GetNonRegFun(const char* name) const
{
    return Export(name);
}

PlugInFunction CExternDLL::GetRegFun(const char* name)
{
    if (!name)
        return nullptr;
    PlugInFunction function = nullptr;
    if (m_functions.Lookup(name, function) && function)
        return function;
    function = reinterpret_cast<PlugInFunction>(Export(name));
    if (function)
        m_functions.SetAt(name, function);
    return function;
}

std::int32_t CExternDLL::ExecFunc(const char* name, CDatabaseEx* database, char* text,
                                  std::string* result, QWidget* parent,
                                  PlugInValueCallback callback)
{
    const PlugInFunction function = GetRegFun(name);
    if (!function)
        return -1;
    return function(database, text, result, parent, callback);
}

PlugInControlFactory CExternDLL::GetRegCtrl(const char* name) const
{
    PlugInControlFactory factory = nullptr;
    if (!name || !m_controls.Lookup(name, factory))
        return nullptr;
    return factory;
}

bool CExternDLL::CloneRegCtrl(const char* name, const char* alias)
{
    const PlugInControlFactory factory = GetRegCtrl(name);
    if (!factory || !alias)
        return false;
    m_controls.SetAt(alias, factory);
    return true;
}

int CExternDLLPtrArrayEx::FindItem(const char* path) const
{
    const std::string name =
        WithoutBlanks(FileNameOf(folders::FromWindowsSeparators(path ? path : "")));
    for (int i = 0; i < GetSize(); ++i)
        if (const CExternDLL* library = GetAt(i);
            library && text::EqualNoCase(library->GetDLLName(), name))
            return i;
    return -1;
}

PlugInFunction CExternDLLPtrArrayEx::GetRegFun(const char* name)
{
    for (int i = 0; i < GetSize(); ++i)
        if (CExternDLL* library = GetAt(i))
            if (const PlugInFunction function = library->GetRegFun(name))
                return function;
    return nullptr;
}

PlugInControlFactory CExternDLLPtrArrayEx::GetRegCtrl(const char* name) const
{
    for (int i = 0; i < GetSize(); ++i)
        if (const CExternDLL* library = GetAt(i))
            if (const PlugInControlFactory factory = library->GetRegCtrl(name))
                return factory;
    return nullptr;
}

std::int32_t CExternDLLPtrArrayEx::ExecFunc(const char* name, CDatabaseEx* database, char* text,
                                            std::string* result, QWidget* parent,
                                            PlugInValueCallback callback)
{
    for (int i = 0; i < GetSize(); ++i)
        if (CExternDLL* library = GetAt(i); library && library->IsFunExist(name))
            return library->ExecFunc(name, database, text, result, parent, callback);
    return -1;
}
