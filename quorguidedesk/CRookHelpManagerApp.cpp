// The help manager program's start-up, connection and end.
#include "quorguidedeskapp/CRookHelpManagerApp.h"

#include <gatehouse/CPermissions.h>
#include <quorcore/CErrorHandler.h>
#include <quorcore/CommandLine.h>
#include <quorcore/DatabaseFunctions.h>
#include <quorcore/LibraryEntry.h>
#include <quorguide/QuorGuide.h>
#include <quorkit/CVersionInfo.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/CLoginDlg.h>
#include <waypoint/ProfilePaths.h>

#include <except/CException.h>
#include <odbc/ConnectAttributes.h>
#include <text/Secret.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <QPainter>

#include <cstdlib>

namespace {

constexpr const char* NoFolders = "Не найдены пути к рабочим директориям пользователя!";
constexpr const char* NoPermissions =
    "При инициализации механизма поддержки прав пользователей произошла ошибка.\n"
    "Утилита настройки подсистемы помощи недоступна.";
constexpr std::uint32_t SystemObjectType = 6;
constexpr std::uint32_t RepositoryUtilities = 11;

// A lone "-" or "/" is no switch. Because a character must follow the mark, the caller may step
// past the mark and may also read argument[2], which is at worst the terminating zero.
bool IsSwitch(const char* argument)
{
    return argument && (argument[0] == '-' || argument[0] == '/') && argument[1] != '\0';
}

// The program's icon (icon 129), drawn here: a help page with a question mark.
QIcon ProgramIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 70, 120), 1.5));
    painter.setBrush(QColor(250, 250, 240));
    painter.drawRect(QRectF(6, 3, 20, 26));
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(18);
    painter.setFont(font);
    painter.setPen(QColor(30, 90, 180));
    painter.drawText(QRectF(6, 3, 20, 26), Qt::AlignCenter, QStringLiteral("?"));
    return QIcon(pixmap);
}

}

CRunCommandLineInfo::~CRunCommandLineInfo()
{
    // The bytes are overwritten while the string still owns them; its own destructor would free
    // the buffer with the password left in it.
    text::Wipe(m_strPassword);
}

void CRunCommandLineInfo::ParseCommandLine(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        char* argument = argv[i];
        if (!argument)
            continue;
        const bool isSwitch = IsSwitch(argument);
        // ParseParam has to run before the hiding below: it copies the value into a std::string,
        // and the hiding then works on the same argument bytes, from offset 3, just past "-P:".
        // The other way round, the blanked text would be stored.
        ParseParam(isSwitch ? argument + 1 : argument, isSwitch, i + 1 == argc);
        // The password leaves the argument memory as soon as it is taken.
        if (isSwitch && (argument[1] == 'P' || argument[1] == 'p') && argument[2] == ':')
            quorcore::HidePasswordArgument(argument + 3, m_warnedPassword);
    }
    // This has to follow the loop; read earlier, the descriptor's password would be overwritten by
    // a "-P:" argument.
    quorcore::ReadPasswordDescriptor(m_strPassword);
}

void CRunCommandLineInfo::ParseParam(const char* parameter, bool isSwitch, bool)
{
    if (!isSwitch || !parameter || !parameter[0])
        return;
    // Points into the argument itself, so it must be copied before the argument is blanked.
    // "D:Src" gives "Src", "D" gives "", and "Dx:A" returns without touching a member.
    const char* value;
    if (parameter[1] == '\0')
        value = "";
    else if (parameter[1] == ':')
        value = parameter + 2;
    else
        return;
    switch (parameter[0]) {
    case 'D': case 'd': m_strDataSource = value; break;
    case 'U': case 'u': m_strUser = value; break;
    case 'P': case 'p':
        // Wiped first because the assignment may move to a larger buffer and free the old one with
        // the earlier password still in it.
        text::Wipe(m_strPassword);
        m_strPassword = value;
        break;
    default: break;
    }
}

// m_errors stays null here; InitInstance creates it, so Connect may only be called after that
// point.
CRookHelpManagerApp::CRookHelpManagerApp()
    : m_database(std::make_unique<CDatabaseEx>()),
      m_permissions(std::make_unique<CPermissions>())
{
}

// ExitInstance may already have run by now; a second call finds the database closed and the error
// handler gone, and does nothing.
CRookHelpManagerApp::~CRookHelpManagerApp()
{
    ExitInstance();
}

