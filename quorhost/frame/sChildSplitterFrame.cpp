// The browser's child frame with its splitter.
#include "frame/sChildSplitterFrame.h"

#include "frame/CLaunchpadFrameApp.h"

#include <shell/sMDISplitter.h>

namespace {

// The constructor makes one horizontal splitter the frame's view, and AddView fills it with at
// most this many panes, so a third view is refused before anything about it is changed.
constexpr int MaxColumns = 2;
constexpr int SmallestPane = 10;

}

sChildSplitterFrame::sChildSplitterFrame(QWidget* parent) : CChildFrame(parent)
{
    m_splitter = new sMDISplitter(Qt::Horizontal);
    m_splitter->setObjectName(QStringLiteral("FrameSplitter"));
    SetView(m_splitter);
}

bool sChildSplitterFrame::OnCreate()
{
    if (!CChildFrame::OnCreate())
        return false;
    CLaunchpadFrameApp* app = CLaunchpadFrameApp::App();
    // A hidden frame or terminal mode goes without the numbered toolbar; the menu toolbar below is
    // made in either case.
    if (!(GetFrameState() & HiddenFrame) && !(app && app->IsTerminalMode()))
        CreateToolBar(139, 362, 371, 371, 371);
    CreateMenuToolBar(nullptr);
    return true;
}

bool sChildSplitterFrame::AddView(QWidget* view)
{
    if (!view || !m_splitter || m_splitter->count() >= MaxColumns)
        return false;
    view->setMinimumSize(SmallestPane, SmallestPane);
    m_splitter->addWidget(view);
    // Only the first pane becomes the active view; adding the second leaves the activation alone.
    if (m_splitter->count() == 1)
        SetActiveView(view);
    return true;
}
