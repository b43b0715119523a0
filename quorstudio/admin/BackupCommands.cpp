// The backup commands in the main frame's command table, entered when the program loads.
#include "admin/BackupCommands.h"
#include "admin/CBackup.h"
#include "admin/CDlgRecalcCrc.h"
#include "admin/CHistoryDoc.h"

#include <shell/CMainFrame.h>
#include <shell/CRookDesignerApp.h>
#include <shell/FrameExtensions.h>

#include <stockroom/CResourceManager.h>

#include <ui/CommandRouter.h>

namespace admin {

void InstallBackupCommands(QWidget& frame, ui::CommandRouter& router)
{
    QWidget* owner = &frame;
    router.OnCommand(41096, [owner] {
        CBackup backup(owner);
        backup.DoBackup();
    });
    router.OnCommand(41097, [owner] {
        CBackup backup(owner);
        backup.DoRestore();
    });
    router.OnCommand(41182, [owner] {
        CRookDesignerApp* app = CRookDesignerApp::App();
        if (CResourceManager* manager = app ? app->GetResourceManager() : nullptr)
            CDlgRecalcCrc::Run(owner, *manager);
    });
    router.OnCommand(41252, [] { OpenImportHistory(); });
    for (const std::uint32_t command : {41096u, 41097u, 41182u, 41252u})
        router.OnUpdate(command, [](CCmdUI& state) { state.Enable(true); });
}

namespace {
[[maybe_unused]] const bool g_registered =
    quorstudio::AddFrameCommands([](CMainFrame& frame, ui::CommandRouter& router) {
        InstallBackupCommands(frame, router);
    });
}

}
