// Column drags in the header: armed on a head (not on a divider), started by the first move,
// the target found from the widths taken at the start, the marker painted over the heads.
#include "quorkit/CDragDropHeaderCtrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyle>

// Turns a left-button drag over the heads into two numbers for the callback and moves no section
// itself. The press notes the source, later moves look for the gap under the pointer and repaint
// the marker there, and the release clears the drag before it calls the callback. The second
// number is a gap in front of a column, from 0 to the column count, so the count stands for the
// place behind the last column.
CDragDropHeaderCtrl::CDragDropHeaderCtrl(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
}

CDragDropHeaderCtrl::CDragDropHeaderCtrl(Callback callback, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), m_callback(std::move(callback))
{
}

CDragDropHeaderCtrl::~CDragDropHeaderCtrl() = default;

void CDragDropHeaderCtrl::SetCallback(Callback callback)
{
    m_callback = std::move(callback);
}

void CDragDropHeaderCtrl::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const int item = logicalIndexAt(point);
    if (event->button() == Qt::LeftButton && item >= 0) {
        // Near a divider the press resizes a column: that is no head of its own.
        const int margin = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
        const int left = sectionViewportPosition(item);
        const int right = left + sectionSize(item);
        if (point.x() > left + margin && point.x() < right - margin) {
            m_nSource = item;
            m_bArmed = true;
        }
    }
    QHeaderView::mousePressEvent(event);
}

void CDragDropHeaderCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        m_bArmed = m_bDragging = false;
        QHeaderView::mouseMoveEvent(event);
        return;
    }
    if (m_bArmed && !m_bDragging) {
        m_bArmed = false;
        m_bDragging = true;
        // Starting at the source makes a release without further moves a drop in place, which the
        // callback does not hear of.
        m_nTarget = m_nSource;
        grabMouse();
        m_widths.clear();
        for (int i = 0; i < count(); ++i)
            m_widths.push_back(sectionSize(i));
        return;
    }
    if (!m_bDragging) {
        QHeaderView::mouseMoveEvent(event);
        return;
    }
    // The widths are added up from the first column's edge, so the scroll offset is added here and
    // taken off again for the marker.
    const int x = event->position().toPoint().x() + offset();
    int i = 0;
    int left = 0;
    if (x > 0) {
        // With widths 50, 60 and 40, an x of 70 stops at i = 1 with left = 50; an x of 200 runs
        // through to i = 3.
        while (i < static_cast<int>(m_widths.size()) && !(x < left + m_widths[i])) {
            left += m_widths[i];
            ++i;
        }
    }
    if (i != m_nTarget) {
        m_nTarget = i;
        viewport()->update(m_markerRect);
        const int h = viewport()->height();
        const int at = left - offset();
        m_markerRect = QRect(QPoint(at - 4, h - 8), QPoint(at + 4, h));
        viewport()->update(m_markerRect);
    }
}

void CDragDropHeaderCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_bDragging) {
        m_bDragging = false;
        m_widths.clear();
        releaseMouse();
        m_markerRect = QRect();
        viewport()->update();
        // Gaps 1 and 2 both leave column 1 where it is, so neither is reported for it.
        if (m_nSource != m_nTarget && m_nSource != m_nTarget - 1 && m_callback)
            m_callback(m_nSource, m_nTarget);
    }
    m_bArmed = false;
    QHeaderView::mouseReleaseEvent(event);
}

void CDragDropHeaderCtrl::paintEvent(QPaintEvent* event)
{
    QHeaderView::paintEvent(event);
    if (!m_bDragging || m_markerRect.isNull())
        return;
    // A triangle pointing down at the column boundary.
    QPainter painter(viewport());
    const int at = m_markerRect.center().x();
    const int h = viewport()->height();
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setBrush(palette().color(QPalette::WindowText));
    painter.drawPolygon(
        QPolygon({QPoint(at, h - 1), QPoint(at - 3, h - 8), QPoint(at + 3, h - 8)}));
}
