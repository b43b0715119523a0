// The multi-chart window's frame: its grid of splitters built from the layouts, and the
// layout record that keeps, per login, the placement, the splitters' sizes and which
// refresh timers ran.
#include "tools/CMultiChart.h"

#include "ToolsResources_p.h"
#include "tools/ChartRecordsets.h"
#include "tools/DebugWindow.h"

#include <frame/CChildFrame.h>
#include <frame/CFlatToolBar.h>
#include <frame/CMainFrame.h>
#include <interpreter/sRuntimeHost.h>
#include <interpreter/sSqlManager.h>
#include <quordata/FatalDBError.h>
#include <shell/CLaunchpadApp.h>

#include <archive/CArchiveException.h>
#include <archive/Reader.h>
#include <archive/Writer.h>
#include <odbc/CDBException.h>
#include <ui/CommandRouter.h>
#include <ui/IdleUpdate.h>
#include <ui/MenuResources.h>
#include <ui/Resources.h>

#include <QCloseEvent>
#include <QMdiArea>
#include <QMainWindow>

namespace {

// The first value of a layout record. The reader steps over it without comparing it, so raising it
// does not by itself make older records unreadable.
constexpr std::int32_t LayoutVersion = 1;
// The window's menu and keys (334); the terminal mode's tool bar and its pictures.
constexpr std::uint32_t ChartWindowId = 334;
constexpr std::uint32_t TerminalToolBarId = 18268;
constexpr std::uint32_t TerminalNormalBitmap = 18272;
constexpr std::uint32_t TerminalHotBitmap = 18270;

bool TerminalMode()
{
    CLaunchpadApp* app = CLaunchpadApp::App();
    return app && app->IsTerminalMode();
}

CDatabase* RepositoryConnection()
{
    sRuntimeHost* host = sRuntimeHost::Current();
    return host ? host->GetResourceConnect() : nullptr;
}

}

// The grid is a vertical splitter whose children are horizontal ones, one for each row. Qt would
// let each row have column widths of its own, so each row reports its moves to KeepColumnsInStep,
// which makes the rows act as one table.
CSplitterWnd::CSplitterWnd(int rows, int columns, QWidget* parent)
    : QSplitter(Qt::Vertical, parent), m_columns(columns),
      m_rowSizes(static_cast<std::size_t>(rows)), m_columnSizes(static_cast<std::size_t>(columns)),
      m_rowMinimums(static_cast<std::size_t>(rows)),
      m_columnMinimums(static_cast<std::size_t>(columns))
{
    setChildrenCollapsible(false);
    for (int row = 0; row < rows; ++row) {
        auto* line = new QSplitter(Qt::Horizontal, this);
        line->setChildrenCollapsible(false);
        connect(line, &QSplitter::splitterMoved, this, [this, line] { KeepColumnsInStep(line); });
        addWidget(line);
    }
}

QSplitter* CSplitterWnd::Row(int row) const
{
    return qobject_cast<QSplitter*>(widget(row));
}

// Positions outside the grid, or not yet filled, give null, which lets the layout reader probe a
// cell before using it.
QWidget* CSplitterWnd::GetPane(int row, int column) const
{
    QSplitter* line = row >= 0 && row < count() ? Row(row) : nullptr;
    return line && column >= 0 && column < line->count() ? line->widget(column) : nullptr;
}

// A new pane is appended at the end of its row whatever the column number says, so a row must be
// filled from left to right, as CreateSplitterGrid does.
void CSplitterWnd::SetPane(int row, int column, QWidget* pane)
{
    QSplitter* line = Row(row);
    if (column < line->count())
        line->replaceWidget(column, pane);
    else
        line->addWidget(pane);
}

// The height is what the splitter shows now, after any dragging by the user; the minimum is the
// stored number. The row must exist, since the minimums are indexed without a check.
void CSplitterWnd::GetRowInfo(int row, int& current, int& minimum) const
{
    const QList<int> heights = sizes();
    current = row < heights.size() ? heights[row] : 0;
    minimum = m_rowMinimums[static_cast<std::size_t>(row)];
}

