// The designer's application: its command line, its shared services and its connection.
#include "shell/CRookDesignerApp.h"
#include "shell/CMainFrame.h"
#include "shell/CDesignerLoginDlg.h"
#include "CommandIcons_p.h"
#include "StudioResources_p.h"

#include <gatehouse/CPermissions.h>
#include <quorcore/CConfigProfile.h>
#include <quorcore/CErrorHandler.h>
#include <quorcore/CGlobalOptions.h>
#include <quorcore/CSearchHistory.h>
#include <quorcore/CommandLine.h>
#include <quorcore/DatabaseFunctions.h>
#include <quorcore/DeveloperSettings.h>
#include <quorstores/CExternDLL.h>
#include <quordata/CDatabaseEx.h>
#include <quormover/Installation.h>
#include <stockroom/CResourceManager.h>
#include <waypoint/ProfilePaths.h>

#include <except/CException.h>
#include <odbc/CRecordset.h>
#include <odbc/ConnectAttributes.h>
#include <ui/MessageBoxStyles.h>
#include <text/Secret.h>

#include <cstdlib>
#include <cstring>

namespace {

// Set by the constructor and cleared by the destructor; App and QueryGlobalAPP return null outside
// that time.
CRookDesignerApp* g_app = nullptr;

// A control character, so that search texts with commas in them survive being joined and split
// again.
constexpr char HistorySeparator = '\x07';

bool IsSwitch(const char* argument)
{
    // A lone "-" or "/" is not a switch. Anything longer that starts with "/" is one, even a path.
    return argument && (argument[0] == '-' || argument[0] == '/') && argument[1] != '\0';
}

}

CRunCommandLineInfo::~CRunCommandLineInfo()
{
    text::Wipe(m_strPassword);
}

void CRunCommandLineInfo::ParseCommandLine(int argc, char** argv)
{
    // Starts at 1 because argv[0] is the program itself.
    for (int i = 1; i < argc; ++i) {
        char* argument = argv[i];
        if (!argument)
            continue;
        const bool isSwitch = IsSwitch(argument);
        // Passes the text without its leading mark, so "-D:Stock" arrives as "D:Stock". It must
        // run before the password is hidden, since ParseParam takes the value from that same
        // memory.
        ParseParam(isSwitch ? argument + 1 : argument, isSwitch, i + 1 == argc);
        // The password leaves the argument memory as soon as it is taken.
        if (isSwitch && (argument[1] == 'P' || argument[1] == 'p') && argument[2] == ':')
            quorcore::HidePasswordArgument(argument + 3, m_warnedPassword);
    }
    // Comes after the loop, so m_strPassword already holds what the switches gave.
    quorcore::ReadPasswordDescriptor(m_strPassword);
}

// Accepts a single letter, alone or followed by ":". "D:Stock" gives the value "Stock", "D" gives
// an empty value, and "Data" is ignored, as are plain arguments and unknown letters.
void CRunCommandLineInfo::ParseParam(const char* parameter, bool isSwitch, bool)
{
    if (!isSwitch || !parameter || !parameter[0])
        return;
    const char* value;
    if (parameter[1] == '\0')
        value = "";
    else if (parameter[1] == ':')
        value = parameter + 2;
    else
        return;
    switch (parameter[0]) {
    case 'A': case 'a':
        // The switch alone turns on batch mode; the log name is then empty.
        m_bBatch = true;
        m_strBatchLog = value;
        break;
    case 'D': case 'd': m_strDataSource = value; break;
    case 'U': case 'u': m_strUser = value; break;
    case 'P': case 'p':
        // Wiped before the new value goes in, as an assignment may free the old buffer with its
        // text still there. If a switch is repeated, the last one counts.
        text::Wipe(m_strPassword);
        m_strPassword = value;
        break;
    default: break;
    }
}

CRookDesignerApp::CRookDesignerApp()
    : m_permissions(std::make_unique<CPermissions>()),
      m_database(std::make_unique<CDatabaseEx>()),
      m_resourceManager(std::make_unique<CResourceManager>()),
      m_configProfile(std::make_unique<CConfigProfile>()),
      m_searchHistory(std::make_unique<CSearchHistory>(10)),
      m_globalOptions(std::make_unique<CGlobalOptions>())
{
    g_app = this;
}

