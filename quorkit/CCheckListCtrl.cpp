// The check list on QTableView: a model of rows (label, sub-item texts, image, mask) and
// columns, a delegate that draws the labels and the check pictures as the list control
// drew its rows, and the mouse and keys that move the current column and toggle checks.
#include "quorkit/CCheckListCtrl.h"

#include "QuorKitResources_p.h"

#include <except/CException.h>
#include <text/Format.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>

#include <cstring>

namespace {

// Shows a table of labelled rows in which each further column stands for one bit of a row's 32-bit
// mask. The model keeps the rows, and the delegate reads label, mask and image from it through
// item roles and draws them together with the view's own colours, pictures and current column.
// Mouse and keys move m_nCurrentColumn, which Qt's selection knows nothing of, and InverseCheck
// flips that column's bit in the row of Qt's current index. Columns come first, through
// AddColumns, which also sets how far the Right key may go; then AddRows fills in labels and
// masks, and GetChecks reads the masks back.
constexpr std::uint32_t CheckPicture = 216;
constexpr int PictureWidth = 20;
constexpr int PictureHeight = 13;
constexpr int ImageSize = 16;
constexpr int MaskRole = Qt::UserRole;
constexpr int ImageRole = Qt::UserRole + 1;
// More check columns than a mask has bits are outside the design.
constexpr int MaxCheckColumn = 32;

// The two lowest bits of the format hold the alignment, so other flags are masked off first. The
// result serves the header titles; the delegate draws the labels left-aligned whatever the
// column's format.
Qt::Alignment AlignmentOf(int format)
{
    switch (format & 0x3) {
    case LVCFMT_RIGHT: return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// The picture half blended with a colour, as a selected row's image is drawn.
QPixmap Blended(const QPixmap& picture, const QColor& colour)
{
    QPixmap blended = picture;
    QPainter painter(&blended);
    // SourceAtop keeps the picture's own alpha, so its transparent pixels stay transparent and
    // only the visible ones are tinted.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    QColor half = colour;
    half.setAlphaF(0.5);
    painter.fillRect(blended.rect(), half);
    return blended;
}

}

namespace quorkit {

class CCheckListCtrl::Model : public QAbstractTableModel
{
public:
    explicit Model(QObject* parent) : QAbstractTableModel(parent) {}

    struct Row
    {
        // The text of sub-item 0, drawn in column 0.
        std::string label;
        std::vector<std::string> texts;   // of sub-items 1 …
        // An index into the view's m_images; -1 means no picture.
        int image = -1;
        // The check mask: bit 0 belongs to column 1, bit 31 to column 32.
        std::uint32_t data = 0;
    };
    struct Column
    {
        std::string title;
        int format = LVCFMT_LEFT;
        int subItem = 0;
    };

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A valid parent has no children here, which keeps the model a flat table.
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const Row& row = m_rows[index.row()];
        switch (role) {
        case Qt::DisplayRole:
            // Other columns give no text, because the delegate draws check pictures there from
            // MaskRole.
            return index.column() == 0 ? ui::ToQString(row.label) : QVariant();
        case MaskRole: return row.data;
        case ImageRole: return row.image;
        default: return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
            return {};
        if (role == Qt::DisplayRole)
            return ui::ToQString(m_columns[section].title);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(AlignmentOf(m_columns[section].format));
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    int InsertColumn(int column, Column added)
    {
        // A position past the end appends, and the position really used is returned, because
        // AddColumn sizes the header section by it.
        column = std::clamp(column, 0, columnCount());
        beginInsertColumns({}, column, column);
        m_columns.insert(m_columns.begin() + column, std::move(added));
        endInsertColumns();
        return column;
    }
    int InsertRow(int item, std::string label)
    {
        // Only the upper end is limited here; AddItem turns negative positions away before
        // calling.
        item = std::min(item, rowCount());
        beginInsertRows({}, item, item);
        Row row;
        row.label = std::move(label);
        m_rows.insert(m_rows.begin() + item, std::move(row));
        endInsertRows();
        return item;
    }
    void RemoveRows()
    {
        beginResetModel();
        m_rows.clear();
        endResetModel();
    }
    // The pointer leads into m_rows, so it holds only until the next InsertRow or RemoveRows. A
    // row that does not exist gives null.
    Row* RowAt(int item)
    {
        return item >= 0 && item < rowCount() ? &m_rows[item] : nullptr;
    }
    const Row* RowAt(int item) const
    {
        return item >= 0 && item < rowCount() ? &m_rows[item] : nullptr;
    }
    // One mask concerns all check columns, so the whole row is reported as changed, from the label
    // to the last column.
    void RowChanged(int item)
    {
        emit dataChanged(index(item, 0), index(item, std::max(columnCount() - 1, 0)));
    }

private:
    std::vector<Row> m_rows;
    std::vector<Column> m_columns;
};

// Draws each cell of a row as the list control's owner drawing drew the whole row: the
// label on the label ground, the selection on the label alone, a check picture in each
// checked column, the focus frame on the current column or else on the label.
class CCheckListCtrl::Delegate : public QStyledItemDelegate
{
public:
    explicit Delegate(CCheckListCtrl& list) : QStyledItemDelegate(&list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const CCheckListCtrl& list = m_list;
        const QRect cell = option.rect;
        const bool focus = list.hasFocus();
        const bool selected = list.selectionModel()->isRowSelected(index.row(), QModelIndex());
        const bool focusedRow = list.FocusedRow() == index.row();
        const int current = list.m_nCurrentColumn;
        // Column 0 is the label and cannot be a current check column, so the current column counts
        // only from 1 up to the last one in the model.
        const bool currentExists = current > 0 && current < list.m_model->columnCount();
        painter->fillRect(cell, ui::ToQColor(list.m_labelBackground));

        if (index.column() == 0) {
            QRect label = cell;
            const int image = index.data(ImageRole).toInt();
            // With an image list set, the label moves right by 16 pixels even in a row without a
            // picture, so that the labels of all rows line up.
            if (!list.m_images.empty() && cell.width() > 1) {
                if (image >= 0 && image < static_cast<int>(list.m_images.size())) {
                    const QPixmap& picture = list.m_images[image];
                    const QColor highlight = option.palette.highlight().color();
                    painter->drawPixmap(cell.topLeft(),
                                        selected ? Blended(picture, highlight) : picture);
                }
                label.setLeft(cell.left() + ImageSize);
            }
            if (selected)
                painter->fillRect(label, option.palette.highlight());
            const QRect text = label.adjusted(2, 0, -2, 0);
            painter->setPen(selected ? option.palette.highlightedText().color()
                                     : option.palette.text().color());
            painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                              index.data().toString());
            // This condition and the one for the check cells below exclude each other: the frame
            // is on the label while the list lacks the keyboard focus or has no current check
            // column, and otherwise on the current column's cell.
            if (focusedRow && !(focus && currentExists))
                DrawFocus(*painter, text, option);
            return;
        }

        const int column = index.column();
        // Column 0 has returned above, so column - 1 is at least 0; the limit of 32 keeps the
        // shift within the mask's width. For example, mask 5 (bits 0 and 2) puts pictures in
        // columns 1 and 3.
        const std::uint32_t mask = index.data(MaskRole).toUInt();
        if (column <= MaxCheckColumn && (mask & (1u << (column - 1)))
            && !list.m_checkPicture.isNull()) {
            // Centred on the cell; a cell narrower than the picture shows its left part,
            // from half the cell's width left of centre.
            const int width = cell.width();
            const int shown = std::min(width, PictureWidth);
            // In a cell 50 wide the picture starts 25 - 10 = 15 pixels from the left edge and is
            // drawn at its full 20 pixels.
            const QRect target(cell.left() + width / 2 - PictureWidth / 2, cell.top(), shown,
                               PictureHeight);
            painter->save();
            // ANDing the picture with the ground lets white parts of the picture show the ground
            // and keeps black parts black. The mode has to be undone by restore, since the view
            // goes on to paint other cells with the same painter.
            painter->setCompositionMode(QPainter::RasterOp_SourceAndDestination);
            painter->drawPixmap(target, list.m_checkPicture, QRect(0, 0, shown, PictureHeight));
            painter->restore();
        }
        if (focusedRow && focus && column == current)
            DrawFocus(*painter, cell.adjusted(1, 0, 0, -1), option);
    }

private:
    void DrawFocus(QPainter& painter, const QRect& rect, const QStyleOptionViewItem& option) const
    {
        QStyleOptionFocusRect frame;
        // Only the base part is copied, so the frame keeps its own option type, by which styles
        // recognise it. The rectangle is set afterwards because this assignment overwrites it.
        frame.QStyleOption::operator=(option);
        frame.rect = rect;
        frame.backgroundColor = ui::ToQColor(m_list.m_labelBackground);
        m_list.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, &m_list);
    }

    CCheckListCtrl& m_list;
};

// Model and delegate are made as children of the view, so Qt deletes them with it.
CCheckListCtrl::CCheckListCtrl(QWidget* parent)
    : QTableView(parent),
      m_labelBackground(GetSysColor(COLOR_WINDOW)),
      m_background(GetSysColor(COLOR_WINDOW)),
      m_model(new Model(this)),
      m_delegate(new Delegate(*this))
{
    // Without the picture the list still works: masks can be read and toggled, but the delegate
    // draws no checks.
    const QString picture = quorkit::Resources().Path(ui::ResourceKind::Bitmap, CheckPicture);
    if (!picture.isEmpty())
        m_checkPicture = QPixmap(picture);
    setModel(m_model);
    setItemDelegate(m_delegate);
    // A report list with one selected row, shown always, rows of one height.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    // Scrolling by pixel makes the scroll bar's value a pixel offset, which mousePressEvent adds
    // to the mouse position.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A row is at least 17 pixels high, so that a 16-pixel image fits even with a small font.
    verticalHeader()->setDefaultSectionSize(std::max(fontMetrics().height() + 2, ImageSize + 1));
    // Fixed order keeps logical and visual columns the same; mousePressEvent relies on this when
    // it adds up widths from left to right.
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    // Without this the style's minimum could widen narrow columns, and a width of 0 could not be
    // set.
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setStretchLastSection(false);
    SetBkColor(m_background);
}

CCheckListCtrl::~CCheckListCtrl() = default;

// The mask tells whether format and subItem are used; the text is taken in any case, null as an
// empty title. Returns the column's real position, or -1 for a negative one.
int CCheckListCtrl::AddColumn(const char* text, int column, int subItem, int mask, int format)
{
    if (column < 0)
        return -1;
    Model::Column added;
    added.title = text ? text : "";
    added.format = (mask & LVCF_FMT) ? format : LVCFMT_LEFT;
    // A sub-item of -1 stands for the column's own number.
    added.subItem = (mask & LVCF_SUBITEM) ? (subItem == -1 ? column : subItem) : 0;
    // A provisional width of one pixel per byte of the title plus 15, so "Name" gives 19;
    // AddColumns replaces it by a measured one. It is computed before the column is moved into the
    // model, which takes the title away.
    const int width = static_cast<int>(std::strlen(added.title.c_str())) + 15;
    const int inserted = m_model->InsertColumn(column, std::move(added));
    horizontalHeader()->resizeSection(inserted, width);
    return inserted;
}

// Sub-item 0 inserts a new row and returns its position, or -1 for a negative one. Any other
// sub-item sets a text in an existing row and returns 1, or 0 if the row is absent or the sub-item
// negative. An image of -1 leaves the row's picture as it is.
int CCheckListCtrl::AddItem(int item, int subItem, const char* text, int image)
{
    int result = 0;
    if (subItem == 0) {
        if (item < 0)
            return -1;
        result = m_model->InsertRow(item, text ? text : "");
        item = result;
    } else {
        Model::Row* row = m_model->RowAt(item);
        if (!row || subItem < 0)
            return 0;
        // Sub-item n is kept at index n - 1. Setting sub-item 3 in a row without texts grows the
        // vector to 3, the first two left empty.
        if (row->texts.size() < static_cast<std::size_t>(subItem))
            row->texts.resize(subItem);
        row->texts[subItem - 1] = text ? text : "";
        result = 1;
    }
    if (image != -1) {
        // The row exists at this point: it was either just inserted or found above.
        m_model->RowAt(item)->image = image;
        m_model->RowChanged(item);
    }
    return result;
}

// Inserts the titles from position 0 on, so columns already present move to the right. With
// stretch, the columns are then fitted to the visible width, less the room for a vertical scroll
// bar.
void CCheckListCtrl::AddColumns(const std::vector<std::string>& titles, bool stretch)
{
    for (std::size_t i = 0; i < titles.size(); ++i) {
        const int column = static_cast<int>(i);
        AddColumn(titles[i].c_str(), column, -1, LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM,
                  LVCFMT_LEFT);
        const int drawn = fontMetrics().horizontalAdvance(ui::ToQString(titles[i]));
        // Half as much again as the drawn title, but at least 50: a title of 60 pixels gives 90,
        // one of 20 gives 50.
        SetColumnWidth(column, std::max(drawn * 3 / 2, 50));
    }
    // The Right key stops at this column.
    m_nLastColumn = static_cast<int>(titles.size()) - 1;
    // Leaving on an empty list also keeps the division by the number of titles below from dividing
    // by zero.
    if (!stretch || titles.empty())
        return;
    const int columns = m_model->columnCount();
    const int available = viewport()->width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    int used = 0;
    for (int column = 0; column < columns; ++column)
        if (const int width = GetColumnWidth(column); width > 0)
            used += std::min(width, 600);
    // The share is the same for each title and may be negative, in which case columns shrink, down
    // to 0 in SetColumnWidth. With 500 available and three columns of 100, extra is 200 / 3 = 66.
    const int extra = (available - used) / static_cast<int>(titles.size());
    int before = 0;
    for (int column = 0; column + 1 < columns; ++column) {
        SetColumnWidth(column, GetColumnWidth(column) + extra);
        // The width is read back after setting, so that a limited width is counted as it really
        // is.
        before += GetColumnWidth(column);
    }
    // The last column takes what remains, including the rounding: in the example the first two are
    // 166 each and the last is 500 - 332 = 168.
    SetColumnWidth(columns - 1, available - before);
}

// Rows go in at positions 0, 1, 2 and so on, ahead of rows already present, each with image 0.
// There must be a mask for each label; surplus masks are ignored.
void CCheckListCtrl::AddRows(const std::vector<std::string>& labels,
                             const std::vector<std::uint32_t>& masks)
{
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const int row = AddItem(static_cast<int>(i), 0, labels[i].c_str(), 0);
        if (i >= masks.size())
            throw CInvalidArgException(text::Format(
                "The check list has no mask for its row %zu: %zu masks for %zu labels.", i + 1,
                masks.size(), labels.size()));
        SetItemData(row, masks[i]);
    }
}

// The caller's vector decides how many rows are read, so it has to be sized beforehand, for
// instance by GetItemCount. Entries beyond the last row become 0.
void CCheckListCtrl::GetChecks(std::vector<std::uint32_t>& masks) const
{
    for (std::size_t i = 0; i < masks.size(); ++i)
        masks[i] = GetItemData(static_cast<int>(i));
}

int CCheckListCtrl::GetItemCount() const
{
    return m_model->rowCount();
}

// An absent row gives 0, the same as a row without checks.
std::uint32_t CCheckListCtrl::GetItemData(int item) const
{
    const Model::Row* row = m_model->RowAt(item);
    return row ? row->data : 0;
}

bool CCheckListCtrl::SetItemData(int item, std::uint32_t data)
{
    Model::Row* row = m_model->RowAt(item);
    if (!row)
        return false;
    row->data = data;
    m_model->RowChanged(item);
    return true;
}

int CCheckListCtrl::GetColumnWidth(int column) const
{
    return column >= 0 && column < m_model->columnCount() ? columnWidth(column) : 0;
}

bool CCheckListCtrl::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= m_model->columnCount())
        return false;
    horizontalHeader()->resizeSection(column, std::max(width, 0));
    return true;
}

