#include "browsers/sGridPrint.h"

#include "BrowsersResources_p.h"

#include <grid/sColumn.h>
#include <grid/sShowTable.h>
#include <interpreter/sUtil.h>
#include <except/CException.h>
#include <ui/Colors.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr int SeparatorBand = 4;
constexpr QRgb FrameGrey = 0x7F7F7F;
// Gaps: the free part at a right-aligned cell's right, at a cell's left after the first,
// and above and below a row's text. The step between spaced columns stays in the device's
// pixels: the header is spaced over framed rows, and a larger step would move its titles
// off their columns.
constexpr int RightGap = 20;
constexpr int LeftGap = 4;
constexpr int ColumnGap = 3;
constexpr int RowAir = 2;
constexpr int ScreenDpi = 96;

// The page's gaps are pixels of the screen, drawn as large on the device as the columns
// and the font, which are scaled from the screen too; a device finer than the screen would
// otherwise put the frames against the letters.
int Units(const QPainter* dc, int n)
{
    const int dpi = dc && dc->device() ? dc->device()->logicalDpiX() : ScreenDpi;
    return std::max(n, static_cast<int>(std::lround(static_cast<double>(n) * dpi / ScreenDpi)));
}

}

sGridPrint::sGridPrint(sColumn& grid) : m_grid(grid) {}

sGridPrint::~sGridPrint() = default;

bool sGridPrint::OnPreparePrinting(CPrintInfo* info)
{
    // The last page is learnt when the rows end.
    info->SetMaxPage(CPrintInfo::UnknownPage);
    return true;
}

void sGridPrint::OnBeginPrinting(QPainter* dc, CPrintInfo*)
{
    m_pageStarts.assign(1, 0);
    m_allFetched = AllFetched();
    if (m_printerFont)
        return;
    const QFont font = m_grid.font();
    if (font.family() == QApplication::font().family())
        return;
    m_charset = m_language < 3 ? 204 : 1;
    // The screen's size of the font, in the printer's pixels.
    auto printerFont = std::make_unique<QFont>(font);
    const int screenPixels = QFontInfo(font).pixelSize();
    const int screenDpi = std::max(1, m_grid.logicalDpiY());
    const int printerDpi = dc && dc->device() ? dc->device()->logicalDpiY() : screenDpi;
    printerFont->setPixelSize(std::max(
        1, static_cast<int>(std::lround(static_cast<double>(screenPixels) * printerDpi / screenDpi))));
    m_printerFont = std::move(printerFont);
}

void sGridPrint::OnPrepareDC(QPainter* dc, CPrintInfo* info)
{
    if (info->m_nCurPage > m_pageStarts.size() && !PaginateTo(dc, info))
        info->m_bContinuePrinting = false;
}

int sGridPrint::PaginateTo(QPainter* dc, CPrintInfo* info)
{
    const QRect savedRect = info->m_rectDraw;
    const unsigned requested = info->m_nCurPage;
    dc->save();
    // Nothing of the pages before it reaches the sheet.
    dc->setClipRect(QRect(0, 0, 0, 0));
    int reached = 0;
    try {
        for (unsigned page = static_cast<unsigned>(m_pageStarts.size()); page < requested;
             ++page) {
            const std::size_t known = m_pageStarts.size();
            info->m_nCurPage = page;
            info->m_rectDraw = QRect(0, 0, dc->device()->width(), dc->device()->height());
            OnPrint(dc, info);
            if (m_pageStarts.size() == known)
                break;
        }
        reached = requested <= m_pageStarts.size() ? 1 : 0;
    } catch (CException& error) {
        sUtil::ReportError(error, true, nullptr, false);
        reached = 0;
    }
    dc->restore();
    info->m_nCurPage = requested;
    info->m_rectDraw = savedRect;
    return reached;
}

