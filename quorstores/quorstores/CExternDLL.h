// A plug-in or extension library loaded by name at run time, with the functions and
// control factories it registered, and the owning array of a program's loaded libraries.
//
// Where a library is found: a path with a folder is used as given ("\" read as "/"). A
// bare name is looked for in the system's library folder (folders::Kind::Libraries), the
// program folder, then the folders of setting "PATH" in section "PLUGINS"
// (absolute folders, separated by ";" or ":"); never in the current folder or through
// LD_LIBRARY_PATH. A name "X.dll" or "X" is looked for as "libX.so", then "X.so", each
// matched without regard to letter case (the system writes "TALLYMAN.DLL"); a name ending
// in ".so" as it is. A library file, or its folder, that others may write or that belongs
// to another user (root aside) is refused. Every symbol is resolved at load (a missing one
// fails the load), and the library's symbols stay its own.
#pragma once
#include <quorstores/PlugInContract.h>

#include <quorkit/CTypedPtrArrayEx.h>

#include <cstdint>
#include <string>

class CExternDLL
{
public:
    // The error numbers callers test, as the system has always given them.
    static constexpr std::uint32_t ErrorAccessDenied = 5;     // refused: others may change it
    static constexpr std::uint32_t ErrorModuleNotFound = 126;
    static constexpr std::uint32_t ErrorProcNotFound = 127;   // no PreCloseDLL at unloading
    static constexpr std::uint32_t ErrorBadFormat = 193;      // refused by the loader

    // Loads the library and runs its RegInternFun; IsOpened tells whether it loaded.
    explicit CExternDLL(const char* path);
    // Runs PreCloseDLL when the library has it, then unloads it.
    ~CExternDLL();
    CExternDLL(const CExternDLL&) = delete;
    CExternDLL& operator=(const CExternDLL&) = delete;

    bool IsOpened() const { return m_module != nullptr; }
    // The file name as it was given (without its folder, blanks trimmed); empty when the
    // load failed.
    const std::string& GetDLLName() const { return m_name; }
    // 0, or the number of the failed load or of the missing PreCloseDLL at unloading.
    std::uint32_t GetLastError() const { return m_lastError; }
    // What the loader said about the failure (for reports); empty without one.
    const std::string& GetLastErrorText() const { return m_lastErrorText; }

    // Whether the library itself exports the name (a symbol of one of its dependencies
    // does not count). A number below 65536 in place of the name is an export ordinal,
    // which this platform's libraries do not have: it finds nothing.
    bool IsFunExist(const char* name) const;
    // The export's address, without registering it; null when there is none.
    void* GetNonRegFun(const char* name) const;
    // The function registered under the name, else the export of that name (registered
    // from then on); null when there is neither.
    PlugInFunction GetRegFun(const char* name);
    // -1 without calling anything when GetRegFun finds nothing; else the function's
    // result. Exceptions of the function reach the caller.
    std::int32_t ExecFunc(const char* name, CDatabaseEx* database, char* text,
                          std::string* result, QWidget* parent, PlugInValueCallback callback);
    PlugInControlFactory GetRegCtrl(const char* name) const;
    // Registers the factory of `name` also under `alias`; false when `name` has none.
    bool CloneRegCtrl(const char* name, const char* alias);

    // The registered functions and control factories.
    CMapStringToFunc& Functions() { return m_functions; }
    CMapStringToCtrl& Controls() { return m_controls; }

private:
    void* Export(const char* name) const;
    void Fail(std::uint32_t error, std::string text);

    std::string m_name;
    void* m_module = nullptr;
    void* m_linkMap = nullptr;
    std::uint32_t m_lastError = 0;
    std::string m_lastErrorText;
    CMapStringToFunc m_functions;
    CMapStringToCtrl m_controls;
};

// Every library a program loaded; destroying an element unloads its library (once, however
// many slots hold it). Slots may be null.
class CExternDLLPtrArrayEx : public CTypedPtrArrayEx<CExternDLL*>
{
public:
    using CTypedPtrArrayEx<CExternDLL*>::FindItem;

    // The first library whose name is the file name of `path` (the folder plays no part),
    // compared without regard to letter case; -1 when none.
    int FindItem(const char* path) const;
    // The first library, in array order, that registered or exports the name.
    PlugInFunction GetRegFun(const char* name);
    PlugInControlFactory GetRegCtrl(const char* name) const;
    // Runs the function in the first library that exports the name; -1 when none does (a
    // function a library only registered is found by GetRegFun, not here).
    std::int32_t ExecFunc(const char* name, CDatabaseEx* database, char* text,
                          std::string* result, QWidget* parent, PlugInValueCallback callback);
};
