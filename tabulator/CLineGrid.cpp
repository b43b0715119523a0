// The line grid on QTableView: the cells' styles live in the grid, a delegate paints and
// edits each cell through the control registered for its id.
#include "tabulator/CLineGrid.h"

#include "GridControls_p.h"

#include <quillset/MvcTransactionModel.h>

#include <ui/CommandRouter.h>
#include <ui/DialogUnits.h>
#include <ui/MenuResources.h>
#include <ui/QtText.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace tabulator {

// One value change, undone and done again on its grid while the grid lives.
class CellValueCommand : public MvcCommand
{
public:
    // Row and column count from 1, as ChangeValue takes them. The command keeps the two texts
    // alone, so undoing a value leaves the rest of the cell's style as it is.
    CellValueCommand(CLineGrid& grid, int row, int column, std::string before, std::string after)
        : m_grid(&grid), m_row(row), m_column(column), m_before(std::move(before)),
          m_after(std::move(after))
    {
    }
    void Unexecute() override
    {
        // Logging is off here and in Execute: with it on, undoing a change would itself be
        // recorded as a new change.
        if (m_grid)
            m_grid->ChangeValue(m_row, m_column, m_before, false, true);
    }
    void Execute() override
    {
        if (m_grid)
            m_grid->ChangeValue(m_row, m_column, m_after, false, true);
    }

private:
    // The pointer becomes null when the grid is destroyed, so a command still held by the undo
    // model then does nothing.
    QPointer<CLineGrid> m_grid;
    int m_row;
    int m_column;
    std::string m_before;
    std::string m_after;
};

