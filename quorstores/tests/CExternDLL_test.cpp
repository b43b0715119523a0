// The plug-in loader with the test plug-ins built beside this test: where a name is looked
// for, which files are refused, registered and exported functions, the array's look-ups,
// PreCloseDLL, and the Z library found by its script name.
#include <quorstores/CExternDLL.h>

#include <waypoint/ProfilePaths.h>

#include <testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// InitWaypoint appends to the process's search list: without the reset, a case after the
// first would keep the first case's settings file, in folders that are gone.
const bool WaypointReset = testsupport::AddTestReset(waypoint::ResetProcessState);

const std::string PluginFolder = QUORSTORES_TEST_PLUGINS;

std::string Plugin(const char* file)
{
    return PluginFolder + "/" + file;
}

bool IsLoaded(const std::string& path)
{
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

class LoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(InitWaypoint(nullptr, "loader.ini"), 1);
        ASSERT_EQ(WritePrivateProfileStringPP("PLUGINS", "PATH", PluginFolder.c_str()), 1);
    }
    void TearDown() override { WritePrivateProfileStringPP("PLUGINS", nullptr, nullptr); }

    // A folder of the test's own (mode 0755) holding copies of a test plug-in.
    std::string CopyFolder(const char* name)
    {
        const std::string folder = testsupport::ProcessFolder() + name + "/";
        fs::create_directories(folder);
        ::chmod(folder.c_str(), 0755);
        return folder;
    }
    static void CopyTo(const char* plugin, const std::string& target)
    {
        fs::copy_file(Plugin(plugin), target, fs::copy_options::overwrite_existing);
        ::chmod(target.c_str(), 0755);
    }
};

TEST_F(LoaderTest, LoadsWhatItFindsAndSaysWhyNot)
{
    const std::string garbageFolder = CopyFolder("garbage");
    testsupport::WriteFile(garbageFolder + "libQsGarbage.so", "not a library");
    std::string windowsPath = Plugin("libQsBare.so");
    for (char& c : windowsPath)
        if (c == '/')
            c = '\\';
    struct Case
    {
        std::string path;
        bool opened;
        std::uint32_t error;
        std::string name;
    };
    const Case cases[] = {
        {Plugin("libQsBare.so"), true, 0, "libQsBare.so"},
        {windowsPath, true, 0, "libQsBare.so"},
        {"QsBare.dll", true, 0, "QsBare.dll"},
        {"QSBARE.DLL", true, 0, "QSBARE.DLL"},
        {"  QsBare  ", true, 0, "QsBare"},
        {"libQsBare.so", true, 0, "libQsBare.so"},
        {"/nonexistent/libQsBare.so", false, CExternDLL::ErrorModuleNotFound, ""},
        {"NoSuchPlugin.dll", false, CExternDLL::ErrorModuleNotFound, ""},
        {PluginFolder, false, CExternDLL::ErrorModuleNotFound, ""},
        {"", false, CExternDLL::ErrorModuleNotFound, ""},
        {"QsUnresolved.dll", false, CExternDLL::ErrorBadFormat, ""},
        {garbageFolder + "libQsGarbage.so", false, CExternDLL::ErrorBadFormat, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CExternDLL library(c.path.c_str());
        EXPECT_EQ(library.IsOpened(), c.opened);
        EXPECT_EQ(library.GetLastError(), c.error);
        EXPECT_EQ(library.GetDLLName(), c.name);
        EXPECT_EQ(library.GetLastErrorText().empty(), c.opened);
        if (c.opened) {
            EXPECT_TRUE(library.IsFunExist("bare_function"));
        }
    }
    // A symbol nothing defines fails the load itself, and the loader says which.
    CExternDLL unresolved("QsUnresolved.dll");
    EXPECT_NE(unresolved.GetLastErrorText().find("FunctionNobodyDefines"), std::string::npos);
    CExternDLL null(nullptr);
    EXPECT_FALSE(null.IsOpened());
}

TEST_F(LoaderTest, ABareNameIsLookedForInTheSystemsFoldersOnly)
{
    // A program of the test's own: <root>/bin, with the system's libraries in <root>/lib.
    const std::string bin = CopyFolder("installed/bin");
    const std::string lib = CopyFolder("installed/lib");
    const std::string plugins = CopyFolder("plugins");
    const std::string current = CopyFolder("current");
    const std::string libraryPath = CopyFolder("library-path");
    const fs::path workingFolder = fs::current_path();
    ::setenv("QUOR_PROGRAM_DIR", bin.c_str(), 1);
    WritePrivateProfileStringPP("PLUGINS", "PATH",
                                ("relative/folder;" + plugins + ";/nonexistent").c_str());
    ASSERT_EQ(::chdir(current.c_str()), 0);
    ::setenv("LD_LIBRARY_PATH", libraryPath.c_str(), 1);

    // Each folder holds a library that tells which it is: the registering plug-in has
    // "echo" registered, the bare one does not.
    CopyTo("libQsRegistering.so", lib + "libQsOrder.so");
    CopyTo("libQsBare.so", bin + "libqsorder.so");
    CopyTo("libQsBare.so", plugins + "QsOrder.so");
    CopyTo("libQsBare.so", current + "libQsCurrent.so");
    CopyTo("libQsBare.so", libraryPath + "libQsElsewhere.so");
    CopyTo("libQsRegistering.so", plugins + "libQsPrefixed.so");
    CopyTo("libQsBare.so", plugins + "QsPrefixed.so");
    CopyTo("libQsBare.so", CopyFolder("current/relative/folder") + "libQsRelative.so");

    struct Case
    {
        const char* name;
        const char* remove;   // a file taken away first
        bool opened;
        bool registering;
    };
    const Case cases[] = {
        {"QsOrder.dll", nullptr, true, true},                 // the library folder first
        {"qsorder", "installed/lib/libQsOrder.so", true, false},   // then the program's
        {"QSORDER.DLL", "installed/bin/libqsorder.so", true, false},   // then the setting's
        {"QsOrder.dll", "plugins/QsOrder.so", false, false},
        {"QsPrefixed.dll", nullptr, true, true},              // "libX.so" before "X.so"
        {"QsCurrent.dll", nullptr, false, false},             // never the current folder
        {"libQsCurrent.so", nullptr, false, false},
        {"QsElsewhere.dll", nullptr, false, false},           // nor LD_LIBRARY_PATH
        {"QsRelative.dll", nullptr, false, false},            // nor a relative setting
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.remove)
            fs::remove(testsupport::ProcessFolder() + c.remove);
        CExternDLL library(c.name);
        EXPECT_EQ(library.IsOpened(), c.opened);
        if (c.opened) {
            EXPECT_EQ(library.GetRegFun("echo") != nullptr, c.registering);
        }
    }
    ::unsetenv("QUOR_PROGRAM_DIR");
    ::unsetenv("LD_LIBRARY_PATH");
    fs::current_path(workingFolder);
}

