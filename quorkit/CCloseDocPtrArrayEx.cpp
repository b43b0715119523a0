// Destroying the documents that a document array owns.
#include "quorkit/CCloseDocPtrArrayEx.h"

#include <ui/Documents.h>

#include <QPointer>

// Destroys a document with the frames of its views: the views are detached first, then the frames
// are unlinked and deleted, QPointer turning null for a frame that several views share, and the
// document goes last.
void DocumentCloser::operator()(CDocument* document) const
{
    if (!document)
        return;
    const std::vector<QWidget*> views = document->Views();
    std::vector<QPointer<CMDIChildWnd>> frames;
    for (QWidget* view : views) {
        frames.emplace_back(CMDIChildWnd::FrameOf(view));
        document->RemoveView(view);
    }
    for (const QPointer<CMDIChildWnd>& frame : frames)
        if (frame) {
            frame->SetDocument(nullptr);
            delete frame.data();
        }
    delete document;
}
