// The designer's start-up and end.
#include "shell/CRookDesignerApp.h"
#include "shell/AdministrationHooks.h"
#include "shell/CMainFrame.h"
#include "shell/Restart.h"
#include "shell/Workspace.h"
#include "StudioResources_p.h"

#include <gatehouse/CPermissions.h>
#include <quillset/CMaxEditDlg.h>
#include <quillset/EditorCollection.h>
#include <quillset/LanguageFiles.h>
#include <quorcore/CConfigProfile.h>
#include <quorcore/CErrorHandler.h>
#include <quorcore/CGlobalOptions.h>
#include <quorcore/CProcessManager.h>
#include <quorcore/CTaskExec.h>
#include <quorcore/LibraryEntry.h>
#include <quordata/CDatabaseEx.h>
#include <quorkit/CVersionInfo.h>
#include <quorstores/CDeferredActions.h>
#include <stockroom/CResourceManager.h>
#include <waypoint/ProfilePaths.h>

#include <except/CException.h>
#include <odbc/CDBException.h>
#include <text/Format.h>
#include <ui/Documents.h>
#include <ui/MainWindow.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

// Brings the designer up in InitInstance and takes it down in ExitInstance; the restart after a
// settings reset, the check for deferred actions and the recent file list belong here too.
// Start-up is a chain in which later steps rely on earlier ones: settings, administrator task,
// connection, permissions, model version, then the batch run or the main window. A false result
// covers both a failure and a run that has finished its work, and m_exitCode tells them apart.
// ExitInstance allows for a frame or a database that was never created.
constexpr std::uint32_t SystemObjectType = 6;
constexpr std::uint32_t RepositoryUtilities = 11;
constexpr const char* RecentFilesSection = "Recent File List";

// The box has no parent because it is used while no main frame exists yet.
void ShowString(std::uint32_t id, std::uint32_t style)
{
    ui::MessageBox(nullptr, quorstudio::LoadStudioString(id), nullptr, style);
}

}

bool CRookDesignerApp::InitInstance(int argc, char** argv)
{
    // Failure is assumed until the end: an early return below leaves 1 unless the administrator
    // task or the batch run has set its own status.
    m_exitCode = 1;
    _SetLocale();
    m_errors = std::make_unique<CErrorHandler>(
        GetModuleHandleOf(reinterpret_cast<const void*>(&QueryGlobalAPP)));
    m_cmdInfo.ParseCommandLine(argc, argv);
    m_arguments.clear();
    // Starts at 1 to leave out the program's name. ResetSettings passes this list on when it
    // starts the program again.
    for (int i = 1; i < argc; ++i)
        if (argv[i])
            m_arguments.emplace_back(argv[i]);
    // Missing settings do not stop the start. The recent file methods catch CInvalidArgException
    // for that case.
    if (!InitWaypoint(nullptr, "QuorStudio.ini"))
        ShowString(1119, MB_OK | MB_ICONERROR);

    // Started for an administrator task: the task runs without a connection and its result
    // is the program's exit status.
    quorstudio::RegisterAdministratorTasks();
    if (IsNeedExecAdmTask()) {
        m_exitCode = ExecNeededAdmTask();
        return false;
    }

    if (!Connect(m_cmdInfo.m_strDataSource, m_cmdInfo.m_strUser, m_cmdInfo.m_strPassword))
        return false;
    // Needs the open connection, and has to come before MayUseFunction, which asks about a single
    // function.
    if (!m_permissions->Load(m_database.get(), nullptr, SystemObjectType, "", nullptr)) {
        ShowString(32824, MB_OK);
        return false;
    }
    if (!MayUseFunction(RepositoryUtilities, false))
        return false;
    if (!m_database->CheckModelVer(CVersionInfo().GetFmtProductVersion('.')))
        return false;
    ReadDeveloperId();
    // Decided before any window is created, so a batch run needs the connection and the
    // permissions but no frame.
    if (m_cmdInfo.m_bBatch) {
        // The deferred actions run into the log, without a window; then the program ends.
        m_exitCode = RunBatch();
        return false;
    }

    LoadSecINIConfig("EditorsINI\\");
    InitMaxDlg();

    m_frame = std::make_unique<CMainFrame>(*this);
    if (!m_frame->Create())
        return false;
    ui::SetMainWindow(m_frame.get());
    SECWrkManagerDesignerEx::OpenWorkspace(SECWrkManagerDesignerEx::WorkspacePath(), *m_frame,
                                           *m_configProfile);
    // The suffix reads, for server SRV, database REP and user ann, "- SRV\REP(ann)". A database
    // error here is shown and start-up goes on without the suffix.
    try {
        SetMainFrameTitleSuffix(text::Format("- %s\\%s(%s)", m_database->GetSERVERNAME().c_str(),
                                             m_database->GetDB_Name().c_str(),
                                             m_database->GetCurrentuser().c_str()));
    } catch (const CDBException& e) {
        m_errors->ErrMessageBox(e, m_frame.get(), nullptr, MB_ICONERROR);
    }
    LoadSearchHistory(m_configProfile->ReadResourceProfileString("QuorStudio", "SearchHistory", ""));
    std::int32_t recentFiles = 6;
    m_globalOptions->Get("nCountRecentFiles", recentFiles);
    LoadStdProfileSettings(recentFiles);
    m_frame->show();
    m_frame->LoadListSettings();
    // The process manager is handed a plain pointer to m_errors, so the error handler has to
    // outlive the frame; ExitInstance releases them in that order.
    m_frame->SetProcessLink(std::make_unique<CProcessManager>(m_frame.get(), m_errors.get()));
    // The frame is already visible here, yet a failed check still ends the start with exit code 1.
    if (!CheckDeferredActions())
        return false;
    m_exitCode = 0;
    return true;
}

