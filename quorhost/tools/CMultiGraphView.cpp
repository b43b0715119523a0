// One chart cell of a multi-chart window: loads and draws its chart, shows the chart's
// error text in its place, refreshes on a timer, zooms, saves, prints, and runs the
// settings dialog on the chart.
#include "tools/CMultiChart.h"

#include "ToolsResources_p.h"
#include "tools/CX_ChartWizardDlg.h"
#include "tools/ChartBuilder.h"
#include "tools/SRGraph.h"

#include <interpreter/sRuntimeHost.h>
#include <interpreter/sSqlManager.h>
#include <shell/CLaunchpadApp.h>

#include <archive/CArchiveException.h>
#include <archive/Reader.h>
#include <archive/Writer.h>
#include <ui/CWaitCursor.h>
#include <ui/CommandRouter.h>
#include <ui/IdleUpdate.h>
#include <ui/MenuResources.h>
#include <ui/Resources.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QChart>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFileDialog>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QTimer>
#include <QToolTip>

#include <exception>

namespace {

// Written in front of each view's record and compared on reading, so changing this text makes the
// stored records fail that comparison.
constexpr const char* ViewClassName = "CMultiGraphView";
constexpr std::uint32_t ChartMenuId = 334;
// The longest interval a timer takes, in milliseconds.
constexpr int LongestInterval = 2147483000;
// The limit keeps the product in ToggleTimer within an int: 2147483 * 1000 is 2147483000, while
// one second more would pass 2147483647.
constexpr int LongestSeconds = 2147483;

CDatabase* RepositoryConnection()
{
    sRuntimeHost* host = sRuntimeHost::Current();
    return host ? host->GetResourceConnect() : nullptr;
}

CDatabase* MainConnection()
{
    sRuntimeHost* host = sRuntimeHost::Current();
    return host ? host->GetActiveConnect() : nullptr;
}

// False when there is no application object.
bool DebugMode()
{
    CLaunchpadApp* app = CLaunchpadApp::App();
    return app && app->IsDebugMode();
}

// Saving and deleting the options of every user is a debugging right besides debug mode.
bool MayChangeDefaults(bool silent)
{
    CLaunchpadApp* app = CLaunchpadApp::App();
    return DebugMode() && app && app->MayUseFunction(12, silent);
}

// The view's commands that carry a check mark.
bool IsCheckCommand(std::uint32_t command)
{
    return command == ChartAutoRefreshCommand || command == ChartSaveOnExitCommand
           || command == ChartDeleteOwnCommand || command == ChartDeleteDefaultCommand;
}

}

// Registers with the document, so its Updated signal reloads this cell along with the others, and
// gives the view a router of its own. The frame passes menu and key commands to that router, so
// enabling and running a command are decided here, whether it comes from the frame or from the
// context menu.
CMultiGraphView::CMultiGraphView(CMultiChartDocument& document, QWidget* parent)
    : QChartView(parent), m_document(document)
{
    setRubberBand(QChartView::RectangleRubberBand);
    setRenderHint(QPainter::Antialiasing);
    setMinimumSize(60, 40);
    setFocusPolicy(Qt::StrongFocus);
    m_document.AddView(this);
    connect(&m_document, &CDocument::Updated, this, &CMultiGraphView::OnUpdate);
    m_router = std::make_unique<ui::CommandRouter>(*this);
    for (const std::uint32_t command : ChartViewCommands) {
        m_router->OnCommand(command, [this, command] { OnCommand(command); });
        m_router->OnUpdate(command, [this, command](CCmdUI& state) {
            bool checked = false;
            state.Enable(IsCommandEnabled(command, &checked));
            // Only the four toggling commands touch the check mark; the others leave it as it is.
            if (IsCheckCommand(command))
                state.SetCheck(checked ? 1 : 0);
        });
    }
    ui::RegisterIdleUpdate(m_router.get());
}

CMultiGraphView::~CMultiGraphView()
{
    // Undoes the constructor's registrations while the router still exists, and stops the timer so
    // that no refresh arrives during destruction.
    ui::UnregisterIdleUpdate(m_router.get());
    if (m_timer)
        m_timer->stop();
    m_document.RemoveView(this);
}

// The frame sends its commands to the active view, so focus and mouse presses both come through
// here to make the cell the user works in the target.
void CMultiGraphView::MakeActive()
{
    if (CMDIChildWnd* frame = CMDIChildWnd::FrameOf(this))
        frame->SetActiveView(this);
}

