// The runtime's start-up: the command line, the first connection, the module, the main
// frame and the module's start text.
#include "frame/CLaunchpadFrameApp.h"
#include "frame/CMainFrame.h"
#include "FrameResources_p.h"
#include "HostProgressSink_p.h"

#include <folders/Folders.h>
#include <gatehouse/CPermissions.h>
#include <gatehouse/CPRoleManager.h>
#include <gatehouse/HostServices.h>
#include <interpreter/aAlias.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sUtil.h>
#include <shell/sXFunction.h>
#include <odbc/CDBException.h>
#include <except/CException.h>
#include <quillset/CSplashWnd.h>
#include <quillset/EditorCollection.h>
#include <quorcore/CErrorHandler.h>
#include <quorcore/CProcessManager.h>
#include <quorcore/LibraryEntry.h>
#include <quordata/CDatabaseEx.h>
#include <quorstores/CDeferredActions.h>
#include <quorstores/RookUserPath.h>
#include <text/CaseRules.h>
#include <ui/Documents.h>
#include <ui/QtText.h>
#include <ui/WindowStyles.h>
#include <waypoint/ProfilePaths.h>
#include <shell/CRunCommandLineInfo.h>
#include <shell/sSqlManagerArray.h>
#include <stockroom/BRModuleForm.h>
#include <stockroom/CResourceManager.h>
#include <quorstores/sDialogLogin.h>
#include <text/Secret.h>
#include <ui/CWaitCursor.h>
#include <ui/MessageBox.h>
#include <ui/Resources.h>

#include <QApplication>
#include <QEvent>
#include <QLocale>
#include <QMenu>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>
#include <cstdlib>
#include <vector>

namespace {

void ShowString(std::uint32_t id, std::uint32_t style)
{
    CSetResourceHandle resources(&frame::Resources());
    ui::AppMessageBox(ui::LoadString(id), style);
}

}

std::string CLaunchpadFrameApp::s_app_path;

int CLaunchpadFrameApp::InitInstance(const std::vector<std::string>& arguments)
{
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return InitInstance(static_cast<int>(copies.size()), argv.data());
}

