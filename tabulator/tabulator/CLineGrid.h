// The line grid: a table of styled cells shown by the controls registered under their ids,
// addressed by rows and columns counted from 1. Changes inside a batch (the update lock)
// are painted once at its end; value changes made through the grid are undoable commands
// of the transaction model it is given.
#pragma once
#include <tabulator/GridStyle.h>

#include <QPointer>
#include <QTableView>

#include <cstdint>
#include <memory>
#include <string>

class MvcTransactionModel;
class QMenu;

namespace ui {
class CommandRouter;
}

namespace tabulator {

class CLineGrid;

// How the cells of one control id are drawn and edited.
class CGridControl
{
public:
    explicit CGridControl(CLineGrid& grid) : m_grid(grid) {}
    virtual ~CGridControl();
    CGridControl(const CGridControl&) = delete;
    CGridControl& operator=(const CGridControl&) = delete;

    // The part of the cell that shows the text.
    virtual QRect GetCellRect(int row, int column, const QRect& rect) const;
    // Paints the cell's contents over its interior.
    virtual void Draw(QPainter& painter, const QRect& rect, int row, int column,
                      const CellStyle& style) const;
    // The window that edits the cell, or null for a control edited without one.
    virtual QWidget* CreateEditor(QWidget* parent, int row, int column, const CellStyle& style);
    virtual void SetEditorValue(QWidget& editor, const CellStyle& style) const;
    virtual std::string GetEditorValue(QWidget& editor) const;
    // Places the editor (and its children) in the cell's rectangle.
    virtual void OnInitChildren(QWidget& editor, int row, int column, const QRect& rect);
    // A click or Space on the cell that the control takes itself (a box ticked); true when
    // it was taken.
    virtual bool OnClick(int row, int column, const QRect& rect, const QPoint& point,
                         const CellStyle& style);
    virtual bool OnSpace(int row, int column, const CellStyle& style);
    // The selected item of a list control (the open editor's while one is open), or -1.
    virtual int GetCurrentSelection(int row, int column, const CellStyle& style) const;
    // The height the cell needs for its value at a width.
    virtual int CalcHeight(const CellStyle& style, int width) const;

protected:
    // The text colour of the cell, grey when it is disabled without a colour of its own.
    QColor TextColorOf(const CellStyle& style) const;
    void DrawText(QPainter& painter, const QRect& rect, const std::string& text,
                  const CellStyle& style, int flags) const;

    CLineGrid& m_grid;
};

class CLineGrid : public QTableView
{
    Q_OBJECT

public:
    explicit CLineGrid(QWidget* parent = nullptr);
    ~CLineGrid() override;

    int GetRowCount() const;
    int GetColCount() const;
    void SetRowCount(int rows);
    void SetColCount(int columns);

    // Applies the attributes the style sets to every cell of the range; false for a range
    // outside the grid. Changes are painted at once unless a batch is open.
    bool SetStyleRange(int top, int left, int bottom, int right, const CellStyle& style);
    bool SetStyleRowCol(int row, int column, const CellStyle& style);
    // Puts the style into the cell's data without painting: the next paint shows it.
    bool StoreStyleRowCol(int row, int column, const CellStyle& style);
    // The cell's style; false for a cell outside the grid.
    bool GetStyleRowCol(int row, int column, CellStyle& style) const;
    std::string GetValueRowCol(int row, int column) const;
    // Sets the value as the user would (logged for undo when undo is on); with `repaint`
    // the cell is painted at once.
    bool SetValueRange(int row, int column, const std::string& value, bool repaint = true);

    // Covers the range into one cell shown in its top-left cell.
    void SetCoveredCellsRowCol(int top, int left, int bottom, int right);
    void SetColWidth(int column, int width);
    int GetColWidth(int column) const;
    void SetRowHeight(int row, int height);
    int GetRowHeight(int row) const;
    // Widens the column to what the cell needs, covered cells included.
    void ResizeColWidthsToFit(int row, int column);
    // The height of every row together.
    int TotalRowHeight() const;
    static constexpr int DefaultRowHeight = 18;

    // Registers the control for its id; the grid owns it.
    void RegisterControl(std::uint32_t id, std::unique_ptr<CGridControl> control);
    CGridControl* GetRegisteredControl(std::uint32_t id) const;
    // The control that shows the cell.
    CGridControl& ControlOf(const CellStyle& style) const;

