// The editable list on QTableWidget: the current cell kept in fields of its own and drawn
// by a delegate, the keys of the list, the in-place masked edit, the owner's signal, and
// row drags with their picture, auto-scroll and drop, column moves from the header.
#include "quorkit/CDragDropListCtrl.h"

#include "KeyboardState_p.h"
#include "quorkit/MaskColor.h"
#include "QuorKitResources_p.h"
#include "quorkit/CDragDropHeaderCtrl.h"
#include "quorkit/CEditEx.h"

#include <text/CaseRules.h>
#include <ui/AcceleratorFlags.h>
#include <ui/CommandRouter.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// The check state a row keeps in its first cell: 0 never set, 1 unchecked, 2 checked.
constexpr int CheckRole = Qt::UserRole + 1;
// Milliseconds between two auto-scroll steps, so a held drag moves about ten rows a second.
constexpr int TimerPeriod = 100;

// Virtual-key codes of the keys the list answers.
constexpr std::uint16_t VK_SPACE = 0x20;
constexpr std::uint16_t VK_LEFT = 0x25;
constexpr std::uint16_t VK_UP = 0x26;
constexpr std::uint16_t VK_RIGHT = 0x27;
constexpr std::uint16_t VK_DOWN = 0x28;
constexpr std::uint16_t VK_INSERT = 0x2D;
constexpr std::uint16_t VK_DELETE = 0x2E;
constexpr std::uint16_t VK_F1 = 0x70;
constexpr std::uint16_t VK_F12 = 0x7B;

}

// Draws the current cell as the list marks it: highlighted, with the focus frame.
class CDragDropListCtrl::Delegate : public QStyledItemDelegate
{
public:
    explicit Delegate(CDragDropListCtrl& list) : QStyledItemDelegate(&list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        // The base class paints from this copy. Qt's own focus mark is taken off it, since the
        // focus cell is the one named by the list's two fields.
        QStyleOptionViewItem cell(option);
        cell.state &= ~QStyle::State_HasFocus;
        if (index.row() == m_list.m_nCurrentRow && index.column() == m_list.m_nCurrentColumn) {
            cell.state |= QStyle::State_Selected | QStyle::State_HasFocus;
        } else if (index.column() != 0 && (option.state & QStyle::State_Selected)) {
            // A selected row shows its selection in its first cell, as the list shows its
            // label; the other cells stay plain over the row's highlight.
            painter->fillRect(option.rect, option.palette.base());
            cell.state &= ~QStyle::State_Selected;
        }
        QStyledItemDelegate::paint(painter, cell, index);
    }

private:
    CDragDropListCtrl& m_list;
};

// The list has two notions of what is current: Qt's current index, and the pair m_nCurrentRow and
// m_nCurrentColumn, which the delegate, the keys and the edit go by. SetSelSubItem sets both, and
// the connection below brings the pair along when Qt moves to another row by itself. Qt's edit
// triggers are off because BeginEdit opens the editor.
CDragDropListCtrl::CDragDropListCtrl(QWidget* parent)
    : QTableWidget(parent), m_header(new CDragDropHeaderCtrl(this))
{
    m_header->SetCallback([this](int from, int to) { DragColumn(from, to); });
    m_header->setSectionsClickable(false);
    m_header->setHighlightSections(false);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setHorizontalHeader(m_header);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    setShowGrid(false);
    setWordWrap(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // ScrollToColumn reckons in pixels, so the horizontal bar must count pixels and not columns.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTabKeyNavigation(false);
    setItemDelegate(new Delegate(*this));
    m_scrollTimer.setInterval(TimerPeriod);
    connect(&m_scrollTimer, &QTimer::timeout, this, &CDragDropListCtrl::OnTimer);
    // A row that becomes current by the list's own means makes its first cell current.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // SetSelSubItem stores the row before it moves Qt's index, so its own change finds
                // the rows equal here and does not throw the column back to 0.
                if (current.row() >= 0 && current.row() != m_nCurrentRow)
                    SetSelSubItem(current.row(), 0);
            });
}