void CMultiGraphView::focusInEvent(QFocusEvent* event)
{
    MakeActive();
    QChartView::focusInEvent(event);
}

void CMultiGraphView::mousePressEvent(QMouseEvent* event)
{
    MakeActive();
    QChartView::mousePressEvent(event);
}

CViewChartResource* CMultiGraphView::GetViewResource() const
{
    return m_document.GetViewResource(m_strChartName.c_str());
}

SRGraph* CMultiGraphView::GetGraph() const
{
    return m_document.GetGraph(m_strChartName.c_str());
}

// Reloads the data and redraws. It serves the document's signal, the refresh command and the timer
// alike. A failed load does not stop a running timer, so a later tick can bring the chart back.
void CMultiGraphView::OnUpdate()
{
    CWaitCursor wait;
    // Failure is assumed until a load succeeds, so a chart name without a resource also ends up as
    // failed.
    m_bFailed = true;
    if (m_document.IsOpenedByName()) {
        if (CViewChartResource* resource = GetViewResource()) {
            CDatabase* connection = MainConnection();
            m_bFailed = !connection || !resource->LoadData(connection, this);
            if (!connection)
                resource->SetError("Не загружен ресурс");
        }
    } else {
        const SRGraph* graph = GetGraph();
        // A standalone chart has nothing to load; it counts as drawable once it has at least one
        // component.
        m_bFailed = !graph || graph->Components().empty();
    }
    RedrawChart();
}

// Rebuilds the QChart from the graph as it stands, without reading data again. An exception from
// the builder becomes the resource's error text, cut to 256 bytes, and the view switches to
// showing that text.
void CMultiGraphView::RedrawChart()
{
    QChart* previous = chart();
    const SRGraph* graph = m_bFailed ? nullptr : GetGraph();
    QChart* drawn = nullptr;
    try {
        if (graph)
            drawn = tools::BuildQChart(*graph, [this](int index, int group) {
                ShowPointTip(index, group);
            });
    } catch (const std::exception& e) {
        if (CViewChartResource* resource = GetViewResource())
            resource->SetError(std::string(e.what()).substr(0, 256).c_str());
        m_bFailed = true;
    }
    // The view gets an empty chart rather than none, so chart() stays valid for the zoom commands.
    if (!drawn)
        drawn = new QChart;
    setChart(drawn);
    // QChartView takes ownership of the new chart but releases the old one to the caller, so it is
    // deleted here, and only after the view has let go of it.
    delete previous;
    viewport()->update();
}

void CMultiGraphView::paintEvent(QPaintEvent* event)
{
    if (!m_bFailed) {
        QChartView::paintEvent(event);
        return;
    }
    // QChartView is a scroll area, so painting must go to its viewport and not to the widget
    // itself.
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), Qt::white);
    const CViewChartResource* resource = GetViewResource();
    // A standalone chart has no resource and so no error text; the cell stays white.
    if (!resource)
        return;
    painter.setPen(Qt::black);
    // The text keeps 4 pixels clear on each side: a viewport of 200 by 100 leaves 192 by 92.
    painter.drawText(viewport()->rect().adjusted(4, 4, -4, -4),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     ui::ToDisplayText(resource->GetError()));
}

// Called from the chart's points with their index and group. The tip's text comes from the
// resource, so a standalone chart shows none.
void CMultiGraphView::ShowPointTip(int index, int group)
{
    const CViewChartResource* resource = GetViewResource();
    if (m_bFailed || !resource || !GetGraph())
        return;
    m_lastTip = ui::ToDisplayText(resource->GetPointTip(index, group));
    QToolTip::showText(QCursor::pos(), m_lastTip, this);
}

void CMultiGraphView::SetRefreshInterval(int seconds, bool start)
{
    if (!m_document.IsOpenedByName())
        return;
    m_nSeconds = seconds;
    // The timer is stopped first because ToggleTimer switches: with the timer still running, the
    // call below would stop it instead of starting it with the new interval.
    if (m_timer)
        m_timer->stop();
    if (seconds > 0 && start)
        ToggleTimer();
}

bool CMultiGraphView::IsTimerRunning() const
{
    return m_timer && m_timer->isActive();
}

int CMultiGraphView::TimerInterval() const
{
    return m_timer ? m_timer->interval() : 0;
}