// This colour shows where no row is drawn. The cells and the strip to their right are filled with
// m_labelBackground instead.
void CCheckListCtrl::SetBkColor(COLORREF color)
{
    m_background = color;
    QPalette colours = viewport()->palette();
    colours.setColor(QPalette::Base, ui::ToQColor(color));
    viewport()->setPalette(colours);
    viewport()->update();
}

// Rows refer to the pictures by index, so a new list changes what existing rows show; an index
// outside the list draws nothing.
void CCheckListCtrl::SetImageList(std::vector<QPixmap> images)
{
    m_images = std::move(images);
    viewport()->update();
}

// Columns and m_nCurrentColumn remain. The model reset clears Qt's current index, so there is no
// focused row until one is chosen again.
void CCheckListCtrl::DeleteAllItems()
{
    m_model->RemoveRows();
}

int CCheckListCtrl::FocusedRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void CCheckListCtrl::InverseCheck()
{
    const int row = FocusedRow();
    if (m_nCurrentColumn <= 0 || m_nCurrentColumn > MaxCheckColumn || row < 0)
        return;
    // XOR flips the one bit: in column 3 the bit is 1 << 2 = 4, so mask 5 becomes 1 and a second
    // call makes it 5 again.
    SetItemData(row, GetItemData(row) ^ (1u << (m_nCurrentColumn - 1)));
}