namespace {

// The grid's cells as Qt's model sees them: counts and texts; the styles stay in the grid.
class GridModel : public QAbstractTableModel
{
public:
    // The model keeps references to the grid's own storage, not copies. A change in the number of
    // rows or columns therefore has to happen between the matching Begin and End calls, or the
    // view works with stale counts.
    explicit GridModel(std::vector<std::vector<CellStyle>>& cells, int& columns)
        : m_cells(cells), m_columns(columns)
    {
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A valid parent has no children: this is a flat table, and Qt asks for the children of
        // cells too.
        return parent.isValid() ? 0 : static_cast<int>(m_cells.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : m_columns;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Colours and fonts are not offered as roles, because the delegate paints from the cell's
        // style.
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return ui::ToQString(m_cells[index.row()][index.column()].GetValue());
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        const CellStyle& style = m_cells[index.row()][index.column()];
        Qt::ItemFlags flags = Qt::ItemIsSelectable;
        // mousePressEvent and moveCursor go by the enabled flag to keep the current cell off
        // disabled ones. A read-only cell still counts as editable here; createEditor is what
        // refuses it.
        if (style.GetEnabled())
            flags |= Qt::ItemIsEnabled | Qt::ItemIsEditable;
        return flags;
    }
    // First and last are 0-based and inclusive. Qt wants this call before the cells change and
    // EndRows with the same direction after it.
    void BeginRows(int first, int last, bool insert)
    {
        if (insert)
            beginInsertRows({}, first, last);
        else
            beginRemoveRows({}, first, last);
    }
    void EndRows(bool insert)
    {
        if (insert)
            endInsertRows();
        else
            endRemoveRows();
    }
    // Columns go through a full model reset, so the view drops its current cell and not just the
    // columns that changed.
    void BeginColumns() { beginResetModel(); }
    void EndColumns() { endResetModel(); }

private:
    std::vector<std::vector<CellStyle>>& m_cells;
    int& m_columns;
};

}

// Paints and edits every cell through its control.
class GridDelegate : public QStyledItemDelegate
{
public:
    explicit GridDelegate(CLineGrid& grid) : QStyledItemDelegate(&grid), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        CellStyle style;
        // Qt's indexes count from 0, the grid's rows and columns from 1; the delegate converts at
        // each entry.
        const int row = index.row() + 1;
        const int column = index.column() + 1;
        m_grid.GetStyleRowCol(row, column, style);
        const QRect rect = option.rect;
        // The controls and DrawEdges change the painter's font and pen; the saved state keeps that
        // from reaching the next cell.
        painter->save();
        painter->fillRect(rect, ui::ToQColor(ResolveColor(
                                    style.interior.value_or(SystemColorRef(COLOR_WINDOW)))));
        painter->setFont(m_grid.font());
        // Background, content, edges, in that order: the lines must come last or the content could
        // cover them.
        m_grid.ControlOf(style).Draw(*painter, rect, row, column, style);
        DrawEdges(*painter, rect, style);
        painter->restore();
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override
    {
        CellStyle style;
        const int row = index.row() + 1;
        const int column = index.column() + 1;
        // A null result tells the view to open no editor. This is where read-only cells are held
        // back, since their flags allow editing.
        if (!m_grid.GetStyleRowCol(row, column, style) || style.GetReadOnly() ||
            !style.GetEnabled())
            return nullptr;
        QWidget* editor = m_grid.ControlOf(style).CreateEditor(parent, row, column, style);
        // A control may offer no editor. The grid records an editor only when there is one, so
        // that ActiveEditor can later find it by its cell.
        if (editor) {
            editor->setFont(m_grid.font());
            m_grid.EditorOpened(editor, row, column);
        }
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        CellStyle style;
        if (m_grid.GetStyleRowCol(index.row() + 1, index.column() + 1, style))
            m_grid.ControlOf(style).SetEditorValue(*editor, style);
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        CellStyle style;
        const int row = index.row() + 1;
        const int column = index.column() + 1;
        if (!m_grid.GetStyleRowCol(row, column, style))
            return;
        // The style is a copy taken before the change, so it still has the old value. An unchanged
        // text leaves no undo entry, but OnEndEditing runs either way.
        const std::string value = m_grid.ControlOf(style).GetEditorValue(*editor);
        if (value != style.GetValue())
            m_grid.ChangeValue(row, column, value, true, true);
        m_grid.OnEndEditing(row, column);
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override
    {
        CellStyle style;
        m_grid.GetStyleRowCol(index.row() + 1, index.column() + 1, style);
        // The control places its editor itself, so it can use less than the whole cell or leave
        // room for its own parts.
        m_grid.ControlOf(style).OnInitChildren(*editor, index.row() + 1, index.column() + 1,
                                               option.rect);
    }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        // The grid forgets the editor first, because Qt deletes it later and ActiveEditor must not
        // hand it out in between.
        m_grid.EditorClosed(editor);
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    bool editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        // Only the release of the left button reaches the control's OnClick; its result tells the
        // view whether the click was used up.
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        CellStyle style;
        const int row = index.row() + 1;
        const int column = index.column() + 1;
        if (!m_grid.GetStyleRowCol(row, column, style))
            return false;
        return m_grid.ControlOf(style).OnClick(row, column, option.rect,
                                               mouse->position().toPoint(), style);
    }

protected:
    // The grid hears Enter and double clicks in an editor before the editor does: Enter
    // runs the grid's keys, a double click the grid's double click.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* editor = qobject_cast<QWidget*>(object);
        // Events of other objects, or of an editor the grid no longer records, take Qt's usual
        // path.
        if (editor && editor == m_grid.CurrentEditor()) {
            if (event->type() == QEvent::KeyPress) {
                auto* key = static_cast<QKeyEvent*>(event);
                if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                    // The typed text is committed first, so that ProcessKeys finds it in the cell.
                    // If the grid does not use the key, it goes on to the base class.
                    emit commitData(editor);
                    if (m_grid.ProcessKeys(*key))
                        return true;
                }
                // Up and down leave the cell, as in the grid itself; a list keeps them.
                if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) &&
                    !qobject_cast<QComboBox*>(editor)) {
                    // The grid's keyPressEvent gets the key and, unless ProcessKeys takes it,
                    // passes it to the view, which asks moveCursor for the next cell.
                    QCoreApplication::sendEvent(&m_grid, key);
                    return true;
                }
            } else if (event->type() == QEvent::MouseButtonDblClick) {
                auto* mouse = static_cast<QMouseEvent*>(event);
                int row = 0;
                int column = 0;
                if (m_grid.GetCurrentCell(row, column)) {
                    // Here too the handler must see the typed text. The event ends here whatever
                    // the handler returns, so the editor does not act on the double click.
                    emit commitData(editor);
                    m_grid.OnLButtonDblClkRowCol(row, column, mouse->modifiers());
                    return true;
                }
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    // A border set in the style takes precedence over the grid line. Grid lines are drawn at the
    // right and bottom only, so neighbours do not draw their common line twice: between columns 1
    // and 2 it belongs to column 1, unless column 2 has a left border of its own.
    void DrawEdges(QPainter& painter, const QRect& rect, const CellStyle& style) const
    {
        const QColor gridColor = ui::ToQColor(GetSysColor(COLOR_BTNSHADOW));
        // Gives false when the edge has no line, either because nothing is set for it or because
        // its style is PenNull.
        const auto edgePen = [&](BorderEdge edge, bool gridLine, QPen& pen) {
            BorderPen border;
            if (style.borders[edge])
                border = *style.borders[edge];
            else if (gridLine)
                return MakePen(m_grid.GetGridLineStyle(), gridColor, pen);
            else
                return false;
            return MakePen(border.style, ui::ToQColor(ResolveColor(border.color)), pen);
        };
        // QRect's right and bottom are the last pixels inside: a cell at x = 0 with width 50 has
        // its right line at x = 49, so a cell never paints into its neighbour.
        const QPoint topLeft = rect.topLeft();
        const QPoint topRight = rect.topRight();
        const QPoint bottomLeft = rect.bottomLeft();
        const QPoint bottomRight = rect.bottomRight();
        QPen pen;
        // Left and top come after right and bottom, so their colour wins in the corners they
        // share.
        if (edgePen(BorderRight, true, pen))
            painter.setPen(pen), painter.drawLine(topRight, bottomRight);
        if (edgePen(BorderBottom, true, pen))
            painter.setPen(pen), painter.drawLine(bottomLeft, bottomRight);
        if (edgePen(BorderLeft, false, pen))
            painter.setPen(pen), painter.drawLine(topLeft, bottomLeft);
        if (edgePen(BorderTop, false, pen))
            painter.setPen(pen), painter.drawLine(topLeft, topRight);
    }

    static bool MakePen(int style, const QColor& color, QPen& pen)
    {
        if (style == PenNull)
            return false;
        // Width 0 gives a pen that is one pixel wide at any scale. A style other than dot and dash
        // is drawn solid.
        pen = QPen(color, 0, style == PenDot ? Qt::DotLine
                             : style == PenDash ? Qt::DashLine : Qt::SolidLine);
        return true;
    }

    CLineGrid& m_grid;
};

