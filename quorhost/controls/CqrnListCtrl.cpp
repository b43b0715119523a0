// The report list, its header and the column drag.
#include "controls/CqrnListCtrl.h"

#include "ControlsResources_p.h"
#include "controls/ControlDefinitions.h"
#include "controls/CqrnDropSource.h"

#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QToolTip>

#include <cstdlib>
#include <map>
#include <memory>

namespace {

constexpr int EdgeMargin = 10;
constexpr int DragDistance = 5;
constexpr int TextIndent = 15;
constexpr int MarkIndent = 3;

bool Moved(const QPoint& from, const QPoint& to)
{
    return std::abs(to.x() - from.x()) > DragDistance || std::abs(to.y() - from.y()) > DragDistance;
}

bool HasColumn(const QMimeData* data)
{
    return data && data->hasFormat(QString::fromLatin1(controls::ColumnMimeType));
}

Qt::DropAction ColumnAction(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
}

}

CqrnHeaderCtrl::CqrnHeaderCtrl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    controls::Resources();
    m_down = ui::LoadBitmap(BitmapDown);
    m_up = ui::LoadBitmap(BitmapUp);
    setSectionsClickable(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

CqrnHeaderCtrl::~CqrnHeaderCtrl() = default;

std::uint32_t CqrnHeaderCtrl::ItemBitmap(int item) const
{
    if (item < 0 || item >= static_cast<int>(m_bitmaps.size()))
        return 0;
    return m_bitmaps[static_cast<std::size_t>(item)];
}

void CqrnHeaderCtrl::SetItemBitmap(int item, std::uint32_t bitmap)
{
    if (item < 0)
        return;
    if (item >= static_cast<int>(m_bitmaps.size()))
        m_bitmaps.resize(static_cast<std::size_t>(item) + 1, 0);
    m_bitmaps[static_cast<std::size_t>(item)] = bitmap;
}

int CqrnHeaderCtrl::FindBitmapItem() const
{
    for (int i = 0; i < count() && i < static_cast<int>(m_bitmaps.size()); ++i)
        if (m_bitmaps[static_cast<std::size_t>(i)])
            return i;
    return controls::NoRow;
}

int CqrnHeaderCtrl::MoveSortMark(int item, int kind)
{
    const int marked = FindBitmapItem();
    if (marked == controls::NoRow) {
        switch (kind) {
        case MarkDown: SetItemBitmap(item, BitmapDown); break;
        case MarkUp: SetItemBitmap(item, BitmapUp); break;
        case MarkNone: return controls::NoRow;
        default: SetItemBitmap(item, 0); break;
        }
    } else {
        SetItemBitmap(item, ItemBitmap(marked));
        SetItemBitmap(marked, 0);
        SetSortMarkKind(kind);
    }
    viewport()->update();
    return item;
}

void CqrnHeaderCtrl::SetSortMarkKind(int kind)
{
    const int marked = FindBitmapItem();
    if (marked == controls::NoRow)
        return;
    SetItemBitmap(marked, kind == MarkDown ? BitmapDown : kind == MarkUp ? BitmapUp : 0);
    viewport()->update();
}

int CqrnHeaderCtrl::GetSortMarkKind() const
{
    const int marked = FindBitmapItem();
    if (marked == controls::NoRow)
        return MarkNone;
    const std::uint32_t bitmap = ItemBitmap(marked);
    return bitmap == BitmapDown ? MarkDown : bitmap == BitmapUp ? MarkUp : MarkNone;
}

QRect CqrnHeaderCtrl::GetItemRectByIndex(int item) const
{
    if (count() == 0)
        return {};
    item = std::min(item, count() - 1);
    int left = 0;
    for (int i = 0; i < item; ++i)
        left += sectionSize(i);
    return {left, 0, sectionSize(item), height()};
}

int CqrnHeaderCtrl::HitTestItem(const QPoint& point, bool exact) const
{
    int left = 0;
    for (int i = 0; i < count(); ++i) {
        QRect item(left, 0, sectionSize(i), height());
        left += sectionSize(i);
        if (!exact)
            item.adjust(EdgeMargin, 0, -EdgeMargin, 0);
        if (item.contains(point))
            return i;
    }
    return -1;
}

QString CqrnHeaderCtrl::ItemCaption(int item) const
{
    return model() ? model()->headerData(item, Qt::Horizontal).toString() : QString();
}

void CqrnHeaderCtrl::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!m_ownerDraw) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        if (const std::uint32_t bitmap = ItemBitmap(logicalIndex)) {
            const QPixmap& mark = bitmap == BitmapDown ? m_down : m_up;
            painter->save();
            painter->setCompositionMode(QPainter::CompositionMode_Multiply);
            painter->drawPixmap(rect.left() + MarkIndent,
                                rect.top() + (rect.height() - m_down.height()) / 2, mark);
            painter->restore();
        }
        return;
    }
    painter->save();
    painter->setClipRect(rect);
    painter->fillRect(rect, palette().button());
    painter->setPen(Qt::black);
    const QString caption = ItemCaption(logicalIndex);
    const Qt::Alignment alignment = Qt::Alignment(
        model() ? model()->headerData(logicalIndex, Qt::Horizontal, Qt::TextAlignmentRole).toInt()
                : 0);
    QRect textRect = rect.adjusted(TextIndent, 0, 0, 0);
    int flags = Qt::AlignLeft | Qt::AlignVCenter;
    if (!caption.isEmpty() && (alignment & Qt::AlignHCenter)) {
        textRect = rect;
        flags = Qt::AlignHCenter | Qt::AlignVCenter;
    } else if (!caption.isEmpty() && (alignment & Qt::AlignRight)) {
        textRect = rect.adjusted(0, 0, -TextIndent, 0);
        flags = Qt::AlignRight | Qt::AlignVCenter;
    }
    painter->drawText(textRect, flags, caption);
    painter->setPen(palette().mid().color());
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    if (const std::uint32_t bitmap = ItemBitmap(logicalIndex)) {
        // Multiplied, so that the black triangle shows on the background.
        const QPixmap& mark = bitmap == BitmapDown ? m_down : m_up;
        painter->setCompositionMode(QPainter::CompositionMode_Multiply);
        painter->drawPixmap(rect.left() + MarkIndent,
                            rect.top() + (rect.height() - m_down.height()) / 2, mark);
    }
    painter->restore();
}

