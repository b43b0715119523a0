// The rich-text ruler.
#include "quillset/CRulerBar.h"

#include "quillset/CWordPadView.h"

#include <ui/QtText.h>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextDocument>

#include <algorithm>

namespace {

constexpr int TopBorder = 4;
constexpr int BottomBorder = 6;
constexpr int FaceHeight = 17;
constexpr int MarkerWidth = 9;
constexpr int MarkerHeight = 5;

}

CRulerBar::CRulerBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RulerBar"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Default margins stand in until a view is attached and OnUpdateCmdUI copies the view's own.
    m_margins = quillset::RtfOptions().pageMargins;
}

QSize CRulerBar::sizeHint() const
{
    return {400, TopBorder + FaceHeight + BottomBorder + 4};
}

// A null view is accepted: nothing is connected, and OnUpdateCmdUI returns at its guard, leaving
// the markers as they were.
void CRulerBar::SetView(CWordPadView* view)
{
    m_view = view;
    if (view)
        connect(view, &CWordPadView::SelectionFormatChanged, this, &CRulerBar::OnUpdateCmdUI);
    OnUpdateCmdUI();
}

// A twip is 1/1440 inch, so at 96 dpi 720 twips give 48 pixels. The product is taken in 64 bits so
// that it cannot overflow an int, and the division drops the fraction.
int CRulerBar::TwipsToPixels(int twips) const
{
    return static_cast<int>(static_cast<long long>(twips) * logicalDpiX() / 1440);
}

// The inverse of TwipsToPixels, except for what rounding loses: at 96 dpi 100 twips become 6
// pixels, which come back as 90 twips.
int CRulerBar::PixelsToTwips(int pixels) const
{
    return static_cast<int>(static_cast<long long>(pixels) * 1440 / logicalDpiX());
}

// m_origin is the x in this widget of twip 0, the left edge of the print area. It moves with the
// view's horizontal scrolling and can be negative.
int CRulerBar::XTwipsToClient(int twips) const
{
    return m_origin + TwipsToPixels(twips);
}

int CRulerBar::XClientToTwips(int x) const
{
    return PixelsToTwips(x - m_origin);
}

// Turns the format's relative values into marker positions counted from the left margin. A hanging
// indent with dxStartIndent 0 and dxOffset 360 puts the first-line marker at 0 and the left marker
// at 360. FillInParaFormat does the reverse, so the two must change together.
void CRulerBar::Update(const CParaFormat& format)
{
    m_leftIndent = format.dxStartIndent + format.dxOffset;
    m_firstIndent = format.dxStartIndent;
    m_rightIndent = PrintWidth() - format.dxRightIndent;
    // Zero marks a free slot. Clearing the slots past cTabCount keeps tabs of the previously shown
    // paragraph from lingering.
    for (int i = 0; i < MaxTabs; ++i)
        m_tabs[i] = i < format.cTabCount ? format.rgxTabs[i] : 0;
    update();
}

void CRulerBar::Update(const QSize& paperSize, const RtfMargins& margins)
{
    if (paperSize != m_paper || margins.left != m_margins.left
        || margins.right != m_margins.right || margins.top != m_margins.top
        || margins.bottom != m_margins.bottom) {
        m_paper = paperSize;
        m_margins = margins;
        update();
    }
}

// Pulls page, paragraph format and scroll position from the view. During a drag it does nothing,
// since a refresh would overwrite the marker being moved with the format still in the document.
void CRulerBar::OnUpdateCmdUI()
{
    if (m_selected != Marker::None || !m_view)
        return;
    // The page goes in before the format, because the right marker's position is worked out from
    // PrintWidth().
    Update(m_view->m_sizePaper, m_view->m_rectMargin);
    Update(m_view->GetParaFormatSelection());
    const int margin = static_cast<int>(m_view->document()->documentMargin());
    // Both points are mapped to the window they share, so the ruler lines up with the text
    // wherever the two widgets sit in the layout. The view and the ruler must therefore be in the
    // same window.
    const QPoint origin = m_view->viewport()->mapTo(window(), QPoint(margin, 0))
        - mapTo(window(), QPoint(0, 0));
    const int scroll = m_view->horizontalScrollBar()->value();
    if (origin.x() - scroll != m_origin) {
        m_origin = origin.x() - scroll;
        update();
    }
}

// Rounds to the nearest multiple of the unit's smallest step by adding half a step and rounding
// down. With a step of 90, 130 becomes 175 and then 90, while 140 becomes 185 and then 180. The
// step is at least 1, which rules out a division by zero.
int CRulerBar::SnapTwips(int twips, const CUnit& unit)
{
    const int move = std::max(1, unit.m_nMinMove);
    const int value = twips + move / 2;
    int remainder = value % move;
    // In C++ the remainder of a negative value is negative or zero. The correction makes positions
    // left of the margin round down too: -50 gives -5, remainder 85, result -90.
    if (remainder < 0)
        remainder += move;
    return value - remainder;
}