std::uint32_t CRookHelpManagerApp::ReadConnectTimeout()
{
    // With "" as the default, an absent key and an empty one take the same branch below.
    const std::string value = GetPrivateProfileStringPP("CONNECT", "TIMEOUT", "");
    if (value.empty())
        return 300;
    return static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
}

// The result comes from TestDatabaseOpen at the end, not from OpenEx. A failed opening is
// therefore reported twice: once from the exception, then by the test. Cancelling the login
// returns before either.
bool CRookHelpManagerApp::Connect()
{
    std::string connect;
    if (!m_cmdInfo.m_strDataSource.empty()) {
        // Each value brace-quoted where it needs it: a ";" or "}" in the password can
        // neither end its part nor add another.
        connect = "DSN=" + odbc::QuoteConnectValue(m_cmdInfo.m_strDataSource)
                  + ";UID=" + odbc::QuoteConnectValue(m_cmdInfo.m_strUser)
                  + ";PWD=" + odbc::QuoteConnectValue(m_cmdInfo.m_strPassword);
    } else {
        quordata::LoginDrivers drivers;
        CLoginDlg login(nullptr, "CONNECT", drivers.Names(), drivers.Count());
        login.m_hIcon = ProgramIcon();
        if (login.DoModal() != IDOK)
            return false;
        login.GetConnectStr(connect);
    }
    const std::uint32_t timeout = ReadConnectTimeout();
    // Appended after both branches, so the connection carries the program's name whichever way the
    // login was given.
    connect += ";APP=QuorGuideDesk";
    try {
        // The time-out is set on the open connection, so it is skipped when OpenEx reports
        // failure.
        if (m_database->OpenEx(connect.c_str(), CDatabase::noOdbcDialog))
            m_database->SetQueryTimeout(timeout);
    } catch (const CException& e) {
        m_errors->ErrMessageBox(e, nullptr, nullptr, MB_ICONERROR);
    } catch (...) {
        m_errors->ErrMessageBox("Неопознанная ошибка!", nullptr, nullptr, MB_ICONERROR);
    }
    // Both handlers above fall through to here, so the string holding the password is wiped after
    // a failed opening as well.
    text::Wipe(connect);
    return TestDatabaseOpen(m_database.get(), m_errors.get(), nullptr);
}

bool CRookHelpManagerApp::MayUseFunction(std::uint32_t function, bool mute)
{
    // SetMuteMode hands back the previous mode, which is put back after the question, so a caller
    // that had already muted the permissions keeps them muted.
    const bool before = mute ? m_permissions->SetMuteMode(true) : false;
    const bool allowed = m_permissions->MayUseFunction(function, nullptr, nullptr);
    if (mute)
        m_permissions->SetMuteMode(before);
    return allowed;
}

// The order matters: the error handler and the parsed command line must exist before Connect, and
// the settings must be set up before it reads the time-out. The rights and the version are read
// from the open database, so they come after it.
int CRookHelpManagerApp::InitInstance(int argc, char** argv)
{
    _SetLocale();
    // The address of ProgramIcon only marks the module this code lives in; the function is not
    // called here.
    m_errors = std::make_unique<CErrorHandler>(
        GetModuleHandleOf(reinterpret_cast<const void*>(&ProgramIcon)));
    m_cmdInfo.ParseCommandLine(argc, argv);
    // Failure here is only reported; the run goes on to the connection.
    if (!InitWaypoint(nullptr, "QuorStudio.ini"))
        ui::MessageBox(nullptr, NoFolders, nullptr, MB_OK | MB_ICONERROR);
    if (!Connect())
        return 1;
    if (!m_permissions->Load(m_database.get(), nullptr, SystemObjectType, "", nullptr)) {
        ui::MessageBox(nullptr, NoPermissions, nullptr, MB_OK);
        return 1;
    }
    // Not muted, so the denial is shown inside the call and this branch only has to end the run.
    if (!MayUseFunction(RepositoryUtilities, false))
        return 1;
    if (!m_database->CheckModelVer(CVersionInfo().GetFmtProductVersion('.')))
        return 1;
    DisplayRookHelpManager(m_database.get(), m_errors.get(), nullptr, nullptr, 0);
    return 0;
}

void CRookHelpManagerApp::ExitInstance()
{
    // The connection is closed while the error handler still exists. The database object itself
    // stays, so Database() remains valid afterwards.
    if (m_database && m_database->IsOpen())
        m_database->Close();
    m_errors.reset();
}
