// The frame of an MDI report window: filling the document area and back instead of the
// maximized state.
#include <quorprintout/CCRReportFrame.h>

#include <QEvent>
#include <QMdiArea>
#include <QMouseEvent>
#include <QScrollBar>

// Makes an MDI report window switch between filling the document area and its earlier place,
// instead of staying maximized. A double click on the caption, the maximize command and activation
// over a maximized window all end in ToggleFillClient, which keeps the earlier place in
// m_rectRestore.
CCRReportFrame::CCRReportFrame(QWidget* parent) : CMDIChildWnd(parent)
{
}

CCRReportFrame::~CCRReportFrame() = default;

void CCRReportFrame::ToggleFillClient()
{
    if (isMinimized() || isMaximized()) {
        showNormal();
        return;
    }
    QMdiArea* area = mdiArea();
    if (!area)
        return;
    // Visible scroll bars take room from the viewport. Their thickness is added back, so the
    // target is the area without them.
    QSize client = area->viewport()->size();
    if (area->horizontalScrollBar()->isVisible())
        client.rheight() += area->horizontalScrollBar()->height();
    if (area->verticalScrollBar()->isVisible())
        client.rwidth() += area->verticalScrollBar()->width();
    const QRect target(QPoint(0, 0), client);

    // Only the size is compared, so a frame of full size that was moved aside is restored, not
    // filled again.
    if (size() == target.size()) {
        // With no earlier place, the frame gets two thirds of the area, centred: 900 by 600 gives
        // 600 by 400 at (150, 100).
        if (m_rectRestore.isEmpty()) {
            const QSize restored(target.width() * 2 / 3, target.height() * 2 / 3);
            m_rectRestore = QRect(QPoint((target.width() - restored.width()) / 2,
                                         (target.height() - restored.height()) / 2),
                                  restored);
        }
        setGeometry(m_rectRestore);
    } else {
        m_rectRestore = geometry();
        setGeometry(target);
    }
    update();
}

void CCRReportFrame::ActivateFrame(int show)
{
    QMdiArea* area = mdiArea();
    QMdiSubWindow* active = area ? area->activeSubWindow() : nullptr;
    // The maximized window is restored first, because a QMdiArea by default maximizes the next
    // active window in its turn.
    if (show == -1 && active && active != this && active->isMaximized()) {
        active->showNormal();
        this->show();
        ToggleFillClient();
        area->setActiveSubWindow(this);
        return;
    }
    CMDIChildWnd::ActivateFrame(show);
}

void CCRReportFrame::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Whatever lies above the inner widget counts as the caption.
    const int captionBottom = widget() ? widget()->geometry().top() : contentsRect().top();
    if (event->button() == Qt::LeftButton && event->position().y() < captionBottom) {
        ToggleFillClient();
        event->accept();
        return;
    }
    CMDIChildWnd::mouseDoubleClickEvent(event);
}

void CCRReportFrame::changeEvent(QEvent* event)
{
    const bool maximizing = event->type() == QEvent::WindowStateChange && isMaximized() &&
        !(static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMaximized) &&
        !m_reverting;
    // Until the sub-window handles the change it still has its place before the command.
    const QRect place = geometry();
    const Qt::WindowStates oldState =
        maximizing ? static_cast<QWindowStateChangeEvent*>(event)->oldState() : windowState();
    CMDIChildWnd::changeEvent(event);
    if (!maximizing)
        return;
    // The maximize command fills the area from the place the frame had.
    m_reverting = true;
    setWindowState(oldState);
    // The place must be back before the toggle, which saves the current geometry as the one to
    // restore.
    setGeometry(place);
    m_reverting = false;
    ToggleFillClient();
}
