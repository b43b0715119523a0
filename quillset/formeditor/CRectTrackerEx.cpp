// The trackers: hit testing and drawing of handles, the tracking loop with its feedback
// outlines, grid snapping, the bounds push-back and the status-bar read-outs.
#include "quillset/CRectTrackerEx.h"

#include "FormEditorShared_p.h"
#include "quillset/CSelection.h"

#include <text/Format.h>
#include <ui/CStatusBar.h>
#include <ui/DialogTemplate.h>
#include <ui/IdleUpdate.h>
#include <ui/Resources.h>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRubberBand>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Runs the tracking: every mouse move, the release of the left button and the keys that
// cancel go to the tracker until it ends, as the framework's tracker captures the mouse.
class TrackingLoop : public QObject
{
public:
    enum class End { Running, Released, Cancelled };

    // `moved` hears every place of the mouse; its flag is false for the release, whose
    // place does not count as a move.
    TrackingLoop(QWidget& window, std::function<void(QPoint, bool)> moved)
        : m_window(&window), m_moved(std::move(moved))
    {
    }

    // Blocks in a nested event loop until Finish sets the outcome and quits it. One object serves
    // one tracking, since m_end is not put back to Running.
    End Run()
    {
        // A filter on the application sees events before any widget does, so the mouse is followed
        // even outside the window.
        qApp->installEventFilter(this);
        m_loop.exec();
        qApp->removeEventFilter(this);
        // The input the loop took armed no idle pass: the commands and the status panes
        // show what the tracking changed.
        ui::RequestIdleUpdate();
        return m_end;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Once the outcome is set, later events go on to their widgets and cannot change it.
        if (m_end != End::Running)
            return false;
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // The window can be destroyed while the nested loop runs; the QPointer is then null
            // and there is nothing left to map the mouse to.
            if (!m_window) {
                Finish(End::Cancelled);
                return true;
            }
            // The event may be addressed to any widget, so its local position is of no use; the
            // global one is mapped into the tracking window.
            const QPoint point = m_window->mapFromGlobal(mouse->globalPosition().toPoint());
            if (event->type() == QEvent::MouseMove) {
                m_moved(point, true);
            } else if (event->type() == QEvent::MouseButtonRelease
                       && mouse->button() == Qt::LeftButton) {
                m_moved(point, false);
                Finish(End::Released);
            } else if (mouse->button() == Qt::RightButton) {
                Finish(End::Cancelled);
            }
            return true;
        }
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                Finish(End::Cancelled);
            // Keys other than Escape are swallowed too, so typing does not reach the focused
            // widget during a drag.
            return true;
        case QEvent::KeyRelease:
        case QEvent::Wheel:
            return true;
        default:
            return false;
        }
    }

private:
    void Finish(End end)
    {
        m_end = end;
        m_loop.quit();
    }

    QPointer<QWidget> m_window;
    std::function<void(QPoint, bool)> m_moved;
    QEventLoop m_loop;
    End m_end = End::Running;
};

// The outlines on screen: one rubber band each, children of the tracking window.
class FeedbackBands
{
public:
    explicit FeedbackBands(QWidget* window) : m_window(window) {}
    ~FeedbackBands()
    {
        // The bands are children of the window and die with it. The QPointers are null in that
        // case, and deleting null does nothing.
        for (QPointer<QRubberBand>& band : m_bands)
            delete band.data();
    }

    void Show(const std::vector<QRect>& outlines)
    {
        if (!m_window)
            return;
        // Bands are created on demand and kept for later calls; when fewer outlines come, the
        // surplus bands are hidden below instead of deleted.
        while (m_bands.size() < outlines.size())
            m_bands.emplace_back(new QRubberBand(QRubberBand::Rectangle, m_window));
        for (std::size_t i = 0; i < m_bands.size(); ++i) {
            if (!m_bands[i])
                continue;
            if (i < outlines.size()) {
                m_bands[i]->setGeometry(outlines[i].normalized());
                m_bands[i]->show();
            } else {
                m_bands[i]->hide();
            }
        }
    }

private:
    QPointer<QWidget> m_window;
    std::vector<QPointer<QRubberBand>> m_bands;
};

