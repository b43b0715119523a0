// The MDI window's frame and its template.
#include "frame/sMDIFrame.h"

#include <shell/sDocTemplate.h>
#include <shell/sMDIDocument.h>
#include <shell/sMDIView.h>

#include <QCloseEvent>

// Ties the container view and its document to one child frame. The template's last function makes
// the view, sets it into the frame and hands both to SetDocument; closeEvent later uses that view
// to take the activation back from the panes. The frame does not own either object through its
// pointers.
sMDIFrame::sMDIFrame(QWidget* parent) : CChildFrame(parent) {}

sMDIFrame::~sMDIFrame() = default;

bool sMDIFrame::OnCreate()
{
    if (!CChildFrame::OnCreate())
        return false;
    CreateMenuToolBar(nullptr);
    return true;
}

sMDIDocument* sMDIFrame::GetDocument() const
{
    // The QPointer turns null when the document is destroyed, so callers must expect null.
    return m_document;
}

sMDIView* sMDIFrame::GetView() const
{
    return m_view;
}

void sMDIFrame::SetDocument(sMDIDocument* document, sMDIView* view)
{
    m_document = document;
    m_view = view;
}

void sMDIFrame::closeEvent(QCloseEvent* event)
{
    // The panes' views may have been active: the container view is the frame's again.
    if (m_view)
        SetActiveView(m_view);
    CChildFrame::closeEvent(event);
}

namespace frame {

std::unique_ptr<sDocTemplate> MakeMdiTemplate()
{
    return std::make_unique<sDocTemplate>(
        165, [] { return new sMDIDocument; }, [] { return new sMDIFrame; },
        [](CMDIChildWnd& frame, CDocument& document) -> QWidget* {
            auto* view = new sMDIView;
            // A frame of another class still gets the view, but no document link.
            if (auto* mdi = dynamic_cast<sMDIFrame*>(&frame)) {
                mdi->SetView(view);
                mdi->SetDocument(dynamic_cast<sMDIDocument*>(&document), view);
            } else {
                frame.setWidget(view);
            }
            return view;
        },
        CLaunchpadDoc::CmdMdi);
}

}
