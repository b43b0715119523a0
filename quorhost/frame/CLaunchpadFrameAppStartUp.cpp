// The runtime's start-up: the command line, the first connection, the module, the main
// frame and the module's start text.
#include "frame/CLaunchpadFrameApp.h"
#include "frame/CMainFrame.h"
#include "FrameResources_p.h"

#include <interpreter/sSqlManager.h>
#include <shell/CRunCommandLineInfo.h>
#include <shell/sSqlManagerArray.h>
#include <stockroom/BRModuleForm.h>
#include <stockroom/CResourceManager.h>
#include <quorstores/sDialogLogin.h>
#include <text/Secret.h>
#include <ui/MessageBox.h>
#include <ui/Resources.h>

#include <QApplication>

#include <cstdio>
#include <filesystem>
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
    // The command line; the parser blanks secrets in the argument memory it is given.
    CRunCommandLineInfo info;
    info.ParseCommandLine(argc, argv);
    m_bTerminalMode = info.m_bTerminalMode;

    // The first connection: active and listed, not open yet.
    sSqlManager* first = GetNewSqlManager();
    SetFirstConnect(first);
    SetExecutingConnect(first);
    SetLookUpConnect(first);

    std::error_code error;
    s_app_path = std::filesystem::read_symlink("/proc/self/exe", error).parent_path().string();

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
    }

    // The first connection from the command line; the login dialog asks for what is missing.
    std::string connect;
    if (!info.m_strDataSource.empty())
        connect = "DSN=" + info.m_strDataSource;
    if (!info.m_strUser.empty())
        first->SetUser(info.m_strUser.c_str());
    if (!info.m_strPassword.empty())
        first->SetPassword(info.m_strPassword.c_str());
    if (first->OpenEx(connect.empty() ? nullptr : connect.c_str(), 0, false) != 1)
        return 0;
    if (GetModuleCode().empty()) {
        ShowString(9817, MB_ICONERROR);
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
    m_frame->LoadDefaultMenu();
    if (!(m_trace & 0x200))
        OpenThreadConnect();
    if (!GetCurStation()) {
        ui::AppMessageBox("Ошибка определения CURSTATION\nРабота задачи не может быть продолжена!",
                          MB_ICONERROR | MB_OK);
        return 0;
    }
    StartWatchdog();

    m_frame->CreateDesignerMenu();
    SetNewMainIcon();

    m_frame->RestorePos(m_bTerminalMode ? 3 : 1);

    // The module's start text.
    std::string start = module.m_constructorText;
    if (!start.empty() && GetExecutingConnect()->sqlPrepare(start.data(), true) == 8009
        && !m_bStartUpComplete)
        SetExit();
    if (GetExit())
        return 0;
    m_frame->DrawMenuBar();
    m_bStartUpComplete = true;
    m_flags |= 0x100000;
    return 1;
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