CRookDesignerApp::~CRookDesignerApp()
{
    // Runs while the members still exist and g_app still points here, so code called on the way
    // out can reach the application.
    ExitInstance();
    // Clears the pointer only if it is this object's own, in case another instance has registered
    // since.
    if (g_app == this)
        g_app = nullptr;
}

CRookDesignerApp* CRookDesignerApp::App()
{
    return g_app;
}

CErrorHandler* CRookDesignerApp::GetErrorHandler()
{
    return m_errors.get();
}

CResourceManager* CRookDesignerApp::GetResourceManager()
{
    return m_resourceManager.get();
}

CGlobalOptions* CRookDesignerApp::GetGlobalOptions()
{
    return m_globalOptions.get();
}

CSearchHistory* CRookDesignerApp::GetSearchHistory()
{
    return m_searchHistory.get();
}

CDatabaseEx* CRookDesignerApp::GetDatabase()
{
    return m_database.get();
}

CConfigProfile* CRookDesignerApp::GetConfigProfile()
{
    return m_configProfile.get();
}

std::string CRookDesignerApp::GetProfileString(const char* section, const char* entry,
                                               const char* defaultValue)
{
    // A null section or entry throws, here and in WriteProfileString. Writing also takes a null
    // value, which it stores as an empty text.
    if (!section || !entry)
        throw CInvalidArgException();
    return m_configProfile->ReadResourceProfileString(section, entry, defaultValue);
}

bool CRookDesignerApp::WriteProfileString(const char* section, const char* entry,
                                          const char* value)
{
    if (!section || !entry)
        throw CInvalidArgException();
    m_configProfile->WriteResourceProfileString(section, entry, value ? value : "");
    return true;
}

// Gives 300 when there is no settings file or the entry is empty. Otherwise the leading digits
// count: "45" gives 45, and a text without digits gives 0.
std::uint32_t CRookDesignerApp::ReadConnectTimeout()
{
    std::string value;
    try {
        value = GetPrivateProfileStringPP("CONNECT", "TIMEOUT", "");
    } catch (const CInvalidArgException&) {
        // No settings file: the default.
    }
    if (value.empty())
        return 300;
    return static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
}

bool CRookDesignerApp::MayUseFunction(std::uint32_t function, bool silent)
{
    QWidget* parent = m_frame ? static_cast<QWidget*>(m_frame.get()) : nullptr;
    // Remembers the former mute mode and puts it back afterwards, so a silent question asked while
    // messages are already muted doesn't turn them on again.
    const bool before = silent ? m_permissions->SetMuteMode(true) : false;
    const bool allowed = m_permissions->MayUseFunction(function, nullptr, parent);
    if (silent)
        m_permissions->SetMuteMode(before);
    return allowed;
}

void CRookDesignerApp::SetMainFrameTitleSuffix(const std::string& suffix)
{
    if (m_frame)
        m_frame->AppendTitle(suffix);
}

std::string CRookDesignerApp::JoinSearchHistory() const
{
    std::string joined;
    for (TListItem* item = m_searchHistory->First(); item; item = item->Next()) {
        if (!joined.empty())
            joined += HistorySeparator;
        // The cast relies on the history holding nothing but THistoryItem entries.
        joined += static_cast<THistoryItem*>(item)->m_strText;
    }
    return joined;
}

void CRookDesignerApp::LoadSearchHistory(const std::string& stored)
{
    // Texts of older files are joined by ",".
    const char separator =
        stored.find(HistorySeparator) != std::string::npos ? HistorySeparator : ',';
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < stored.size()) {
        std::size_t end = stored.find(separator, start);
        // The last part has no separator after it. Its end becomes the size of the text, start
        // then lies one past that, and the loop stops.
        if (end == std::string::npos)
            end = stored.size();
        // The parts are added in reverse below. Stored as a, b, c they go in as c, b, a, so a is
        // the newest again and the order of JoinSearchHistory is kept.
        parts.push_back(stored.substr(start, end - start));
        start = end + 1;
    }
    // The first part ends up newest.
    for (auto part = parts.rbegin(); part != parts.rend(); ++part)
        m_searchHistory->AddToHistory(part->c_str());
}

