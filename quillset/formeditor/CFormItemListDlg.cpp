// The form's item list: the table filled from the items, its row moves and the tab order
// set on closing; the picture cells.
#include "quillset/CFormItemListDlg.h"

#include "../QuillsetResources_p.h"
#include "quillset/CFormEditorModel.h"
#include "quillset/CFormWnd.h"

#include <text/Format.h>
#include <ui/DialogTemplate.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>

namespace {

constexpr std::uint32_t KindPicturesControl = 18557;
constexpr std::uint32_t FlagPicturesBitmap = 1009;
constexpr int ItemRole = Qt::UserRole + 1;

// The list's place when it last closed, for the next list of the process.
QRect lastRect;

// The grid window of the template.
const bool GridClassRegistered = ui::RegisterControlClass(
    QStringLiteral("GXWND"), [](QWidget& parent, const ui::DialogControl&) -> QWidget* {
        return new QTableView(&parent);
    });

std::string SizeText(const QRect& rect)
{
    return text::Format("X=%d, Y=%d, CX=%d, CY=%d ", rect.x(), rect.y(), rect.width(),
                        rect.height());
}

}

CGXImageList::CGXImageList(QObject* parent, std::uint32_t bitmapId, int imageWidth,
                           std::uint32_t mask)
    : QStyledItemDelegate(parent)
{
    CSetResourceHandle resources(&quillset::Resources());
    const QPixmap strip = bitmapId ? ui::LoadBitmap(bitmapId) : QPixmap();
    if (strip.isNull() || imageWidth <= 0)
        return;
    QImage image = strip.toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb transparent = ui::ToQColor(mask).rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (transparent & 0xFFFFFF))
                image.setPixel(x, y, 0);
    for (int x = 0; x + imageWidth <= image.width(); x += imageWidth)
        m_images.push_back(QPixmap::fromImage(image.copy(x, 0, imageWidth, image.height())));
}

CGXImageList::~CGXImageList() = default;

void CGXImageList::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const
{
    QStyleOptionViewItem background = option;
    background.text.clear();
    QStyledItemDelegate::paint(painter, background, QModelIndex());
    const QRect cell = option.rect;
    if (cell.width() < 2 || cell.height() < 2)
        return;
    const int number = index.data(Qt::DisplayRole).toInt();
    if (number < 1 || number >= GetImageCount())
        return;
    const QPixmap& picture = m_images[static_cast<std::size_t>(number)];
    const int side = std::min({picture.width(), picture.height(), cell.width(), cell.height()});
    painter->drawPixmap(QRect(cell.topLeft() + QPoint(1, 1), QSize(side, side)), picture);
}

QSize CGXImageList::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    if (m_images.empty())
        return QSize(2, 2);
    return m_images.front().size() + QSize(2, 2);
}

CFormItemListDlg::CFormItemListDlg(CFormEditorModel* model, QWidget* parent)
    : CDialog(2012, parent), m_model(model)
{
}

CFormItemListDlg::~CFormItemListDlg() = default;

QRect CFormItemListDlg::LastRect()
{
    return lastRect;
}

void CFormItemListDlg::ForgetLastRect()
{
    lastRect = QRect();
}

int CFormItemListDlg::DoModal()
{
    (void)GridClassRegistered;
    CSetResourceHandle resources(&quillset::Resources());
    return CDialog::DoModal();
}

bool CFormItemListDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_propertiesButton = qobject_cast<QPushButton*>(GetDlgItem(2006));
    m_upButton = qobject_cast<QPushButton*>(GetDlgItem(2003));
    m_downButton = qobject_cast<QPushButton*>(GetDlgItem(2004));
    m_grid = qobject_cast<QTableView*>(GetDlgItem(2007));
    if (!m_grid || !m_model)
        return true;
    m_lastSize = size();
    m_minSize = size();

    m_table = new QStandardItemModel(m_grid);
    const int rows = m_model->GetNonRelatedItemCount() + m_model->GetRelatedItemCount();
    m_table->setColumnCount(8);
    m_table->setRowCount(rows);
    static const char16_t* const Headers[8][2] = {
        {u"Тип", u"Тип элемента"},
        {u"Заголовок", u"Заголовок элемента"},
        {u"Описание", u"Описание элемента"},
        {u"Скрытый", u"Скрытый элемент"},
        {u"Не активный", u"Не активный элемент"},
        {u"Толко чтение", u"Не редактируемый элемент"},
        {u"Размер", u"Размер элемента"},
        {u"Размер связанного", u"Размер связанного элемента"},
    };
    for (int column = 0; column < 8; ++column) {
        auto* header = new QStandardItem(QString::fromUtf16(Headers[column][0]));
        header->setToolTip(QString::fromUtf16(Headers[column][1]));
        m_table->setHorizontalHeaderItem(column, header);
    }
    m_grid->setModel(m_table);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    std::uint32_t kindBitmap = 0;
    m_model->GetIDBitmapItemList(kindBitmap);
    m_grid->setItemDelegateForColumn(
        0, new CGXImageList(m_grid, kindBitmap ? kindBitmap : 0, 16, 0xFF00FF));
    (void)KindPicturesControl;
    auto* flags = new CGXImageList(m_grid, FlagPicturesBitmap, 16, 0xFF00FF);
    for (int column = 3; column <= 5; ++column)
        m_grid->setItemDelegateForColumn(column, flags);

    int row = 0;
    for (const auto& item : m_model->GetItemList()) {
        if (!m_model->IsParentItem(item.get()) && !m_model->IsNonRelatedItem(item.get()))
            continue;
        if (row >= rows)
            break;
        FillRow(row++, item.get());
    }
    m_grid->resizeColumnsToContents();
    m_grid->resizeRowsToContents();
    if (m_upButton && m_downButton && rows <= 1) {
        m_upButton->setEnabled(false);
        m_downButton->setEnabled(false);
    }
    if (m_propertiesButton && rows == 0)
        m_propertiesButton->setEnabled(false);
    if (!lastRect.isEmpty()) {
        // The remembered place is brought inside the screen as it is now.
        QRect place = lastRect;
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect available = screen->availableGeometry();
            place.setSize(place.size().boundedTo(available.size()));
            place.moveLeft(std::clamp(place.x(), available.x(), RightOf(available) - place.width()));
            place.moveTop(std::clamp(place.y(), available.y(), BottomOf(available) - place.height()));
        }
        setGeometry(place);
    }
    return true;
}

