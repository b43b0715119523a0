// The HTML document window.
#include "quillset/CHtmlDocument.h"

#include "quillset/CHtmlCtrlWnd.h"
#include "quillset/CMultiDocTemplateEx.h"

CHtmlDocument::CHtmlDocument() = default;

CHtmlDocument::~CHtmlDocument() = default;

CHtmlCtrlWnd* CHtmlDocument::GetView() const
{
    return Views().empty() ? nullptr : qobject_cast<CHtmlCtrlWnd*>(Views().front());
}

bool CHtmlDocument::OnOpenDocument(const char* path)
{
    CHtmlCtrlWnd* view = GetView();
    if (!view || !path || !view->Navigate2(path))
        return false;
    SetPathName(path);
    SetModifiedFlag(false);
    return true;
}

std::unique_ptr<CMultiDocTemplateEx> CreateHtmlTemplate(std::uint32_t id)
{
    return std::make_unique<CMultiDocTemplateEx>(
        id, [] { return new CHtmlDocument; }, [] { return new CMDIChildFrameEx; },
        [](CMDIChildWnd& frame, CDocument&) -> QWidget* {
            auto* editorFrame = dynamic_cast<CMDIChildFrameEx*>(&frame);
            if (!editorFrame)
                return nullptr;
            auto* view = new CHtmlCtrlWnd(false);
            if (!view->Create()) {
                delete view;
                return nullptr;
            }
            editorFrame->SetView(view);
            return view;
        });
}
