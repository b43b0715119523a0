// The designer's application: the command line, the repository connection with its
// permission set and resource manager, the profile, options and search history that the
// designer and the libraries it loads share (through IQueryGlobalAPP), and the start-up
// up to the main frame.
#pragma once
#include <stockroom/IQueryGlobalAPP.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class BRZScriptForm;
class CExternDLL;
class CMainFrame;
class CPermissions;
class CProcessManager;
class QWidget;
class TObjectArray;
class TObjectSubst;
struct CDeferredAction;
struct ZCompileRun;

// The command line: "A" (the batch run with its log path), "D", "P" and "U", after "-" or
// "/", either case, followed by ":" and the value or by nothing (an empty value); a letter
// followed by anything else is ignored. A password on the command line is blanked in the
// argument memory and warned of; one handed on the descriptor that QUOR_PASSWORD_FD names
// takes its place.
class CRunCommandLineInfo
{
public:
    CRunCommandLineInfo() = default;
    ~CRunCommandLineInfo();
    CRunCommandLineInfo(const CRunCommandLineInfo&) = delete;
    CRunCommandLineInfo& operator=(const CRunCommandLineInfo&) = delete;

    void ParseCommandLine(int argc, char** argv);
    // One argument; for a switch, `parameter` is the text after its "-" or "/".
    void ParseParam(const char* parameter, bool isSwitch, bool isLast);

    std::string m_strDataSource;
    std::string m_strPassword;
    std::string m_strUser;
    bool m_bBatch = false;
    std::string m_strBatchLog;

private:
    bool m_warnedPassword = false;
};

class CRookDesignerApp : public IQueryGlobalAPP
{
public:
    CRookDesignerApp();
    virtual ~CRookDesignerApp();
    CRookDesignerApp(const CRookDesignerApp&) = delete;
    CRookDesignerApp& operator=(const CRookDesignerApp&) = delete;

    // The one application of the process, or null before it is made and after it is gone.
    static CRookDesignerApp* App();

    // The start-up; true when the main window is shown and the event loop is to run.
    bool InitInstance(int argc, char** argv);
    bool InitInstance(const std::vector<std::string>& arguments);
    // The locks of this connection let go, the connection closed, the frame gone.
    void ExitInstance();
    // The program's status when InitInstance answered false: 1 when the start-up failed.
    int ExitCode() const { return m_exitCode; }

    // Opens the repository connection from the arguments (values brace-quoted, then
    // ";APP=QuorT"); a failing command-line connection shows the login dialog once, pre-
    // filled with the data source and user. False when cancelled or failed (shown).
    bool Connect(const std::string& dataSource, const std::string& user,
                 const std::string& password);
    // The right to a system function; `silent`: a denial is not shown.
    bool MayUseFunction(std::uint32_t function, bool silent);
    // "Сбросить настройки": after the user's yes, the workspace file goes and a new
    // designer starts with the same switches (the password on its descriptor); this one
    // closes without writing the workspace. False when the user said no or the new one
    // could not be started.
    bool ResetSettings();
    // Appends the text to the main frame's title.
    void SetMainFrameTitleSuffix(const std::string& suffix);

    // IQueryGlobalAPP
    CErrorHandler* GetErrorHandler() override;
    CResourceManager* GetResourceManager() override;
    CGlobalOptions* GetGlobalOptions() override;
    CSearchHistory* GetSearchHistory() override;
    CDatabaseEx* GetDatabase() override;
    CConfigProfile* GetConfigProfile() override;
    std::string GetProfileString(const char* section, const char* entry,
                                 const char* defaultValue) override;
    bool WriteProfileString(const char* section, const char* entry, const char* value) override;

    CPermissions& Permissions() { return *m_permissions; }
    CMainFrame* MainFrame() const { return m_frame.get(); }
    const CRunCommandLineInfo& CommandLine() const { return m_cmdInfo; }

    // The developer id of new objects: the settings' one, else the only developer of
    // [xDevelopers] when there is exactly one; empty when neither.
    const std::string& DeveloperId() const { return m_strDeveloperId; }

    // "CONNECT"/"TIMEOUT" in seconds: 300 when empty or absent, else the number the text
    // begins with (0 for none).
    static std::uint32_t ReadConnectTimeout();
    // The search history's stored text: the entries joined by the byte 0x07, most recent
    // first; read back the same way, or split at "," when the text holds no 0x07.
    std::string JoinSearchHistory() const;
    void LoadSearchHistory(const std::string& stored);
    // The recent files: their count, and the paths kept in the settings file's section
    // "Recent File List" ("File1" the newest); saved back when the program ends.
    void LoadStdProfileSettings(int recentFileCount);
    void SaveStdProfileSettings();