    // The current cell; false when there is none.
    bool GetCurrentCell(int& row, int& column) const;
    bool SetCurrentCell(int row, int column);
    bool IsCurrentCell(int row, int column) const;
    // The cell's rectangle in the viewport (covered cells as one).
    QRect CalcRectFromRowCol(int row, int column) const;
    // The editor open on the cell, or null.
    QWidget* ActiveEditor(int row, int column) const;
    // Ends an open editor, storing its value; false when it was refused.
    bool TransferCurrentCell();

    // The update lock: changes made while it is on are painted once when the last lock ends.
    void LockUpdate(bool lock);
    bool IsLockUpdate() const;
    // Value changes made through the grid go to the model while undo is on.
    void SetUndoModel(MvcTransactionModel* model);
    MvcTransactionModel* GetUndoModel() const;
    void EnableUndo(bool on) { m_undoEnabled = on; }
    bool IsUndoEnabled() const { return m_undoEnabled; }
    // The ground of the grid outside the cells (a system colour reference too).
    void SetBackgroundColor(COLORREF color);
    COLORREF GetBackgroundColor() const { return m_background; }
    // Lines between the cells: PenDot or PenSolid.
    void SetGridLineStyle(int style);
    int GetGridLineStyle() const { return m_gridLineStyle; }

    // The clipboard commands on the current cell.
    virtual bool CanCopy() const;
    virtual bool CanCut() const;
    virtual bool Copy();
    virtual bool Cut();
    virtual bool Paste();
    // The current cell's value becomes empty.
    virtual bool Clear();

    // The grid's command routing (the clipboard and the grid's own commands).
    ui::CommandRouter& Router() const;
    // Runs the router's update pass over the menu's items, sub-menus included: an item
    // whose command nobody handles is disabled when its id is below 0xF000.
    void UpdateMenuItems(QMenu& menu);

    // Opens a context menu of the resource chain at a screen point, its commands on the
    // grid's router; (-1, -1) means the keyboard asked: the point (5, 5) of `origin`.
    void TrackContextMenu(std::uint32_t menuId, QPoint screenPoint, QWidget* origin = nullptr);
    // The editor open on the current cell, or null.
    QWidget* CurrentEditor() const;

    // The grid hands its events to a derived grid through these; true when handled.
    virtual bool ProcessKeys(QKeyEvent& event);
    virtual bool OnLButtonDblClkRowCol(int row, int column, Qt::KeyboardModifiers modifiers);
    virtual bool OnClickedButtonRowCol(int row, int column);
    // An editor's value went into the cell.
    virtual bool OnEndEditing(int row, int column);
    virtual void OnMovedCurrentCell(int row, int column);
    // The clipboard's checks on the cell the text would come from or go to.
    virtual bool CutRange(int row, int column);
    virtual bool OnPasteFromClipboard(int row, int column);

signals:
    // The rows or their heights changed (once per batch).
    void LayoutChanged();

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    friend class GridDelegate;
    friend class CellValueCommand;
    friend class CGridControl;
    // The cell value as the grid stores it; logged for undo when asked.
    void ChangeValue(int row, int column, const std::string& value, bool log, bool repaint);
    void FitRowHeight(int row);
    void Changed(bool layout);
    void EditorOpened(QWidget* editor, int row, int column);
    void EditorClosed(QWidget* editor);

    struct Impl;
    std::unique_ptr<Impl> d;
    COLORREF m_background;
    int m_gridLineStyle = PenDot;
    bool m_undoEnabled = true;
};

// Hints off and the update lock for a scope: the changes in it are painted once.
class CGridBatch
{
public:
    explicit CGridBatch(CLineGrid& grid) : m_grid(grid) { m_grid.LockUpdate(true); }
    ~CGridBatch() { m_grid.LockUpdate(false); }
    CGridBatch(const CGridBatch&) = delete;
    CGridBatch& operator=(const CGridBatch&) = delete;

private:
    CLineGrid& m_grid;
};

// Undo off for a scope: changes the program makes (lines added, values written back) are
// no steps the user can take back.
class CGridUndoOff
{
public:
    explicit CGridUndoOff(CLineGrid& grid) : m_grid(grid), m_was(grid.IsUndoEnabled())
    {
        m_grid.EnableUndo(false);
    }
    ~CGridUndoOff() { m_grid.EnableUndo(m_was); }
    CGridUndoOff(const CGridUndoOff&) = delete;
    CGridUndoOff& operator=(const CGridUndoOff&) = delete;

private:
    CLineGrid& m_grid;
    bool m_was;
};

}