// The editor is a child of the viewport and lives on after this body, so its events must stop
// coming to this object first.
CDragDropListCtrl::~CDragDropListCtrl()
{
    KillScrollTimer();
    if (m_pEdit)
        m_pEdit->removeEventFilter(this);
}

void CDragDropListCtrl::SetCheckedList()
{
    CSetResourceHandle resources(&quorkit::Resources());
    // Pure red is the pictures' transparent ground.
    QImage strip = ui::LoadBitmap(20000).toImage();
    quorkit::MakeTransparent(strip, RGB(255, 0, 0));
    // The strip holds the unchecked picture in its first 16 pixels and the checked one in the next
    // 16, the order in which SetCheck indexes them.
    for (int i = 0; i < 2; ++i)
        m_checkPictures[i] = QPixmap::fromImage(strip.copy(16 * i, 0, 16, 16));
    // The flag is set before the loop because SetCheck gives a cell its picture only when it is
    // on. The loop also settles rows whose check was never set: GetCheck calls them checked, so
    // they are stored as 2 and GetChecks then reports 1 for them.
    m_bCheckBoxes = true;
    for (int row = 0; row < rowCount(); ++row)
        SetCheck(row, GetCheck(row));
}

int CDragDropListCtrl::GetColumnCount() const
{
    return columnCount();
}

void CDragDropListCtrl::AddColumns(const std::vector<std::string>& titles)
{
    for (const std::string& title : titles) {
        const int column = columnCount();
        insertColumn(column);
        auto* head = new QTableWidgetItem(ui::ToQString(title));
        head->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setHorizontalHeaderItem(column, head);
    }
    AutoArrangeColumn();
}

void CDragDropListCtrl::AutoArrangeColumn()
{
    const QFontMetrics metrics(m_header->font());
    for (int column = 0; column < columnCount(); ++column) {
        const QTableWidgetItem* head = horizontalHeaderItem(column);
        const QString title = head ? head->text() : QString();
        // Half as much again as the title: 40 pixels of text give a column of 60. The texts of the
        // cells are not measured.
        setColumnWidth(column, metrics.horizontalAdvance(title) * 3 / 2);
    }
}

// Hands out the cell and makes an empty one where the table has none yet, which the table then
// owns. The result is null only outside the table.
QTableWidgetItem* CDragDropListCtrl::ItemAt(int row, int column)
{
    QTableWidgetItem* cell = item(row, column);
    if (!cell && row >= 0 && row < rowCount() && column >= 0 && column < columnCount()) {
        cell = new QTableWidgetItem;
        setItem(row, column, cell);
    }
    return cell;
}

void CDragDropListCtrl::AddRows(const std::vector<std::string>& texts,
                                const std::vector<std::uint32_t>& checks)
{
    // The shorter list sets the count; what the longer one has beyond it is dropped.
    const std::size_t count = std::min(texts.size(), checks.size());
    for (std::size_t i = 0; i < count; ++i) {
        // Rows go in from the top, so in a filled list the new rows 0, 1 and 2 push the old ones
        // down.
        const int row = static_cast<int>(i);
        insertRow(row);
        ItemAt(row, 0)->setText(ui::ToQString(texts[i]));
        SetCheck(row, checks[i] != 0);
    }
}

int CDragDropListCtrl::CheckState(int row) const
{
    // A missing cell and a cell without the role both read as 0, the never-set state.
    const QTableWidgetItem* cell = item(row, 0);
    return cell ? cell->data(CheckRole).toInt() : 0;
}

bool CDragDropListCtrl::GetCheck(int row) const
{
    // A row whose check was never set counts as checked.
    return CheckState(row) != 1;
}

void CDragDropListCtrl::SetCheck(int row, bool checked)
{
    QTableWidgetItem* cell = ItemAt(row, 0);
    if (!cell)
        return;
    // Only 1 or 2 is stored, so a row once set does not return to the never-set state this way.
    cell->setData(CheckRole, checked ? 2 : 1);
    if (m_bCheckBoxes)
        cell->setIcon(QIcon(m_checkPictures[checked ? 1 : 0]));
}

