// The multi-chart window's document and its template.
#include "tools/CMultiChart.h"

#include "tools/DebugWindow.h"
#include "tools/SRGraph.h"

#include <interpreter/sRuntimeHost.h>
#include <interpreter/sSqlManager.h>
#include <shell/CLaunchpadApp.h>

#include <archive/Reader.h>
#include <archive/Writer.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <QMenu>

// Holds the data side of a chart window, which works in one of two modes: opened by name through
// Activate, with layouts and charts taken from the repository, or standing alone with one SRGraph
// of its own. The template creates the document, activates it and only then builds the frame,
// whose cells look up their layouts and charts here by name. The maps own those resources, so
// lookups hand out borrowed pointers. Closing a named document saves its charts' options, while a
// chart of its own goes through Serialize.
CMultiChartDocument::CMultiChartDocument() = default;

CMultiChartDocument::~CMultiChartDocument()
{
    DeleteFrameResources(m_frames);
    DeleteViewResources(m_charts);
}

namespace {

// Gives null when there is no current runtime host, so callers test the result before use.
CDatabase* RepositoryConnection()
{
    sRuntimeHost* host = sRuntimeHost::Current();
    return host ? host->GetResourceConnect() : nullptr;
}

}

// The mode flag and the name are set before any step that can fail, so even a failed call leaves
// the document in named mode. A null name is stored as an empty string.
bool CMultiChartDocument::Activate(const char* name)
{
    m_bOpenedByName = true;
    m_strMainFrameName = name ? name : "";
    CDatabase* repository = RepositoryConnection();
    if (!repository) {
        ui::AppMessageBox("X_CHART_FRAME : ''\nНет соединения с репозиторием", MB_ICONERROR);
        return false;
    }
    if (!ActivateChartFrame(repository, m_strMainFrameName.c_str(), m_frames, m_charts))
        return false;
    // A null argument asks for the main frame's layout, filed under m_strMainFrameName.
    if (const CSpliterFrameResource* layout = GetFrameResource(nullptr))
        SetTitle(layout->m_strTitle.c_str());
    return true;
}

bool CMultiChartDocument::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return false;
    // A named document has its charts in m_charts already and must not get a second, unnamed one.
    if (!m_bOpenedByName)
        m_ownChart = std::make_unique<SRGraph>();
    return true;
}

void CMultiChartDocument::OnCloseDocument()
{
    // The options are saved before the base class closes the document, because an auto-deleting
    // document may be gone after that call. One chart's failure is shown and the loop goes on to
    // the next.
    if (m_bOpenedByName) {
        CDatabase* repository = RepositoryConnection();
        for (auto& [name, chart] : m_charts)
            if (repository && !chart->SaveOptions(repository, false))
                ui::AppMessageBox(chart->GetError(), MB_ICONERROR);
    }
    CDocument::OnCloseDocument();
}

void CMultiChartDocument::Serialize(archive::Reader& ar)
{
    if (m_bOpenedByName)
        return;
    // Reading can come before OnNewDocument has made the chart, so it is created here on demand.
    if (!m_ownChart)
        m_ownChart = std::make_unique<SRGraph>();
    m_ownChart->Serialize(ar);
}

void CMultiChartDocument::Serialize(archive::Writer& ar)
{
    if (m_bOpenedByName || !m_ownChart)
        return;
    m_ownChart->Serialize(ar, true);
}

CSpliterFrameResource* CMultiChartDocument::GetFrameResource(const char* name) const
{
    if (!m_bOpenedByName)
        return nullptr;
    // With the main frame "A", a null name finds the layout "A" and the name "B" finds a nested
    // layout "B"; an unknown name gives null.
    const auto found = m_frames.find(name ? std::string(name) : m_strMainFrameName);
    return found == m_frames.end() ? nullptr : found->second.get();
}

CViewChartResource* CMultiChartDocument::GetViewResource(const char* chartName) const
{
    if (!m_bOpenedByName || !chartName)
        return nullptr;
    const auto found = m_charts.find(chartName);
    return found == m_charts.end() ? nullptr : found->second.get();
}

// In the standalone mode the name is ignored and the single chart is returned; otherwise the name
// must match an entry of m_charts.
SRGraph* CMultiChartDocument::GetGraph(const char* chartName) const
{
    if (!m_bOpenedByName)
        return m_ownChart.get();
    CViewChartResource* resource = GetViewResource(chartName);
    return resource ? resource->GetGraph() : nullptr;
}

QMenu* CMultiChartDocument::GetDefaultMenu()
{
    // The menu is built once and kept. A failed build returns null and is tried again on the next
    // call.
    if (m_menu)
        return m_menu.get();
    auto* frame = Views().empty()
                      ? nullptr
                      : dynamic_cast<CMDIChildFrameEx*>(CMDIChildWnd::FrameOf(Views().front()));
    if (!frame || !tools::BuildMergedMenu(m_menu, *this, frame->Router()))
        return nullptr;
    return m_menu.get();
}

void CMultiChartDocument::ApplyViewOptions(const char* chartName, bool changed)
{
    if (CViewChartResource* resource = GetViewResource(chartName))
        resource->ApplyOptions(changed);
}

CMultiChartTemplate::CMultiChartTemplate()
    : CDocTemplate(
        334, [] { return new CMultiChartDocument; }, [] { return new CMultiGraphFrame; },
        nullptr)
{
}

CMultiChartDocument* CMultiChartTemplate::OpenChartFrame(const char* name)
{
    auto* document = static_cast<CMultiChartDocument*>(CreateNewDocument());
    if (!document->Activate(name)) {
        delete document;
        return nullptr;
    }
    // Auto-deletion is off while the frame is made, so a frame that fails and closes its document
    // does not delete it; the failure branch below stays the one place that does.
    document->m_bAutoDelete = false;
    CMDIChildWnd* created = CreateNewFrame(document);
    document->m_bAutoDelete = true;
    auto* frame = static_cast<CMultiGraphFrame*>(created);
    if (!frame || !document->OnNewDocument()) {
        if (frame) {
            // The frame is detached first, so that its destruction no longer reaches the document,
            // which is deleted after it.
            frame->SetDocument(nullptr);
            delete frame;
        }
        delete document;
        return nullptr;
    }
    InitialUpdateFrame(frame, document);
    // The placement was read while the frame was being created and is applied last, once the views
    // have had their initial update.
    frame->RestorePlacement();
    return document;
}

CDocument* CMultiChartTemplate::OpenDocumentFile(const char* path, bool makeVisible)
{
    CLaunchpadApp* app = CLaunchpadApp::App();
    if (!path && app && !app->m_openRequest.text.empty()) {
        // The name is copied before the request is cleared, and the request is cleared before the
        // window opens, so one request opens one window.
        const std::string name = app->m_openRequest.text;
        app->m_openRequest = {};
        return OpenChartFrame(name.c_str());
    }
    return CDocTemplate::OpenDocumentFile(path, makeVisible);
}

CDocTemplate& GetChartDocTemplate()
{
    static CMultiChartTemplate chartTemplate;
    return chartTemplate;
}

std::int32_t GetChartHelpId(QWidget* view)
{
    // A widget of another class, a null pointer and a view without a resource all end in help id
    // 0.
    auto* chartView = dynamic_cast<CMultiGraphView*>(view);
    CViewChartResource* resource = chartView ? chartView->GetViewResource() : nullptr;
    return resource ? resource->GetHelpId() : 0;
}