void CFormItemListDlg::FillRow(int row, CFormItemWnd* item)
{
    CFormItemListInfo info;
    info.model = m_model;
    item->OnGetPropertyWndStyle(FormStyleItemList, &info);
    auto* header = new QStandardItem(QString::number(row + 1));
    header->setData(QVariant::fromValue(static_cast<void*>(item)), ItemRole);
    m_table->setVerticalHeaderItem(row, header);
    const auto set = [&](int column, const QString& value) {
        m_table->setItem(row, column, new QStandardItem(value));
    };
    set(0, QString::number(info.kind));
    set(1, ui::ToQString(info.caption));
    set(2, ui::ToQString(info.description));
    set(3, QString::number(info.hidden));
    set(4, QString::number(info.disabled));
    set(5, QString::number(info.readOnly));
    set(6, ui::ToQString(SizeText(info.rect)));
    set(7, info.related ? ui::ToQString(SizeText(info.relatedRect)) : QString());
}

CFormItemWnd* CFormItemListDlg::RowItem(int row) const
{
    if (!m_table || row < 0 || row >= m_table->rowCount())
        return nullptr;
    QStandardItem* header = m_table->verticalHeaderItem(row);
    return header ? static_cast<CFormItemWnd*>(header->data(ItemRole).value<void*>()) : nullptr;
}

std::vector<int> CFormItemListDlg::SelectedRows() const
{
    std::vector<int> rows;
    if (!m_grid || !m_grid->selectionModel())
        return rows;
    for (const QModelIndex& index : m_grid->selectionModel()->selectedIndexes())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void CFormItemListDlg::MoveRows(int first, int last, int by)
{
    // The row beside the block goes to its other side.
    const int from = by < 0 ? first - 1 : last + 1;
    const int to = by < 0 ? last : first;
    QStandardItem* header = m_table->takeVerticalHeaderItem(from);
    const QList<QStandardItem*> cells = m_table->takeRow(from);
    m_table->insertRow(to, cells);
    m_table->setVerticalHeaderItem(to, header);
    for (int row = 0; row < m_table->rowCount(); ++row)
        if (QStandardItem* each = m_table->verticalHeaderItem(row))
            each->setText(QString::number(row + 1));
    QItemSelection block(m_table->index(first + by, 0), m_table->index(last + by, 7));
    m_grid->selectionModel()->select(block, QItemSelectionModel::ClearAndSelect);
}

void CFormItemListDlg::OnUp()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty() || rows.front() == 0)
        return;
    MoveRows(rows.front(), rows.back(), -1);
    m_grid->selectionModel()->setCurrentIndex(m_table->index(rows.front() - 1, 0),
                                              QItemSelectionModel::NoUpdate);
}

void CFormItemListDlg::OnDown()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty() || rows.back() == m_table->rowCount() - 1)
        return;
    MoveRows(rows.front(), rows.back(), 1);
    m_grid->selectionModel()->setCurrentIndex(m_table->index(rows.back() + 1, 0),
                                              QItemSelectionModel::NoUpdate);
}

void CFormItemListDlg::OnProperties()
{
    const int row = m_grid->currentIndex().row();
    CFormItemWnd* item = RowItem(row);
    if (!item || !m_model->IsItem(item))
        return;
    m_model->EditPropertiesItem(item);
    FillRow(row, item);
}

void CFormItemListDlg::OnCommand(int id)
{
    if (!m_table)
        return;
    switch (id) {
    case 2003: OnUp(); break;
    case 2004: OnDown(); break;
    case 2006: OnProperties(); break;
    default: break;
    }
}

void CFormItemListDlg::OnCancel()
{
    if (m_table && m_model) {
        std::vector<QWidget*> order;
        for (int row = 0; row < m_table->rowCount(); ++row)
            order.push_back(RowItem(row));
        m_model->SetNewTabOrder(order);
    }
    // The normal rectangle: a maximised list reopens at its normal place.
    lastRect = isMaximized() ? normalGeometry() : geometry();
    CDialog::OnCancel();
}

void CFormItemListDlg::resizeEvent(QResizeEvent* event)
{
    CDialog::resizeEvent(event);
    if (!m_grid)
        return;
    const QSize change = event->size() - m_lastSize;
    m_lastSize = event->size();
    for (int id : {2, 2003, 2004, 2006})
        if (QWidget* button = GetDlgItem(id))
            button->move(button->pos() + QPoint(change.width(), 0));
    m_grid->resize(m_grid->size() + change);
}
