// The designer's application: the command line, the repository connection with its
// permission set and resource manager, the profile, options and search history that the
// designer and the libraries it loads share (through IQueryGlobalAPP), and the start-up
// up to the main frame.
#pragma once
#include <stockroom/IQueryGlobalAPP.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMainFrame;
class CPermissions;
class CProcessManager;
class QWidget;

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

    bool m_bSaveWorkspace = true;
    bool m_bShowOutputOnWrite = true;
    bool m_bUseSubstitutions = true;
    bool m_bListingOnCompile = false;

private:
    void ReadDeveloperId();
    bool CheckDeferredActions();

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
};

// The designer's entry point for the libraries it loads.
extern "C" IQueryGlobalAPP* QueryGlobalAPP();