// Three things must stay in step: each row in cells has exactly columns entries, and
// minimumHeights has one entry per row. SetRowCount and SetColCount see to that.
struct CLineGrid::Impl
{
    // Indexed from 0, so the cell the grid calls (1, 1) is cells[0][0].
    std::vector<std::vector<CellStyle>> cells;
    // Kept apart from the cells so that a grid without rows still knows its columns.
    int columns = 0;
    GridModel* model = nullptr;
    GridDelegate* delegate = nullptr;
    // The height each row goes back to when no auto-size cell needs more; see FitRowHeight.
    std::vector<int> minimumHeights;
    // Covered ranges, 0-based: top, left, bottom, right.
    std::vector<std::array<int, 4>> covered;
    std::map<std::uint32_t, std::unique_ptr<CGridControl>> controls;
    // Serves the cells whose control id has nothing registered.
    std::unique_ptr<CGridControl> plainEdit;
    // Counts nested LockUpdate calls; painting resumes when it is back at 0.
    int lockDepth = 0;
    // Remembers a layout change made under the lock, so that the last unlock can announce it once.
    bool layoutDirty = false;
    // Not owned, and null while no undo model is set; ChangeValue then logs nothing.
    MvcTransactionModel* undo = nullptr;
    std::unique_ptr<ui::CommandRouter> router;
    // Becomes null by itself when Qt deletes the editor. The row and column below mean something
    // only while it is set.
    QPointer<QWidget> editor;
    int editRow = 0;
    int editColumn = 0;

    // The range check for 1-based cells. The methods that index cells directly rely on it having
    // been made, by themselves or by their caller.
    bool Contains(int row, int column) const
    {
        return row >= 1 && column >= 1 && row <= static_cast<int>(cells.size()) &&
               column <= columns;
    }
};