void sGridPrint::OnPrint(QPainter* dc, CPrintInfo* info)
{
    dc->save();
    if (m_printerFont)
        dc->setFont(*m_printerFont);
    dc->setBackgroundMode(Qt::TransparentMode);
    const unsigned page = info->m_nCurPage;
    const unsigned first = page >= 1 && page <= m_pageStarts.size() ? m_pageStarts[page - 1] : 0;
    const QFontMetrics metrics(dc->font(), dc->device());
    // A line as tall as the text layout makes a single line, so a row of single lines is
    // not taken for a wrapped one.
    // The air above and below the text keeps a framed row's lines clear of its letters.
    const int lineHeight =
        std::max({1, metrics.height() + metrics.leading(),
                  CalcStringLineRect("X", dc, QRect(0, 0, std::max(1, info->m_rectDraw.width()), 1))})
        + 2 * Units(dc, RowAir);

    QRect rect = info->m_rectDraw;
    const std::string number =
        ui::FromQString(ui::ToQString(browsers::String(3808)).arg(page));
    OutStringLine(number, dc, rect, lineHeight, Qt::AlignHCenter | Qt::TextSingleLine, false,
                  lineHeight, NoFill);
    if (page == 1) {
        OutStringLine(m_title, dc, rect, lineHeight, Qt::AlignHCenter | Qt::TextSingleLine,
                      false, lineHeight, NoFill);
        OutLine(dc, rect, Units(dc, SeparatorBand));
        if (m_topText) {
            OutStringLine(*m_topText, dc, rect, lineHeight, Qt::AlignLeft | Qt::TextSingleLine,
                          false, lineHeight, NoFill);
            OutLine(dc, rect, Units(dc, SeparatorBand));
        }
    }
    // The bottom text always finds its line under the last row.
    QRect rows = rect;
    if (m_bottomText)
        rows.setBottom(rows.bottom() - lineHeight);
    const int next = PrintInsideRect(dc, rows, first, -1, lineHeight);
    rect.setTop(rows.top());
    const bool ended = next < 0;
    if (m_bottomText && (m_allFetched || ended))
        OutStringLine(*m_bottomText, dc, rect, lineHeight, Qt::AlignLeft | Qt::TextSingleLine,
                      false, lineHeight, NoFill);
    dc->restore();
    if (ended) {
        info->SetMaxPage(page);
        info->m_bContinuePrinting = false;
    } else if (page == m_pageStarts.size()) {
        m_pageStarts.push_back(static_cast<unsigned>(next));
    }
}

int sGridPrint::PrintInsideRect(QPainter* dc, QRect& rect, unsigned first, int fallback,
                                int lineHeight)
{
    dc->save();
    const auto restore = [&](int result) {
        dc->restore();
        rect.setBottom(rect.top());
        return result;
    };
    // The printed list columns, in the list's order.
    std::vector<short> printed;
    std::vector<std::string> titles;
    std::vector<int> widths;
    long long total = 0;
    const int columns = m_grid.model() ? m_grid.model()->columnCount() : 0;
    for (int column = 0; column < columns; ++column) {
        const sColumnInfo* info = m_grid.GetColumnInfo(static_cast<short>(column));
        if (!info)
            return restore(fallback);
        const int width = m_grid.columnWidth(column);
        if ((info->flags & NotPrinted) || width <= 1)
            continue;
        printed.push_back(static_cast<short>(column));
        // The title as the list shows it.
        titles.push_back(ui::FromQString(
            m_grid.model()->headerData(column, Qt::Horizontal).toString().left(255)));
        widths.push_back(width);
        total += width;
    }
    std::vector<int> alignments(printed.size(), Qt::AlignLeft);
    if (!printed.empty()) {
        const double scale = static_cast<double>(rect.width()) / static_cast<double>(total);
        for (int& width : widths)
            width = static_cast<int>(std::ceil(width * scale));
        if (!OutArrayString(dc, rect, titles, widths, alignments, lineHeight, true, nullptr))
            return restore(-1);
    }
    m_printedWidths = widths;

    const bool colours = !(m_grid.m_BitOptions & NoRowColours);
    const bool spaced = !(m_grid.m_BitOptions & sColumn::GridLines);
    int result = -1;
    for (unsigned index = first;; ++index) {
        const sOneRecord* record = FetchRecord(index);
        if (!record) {
            result = -1;
            break;
        }
        std::vector<std::string> texts;
        std::vector<std::uint32_t> fills;
        for (std::size_t i = 0; i < printed.size(); ++i) {
            const sColumnInfo* info = m_grid.GetColumnInfo(printed[i]);
            if (colours) {
                m_grid.DefineColor(record, -1, 0);
                fills.push_back(m_grid.m_FonColor);
            }
            texts.push_back(m_grid.GetText(info, record));
            if (info->flags & NumericColumn)
                alignments[i] = (info->flags & CentredColumn) ? Qt::AlignHCenter : Qt::AlignRight;
            else
                alignments[i] = Qt::AlignLeft;
        }
        if (!OutArrayString(dc, rect, texts, widths, alignments, lineHeight, spaced,
                            colours ? &fills : nullptr)) {
            result = static_cast<int>(index);
            break;
        }
        if (rect.height() < lineHeight) {
            result = static_cast<int>(index) + 1;
            break;
        }
    }
    return restore(result);
}