void CDragDropListCtrl::GetChecks(std::vector<std::uint32_t>& checks) const
{
    checks.clear();
    for (int row = 0; row < rowCount(); ++row) {
        const int state = CheckState(row);
        // States 2, 1 and 0 come out as 1, 0 and 0xFFFFFFFF, so here, unlike in GetCheck, a
        // never-set row can be told from a checked one.
        checks.push_back(state == 2 ? 1u : state == 1 ? 0u : 0xFFFFFFFFu);
    }
}

// Tests the stored pair against the table's present size, as rows may have gone since it was set.
// On failure it still fills in 0 and 0. Callers here ignore the result and so work on the first
// cell, which is why they have to allow for an empty list themselves.
bool CDragDropListCtrl::GetSelSubItem(int& row, int& column) const
{
    if (m_nCurrentRow >= 0 && m_nCurrentRow < rowCount() && m_nCurrentColumn >= 0
        && m_nCurrentColumn < columnCount()) {
        row = m_nCurrentRow;
        column = m_nCurrentColumn;
        return true;
    }
    row = 0;
    column = 0;
    return false;
}

void CDragDropListCtrl::SetSelSubItem(int row, int column, [[maybe_unused]] bool unused)
{
    // setCurrentIndex raises signals, and a handler that calls back in here must not change the
    // pair halfway; the flag ends such a nested call.
    if (m_bBusy)
        return;
    m_bBusy = true;
    m_nCurrentRow = row;
    m_nCurrentColumn = column;
    // The pair keeps the values as given. Only Qt's index has its column clamped, and a row
    // outside the table leaves that index alone.
    if (row >= 0 && row < rowCount())
        setCurrentIndex(
            model()->index(row, std::clamp(column, 0, std::max(0, columnCount() - 1))));
    viewport()->update();
    m_bBusy = false;
}

// Adds up the columns from 0 to last, last included. With widths 50, 60 and 40, last = 1 gives
// 110, while -1 or a number past the end gives the full 150. A table with no columns gives 0.
int CDragDropListCtrl::GetAllColWidth(int last) const
{
    if (last < 0 || last >= columnCount())
        last = columnCount() - 1;
    int width = 0;
    for (int column = 0; column <= last; ++column)
        width += columnWidth(column);
    return width;
}

void CDragDropListCtrl::CheckedItem()
{
    int row = 0;
    int column = 0;
    GetSelSubItem(row, column);
    if (!parentWidget() || row >= rowCount())
        return;
    const bool old = GetCheck(row);
    // The owner is told before the check changes, so GetCheck in a handler still returns the old
    // value. The column is -1 because the change concerns the whole row. A never-set row counts as
    // checked, so its first toggle unchecks it.
    SendMsgOwner(row, -1, old ? CItemListCtrlChng::eRowUnchecked : CItemListCtrlChng::eRowChecked);
    SetCheck(row, !old);
    m_bModified = true;
}

// Opens an editor over the cell and returns it, or null for a cell outside the table. It does not
// make the cell current, yet EndLabelEdit writes to the current cell, so the callers must see to
// that. m_pEdit marks the one open edit; an earlier one is given up first, not saved.
CEditEx* CDragDropListCtrl::BeginEdit(int row, int column)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    if (m_pEdit)
        EndLabelEdit(false);
    const QModelIndex index = model()->index(row, column);
    // Scrolling comes first, because visualRect gives the cell's place as the view is scrolled at
    // that moment.
    scrollTo(index);
    auto* editor = new CEditEx(viewport());
    m_pEdit = editor;
    // Over the cell, not over the row's first column.
    const QRect cell = visualRect(index);
    // The editor is pinned to the cell before it gets its geometry, so its move and resize
    // handlers find it in the right place and leave it there.
    editor->SetNewPos(cell);
    editor->setGeometry(cell);
    const QTableWidgetItem* current = item(row, column);
    const std::string text = current ? ui::FromQString(current->text()) : std::string();
    editor->SetData(text.c_str(), 0, false, false);
    editor->selectAll();
    editor->installEventFilter(this);
    editor->show();
    editor->setFocus();
    return editor;
}

