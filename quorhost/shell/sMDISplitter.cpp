// The runtime's pane splitter.
#include "shell/sMDISplitter.h"

#include "shell/CLaunchpadApp.h"
#include "shell/CSplitterHoldBtn.h"

#include <waypoint/ProfilePaths.h>

#include <QMouseEvent>
#include <QSplitterHandle>

// A splitter whose bars, in terminal mode, bring up a hold button for folding panes. createHandle
// routes the mouse moves of the bars through eventFilter to OnBarMouseMove, which creates the
// button with a code naming the bar. OnSplitBtn turns such a code and a direction into a pane
// index, and ToggleSplitPane folds the neighbour away or brings a folded pane back from the size
// kept in m_hidden.
sMDISplitter::sMDISplitter(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent)
{
    // Lets a pane shrink to nothing; otherwise setSizes would raise a 0 to the pane's minimum size
    // and folding would fail.
    setChildrenCollapsible(true);
    if (CLaunchpadApp* app = CLaunchpadApp::App(); app && app->IsTerminalMode())
        setHandleWidth(15);
}

sMDISplitter::~sMDISplitter()
{
    // The button was given a reference to this splitter, so it must not outlive it.
    delete m_hold.data();
}

QSplitterHandle* sMDISplitter::createHandle()
{
    QSplitterHandle* handle = QSplitter::createHandle();
    // Without tracking, moves arrive only while a mouse button is down, and hovering could not
    // bring up the hold button.
    handle->setMouseTracking(true);
    handle->installEventFilter(this);
    return handle;
}

bool sMDISplitter::eventFilter(QObject* watched, QEvent* event)
{
    // Starts at 1 because Qt keeps handle 0 hidden; bar i lies between panes i - 1 and i. A true
    // result swallows the move, so the bar is not dragged by it.
    if (event->type() == QEvent::MouseMove)
        for (int index = 1; index < count(); ++index)
            if (handle(index) == watched) {
                const auto* move = static_cast<QMouseEvent*>(event);
                const QPoint position = handle(index)->mapTo(this, move->position().toPoint());
                if (OnBarMouseMove(index, position, move->buttons()))
                    return true;
                break;
            }
    return QSplitter::eventFilter(watched, event);
}

// The hundreds give the orientation and the rest the bar: bar 1 of stacked panes is 101, bar 2 of
// panes in a row is 202.
int sMDISplitter::BarCode(int index) const
{
    return (orientation() == Qt::Vertical ? 100 : 200) + index;
}

CSplitterHoldBtn* sMDISplitter::HoldButton() const
{
    return m_hold;
}

bool sMDISplitter::OnBarMouseMove(int index, QPoint position, Qt::MouseButtons buttons)
{
    CLaunchpadApp* app = CLaunchpadApp::App();
    if (!app || !app->IsTerminalMode() || index < 1 || index >= count())
        return false;
    // One button at a time; further moves are swallowed while it exists.
    if (m_hold)
        return true;
    // With the setting at its default of 0, hovering is enough; otherwise the left button must be
    // down.
    if (GetPrivateProfileIntPP("TERMINAL", "MouseMoveLDown", 0) && !(buttons & Qt::LeftButton))
        return false;
    // The middle of the bar across it; along it, where the mouse is.
    const QRect bar = handle(index)->geometry();
    QPoint center = position;
    if (orientation() == Qt::Vertical)
        center.setY(bar.center().y());
    else
        center.setX(bar.center().x());
    m_hold = new CSplitterHoldBtn(*this, mapToGlobal(center), BarCode(index));
    return true;
}

void sMDISplitter::OnSplitBtn(int direction, int hitCode)
{
    const bool rows = direction == 1 || direction == 2;
    // Directions 1 and 2 suit stacked panes, 3 and 4 panes in a row; a mismatch is ignored.
    if (rows != (orientation() == Qt::Vertical))
        return;
    switch (direction) {
    case 1:
        // For code 101 this is pane 1, which takes over pane 0. Direction 2 subtracts 101, so pane
        // 0 acts on pane 1.
        ToggleSplitPane(hitCode - 100, true);
        break;
    case 2:
        ToggleSplitPane(hitCode - 101, false);
        break;
    case 3:
        ToggleSplitPane(hitCode - 200, true);
        break;
    case 4:
        ToggleSplitPane(hitCode - 201, false);
        break;
    default:
        return;
    }
}

bool sMDISplitter::ToggleSplitPane(int index, bool towardsLower)
{
    QList<int> sizes = this->sizes();
    const int count = static_cast<int>(sizes.size());
    if (index < 0 || index >= count)
        return false;
    const int step = towardsLower ? -1 : 1;
    int other = index + step;
    // Folded panes are passed over, so the partner is the nearest one with a size.
    while (other >= 0 && other < count && sizes[other] <= 0)
        other += step;
    if (other < 0 || other >= count)
        return false;
    if (sizes[index] != 0) {
        // Sizes 100 and 200 with index 1 towards lower become 0 and 300, and 100 is kept for pane
        // 0. A later call with index 0 towards higher finds size 0 and restores 100 and 200.
        m_hidden[other] = sizes[other];
        sizes[index] += sizes[other];
        sizes[other] = 0;
    } else {
        const int kept = HiddenSize(index);
        sizes[index] = kept;
        sizes[other] -= kept;
    }
    setSizes(sizes);
    return true;
}

// Gives 0 for a pane never folded here, so unfolding it changes no size.
int sMDISplitter::HiddenSize(int index) const
{
    const auto kept = m_hidden.find(index);
    return kept == m_hidden.end() ? 0 : kept->second;
}
