// The help manager program: a connection to an application database, the user's right to
// the repository utilities and the repository version checked, then the help manager of
// the whole application; the program ends when it closes.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

class CDatabaseEx;
class CErrorHandler;
class CPermissions;

// The command line: "D:", "U:" and "P:" (either case, after "-" or "/"), a letter alone
// giving an empty value; anything else is ignored. A password on the command line is
// blanked in the process's argument memory and warned of; one handed on the descriptor
// that QUOR_PASSWORD_FD names takes its place.
class CRunCommandLineInfo
{
public:
    CRunCommandLineInfo() = default;
    ~CRunCommandLineInfo();
    CRunCommandLineInfo(const CRunCommandLineInfo&) = delete;
    CRunCommandLineInfo& operator=(const CRunCommandLineInfo&) = delete;

    // Every argument after the program's name; then the descriptor's password.
    void ParseCommandLine(int argc, char** argv);
    // One argument; for a switch, `parameter` is the text after its "-" or "/".
    void ParseParam(const char* parameter, bool isSwitch, bool isLast);

    std::string m_strDataSource;
    std::string m_strUser;
    std::string m_strPassword;

private:
    bool m_warnedPassword = false;
};

class CRookHelpManagerApp
{
public:
    CRookHelpManagerApp();
    ~CRookHelpManagerApp();

    // The whole run; 0 when the help manager was shown, 1 when the start-up ended earlier
    // (after its message, or silently when the login was cancelled).
    int InitInstance(int argc, char** argv);
    // The connect string of the command line's data source (values brace-quoted where they
    // need it), or of the login dialog; then the connection opened.
    bool Connect();
    // The right to a system function; with `mute` no denial is shown.
    bool MayUseFunction(std::uint32_t function, bool mute);
    void ExitInstance();

    // "CONNECT"/"TIMEOUT" in seconds: 300 when empty or absent, else the number the text
    // begins with (0 for none).
    static std::uint32_t ReadConnectTimeout();

    CDatabaseEx& Database() { return *m_database; }
    const CRunCommandLineInfo& CommandLine() const { return m_cmdInfo; }

private:
    std::unique_ptr<CDatabaseEx> m_database;
    std::unique_ptr<CPermissions> m_permissions;
    std::unique_ptr<CErrorHandler> m_errors;
    CRunCommandLineInfo m_cmdInfo;
};