CLineGrid::CLineGrid(QWidget* parent)
    : QTableView(parent), d(std::make_unique<Impl>()),
      m_background(SystemColorRef(COLOR_WINDOW))
{
    // The model binds to members of d, so d has to exist by now; the initialiser list creates it.
    d->model = new GridModel(d->cells, d->columns);
    d->model->setParent(this);
    setModel(d->model);
    d->delegate = new GridDelegate(*this);
    setItemDelegate(d->delegate);
    // ControlOf dereferences this fallback without a check, so it must be set before a cell is
    // painted or measured.
    d->plainEdit = MakePlainEdit(*this);
    RegisterControl(ControlStatic, MakeStaticText(*this));
    RegisterControl(ControlMaskEdit, MakeMaskEdit(*this));
    RegisterControl(ControlCheckBox3d, MakeCheckBox(*this));
    RegisterControl(ControlDropDownList, MakeDropDownList(*this));
    d->router = std::make_unique<ui::CommandRouter>(*this);
    setFont(ui::DialogFont());
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Fixed keeps the user from dragging rows; their heights come from SetRowHeight and
    // FitRowHeight.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Without this the style's own minimum would override smaller heights. The columns get the
    // same treatment below.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(DefaultRowHeight);
    horizontalHeader()->setMinimumSectionSize(1);
    // The delegate draws the lines itself, so Qt's grid would double them.
    setShowGrid(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    // With CurrentChanged an editor opens as soon as a cell becomes current. A click on the cell
    // that is already current changes nothing, so mousePressEvent handles that case.
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(false);
    setWordWrap(false);
}

CLineGrid::~CLineGrid()
{
    // The delegate watches the editors, which go with the viewport after the grid's
    // state: it goes first.
    setItemDelegate(nullptr);
    delete d->delegate;
    d->delegate = nullptr;
}

QWidget* CLineGrid::CurrentEditor() const
{
    return d->editor;
}

int CLineGrid::GetRowCount() const
{
    return static_cast<int>(d->cells.size());
}

int CLineGrid::GetColCount() const
{
    return d->columns;
}

void CLineGrid::SetRowCount(int rows)
{
    // A negative count is taken as 0.
    rows = std::max(rows, 0);
    const int old = GetRowCount();
    if (rows == old)
        return;
    const bool insert = rows > old;
    // Going from 3 rows to 5 announces the insertion of rows 3 to 4; going from 5 to 3 announces
    // the removal of the same rows 3 to 4, both 0-based.
    d->model->BeginRows(insert ? old : rows, insert ? rows - 1 : old - 1, insert);
    d->cells.resize(rows, std::vector<CellStyle>(d->columns));
    d->minimumHeights.resize(rows, DefaultRowHeight);
    d->model->EndRows(insert);
    // Runs only when the grid grows, and after EndRows, because the header has no sections for the
    // new rows before that.
    for (int row = old; row < rows; ++row)
        verticalHeader()->resizeSection(row, DefaultRowHeight);
    Changed(true);
}

void CLineGrid::SetColCount(int columns)
{
    columns = std::max(columns, 0);
    // There is no early return for an equal count, so a call with the present number of columns
    // still resets the model.
    d->model->BeginColumns();
    d->columns = columns;
    // The cells on the left keep their styles; those past the new count are dropped.
    for (auto& row : d->cells)
        row.resize(columns);
    d->model->EndColumns();
    Changed(true);
}

bool CLineGrid::SetStyleRange(int top, int left, int bottom, int right, const CellStyle& style)
{
    // Both corners are checked before the first cell is touched, so a refused range changes
    // nothing.
    if (!d->Contains(top, left) || !d->Contains(bottom, right) || top > bottom || left > right)
        return false;
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            d->cells[row - 1][column - 1].ChangeStyle(style);
            // An editor open on the cell must get the new value as well. Otherwise it would go on
            // showing the old one, and its commit would write that back.
            if (QWidget* editor = ActiveEditor(row, column))
                ControlOf(d->cells[row - 1][column - 1])
                    .SetEditorValue(*editor, d->cells[row - 1][column - 1]);
        }
        // Once per row, after its last cell, because the height depends on the whole row.
        FitRowHeight(row);
    }
    Changed(false);
    return true;
}

bool CLineGrid::SetStyleRowCol(int row, int column, const CellStyle& style)
{
    return SetStyleRange(row, column, row, column, style);
}

// Changes the cell and nothing else: no repaint, no row fitting, no refresh of an open editor. A
// caller that needs those uses SetStyleRowCol.
bool CLineGrid::StoreStyleRowCol(int row, int column, const CellStyle& style)
{
    if (!d->Contains(row, column))
        return false;
    d->cells[row - 1][column - 1].ChangeStyle(style);
    return true;
}

// Gives a copy, so changing it does not change the cell. Outside the grid the argument is left as
// it was, which the painting code uses to fall back to a default style.
bool CLineGrid::GetStyleRowCol(int row, int column, CellStyle& style) const
{
    if (!d->Contains(row, column))
        return false;
    style = d->cells[row - 1][column - 1];
    return true;
}

// A cell outside the grid reads as empty, just like a cell without text.
std::string CLineGrid::GetValueRowCol(int row, int column) const
{
    return d->Contains(row, column) ? d->cells[row - 1][column - 1].GetValue() : std::string();
}

// The range-checked way to change a value from outside; the change can be undone.
bool CLineGrid::SetValueRange(int row, int column, const std::string& value, bool repaint)
{
    if (!d->Contains(row, column))
        return false;
    ChangeValue(row, column, value, true, repaint);
    return true;
}