int sGridPrint::OutArrayString(QPainter* dc, QRect& rect, const std::vector<std::string>& texts,
                               const std::vector<int>& widths, const std::vector<int>& alignments,
                               int lineHeight, bool spaced,
                               const std::vector<std::uint32_t>* colours)
{
    int rowHeight = lineHeight;
    for (std::size_t i = 0; i < texts.size() && i < widths.size(); ++i)
        rowHeight = std::max(
            rowHeight, CalcStringLineRect(texts[i], dc, QRect(0, 0, std::max(1, widths[i]), 1)));
    if (rect.height() < rowHeight)
        return 0;
    const bool wrap = rowHeight > lineHeight;
    int left = rect.left();
    for (std::size_t i = 0; i < texts.size() && i < widths.size() && left < rect.right(); ++i) {
        const QRect full(left, rect.top(), widths[i], rowHeight);
        QRect cell = full;
        if (alignments[i] & Qt::AlignRight)
            cell.setRight(cell.right() - Units(dc, RightGap));
        if (i > 0)
            cell.setLeft(cell.left() + Units(dc, LeftGap));
        const std::uint32_t colour = colours && i < colours->size() ? (*colours)[i] : NoFill;
        // A row of single lines has its text in the middle, between the air of its line.
        const int format = wrap ? alignments[i] : alignments[i] | Qt::AlignVCenter;
        OutStringLine(texts[i], dc, cell, rowHeight, format, wrap, 0, colour);
        if (spaced) {
            left += widths[i] + ColumnGap;
        } else {
            dc->save();
            dc->setPen(QColor(FrameGrey));
            dc->setBrush(Qt::NoBrush);
            dc->drawRect(full);
            dc->restore();
            left += widths[i];
        }
    }
    rect.setTop(rect.top() + rowHeight);
    if (spaced && wrap)
        OutLine(dc, rect, Units(dc, SeparatorBand));
    return 1;
}

void sGridPrint::OutStringLine(const std::string& text, QPainter* dc, QRect& rect, int height,
                               int format, bool wrap, int advance, std::uint32_t colour)
{
    const QRect area(rect.left(), rect.top(), rect.width(), height);
    if (colour != NoFill)
        dc->fillRect(area, ui::ToQColor(colour));
    int flags = format;
    if (wrap)
        flags = (flags & ~Qt::TextSingleLine) | Qt::TextWordWrap;
    dc->drawText(area, flags, ui::ToQString(text));
    rect.setTop(rect.top() + advance);
}

void sGridPrint::OutLine(QPainter* dc, QRect& rect, int band)
{
    const int y = rect.top() + band / 2;
    dc->drawLine(rect.left(), y, rect.right(), y);
    rect.setTop(rect.top() + band);
}

int sGridPrint::CalcStringLineRect(const std::string& text, QPainter* dc, const QRect& rect)
{
    return dc->boundingRect(QRect(rect.left(), rect.top(), rect.width(), INT_MAX / 4),
                            Qt::TextWordWrap, ui::ToQString(text))
        .height();
}

void sGridPrint::OnEndPrinting(QPainter*, CPrintInfo*)
{
    m_pageStarts.clear();
    m_printerFont.reset();
}

bool sGridPrint::AllFetched() const
{
    if (const auto* table = dynamic_cast<const sShowTable*>(&m_grid))
        return (table->m_fetchState & sShowTable::AllFetched) != 0;
    // A grid over rows in memory holds them all.
    return true;
}

sOneRecord* sGridPrint::FetchRecord(unsigned index)
{
    auto* table = dynamic_cast<sShowTable*>(&m_grid);
    if (!table)
        return index < static_cast<unsigned>(m_grid.GetItemCount())
                   ? m_grid.GetRecord(static_cast<int>(index))
                   : nullptr;
    // Places in the result: rows dropped above the grid's first are read back.
    while (static_cast<long>(index) < table->FirstRowNumber())
        if (!table->OnPrev())
            return nullptr;
    for (;;) {
        const long row = static_cast<long>(index) - table->FirstRowNumber();
        if (row < table->GetItemCount())
            return table->GetRecord(static_cast<int>(row));
        if ((table->m_fetchState & sShowTable::AllFetched) || !table->OnNext())
            return nullptr;
    }
}