int CLaunchpadFrameApp::InitInstance(int argc, char** argv)
{
    _SetLocale();
    // The wait cursor of the start-up's last part, gone however the start-up ends.
    std::optional<CWaitCursor> waitCursor;

    // The command line; the parser blanks secrets in the argument memory it is given.
    CRunCommandLineInfo info;
    info.ParseCommandLine(argc, argv);
    SetPermissionOptions(info.m_bPermissionTrace, info.m_bPermissionMessages);
    m_bTerminalMode = info.m_bTerminalMode;

    // The first connection: active and listed, not open yet.
    sSqlManager* first = GetNewSqlManager();
    SetFirstConnect(first);
    SetExecutingConnect(first);
    SetLookUpConnect(first);

    // The program's folder, the settings and the user's folders, the workstation section.
    // What fails here unexpectedly is passed over: the command line still counts.
    try {
        std::error_code error;
        s_app_path = std::filesystem::read_symlink("/proc/self/exe", error).parent_path().string();
        if (!StartUpFolders())
            return 0;
        m_bEditorsStarted = InitEditorCollection("EditorsINI\\");
        ReadARMSection();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "QuorHost: the settings step was passed over: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "QuorHost: the settings step was passed over\n");
    }

    if (!info.m_strTitle.empty())
        m_strTitle = info.m_strTitle;
    if (info.m_bReload)
        m_flags |= 0x80;
    ApplyCommandLine(info);

    if (!info.m_bTrace || m_bTerminalMode) {
        m_flags &= ~0x41u;
        if (GetModuleCode().empty()) {
            ShowString(9817, MB_ICONERROR);
            return 0;
        }
    } else {
        if (!(m_trace & 0x4))
            m_flags |= 0x40;
        m_flags |= 0x1;
        m_nMainFrameResource = 128;
    }
    if (m_bTerminalMode) {
        m_nMainFrameResource = 396;
        std::string keyboard = GetPrivateProfileStringPP("TERMINAL", "ScreenKeyboard", "");
        text::Trim(keyboard);
        std::error_code error;
        if (!keyboard.empty()
            && std::filesystem::exists(folders::ToOsPath(folders::FromWindowsSeparators(keyboard)),
                                       error))
            m_strScreenKeyboard = keyboard;
        m_bHelpButton = GetPrivateProfileIntPP("TERMINAL", "HelpBtn", 0) != 0;
    }
    m_TraceFile = GetRookUserFilePath(m_TraceFile.c_str(), false);
    StartUpOdbcTrace(info);

    // The first connection from the command line; the login dialog asks for what is missing.
    if (!info.m_strDataSource.empty())
        first->SetDictionary(info.m_strDataSource.c_str());
    if (!info.m_strUser.empty())
        first->SetUser(info.m_strUser.c_str());
    if (!info.m_strPassword.empty())
        first->SetPassword(info.m_strPassword.c_str());
    if (first->OpenEx(nullptr, 0, false) != 1)
        return 0;
    if (GetModuleCode().empty()) {
        ShowString(9817, MB_ICONERROR);
        return 0;
    }
    if (!StartUpDeferredActions())
        return 0;
    if (!Permissions().Load(first, nullptr, 6, static_cast<const char*>(nullptr), nullptr)) {
        ShowString(122, MB_OK);
        return 0;
    }

    // The repository and the module.
    // The resource manager says why the module cannot be loaded; later misses are quiet,
    // since scripts ask for error and event procedures that may not exist.
    ResourceManager().Init(first, (m_flags & 0x80) ? 0 : 1, 0, 1, 0);
    ResourceManager().SetSubstituteStatus(1);
    BRModuleForm module;
    const RM_RETTYPE loaded = ResourceManager().LoadResource(11, GetModuleCode().c_str(), module);
    ResourceManager().SetMsgStatus(0);
    if (loaded != RM_OK)
        return 0;
    SetModuleHelp(module.m_helpPage, module.m_helpFile, module.m_developerId);
    // The running application is the module's developer's: its pictures, copyright, logo
    // and mail address are found by that id.
    m_strDeveloperId = module.m_developerId;
    m_strModuleIconName = module.m_moduleIcon;
    m_strExitText = module.m_destructorText;

    // The run goes on over a fresh first connection opened like the login's; the slots,
    // the list and the resource manager are pointed at it before the old one goes.
    auto fresh = std::make_unique<sSqlManager>(*first, nullptr);
    if (fresh->OpenLikeMe(*first, 2) != 1)
        return 0;
    fresh->SetName(first->GetName().c_str());
    sSqlManager* reopened = fresh.get();
    SetFirstConnect(reopened);
    SetExecutingConnect(reopened);
    SetLookUpConnect(reopened);
    sRuntimeHost::SetActiveConnect(reopened);
    ResourceManager().SetNewConnect(reopened);
    Connections().RemoveAll();
    Connections().Add(std::move(fresh));
    first = reopened;

    // The main frame, hidden until the start text has run.
    m_frame = std::make_unique<CMainFrame>();
    if (!m_frame->OnCreate())
        return 0;
    RegisterHostServices();
    m_frame->LoadDefaultMenu();
    if (!(m_trace & 0x200))
        OpenThreadConnect();
    SetResourceDB(false);
    if (!GetCurStation()) {
        ui::AppMessageBox("Ошибка определения CURSTATION\nРабота задачи не может быть продолжена!",
                          MB_ICONERROR | MB_OK);
        return 0;
    }
    m_frame->SetUpWallPaper();
    DoInit_xFunction();
    first->put_aAlias("", "_DLL_RETURN", 777, AliasString, 0);
    if (!CopyLocale()) {
        sUtil::ErrorBox(8095, ui::FromQString(QLocale().dateFormat(QLocale::ShortFormat)).c_str());
        return 0;
    }
    StartWatchdog();
    waitCursor.emplace();
    // This platform counts as the NT family.
    s_setup &= ~NotNtFamily;

    if (!info.m_strStartScript.empty() && !StartUpScript(info.m_strStartScript))
        return 0;

    m_frame->CreateDesignerMenu();
    SetNewMainIcon();
    QMenu* menu = m_frame->GetMenu();
    m_bTracePermission = MayUseFunction(16, false);

    // The starter's link, and debug mode when the starter asked for it over the link.
    const bool startedOverLink = std::getenv("HWND_EXCHANGE") != nullptr;
    m_linkErrors = std::make_unique<CErrorHandler>(std::string("QuorHost"));
    m_frame->SetProcessLink(std::make_unique<CProcessManager>(m_frame.get(), m_linkErrors.get()));
    ReadDebugMode(startedOverLink && m_frame->ProcessLink()->CheckProcessLink());
    DoInit_SysVariables();

    if (m_bTerminalMode)
        m_frame->RestorePos(3);
    else if (s_setup & 0x1)
        m_frame->showMaximized();
    else
        m_frame->RestorePos(1);
    StartUpSplash();

    // The module's start text.
    std::string start = module.m_constructorText;
    if (!start.empty() && GetExecutingConnect()->sqlPrepare(start.data(), true) == 8009
        && !m_bStartUpComplete)
        SetExit();
    if (GetExit()) {
        DumpTraceAtEnd();
        return 0;
    }
    if (!m_bTracePermission)
        ClearDebug();
    if (!Permissions().Load(first, m_frame.get(), 6, static_cast<const char*>(nullptr), nullptr)) {
        ShowString(122, MB_OK);
        return 0;
    }
    if (menu && !menu->actions().isEmpty())
        AppendHelpMenu(menu);
    m_frame->DrawMenuBar();
    if (GetExit()) {
        DumpTraceAtEnd();
        return 0;
    }
    if (m_trace & 0x2)
        ShowDebugText(std::string());
    m_bStartUpComplete = true;
    m_flags |= 0x100000;
    // The custom toolbar is set up unless Shift is held while the program starts.
    if (!GetModuleCode().empty()
        && !(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier))
        m_frame->PostUserMsg(CMainFrame::SetUpCustomToolBar, 0);
    if (!info.m_strFileName.empty())
        ui::OpenDocumentFile(info.m_strFileName.c_str());
    SetSplashWindow(nullptr);
    return 1;
}