// Needed after each change of m_nCurrentColumn: the view does not know this member and would not
// redraw the focus frame by itself.
void CCheckListCtrl::RedrawFocusedRow()
{
    const int row = FocusedRow();
    if (row < 0)
        return;
    const QRect bounds(0, rowViewportPosition(row), viewport()->width(), rowHeight(row));
    viewport()->repaint(bounds);
}

void CCheckListCtrl::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first, since it makes the clicked row current and InverseCheck works on
    // the current row.
    QTableView::mousePressEvent(event);
    // Only the left button picks a column or toggles a check; the others select the row.
    if (event->button() != Qt::LeftButton)
        return;
    // The widths are added up from the start of the content, so the scrolled distance is added to
    // the mouse position.
    const int x = static_cast<int>(event->position().x()) + horizontalScrollBar()->value();
    int left = GetColumnWidth(0);
    int hit = 0;
    for (int column = 1; column < m_model->columnCount() && !hit; ++column) {
        const int width = GetColumnWidth(column);
        // The borders belong to no column. With widths 100, 50 and 50, x = 120 hits column 1,
        // while x = 150 hits none. A click on the label leaves hit at 0 and the current column as
        // it was.
        if (left < x && x < left + width)
            hit = column;
        left += width;
    }
    // A click in a new column only moves there; a click in the column already current toggles,
    // even if it lands on another row.
    if (hit && hit == m_nCurrentColumn) {
        InverseCheck();
        return;
    }
    if (hit)
        m_nCurrentColumn = hit;
    RedrawFocusedRow();
}

