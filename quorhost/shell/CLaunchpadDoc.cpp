// The runtime document's part that the application shell calls.
#include "shell/CLaunchpadDoc.h"

#include "shell/CBRItem.h"
#include "shell/CLaunchpadApp.h"

CLaunchpadDoc::CLaunchpadDoc() = default;

CLaunchpadDoc::~CLaunchpadDoc()
{
    // The item is let go before the application looks for items no document holds.
    m_resource = nullptr;
    if (CLaunchpadApp* app = CLaunchpadApp::App())
        app->DocumentEnds(this);
}

bool CLaunchpadDoc::Activate(int)
{
    for (QWidget* view : Views())
        if (CMDIChildWnd* frame = CMDIChildWnd::FrameOf(view)) {
            frame->ActivateFrame();
            return true;
        }
    return !Views().empty();
}

void CLaunchpadDoc::CloseDocument()
{
    OnCloseDocument();
}

void CLaunchpadDoc::OnCloseDocument()
{
    if (m_closing)
        return;
    m_closing = true;
    emit Closing(this);
    CDocument::OnCloseDocument();
}

std::string CLaunchpadDoc::GetNameDocument() const
{
    if (!m_alias.empty())
        return m_alias;
    return m_resource ? m_resource->m_strName : std::string();
}

void CLaunchpadDoc::SetResource(const CBRItem* item)
{
    m_resource = item;
}
