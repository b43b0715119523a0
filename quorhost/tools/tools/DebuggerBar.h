// The debugger's output bar, docked at the bottom of the main window: the statement trace as
// a tree of call levels with its stop points, what the interpreter holds now (variables,
// named queries, run-time procedures, cached objects) as lists the user frees entries from,
// and the single-step dialog.
#pragma once
#include <QDockWidget>
#include <QMenu>
#include <QPointer>
#include <QTreeWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFindReplaceDialog;
class QTabWidget;

namespace ui {
class CommandRouter;
}

namespace tools {

class CSingleStepDebugDlg;

// Commands of the panes and the trace tree.
enum DebuggerCommand : std::uint32_t {
    ID_PANE_REFRESH = 3979,
    ID_PANE_CLEAR_ALL = 9662,
    ID_PANE_DELETE = 4024,
    ID_PANE_INSERT = 4022,
    ID_TRACE_TOGGLE = 3883,
    ID_TRACE_SAVE_FILE = 3847,
    ID_TRACE_BREAKPOINT = 4023,
    ID_TRACE_FIND_BREAKPOINT = 3964,
    ID_TRACE_FIND = 57636,
    ID_TRACE_FIND_OBJECT = 3965,
    ID_TRACE_FIND_8009 = 3967,
    ID_TRACE_FIND_NEXT = 3966,
};

// Whether the single-step debugger holds a statement now (the panes then refuse changes).
bool StepWaiting();

// One trace line as the tree reads it: its depth (the blanks after the first '.') and the
// text it shows.
struct TraceLine
{
    int depth = 0;
    std::string text;
};
TraceLine ParseTraceLine(const std::string& line);
// The statement text of a line (after its third '|'); empty with fewer than three.
std::string TraceLineKey(const std::string& text);
// The script text a line gives the debugger window: "xEDIT{…}" for an object line, the
// statement and ';' for others, the text after the only '|'; false without a '|'.
bool TraceLineScript(const std::string& text, std::string& script);

// The base of the four list panes: report rows, one selection, commands on keys, a popup
// menu, double click and drag.
class CDebugListCtrl : public QTreeWidget
{
    Q_OBJECT

public:
    struct Column
    {
        std::uint32_t title;
        int width;
    };
    explicit CDebugListCtrl(QWidget* parent = nullptr);
    ~CDebugListCtrl() override;

    // The columns, then the rows.
    void Create();
    virtual std::vector<Column> GetColumns() const;
    virtual void Fill();
    virtual void ClearAll();
    virtual void DeleteCurrent();
    virtual void InsertIntoDebugger();
    // The statement that makes the row's entry again; false for none or a row below 0.
    virtual bool GetItemScript(int row, std::string& text) const;
    // Column 0 appends a row with that label; the others set the cell of the row.
    void SetCellText(int row, int column, const std::string& text);
    std::string CellText(int row, int column) const;
    int RowCount() const { return topLevelItemCount(); }
    // The selected and focused row, -1 when none.
    int CurrentRow() const;
    void SelectRow(int row);
    // A header click: ascending, then descending by the first column, and so on.
    void ToggleSort();
    ui::CommandRouter& Router() const { return *m_router; }
    // The popup menu's items as they are now (for the context menu and its tests).
    std::unique_ptr<QMenu> MakePopup();

protected:
    int SortOrder() const { return m_sort; }
    // After a row went: the row at the same place, or the last one.
    void SelectAfterDelete(int row);
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions actions) override;
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<ui::CommandRouter> m_router;
    int m_sort = 0;   // 0 none, 1 ascending, 2 descending
};

// The application's global variables.
class CDebugVarListCtrl : public CDebugListCtrl
{
    Q_OBJECT

public:
    using CDebugListCtrl::CDebugListCtrl;
    std::vector<Column> GetColumns() const override;
    void Fill() override;
    void ClearAll() override;
    void DeleteCurrent() override;
    bool GetItemScript(int row, std::string& text) const override;
};

// The named queries.
class CSelectListCtrl : public CDebugListCtrl
{
    Q_OBJECT

public:
    using CDebugListCtrl::CDebugListCtrl;
    std::vector<Column> GetColumns() const override;
    void Fill() override;
    void ClearAll() override;
    void DeleteCurrent() override;
    bool GetItemScript(int row, std::string& text) const override;
};