// Stopping is always possible, but starting needs a positive interval and a chart that has not
// failed.
void CMultiGraphView::ToggleTimer()
{
    if (IsTimerRunning()) {
        m_timer->stop();
        return;
    }
    if (m_nSeconds <= 0 || m_bFailed)
        return;
    // The timer is made on first use and then kept. It is a child of the view, which also deletes
    // it.
    if (!m_timer) {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, &CMultiGraphView::OnUpdate);
    }
    // 30 seconds give 30000 ms; anything above LongestSeconds is held at LongestInterval.
    m_timer->start(m_nSeconds > LongestSeconds ? LongestInterval : m_nSeconds * 1000);
}

// Writes the class name and whether the timer runs. The interval is left out because it comes from
// the layout's cell.
void CMultiGraphView::Serialize(archive::Writer& ar) const
{
    ar.WriteText(ViewClassName);
    ar.WriteUInt16(IsTimerRunning() ? 1 : 0);
}

void CMultiGraphView::Serialize(archive::Reader& ar)
{
    // Another class name means that the stream is not at a view's record, and reading on would
    // misread everything after it.
    if (ar.ReadText() != ViewClassName)
        throw CArchiveException(CArchiveException::Cause::BadClass);
    // A stored 0 stops the timer that MakeView may have started. A stored 1 changes nothing, so it
    // cannot start a timer in a cell that has none running.
    if (ar.ReadUInt16() == 0 && IsTimerRunning())
        m_timer->stop();
}

// The one place that decides whether a command is available. The router asks it for the menu state
// and OnCommand asks it again before acting, so a new command needs a case here or it stays
// disabled.
bool CMultiGraphView::IsCommandEnabled(std::uint32_t command, bool* checked) const
{
    bool check = false;
    bool enabled = true;
    const CViewChartResource* resource = GetViewResource();
    const bool byName = m_document.IsOpenedByName();
    switch (command) {
    case ChartRefreshCommand: break;
    case ChartZoomOutCommand: enabled = !m_bFailed && chart() && chart()->isZoomed(); break;
    case ChartAutoRefreshCommand:
        // A failed chart with a running timer gives !(true && false), so auto-refresh can still be
        // switched off; once stopped, it cannot be started until a load succeeds.
        enabled = m_nSeconds > 0 && !(m_bFailed && !IsTimerRunning());
        check = IsTimerRunning();
        break;
    case ChartSaveDibCommand:
    case ChartSaveJpegCommand:
    case ChartSettingsCommand: enabled = !m_bFailed; break;
    case ChartSaveOnExitCommand:
        // Saving on exit is not offered while the user's own options are marked for deletion, as
        // the two requests contradict each other. The default options follow the same rule below.
        enabled = resource && byName && !m_bFailed && !resource->m_bDeleteOwn;
        check = resource && resource->m_bSaveOnExit;
        break;
    case ChartDeleteOwnCommand:
        enabled = resource && byName && !m_bFailed;
        check = resource && resource->m_bDeleteOwn;
        break;
    case ChartSaveDefaultCommand:
        // Asked silently, because menu states are refreshed often and a refusal must not be shown
        // each time.
        enabled = resource && byName && !m_bFailed && !resource->m_bDeleteDefault
                  && MayChangeDefaults(true);
        break;
    case ChartDeleteDefaultCommand:
        enabled = resource && byName && !m_bFailed && MayChangeDefaults(true);
        check = resource && resource->m_bDeleteDefault;
        break;
    case ChartPrintCommand:
    case ChartCloseCommand: break;
    default: enabled = false;
    }
    if (checked)
        *checked = enabled && check;
    return enabled;
}