bool CRookDesignerApp::ResetSettings()
{
    if (ui::MessageBox(m_frame.get(), "Приложение будет перезапущено. Продолжить?", nullptr,
                       MB_YESNO | MB_ICONQUESTION)
        != IDYES)
        return false;
    // The stored workspace is deleted before the new process starts, so that process cannot pick
    // up the old layout.
    const std::string path = SECWrkManagerDesignerEx::WorkspacePath();
    if (!path.empty())
        std::remove(path.c_str());
    // With an error code read_symlink does not throw; on failure it gives an empty path, which the
    // test below treats as a failed restart.
    std::error_code error;
    const std::string program = std::filesystem::read_symlink("/proc/self/exe", error).string();
    // The password is taken out of the argument list and handed to StartWithPassword as a separate
    // parameter.
    if (program.empty()
        || !quorstudio::StartWithPassword(
            program, quorstudio::ArgumentsWithoutPassword(m_arguments), m_cmdInfo.m_strPassword)) {
        m_errors->ErrMessageBox("Не удалось перезапустить приложение.", m_frame.get());
        return false;
    }
    // Cleared only once the new process has started; after a failed restart this one carries on
    // with the flag as it was.
    m_bSaveWorkspace = false;
    // The close waits for the event loop, so the frame is not closed while the caller of this
    // method is still running. With the frame as context object, the timer does nothing if the
    // frame is gone by then.
    if (m_frame)
        QTimer::singleShot(0, m_frame.get(), [frame = m_frame.get()] { frame->close(); });
    return true;
}

// False means that the check itself failed, not that actions are waiting: pending actions only
// queue command 1162 and the result is still true.
bool CRookDesignerApp::CheckDeferredActions()
{
    try {
        CDeferredActions actions(m_database.get(), false);
        if (actions.GetCountAction() > 0) {
            CMainFrame* frame = m_frame.get();
            // InitInstance is still running at this point, so the command is posted from the event
            // loop once start-up is over.
            QTimer::singleShot(0, frame, [frame] { frame->PostCommand(1162); });
        }
        return true;
    } catch (const CDBException& e) {
        m_errors->ErrMessageBox("Ошибка проверки установки обновления\n" + e.GetErrorMessage(),
                                m_frame.get(), nullptr, MB_ICONERROR);
    } catch (const CInvalidArgException&) {
        m_errors->ErrMessageBox("Ошибка проверки установки обновления", m_frame.get(), nullptr,
                                MB_ICONERROR);
    }
    return false;
}

void CRookDesignerApp::LoadStdProfileSettings(int recentFileCount)
{
    // The loop below asks for the count again instead of using the argument, so it follows
    // whatever count the list really uses.
    ui::SetRecentFileCount(recentFileCount);
    // Added from the oldest, so that "File1" ends up the newest.
    for (int i = ui::RecentFileCount(); i >= 1; --i) {
        try {
            const std::string path = GetPrivateProfileStringPP(
                RecentFilesSection, text::Format("File%d", i).c_str(), "");
            if (!path.empty())
                ui::AddToRecentFiles(path);
        } catch (const CInvalidArgException&) {
            // No settings file: no recent files kept.
        }
    }
    // Allows SaveStdProfileSettings to write. Without this flag a run that ended before loading,
    // such as a batch run, would replace the stored paths with an empty list.
    m_recentFilesLoaded = true;
}

void CRookDesignerApp::SaveStdProfileSettings()
{
    if (!m_recentFilesLoaded)
        return;
    const std::vector<std::string>& files = ui::RecentFiles();
    try {
        // Goes up to the maximum and not the current count: with two paths File1 and File2 are
        // written, and from File3 on the null value is passed.
        for (int i = 1; i <= ui::MaxRecentFileCount; ++i) {
            const auto index = static_cast<std::size_t>(i - 1);
            // A key the list has no path for goes, so no old path comes back.
            WritePrivateProfileStringPP(RecentFilesSection, text::Format("File%d", i).c_str(),
                                        index < files.size() ? files[index].c_str() : nullptr);
        }
    } catch (const CInvalidArgException&) {
        // No settings file: nowhere to keep them.
    }
}

void CRookDesignerApp::ExitInstance()
{
    // Must come first, while the list and the settings are still in place.
    SaveStdProfileSettings();
    if (m_frame) {
        // The library's pointer to the main window is cleared before the frame is destroyed, so it
        // never points to a dead window.
        ui::SetMainWindow(nullptr);
        m_frame.reset();
    }
    ExitEditorCollection();
    UnloadZLibrary();
    // Releasing the locks needs the connection, hence before Close. After an early exit there may
    // be no database, or one that was not opened.
    if (m_database && m_database->IsOpen()) {
        try {
            m_resourceManager->ClearSessionResourceLocks();
        } catch (const std::exception&) {
            // The session's locks go with the session.
        }
        m_database->Close();
    }
    m_errors.reset();
}