// Line breaks and blanks are taken off the front only, so a blank behind the text stays, and a
// text of nothing but blanks empties the cell. EndLabelEdit stores the text and tells the owner
// only on true.
bool CDragDropListCtrl::EndEdit(CEditEx* editor, std::string& text)
{
    text = ui::FromQString(editor->text());
    const std::size_t start = text.find_first_not_of("\n\r ");
    text.erase(0, start == std::string::npos ? text.size() : start);
    return true;
}

void CDragDropListCtrl::SendMsgOwner(int row, int column, CItemListCtrlChng::eOperation operation)
{
    if (!parentWidget())
        return;
    const CItemListCtrlChng change{this, row, column, operation};
    emit ListItemChanged(row, change);
}

// Ends the open edit, if there is one. Accepted text goes to the current cell, and the owner hears
// of a new row only now, not when NewRow inserted it. A new row that is given up is removed again
// without a message.
void CDragDropListCtrl::EndLabelEdit(bool accepted)
{
    CEditEx* editor = m_pEdit;
    if (!editor)
        return;
    // Cleared first because hiding the editor and moving the focus can raise events that lead back
    // here; with m_pEdit null a nested call returns at once.
    m_pEdit = nullptr;
    editor->removeEventFilter(this);
    int row = 0;
    int column = 0;
    GetSelSubItem(row, column);
    std::string text;
    if (accepted) {
        if (EndEdit(editor, text)) {
            if (QTableWidgetItem* cell = ItemAt(row, column))
                cell->setText(ui::ToQString(text));
            m_bModified = true;
            SendMsgOwner(row, column, m_bNewRow ? CItemListCtrlChng::eRowInserted
                                                : CItemListCtrlChng::eCellChanged);
        }
    } else if (m_bNewRow && row < rowCount()) {
        // Compared before removeRow changes the count. Giving up row 3 of rows 0 to 3 makes row 2
        // current; giving up the only row gives -1 and leaves no current cell.
        const bool last = row == rowCount() - 1;
        removeRow(row);
        const int next = last ? row - 1 : row;
        m_nCurrentRow = m_nCurrentColumn = -1;
        if (next >= 0)
            SetSelSubItem(next, 0);
    }
    m_bNewRow = false;
    editor->hide();
    // This can run inside the editor's own event, so the editor is deleted later, when control is
    // back in the event loop.
    editor->deleteLater();
    setFocus();
}

// Return and Enter save the edit and Escape gives it up. These keys are consumed, so the editor,
// by then on its way out, does not handle them too. A FocusOut is still passed on after the edit
// has ended.
bool CDragDropListCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pEdit) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                EndLabelEdit(true);
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                EndLabelEdit(false);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // The list's editor takes its text when the focus goes elsewhere.
            EndLabelEdit(true);
        }
    }
    return QTableWidget::eventFilter(watched, event);
}

// Appends an unchecked row and opens its first cell. If no editor opens, as in a table without
// columns, the row stays and is not marked as new.
void CDragDropListCtrl::NewRow()
{
    const int row = rowCount();
    insertRow(row);
    SetSelSubItem(row, 0);
    SetCheck(row, false);
    if (BeginEdit(row, 0)) {
        // BeginEdit may have ended an earlier edit, which can move the current cell and clears
        // m_bNewRow, so both are set only after it.
        SetSelSubItem(row, 0);
        m_bNewRow = true;
    }
}

