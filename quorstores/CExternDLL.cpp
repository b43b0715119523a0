// Loading plug-in and extension libraries with dlopen: where a name is looked for, which
// files are trusted, and exports that belong to the library itself.
#include "quorstores/CExternDLL.h"

#include <waypoint/ProfilePaths.h>

#include <folders/Folders.h>
#include <folders/TrustedLibrary.h>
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

// The folders of setting "PATH" in section "PLUGINS", after the program's own.
std::vector<std::string> PluginFolders()
{
    return folders::AbsoluteFolders(GetPrivateProfileStringPP("PLUGINS", "PATH", ""));
}

}

CExternDLL::CExternDLL(const char* path)
{
    const folders::LibraryLookup lookup =
        folders::FindTrustedLibrary(path ? path : "", PluginFolders());
    if (lookup.result != folders::LibraryLookup::Found) {
        Fail(lookup.result == folders::LibraryLookup::Refused ? ErrorAccessDenied
                                                              : ErrorModuleNotFound,
             lookup.why);
        return;
    }
    const std::string& name = lookup.name;
    const char* const resolved = lookup.resolved.c_str();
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
    const std::string name = folders::LibraryFileName(path ? path : "");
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