// With a data source given, tries it first and shows the login dialog only if that fails, with
// source and user filled in. Without one it starts with the dialog. One failed attempt after the
// dialog ends with false.
bool CRookDesignerApp::Connect(const std::string& dataSource, const std::string& user,
                               const std::string& password)
{
    // Lets the method be called again on an open database.
    if (m_database->IsOpen())
        m_database->Close();
    std::string connect;
    bool retry = false;
    if (!dataSource.empty()) {
        odbc::ConnectAttributes attributes;
        attributes.Set("DSN", dataSource);
        attributes.Set("UID", user);
        attributes.Set("PWD", password);
        connect = attributes.ToString();
        retry = true;
    }
    for (;;) {
        // The second round reaches the dialog because the wiped connect is empty by then.
        if (connect.empty()) {
            quordata::LoginDrivers drivers;
            CDesignerLoginDlg login(nullptr, "CONNECT", drivers.Names(), drivers.Count());
            login.m_hIcon = quorstudio::ProgramIcon();
            if (!dataSource.empty())
                login.m_strDSN = dataSource;
            if (!user.empty())
                login.m_strUser = user;
            // Cancelling leaves the database closed.
            if (login.DoModal() != IDOK)
                return false;
            login.GetConnectStr(connect);
            text::Wipe(login.m_strPassword);
            // What the user typed gets one attempt.
            retry = false;
        }
        connect += ";APP=QuorT";
        bool opened = false;
        try {
            // Keeps ODBC from asking with a dialog of its own; the login dialog above does that.
            opened = m_database->OpenEx(connect.c_str(), CDatabase::noOdbcDialog);
        } catch (const CException& e) {
            // Counts as a failed attempt, so the dialog may still follow. Any other exception ends
            // the method at once.
            m_errors->ErrMessageBox(e, nullptr, nullptr, MB_ICONERROR);
        } catch (const std::exception&) {
            m_errors->ErrMessageBox("Неопознанная ошибка!", nullptr, nullptr, MB_ICONERROR);
            text::Wipe(connect);
            return false;
        }
        // The string holds the password, so it goes after each attempt, whether that succeeded or
        // not.
        text::Wipe(connect);
        if (opened)
            break;
        if (!retry)
            return false;
        retry = false;
    }
    try {
        // Set first, so the calls on the resource manager below already run under this limit. A
        // failure in this block returns false with the database still open; the next Connect
        // closes it.
        m_database->SetQueryTimeout(ReadConnectTimeout());
        m_resourceManager->Init(m_database.get(), 0, 0, 1, 0);
        m_resourceManager->SetExtSegmentStatus(0);
        m_resourceManager->SetUserPermitionsStatus(0);
        m_resourceManager->ClearDirtyResourceLocks();
        m_resourceManager->SetZLibTextStatus(1);
    } catch (const std::exception& e) {
        m_errors->ErrMessageBox(e, nullptr, nullptr, MB_ICONERROR);
        return false;
    }
    return TestDatabaseOpen(m_database.get(), m_errors.get(), nullptr);
}

void CRookDesignerApp::ReadDeveloperId()
{
    m_strDeveloperId = quorcore::ReadDeveloperId();
    // Passes on the identifier just read, even when it is empty. One found in the repository below
    // goes into m_strDeveloperId alone.
    quormover::SetInstallationDeveloper(m_strDeveloperId, quorcore::ReadDeveloperCompany());
    if (!m_strDeveloperId.empty())
        return;
    // A convenience, not a right: the only developer of the repository.
    try {
        CRecordset developers(m_database.get());
        developers.Open(CRecordset::forwardOnly,
                        "SELECT CAST([DevId] AS varchar(40)) FROM [dbo].[xDevelopers]",
                        CRecordset::readOnly);
        std::string only;
        int count = 0;
        // Two rows are enough to know that there is no single developer, so reading stops there.
        // With none or two the identifier stays empty.
        while (!developers.IsEOF() && count < 2) {
            developers.GetFieldValue(static_cast<short>(0), only);
            ++count;
            developers.MoveNext();
        }
        if (count == 1)
            m_strDeveloperId = only;
    } catch (const std::exception&) {
        // No developer then; the repository check has spoken of a repository that is wrong.
    }
}

bool CRookDesignerApp::InitInstance(const std::vector<std::string>& arguments)
{
    // Parsing needs writable text, which the constant arguments can't give. The pointers into
    // copies hold because the vector isn't changed after they are taken.
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    // Ends the array as in main and isn't counted: two arguments give a count of 2 and three
    // pointers.
    argv.push_back(nullptr);
    return InitInstance(static_cast<int>(copies.size()), argv.data());
}

// C linkage keeps the name plain, so that it can be looked up by name from another module.
extern "C" IQueryGlobalAPP* QueryGlobalAPP()
{
    return g_app;
}