TEST_F(LoaderTest, AFileOthersMayChangeIsRefused)
{
    struct Case
    {
        const char* what;
        mode_t fileMode;
        mode_t folderMode;
        uid_t fileOwner;
        uid_t folderOwner;
    };
    const uid_t me = ::geteuid();
    std::vector<Case> cases = {
        {"a file everyone may write", 0757, 0755, me, me},
        {"a folder everyone may write", 0755, 0777, me, me},
        {"a folder everyone may write, sticky", 0755, 01777, me, me},
    };
    // Only root can give a file to another user.
    if (me == 0) {
        cases.push_back({"a file of another user", 0755, 0755, 4242, 0});
        cases.push_back({"a folder of another user", 0755, 0755, 0, 4242});
    }
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = CopyFolder(("unsafe" + std::to_string(++number)).c_str());
        const std::string file = folder + "libQsBare.so";
        CopyTo("libQsBare.so", file);
        ASSERT_EQ(::chmod(file.c_str(), c.fileMode), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        if (me == 0) {
            ASSERT_EQ(::chown(file.c_str(), c.fileOwner, 0), 0);
            ASSERT_EQ(::chown(folder.c_str(), c.folderOwner, 0), 0);
        }
        CExternDLL library(file.c_str());
        EXPECT_FALSE(library.IsOpened());
        EXPECT_EQ(library.GetLastError(), CExternDLL::ErrorAccessDenied);
        EXPECT_FALSE(IsLoaded(file));
    }
    // A link in a sound folder to a file in one everyone may write.
    const std::string open = CopyFolder("open");
    CopyTo("libQsBare.so", open + "libQsBare.so");
    ::chmod(open.c_str(), 0777);
    const std::string sound = CopyFolder("sound");
    fs::create_symlink(open + "libQsBare.so", sound + "libQsLinked.so");
    CExternDLL linked((sound + "libQsLinked.so").c_str());
    EXPECT_EQ(linked.GetLastError(), CExternDLL::ErrorAccessDenied);
    // The same file in a sound folder loads.
    const std::string safe = CopyFolder("safe");
    CopyTo("libQsBare.so", safe + "libQsBare.so");
    CExternDLL loaded((safe + "libQsBare.so").c_str());
    EXPECT_TRUE(loaded.IsOpened());
}

