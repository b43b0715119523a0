// The package builder's start-up.
#include "quorbundlerui/CQuorBundlerApp.h"

#include "BundlerUi_p.h"
#include "quorbundlerui/BundlerDialogs.h"
#include "quorbundlerui/CQuorBundlerDlg.h"

#include <quorcore/CErrorHandler.h>
#include <quorcore/LibraryEntry.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/CLoginDlg.h>

#include <odbc/CDBException.h>
#include <ui/MainWindow.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/Resources.h>
#include <waypoint/ProfilePaths.h>

void CInstManagerCommandLineInfo::ParseParam(const char* param, bool flag, bool)
{
    if (!flag || !param)
        return;
    if ((param[0] == 'p' || param[0] == 'P') && param[1] == ':')
        m_strProjectPath = param + 2;
}

void CInstManagerCommandLineInfo::Parse(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        const bool flag = argument[0] == '-' || argument[0] == '/';
        ParseParam(flag ? argument + 1 : argument, flag, i == argc - 1);
    }
}

std::uint32_t GetConnectTimeout()
{
    const int value = static_cast<int>(GetPrivateProfileIntPP("InstallManager", "TIMEOUT", -1));
    return value == -1 ? 300u : static_cast<std::uint32_t>(value);
}

CQuorBundlerApp::CQuorBundlerApp()
    : m_database(std::make_unique<CDatabaseEx>()),
      m_errors(std::make_unique<CErrorHandler>(std::string("QuorBundler : Ошибка")))
{
}

CQuorBundlerApp::~CQuorBundlerApp() = default;

bool CQuorBundlerApp::Login(std::string& connect)
{
    quordata::LoginDrivers drivers;
    CLoginDlg dialog(nullptr, "InstallManager", drivers.Names(), drivers.Count());
    if (dialog.DoModal() != IDOK)
        return false;
    dialog.GetConnectStr(connect);
    return true;
}

bool CQuorBundlerApp::Connect(const std::string& connect)
{
    try {
        if (!m_database->OpenEx(connect.c_str(), CDatabase::noOdbcDialog))
            return false;
        m_database->SetQueryTimeout(GetConnectTimeout());
        return true;
    } catch (const std::exception& e) {
        m_errors->ErrMessageBox(e, nullptr, nullptr, MB_ICONSTOP);
    } catch (...) {
        m_errors->ErrMessageBox("Неопознанная ошибка!", nullptr, nullptr, MB_ICONSTOP);
    }
    return false;
}

int CQuorBundlerApp::InitInstance(int argc, const char* const* argv)
{
    // Russian texts and code page 1251 whatever the machine's locale, as in the designer.
    _SetLocale();
    m_cmdInfo.Parse(argc, argv);
    if (!InitWaypoint(nullptr, "QuorStudio.ini"))
        ui::MessageBox(nullptr, "Не найдены пути к рабочим директориям пользователя!", nullptr,
                       MB_OK | MB_ICONSTOP);
    std::string connect;
    if (!Login(connect) || !Connect(connect))
        return 0;
    CDlgChooseApp::SetDatabase(m_database.get());
    CQuorBundlerDlg window(m_database.get(), *m_errors, m_cmdInfo.m_strProjectPath);
    ui::SetMainWindow(&window);
    window.DoModal();
    ui::SetMainWindow(nullptr);
    CDlgChooseApp::SetDatabase(nullptr);
    return 0;
}