void CRulerBar::FillInParaFormat(CParaFormat& format) const
{
    // The mask names the paragraph properties the ruler edits; other fields stay as the caller
    // passed them.
    format.dwMask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_TABSTOPS;
    format.dxStartIndent = m_firstIndent;
    format.dxOffset = m_leftIndent - m_firstIndent;
    format.dxRightIndent = PrintWidth() - m_rightIndent;
    int sorted[MaxTabs];
    std::copy(std::begin(m_tabs), std::end(m_tabs), sorted);
    std::sort(std::begin(sorted), std::end(sorted));
    format.cTabCount = 0;
    int previous = 0;
    // Sorting brings equal tabs together, so comparing with the previous one drops duplicates, and
    // zeros are free slots. Slots 1440, 0, 720, 720 yield 720, 1440 and a count of 2.
    for (const int tab : sorted) {
        if (tab != 0 && tab != previous)
            format.rgxTabs[format.cTabCount++] = tab;
        previous = tab;
    }
}

// Painting and hit testing share these rectangles, so a change here moves both the picture and the
// area that reacts to the mouse. Indent markers are centred on their position, while a tab has its
// left edge there. Marker::None gives an empty rectangle that contains no point.
QRect CRulerBar::MarkerRect(Marker marker, int position) const
{
    const int x = XTwipsToClient(position);
    switch (marker) {
    case Marker::First:
        return {x - MarkerWidth / 2, TopBorder - 1, MarkerWidth, MarkerHeight + 1};
    case Marker::LeftTriangle:
    case Marker::Right:
        return {x - MarkerWidth / 2, TopBorder + 9, MarkerWidth, MarkerHeight};
    case Marker::LeftBox:
        return {x - MarkerWidth / 2, TopBorder + 9 + MarkerHeight, MarkerWidth, 4};
    case Marker::Tab:
        return {x, TopBorder + 8, 6, 6};
    default:
        return {};
    }
}

void CRulerBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const CUnit& unit = GetUnit();
    const QPalette& colours = palette();
    const int print = PrintWidth();
    // p is the right end of the print area and e lies the right margin further on; the strip
    // between them is drawn in the button colour.
    const int p = XTwipsToClient(print);
    const int e = XTwipsToClient(print + m_margins.right);
    const int left = XTwipsToClient(0);
    const int top = TopBorder;
    painter.fillRect(QRect(QPoint(left + 1, top + 2), QPoint(p - 1, top + 15)), colours.base());
    painter.fillRect(QRect(QPoint(p + 2, top + 2), QPoint(e - 1, top + 15)), colours.button());
    painter.setPen(colours.color(QPalette::Dark));
    painter.drawLine(left, top, e - 1, top);
    painter.drawLine(e - 1, top, e - 1, top + 15);
    painter.drawLine(p - 1, top + 1, p - 1, top + 15);
    painter.setPen(colours.color(QPalette::Shadow));
    painter.drawLine(left, top + 15, left, top + 1);
    painter.drawLine(left, top + 1, p - 1, top + 1);
    painter.setPen(colours.color(QPalette::Light));
    painter.drawLine(p, top + 16, e, top + 16);

    // Tick marks and numbers in the unit.
    QFont numbers = font();
    numbers.setPixelSize(8);
    painter.setFont(numbers);
    painter.setPen(colours.color(QPalette::WindowText));
    const int row = top + 8;
    // Positions that get a number, and the edge of the print area, have no tick. Both divisions of
    // the unit must be positive, or these loops would not advance.
    for (int x = unit.m_nSmallDiv; x < print + m_margins.right; x += unit.m_nSmallDiv) {
        if (x == print || x % unit.m_nLargeDiv == 0)
            continue;
        const int length = x % unit.m_nMediumDiv == 0 ? 5 : 2;
        const int cx = XTwipsToClient(x);
        painter.drawLine(cx, row - length / 2, cx, row - length / 2 + length - 1);
    }
    for (int x = unit.m_nLargeDiv; x < print + m_margins.right; x += unit.m_nLargeDiv) {
        if (x == print)
            continue;
        const QString number = QString::number(x / unit.m_nTPU);
        const QRect box(XTwipsToClient(x) - 10, row - 5, 20, 10);
        painter.drawText(box, Qt::AlignCenter, number);
    }

    // Tabs and the default tab marks beyond the last one.
    int lastTab = 0;
    painter.setPen(colours.color(QPalette::WindowText));
    for (const int tab : m_tabs) {
        if (tab == 0)
            continue;
        lastTab = std::max(lastTab, tab);
        const QRect r = MarkerRect(Marker::Tab, tab);
        painter.drawLine(r.left(), r.top(), r.left(), r.bottom());
        painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    }
    painter.setPen(colours.color(QPalette::Dark));
    // Default tabs stand every 720 twips, starting strictly after the last set tab: 1000 leads to
    // 1440, 1440 to 2160, and no tabs to 720.
    for (int x = (lastTab / 720 + 1) * 720; x < print; x += 720)
        painter.drawLine(XTwipsToClient(x), top + 16, XTwipsToClient(x), top + 18);

    // The indent markers.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(colours.color(QPalette::WindowText));
    painter.setBrush(colours.button());
    const auto triangle = [&](const QRect& r, bool down) {
        QPolygon shape;
        if (down)
            shape << r.topLeft() << r.topRight() << QPoint(r.center().x(), r.bottom());
        else
            shape << r.bottomLeft() << r.bottomRight() << QPoint(r.center().x(), r.top());
        painter.drawPolygon(shape);
    };
    triangle(MarkerRect(Marker::First, m_firstIndent), true);
    triangle(MarkerRect(Marker::LeftTriangle, m_leftIndent), false);
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height,
    // hence the adjustment.
    painter.drawRect(MarkerRect(Marker::LeftBox, m_leftIndent).adjusted(0, 0, -1, -1));
    triangle(MarkerRect(Marker::Right, m_rightIndent), false);
}