void CSplitterWnd::GetColumnInfo(int column, int& current, int& minimum) const
{
    // Row 0 speaks for the whole grid because the rows are kept at equal column widths.
    const QList<int> widths = Row(0)->sizes();
    current = column < widths.size() ? widths[column] : 0;
    minimum = m_columnMinimums[static_cast<std::size_t>(column)];
}

// Only records the numbers. Nothing moves on screen until RecalcLayout, so callers set all rows
// and columns first and then apply them together.
void CSplitterWnd::SetRowInfo(int row, int current, int minimum)
{
    m_rowSizes[static_cast<std::size_t>(row)] = current;
    m_rowMinimums[static_cast<std::size_t>(row)] = minimum;
}

void CSplitterWnd::SetColumnInfo(int column, int current, int minimum)
{
    m_columnSizes[static_cast<std::size_t>(column)] = current;
    m_columnMinimums[static_cast<std::size_t>(column)] = minimum;
}

void CSplitterWnd::RecalcLayout()
{
    // QSplitter shares out the space it has in proportion to these sizes when their sum differs
    // from its own extent. Stored heights of 100 and 300 in a splitter with 800 to share thus come
    // out near 200 and 600. The minimums are not applied here.
    setSizes(QList<int>(m_rowSizes.begin(), m_rowSizes.end()));
    const QList<int> widths(m_columnSizes.begin(), m_columnSizes.end());
    for (int row = 0; row < count(); ++row)
        Row(row)->setSizes(widths);
}

void CSplitterWnd::KeepColumnsInStep(QSplitter* moved)
{
    // The flag turns away a nested call that arrives while the other rows are being resized, so
    // one row's move cannot set off a chain of further ones.
    if (m_inStep)
        return;
    m_inStep = true;
    const QList<int> widths = moved->sizes();
    for (int row = 0; row < count(); ++row)
        if (Row(row) != moved)
            Row(row)->setSizes(widths);
    m_inStep = false;
}