    // The Z library, loaded by name on the first call and kept; a failure is said in the
    // protocol and the next call tries again.
    bool EnsureZLibrary();
    // The library's product version ("3.01.05.042"), empty when it cannot be loaded.
    std::string ZLibraryVersion();
    // Compiles one source on the repository connection; the library's messages go to the
    // protocol. `imports` gets the modules the code imports (kind 12).
    bool CompileZ(const std::string& name, const std::string& source,
                  std::vector<std::uint8_t>* code, TObjectArray* imports, const char* listingPath);
    // -1 no such procedure, 0 stored without compiled code, 1 compiled.
    int IsZCompiled(const std::string& name, std::int32_t groupId);
    // The stored procedure of the key: the group's version (groupId > 0), the one given to
    // every user (with substitutions), else the base object. The key takes the group found;
    // false when it is not there or does not read (nothing shown).
    bool LoadZForm(TObjectSubst& key, BRZScriptForm& form, bool useSubstitutions,
                   std::int32_t groupId);
    // Writes the form's compiled code (NULL when it has none) to the group's version or the
    // base object; false when the statement failed (nothing shown).
    bool StoreZCompiledCode(const BRZScriptForm& form, std::int32_t groupId);
    // Puts every procedure after the procedures it imports; cycles and missing modules are
    // said in the protocol. False when the library fails.
    bool OrderZByImports(std::vector<TObjectSubst>& keys);
    // Appends the procedure after the procedures it imports (the import closure), as the
    // ordering does; `path` holds the names being visited.
    bool VisitZImports(const std::string& name, std::vector<TObjectSubst>& ordered,
                       std::vector<std::string>& path, bool useSubstitutions,
                       std::int32_t groupId);
    // Compiles and stores each procedure with a protocol under the caption; true when each
    // one was compiled and stored. One already compiled is skipped, unless `recompile`
    // holds its key.
    bool CompileZList(const std::vector<TObjectSubst>& keys, const std::string& caption,
                      const std::vector<TObjectSubst>* recompile = nullptr);
    // Orders the procedures by their imports and compiles each one again; a procedure keeps
    // its old code until its new code (or, after errors in its source, NULL) is stored.
    bool ResetAndCompileZ(std::vector<TObjectSubst>& keys, bool clearOutput);
    // Every stored procedure, with substitutions the highest group given to every user.
    bool CompileAllZ(bool clearOutput);
    // The compiled code of a module as the library asks for it (`project` gets "Замещение"
    // for a group's version, else "."): 0 when there is code, 1 when not.
    int ZModuleCode(const char* name, std::vector<std::uint8_t>& code, std::string* project);
    // The protocol: the output window's messages, or in a batch run its log.
    void WriteProtocol(const std::string& text);
    void ClearProtocol();

    // One deferred action: 1 done (or done before), 0 failed (said in the protocol).
    int RunDeferredAction(const CDeferredAction& action);
    // The pending deferred actions run into the protocol; 1 when each one passed (or none
    // was pending), 0 when one failed.
    int RunDeferredActionsBatch();
    // Command 1162: the deferred actions dialog, with its protocol.
    void OnDeferredAction();

    bool m_bSaveWorkspace = true;
    bool m_bShowOutputOnWrite = true;
    bool m_bUseSubstitutions = true;
    bool m_bListingOnCompile = false;
    // The Z library's name as the loader looks for it.
    std::string m_strZLibraryName = "TALLYMAN.DLL";

private:
    void ReadDeveloperId();
    bool CheckDeferredActions();
    // The batch run (switch A): its log opened, the actions run, the log closed; the
    // program's status.
    int RunBatch();
    void UnloadZLibrary();
    // Whether every module the source imports is there with compiled code; the missing
    // ones are said in the protocol.
    bool ImportsHaveCode(const std::string& source);
    // Whether a Z procedure has a substitution version given to every user (asked once a
    // compilation run; true outside one). Raises CDBException.
    bool HasSharedZSubstitutions();
    // Reads the base versions of the procedures the keys of group 0 name, a few hundred
    // names a statement, for the rest of the compilation run (see LoadZForm). Raises
    // CDBException.
    void ReadBaseZForms(const std::vector<TObjectSubst>& keys);
    // IsZCompiled on the run's statement, prepared once a compilation run. Raises
    // CDBException.
    int ZCompiledState(const std::string& name, std::int32_t groupId);

    std::unique_ptr<CPermissions> m_permissions;
    std::unique_ptr<CDatabaseEx> m_database;
    std::unique_ptr<CErrorHandler> m_errors;
    std::unique_ptr<CResourceManager> m_resourceManager;
    std::unique_ptr<CConfigProfile> m_configProfile;
    std::unique_ptr<CSearchHistory> m_searchHistory;
    std::unique_ptr<CGlobalOptions> m_globalOptions;
    std::unique_ptr<CMainFrame> m_frame;
    CRunCommandLineInfo m_cmdInfo;
    // The switches as given, a password's value blanked.
    std::vector<std::string> m_arguments;
    std::string m_strDeveloperId;
    int m_exitCode = 0;
    // The recent files were read, so they are written back at the end.
    bool m_recentFilesLoaded = false;
    // The batch run's log, open while it runs.
    std::FILE* m_batchLog = nullptr;
    std::unique_ptr<CExternDLL> m_zLibrary;
    void* m_zCompile = nullptr;
    void* m_zParserModules = nullptr;
    // What a compilation run read already, while one runs.
    ZCompileRun* m_zRun = nullptr;
    friend struct ZCompileRunScope;
};

// The designer's entry point for the libraries it loads.
extern "C" IQueryGlobalAPP* QueryGlobalAPP();
