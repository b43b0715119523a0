// The runtime's tools as the shell reaches them.
#include "tools/RuntimeTools.h"

#include "tools/CqrnDBFile.h"
#include "tools/DebugWindow.h"
#include "tools/sPreView.h"

#include <frame/CLaunchpadFrameApp.h>
#include <frame/CMainFrame.h>
#include <ui/CommandRouter.h>

namespace tools {

// Passes the shell's requests on to the preview, stored-file, debug-window and stepping code. The
// Make methods give the caller sole ownership of a new object, the file calls go to static
// functions, and the step calls go to the one stepper held here. OnMainFrameCreated does the
// wiring: it hangs the menu commands on the application and the frame and has the stepper make its
// bar.
std::unique_ptr<sTextReport> RuntimeTools::MakeTextReport(sSqlManager& connection, int mode)
{
    return std::make_unique<sPreView>(connection, mode);
}

std::unique_ptr<CStoredFile> RuntimeTools::MakeStoredFile(CDatabaseEx& connection, int mode,
                                                          int type, const char* table,
                                                          const char* cacheFolder)
{
    return std::make_unique<CqrnDBFile>(connection, mode, type, table, cacheFolder);
}

bool RuntimeTools::LoadFromTemplate(CDatabaseEx& connection, const char* mask, const char* prefix,
                                    const char* name, const char* extension, int type,
                                    std::int32_t& firstKey, const char* table, int mode,
                                    const char* cacheFolder)
{
    return CqrnDBFile::loadFromTemplate(connection, mask, prefix, name, extension, type, firstKey,
                                        table, mode, cacheFolder);
}

void RuntimeTools::AddTemporaryFile(const std::string& path)
{
    CqrnDBFile::AddTmpFile(path);
}

// AddTemporaryFile feeds CqrnDBFile alone; the preview has a removal call of its own, so both are
// run.
void RuntimeTools::RemoveTemporaryFiles()
{
    sPreView::RemoveAllTmpFile();
    CqrnDBFile::RemoveAllTmpFile();
}

std::intptr_t RuntimeTools::OnStepCommand(int code, const char* text)
{
    return m_stepper.OnStepCommand(code, text);
}

CRuntimeTools::StepIdle RuntimeTools::IdleDuringStepWait(std::int32_t count) const
{
    return m_stepper.IdleDuringWait(count);
}

void RuntimeTools::ActivateStepDebugWnd()
{
    m_stepper.Activate();
}

void RuntimeTools::OnMainFrameCreated(QMainWindow& window)
{
    auto* frame = dynamic_cast<CMainFrame*>(&window);
    CLaunchpadFrameApp* app = CLaunchpadFrameApp::App();
    // A window of another class makes the cast give null, and then no command is wired at all.
    if (!frame || !app)
        return;
    // The debugger window in a trace run, the active one reused.
    for (std::uint32_t command : {3833u, 57600u}) {
        app->Commands().OnCommand(command, [app] {
            // Tested when the command runs, not at wiring time, so a later change of the frame
            // resource counts.
            if (app->m_nMainFrameResource == 128)
                tools::ShowTextInDebugWindow(nullptr, false);
        });
        app->Commands().OnUpdate(command, [app](CCmdUI& ui) {
            ui.Enable(app->m_nMainFrameResource == 128);
        });
    }
    // The bar shows every variable and statement: a debug run and the debugging right.
    if (!CLaunchpadApp::is_info_On() || !m_stepper.Make(frame))
        return;
    // The handlers keep this object, so it has to outlive their use; the bar is asked for afresh
    // at each update.
    frame->Router().OnCommand(3974, [this] { m_stepper.ToggleBar(); });
    frame->Router().OnUpdate(3974, [this](CCmdUI& ui) {
        ui.Enable(m_stepper.Bar() != nullptr);
        ui.SetCheck(m_stepper.Bar() && m_stepper.Bar()->isVisible());
    });
}

void RuntimeTools::ShowTextInDebugWindow(const char* text, bool newWindow)
{
    // The namespace must be spelled out: the bare name would find this method and call it without
    // end.
    tools::ShowTextInDebugWindow(text, newWindow);
}

}