bool CLaunchpadFrameApp::StartUpFolders()
{
    constexpr const char* NoFolders = "Не найдены пути к рабочим директориям пользователя";
    if (!InitWaypoint(nullptr, nullptr))
        ui::AppMessageBox(NoFolders, MB_ICONERROR | MB_OK);
    const char* documents = GetRookUserPath(false);
    if (!documents || !*documents) {
        ui::AppMessageBox(NoFolders, MB_ICONERROR | MB_OK);
        return false;
    }
    return true;
}

void CLaunchpadFrameApp::StartUpOdbcTrace(const CRunCommandLineInfo& info)
{
    sSqlManager* first = GetFirstConnect();
    first->SetTrace(false, true);
    std::string file = GetPrivateProfileStringPP("ODBC", "TraceFile", "");
    text::Trim(file);
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::path(folders::ToOsPath(folders::FromWindowsSeparators(file)))
            .parent_path();
    if (file.empty() || (!folder.empty() && !std::filesystem::is_directory(folder, error)))
        file = GetRookUserFilePath("TraceODBC.log", false);
    CDatabaseEx::SetTraceFile(file.c_str());
    if (info.m_bOdbcTrace)
        first->SetTrace(true, true);
}

bool CLaunchpadFrameApp::StartUpDeferredActions()
{
    constexpr const char* CheckFailed = "Ошибка проверки установки обновления";
    try {
        CDeferredActions actions(GetFirstConnect(), false);
        if (actions.GetCountAction() > 0) {
            ui::AppMessageBox("Установка обновления не завершена!\nДля завершения установки "
                              "запустите Дизайнер\nи выполните отложенные операции.",
                              MB_ICONINFORMATION | MB_OK);
            return false;
        }
        return true;
    } catch (const CDBException& error) {
        ui::AppMessageBox(std::string(CheckFailed) + "\n" + error.m_strError,
                          MB_ICONERROR | MB_OK);
    } catch (const CInvalidArgException&) {
        ui::AppMessageBox(CheckFailed, MB_ICONERROR | MB_OK);
    }
    return false;
}

bool CLaunchpadFrameApp::StartUpScript(const std::string& name)
{
    // What the interpreter answers for a call of a procedure that does not exist.
    constexpr int NoProcedure = -109;
    sSqlManager* first = GetFirstConnect();
    first->SetNoAutoFree();
    bool goesOn = true;
    try {
        if (name.find('.') != std::string::npos) {
            // A file of script text, read whole.
            std::ifstream file(folders::ToOsPath(folders::FromWindowsSeparators(name)),
                               std::ios::binary);
            if (!file) {
                ui::AppMessageBox("Файл запуска \"" + name + "\" не найден.", MB_ICONERROR | MB_OK);
                goesOn = false;
            } else {
                std::ostringstream content;
                content << file.rdbuf();
                goesOn = sXFunction::xDoSqlCommon(first, content.str().c_str(), false) <= 0;
            }
        } else {
            // A stored procedure of that name; one that does not exist is said, since the
            // run would otherwise go on without what it was asked to do first.
            std::string call = "execute " + name;
            char* statement = call.data();
            if (first->exec_proc_fun(call.data(), &statement) == NoProcedure) {
                ui::AppMessageBox("Процедура запуска \"" + name + "\" не найдена.",
                                  MB_ICONERROR | MB_OK);
                goesOn = false;
            }
        }
        if (GetExit())
            goesOn = false;
    } catch (CException& error) {
        sUtil::ReportError(error, true, first, false);
        goesOn = false;
    }
    first->ClrNoAutoFree();
    return goesOn;
}

