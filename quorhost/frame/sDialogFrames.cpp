// The frames of the dialog windows.
#include "frame/sDialogFrames.h"

#include <shell/CLaunchpadApp.h>

namespace {

bool TerminalMode()
{
    CLaunchpadApp* app = CLaunchpadApp::App();
    return app && app->IsTerminalMode();
}

// A dialog's frame keeps its size: no minimise box, and in terminal mode no caption or
// system menu either (the terminal's windows fill the screen).
Qt::WindowFlags DialogFrameFlags(bool maximizable)
{
    if (TerminalMode())
        return Qt::SubWindow | Qt::FramelessWindowHint;
    Qt::WindowFlags flags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                            | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (maximizable)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

// The frame's own toolbar outside terminal mode; its button 3826 (Enter moves between the
// fields) is a check button once the bars are there.
void CreateDialogToolBar(CChildFrame& frame, std::uint32_t toolBar, std::uint32_t normal,
                         std::uint32_t hot)
{
    if (!TerminalMode())
        frame.CreateToolBar(toolBar, normal, hot, hot, hot);
}

}

sDialogEditFrame::sDialogEditFrame(QWidget* parent) : CChildFrame(parent)
{
    setWindowFlags(DialogFrameFlags(false));
}

bool sDialogEditFrame::OnCreate()
{
    if (!CChildFrame::OnCreate())
        return false;
    CreateDialogToolBar(*this, 141, 363, 372);
    return true;
}

sDialogQBEFrame::sDialogQBEFrame(QWidget* parent) : CChildFrame(parent)
{
    setWindowFlags(DialogFrameFlags(true));
}

bool sDialogQBEFrame::OnCreate()
{
    if (!CChildFrame::OnCreate())
        return false;
    CreateDialogToolBar(*this, 143, 364, 373);
    return true;
}
