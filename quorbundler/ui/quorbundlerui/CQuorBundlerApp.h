// The package builder program: the command line, the settings, the login, the one
// connection of the run and the modal main window.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

class CDatabaseEx;
class CErrorHandler;

class CInstManagerCommandLineInfo
{
public:
    // A flag argument "p:<path>" (any case; the "-" or "/" already stripped) names the
    // project; a later one replaces an earlier one.
    void ParseParam(const char* param, bool flag, bool last);
    // Every argument after the program's name.
    void Parse(int argc, const char* const* argv);
    std::string m_strProjectPath;
};

// The query time-out of "InstallManager": "TIMEOUT", or 300 seconds when it is absent or -1.
std::uint32_t GetConnectTimeout();

class CQuorBundlerApp
{
public:
    CQuorBundlerApp();
    ~CQuorBundlerApp();

    // The start-up sequence and the main window's run; the program's exit status.
    int InitInstance(int argc, const char* const* argv);
    bool Login(std::string& connect);
    bool Connect(const std::string& connect);
    // The developer id and company of the settings (the designer's own), handed to the
    // export library for the package header and the export files: start-up's step after
    // the settings are found.
    static void TakeDeveloperIdentity();
    CDatabaseEx& Database() { return *m_database; }
    CErrorHandler& Errors() { return *m_errors; }
    const CInstManagerCommandLineInfo& CommandLine() const { return m_cmdInfo; }

private:
    std::unique_ptr<CDatabaseEx> m_database;
    std::unique_ptr<CErrorHandler> m_errors;
    CInstManagerCommandLineInfo m_cmdInfo;
};