void CMultiGraphView::OnCommand(std::uint32_t command)
{
    // This test also guards the cases below: those that use resource directly are enabled only
    // when it is not null, and zooming out only when there is a chart.
    if (!IsCommandEnabled(command))
        return;
    CViewChartResource* resource = GetViewResource();
    switch (command) {
    case ChartRefreshCommand: OnUpdate(); break;
    case ChartZoomOutCommand: chart()->zoomReset(); break;
    case ChartAutoRefreshCommand: ToggleTimer(); break;
    case ChartSaveDibCommand:
    case ChartSaveJpegCommand: {
        const bool dib = command == ChartSaveDibCommand;
        const QString path = QFileDialog::getSaveFileName(
            this, QString(), QString(),
            dib ? QStringLiteral("DIB (*.bmp)") : QStringLiteral("JPEG (*.jpg *.jpeg)"));
        // An empty path means that the file dialog was cancelled.
        if (!path.isEmpty())
            dib ? SaveToFileAsDib(path) : SaveToFileAsJpeg(path);
        break;
    }
    case ChartSettingsCommand: RunSettings(); break;
    case ChartSaveOnExitCommand: resource->m_bSaveOnExit = !resource->m_bSaveOnExit; break;
    case ChartDeleteOwnCommand: resource->m_bDeleteOwn = !resource->m_bDeleteOwn; break;
    case ChartSaveDefaultCommand: SaveCommand(true); break;
    case ChartDeleteDefaultCommand:
        // The right is asked again with its refusal shown.
        if (MayChangeDefaults(false))
            resource->m_bDeleteDefault = !resource->m_bDeleteDefault;
        break;
    case ChartPrintCommand: {
        const QString path = QFileDialog::getSaveFileName(this, QString(), QString(),
                                                          QStringLiteral("PDF (*.pdf)"));
        if (!path.isEmpty())
            PrintToFile(path);
        break;
    }
    // Closing the document can take this view with it, so nothing after this call may use the
    // view's members.
    case ChartCloseCommand: m_document.OnFileClose(); break;
    default: break;
    }
}

// Saves the chart's options for the current user or for everyone. The right to change the defaults
// is checked again here, this time with the refusal shown, because the menu's check was silent.
bool CMultiGraphView::SaveCommand(bool forEveryone)
{
    CViewChartResource* resource = GetViewResource();
    if (!resource || (forEveryone && !MayChangeDefaults(false)))
        return false;
    CDatabase* repository = RepositoryConnection();
    if (repository && resource->SaveOptions(repository, forEveryone)) {
        // Passes false because the options now match what was stored; RunSettings passes true
        // after an edit.
        m_document.ApplyViewOptions(m_strChartName.c_str(), false);
        return true;
    }
    ui::AppMessageBox(resource->GetError(), MB_ICONERROR);
    return false;
}

bool CMultiGraphView::RunSettings()
{
    SRGraph* graph = GetGraph();
    if (!graph || m_bFailed)
        return false;
    // The dialog works on the document's graph itself and not on a copy held here, so accepting it
    // needs no copying back.
    CX_ChartWizardDlg dialog(graph, nullptr, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // A named document reports the change to its chart's resource. A standalone one is marked as
    // modified instead, since its chart is kept in the document's own file.
    if (m_document.IsOpenedByName())
        m_document.ApplyViewOptions(m_strChartName.c_str(), true);
    else
        m_document.SetModifiedFlag(true);
    // The settings change how the chart looks, so it is redrawn from the data already loaded.
    RedrawChart();
    return true;
}

bool CMultiGraphView::SaveToFileAsDib(const QString& path)
{
    // Saves the widget as it appears on screen, at its present size and zoom. A failed view is
    // refused, since the picture would show the error text.
    return !m_bFailed && grab().toImage().save(path, "BMP");
}

bool CMultiGraphView::SaveToFileAsJpeg(const QString& path)
{
    return !m_bFailed && grab().toImage().save(path, "JPEG");
}

bool CMultiGraphView::PrintToFile(const QString& path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    // Begin fails when the printer cannot write to the path, and nothing is drawn then.
    if (!painter.begin(&printer))
        return false;
    render(&painter);
    // The result comes from ending the painter, which is when the output is finished.
    return painter.end();
}

void CMultiGraphView::contextMenuEvent(QContextMenuEvent* event)
{
    CLaunchpadApp* app = CLaunchpadApp::App();
    if (app && app->IsTerminalMode())
        return;
    std::vector<ui::MenuItem> items;
    {
        // The tools' resources are needed only to load the template; the block ends before the
        // menu runs its own event loop.
        CSetResourceHandle resources(&tools::Resources());
        if (!ui::LoadMenuTemplate(ChartMenuId, items) || items.empty())
            return;
    }
    QMenu menu(this);
    // The template's first entry is the popup, and its items become the context menu, bound to
    // this view's router.
    ui::BuildMenu(menu, items.front().items, *m_router);
    // States are refreshed just before showing, so the checks and greyed items match the chart at
    // this moment and not at the last idle update.
    m_router->UpdateCommands();
    QPoint point = event->globalPos();
    // A menu asked for from the keyboard opens in the middle of the view.
    if (event->reason() == QContextMenuEvent::Keyboard)
        point = mapToGlobal(rect().center());
    menu.exec(point);
}
