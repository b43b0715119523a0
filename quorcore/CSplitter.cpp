// Splitters: two panes and the bar between them, dragged with a rubber band.
#include "quorcore/CSplitter.h"

#include "Edges_p.h"

#include <QCursor>
#include <QRubberBand>
#include <QWidget>

using quorcore::Edges;

// Divides a rectangle into two panes with a bar between them, where a pane may itself be a
// splitter. Nothing stores its rectangle: each call receives the area and passes each pane its
// share from PaneRect, so callers must use the same area for drawing, hit tests and drags. During
// a drag only the rubber band moves; EndDrag commits the new m_position and lays the panes out
// again.
CSplitter::CSplitter(int id, bool vertical, int position, int width)
    : m_position(position), m_width(width), m_vertical(vertical), m_dragPosition(position),
      m_id(id)
{
}

CSplitter::~CSplitter() = default;

void CSplitter::SetPanel(EPanelPos side, std::unique_ptr<CPanelBase> pane)
{
    (side == PanelFirst ? m_first : m_second) = std::move(pane);
}

CPanelBase* CSplitter::Pane(EPanelPos side) const
{
    return side == PanelFirst ? m_first.get() : m_second.get();
}

CPanel* CSplitter::GetPanel(int id, EPanelPos side) const
{
    // A matching id ends the search: if that side is empty or holds another splitter the answer is
    // null, and deeper levels are not tried.
    if (id == m_id) {
        CPanelBase* pane = Pane(side);
        return pane && !pane->IsSplitter() ? static_cast<CPanel*>(pane) : nullptr;
    }
    for (const CPanelBase* pane : {m_first.get(), m_second.get()})
        if (pane && pane->IsSplitter())
            if (CPanel* found = static_cast<const CSplitter*>(pane)->GetPanel(id, side))
                return found;
    return nullptr;
}

QRect CSplitter::PaneRect(const QRect& rect, EPanelPos side, int position) const
{
    Edges edges = Edges::Of(rect);
    // The position counts from the left or top edge of the area. For edges 10 to 210, position 80
    // and bar width 4, the first pane runs from 10 to 90, the bar from 90 to 94 and the second
    // pane from 94 to 210.
    if (m_vertical) {
        if (side == PanelFirst)
            edges.right = edges.left + position;
        else
            edges.left = edges.left + position + m_width;
    } else {
        if (side == PanelFirst)
            edges.bottom = edges.top + position;
        else
            edges.top = edges.top + position + m_width;
    }
    return edges.Rect();
}

QRect CSplitter::BarRect(const QRect& rect, int position) const
{
    Edges edges = Edges::Of(rect);
    if (m_vertical) {
        edges.left += position;
        edges.right = edges.left + m_width;
    } else {
        edges.top += position;
        edges.bottom = edges.top + m_width;
    }
    return edges.Rect();
}

void CSplitter::GetPanelRect(const QRect& rect, EPanelPos side, QRect& out) const
{
    out = PaneRect(rect, side, m_position);
}

unsigned CSplitter::HitTest(const QRect& rect, const QPoint& point) const
{
    // The result is 2 for a vertical bar, 3 for a horizontal one and 1 for no bar. CheckCursor and
    // the dialog depend on these values.
    if (BarRect(rect, m_position).contains(point))
        return m_vertical ? 2 : 3;
    for (EPanelPos side : {PanelFirst, PanelSecond}) {
        const CPanelBase* pane = Pane(side);
        if (!pane || !pane->IsSplitter())
            continue;
        const unsigned hit =
            static_cast<const CSplitter*>(pane)->HitTest(PaneRect(rect, side, m_position), point);
        if (hit != 1)
            return hit;
    }
    return 1;
}

void CSplitter::CheckCursor(QWidget* window, const QRect& rect, const QPoint& point) const
{
    if (!window)
        return;
    switch (HitTest(rect, point)) {
    case 2: window->setCursor(Qt::SizeHorCursor); break;
    case 3: window->setCursor(Qt::SizeVerCursor); break;
    default: window->unsetCursor(); break;
    }
}

int CSplitter::Along(const QPoint& point) const
{
    return m_vertical ? point.x() : point.y();
}

bool CSplitter::BeginDrag(QWidget& dialog, const QRect& rect, const QPoint& point)
{
    if (BarRect(rect, m_position).contains(point)) {
        m_dragging = true;
        // Both values are pointer coordinates along the drag axis, not bar positions; only their
        // difference is ever added to m_position.
        m_dragStart = m_dragPosition = Along(point);
        ShowTracker(dialog, rect);
        return true;
    }
    for (EPanelPos side : {PanelFirst, PanelSecond})
        if (CPanelBase* pane = Pane(side))
            if (pane->BeginDrag(dialog, PaneRect(rect, side, m_position), point))
                return true;
    return false;
}