CMultiGraphFrame::CMultiGraphFrame(QWidget* parent) : CMDIChildFrameEx(parent)
{
    // A zero length marks a placement that has not been read; SerializeLayout fills it in.
    m_placement.length = 0;
    // The window's menu and keys act on the active view.
    // The frame closes the document itself.
    for (const std::uint32_t command : ChartViewCommands) {
        if (command == ChartCloseCommand)
            continue;
        // The view is looked up when the command runs, not when it is registered, so the command
        // goes to whichever cell is active at that moment and does nothing when there is none.
        Router().OnCommand(command, [this, command] {
            if (CMultiGraphView* view = ActiveChartView())
                view->Router().Route(command);
        });
        Router().OnUpdate(command, [this](CCmdUI& state) {
            CMultiGraphView* view = ActiveChartView();
            // Without an active chart view, or when its router does not handle the command, the
            // item is greyed.
            if (!view || !view->Router().DoUpdate(state, true))
                state.Enable(false);
        });
    }
    Router().OnCommand(ChartCloseWindowCommand, [this] {
        // The close is queued, so the command handler and the router calling it have returned
        // before the frame starts to go away.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    });
    std::vector<ui::Accelerator> keys;
    {
        // The tools' resources are current only inside this block, for as long as the accelerators
        // are being loaded.
        CSetResourceHandle resources(&tools::Resources());
        ui::LoadAccelerators(ChartWindowId, keys);
    }
    Router().SetAccelerators(keys);
    ui::RegisterIdleUpdate(&Router());
    if (!TerminalMode())
        tools::ShowDefaultMenuWhenActive(*this);
}

CMultiGraphFrame::~CMultiGraphFrame()
{
    // Pairs with the registration in the constructor; idle updates must not reach the router once
    // the frame is destroyed.
    ui::UnregisterIdleUpdate(&Router());
}

CMultiGraphView* CMultiGraphFrame::ActiveChartView() const
{
    return qobject_cast<CMultiGraphView*>(GetActiveView());
}

std::uint32_t CMultiGraphFrame::OnCommandHelp() const
{
    CMultiGraphView* view = ActiveChartView();
    // A chart view with help id 7 gives HelpContextBase + 7. One whose chart has no help id gives
    // the bare base, and no chart view gives 0.
    return view ? CMainFrame::HelpContextBase + static_cast<std::uint32_t>(GetChartHelpId(view))
                : 0;
}

void CMultiGraphFrame::ActivateFrame(int show)
{
    // A show value of 0 is passed on unchanged even in terminal mode, so the window is not zoomed
    // then.
    if (TerminalMode() && show != 0) {
        // The kit's frames zoom over the whole area where others maximise.
        CMDIChildFrameEx::ActivateFrame(-1);
        Zoom(true);
        return;
    }
    CMDIChildFrameEx::ActivateFrame(show);
}

bool CMultiGraphFrame::CreateTerminalToolBar()
{
    CFlatToolBar* bar = CChildFrame::MakeTerminalToolBar(
        &Client(), Router(), TerminalToolBarId, TerminalNormalBitmap, TerminalHotBitmap);
    if (!bar)
        return false;
    bar->setObjectName(QStringLiteral("TerminalToolBar"));
    Client().addToolBar(Qt::TopToolBarArea, bar);
    m_toolBar = bar;
    return true;
}

CMultiChartDocument* CMultiGraphFrame::Document() const
{
    return qobject_cast<CMultiChartDocument*>(GetActiveDocument());
}

// Compares pointers against the grids this frame made, so the answer rests on m_splitters rather
// than on the pane's class. A null pane is not a splitter.
bool CMultiGraphFrame::IsSplitterPane(QWidget* pane) const
{
    for (CSplitterWnd* splitter : m_splitters)
        if (splitter == pane)
            return true;
    return false;
}

// The chart name is set before anything loads, because the view finds its resource and graph by
// that name. A cell with 0 seconds gets no refresh interval and so no timer.
CMultiGraphView* CMultiGraphFrame::MakeView(const CSpliterItemWnd& cell, QWidget* parent)
{
    auto* view = new CMultiGraphView(*Document(), parent);
    view->SetChartName(cell.m_strName);
    if (cell.m_nSeconds > 0)
        view->SetRefreshInterval(cell.m_nSeconds, true);
    return view;
}

// Builds the window's content in one of three shapes: the standalone document's view, a single
// named view, or a grid of splitters. The stored layout is loaded last, because reading it needs
// the finished views and splitters to apply the numbers to.
bool CMultiGraphFrame::OnCreate()
{
    CMultiChartDocument* document = Document();
    if (!document)
        return false;
    if (TerminalMode()) {
        // No caption, system menu or sizing border, and the window's one tool bar.
        setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
        if (!CreateTerminalToolBar())
            return false;
    }
    // The size falls back to 640 by 480 without a document area; an area of 1200 by 800 gives 900
    // by 600.
    QSize client(640, 480);
    if (QMdiArea* area = mdiArea() ? mdiArea() : ui::DocumentArea())
        client = area->viewport()->size() * 3 / 4;
    // A standalone chart has no layout name to look up, so it returns here without a stored
    // layout.
    if (!document->IsOpenedByName()) {
        auto* view = new CMultiGraphView(*document);
        m_singleView = view;
        SetView(view);
        SetActiveView(view);
        return true;
    }
    const CSpliterFrameResource* layout = document->GetFrameResource(nullptr);
    if (!layout || layout->m_rows.empty())
        return false;
    // A layout of one plain cell needs no splitter. One cell that names another frame still goes
    // through the grid, since that frame may hold many cells.
    if (layout->m_rows.size() == 1 && layout->m_rows[0].size() == 1
        && !layout->m_rows[0][0].m_bFrame) {
        m_singleView = MakeView(layout->m_rows[0][0], nullptr);
        SetView(m_singleView);
        SetActiveView(m_singleView);
    } else {
        CSplitterWnd* grid = CreateSplitterGrid(nullptr, nullptr, client.width(), client.height());
        if (!grid)
            return false;
        SetView(grid);
        if (!Views().empty())
            SetActiveView(Views().front());
    }
    resize(client);
    LoadLayout(*layout);
    return true;
}

// Builds one level of the grid and calls itself for cells that name another frame. The column
// count comes from the first row and is used for every row, so a layout's rows must be at least as
// long as its first. An unknown or empty layout gives null, which passes up through all levels and
// makes OnCreate fail.
CSplitterWnd* CMultiGraphFrame::CreateSplitterGrid(const char* frameName, QWidget* parent,
                                                   int width, int height)
{
    const CSpliterFrameResource* layout = Document()->GetFrameResource(frameName);
    if (!layout || layout->m_rows.empty() || layout->m_rows[0].empty())
        return nullptr;
    const int rows = static_cast<int>(layout->m_rows.size());
    const int columns = static_cast<int>(layout->m_rows[0].size());
    auto* splitter = new CSplitterWnd(rows, columns, parent);
    // The splitter is entered before its cells are built, so the outermost grid is always at the
    // front. Views and both SerializeLayout methods start from that entry.
    m_splitters.push_back(splitter);
    // Equal shares by whole-number division: 900 by 600 with three columns and two rows starts
    // with panes of 300 by 300. A nested grid divides its own pane in the same way.
    const int paneHeight = height / rows;
    const int paneWidth = width / columns;
    for (int row = 0; row < rows; ++row) {
        splitter->SetRowInfo(row, paneHeight, 0);
        for (int column = 0; column < columns; ++column) {
            const CSpliterItemWnd& cell =
                layout->m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            QWidget* pane = nullptr;
            if (cell.m_bFrame)
                pane = CreateSplitterGrid(cell.m_strName.c_str(), nullptr, paneWidth, paneHeight);
            else
                pane = MakeView(cell, nullptr);
            if (!pane)
                return nullptr;
            splitter->SetPane(row, column, pane);
        }
    }
    for (int column = 0; column < columns; ++column)
        splitter->SetColumnInfo(column, paneWidth, 0);
    // The sizes can take effect only now, when all rows hold their panes.
    splitter->RecalcLayout();
    return splitter;
}

namespace {

// Walks the cells row by row and descends into a nested grid where it stands, so the views come
// out in reading order. The first of them becomes the active view when the window opens.
void CollectViews(const CSplitterWnd& splitter, std::vector<CMultiGraphView*>& views)
{
    for (int row = 0; row < splitter.GetRowCount(); ++row)
        for (int column = 0; column < splitter.GetColumnCount(); ++column) {
            QWidget* pane = splitter.GetPane(row, column);
            if (auto* nested = qobject_cast<CSplitterWnd*>(pane))
                CollectViews(*nested, views);
            else if (auto* view = qobject_cast<CMultiGraphView*>(pane))
                views.push_back(view);
        }
}

}

std::vector<CMultiGraphView*> CMultiGraphFrame::Views() const
{
    std::vector<CMultiGraphView*> views;
    // m_singleView and the grid exclude each other; before either is made the list is empty.
    if (m_singleView)
        views.push_back(m_singleView);
    else if (!m_splitters.empty())
        CollectViews(*m_splitters.front(), views);
    return views;
}

void CMultiGraphFrame::LoadLayout(const CSpliterFrameResource& layout)
{
    CDatabase* repository = RepositoryConnection();
    if (!repository)
        return;
    try {
        CX_CHART_VIEW_OPTIONS_Rec options(repository);
        // The same name and type number as in SaveLayoutAndClose, so this finds the row that
        // method wrote.
        options.SetViewFilter(layout.m_strName.c_str(), 1, nullptr);
        options.Open(CRecordset::snapshot, nullptr, CRecordset::readOnly);
        // No row, or a null field, means that no layout has been saved yet, and the window keeps
        // the equal shares it was built with.
        if (options.IsEOF() || options.IsFieldNull(&options.m_Options))
            return;
        archive::Reader reader(options.m_Options);
        SerializeLayout(reader);
    } catch (const CDBException& e) {
        FatalDBError(e);
    } catch (const std::exception&) {
        // A record that does not fit leaves the window as it was made.
    }
}

// Writes the version, ten placement numbers, a kind (0 for a single view, 1 for a grid) and then
// the content. The values carry no names, so the reading overload must take them in exactly this
// order and with the same widths.
void CMultiGraphFrame::SerializeLayout(archive::Writer& ar)
{
    const ui::WindowPlacement placement = ui::GetWindowPlacement(*this);
    ar.WriteInt32(LayoutVersion);
    ar.WriteInt32(placement.flags);
    ar.WriteInt32(placement.showCmd);
    ar.WriteInt32(placement.maxX);
    ar.WriteInt32(placement.maxY);
    ar.WriteInt32(placement.minX);
    ar.WriteInt32(placement.minY);
    ar.WriteInt32(placement.left);
    ar.WriteInt32(placement.top);
    ar.WriteInt32(placement.right);
    ar.WriteInt32(placement.bottom);
    if (m_splitters.empty()) {
        ar.WriteUInt16(0);
        if (m_singleView)
            m_singleView->Serialize(ar);
        return;
    }
    ar.WriteUInt16(1);
    SerializeSplitter(ar, *m_splitters.front());
}

void CMultiGraphFrame::SerializeLayout(archive::Reader& ar)
{
    ar.ReadInt32();
    ui::WindowPlacement placement;
    placement.flags = ar.ReadInt32();
    placement.showCmd = ar.ReadInt32();
    placement.maxX = ar.ReadInt32();
    placement.maxY = ar.ReadInt32();
    placement.minX = ar.ReadInt32();
    placement.minY = ar.ReadInt32();
    placement.left = ar.ReadInt32();
    placement.top = ar.ReadInt32();
    placement.right = ar.ReadInt32();
    placement.bottom = ar.ReadInt32();
    m_placement = placement;
    m_placement.length = ui::WindowPlacement::Size;
    // Set before the content is examined, so the window's place is restored even if the cells no
    // longer match the record.
    m_bPlacementRead = true;
    const std::uint16_t kind = ar.ReadUInt16();
    // The record was written for the other shape. With kind 1 and a window that is now a single
    // view, the test is true != false, and the content is skipped.
    if ((kind == 1) != !m_splitters.empty())
        return;
    if (kind == 0) {
        if (m_singleView)
            m_singleView->Serialize(ar);
        return;
    }
    SerializeSplitter(ar, *m_splitters.front());
}

// Row heights come first, then column widths, then one entry for each cell: 1 followed by a nested
// grid in this same format, or 0 followed by the view's own record.
void CMultiGraphFrame::SerializeSplitter(archive::Writer& ar, CSplitterWnd& splitter)
{
    ar.WriteUInt16(static_cast<std::uint16_t>(splitter.GetRowCount()));
    for (int row = 0; row < splitter.GetRowCount(); ++row) {
        int current = 0, minimum = 0;
        splitter.GetRowInfo(row, current, minimum);
        ar.WriteInt32(current);
        ar.WriteInt32(minimum);
    }
    ar.WriteUInt16(static_cast<std::uint16_t>(splitter.GetColumnCount()));
    for (int column = 0; column < splitter.GetColumnCount(); ++column) {
        int current = 0, minimum = 0;
        splitter.GetColumnInfo(column, current, minimum);
        ar.WriteInt32(current);
        ar.WriteInt32(minimum);
    }
    for (int row = 0; row < splitter.GetRowCount(); ++row)
        for (int column = 0; column < splitter.GetColumnCount(); ++column) {
            QWidget* pane = splitter.GetPane(row, column);
            // The test against m_splitters comes before the cast below, which is static and relies
            // on it.
            if (IsSplitterPane(pane)) {
                ar.WriteUInt16(1);
                SerializeSplitter(ar, static_cast<CSplitterWnd&>(*pane));
            } else {
                ar.WriteUInt16(0);
                if (auto* view = qobject_cast<CMultiGraphView*>(pane))
                    view->Serialize(ar);
            }
        }
}

// Reads in the order of the writing overload. The record's counts drive the loops and the grid's
// counts only decide what is applied, because each stored number must be consumed to keep the
// stream in position.
void CMultiGraphFrame::SerializeSplitter(archive::Reader& ar, CSplitterWnd& splitter)
{
    const int rows = ar.ReadUInt16();
    for (int row = 0; row < rows; ++row) {
        const std::int32_t current = ar.ReadInt32();
        const std::int32_t minimum = ar.ReadInt32();
        // With three stored rows and a grid of two, the third pair of numbers is read and dropped.
        if (row < splitter.GetRowCount())
            splitter.SetRowInfo(row, current, minimum);
    }
    const int columns = ar.ReadUInt16();
    for (int column = 0; column < columns; ++column) {
        const std::int32_t current = ar.ReadInt32();
        const std::int32_t minimum = ar.ReadInt32();
        if (column < splitter.GetColumnCount())
            splitter.SetColumnInfo(column, current, minimum);
    }
    // Applied at this level before going down, so the inner grids divide up a pane that already
    // has its stored size.
    splitter.RecalcLayout();
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            QWidget* pane = splitter.GetPane(row, column);
            const std::uint16_t kind = ar.ReadUInt16();
            // A cell that is gone, or has changed between chart and nested grid, makes the rest of
            // the stream meaningless, so reading stops here. The sizes applied above stay.
            if (!pane || (kind == 1) != IsSplitterPane(pane))
                throw CArchiveException(CArchiveException::Cause::BadIndex);
            if (kind == 1)
                SerializeSplitter(ar, static_cast<CSplitterWnd&>(*pane));
            else if (auto* view = qobject_cast<CMultiGraphView*>(pane))
                view->Serialize(ar);
            else
                throw CArchiveException(CArchiveException::Cause::BadIndex);
        }
}

// Stores the layout of a named document as one row per frame name. It does not close the window
// itself; closeEvent goes on to do that.
void CMultiGraphFrame::SaveLayoutAndClose()
{
    CMultiChartDocument* document = Document();
    CDatabase* repository = RepositoryConnection();
    if (!document || !document->IsOpenedByName() || !repository || m_bLayoutSaved)
        return;
    // Set before the attempt, so a save that fails is not repeated within the same close.
    m_bLayoutSaved = true;
    try {
        archive::Writer writer;
        // The record is built in memory before the table is opened, so an error while collecting
        // it touches no row.
        SerializeLayout(writer);
        CX_CHART_VIEW_OPTIONS_Rec options(repository);
        options.SetViewFilter(document->GetMainFrameName().c_str(), 1, nullptr);
        options.Open(CRecordset::dynaset);
        // An existing row is edited and a missing one is added, and only a new row needs its key
        // fields filled in.
        if (options.IsEOF()) {
            options.AddNew();
            options.m_NameChartView = document->GetMainFrameName();
            options.m_TypeWnd = 1;
        } else {
            options.Edit();
        }
        options.m_Options = writer.Bytes();
        // Marks the field as changed, so that Update writes the bytes without relying on change
        // detection.
        options.SetFieldDirty(&options.m_Options);
        options.Update();
    } catch (const CDBException& e) {
        FatalDBError(e);
    } catch (const std::exception&) {
        // The layout is a convenience: a failed save loses nothing the user typed.
    }
}

void CMultiGraphFrame::closeEvent(QCloseEvent* event)
{
    // The layout is taken before the base class handles the event, while the panes and their sizes
    // still exist.
    SaveLayoutAndClose();
    CMDIChildFrameEx::closeEvent(event);
    // If the close is refused the window lives on and may be rearranged, so the next close must
    // save again.
    if (!event->isAccepted())
        m_bLayoutSaved = false;
}

void CMultiGraphFrame::RestorePlacement()
{
    if (!m_bPlacementRead)
        return;
    // Works on a copy, so the placement as read stays unchanged in m_placement.
    ui::WindowPlacement placement = m_placement;
    // The state of the currently active child window replaces the stored one: 3 if that window is
    // maximized, otherwise 5. A window saved as maximized therefore does not open so among normal
    // ones.
    if (QMdiArea* area = mdiArea())
        if (QMdiSubWindow* active = area->activeSubWindow())
            placement.showCmd = active->isMaximized() ? 3 : 5;
    ui::SetWindowPlacement(*this, placement);
}
