// The application object: its making, the command line it takes and its commands.
#include "shell/CLaunchpadApp.h"
#include "shell/CBRItem.h"
#include "shell/CRookTwain.h"
#include "shell/CRunCommandLineInfo.h"
#include "shell/RunFolder.h"
#include "shell/CXFuncRecognizer.h"
#include "shell/HandOver.h"
#include "shell/ObjectCache.h"
#include "shell/sLUArray.h"
#include "shell/sSqlManagerArray.h"
#include "shell/sThreadArray.h"

#include <gatehouse/CPermissions.h>
#include <gatehouse/TPOptions.h>
#include <interpreter/sField.h>
#include <interpreter/sSqlManager.h>
#include <quorkit/CHotKeyArray.h>
#include <stockroom/CResourceManager.h>

#include <quorstores/RookUserPath.h>
#include <quorstores/sBitmap.h>
#include <ui/CommandRouter.h>
#include <ui/MessageBox.h>

#include <QCoreApplication>
#include <QWidget>

CLaunchpadApp::CLaunchpadApp()
    : m_TraceFile(GetRookUserFilePath("QuorHost.TRC", false))
    , m_connections(std::make_unique<sSqlManagerArray>())
    , m_lookUps(std::make_unique<sLUArray>())
    , m_cache(std::make_unique<shell::ObjectCache>())
    , m_resourceManager(std::make_unique<CResourceManager>())
    , m_templates(TemplatePositions, nullptr)
    , m_hotKeys(std::make_unique<CHotKeyArray>())
    , m_handOver(std::make_unique<shell::HandOver>())
    , m_threads(std::make_unique<sThreadArray>())
    , m_roleManager(std::make_unique<CRoleManager>())
    , m_permissionOptions(std::make_unique<TPOptions>())
    , m_permissions(std::make_unique<CPermissions>())
{
    m_permissions->SetOptions(m_permissionOptions.get());
    // A worker's end wakes the interface thread that waits for it.
    m_threads->SetEndHook([handOver = m_handOver.get()] { handOver->Notify(); });
    m_previousRunner = ui::SetInterfaceThreadRunner(
        [handOver = m_handOver.get()](const std::function<void()>& work) {
            return handOver->Run(work);
        });
}

CLaunchpadApp::~CLaunchpadApp()
{
    // The threads end first: they use the connections. One that does not end keeps the
    // process from going on to destroy what it uses.
    StopWorkersOrEnd(m_workerWaitLimit);
    // Nothing writes the run's temporary files once the workers have stopped.
    shell::RemoveRunFolder();
    ui::SetInterfaceThreadRunner(std::move(m_previousRunner));
    // The scripts' role objects hold connections: they go first.
    m_roleManager.reset();
    // The scripts' named queries read through the connections: they close first.
    Queries().shutDown();
    // Connections end before the caches: closing one may run its exit procedure.
    m_lookUps->CloseAll();
    m_reportConnection.reset();
    m_threadConnection.reset();
    m_connections->RemoveAll(true);
    // The scripts' objects go before the libraries whose code they may run.
    FreeAllOcx();
    // Pictures go while the application that draws them is there.
    s_bitmaps.DestroyAll();
}

CLaunchpadApp* CLaunchpadApp::App()
{
    return dynamic_cast<CLaunchpadApp*>(sRuntimeHost::Current());
}

void CLaunchpadApp::PumpWaitingMessages(bool onlyPosted)
{
    if (onlyPosted)
        QCoreApplication::sendPostedEvents();
    else
        QCoreApplication::processEvents();
}

ui::CommandRouter& CLaunchpadApp::Commands()
{
    if (!m_commands) {
        // The router's actions need a window; the application's is never shown, so its
        // commands work with or without a main frame.
        m_commandWindow = std::make_unique<QWidget>();
        m_commands = std::make_unique<ui::CommandRouter>(*m_commandWindow);
        RegisterTraceCommands(*m_commands);
    }
    return *m_commands;
}

void CLaunchpadApp::ApplyCommandLine(const CRunCommandLineInfo& info)
{
    if (info.m_bModuleGiven)
        m_moduleCode = info.m_strModule;
    if (!info.m_strTraceFile.empty())
        m_TraceFile = GetRookUserFilePath(info.m_strTraceFile.c_str(), false);
    if (info.m_bTrace)
        m_trace = info.m_traceFlags & ~0x80u;
    m_threadConnectText = info.m_strThreadConnect;
    if (!info.m_strWallpaper.empty())
        s_wallpaper = info.m_strWallpaper;
    if (!info.m_strZoom.empty())
        DefineZoom(info.m_strZoom.c_str());
    if (info.m_bDeveloperMode)
        m_moduleCheck = 1;
    m_arguments = info.m_arguments;
}