// A rectangle's four edges as the framework keeps them (right and bottom one past the
// last pixel), for the arithmetic on single edges.
struct Edges
{
    explicit Edges(const QRect& rect)
        : left(rect.x()), top(rect.y()), right(RightOf(rect)), bottom(BottomOf(rect))
    {
    }
    QRect Rect() const { return RectOfEdges(left, top, right, bottom); }
    // Moves the edges a handle moves (-1 the left or top, 1 the right or bottom).
    void MoveHandleEdges(int xEdge, int yEdge, int dx, int dy)
    {
        if (xEdge < 0)
            left += dx;
        else if (xEdge > 0)
            right += dx;
        if (yEdge < 0)
            top += dy;
        else if (yEdge > 0)
            bottom += dy;
    }

    int left;
    int top;
    int right;
    int bottom;
};

}

CRectTracker::CRectTracker() : m_nHandleSize(quillset::FormHandleSize())
{
}

CRectTracker::CRectTracker(const QRect& rect, std::uint32_t style)
    : m_rect(rect), m_nStyle(style), m_nHandleSize(quillset::FormHandleSize())
{
}

CRectTracker::~CRectTracker() = default;

int CRectTracker::GetHandleSize(const QRect*) const
{
    return m_nHandleSize;
}

std::uint32_t CRectTracker::GetHandleMask() const
{
    std::uint32_t mask = 0x0F;   // the four corners always
    // An edge handle appears only if three handles fit along its side with more than 4 pixels to
    // spare. With a handle size of 6 the side must be at least 23 long, as 23 - 18 = 5. Width
    // decides the top and bottom handles (bits 4 and 6), height the right and left ones (bits 5
    // and 7).
    const int size = GetHandleSize() * 3;
    if (std::abs(m_rect.width()) - size > 4)
        mask |= 0x50;
    if (std::abs(m_rect.height()) - size > 4)
        mask |= 0xA0;
    return mask;
}

// Gives the normalized rectangle grown by what the style puts around it. With a handle size of 6,
// resizeOutside together with solidLine grows each side by 5 + 1 = 6. HitTest uses the result as
// its first, coarse test.
QRect CRectTracker::GetTrueRect() const
{
    QRect rect = m_rect.normalized();
    int inflate = 0;
    if (m_nStyle & (resizeOutside | hatchedBorder))
        inflate += GetHandleSize() - 1;
    if (m_nStyle & (solidLine | dottedLine))
        ++inflate;
    return rect.adjusted(-inflate, -inflate, inflate, inflate);
}

// Turns a handle number into the edges it moves: -1 for left or top, 1 for right or bottom, 0 for
// none. Numbers 0 to 3 are the corners clockwise from the top left, 4 to 7 the top, right, bottom
// and left sides. Other values, hitMiddle included, give 0 for both.
void CRectTracker::HandleEdges(int handle, int& xEdge, int& yEdge)
{
    static constexpr int X[] = {-1, 1, 1, -1, 0, 1, 0, -1};
    static constexpr int Y[] = {-1, -1, 1, 1, -1, 0, 1, 0};
    xEdge = handle >= 0 && handle < 8 ? X[handle] : 0;
    yEdge = handle >= 0 && handle < 8 ? Y[handle] : 0;
}

QRect CRectTracker::HandleRect(int handle) const
{
    const QRect rect = m_rect.normalized();
    const int size = GetHandleSize();
    const bool outside = (m_nStyle & resizeOutside) != 0;
    int xEdge = 0;
    int yEdge = 0;
    HandleEdges(handle, xEdge, yEdge);
    // Places a handle along one axis. For low 10, length 40 and size 6, the low handle starts at
    // 10 inside or 4 outside, the high one at 44 inside or 50 outside, and the middle one at 10 +
    // 34 / 2 = 27.
    const auto place = [&](int edge, int low, int length) {
        if (edge < 0)
            return outside ? low - size : low;
        if (edge > 0)
            return outside ? low + length : low + length - size;
        return low + (length - size) / 2;
    };
    return QRect(place(xEdge, rect.x(), rect.width()), place(yEdge, rect.y(), rect.height()),
                 size, size);
}

int CRectTracker::HitTest(QPoint point) const
{
    if (!GetTrueRect().contains(point))
        return hitNothing;
    // Handles are tested before the body, so they win where they lie inside the rectangle. Only
    // handles in the mask count, which keeps hits in line with what Draw paints.
    const std::uint32_t mask = GetHandleMask();
    for (int i = 0; i < 8; ++i)
        if ((mask & (1u << i)) && HandleRect(i).contains(point))
            return i;
    // Without a hatched border, the space between outside handles belongs to nobody, so the point
    // must lie in the rectangle itself or on its line. With the border, that space counts as the
    // middle and can be dragged.
    if ((m_nStyle & hatchedBorder) == 0) {
        QRect rect = m_rect.normalized();
        if (m_nStyle & (solidLine | dottedLine))
            rect.adjust(-1, -1, 1, 1);
        if (!rect.contains(point))
            return hitNothing;
    }
    return hitMiddle;
}

