// Printing a code editor control through a hidden view.
#include "quillset/SECEditCtrlPrinter.h"

#include "quillset/CColorEditCtrl.h"

// Prints the text of an editor control through a temporary frame and view that never appear on
// screen. SECEditCtrlPrinter puts the control's model into the frame, lets the frame create its
// view, and starts printing on that view, which fetches the model back from the frame.
SECHiddenFrameWnd::SECHiddenFrameWnd(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DontShowOnScreen);
    setWindowTitle(QStringLiteral("SECHiddenPrint"));
}

SECHiddenFrameWnd::~SECHiddenFrameWnd() = default;

bool SECHiddenFrameWnd::OnCreateClient()
{
    auto* view = new SECHiddenPrintView(*this);
    if (!view->Create()) {
        delete view;
        return false;
    }
    m_view = view;
    return true;
}

SECHiddenPrintView::SECHiddenPrintView(SECHiddenFrameWnd& frame)
    : SECEditView(&frame), m_frame(frame)
{
}

SECHiddenPrintView::~SECHiddenPrintView() = default;

// The view has no model of its own, so m_pEdit must be set before the view is created and used.
SECEditEx* SECHiddenPrintView::GetEdit()
{
    return m_frame.m_pEdit;
}

void SECEditCtrlPrinter::Print(bool direct)
{
    if (!m_control || !m_control->GetEdit())
        return;
    // The frame is a local object and the view refers to it, so printing must finish before this
    // method returns.
    SECHiddenFrameWnd frame(m_control);
    frame.m_pEdit = m_control->GetEdit();
    if (!frame.OnCreateClient())
        return;
    SECHiddenPrintView* view = frame.GetActiveView();
    view->m_bDirectPrint = direct;
    if (direct)
        view->OnFilePrintDirect();
    else
        view->OnFilePrint();
    // Gives the keyboard back to the control's editing surface after printing.
    if (QWidget* surface = m_control->Surface())
        surface->setFocus();
}

bool SECEditCtrlPrinter::PrintTo(QPrinter& printer)
{
    if (!m_control || !m_control->GetEdit())
        return false;
    SECHiddenFrameWnd frame(m_control);
    frame.m_pEdit = m_control->GetEdit();
    if (!frame.OnCreateClient())
        return false;
    return frame.GetActiveView()->Print(printer);
}
