// The main frame's commands of backups, restores, the import history and checksums.
#pragma once

class QWidget;

namespace ui {
class CommandRouter;
}

namespace admin {

// Creating (41096) and restoring (41097) a backup, recomputing checksums (41182), each
// with `frame` as the owner of its windows, and the import history (41252).
void InstallBackupCommands(QWidget& frame, ui::CommandRouter& router);

}
