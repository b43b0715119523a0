// The colour tree: item records drawn by a delegate, the background through the viewport's
// palette, and printing from one rendering of every expanded item.
#include "quorkit/CTreeColorPrnCtrl.h"

#include <ui/CPrintInfo.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QClipboard>
#include <QPaintDevice>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

// Draws an item in its record's colour and font, unless it is selected: the tree's own
// drawing shows the selection.
class CTreeColorPrnCtrl::Delegate : public QStyledItemDelegate
{
public:
    // The tree is the parent, so Qt deletes the delegate along with it.
    explicit Delegate(CTreeColorPrnCtrl& tree) : QStyledItemDelegate(&tree), m_tree(tree) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base fills in the item's own font and colours first; the record then overrides parts
        // of them.
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->state & QStyle::State_Selected)
            return;
        // The records show on the window's own ground; on a ground of another colour
        // the tree's own drawing (bold included) is kept.
        if (m_tree.m_bkColor != GetSysColor(COLOR_WINDOW))
            return;
        const Color_Font* record = m_tree.RecordOf(m_tree.itemFromIndex(index));
        if (!record)
            return;
        if (record->fontSet) {
            // Bold is kept in the item's own font by setItemBold, so it has to be carried over
            // when the record's font replaces that one.
            const bool bold = option->font.bold();
            option->font = record->font;
            if (bold)
                option->font.setBold(true);
        }
        if (record->color != NoColor)
            option->palette.setColor(QPalette::Text, ui::ToQColor(record->color));
    }

private:
    CTreeColorPrnCtrl& m_tree;
};

CTreeColorPrnCtrl::CTreeColorPrnCtrl(QWidget* parent)
    : QTreeWidget(parent), m_bkColor(GetSysColor(COLOR_WINDOW))
{
    setHeaderHidden(true);
    setItemDelegate(new Delegate(*this));
}

CTreeColorPrnCtrl::~CTreeColorPrnCtrl() = default;

// The item's address is only a lookup key and is not followed, so null or an unknown item simply
// gives null.
const CTreeColorPrnCtrl::Color_Font* CTreeColorPrnCtrl::RecordOf(const QTreeWidgetItem* item) const
{
    const auto found = m_records.find(item);
    return found == m_records.end() ? nullptr : &found->second;
}

void CTreeColorPrnCtrl::setItemColor(QTreeWidgetItem* item, COLORREF color)
{
    m_records[item].color = color;
}

COLORREF CTreeColorPrnCtrl::getItemColor(QTreeWidgetItem* item) const
{
    const Color_Font* record = RecordOf(item);
    return record ? record->color : NoColor;
}

void CTreeColorPrnCtrl::setItemFont(QTreeWidgetItem* item, const QFont& font)
{
    Color_Font& record = m_records[item];
    record.font = font;
    // A font without a family name marks the record as having none, so the item goes back to the
    // tree's font while its colour stays.
    record.fontSet = !font.family().isEmpty();
}

// Despite its name this overload reads: it copies the recorded font into `*font`, and returns
// false, leaving it alone, when there is none.
bool CTreeColorPrnCtrl::setItemFont(QTreeWidgetItem* item, QFont* font) const
{
    const Color_Font* record = RecordOf(item);
    if (!record || !record->fontSet || !font)
        return false;
    *font = record->font;
    return true;
}

void CTreeColorPrnCtrl::setItemBold(QTreeWidgetItem* item, int bold)
{
    if (!item)
        return;
    QFont font = item->font(0);
    font.setBold(bold != 0);
    item->setFont(0, font);
}

bool CTreeColorPrnCtrl::isItemBold(QTreeWidgetItem* item) const
{
    return item && item->font(0).bold();
}

// Only stores the colour; paintEvent puts it into the palette at the next paint.
void CTreeColorPrnCtrl::setBkColor(COLORREF color)
{
    m_bkColor = color;
}

void CTreeColorPrnCtrl::paintEvent(QPaintEvent* event)
{
    // The ground takes the background colour in place of the window colour.
    QPalette palette = viewport()->palette();
    const QColor ground = ui::ToQColor(m_bkColor);
    // Changing the palette asks for another paint, so without this test each paint would cause the
    // next one.
    if (palette.color(QPalette::Base) != ground) {
        palette.setColor(QPalette::Base, ground);
        viewport()->setPalette(palette);
        viewport()->setAutoFillBackground(true);
    }
    QTreeWidget::paintEvent(event);
}