void CDragDropListCtrl::DeleteCurrentRow()
{
    int row = 0;
    int column = 0;
    GetSelSubItem(row, column);
    // In an empty list GetSelSubItem gives row 0, which this test catches.
    if (row >= rowCount())
        return;
    CSetResourceHandle resources(&quorkit::Resources());
    if (ui::AppMessageBox(ui::LoadString(21723), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    const bool last = row == rowCount() - 1;
    removeRow(row);
    // The message follows the removal: it carries the number the row had, and rowCount() is
    // already one less.
    SendMsgOwner(row, -1, CItemListCtrlChng::eRowDeleted);
    m_bModified = true;
    m_nCurrentRow = m_nCurrentColumn = -1;
    const int next = last ? row - 1 : row;
    if (next >= 0)
        SetSelSubItem(next, 0);
}

void CDragDropListCtrl::CopyCurrentCell()
{
    int row = 0;
    int column = 0;
    GetSelSubItem(row, column);
    const QTableWidgetItem* cell = item(row, column);
    // An empty cell leaves the clipboard as it is.
    if (cell && !cell->text().isEmpty())
        QApplication::clipboard()->setText(cell->text());
}

// Scrolls just far enough to show the column's left edge on a move left, or its right edge on a
// move right. With widths 50, 60 and 40 in a viewport of 100 at position 0, moving right to column
// 1 finds its end at 110, 10 beyond the view, and sets the bar to 10. A bar with maximum 0 has
// nothing to scroll.
void CDragDropListCtrl::ScrollToColumn(int column, bool left)
{
    QScrollBar* bar = horizontalScrollBar();
    if (bar->maximum() == 0)
        return;
    const int position = bar->value();
    if (left) {
        if (column == 0) {
            bar->setValue(0);
            return;
        }
        const int start = GetAllColWidth(column - 1);
        if (start - position < 0)
            bar->setValue(start);
    } else {
        const int end = GetAllColWidth(column);
        const int beyond = end - position - viewport()->width();
        if (beyond > 0)
            bar->setValue(position + beyond);
    }
}

// The base class is not called, so Qt's own key handling, such as its search by typed letters,
// does not run, and a key not answered here does nothing in the list.
void CDragDropListCtrl::keyPressEvent(QKeyEvent* event)
{
    const std::uint8_t modifiers = quorkit::ModifierFlags(event->modifiers());
    const std::uint16_t key = ui::VirtualKeyOf(event->key(), event->modifiers());
    int row = 0;
    int column = 0;
    GetSelSubItem(row, column);
    switch (key) {
    case VK_SPACE:
        if (!modifiers && m_bCheckBoxes)
            CheckedItem();
        return;
    case VK_LEFT:
    case VK_RIGHT: {
        const int next = key == VK_LEFT ? std::max(0, column - 1)
                                        : std::min(columnCount() - 1, column + 1);
        // In a table with no columns the min above gives -1, which the max turns into 0.
        SetSelSubItem(row, std::max(0, next));
        ScrollToColumn(std::max(0, next), key == VK_LEFT);
        return;
    }
    case VK_UP:
    case VK_DOWN: {
        const int next = key == VK_UP ? std::max(0, row - 1) : std::min(rowCount() - 1, row + 1);
        if (next >= 0) {
            SetSelSubItem(next, column);
            scrollTo(model()->index(next, 0));
        }
        return;
    }
    case VK_INSERT:
        if (modifiers == FCONTROL)
            CopyCurrentCell();
        else
            NewRow();
        return;
    case VK_DELETE:
        if (!modifiers)
            DeleteCurrentRow();
        return;
    default:
        break;
    }
    // Function keys share their numbers with characters, 0x70 of F1 being the code of a small p,
    // so they must leave before the test for letters.
    if (key >= VK_F1 && key <= VK_F12)
        return;
    // A letter or digit of the code page opens the editor, which takes the typed key.
    if (key && !modifiers && text::IsAlphaNumeric(static_cast<char>(key))) {
        if (CEditEx* editor = BeginEdit(row, column)) {
            SetSelSubItem(row, column);
            // BeginEdit selects the whole old text, so the key sent on replaces it.
            QKeyEvent typed(event->type(), event->key(), event->modifiers(), event->text());
            QCoreApplication::sendEvent(editor, &typed);
        }
    }
}

void CDragDropListCtrl::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    m_pressPoint = point;
    const int row = rowAt(point.y());
    // Only noted here; mouseMoveEvent starts the drag once the pointer has gone far enough from
    // the press.
    m_bPressOnRow = event->button() == Qt::LeftButton && row >= 0;
    // A click on a row's check picture toggles it, as the list's check boxes do.
    if (m_bPressOnRow && m_bCheckBoxes && columnAt(point.x()) == 0
        && point.x() - columnViewportPosition(0) < 20) {
        // The base class handles the press before the toggle. The picture's zone is the first 20
        // pixels of column 0, counted from where that column is scrolled to.
        QTableWidget::mousePressEvent(event);
        SetSelSubItem(row, 0);
        CheckedItem();
        // The press is used up, so moving on with the button held does not start a row drag.
        m_bPressOnRow = false;
        return;
    }
    QTableWidget::mousePressEvent(event);
}

void CDragDropListCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (!IsDragging()) {
        KillScrollTimer();
        if (m_bPressOnRow && (event->buttons() & Qt::LeftButton)
            && (point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
            m_bPressOnRow = false;
            OnBeginDrag(point);
            return;
        }
        // With the left button held the base class gets no moves, as it would carry the selection
        // along with the pointer.
        if (!(event->buttons() & Qt::LeftButton))
            QTableWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint global = viewport()->mapToGlobal(point);
    if (m_dragWindow)
        m_dragWindow->move(global - m_hotSpot);
    // The row under the list's left edge at the pointer's height is the drop target.
    if (viewport()->rect().contains(QPoint(8, point.y()))) {
        // Only the height counts, so the pointer may stand to the left or right of the list. Below
        // the last row rowAt gives -1 and the last target stays.
        const int row = rowAt(point.y());
        if (row >= 0)
            UpdateSelection(row);
    }
    if (point.y() < 0)
        SetScrollTimer(eUp);
    else if (point.y() > viewport()->height())
        SetScrollTimer(eDown);
    else
        KillScrollTimer();
}

void CDragDropListCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    m_bPressOnRow = false;
    if (IsDragging()) {
        // The timer stops before the rows are moved, so no scroll step can change the target
        // during the drop.
        KillScrollTimer();
        releaseMouse();
        m_dragWindow.reset();
        m_dragImage.reset();
        DropItem();
        QTableWidget::mouseReleaseEvent(event);
        return;
    }
    // The cell is looked up before the base class handles the release and made current after it,
    // so the clicked column wins over the column 0 that a change of row brings.
    const QModelIndex index = indexAt(event->position().toPoint());
    QTableWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && index.isValid())
        SetSelSubItem(index.row(), index.column());
}

void CDragDropListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a quick pair arrives here and not in mousePressEvent, so two quick
    // clicks on a check picture toggle it twice.
    if (m_bCheckBoxes) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid())
            SetSelSubItem(index.row(), index.column());
        CheckedItem();
    } else {
        QTableWidget::mouseDoubleClickEvent(event);
    }
}

void CDragDropListCtrl::OnBeginDrag(const QPoint& point)
{
    // Forgets the row marked by the last drag, so that RestorePrevDropItemState does not touch it
    // now.
    m_nPrevDropItem = -1;
    m_bPrevDropItemSelected = false;
    m_dragRows.clear();
    for (const QModelIndex& index : selectionModel()->selectedRows())
        m_dragRows.push_back(index.row());
    // DropItem takes the rows from the top down and renumbers the ones still to come.
    std::sort(m_dragRows.begin(), m_dragRows.end());
    // The drop target shows selected beside the dragged rows.
    if (selectionMode() == QAbstractItemView::SingleSelection) {
        m_bSavedSingleSelection = true;
        setSelectionMode(QAbstractItemView::MultiSelection);
    }
    if (m_dragRows.empty())
        return;
    m_dragImage = CreateDragImageEx(&m_hotSpot);
    if (!m_dragImage)
        return;
    // The picture moves along under the pointer, so its window must let the mouse through.
    m_dragWindow = std::make_unique<QLabel>(
        nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
    m_dragWindow->setAttribute(Qt::WA_TranslucentBackground);
    m_dragWindow->setAttribute(Qt::WA_ShowWithoutActivating);
    m_dragWindow->setPixmap(*m_dragImage);
    m_dragWindow->resize(m_dragImage->size());
    m_dragWindow->move(viewport()->mapToGlobal(point) - m_hotSpot);
    m_dragWindow->show();
    grabMouse();
}

// Paints the selected rows into one picture as large as the rectangle around them; with rows 1 and
// 4 selected, the space of 2 and 3 stays green and becomes transparent. It returns null when that
// rectangle is empty. The offset is the pointer's place in the picture: a pointer at (30, 50) over
// rows that start at (0, 40) gives (30, 10), which keeps the picture where it was gripped.
std::unique_ptr<QPixmap> CDragDropListCtrl::CreateDragImageEx(QPoint* offset)
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    QRect bounds;
    const int width = GetAllColWidth(-1);
    auto rowRect = [&](int row) {
        return QRect(columnViewportPosition(0), rowViewportPosition(row), width, rowHeight(row));
    };
    for (const QModelIndex& index : rows)
        bounds |= rowRect(index.row());
    if (bounds.isEmpty())
        return nullptr;
    QImage picture(bounds.size(), QImage::Format_ARGB32);
    picture.fill(QColor(0, 255, 0));
    {
        QPainter painter(&picture);
        for (const QModelIndex& index : rows) {
            const QRect rect = rowRect(index.row()) & viewport()->rect();
            if (rect.isEmpty())
                continue;   // a row scrolled out of sight has no picture
            painter.drawPixmap(rect.topLeft() - bounds.topLeft(), viewport()->grab(rect));
        }
    }
    // Green is the transparent colour.
    quorkit::MakeTransparent(picture, RGB(0, 255, 0));
    if (offset)
        *offset = viewport()->mapFromGlobal(QCursor::pos()) - bounds.topLeft();
    return std::make_unique<QPixmap>(QPixmap::fromImage(picture));
}

