// The runtime started on the demo in the caller's own process, with the window kinds the
// program registers: the demo's tests and benchmarks open its windows from the menu.
#pragma once
#include <browsers/BrowserTemplate.h>
#include <controls/ChildFrameControls.h>
#include <demo/DemoApplication.h>
#include <forms/DialogTemplates.h>
#include <forms/sHistory.h>
#include <forms/sLocator.h>
#include <frame/CLaunchpadFrameApp.h>
#include <tools/CRookFieldEditors.h>
#include <tools/DebugWindow.h>
#include <tools/RuntimeTools.h>

#include <string>

class CMainFrame;
class QWidget;

namespace demotest {

// The program's application: the script's message box is the runtime's own.
class DemoApp : public CLaunchpadFrameApp
{
public:
    int ScriptMessageBox(const std::string& text, int kind, int style, const std::string& caption,
                         const std::string& second) override;
};

class DemoRuntime
{
public:
    // Writes the demo with that many movements, then starts the runtime on it with its main
    // frame shown; false with the reason in `message`.
    bool StartDemo(std::string& message, int movements = demo::TestMovements);
    // Closes every window and ends the runtime; nothing when it did not start.
    void StopDemo();

    // Runs the menu item of the "Демо" group whose caption begins with `caption` as a click
    // runs it; false when there is no such item.
    bool ChooseItem(const char* caption);
    // The view of the active window, or null.
    QWidget* ActiveView();

    DemoApp app;
    controls::ChildFrameControls childFrameControls;
    forms::DialogTemplates dialogs{app};
    browsers::BrowserTemplate browsers{app};
    tools::RuntimeTools runtimeTools;
    // The debugger, the code editor and the rich-text and text editors, as in the program.
    tools::EditorTemplates editors{app};
    forms::HistoryLists histories;
    // Typing in a grid opens the forms' locator, as in the program.
    forms::LocatorInstall locator;
    tools::BoundEditorMaker boundEditors;
    CMainFrame* frame = nullptr;
};

}
