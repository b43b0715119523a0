// The application's main window, which boxes and dialogs without an owner are shown over.
#pragma once

class QWidget;

namespace ui {

// The program sets it once its main window exists; it is forgotten when the window dies.
void SetMainWindow(QWidget* window);
// The main window, or null when there is none (yet or any more).
QWidget* MainWindow();

}