void CRectTracker::Draw(QPainter& painter) const
{
    painter.save();
    const QRect rect = m_rect.normalized();
    if (m_nStyle & (solidLine | dottedLine)) {
        painter.setPen(QPen(Qt::black, 1, (m_nStyle & dottedLine) ? Qt::DotLine : Qt::SolidLine));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws the right and bottom lines one pixel beyond the given size, so
        // both are pulled in by one.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    const int size = GetHandleSize();
    if (m_nStyle & hatchedBorder) {
        const QRect outer = rect.adjusted(-size, -size, size, size);
        // The path's default odd-even fill leaves out the area covered by both rectangles, so only
        // the ring between them is hatched.
        QPainterPath border;
        border.addRect(outer);
        border.addRect(rect);
        painter.fillPath(border, QBrush(Qt::black, Qt::BDiagPattern));
    }
    if (m_nStyle & (resizeInside | resizeOutside)) {
        const std::uint32_t mask = GetHandleMask();
        for (int i = 0; i < 8; ++i)
            if (mask & (1u << i))
                painter.fillRect(HandleRect(i), Qt::black);
    }
    painter.restore();
}

bool CRectTracker::SetCursor(QWidget& window, QPoint point) const
{
    // Indexed by the hit code: the eight handles in the numbering of HandleEdges, then the move
    // cursor for hitMiddle.
    static const Qt::CursorShape Shapes[] = {
        Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeFDiagCursor, Qt::SizeBDiagCursor,
        Qt::SizeVerCursor, Qt::SizeHorCursor, Qt::SizeVerCursor, Qt::SizeHorCursor,
        Qt::SizeAllCursor,
    };
    const int hit = HitTest(point);
    if (hit < 0)
        return false;
    window.setCursor(Shapes[hit]);
    return true;
}

bool CRectTracker::Track(QWidget* window, QPoint point, bool allowInvert, QWidget* clipTo)
{
    const int handle = HitTest(point);
    if (handle < 0)
        return false;
    m_bAllowInvert = allowInvert;
    return TrackHandle(handle, window, point, clipTo);
}

bool CRectTracker::TrackRubberBand(QWidget* window, QPoint point, bool allowInvert)
{
    m_bAllowInvert = allowInvert;
    // The rectangle starts empty at the pressed point, so its bottom right corner is already under
    // the mouse and follows it without an offset.
    m_rect = QRect(point, QSize(0, 0));
    return TrackHandle(hitBottomRight, window, point, nullptr);
}

// Runs one drag to its end and returns whether m_rect was changed by it. Every mouse position
// gives new raw edges, which AdjustRect corrects before m_rect takes them; OnChangedRect and the
// outlines follow only if the result differs. A null window ends the call at once with false.
bool CRectTracker::TrackHandle(int handle, QWidget* window, QPoint point, QWidget* clipTo)
{
    if (!window)
        return false;
    const QRect saved = m_rect;
    Edges edges(m_rect);
    int& left = edges.left;
    int& top = edges.top;
    int& right = edges.right;
    int& bottom = edges.bottom;
    const int width = right - left;
    const int height = bottom - top;
    int xEdge = 0;
    int yEdge = 0;
    HandleEdges(handle, xEdge, yEdge);
    // Keeps the distance between the pressed point and the edge, so the edge does not jump to the
    // mouse. With the right edge at 100 and a press at 103 the distance is 3, and moving to 120
    // puts the edge at 117.
    const int xDiff = handle == hitMiddle ? point.x() - left
                      : xEdge < 0        ? point.x() - left
                      : xEdge > 0        ? point.x() - right : 0;
    const int yDiff = handle == hitMiddle ? point.y() - top
                      : yEdge < 0        ? point.y() - top
                      : yEdge > 0        ? point.y() - bottom : 0;

    FeedbackBands bands(window);
    const auto draw = [&] {
        TrackerFeedback feedback;
        // Goes through the virtual call, so a derived tracker can supply several outlines or none.
        // The latest set also stays in m_lastOutlines after the bands are gone.
        DrawTrackerRect(m_rect, clipTo, feedback, window);
        m_lastOutlines = feedback.outlines;
        bands.Show(feedback.outlines);
    };
    m_lastOutlines.clear();
    draw();

    bool moved = false;
    TrackingLoop loop(*window, [&](QPoint at, bool isMove) {
        const QRect old = m_rect;
        if (handle == hitMiddle) {
            left = at.x() - xDiff;
            top = at.y() - yDiff;
            right = left + width;
            bottom = top + height;
        } else {
            if (xEdge < 0)
                left = at.x() - xDiff;
            else if (xEdge > 0)
                right = at.x() - xDiff;
            if (yEdge < 0)
                top = at.y() - yDiff;
            else if (yEdge > 0)
                bottom = at.y() - yDiff;
        }
        // Only this copy is adjusted. The raw edges are never overwritten by a correction, so an
        // edge the handle does not move starts from its original place on every event.
        QRect rect = edges.Rect();
        AdjustRect(handle, &rect);
        m_rect = rect;
        if (m_rect != old) {
            OnChangedRect(old);
            if (isMove)
                moved = true;
            draw();
        }
    });
    const TrackingLoop::End end = loop.Run();
    // A change seen only at the release does not count as a drag and is undone like a cancelled
    // one. Once a move has changed the rectangle, the result is true even if it was dragged back
    // to where it started.
    if (end == TrackingLoop::End::Cancelled || !moved) {
        m_rect = saved;
        return false;
    }
    return true;
}

void CRectTracker::DrawTrackerRect(const QRect& rect, QWidget*, TrackerFeedback& feedback,
                                   QWidget*)
{
    feedback.outlines.push_back(rect.normalized());
}

void CRectTracker::AdjustRect(int handle, QRect* rect)
{
    // Moving the whole rectangle does not alter its size, so the minimum matters only to the
    // handles.
    if (handle == hitMiddle || !rect)
        return;
    int xEdge = 0;
    int yEdge = 0;
    HandleEdges(handle, xEdge, yEdge);
    Edges edges(*rect);
    // The minimum size: the moving edge stops where the rectangle would become too small.
    const auto enforce = [this](int edge, int& low, int& high, int minimum) {
        const int length = high - low;
        const int now = m_bAllowInvert ? std::abs(length) : length;
        if (edge == 0 || now >= minimum)
            return;
        // The sign keeps an inverted rectangle on its own side. With minimum 10, low 0 and high
        // dragged to -4, inversion puts high at -10; without inversion the length -4 is simply too
        // small and high becomes 10.
        const int sign = length < 0 && m_bAllowInvert ? -1 : 1;
        if (edge < 0)
            low = high - sign * minimum;
        else
            high = low + sign * minimum;
    };
    enforce(xEdge, edges.left, edges.right, m_sizeMin.width());
    enforce(yEdge, edges.top, edges.bottom, m_sizeMin.height());
    *rect = edges.Rect();
}

void CRectTracker::OnChangedRect(const QRect&)
{
}

CRectTrackerEx::CRectTrackerEx(QWidget* window) : m_wnd(window)
{
}

CRectTrackerEx::CRectTrackerEx(const QRect& rect, std::uint32_t style, QWidget* window)
    : CRectTracker(rect, style), m_wnd(window)
{
}

CRectTrackerEx::~CRectTrackerEx() = default;

void CRectTrackerEx::SetSnapGrid(int x, int y)
{
    m_snapX = x;
    m_snapY = y;
}

void CRectTrackerEx::SetCheckWithinParent(bool on, const QRect* rect)
{
    m_checkWithinParent = on;
    // Passing no rectangle empties the bounds, which makes the next AdjustRect take them from the
    // parent widget.
    m_bounds = rect ? *rect : QRect();
}

// Snaps the four edges one by one, including those the handle does not move, so width and height
// may change even during a plain move.
void CRectTrackerEx::SnapGrid_XY(QRect* rect) const
{
    Edges edges(*rect);
    edges.left = SnapToStep(edges.left, m_snapX);
    edges.right = SnapToStep(edges.right, m_snapX);
    edges.top = SnapToStep(edges.top, m_snapY);
    edges.bottom = SnapToStep(edges.bottom, m_snapY);
    *rect = edges.Rect();
}

void CRectTrackerEx::AdjustRect(int handle, QRect* rect)
{
    CRectTracker::AdjustRect(handle, rect);
    if (m_checkWithinParent) {
        // The parent's area is fetched once and kept in m_bounds, so a later resize of the parent
        // is not noticed until SetCheckWithinParent clears it.
        if (m_bounds.isEmpty() && m_wnd && m_wnd->parentWidget())
            m_bounds = m_wnd->parentWidget()->rect();
        const QRect normal = rect->normalized();
        if (!m_bounds.isEmpty() && m_bounds.intersected(normal) != normal) {
            // The correction is the distance back to the crossed bound: a bottom of 212 against a
            // limit of 200 gives -12. If both sides stick out, the top is the one brought back,
            // and likewise the left below.
            int dy = 0;
            if (rect->y() < m_bounds.y())
                dy = m_bounds.y() - rect->y();
            else if (BottomOf(*rect) > BottomOf(m_bounds))
                dy = BottomOf(m_bounds) - BottomOf(*rect);
            int dx = 0;
            if (rect->x() < m_bounds.x())
                dx = m_bounds.x() - rect->x();
            else if (RightOf(*rect) > RightOf(m_bounds))
                dx = RightOf(m_bounds) - RightOf(*rect);
            // A move shifts the whole rectangle back and keeps its size. A resize pulls back only
            // the edges the handle moves, so the opposite side stays in place.
            if (handle == hitMiddle) {
                rect->translate(dx, dy);
            } else if (handle != hitNothing) {
                int xEdge = 0;
                int yEdge = 0;
                HandleEdges(handle, xEdge, yEdge);
                Edges edges(*rect);
                edges.MoveHandleEdges(xEdge, yEdge, dx, dy);
                *rect = edges.Rect();
            }
        }
    }
    // Snapping comes after the minimum size and the bounds, so the edges handed back are the
    // snapped ones.
    SnapGrid_XY(rect);
}

void CRectTrackerEx::OnChangedRect(const QRect&)
{
    if (!m_wnd)
        return;
    // The position shown is one handle size less than the rectangle's corner: a corner at 26 with
    // a handle size of 6 reads 20. The size is shown unchanged.
    const int handle = GetHandleSize();
    const std::string position = text::Format(ui::LoadString(18403).c_str(),
                                              m_rect.x() - handle, m_rect.y() - handle);
    const std::string size = text::Format(ui::LoadString(18404).c_str(), m_rect.width(),
                                          m_rect.height());
    quillset::ShowFormStatus(m_wnd->parentWidget(), position, size);
}

CSelectTracker::CSelectTracker(CSelection* selection, QWidget* window)
    : CRectTrackerEx(window), m_selection(selection)
{
}

CSelectTracker::CSelectTracker(const QRect& rect, std::uint32_t style, CSelection* selection,
                               QWidget* window)
    : CRectTrackerEx(rect, style, window), m_selection(selection)
{
}

CSelectTracker::~CSelectTracker() = default;

void CSelectTracker::DrawTrackerRect(const QRect& rect, QWidget* clipTo,
                                     TrackerFeedback& feedback, QWidget* window)
{
    // TrackHandle draws once before the mouse moves, so the first rectangle seen here is the
    // starting one that later shifts are measured from.
    if (!m_startSet) {
        m_startRect = rect;
        m_startSet = true;
    }
    // A single item, or no selection object, is outlined by the rectangle itself. Otherwise each
    // item gets its own outline, and an empty selection gets none.
    if (!m_selection || m_selection->GetCount() == 1) {
        CRectTrackerEx::DrawTrackerRect(rect, clipTo, feedback, window);
        return;
    }
    // Only the top left corner counts: from a start at (10, 10) to (26, 18), every item's outline
    // is shifted by (16, 8).
    const QPoint shift = rect.topLeft() - m_startRect.topLeft();
    for (QWidget* item : m_selection->Items()) {
        // An item's own coordinates belong to its parent, so its corner goes through screen
        // coordinates into those of the tracking window.
        CRectTracker outline(QRect(window->mapFromGlobal(item->mapToGlobal(QPoint(0, 0))),
                                   item->size()).translated(shift),
                             m_nStyle);
        outline.CRectTracker::DrawTrackerRect(outline.m_rect, clipTo, feedback, window);
    }
}

std::uint32_t CSelectTracker::GetHandleMask() const
{
    // With no handles in the mask, HitTest can find only the middle, so the rectangle can be moved
    // but not resized.
    return m_drawSelection ? CRectTrackerEx::GetHandleMask() : 0;
}

void CSelectTracker::AdjustRect(int handle, QRect* rect)
{
    // With several items the minimum size and the bounds are skipped, because they apply to one
    // rectangle; the group is only snapped to the grid.
    if (!m_selection || m_selection->GetCount() == 1)
        CRectTrackerEx::AdjustRect(handle, rect);
    else
        SnapGrid_XY(rect);
}