TEST_F(LoaderTest, OnlyTheLibrarysOwnSymbolsAreItsExports)
{
    CExternDLL library("QsBare.dll");
    ASSERT_TRUE(library.IsOpened());
    EXPECT_TRUE(library.Functions().IsEmpty());
    EXPECT_TRUE(library.Controls().IsEmpty());
    // Its dependencies' symbols (the C library's malloc, the loader's own functions) are
    // found by dlsym but are not the plug-in's.
    for (const char* name : {"malloc", "printf", "GetRookUserPath", "RegInternFun"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(library.IsFunExist(name));
        EXPECT_EQ(library.GetNonRegFun(name), nullptr);
        EXPECT_EQ(library.GetRegFun(name), nullptr);
    }
    EXPECT_EQ(library.Functions().GetCount(), 0);
    // An export ordinal finds nothing: ELF libraries have none.
    EXPECT_FALSE(library.IsFunExist(reinterpret_cast<const char*>(1)));

    // An export found once is registered from then on.
    void* address = library.GetNonRegFun("bare_function");
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(library.Functions().GetCount(), 0);
    EXPECT_EQ(reinterpret_cast<void*>(library.GetRegFun("bare_function")), address);
    EXPECT_EQ(library.Functions().GetCount(), 1);
    EXPECT_EQ(reinterpret_cast<void*>(library.GetRegFun("bare_function")), address);
    EXPECT_EQ(library.Functions().GetCount(), 1);

    std::string result;
    char text[] = "x";
    EXPECT_EQ(library.ExecFunc("bare_function", nullptr, text, &result, nullptr, nullptr), 42);
    EXPECT_EQ(result, "bare");
    EXPECT_EQ(library.ExecFunc("nothing", nullptr, text, &result, nullptr, nullptr), -1);
    EXPECT_EQ(library.ExecFunc(nullptr, nullptr, text, &result, nullptr, nullptr), -1);
}

bool PrefixCallback(const char* name, std::string& value)
{
    if (std::string(name) != "prefix")
        return false;
    value = "Значение: ";
    return true;
}

TEST_F(LoaderTest, RegisteredFunctionsAndControlsOfAPlugin)
{
    CExternDLL library("QsRegistering.dll");
    ASSERT_TRUE(library.IsOpened());
    EXPECT_EQ(library.Functions().GetCount(), 2);
    // The five values reach the function unchanged, the callback included.
    std::string result;
    char text[] = "штрих";
    EXPECT_EQ(library.ExecFunc("echo", nullptr, text, &result, nullptr, &PrefixCallback), 5);
    EXPECT_EQ(result, "Значение: штрих");
    // A name registered but not exported.
    EXPECT_FALSE(library.IsFunExist("registered_only"));
    EXPECT_EQ(library.ExecFunc("registered_only", nullptr, text, &result, nullptr, nullptr), 7);
    // An exception of the function reaches the caller.
    char failure[] = "scanner jammed";
    try {
        library.ExecFunc("thrower", nullptr, failure, nullptr, nullptr, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "scanner jammed");
    }
    // Control factories: registered, cloned under an alias, or nothing.
    const PlugInControlFactory factory = library.GetRegCtrl("TestControl");
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(library.GetRegCtrl("Alias"), nullptr);
    EXPECT_TRUE(library.CloneRegCtrl("TestControl", "Alias"));
    EXPECT_EQ(library.GetRegCtrl("Alias"), factory);
    EXPECT_FALSE(library.CloneRegCtrl("NoControl", "Other"));
    EXPECT_EQ(library.GetRegCtrl("Other"), nullptr);
    EXPECT_EQ(library.Controls().GetCount(), 2);
}

struct PreCloseRecord
{
    int calls = 0;
    bool loadedDuringCall = false;
};
PreCloseRecord g_preClose;

bool RecordPreClose(const char* name, std::string&)
{
    if (std::string(name) == "PreCloseDLL") {
        ++g_preClose.calls;
        g_preClose.loadedDuringCall = IsLoaded(Plugin("libQsRegistering.so"));
    }
    return true;
}

TEST_F(LoaderTest, PreCloseDLLRunsOnceBeforeTheLibraryGoes)
{
    g_preClose = {};
    auto* library = new CExternDLL(Plugin("libQsRegistering.so").c_str());
    ASSERT_TRUE(library->IsOpened());
    char text[] = "";
    library->ExecFunc("remember", nullptr, text, nullptr, nullptr, &RecordPreClose);
    CExternDLLPtrArrayEx array;
    array.Add(library);
    array.Add(library);   // the same library in two slots is still unloaded once
    array.DestroyAll();
    EXPECT_EQ(array.GetSize(), 0);
    EXPECT_EQ(g_preClose.calls, 1);
    EXPECT_TRUE(g_preClose.loadedDuringCall);
    EXPECT_FALSE(IsLoaded(Plugin("libQsRegistering.so")));

    // Without PreCloseDLL the library goes all the same.
    {
        CExternDLL bare(Plugin("libQsBare.so").c_str());
        ASSERT_TRUE(bare.IsOpened());
        EXPECT_EQ(bare.GetLastError(), 0u);
    }
    EXPECT_FALSE(IsLoaded(Plugin("libQsBare.so")));
}

TEST_F(LoaderTest, TheArrayAsksItsLibrariesInOrder)
{
    CExternDLLPtrArrayEx array;
    array.Add(nullptr);
    array.Add(new CExternDLL("QsRegistering.dll"));
    array.Add(new CExternDLL(Plugin("libQsBare.so").c_str()));
    char text[] = "";
    // The lower index wins for a name both export.
    EXPECT_EQ(array.GetRegFun("shared_name"), array.GetAt(1)->GetRegFun("shared_name"));
    EXPECT_EQ(array.ExecFunc("shared_name", nullptr, text, nullptr, nullptr, nullptr), 1);
    // A name only the second exports.
    EXPECT_EQ(array.ExecFunc("bare_function", nullptr, text, nullptr, nullptr, nullptr), 42);
    // Registered under a name the library does not export: GetRegFun finds it, ExecFunc,
    // which asks the exports, does not.
    EXPECT_NE(array.GetRegFun("registered_only"), nullptr);
    EXPECT_EQ(array.ExecFunc("registered_only", nullptr, text, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(array.GetRegFun("nothing"), nullptr);
    // A miss in a library registers nothing there.
    EXPECT_EQ(array.GetAt(1)->Functions().GetCount(), 3);   // with "shared_name"
    EXPECT_EQ(array.GetAt(2)->Functions().GetCount(), 1);   // "bare_function"
    EXPECT_NE(array.GetRegCtrl("TestControl"), nullptr);
    EXPECT_EQ(array.GetRegCtrl("nothing"), nullptr);

    // Found by the file name alone, in any letter case, from any folder.
    EXPECT_EQ(array.FindItem("/elsewhere/QSREGISTERING.dll"), 1);
    EXPECT_EQ(array.FindItem("C:\\Program Files\\qsregistering.DLL"), 1);
    EXPECT_EQ(array.FindItem("/other/folder/LIBQSBARE.SO"), 2);
    EXPECT_EQ(array.FindItem("QsRegistering"), -1);
    array.DestroyItem(1);
    EXPECT_EQ(array.GetSize(), 2);
    EXPECT_EQ(array.FindItem("libQsBare.so"), 1);
}

TEST_F(LoaderTest, TheZLibraryIsFoundByItsScriptName)
{
    CExternDLL library("TALLYMAN.DLL");
    ASSERT_TRUE(library.IsOpened()) << library.GetLastErrorText();
    EXPECT_EQ(library.GetDLLName(), "TALLYMAN.DLL");
    void* initExtFunc = library.GetNonRegFun("InitExtFunc");
    ASSERT_NE(initExtFunc, nullptr);
    Dl_info info{};
    ASSERT_NE(::dladdr(initExtFunc, &info), 0);
    EXPECT_EQ(fs::path(info.dli_fname).filename(), "libTallyman.so");
    EXPECT_TRUE(library.IsFunExist("zFunction"));
    EXPECT_TRUE(library.Functions().IsEmpty());
    CExternDLLPtrArrayEx array;
    array.Add(new CExternDLL("Tallyman.dll"));
    EXPECT_EQ(array.FindItem("tallyman.dll"), 0);
}

}