// Marks the drop target by selecting it. A row outside the table is ignored and the old target
// stays, which is how OnTimer can run against either end of the list.
void CDragDropListCtrl::UpdateSelection(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // This must come before the new state is read: on a second call for the same row, the mark
    // itself would otherwise be remembered as the row's own selection.
    RestorePrevDropItemState();
    m_nPrevDropItem = row;
    m_bPrevDropItemSelected = selectionModel()->isRowSelected(row, QModelIndex());
    selectionModel()->select(model()->index(row, 0),
                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_nDropIndex = row;
    viewport()->repaint();
}

void CDragDropListCtrl::RestorePrevDropItemState()
{
    if (m_nPrevDropItem < 0 || m_nPrevDropItem >= rowCount())
        return;
    selectionModel()->select(model()->index(m_nPrevDropItem, 0),
                             (m_bPrevDropItemSelected ? QItemSelectionModel::Select
                                                      : QItemSelectionModel::Deselect)
                                 | QItemSelectionModel::Rows);
}

void CDragDropListCtrl::SetScrollTimer(EScrollDirection direction)
{
    // A running timer is not started again, as each move past the edge would restart its wait and
    // put off the next step.
    if (!m_scrollTimer.isActive())
        m_scrollTimer.start();
    m_eScrollDirection = direction;
}

void CDragDropListCtrl::KillScrollTimer()
{
    if (m_scrollTimer.isActive()) {
        m_scrollTimer.stop();
        m_eScrollDirection = eNone;
    }
}

void CDragDropListCtrl::OnTimer()
{
    if (!IsDragging())
        return;
    const int next = m_eScrollDirection == eUp     ? m_nDropIndex - 1
                     : m_eScrollDirection == eDown ? m_nDropIndex + 1
                                                   : -1;
    verticalScrollBar()->triggerAction(m_eScrollDirection == eDown
                                           ? QAbstractSlider::SliderSingleStepAdd
                                           : QAbstractSlider::SliderSingleStepSub);
    // Going up from row 0, next is -1 and the target stays on row 0.
    UpdateSelection(next);
}

// Moves each dragged row below the drop row: it inserts an empty row, moves the cells over and
// removes the old row. With rows A B C D, dropping A on C gives target 3, A B C _ D and then B C A
// D. Dropping D on A gives target 1, A _ B C D with D now at 4, and then A D B C. A drop on the
// last row goes to the end.
void CDragDropListCtrl::DropItem()
{
    // The mark goes first, so that the drop row is not taken for a selected one.
    RestorePrevDropItemState();
    int target = m_nDropIndex + 1;
    if (target < 0 || target > rowCount() - 1)
        target = rowCount();
    const int columns = std::max(1, columnCount());
    for (std::size_t k = 0; k < m_dragRows.size(); ++k) {
        int source = m_dragRows[k];
        if (source < 0 || source >= rowCount())
            continue;
        const bool selected = selectionModel()->isRowSelected(source, QModelIndex());
        selectionModel()->select(model()->index(source, 0),
                                 QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        insertRow(target);
        if (source > target)
            ++source;
        // The row's cells move whole: texts of any length, check, picture and data.
        for (int column = 0; column < columns; ++column)
            if (QTableWidgetItem* cell = takeItem(source, column))
                setItem(target, column, cell);
        if (selected)
            selectionModel()->select(model()->index(target, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
        removeRow(source);
        // Rows still to be moved get their present numbers: after a move down, a row between
        // source and target stands one higher than before.
        for (std::size_t j = k; j < m_dragRows.size(); ++j) {
            int& value = m_dragRows[j];
            if (source < value && value < target)
                --value;
            else if (target < value && value < source)
                ++value;
        }
        // After a move up the next row belongs behind the one just placed. After a move down the
        // removal has shifted the rows, so the same number already points there.
        if (source > target)
            ++target;
    }
    if (m_bSavedSingleSelection) {
        setSelectionMode(QAbstractItemView::SingleSelection);
        m_bSavedSingleSelection = false;
    }
}

// The second number is a gap in the order before the move, as the header reports it, so a move to
// the right loses one when the column is taken out. In A B C D, moving 0 to gap 3 gives place 2
// and B C A D. The header's sections stay in order; titles, alignments, widths and texts are
// rewritten instead.
void CDragDropListCtrl::DragColumn(int from, int to)
{
    const int columns = columnCount();
    if (from < 0 || from >= columns || to < 0 || to > columns || to == from || to == from + 1)
        return;
    const int place = to > from ? to - 1 : to;
    // The heads and texts move; each row keeps its check and data in its first cell.
    auto move = [from, place](auto& values) {
        auto moved = values[static_cast<std::size_t>(from)];
        values.erase(values.begin() + from);
        values.insert(values.begin() + place, moved);
    };
    std::vector<QString> heads;
    std::vector<int> alignments;
    std::vector<int> widths;
    // All heads are read before the first is replaced, because setHorizontalHeaderItem deletes the
    // old item.
    for (int column = 0; column < columns; ++column) {
        const QTableWidgetItem* head = horizontalHeaderItem(column);
        heads.push_back(head ? head->text() : QString());
        alignments.push_back(head ? head->textAlignment() : int(Qt::AlignLeft | Qt::AlignVCenter));
        widths.push_back(columnWidth(column));
    }
    move(heads);
    move(alignments);
    move(widths);
    for (int column = 0; column < columns; ++column) {
        auto* head = new QTableWidgetItem(heads[static_cast<std::size_t>(column)]);
        head->setTextAlignment(Qt::Alignment(alignments[static_cast<std::size_t>(column)]));
        setHorizontalHeaderItem(column, head);
        setColumnWidth(column, widths[static_cast<std::size_t>(column)]);
    }
    for (int row = rowCount() - 1; row >= 0; --row) {
        std::vector<QString> texts;
        for (int column = 0; column < columns; ++column) {
            const QTableWidgetItem* cell = item(row, column);
            texts.push_back(cell ? cell->text() : QString());
        }
        move(texts);
        for (int column = 0; column < columns; ++column)
            ItemAt(row, column)->setText(texts[static_cast<std::size_t>(column)]);
    }
    viewport()->update();
}
