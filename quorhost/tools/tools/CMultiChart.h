// The multi-chart window that XCHART opens: the document with the window's layouts and
// chart resources, the frame with its grid of splitters, and one chart view per cell.
#pragma once
#include "tools/CSpliterFrameResource.h"
#include "tools/CViewChartResource.h"
#include "tools/ChartWindows.h"

#include <quillset/CMDIChildFrameEx.h>
#include <ui/CommandHelp.h>
#include <ui/Documents.h>
#include <ui/WindowPlacement.h>

#include <QChartView>
#include <QSplitter>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFlatToolBar;
class CMultiGraphView;
class QMenu;
class QTimer;
class SRGraph;

namespace ui {
class CommandRouter;
}

namespace archive {
class Reader;
class Writer;
}

class CMultiChartDocument : public CDocument
{
    Q_OBJECT

public:
    CMultiChartDocument();
    ~CMultiChartDocument() override;

    virtual bool Activate(const char* name);
    bool OnNewDocument() override;
    void OnCloseDocument() override;
    // A document not opened by name keeps its own chart in its file.
    void Serialize(archive::Reader& ar) override;
    void Serialize(archive::Writer& ar) override;

    CSpliterFrameResource* GetFrameResource(const char* name) const;
    CViewChartResource* GetViewResource(const char* chartName) const;
    SRGraph* GetGraph(const char* chartName) const;
    void ApplyViewOptions(const char* chartName, bool changed);
    // The main frame's menu with the window's own (menu 334) after its first item, built
    // on first use and kept with the document; null while the main frame has no menu.
    QMenu* GetDefaultMenu();
    bool IsOpenedByName() const { return m_bOpenedByName; }
    const std::string& GetMainFrameName() const { return m_strMainFrameName; }
    CViewResourceMap& Charts() { return m_charts; }

private:
    CFrameResourceMap m_frames;
    CViewResourceMap m_charts;
    std::unique_ptr<SRGraph> m_ownChart;
    bool m_bOpenedByName = false;
    std::string m_strMainFrameName;
    std::unique_ptr<QMenu> m_menu;
};

// The view's commands (menu 334 and the context menu).
enum MultiChartCommand : std::uint32_t {
    ChartRefreshCommand = 3979,
    ChartZoomOutCommand = 53506,
    ChartAutoRefreshCommand = 3985,
    ChartSaveDibCommand = 53509,
    ChartSaveJpegCommand = 53510,
    ChartSettingsCommand = 53508,
    ChartSaveOnExitCommand = 3992,
    ChartDeleteOwnCommand = 3991,
    ChartSaveDefaultCommand = 3986,
    ChartDeleteDefaultCommand = 3990,
    ChartPrintCommand = 57607,
    ChartCloseCommand = 57602,
    ChartCloseWindowCommand = 3944,
};

// The commands of a view, in its menu's order.
inline constexpr std::uint32_t ChartViewCommands[] = {
    ChartRefreshCommand,      ChartZoomOutCommand,    ChartAutoRefreshCommand,
    ChartSaveDibCommand,      ChartSaveJpegCommand,   ChartSettingsCommand,
    ChartSaveOnExitCommand,   ChartDeleteOwnCommand,  ChartSaveDefaultCommand,
    ChartDeleteDefaultCommand, ChartPrintCommand,     ChartCloseCommand,
};

class CMultiGraphView : public QChartView, public IChartResourceView
{
    Q_OBJECT

public:
    explicit CMultiGraphView(CMultiChartDocument& document, QWidget* parent = nullptr);
    ~CMultiGraphView() override;

    // Reloads the chart's data and draws it.
    void OnUpdate();
    void RedrawChart() override;
    CViewChartResource* GetViewResource() const;
    SRGraph* GetGraph() const;
    void SetRefreshInterval(int seconds, bool start);
    // The automatic refresh: stops a running timer, else starts one when it may run.
    void ToggleTimer();
    bool IsTimerRunning() const;
    int TimerInterval() const;
    bool IsFailed() const { return m_bFailed; }
    void SetChartName(const std::string& name) { m_strChartName = name; }
    const std::string& GetChartName() const { return m_strChartName; }
    CMultiChartDocument& Document() const { return m_document; }

    // The view's part of the layout record.
    void Serialize(archive::Writer& ar) const;
    void Serialize(archive::Reader& ar);

