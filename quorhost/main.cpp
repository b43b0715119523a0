// QuorHost: the runtime. One application object, made here; start-up from the command line,
// then the main loop until the run ends.
#include <browsers/BrowserTemplate.h>
#include <browsers/sColorSetup.h>
#include <controls/ChildFrameControls.h>
#include <controls/sMessageBox.h>
#include <forms/DialogTemplates.h>
#include <forms/LookUpBrowser.h>
#include <forms/sDialog.h>
#include <forms/sFormTabCtrl.h>
#include <forms/sHistory.h>
#include <forms/sLocator.h>
#include <frame/CChildFrame.h>
#include <frame/CLaunchpadFrameApp.h>
#include <frame/CMainFrame.h>
#include <tools/CRookFieldEditors.h>
#include <tools/ChartWindows.h>
#include <tools/CodeController.h>
#include <tools/CodeField.h>
#include <tools/DebugWindow.h>
#include <tools/ModalCodeEditor.h>
#include <tools/RuntimeTools.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Qt lets no exception pass through its event loop: one that escapes an event handler is
// reported here, and the run ends with status 0 as an ended loop does.
class RuntimeApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            // Inside a modal window's run only that run ends.
            if (CChildFrame::OnLoopException(e))
                return false;
            if (CLaunchpadFrameApp* app = CLaunchpadFrameApp::App())
                app->OnLoopException(e);
            else
                std::fprintf(stderr, "QuorHost: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "QuorHost: an unknown exception left the main loop\n");
        }
        // The static objects go with the run: the script workers stop before them, or the
        // process ends before anything they use goes.
        if (CLaunchpadFrameApp* app = CLaunchpadFrameApp::App())
            app->StopWorkersOrEnd(std::chrono::seconds(10));
        exit(0);
        return false;
    }
};

// The program's application: the frame's, with the entries of the layers above it.
class RuntimeApp : public CLaunchpadFrameApp
{
public:
    // The script's message statement shows the runtime's own message box.
    int ScriptMessageBox(const std::string& text, int kind, int style, const std::string& caption,
                         const std::string& second) override
    {
        return controls::ScriptMessageBox(text, kind, style, caption, second);
    }
};

}

int main(int argc, char** argv)
{
    RuntimeApplication application(argc, argv);
    RuntimeApp app;
    // The child frames' status bars and the window-list tabs are the controls'.
    controls::ChildFrameControls childFrameControls;
    CChildFrameControls::Set(&childFrameControls);
    app.SetDocumentTabs(&childFrameControls);
    // The dialog windows are the forms'.
    forms::DialogTemplates dialogTemplates(app);
    // The browser windows are the browsers'.
    browsers::BrowserTemplate browserTemplate(app);
    // The colour set-up of the frame is the browsers' settings dialog.
    CMainFrame::SetColourSetup(&sColorSetup::RunOverFrame);
    // A lookup field's choice list is a browser window of that template.
    forms::LookUpBrowserInstall lookUpBrowser;
    // The MDI windows' page tabs are the forms' tab control.
    sTabCtrl::SetMaker(&forms::sFormTabCtrl::Make);
    // Typing in a browser grid opens the forms' locator.
    forms::LocatorInstall locator;
    // Reports, the file store and the temporary files are the tools'.
    tools::RuntimeTools runtimeTools;
    app.SetRuntimeTools(&runtimeTools);
    // XCHART opens the multi-chart window of the tools.
    app.SetDocTemplate(CLaunchpadApp::ChartTemplate, &GetChartDocTemplate());
    // The debugger window, the modal code editor and the rich-text and text editors.
    tools::EditorTemplates editors(app);
    // The code fields of forms and the code editors' requests to the designer.
    sDialog::SetCodeFieldMaker([](QWidget* parent, std::uint32_t flags, const std::string& table,
                                  const std::string& extension) -> CMaximizeCtrl* {
        auto* field = new tools::CRookCodeEditCtrlMDI(nullptr, flags, table, parent);
        field->SetDefaultExt(extension.c_str());
        return field;
    });
    tools::CRookCodeController::SetDesignerRequest([&app](const TEditObject& object) {
        if (CMainFrame* frame = app.GetMainFrame())
            frame->OnEditObjDesigner(object);
    });
    // The input lines' value histories, which the History built-in loads and removes.
    forms::HistoryLists histories;
    app.SetValueHistories(&histories);
    // The forms' picture fields and their memo fields kept in file tables are the tools'
    // bound editors.
    tools::BoundEditorMaker boundEditors;
    sBoundEditorMaker::Current() = &boundEditors;
    const char* exitAfterStart = std::getenv("QUOR_EXIT_AFTER_START");
    app.m_bExitAfterStart = exitAfterStart && std::string(exitAfterStart) == "1";
    const int status = app.RunProgram(argc, argv);
    sBoundEditorMaker::Current() = nullptr;
    CMainFrame::SetColourSetup({});
    tools::CRookCodeController::SetDesignerRequest({});
    sDialog::SetCodeFieldMaker({});
    tools::CRookColorEditDocModal::SavePlacement();
    tools::CDebugWndFrame::SavePlacement();
    app.SetValueHistories(nullptr);
    ClearHistoryLists();
    app.SetDocTemplate(CLaunchpadApp::ChartTemplate, nullptr);
    app.SetRuntimeTools(nullptr);
    app.SetDocumentTabs(nullptr);
    CChildFrameControls::Set(nullptr);
    return status;
}