// Measures the tree, works out the pages and renders one picture of it, which OnPrint then cuts
// into pages. OnEndPrinting must follow, as the widget is resized here and its scroll bars are
// switched off.
void CTreeColorPrnCtrl::OnBeginPrinting(QPainter* dc, CPrintInfo* info)
{
    m_pageImage = QImage();
    QPaintDevice* printer = dc ? dc->device() : nullptr;
    if (!printer || !info)
        return;
    // Every item under expanded parents, counted in the order the tree shows them.
    int count = 0;
    m_nLineHeight = 0;
    // itemBelow skips the children of collapsed items. The first item's height stands for every
    // line.
    for (QTreeWidgetItem* item = topLevelItem(0); item; item = itemBelow(item)) {
        if (!m_nLineHeight)
            m_nLineHeight = visualItemRect(item).height();
        ++count;
    }
    if (!m_nLineHeight)
        m_nLineHeight = fontMetrics().height();
    const int width = std::max({sizeHintForColumn(0), horizontalScrollBar()->maximum() + 1, 1});
    m_imageRect = QRect(0, 0, width, m_nLineHeight * count);

    m_nCharWidth = fontMetrics().averageCharWidth();
    // Printer pixels are turned into screen pixels. At 600 dpi against 96 the ratio is 6.25, so a
    // page 6600 high is 1056 on the screen; with lines of 16 that is 66, less 8 for the margins,
    // header and footer, leaving 58.
    const double ratio = static_cast<double>(printer->logicalDpiY()) / logicalDpiY();
    // A page holds at least one line, however small it is.
    m_nLinesPerPage = std::max(1, static_cast<int>(printer->height() / ratio) / m_nLineHeight - 8);
    // Rounds up: with 58 lines a page, 58 items take one page and 59 take two.
    info->SetMaxPage(count ? static_cast<unsigned>((count - 1) / m_nLinesPerPage + 1) : 1u);
    m_bPrinting = true;
    if (!count)
        return;   // one page of header and footer

    // Render the whole expanded tree at its full size, without scroll bars.
    m_savedGeometry = geometry();
    m_bPlacementSaved = true;
    const int frame = 2 * frameWidth();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setGeometry(0, 0, m_imageRect.width() + frame, m_imageRect.height() + frame);
    // Qt holds back the resize event of a hidden widget until it is shown, so it is sent by hand
    // to lay out the viewport at the new size before rendering.
    if (!isVisible()) {
        QResizeEvent resized(size(), m_savedGeometry.size());
        QCoreApplication::sendEvent(this, &resized);
    }
    scrollToTop();
    QImage picture(m_imageRect.size(), QImage::Format_RGB32);
    picture.fill(ui::ToQColor(GetSysColor(COLOR_WINDOW)));
    viewport()->render(&picture, QPoint(), QRegion(m_imageRect), QWidget::DrawChildren);
    // The clipboard keeps the picture on its screen ground.
    QApplication::clipboard()->setImage(picture);
    // On paper the window's ground is white.
    const QRgb window = ui::ToQColor(GetSysColor(COLOR_WINDOW)).rgb() & 0xFFFFFF;
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if ((line[x] & 0xFFFFFF) == window)
                line[x] = 0xFFFFFFFF;
    }
    m_pageImage = picture;
}

void CTreeColorPrnCtrl::OnPrepareDC(QPainter* dc, [[maybe_unused]] CPrintInfo* info)
{
    if (!dc || !dc->device())
        return;
    // One screen pixel prints at its size on the screen; the horizontal resolution serves
    // both directions.
    const double scale = static_cast<double>(dc->device()->logicalDpiX()) / logicalDpiX();
    dc->resetTransform();
    dc->scale(scale, scale);
}

// Works in screen pixels and relies on the scale set by OnPrepareDC. Nothing is drawn unless
// OnBeginPrinting has got as far as setting m_bPrinting.
void CTreeColorPrnCtrl::OnPrint(QPainter* dc, CPrintInfo* info)
{
    if (!dc || !info || !m_bPrinting)
        return;
    dc->save();
    QFont font = this->font();
    font.setPixelSize(std::max(1, m_nLineHeight - 1));
    dc->setFont(font);
    PrintHeadFoot(dc, info);
    // An empty tree has no picture, so its single page shows just header and footer.
    if (!m_pageImage.isNull()) {
        dc->translate(4 * m_nCharWidth, 4 * m_nLineHeight);
        // With 58 lines of 16 pixels, page 2 starts at 928. For 59 items the picture is 944 high,
        // so the last page's strip is the remaining 16.
        const int offset =
            static_cast<int>(info->m_nCurPage - 1) * m_nLinesPerPage * m_nLineHeight;
        int strip = m_nLinesPerPage * m_nLineHeight;
        if (info->m_nCurPage == info->GetMaxPage())
            strip = m_imageRect.height() - offset;
        if (strip > 0) {
            const QRect part(0, offset, m_imageRect.width(), strip);
            dc->drawImage(QRect(0, 0, part.width(), part.height()), m_pageImage, part);
        }
    }
    dc->restore();
}

void CTreeColorPrnCtrl::PrintHeadFoot(QPainter* dc, CPrintInfo* info)
{
    QPaintDevice* printer = dc->device();
    const int left = 4 * m_nCharWidth;
    const int top = 2 * m_nLineHeight;
    // The page size is brought back to screen pixels, because the painter is already scaled: 4800
    // at 600 dpi is 768 at 96.
    const int right = printer->width() * logicalDpiX() / printer->logicalDpiX() - 4 * m_nCharWidth;
    const int bottom = printer->height() * logicalDpiY() / printer->logicalDpiY();
    const int flags = Qt::TextSingleLine | Qt::AlignVCenter;
    dc->drawText(QRect(left, top, right - left, m_nLineHeight), flags | Qt::AlignLeft,
                 ui::ToQString(m_strHeader));
    dc->drawText(QRect(left, bottom - 3 * m_nLineHeight, right - left, m_nLineHeight),
                 flags | Qt::AlignHCenter,
                 QStringLiteral("Page %1/%2").arg(info->m_nCurPage).arg(info->GetMaxPage()));
}

void CTreeColorPrnCtrl::OnEndPrinting([[maybe_unused]] QPainter* dc,
                                      [[maybe_unused]] CPrintInfo* info)
{
    m_pageImage = QImage();
    m_bPrinting = false;
    // Skipped when nothing was rendered, as for an empty tree, since no geometry was saved then.
    if (m_bPlacementSaved) {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setGeometry(m_savedGeometry);
        m_bPlacementSaved = false;
    }
    viewport()->repaint();
}
