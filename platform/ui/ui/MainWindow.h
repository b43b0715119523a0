// The application's main window, which boxes and dialogs without an owner are shown over.
#pragma once

class QWidget;

namespace ui {

// The program sets it once its main window exists; it is forgotten when the window dies.
void SetMainWindow(QWidget* window);
// The main window, or null when there is none (yet or any more).
QWidget* MainWindow();

class CommandRouter;
// The command routing of the main window, where commands of menus that windows of the
// libraries open for the main window go (the program sets it with its window, and null
// before the router goes); null when there is none.
void SetMainWindowRouter(CommandRouter* router);
CommandRouter* MainWindowRouter();

}