void CLaunchpadFrameApp::StartUpSplash()
{
    std::string file = GetPrivateProfileStringPP("ARM", "SplashFile", "");
    text::Trim(file);
    if (file.empty())
        return;
    file = folders::FromWindowsSeparators(file);
    if (file.find('/') == std::string::npos)
        file = folders::Path(folders::Kind::Resources) + file;
    const std::string name = file.substr(file.rfind('/') + 1);
    if (name.empty())
        return;
    const auto duration = GetPrivateProfileIntPP("ARM", "SplashTime", 2500);
    auto* splash = new CSplashWnd(file.c_str(), duration, 0, 0);
    constexpr std::uint32_t Popup = 0x80000000;
    constexpr std::uint32_t Maximized = 0x01000000;
    if (!splash->Create(m_frame.get(), Popup | WS_VISIBLE | Maximized)) {
        delete splash;
        return;
    }
    splash->show();
    SetSplashWindow(splash);
}

void CLaunchpadFrameApp::DumpTraceAtEnd()
{
    // Only a user who may see the trace gets its file: lines kept after the start-up
    // emptied them are as much the trace as the start-up's.
    if (m_bTracePermission && (m_flags & 0x40) && (m_trace & 0x800))
        DumpTrace(nullptr, true);
}

bool CLaunchpadFrameApp::RequestLogin(LoginRequest& request)
{
    const bool withModules = request.moduleName.empty();
    sDialogLogin dialog(request.dataSource.c_str(), request.user.c_str(),
                        request.moduleName.c_str(), withModules, GetMainFrame());
    dialog.SetLogoBird();
    dialog.m_bTrace = request.traceFlag;
    if (dialog.DoModal() != IDOK) {
        text::Wipe(dialog.m_strPassword);
        return false;
    }
    request.dataSource = dialog.m_strDSN;
    request.user = dialog.m_strUser;
    request.password = dialog.m_strPassword;
    request.traceFlag = dialog.m_bTrace;
    text::Wipe(dialog.m_strPassword);
    if (withModules && !dialog.m_strModule.empty())
        SetModuleCode(dialog.m_strModule);
    return true;
}

void CLaunchpadFrameApp::RegisterHostServices()
{
    m_progressSink = std::make_unique<frame::HostProgressSink>(m_frame.get(), HandOver());
    ui::SetProgressSink(m_progressSink.get());
    gatehouse::SetPrivRoleHandler(
        [this](std::uint32_t command, const TAppRole& role) { return OnPrivRole(command, role); });
}

void CLaunchpadFrameApp::UnregisterHostServices()
{
    gatehouse::SetPrivRoleHandler({});
    if (m_progressSink && ui::CurrentProgressSink() == m_progressSink.get())
        ui::SetProgressSink(nullptr);
    m_progressSink.reset();
}

int CLaunchpadFrameApp::OnPrivRole(std::uint32_t command, const TAppRole& role)
{
    // Create: the main connection makes the role with its derived password and its schema.
    if (command == gatehouse::PrivRoleCreate) {
        sSqlManager* first = GetFirstConnect();
        return first && first->CreateAppRole(role.m_roleName) ? 1 : 0;
    }
    if (command != gatehouse::PrivRoleActivate)
        return 0;
    // The password is derived from the role's name, as the permission library made it.
    shell::TAppRole request;
    request.m_strName = role.m_roleName;
    request.m_state = role.m_state;
    struct Wiped
    {
        std::string& text;
        ~Wiped() { text::Wipe(text); }
    } wiped{request.m_strPassword};
    if (!CPRoleManager::GeneratePassword(request.m_strName.c_str(), request.m_strPassword))
        return 0;
    return SetAppRole(request) ? 1 : 0;
}
