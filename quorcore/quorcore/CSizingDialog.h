// The base of the dialogs the user can resize: the client area less a margin is laid out
// by a tree of panels and splitters (built from the template's placeholders, one panel
// when there are none), the derived dialog registers its controls in the panels
// (InitPanel), and every control then keeps its place against the edges it is anchored to.
// The dialog never gets smaller than it opened.
#pragma once
#include "quorcore/CDialogToolTip.h"
#include "quorcore/CPanel.h"

#include <QMargins>

#include <memory>

class CSplitter;

class CSizingDialog : public CDialogToolTip
{
public:
    CSizingDialog(std::uint32_t templateId, QWidget* parent = nullptr);
    ~CSizingDialog() override;

    QSize GetMinSize() const { return m_MinSize; }
    // The client rectangle less the margins.
    void ResetPanelRect();
    CPanelBase* Root() const { return m_pRoot.get(); }
    const QRect& PanelRect() const { return m_rcPanel; }

protected:
    bool OnInitDialog() override;
    // The derived dialog registers its controls: in the one panel (Root() when it is not
    // a splitter) or in the panels of the splitters (CSplitter::GetPanel).
    virtual void InitPanel() = 0;
    virtual void InitBitmapButtons() {}

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

    std::unique_ptr<CPanelBase> m_pRoot;
    QRect m_rcPanel;
    bool m_bDragging = false;
    // The outer size of the dialog when it opened; (-1, -1) before.
    QSize m_MinSize{-1, -1};
    bool m_bDrawFrames = true;
    QMargins m_rcMargins{5, 5, 5, 5};

private:
    CSplitter* RootSplitter() const;
};