// All value changes, from editors, clipboard and undo, come through here. The cell is not checked,
// so callers must pass one inside the grid. Undo and redo pass log as false.
void CLineGrid::ChangeValue(int row, int column, const std::string& value, bool log, bool repaint)
{
    CellStyle& cell = d->cells[row - 1][column - 1];
    std::string before = cell.GetValue();
    cell.value = value;
    // Keeps an open editor in step, so that its next commit does not bring the old text back.
    if (QWidget* editor = ActiveEditor(row, column))
        ControlOf(cell).SetEditorValue(*editor, cell);
    // Writing the same text again leaves no undo step.
    if (log && m_undoEnabled && d->undo && before != value)
        d->undo->Log(std::make_unique<CellValueCommand>(*this, row, column, std::move(before),
                                                        value));
    FitRowHeight(row);
    // Under a lock nothing is repainted here; the last unlock repaints the whole viewport.
    if (repaint && d->lockDepth == 0)
        viewport()->update(CalcRectFromRowCol(row, column));
}

void CLineGrid::SetCoveredCellsRowCol(int top, int left, int bottom, int right)
{
    if (!d->Contains(top, left) || !d->Contains(bottom, right))
        return;
    // The 0-based copy serves moveCursor and ResizeColWidthsToFit. For (2, 1) to (2, 3) it is {1,
    // 0, 1, 2}, while setSpan gets start (1, 0) and the counts 1 and 3.
    d->covered.push_back({top - 1, left - 1, bottom - 1, right - 1});
    setSpan(top - 1, left - 1, bottom - top + 1, right - left + 1);
    Changed(false);
}

void CLineGrid::SetColWidth(int column, int width)
{
    // A negative width becomes 0 and an unknown column is ignored. LayoutChanged is not emitted
    // from here.
    if (column >= 1 && column <= d->columns)
        horizontalHeader()->resizeSection(column - 1, std::max(width, 0));
}

int CLineGrid::GetColWidth(int column) const
{
    return column >= 1 && column <= d->columns ? horizontalHeader()->sectionSize(column - 1) : 0;
}

void CLineGrid::SetRowHeight(int row, int height)
{
    if (row < 1 || row > GetRowCount())
        return;
    // The height is stored as the row's minimum before FitRowHeight reads it, so an auto-size cell
    // may still make the row taller than asked.
    d->minimumHeights[row - 1] = height;
    verticalHeader()->resizeSection(row - 1, height);
    FitRowHeight(row);
    Changed(true);
}

int CLineGrid::GetRowHeight(int row) const
{
    return row >= 1 && row <= GetRowCount() ? verticalHeader()->sectionSize(row - 1) : 0;
}

// Only widens: a column that is already wide enough keeps its width.
void CLineGrid::ResizeColWidthsToFit(int row, int column)
{
    CellStyle style;
    if (!GetStyleRowCol(row, column, style))
        return;
    const QFontMetrics metrics(font());
    int needed = metrics.horizontalAdvance(ui::ToQString(style.GetValue())) + 6;
    // A check box is measured by its choiceList text instead of its value.
    if (style.GetControl() == ControlCheckBox3d)
        needed = metrics.horizontalAdvance(ui::ToQString(style.choiceList.value_or(""))) + 24;
    // A covered range shares the width it needs among its columns.
    int covered = 1;
    // Only a range that starts in this column counts; a cell in the middle of a range is treated
    // as a single column.
    for (const auto& range : d->covered)
        if (range[0] <= row - 1 && row - 1 <= range[2] && range[1] == column - 1)
            covered = range[3] - range[1] + 1;
    int have = 0;
    for (int at = column; at < column + covered; ++at)
        have += GetColWidth(at);
    // The last column of the range takes all that is missing. With three columns of 50 and 180
    // needed, have is 150 and the third column grows to 80.
    if (needed > have)
        SetColWidth(column + covered - 1, GetColWidth(column + covered - 1) + needed - have);
}

int CLineGrid::TotalRowHeight() const
{
    int total = 0;
    for (int row = 0; row < GetRowCount(); ++row)
        total += verticalHeader()->sectionSize(row);
    return total;
}

// The height is the larger of the row's minimum and what its auto-size cells need. With a minimum
// of 20 and cells needing 34 and 28 it is 34; if the first cell then needs only 16, the row
// shrinks to 28.
void CLineGrid::FitRowHeight(int row)
{
    if (row < 1 || row > GetRowCount())
        return;
    int height = d->minimumHeights[row - 1];
    for (int column = 1; column <= d->columns; ++column) {
        const CellStyle& style = d->cells[row - 1][column - 1];
        if (style.autoSize.value_or(false))
            height = std::max(height, ControlOf(style).CalcHeight(style, GetColWidth(column)));
    }
    // Only a real difference is announced, so a value change that leaves the height alone does not
    // set off LayoutChanged.
    if (height != verticalHeader()->sectionSize(row - 1)) {
        verticalHeader()->resizeSection(row - 1, height);
        Changed(true);
    }
}

