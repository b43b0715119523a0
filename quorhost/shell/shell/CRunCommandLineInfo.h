// The runtime's command line: the switches of a run (connection, module, start script,
// window, trace and debug aids) and the document to open. Passwords given on it are
// blanked in the process's argument memory at once; a password can also come from an
// inherited descriptor that QUOR_PASSWORD_FD names.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CRunCommandLineInfo
{
public:
    CRunCommandLineInfo();
    ~CRunCommandLineInfo();
    CRunCommandLineInfo(const CRunCommandLineInfo&) = delete;
    CRunCommandLineInfo& operator=(const CRunCommandLineInfo&) = delete;

    // Splits the program's arguments (argv[0] is the program) into parameters and hands each
    // to ParseParam; then reads the password on the descriptor QUOR_PASSWORD_FD names
    // (quorcore::ReadPasswordDescriptor). Secret values are overwritten in
    // `argv` itself, which is what other users see in the process list.
    void ParseCommandLine(int argc, char** argv);
    // One parameter; for a switch, `parameter` is the text after its "-" or "/".
    void ParseParam(const char* parameter, bool isSwitch, bool isLast);
    // Whether an argument is a switch: "-" always; "/" only with a letter that ends the
    // argument or is followed by ":", so a path such as "/home/u/a.rtf" is a document.
    static bool IsSwitch(const char* argument);

    std::string m_strFileName;        // the document to open at the end of start-up
    std::string m_strDataSource;      // -D
    std::string m_strThreadConnect;   // -J
    std::string m_strModule;          // -M
    bool m_bModuleGiven = false;      // -M, also with nothing after the colon
    std::string m_strTraceFile;       // -O
    std::string m_strPassword;        // -P or the descriptor
    std::string m_strUser;            // -U
    std::string m_strWallpaper;       // -W
    std::string m_strStartScript;     // -R
    std::string m_strTitle;           // -T
    bool m_bTrace = false;            // -Q
    std::uint32_t m_traceFlags = 0;   // -Q
    std::string m_strZoom;            // -Z
    bool m_bReload = false;           // -X
    bool m_bOdbcTrace = false;        // -Y
    std::uint32_t m_odbcTraceMask = 0;
    bool m_bDeveloperMode = false;    // -C
    bool m_bPermissionMessages = false;  // -G
    bool m_bPermissionTrace = false;  // -V
    bool m_bTerminalMode = false;     // -H
    // The arguments after the program as they were left: passwords blanked.
    std::vector<std::string> m_arguments;

private:
    bool m_warnedPassword = false;
};