// Chooses what to drag; the first hit wins where markers overlap. The box moves both left indents
// together, the triangle the left one alone. Tabs are tried last, so an indent marker lying over a
// tab takes the click.
void CRulerBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    m_selectedTab = -1;
    if (MarkerRect(Marker::LeftBox, m_leftIndent).contains(point)) {
        m_selected = Marker::LeftBox;
        m_moveTogether = true;
    } else if (MarkerRect(Marker::LeftTriangle, m_leftIndent).contains(point)) {
        m_selected = Marker::LeftTriangle;
        m_moveTogether = false;
    } else if (MarkerRect(Marker::First, m_firstIndent).contains(point)) {
        m_selected = Marker::First;
    } else if (MarkerRect(Marker::Right, m_rightIndent).contains(point)) {
        m_selected = Marker::Right;
    } else {
        for (int i = 0; i < MaxTabs && m_selectedTab < 0; ++i)
            if (m_tabs[i] != 0 && MarkerRect(Marker::Tab, m_tabs[i]).contains(point))
                m_selectedTab = i;
        // A click on the ruler's empty space sets a new tab stop, while one is free.
        for (int i = 0; i < MaxTabs && m_selectedTab < 0; ++i)
            if (m_tabs[i] == 0)
                m_selectedTab = i;
        // With all slots in use m_selected stays None, so the following move and release events
        // are ignored.
        if (m_selectedTab < 0)
            return;
        m_selected = Marker::Tab;
    }
    // Tracking at once gives a new tab its position even if the mouse never moves.
    Track(point);
}

void CRulerBar::Track(const QPoint& point)
{
    const int print = PrintWidth();
    const int x = SnapTwips(XClientToTwips(point.x()), GetUnit());
    // This test uses the raw mouse point and matters for tabs alone; the indents are clamped
    // instead.
    const bool inside = point.x() >= XTwipsToClient(0) && point.x() <= XTwipsToClient(print + m_margins.right)
        && point.y() >= 0 && point.y() <= TopBorder + FaceHeight;
    switch (m_selected) {
    case Marker::LeftBox:
    case Marker::LeftTriangle: {
        if (m_moveTogether) {
            // The snapped x steers the left indent, and the first-line indent keeps its distance.
            // The shift is limited so that neither passes zero or the right marker: with left 720,
            // first 360 and x 0, the left indent stops at 360 and the first at 0.
            const int room = std::min(m_leftIndent, m_firstIndent);
            const int roomRight = std::min(m_rightIndent - m_leftIndent, m_rightIndent - m_firstIndent);
            const int moved = std::clamp(x, m_leftIndent - room, m_leftIndent + roomRight) - m_leftIndent;
            m_leftIndent += moved;
            m_firstIndent += moved;
        } else {
            m_leftIndent = std::clamp(x, 0, m_rightIndent);
        }
        break;
    }
    case Marker::First:
        m_firstIndent = std::clamp(x, 0, m_rightIndent);
        break;
    case Marker::Right:
        // The right marker may enter the page margin, which FillInParaFormat turns into a negative
        // right indent.
        m_rightIndent = std::clamp(x, std::max(m_leftIndent, m_firstIndent), print + m_margins.right);
        break;
    case Marker::Tab:
        // Dragging a tab off the ruler zeroes its slot and so removes it. The slot stays selected
        // until release, so dragging back restores the tab.
        m_tabs[m_selectedTab] = inside ? std::clamp(x, 0, print + m_margins.right) : 0;
        break;
    case Marker::None:
        return;
    }
    update();
}

void CRulerBar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_selected != Marker::None)
        Track(event->position().toPoint());
}

void CRulerBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_selected == Marker::None)
        return;
    Track(event->position().toPoint());
    // The selection is cleared before the format is applied, so that a SelectionFormatChanged
    // raised by it gets past the guard in OnUpdateCmdUI.
    m_selected = Marker::None;
    m_selectedTab = -1;
    if (!m_view)
        return;
    // Starting from the selection's current format keeps the properties the ruler does not edit.
    CParaFormat format = m_view->GetParaFormatSelection();
    FillInParaFormat(format);
    m_view->SetParaFormatSelection(format);
}