bool CSplitter::Drag(QWidget& dialog, const QRect& rect, const QPoint& point)
{
    if (m_dragging) {
        // m_dragPosition follows the pointer only as far as GetDragDelta allows, so it can lag
        // behind a pointer that has gone too far.
        m_dragPosition += GetDragDelta(rect, point);
        ShowTracker(dialog, rect);
        return true;
    }
    for (EPanelPos side : {PanelFirst, PanelSecond})
        if (CPanelBase* pane = Pane(side))
            if (pane->Drag(dialog, PaneRect(rect, side, m_position), point))
                return true;
    return false;
}

bool CSplitter::EndDrag(QWidget& dialog, const QRect& rect)
{
    if (m_dragging) {
        m_tracker.reset();
        m_dragging = false;
        // This must come before Layout, which places the panes by m_position and may still pull
        // the bar back.
        m_position += m_dragPosition - m_dragStart;
        Layout(rect);
        return true;
    }
    for (EPanelPos side : {PanelFirst, PanelSecond})
        if (CPanelBase* pane = Pane(side))
            if (pane->EndDrag(dialog, PaneRect(rect, side, m_position)))
                return true;
    return false;
}

int CSplitter::GetDragDelta(const QRect& rect, const QPoint& point) const
{
    const int along = Along(point);
    const int delta = along - m_dragPosition;
    const int tentative = m_position + (along - m_dragStart);
    // Only the pane the bar moves into can become too small: the second when moving right or down,
    // otherwise the first.
    const EPanelPos side = tentative > m_position ? PanelSecond : PanelFirst;
    const CPanelBase* pane = Pane(side);
    const QSize minimum = pane ? pane->GetMinSize() : QSize(0, 0);
    const QRect place = PaneRect(rect, side, tentative);
    const int room = m_vertical ? place.width() - minimum.width()
                                : place.height() - minimum.height();
    if (room >= 0)
        return delta;
    // A negative room is the missing size, and it is taken off the movement. In an area 200 wide
    // with the bar at 100, 4 wide, and a second pane of at least 60, a drag from 102 to 152 would
    // leave 46, so room is -14. The delta of 50 becomes 36, which puts the bar at 136 and leaves
    // exactly 60.
    return delta < 1 ? delta - room : delta + room;
}

void CSplitter::ShowTracker(QWidget& dialog, const QRect& rect)
{
    if (!m_tracker)
        m_tracker = std::make_unique<QRubberBand>(QRubberBand::Line, &dialog);
    // The band shows where the bar would land, while m_position still holds the old place.
    m_tracker->setGeometry(BarRect(rect, m_position + m_dragPosition - m_dragStart));
    m_tracker->show();
}

void CSplitter::Draw(QPainter& painter, const QRect& rect)
{
    for (EPanelPos side : {PanelFirst, PanelSecond})
        if (CPanelBase* pane = Pane(side))
            pane->Draw(painter, PaneRect(rect, side, m_position));
}

QSize CSplitter::GetMinSize() const
{
    const QSize first = m_first ? m_first->GetMinSize() : QSize(0, 0);
    const QSize second = m_second ? m_second->GetMinSize() : QSize(0, 0);
    // Sizes add up across the bar, and the larger one counts along it: panes of 80x50 and 60x70
    // beside a vertical bar 4 wide need 144x70.
    if (m_vertical)
        return QSize(first.width() + second.width() + m_width,
                     std::max(first.height(), second.height()));
    return QSize(std::max(first.width(), second.width()),
                 first.height() + second.height() + m_width);
}

void CSplitter::Layout(const QRect& rect)
{
    // The second pane goes first because it may move the bar, which changes the first pane's
    // rectangle.
    if (m_second) {
        const QSize minimum = m_second->GetMinSize();
        const QRect place = PaneRect(rect, PanelSecond, m_position);
        const int shortBy = m_vertical ? minimum.width() - place.width()
                                       : minimum.height() - place.height();
        // The bar gives way when the second pane is too small: at position 150 in a width of 200,
        // with a bar of 4 and a minimum of 60, it moves back by 14 to 136. The new position is
        // kept, so enlarging the area later gives the space to the second pane.
        if (shortBy > 0)
            m_position -= shortBy;
        m_second->Layout(PaneRect(rect, PanelSecond, m_position));
    }
    if (m_first)
        m_first->Layout(PaneRect(rect, PanelFirst, m_position));
}

void CSplitter::FixControls(QWidget* parent, const QRect& rect)
{
    for (EPanelPos side : {PanelFirst, PanelSecond})
        if (CPanelBase* pane = Pane(side))
            pane->FixControls(parent, PaneRect(rect, side, m_position));
}

void CSplitter::FixMinSize(const QRect& rect)
{
    for (EPanelPos side : {PanelFirst, PanelSecond})
        if (CPanelBase* pane = Pane(side))
            pane->FixMinSize(PaneRect(rect, side, m_position));
}