// The grid owns the control. Registering an id again destroys the control it had, so pointers from
// GetRegisteredControl do not outlast that.
void CLineGrid::RegisterControl(std::uint32_t id, std::unique_ptr<CGridControl> control)
{
    d->controls[id] = std::move(control);
}

CGridControl* CLineGrid::GetRegisteredControl(std::uint32_t id) const
{
    const auto found = d->controls.find(id);
    return found == d->controls.end() ? nullptr : found->second.get();
}

// Always gives a control, falling back to the plain edit, so callers need no null check.
CGridControl& CLineGrid::ControlOf(const CellStyle& style) const
{
    CGridControl* control = GetRegisteredControl(style.GetControl());
    return control ? *control : *d->plainEdit;
}

// Row and column are set only when the result is true.
bool CLineGrid::GetCurrentCell(int& row, int& column) const
{
    const QModelIndex index = currentIndex();
    if (!index.isValid())
        return false;
    row = index.row() + 1;
    column = index.column() + 1;
    return true;
}

bool CLineGrid::SetCurrentCell(int row, int column)
{
    if (!d->Contains(row, column))
        return false;
    const QModelIndex index = d->model->index(row - 1, column - 1);
    // Leads to currentChanged and from there to OnMovedCurrentCell, so that hook runs before this
    // method returns if the cell really changes.
    setCurrentIndex(index);
    scrollTo(index);
    return true;
}

bool CLineGrid::IsCurrentCell(int row, int column) const
{
    int currentRow = 0;
    int currentColumn = 0;
    return GetCurrentCell(currentRow, currentColumn) && currentRow == row &&
           currentColumn == column;
}

// In viewport coordinates, and empty for a cell outside the grid.
QRect CLineGrid::CalcRectFromRowCol(int row, int column) const
{
    if (!d->Contains(row, column))
        return {};
    return visualRect(d->model->index(row - 1, column - 1));
}

QWidget* CLineGrid::ActiveEditor(int row, int column) const
{
    if (d->editor && d->editRow == row && d->editColumn == column)
        return d->editor;
    return nullptr;
}