void CCheckListCtrl::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
        InverseCheck();
        break;
    case Qt::Key_Left:
        // The lower end is 0, the label, where no check column is current and Space changes
        // nothing.
        if (m_nCurrentColumn > 0) {
            --m_nCurrentColumn;
            RedrawFocusedRow();
        }
        break;
    case Qt::Key_Right:
        if (m_nCurrentColumn < m_nLastColumn) {
            ++m_nCurrentColumn;
            RedrawFocusedRow();
        }
        break;
    default:
        break;
    }
    // The base class gets each key as well, including those handled above, so Up and Down still
    // move between rows.
    QTableView::keyPressEvent(event);
}

void CCheckListCtrl::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // Kept for paintEvent, which compares it with the right edge of the last column.
    m_nClientWidth = viewport()->width();
}

void CCheckListCtrl::paintEvent(QPaintEvent* event)
{
    // The base class has to finish first: only one painter can be active on the viewport at a
    // time.
    QTableView::paintEvent(event);
    // A row's ground reaches the control's right edge, beyond the last column.
    const int columns = m_model->columnCount();
    // The position takes horizontal scrolling into account. If the columns end at 300 in a
    // viewport 400 wide, the strip filled below is 100 wide.
    const int right = columns ? columnViewportPosition(columns - 1) + columnWidth(columns - 1) : 0;
    if (right >= m_nClientWidth)
        return;
    QPainter painter(viewport());
    // Starts at the topmost visible row; in an empty list rowAt gives -1 and the loop does not
    // run.
    for (int row = rowAt(0); row >= 0 && row < m_model->rowCount(); ++row) {
        const int top = rowViewportPosition(row);
        if (top > viewport()->height())
            break;
        painter.fillRect(QRect(right, top, m_nClientWidth - right, rowHeight(row)),
                         ui::ToQColor(m_labelBackground));
    }
}

}