bool CqrnHeaderCtrl::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int item = HitTestItem(help->pos(), true);
        if (item < 0) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        QToolTip::showText(help->globalPos(), ItemCaption(item).left(256), viewport(),
                           GetItemRectByIndex(item));
        return true;
    }
    return QHeaderView::viewportEvent(event);
}

void CqrnHeaderCtrl::mousePressEvent(QMouseEvent* event)
{
    if (m_dragEnabled && event->button() == Qt::LeftButton
        && HitTestItem(event->position().toPoint(), false) >= 0) {
        m_dragPending = true;
        m_press = event->position().toPoint();
    }
    QHeaderView::mousePressEvent(event);
}

void CqrnHeaderCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragEnabled && m_dragPending && Moved(m_press, event->position().toPoint())) {
        const int column = HitTestItem(m_press, false);
        m_dragPending = false;
        if (column >= 0) {
            auto data = std::make_unique<QMimeData>();
            QByteArray index = QByteArray::number(column);
            index.append('\0');
            data->setData(QString::fromLatin1(controls::ColumnMimeType), index);
            QRect image = GetItemRectByIndex(column);
            if (QWidget* list = parentWidget()) {
                image.setBottom(list->height() - 1);
                image.setRight(std::min(image.right(), list->rect().right()));
            }
            CqrnDropSource source;
            source.SetDragImage(m_press, image, this,
                                parentWidget() ? parentWidget()->parentWidget() : nullptr);
            viewport()->repaint();
            source.DoDragDrop(std::move(data), Qt::MoveAction, this);
            source.EndDragImage();
            viewport()->update();
        }
    }
    QHeaderView::mouseMoveEvent(event);
}

void CqrnHeaderCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragEnabled && event->position().x() >= 0 && event->position().y() >= 0)
        m_dragPending = false;
    QHeaderView::mouseReleaseEvent(event);
}

void CqrnHeaderCtrl::dragEnterEvent(QDragEnterEvent* event)
{
    if (!HasColumn(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(ColumnAction(event->modifiers()));
    event->accept();
}

void CqrnHeaderCtrl::dragMoveEvent(QDragMoveEvent* event)
{
    const QRect last = GetItemRectByIndex(count() - 1);
    if (!HasColumn(event->mimeData()) || event->position().x() >= last.x() + last.width()) {
        event->ignore();
        return;
    }
    event->setDropAction(ColumnAction(event->modifiers()));
    event->accept();
}

void CqrnHeaderCtrl::dropEvent(QDropEvent* event)
{
    auto* list = qobject_cast<CqrnListCtrl*>(parentWidget());
    if (!list || !HasColumn(event->mimeData())) {
        event->ignore();
        return;
    }
    list->DropColumn(event->mimeData()->data(QString::fromLatin1(controls::ColumnMimeType)),
                     event->position().toPoint());
    event->setDropAction(ColumnAction(event->modifiers()));
    event->accept();
}

CqrnListCtrl::CqrnListCtrl(QWidget* parent) : CqrnListCtrl(parent, OwnModel())
{
    setModel(&TextModel());
}

// Setting a model costs a view and both its headers a round of connections; a grid that
// brings its own would pay that twice for a model it never shows.
CqrnListCtrl::CqrnListCtrl(QWidget* parent, OwnModel)
    : QTableView(parent), m_header(new CqrnHeaderCtrl(this))
{
    setHorizontalHeader(m_header);
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
}

CqrnListCtrl::~CqrnListCtrl() = default;

QStandardItemModel& CqrnListCtrl::TextModel() const
{
    if (!m_model)
        m_model = new QStandardItemModel(const_cast<CqrnListCtrl*>(this));
    return *m_model;
}

int CqrnListCtrl::InsertColumn(int index, const std::string& caption, int width)
{
    index = std::clamp(index, 0, TextModel().columnCount());
    TextModel().insertColumn(index);
    TextModel().setHeaderData(index, Qt::Horizontal, ui::ToQString(caption));
    setColumnWidth(index, width);
    // The marks stay with their columns.
    std::vector<std::uint32_t> marks;
    for (int i = 0; i < TextModel().columnCount(); ++i)
        marks.push_back(i < index ? m_header->ItemBitmap(i) : i == index ? 0 : m_header->ItemBitmap(i - 1));
    for (int i = 0; i < static_cast<int>(marks.size()); ++i)
        m_header->SetItemBitmap(i, marks[static_cast<std::size_t>(i)]);
    return index;
}

bool CqrnListCtrl::DeleteColumn(int index)
{
    if (index < 0 || index >= TextModel().columnCount())
        return false;
    for (int i = index; i + 1 < TextModel().columnCount(); ++i)
        m_header->SetItemBitmap(i, m_header->ItemBitmap(i + 1));
    m_header->SetItemBitmap(TextModel().columnCount() - 1, 0);
    return TextModel().removeColumn(index);
}

int CqrnListCtrl::InsertItem(int row, const std::string& text)
{
    row = std::clamp(row, 0, TextModel().rowCount());
    TextModel().insertRow(row);
    SetItemText(row, 0, text);
    return row;
}

void CqrnListCtrl::SetItemText(int row, int column, const std::string& text)
{
    TextModel().setData(TextModel().index(row, column), ui::ToQString(text));
}

std::string CqrnListCtrl::GetItemText(int row, int column) const
{
    return ui::FromQString(TextModel().data(TextModel().index(row, column)).toString());
}

int CqrnListCtrl::GetItemCount() const
{
    return model() ? model()->rowCount() : 0;
}

int CqrnListCtrl::GetColumnCount() const
{
    return model() ? model()->columnCount() : 0;
}

void CqrnListCtrl::AttachHeader()
{
    if (m_header->isHidden() && !m_attached)
        return;
    m_attached = true;
    // The header takes column drops.
    m_header->setAcceptDrops(true);
    m_header->viewport()->setAcceptDrops(true);
    m_header->EnableDrag();
}

CqrnListCtrl* CqrnListCtrl::EnableDrag()
{
    m_cellDrag = true;
    return this;
}

CqrnListCtrl* CqrnListCtrl::SetHeaderOwnerDraw()
{
    if (m_header->isHidden())
        return nullptr;
    m_attached = true;
    m_ownerDraw = true;
    m_header->SetOwnerDraw(true);
    m_header->viewport()->update();
    return this;
}

void CqrnListCtrl::SetSortMark(int column, int kind)
{
    if (!m_attached)
        return;
    if (column == m_header->FindBitmapItem())
        m_header->SetSortMarkKind(kind);
    else
        m_header->MoveSortMark(column, kind);
}

void CqrnListCtrl::CopyColumnHeader(int from, int to)
{
    const QVariant caption = model()->headerData(from, Qt::Horizontal);
    model()->setHeaderData(to, Qt::Horizontal, caption.toString().left(1024));
    m_header->SetItemBitmap(to, m_header->ItemBitmap(from));
    setColumnWidth(to, columnWidth(from));
    if (m_ownerDraw)
        SetHeaderOwnerDraw();
}

void CqrnListCtrl::SwapColumn(int from, int to)
{
    std::vector<std::string> texts;
    for (int row = 0; row < GetItemCount(); ++row)
        texts.push_back(GetItemText(row, from));
    for (int row = 0; row < GetItemCount(); ++row)
        SetItemText(row, to, texts[static_cast<std::size_t>(row)]);
}

bool CqrnListCtrl::HitTestCell(const QPoint& point, int& row, int& column, QRect& cell) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid())
        return false;
    row = index.row();
    column = index.column();
    cell = visualRect(index);
    return true;
}