bool CLineGrid::TransferCurrentCell()
{
    if (!d->editor)
        return true;
    QWidget* editor = d->editor;
    // Commit comes before close: it is what runs setModelData and stores the typed text, and
    // NoHint then closes the editor without moving to another cell.
    emit d->delegate->commitData(editor);
    emit d->delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

void CLineGrid::EditorOpened(QWidget* editor, int row, int column)
{
    d->editor = editor;
    d->editRow = row;
    d->editColumn = column;
}

void CLineGrid::EditorClosed(QWidget* editor)
{
    // Compared first, because an older editor may be destroyed when a newer one is already
    // recorded; that one must not be forgotten.
    if (d->editor == editor)
        d->editor = nullptr;
}

// Locks nest. After two calls with true, the first false only lowers the count, and the second
// turns painting on again.
void CLineGrid::LockUpdate(bool lock)
{
    if (lock) {
        if (d->lockDepth++ == 0)
            viewport()->setUpdatesEnabled(false);
        return;
    }
    // An unlock without a lock is ignored; the test for 0 comes first, so the count cannot go
    // negative.
    if (d->lockDepth == 0 || --d->lockDepth > 0)
        return;
    viewport()->setUpdatesEnabled(true);
    viewport()->update();
    if (d->layoutDirty) {
        // Cleared before the signal, so that a slot which locks and unlocks the grid again does
        // not set off the same announcement.
        d->layoutDirty = false;
        emit LayoutChanged();
    }
}

bool CLineGrid::IsLockUpdate() const
{
    return d->lockDepth > 0;
}

// Under a lock only the need for LayoutChanged is kept, since the last unlock repaints everything
// anyway.
void CLineGrid::Changed(bool layout)
{
    if (d->lockDepth > 0) {
        d->layoutDirty = d->layoutDirty || layout;
        return;
    }
    viewport()->update();
    if (layout)
        emit LayoutChanged();
}

void CLineGrid::SetUndoModel(MvcTransactionModel* model)
{
    d->undo = model;
}

MvcTransactionModel* CLineGrid::GetUndoModel() const
{
    return d->undo;
}

void CLineGrid::SetBackgroundColor(COLORREF color)
{
    m_background = color;
    Changed(false);
}

void CLineGrid::SetGridLineStyle(int style)
{
    m_gridLineStyle = style;
    Changed(false);
}

// A current cell is enough, even a read-only one; cutting, pasting and clearing also need it to be
// writable.
bool CLineGrid::CanCopy() const
{
    int row = 0;
    int column = 0;
    return GetCurrentCell(row, column);
}

bool CLineGrid::CanCut() const
{
    int row = 0;
    int column = 0;
    if (!GetCurrentCell(row, column))
        return false;
    const CellStyle& style = d->cells[row - 1][column - 1];
    return style.GetEnabled() && !style.GetReadOnly();
}

bool CLineGrid::Copy()
{
    int row = 0;
    int column = 0;
    if (!GetCurrentCell(row, column))
        return false;
    // Closes an open editor first, so that the clipboard gets the text just typed and not the one
    // before it.
    TransferCurrentCell();
    QApplication::clipboard()->setText(ui::ToQString(GetValueRowCol(row, column)));
    return true;
}

bool CLineGrid::Cut()
{
    int row = 0;
    int column = 0;
    if (!CanCut() || !GetCurrentCell(row, column))
        return false;
    TransferCurrentCell();
    return CutRange(row, column);
}

bool CLineGrid::Paste()
{
    int row = 0;
    int column = 0;
    if (!CanCut() || !GetCurrentCell(row, column))
        return false;
    // A pending edit is committed as a change of its own, so undo first takes back the paste and
    // then the typing.
    TransferCurrentCell();
    return OnPasteFromClipboard(row, column);
}

bool CLineGrid::Clear()
{
    int row = 0;
    int column = 0;
    if (!CanCut() || !GetCurrentCell(row, column))
        return false;
    TransferCurrentCell();
    ChangeValue(row, column, std::string(), true, true);
    OnEndEditing(row, column);
    return true;
}

// Makes no checks itself: Cut has made sure that the cell exists and may be changed.
bool CLineGrid::CutRange(int row, int column)
{
    QApplication::clipboard()->setText(ui::ToQString(GetValueRowCol(row, column)));
    ChangeValue(row, column, std::string(), true, true);
    OnEndEditing(row, column);
    return true;
}

bool CLineGrid::OnPasteFromClipboard(int row, int column)
{
    std::string text = ui::FromQString(QApplication::clipboard()->text());
    // A copied cell of another program ends with its line end; the cell takes the text.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    const CellStyle& style = d->cells[row - 1][column - 1];
    // An unset maxLength, or one of 0 or less, sets no limit.
    if (style.maxLength && *style.maxLength > 0 &&
        static_cast<int>(text.size()) > *style.maxLength)
        text.resize(*style.maxLength);
    ChangeValue(row, column, text, true, true);
    OnEndEditing(row, column);
    return true;
}

ui::CommandRouter& CLineGrid::Router() const
{
    return *d->router;
}

void CLineGrid::UpdateMenuItems(QMenu& menu)
{
    for (QAction* action : menu.actions()) {
        if (QMenu* sub = action->menu()) {
            // Submenus are walked to any depth; the entry that opens one is not a command and gets
            // no update itself.
            UpdateMenuItems(*sub);
            continue;
        }
        if (action->isSeparator())
            continue;
        const std::uint32_t id = action->data().toUInt();
        d->router->UpdateCommand(id, id < 0xF000);
    }
}

// This and the hooks below are defaults for derived grids. False means the event was not used, and
// the caller goes on with the usual handling.
bool CLineGrid::ProcessKeys(QKeyEvent&)
{
    return false;
}

bool CLineGrid::OnLButtonDblClkRowCol(int, int, Qt::KeyboardModifiers)
{
    return false;
}

bool CLineGrid::OnClickedButtonRowCol(int, int)
{
    return false;
}

// The callers here, the delegate, Clear, CutRange and OnPasteFromClipboard, do not look at the
// result.
bool CLineGrid::OnEndEditing(int, int)
{
    return true;
}

void CLineGrid::OnMovedCurrentCell(int, int)
{
}

void CLineGrid::keyPressEvent(QKeyEvent* event)
{
    if (ProcessKeys(*event))
        return;
    int row = 0;
    int column = 0;
    // Space goes to the control only while no editor is open, as it is ordinary text in an editor.
    // If the control does not use it, the view gets the key.
    if (event->key() == Qt::Key_Space && GetCurrentCell(row, column) && !d->editor) {
        const CellStyle& style = d->cells[row - 1][column - 1];
        if (ControlOf(style).OnSpace(row, column, style))
            return;
    }
    QTableView::keyPressEvent(event);
}

void CLineGrid::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // A click on a disabled cell gives the grid the focus but leaves the current cell where it is.
    if (index.isValid() && !(d->model->flags(index) & Qt::ItemIsEnabled)) {
        setFocus(Qt::MouseFocusReason);
        return;
    }
    // Must be read before the base class runs, because that makes the clicked cell current and the
    // answer would then be true for any cell.
    const bool wasCurrent = index.isValid() && index == currentIndex();
    QTableView::mousePressEvent(event);
    if (wasCurrent && !d->editor && event->button() == Qt::LeftButton)
        edit(index);
}

void CLineGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // The grid's hook comes first; if it uses the double click, the view does not see it.
    if (index.isValid() && event->button() == Qt::LeftButton &&
        OnLButtonDblClkRowCol(index.row() + 1, index.column() + 1, event->modifiers()))
        return;
    QTableView::mouseDoubleClickEvent(event);
}

void CLineGrid::paintEvent(QPaintEvent* event)
{
    // System colours are taken when painting, so the grid follows a change of them.
    QPalette colors = palette();
    const QColor ground = ui::ToQColor(ResolveColor(m_background));
    // Set only on a difference: setting the palette asks for another repaint, so doing it on each
    // paint would keep the grid painting without end.
    if (colors.color(QPalette::Base) != ground) {
        colors.setColor(QPalette::Base, ground);
        setPalette(colors);
    }
    QTableView::paintEvent(event);
}

void CLineGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (previous.isValid())
        viewport()->update(visualRect(previous));
    if (current.isValid()) {
        viewport()->update(visualRect(current));
        // Runs after the base class has done its part, with 1-based numbers, and not at all when
        // the grid is left without a current cell.
        OnMovedCurrentCell(current.row() + 1, current.column() + 1);
    }
}

void CLineGrid::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    viewport()->update();
}

void CLineGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    viewport()->update();
}

QModelIndex CLineGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    int rowStep = 0;
    int columnStep = 0;
    switch (action) {
    case MoveUp: rowStep = -1; break;
    case MoveDown: rowStep = 1; break;
    case MoveLeft: case MovePrevious: columnStep = -1; break;
    case MoveRight: case MoveNext: columnStep = 1; break;
    default:
        break;
    }
    // Page, home and end moves are left to Qt.
    if (rowStep == 0 && columnStep == 0)
        return QTableView::moveCursor(action, modifiers);
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        // The first cell that can be current.
        for (int row = 0; row < GetRowCount(); ++row)
            for (int column = 0; column < d->columns; ++column)
                if (d->model->flags(d->model->index(row, column)) & Qt::ItemIsEnabled)
                    return d->model->index(row, column);
        return {};
    }
    // Disabled cells (the captions) are stepped over; a covered cell is its top-left one.
    int row = current.row();
    int column = current.column();
    for (;;) {
        row += rowStep;
        column += columnStep;
        // There is no wrapping: at the edge, or with only disabled cells ahead, the current cell
        // stays. Next in the last column does not go to the following row.
        if (row < 0 || column < 0 || row >= GetRowCount() || column >= d->columns)
            return current;
        int top = row;
        int left = column;
        for (const auto& range : d->covered)
            if (range[0] <= row && row <= range[2] && range[1] <= column && column <= range[3])
                top = range[0], left = range[1];
        const QModelIndex index = d->model->index(top, left);
        // Comparing with current lets the walk leave a covered range. From a range over columns 1
        // to 3, the steps to 2 and 3 both lead back to its top-left cell and are passed over, and
        // column 4 is taken. Row and column go on from the step, not from the top-left cell, so
        // the loop always ends.
        if (index != current && (d->model->flags(index) & Qt::ItemIsEnabled))
            return index;
    }
}

void CLineGrid::TrackContextMenu(std::uint32_t menuId, QPoint screenPoint, QWidget* origin)
{
    std::vector<ui::MenuItem> items;
    // Only a template whose first entry is a popup is shown, and it is that popup's items that
    // form the menu; otherwise nothing happens.
    if (!ui::LoadMenuTemplate(menuId, items) || items.empty() ||
        items.front().kind != ui::MenuItem::Kind::Popup)
        return;
    QMenu menu(this);
    ui::BuildMenu(menu, items.front().items, *d->router);
    // The command states are brought up to date after the items exist and before the menu appears.
    UpdateMenuItems(menu);
    // The point (-1, -1) means that no position is given; the menu then opens five pixels inside
    // the origin widget, or inside the viewport without one.
    if (screenPoint == QPoint(-1, -1))
        screenPoint = (origin ? origin : viewport())->mapToGlobal(QPoint(5, 5));
    menu.exec(screenPoint);
}

CGridControl::~CGridControl() = default;

}
