// The browser windows' document template.
#include "browsers/BrowserTemplate.h"

#include "browsers/sWindow.h"

#include <frame/CChildFrame.h>
#include <frame/sChildSplitterFrame.h>
#include <shell/sMDISplitter.h>
#include <odbc/CRecordset.h>
#include <shell/CLaunchpadApp.h>
#include <shell/sDocTemplate.h>
#include <shell/sWindowDoc.h>

namespace browsers {

namespace {

// Keeps a document template for browser windows in the application's slot, with lazyStart set in
// the shared open options, while a BrowserTemplate object lives, and puts a new sWindow into the
// frame it is given.
QWidget* MakeBrowserView(CMDIChildWnd& frame, CDocument&)
{
    auto* view = new sWindow;
    if (auto* splitter = dynamic_cast<sChildSplitterFrame*>(&frame))
        splitter->AddView(view);
    else if (auto* child = dynamic_cast<CChildFrame*>(&frame))
        child->SetView(view);
    else
        frame.setWidget(view);
    return view;
}

}

BrowserTemplate::BrowserTemplate(CLaunchpadApp& app)
    : m_app(app),
      m_template(std::make_unique<sDocTemplate>(
          129, [] { return new sWindowDoc; }, [] { return new sChildSplitterFrame; }, MakeBrowserView,
          CLaunchpadDoc::CmdBrowser))
{
    m_app.SetDocTemplate(CLaunchpadApp::BrowserTemplate, m_template.get());
    // The options are static and outlive this object, so the destructor has to take the flag out
    // again.
    CLaunchpadDoc::s_browserOpenOptions |= CRecordset::lazyStart;
}

BrowserTemplate::~BrowserTemplate()
{
    // The slot is cleared only if it still holds this template; one put there later by other code
    // stays.
    if (m_app.GetDocTemplateAt(CLaunchpadApp::BrowserTemplate) == m_template.get())
        m_app.SetDocTemplate(CLaunchpadApp::BrowserTemplate, nullptr);
    CLaunchpadDoc::s_browserOpenOptions &= ~static_cast<std::uint32_t>(CRecordset::lazyStart);
}

}