    // Commands: whether one is enabled (and checked), and running it.
    bool IsCommandEnabled(std::uint32_t command, bool* checked = nullptr) const;
    void OnCommand(std::uint32_t command);
    // The files of the save and print commands; false when nothing was written.
    bool SaveToFileAsDib(const QString& path);
    bool SaveToFileAsJpeg(const QString& path);
    bool PrintToFile(const QString& path);
    // The tip text shown for the point.
    void ShowPointTip(int index, int group);
    const QString& LastTip() const { return m_lastTip; }
    // The settings dialog, for a caller that drives it; run modally by the command.
    bool RunSettings();
    // The view's commands with their update handlers (the frame routes its own to them).
    ui::CommandRouter& Router() const { return *m_router; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The view clicked or focused becomes its frame's active view.
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool SaveCommand(bool forEveryone);
    void MakeActive();

    CMultiChartDocument& m_document;
    std::unique_ptr<ui::CommandRouter> m_router;
    bool m_bFailed = false;
    QTimer* m_timer = nullptr;
    std::int32_t m_nSeconds = 0;
    std::string m_strChartName;
    QString m_lastTip;
};

// A static grid of panes: a vertical splitter of row splitters whose column handles move
// together, so the grid keeps its columns.
class CSplitterWnd : public QSplitter
{
    Q_OBJECT

public:
    CSplitterWnd(int rows, int columns, QWidget* parent = nullptr);

    int GetRowCount() const { return count(); }
    int GetColumnCount() const { return m_columns; }
    QSplitter* Row(int row) const;
    QWidget* GetPane(int row, int column) const;
    void SetPane(int row, int column, QWidget* pane);
    void GetRowInfo(int row, int& current, int& minimum) const;
    void GetColumnInfo(int column, int& current, int& minimum) const;
    void SetRowInfo(int row, int current, int minimum);
    void SetColumnInfo(int column, int current, int minimum);
    // Applies the row and column sizes set since.
    void RecalcLayout();

private:
    void KeepColumnsInStep(QSplitter* moved);

    int m_columns;
    std::vector<int> m_rowSizes, m_columnSizes, m_rowMinimums, m_columnMinimums;
    bool m_inStep = false;
};

class CMultiGraphFrame : public CMDIChildFrameEx, public ui::ICommandHelp
{
    Q_OBJECT

public:
    explicit CMultiGraphFrame(QWidget* parent = nullptr);
    ~CMultiGraphFrame() override;

    bool OnCreate() override;
    // In terminal mode the frame fills the document area.
    void ActivateFrame(int show = -1) override;
    // The help context of the active view's chart: its help id plus 0x20000; 0 without an
    // active view.
    std::uint32_t OnCommandHelp() const override;
    // The view the window's menu and keys act on: the one last clicked or focused.
    CMultiGraphView* ActiveChartView() const;
    // The terminal mode's tool bar; null in other modes.
    CFlatToolBar* TerminalToolBar() const { return m_toolBar; }
    // Builds the grid of layout `name` (null: the main one) in `parent`; null on failure.
    CSplitterWnd* CreateSplitterGrid(const char* frameName, QWidget* parent, int width,
                                     int height);
    void LoadLayout(const CSpliterFrameResource& layout);
    virtual void SerializeLayout(archive::Writer& ar);
    virtual void SerializeLayout(archive::Reader& ar);
    void SaveLayoutAndClose();
    void RestorePlacement();

    const std::vector<CSplitterWnd*>& Splitters() const { return m_splitters; }
    // The views of the frame, the grid's row by row.
    std::vector<CMultiGraphView*> Views() const;
    CMultiChartDocument* Document() const;
    bool IsSplitterPane(QWidget* pane) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CMultiGraphView* MakeView(const CSpliterItemWnd& cell, QWidget* parent);
    bool CreateTerminalToolBar();
    void SerializeSplitter(archive::Writer& ar, CSplitterWnd& splitter);
    void SerializeSplitter(archive::Reader& ar, CSplitterWnd& splitter);

    std::vector<CSplitterWnd*> m_splitters;
    CFlatToolBar* m_toolBar = nullptr;
    CMultiGraphView* m_singleView = nullptr;
    ui::WindowPlacement m_placement;
    bool m_bPlacementRead = false;
    bool m_bLayoutSaved = false;
};

// The template of the multi-chart window; opens a window on a layout's name.
class CMultiChartTemplate : public CDocTemplate
{
public:
    CMultiChartTemplate();
    // Opens the window of the layout; null after the failure was shown.
    CMultiChartDocument* OpenChartFrame(const char* name);
    // The request's text names the layout (the chart window's open path); without one a
    // document with its own chart opens.
    CDocument* OpenDocumentFile(const char* path, bool makeVisible = true) override;
};
