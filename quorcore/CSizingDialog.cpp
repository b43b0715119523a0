// The resizable dialog: its layout tree, its minimum size and the bar drags.
#include "quorcore/CSizingDialog.h"

#include "quorcore/CSplitter.h"
#include "quorcore/CSplitterBuilder.h"

#include <QMouseEvent>
#include <QPainter>

// Lets a template dialog grow and shares its area among a tree of panes. OnInitDialog builds the
// tree from placeholder controls, and each later resize recomputes m_rcPanel and lays the tree out
// in it. Mouse events go to the root splitter, if there is one, with that same rectangle;
// m_bDragging separates a bar drag from plain hovering.
CSizingDialog::CSizingDialog(std::uint32_t templateId, QWidget* parent)
    : CDialogToolTip(templateId, parent)
{
}

CSizingDialog::~CSizingDialog() = default;

void CSizingDialog::ResetPanelRect()
{
    m_rcPanel = rect().marginsRemoved(m_rcMargins);
}

CSplitter* CSizingDialog::RootSplitter() const
{
    // The cast is valid only after IsSplitter, since the root may be a plain panel.
    return m_pRoot && m_pRoot->IsSplitter() ? static_cast<CSplitter*>(m_pRoot.get()) : nullptr;
}

bool CSizingDialog::OnInitDialog()
{
    CDialogToolTip::OnInitDialog();
    // A template fixes a dialog's size; this one may grow, never below the size it opens
    // with, which the template gives.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setSizeGripEnabled(true);
    // The opening size is taken before the tree is built and becomes the lower limit that
    // resizeEvent enforces.
    m_MinSize = size();
    setMinimumSize(m_MinSize);
    // Without tracking, Qt sends move events only while a button is down, and the cursor would not
    // change over a bar.
    setMouseTracking(true);

    // The builder measures bar positions from the margin corner, which is also the top left of
    // m_rcPanel.
    CSplitterBuilder builder(this, m_rcMargins.left(), m_rcMargins.top());
    m_pRoot = builder.Build();
    // A dialog without placeholders gets one panel for its whole area, so the calls below always
    // have a root.
    if (!m_pRoot)
        m_pRoot = std::make_unique<CPanel>(0, 0);
    ResetPanelRect();
    m_pRoot->FixMinSize(m_rcPanel);
    InitPanel();
    InitBitmapButtons();
    m_pRoot->FixControls(this, m_rcPanel);
    return true;
}

void CSizingDialog::paintEvent(QPaintEvent* event)
{
    CDialogToolTip::paintEvent(event);
    if (!m_pRoot || !m_bDrawFrames)
        return;
    QPainter painter(this);
    m_pRoot->Draw(painter, m_rcPanel);
}

void CSizingDialog::resizeEvent(QResizeEvent* event)
{
    CDialogToolTip::resizeEvent(event);
    // A resize that comes before any minimum is known only records the size.
    if (m_MinSize.width() < 1 && m_MinSize.height() < 1) {
        m_MinSize = size();
        return;
    }
    if (!m_pRoot)
        return;
    if (width() >= m_MinSize.width() && height() >= m_MinSize.height()) {
        ResetPanelRect();
        m_pRoot->Layout(m_rcPanel);
        update();
    } else {
        // The minimum size keeps the user from this; a program that makes the dialog
        // smaller sees it put back.
        resize(std::max(width(), m_MinSize.width()), std::max(height(), m_MinSize.height()));
    }
}

void CSizingDialog::mousePressEvent(QMouseEvent* event)
{
    CSplitter* root = RootSplitter();
    const QPoint point = event->position().toPoint();
    // HitTest gives 1 when the point is on no bar; such clicks go to the base class.
    if (root && event->button() == Qt::LeftButton && root->HitTest(m_rcPanel, point) != 1) {
        m_bDragging = true;
        // The grab keeps move and release events coming here when the pointer leaves the dialog or
        // crosses a control.
        grabMouse();
        root->CheckCursor(this, m_rcPanel, point);
        root->BeginDrag(*this, m_rcPanel, point);
        return;
    }
    CDialogToolTip::mousePressEvent(event);
}

void CSizingDialog::mouseReleaseEvent(QMouseEvent* event)
{
    CSplitter* root = RootSplitter();
    if (root && m_bDragging && event->button() == Qt::LeftButton) {
        m_bDragging = false;
        releaseMouse();
        root->EndDrag(*this, m_rcPanel);
        update();
        return;
    }
    CDialogToolTip::mouseReleaseEvent(event);
}

void CSizingDialog::mouseMoveEvent(QMouseEvent* event)
{
    CSplitter* root = RootSplitter();
    if (!root) {
        CDialogToolTip::mouseMoveEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    if (m_bDragging)
        root->Drag(*this, m_rcPanel, point);
    else
        root->CheckCursor(this, m_rcPanel, point);
}