// The run-time procedures.
class CProcedureListCtrl : public CDebugListCtrl
{
    Q_OBJECT

public:
    using CDebugListCtrl::CDebugListCtrl;
    std::vector<Column> GetColumns() const override;
    void Fill() override;
    void ClearAll() override;
    void DeleteCurrent() override;
    bool GetItemScript(int row, std::string& text) const override;
};

// The cached repository objects, EXECUTE procedures first.
class CObjectListCtrl : public CDebugListCtrl
{
    Q_OBJECT

public:
    using CDebugListCtrl::CDebugListCtrl;
    std::vector<Column> GetColumns() const override;
    void Fill() override;
    void ClearAll() override;
    void DeleteCurrent() override;
    // Opens the row's object in the designer.
    void InsertIntoDebugger() override;
    bool GetItemScript(int row, std::string& text) const override;
    // Drops the row's object from the cache unless an open window uses it, with the
    // procedure variable of a dialog, menu or browser; false for a row without a name.
    bool DropCachedObject(int row);
};

// The trace as a tree: each call level one level deeper.
class CDebugWndTree : public QTreeWidget
{
    Q_OBJECT

public:
    explicit CDebugWndTree(QWidget* parent = nullptr);
    ~CDebugWndTree() override;

    // The tree from the application's trace lines; the first line holding the search text
    // ("8009" when none) is selected.
    void Rebuild();
    // Items from lines: a line at its own depth under the last item one level above it; a
    // line deeper than one level below the last goes one level below it.
    void AddTraceLines(const std::vector<std::string>& lines);
    // Selects the next item holding the search text after the selection; false (with a
    // beep when asked) when there is none.
    bool FindNext(bool beep);
    // The next stop point after `start` (null: from the top), marking the items walked.
    QTreeWidgetItem* FindBreakpoint(QTreeWidgetItem* start, bool beep);
    // Sets or removes the stop point of the selected line; with `clearAll` every stop point
    // goes and they are disarmed.
    void OnToggleBreakpoint(bool clearAll);
    void InsertIntoDebugger();
    // Asks, then empties the tree and the trace.
    void ClearAll();
    // Opens the find dialog (or brings it up) holding the text.
    void OpenFind(const std::string& text);
    CFindReplaceDialog* FindDialog() const;
    bool IsBreakpointItem(const QTreeWidgetItem* item) const;
    ui::CommandRouter& Router() const { return *m_router; }
    std::unique_ptr<QMenu> MakePopup();

    // The search state of the process: the text and its case.
    struct SearchState
    {
        std::string text;
        bool matchCase = false;
        bool wholeWord = false;
    };
    static SearchState& Search();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions actions) override;
    void hideEvent(QHideEvent* event) override;

private:
    void MarkItem(QTreeWidgetItem* item);
    bool TraceEmpty() const;

    std::unique_ptr<ui::CommandRouter> m_router;
    QIcon m_breakpointIcon;
};

// The bar: six tabs over the trace, the four panes and the step dialog.
class OutputControlBar : public QDockWidget
{
    Q_OBJECT

public:
    explicit OutputControlBar(QWidget* parent = nullptr);
    ~OutputControlBar() override;

    // Every pane filled again and the tree rebuilt.
    void RefreshPanes();
    // The step dialog's tab in front, when the bar is shown.
    void ActivateStepDebugTab();

    QTabWidget& Tabs() const { return *m_tabs; }
    CDebugWndTree& Tree() const { return *m_tree; }
    CDebugVarListCtrl& Variables() const { return *m_variables; }
    CSelectListCtrl& Queries() const { return *m_queries; }
    CProcedureListCtrl& Procedures() const { return *m_procedures; }
    CObjectListCtrl& Objects() const { return *m_objects; }
    CSingleStepDebugDlg& StepDialog() const { return *m_step; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTabWidget* m_tabs;
    CDebugWndTree* m_tree;
    CDebugVarListCtrl* m_variables;
    CSelectListCtrl* m_queries;
    CProcedureListCtrl* m_procedures;
    CObjectListCtrl* m_objects;
    CSingleStepDebugDlg* m_step;
};

}