std::string CqrnListCtrl::DragText(int row, int column) const
{
    return ui::FromQString(model()->data(model()->index(row, column)).toString());
}

bool CqrnListCtrl::DropColumn(const QByteArray& data, const QPoint& point)
{
    if (data.isEmpty())
        return false;
    int source = std::atoi(std::string(data.left(100).constData(),
                                       static_cast<std::size_t>(std::min<qsizetype>(data.size(), 100)))
                               .c_str());
    int target = m_header->HitTestItem(point, true);
    if (target < 0 || target == source || source < 0 || source >= GetColumnCount())
        return true;
    setUpdatesEnabled(false);
    if (target < source)
        ++source;
    else
        ++target;
    InsertColumn(target, "", 80);
    SwapColumn(source, target);
    CopyColumnHeader(source, target);
    DeleteColumn(source);
    setUpdatesEnabled(true);
    viewport()->update();
    m_header->viewport()->update();
    return true;
}

void CqrnListCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_press = event->position().toPoint();
    QTableView::mousePressEvent(event);
}

void CqrnListCtrl::mouseMoveEvent(QMouseEvent* event)
{
    int row = 0;
    int column = 0;
    QRect cell;
    if (m_cellDrag && (event->buttons() & Qt::LeftButton)
        && Moved(m_press, event->position().toPoint())
        && HitTestCell(m_press, row, column, cell)) {
        auto data = std::make_unique<QMimeData>();
        data->setText(ui::ToQString(DragText(row, column)));
        CqrnDropSource source;
        source.SetDragImage(m_press, cell, viewport(), parentWidget());
        source.DoDragDrop(std::move(data), Qt::CopyAction, this);
        source.EndDragImage();
        m_press = event->position().toPoint();
    }
    QTableView::mouseMoveEvent(event);
}
