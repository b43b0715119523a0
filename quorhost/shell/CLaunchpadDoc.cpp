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
    m_idleCount = IdleRefresh;
    m_action &= ~ActionClosed;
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

void CLaunchpadDoc::OnIdle()
{
    const bool marked = (m_idleCount & IdleMarked) != 0;
    if (marked || (m_idleCount & IdleOnce))
        m_idleCount &= ~IdleOnce;
    if (m_idleCount & IdleReadDependents) {
        m_idleCount &= ~IdleReadDependents;
        ReReadLinkDoc(128);
    }
    if (!marked) {
        if (m_idleCallback) {
            auto callback = std::move(m_idleCallback);
            m_idleCallback = nullptr;
            callback(this);
        } else if (m_idleCount & IdleRefresh) {
            m_idleCount &= ~IdleRefresh;
            ReCompile();
        }
    } else if (sRuntimeHost::m_flags & CLaunchpadApp::FirstDocumentIdlePass) {
        m_idleCount = 0;
    }
}

void CLaunchpadDoc::ReCompile() {}

void CLaunchpadDoc::ReReadLinkDoc(int) {}
