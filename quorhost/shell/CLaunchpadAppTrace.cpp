// The trace of the runtime: step-debugger stop texts, trace files for people, the viewer of
// a shown dump, and the commands that switch the trace and the ODBC trace.
#include "shell/CLaunchpadApp.h"
#include "shell/RuntimeTools.h"

#include <interpreter/sSqlManager.h>
#include <folders/Folders.h>
#include <launcher/Launcher.h>
#include <quillset/CFileDialogEx.h>
#include <quorstores/RookUserPath.h>
#include <text/Cp1251.h>
#include <text/Format.h>
#include <ui/CommandRouter.h>
#include <ui/MessageBoxStyles.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

// Passes trace text on to the base host, stops the step debugger on chosen texts, and saves the
// collected trace lines to disk. AddStopText fills the table that PutInDebug searches, and a match
// erases its entry before the debugger window is raised. Work on the debugger window needs
// m_runtimeTools and the interface thread. The menu handlers reach the file through two DumpTrace
// overloads: one picks the path and may open a viewer, the other writes the lines.
void CLaunchpadApp::PutInDebug(std::string_view text, int kind, long code)
{
    if ((m_trace & 0x8000) && !m_stopTexts.empty()) {
        // The whole text is looked up as a key, so a stop text that is merely part of a longer
        // line does not match.
        const auto stop = m_stopTexts.find(std::string(text));
        if (stop != m_stopTexts.end()) {
            // A stop works once: to stop on the same text again it has to be added again.
            m_stopTexts.erase(stop);
            showSql_On();
            ActivateStepDebugWnd();
        }
    }
    sRuntimeHost::PutInDebug(text, kind, code);
}

void CLaunchpadApp::AddStopText(const std::string& text)
{
    // Adding a text twice leaves one entry, so one match clears it.
    m_stopTexts[text] = text;
}

void CLaunchpadApp::ActivateStepDebugWnd()
{
    if (m_runtimeTools && IsInterfaceThread())
        m_runtimeTools->ActivateStepDebugWnd();
}

// With no tools, or on another thread, nothing is asked: code 3 answers 0 and other codes answer
// 1.
std::intptr_t CLaunchpadApp::NotifyMainWindow(int code, const char* text)
{
    if (!m_runtimeTools || !IsInterfaceThread())
        return code == 3 ? 0 : 1;
    return m_runtimeTools->OnStepCommand(code, text);
}

void CLaunchpadApp::ShowDebugText(const std::string& text)
{
    if (m_runtimeTools && IsInterfaceThread())
        m_runtimeTools->ShowTextInDebugWindow(text.c_str(), false);
}

// A null or empty name falls back to m_TraceFile. The result tells whether the file was written;
// with no trace lines the header alone is written and the viewer stays closed.
bool CLaunchpadApp::DumpTrace(const char* fileName, bool show)
{
    const std::string path = fileName && *fileName ? GetRookUserFilePath(fileName, false)
                                                   : m_TraceFile;
    if (path.empty() || !DumpTrace(path.c_str(), TraceLines()))
        return false;
    // The viewer gets the file as one argument: no shell splits a path with blanks or commas.
    if (show && !TraceLines().empty())
        launcher::OpenFile(path);
    return true;
}

bool CLaunchpadApp::DumpTrace(const char* fileName, const std::vector<std::string>& lines)
{
    if (!fileName || !*fileName)
        return false;
    const std::string path = GetRookUserFilePath(fileName, false);
    if (path.empty())
        return false;
    // A trace shows statements and data of the user's work: only the user may read it.
    const std::string osPath = folders::ToOsPath(path);
    // The mode given here counts only when the file is created, so the fchmod below sets it on a
    // file that already existed. O_TRUNC drops the previous dump.
    const int descriptor = ::open(osPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    ::fchmod(descriptor, 0600);
    // The header is the time of the dump as a date number of days since 30 December 1899.
    const double days = static_cast<double>(std::time(nullptr)) / 86400.0 + 25569.0;
    // Noon UTC on 1 January 1970 is 43200 seconds, which gives 0.5 + 25569 = 25569.5. The value is
    // in UTC, not local time.
    std::string content = text::Format("%.15g", days) + "\n";
    for (const std::string& line : lines) {
        content += text::Cp1251ToUtf8(line);
        content += '\n';
    }
    // One write may accept fewer bytes than asked, so the loop goes on from the first byte not yet
    // written.
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t step = ::write(descriptor, content.data() + written,
                                     content.size() - written);
        if (step <= 0)
            break;
        written += static_cast<std::size_t>(step);
    }
    // Closing comes before the size test so that the descriptor is released after a short write
    // too, and an error reported by close also makes the dump fail.
    const bool closed = ::close(descriptor) == 0;
    return written == content.size() && closed;
}

std::string CLaunchpadApp::GetTraceStringObjType(int kind)
{
    switch (kind) {
    case 1: return "DIALOG";
    case 2: return "LIST";
    case 3: return "MDI";
    case 4: return "PROC";
    case 5: return "MENU";
    case 11: return "MODULE";
    case 12: return "ZPROC";
    default: return {};
    }
}

// Cancelling gives an empty string, which the save command takes as "do nothing".
std::string CLaunchpadApp::AskTraceFileName()
{
    CFileDialogEx dialog(false, "TRC", "QuorHost",
                         "Trace Files (*.TRC)|*.TRC|All Files (*.*)|*.*||");
    if (dialog.DoModal() != IDOK)
        return {};
    return dialog.GetPathName();
}

void CLaunchpadApp::RegisterTraceCommands(ui::CommandRouter& router)
{
    router.OnCommand(ID_TRACE_ONOFF, [] { m_flags ^= 0x40; });
    router.OnUpdate(ID_TRACE_ONOFF, [](CCmdUI& state) {
        state.Enable(true);
        state.SetCheck((m_flags & 0x40) ? 1 : 0);
    });
    router.OnCommand(ID_TRACE_SAVE, [this] {
        if (TraceLines().empty())
            return;
        const std::string path = AskTraceFileName();
        if (!path.empty())
            DumpTrace(path.c_str(), true);
    });
    router.OnUpdate(ID_TRACE_SAVE, [this](CCmdUI& state) { state.Enable(!TraceLines().empty()); });
    router.OnCommand(ID_ODBC_TRACE, [this] {
        // The connection is looked up on each call instead of being captured, so the handler
        // follows whichever one is first at that moment.
        sSqlManager* first = GetFirstConnect();
        if (first && first->IsOpen())
            first->SetTrace(!first->IsTraceOn(true), true);
    });
    router.OnUpdate(ID_ODBC_TRACE, [this](CCmdUI& state) {
        sSqlManager* first = GetFirstConnect();
        const bool open = first && first->IsOpen();
        state.Enable(open);
        if (!open)
            return;
        const bool on = first->IsTraceOn(true);
        state.SetCheck(on ? 1 : 0);
        // The label names what the next press will do, "turn off" while tracing and "turn on"
        // otherwise; the check mark shows the present state.
        state.SetText(on ? "Выключить" : "Включить");
    });
    router.OnCommand(ID_ODBC_TRACE_FILE, [this] {
        sSqlManager* first = GetFirstConnect();
        if (first && first->IsOpen())
            CDatabaseEx::SetTraceFileDlg();
    });
    router.OnUpdate(ID_ODBC_TRACE_FILE, [this](CCmdUI& state) {
        sSqlManager* first = GetFirstConnect();
        state.Enable(first && first->IsOpen() && !first->IsTraceOn(true));
    });
}
