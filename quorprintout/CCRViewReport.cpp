// The view of an MDI report window and its commands.
#include <quorprintout/CCRViewReport.h>

#include <quorprintout/CCRReportDoc.h>

#include "ReportViewers_p.h"

#include <ui/CWaitCursor.h>
#include <ui/Documents.h>

#include <QResizeEvent>

namespace {

// Hosts the engine's viewer in an MDI window and routes the page, refresh and print commands to
// it. The constructor makes the viewer and gives each command an action and an enabling rule; the
// document's Updated signal then leads to OnInitialUpdate, which sets the viewer up once with the
// report and options. Without an engine the viewer is null, the commands do nothing and their
// items are disabled.
constexpr int OptionPrint = 256;
constexpr int OptionRefresh = 261;

enum Command : std::uint32_t {
    FirstPage = 32771,
    NextPage = 32772,
    PreviousPage = 32773,
    LastPage = 32774,
    Refresh = 32775,
    Print = 57607,
};

}

CCRViewReport::CCRViewReport(ECRViewerType version, CCRReportDoc& document, QWidget* parent)
    : QWidget(parent), m_version(version), m_document(&document), m_router(*this)
{
    if (report::ReportEngine* engine = report::RegisteredReportEngine())
        m_viewer = engine->CreateViewer(version, *this);
    if (m_viewer) {
        m_viewer->setObjectName(QStringLiteral("7003"));
        quorprintout::ShowViewerErrors(*m_viewer, this);
    }

    // Turns a viewer method without arguments into a command handler. The viewer is tested when
    // the command runs, not when the handler is made.
    auto withViewer = [this](void (report::ViewerControl::*call)()) {
        return [this, call] {
            if (m_viewer)
                (m_viewer->*call)();
        };
    };
    m_router.OnCommand(FirstPage, withViewer(&report::ViewerControl::ShowFirstPage));
    m_router.OnCommand(NextPage, withViewer(&report::ViewerControl::ShowNextPage));
    m_router.OnCommand(PreviousPage, withViewer(&report::ViewerControl::ShowPreviousPage));
    m_router.OnCommand(LastPage, withViewer(&report::ViewerControl::ShowLastPage));
    m_router.OnCommand(Print, withViewer(&report::ViewerControl::PrintReport));
    // RefreshEx takes an argument, so it does not fit the helper above.
    m_router.OnCommand(Refresh, [this] {
        if (m_viewer)
            m_viewer->RefreshEx(false);
    });
    m_router.OnUpdate(FirstPage, [this](CCmdUI& state) {
        // This differs from the previous-page rule below: at page 0 the first-page command is
        // enabled, while the previous-page one is not.
        state.Enable(m_viewer && m_viewer->GetCurrentPageNumber() != 1);
    });
    m_router.OnUpdate(PreviousPage, [this](CCmdUI& state) {
        state.Enable(m_viewer && m_viewer->GetCurrentPageNumber() > 1);
    });
    m_router.OnUpdate(NextPage, [this](CCmdUI& state) { state.Enable(CanGoForward()); });
    m_router.OnUpdate(LastPage, [this](CCmdUI& state) { state.Enable(CanGoForward()); });
    m_router.OnUpdate(Refresh, [this](CCmdUI& state) {
        state.Enable(m_viewer && m_viewer->GetOption(OptionRefresh));
    });
    m_router.OnUpdate(Print, [this](CCmdUI& state) {
        state.Enable(m_viewer && m_viewer->GetOption(OptionPrint));
    });

    // Qt drops this connection when either the document or the view is destroyed.
    connect(&document, &CDocument::Updated, this, &CCRViewReport::OnInitialUpdate);
}

CCRViewReport::~CCRViewReport() = default;

bool CCRViewReport::CanGoForward()
{
    if (!m_viewer)
        return false;
    int lastPage = 0;
    bool established = false;
    m_viewer->GetLastPageNumber(lastPage, established);
    // While the last page is not established, more pages are assumed and both forward commands
    // stay enabled. Once it is known to be 3, page 2 still allows them and page 3 does not.
    return !established || m_viewer->GetCurrentPageNumber() < lastPage;
}

void CCRViewReport::OnInitialUpdate()
{
    if (m_initialised || !m_document)
        return;
    // Set before the setup, so that an Updated signal arriving during it returns at once. Later
    // signals do not set the viewer up again either.
    m_initialised = true;
    {
        CWaitCursor wait;
        if (m_viewer)
            quorprintout::SetupViewer(*m_viewer, m_version, m_document->m_pReport,
                                      {m_document->m_bOptionA, m_document->m_bOptionB,
                                       m_document->m_bOptionC, m_document->m_bOptionD},
                                      quorprintout::SetupOrder::View);
    }
    // The frame shrinks to fit the view.
    if (CMDIChildWnd* frame = CMDIChildWnd::FrameOf(this))
        frame->adjustSize();
}

void CCRViewReport::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The viewer has no layout to size it, so it is made to cover the whole view at each resize.
    if (m_viewer)
        m_viewer->setGeometry(rect());
}
