// The hold button of the runtime's pane splitters.
#include "shell/CSplitterHoldBtn.h"

#include "shell/sMDISplitter.h"

#include <QCursor>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QTimerEvent>
#include <QWheelEvent>

namespace {

// Shows a short-lived window of two arrows over a splitter and turns the next mouse release, wheel
// turn or key release into a direction for that splitter. The constructor shows the window, grabs
// the mouse and starts the timer. Input goes through Choose, which asks DirectionAt for the arrow,
// posts the call to the splitter and closes. The timer, a lost grab or a blocking window close it
// without a choice.
constexpr int LongSide = 96;
constexpr int ShortSide = 48;
constexpr int LifeMs = 2000;

// Each arrow of the button, ten points.
const QPolygon& Arrow(bool columns, bool first)
{
    // Drawn in the 96 by 48 window. The left arrow ends at x 41 and the right one starts at 54, so
    // the strip between them is outside the mask.
    static const QPolygon left({{41, 13}, {22, 13}, {22, 2}, {21, 2}, {3, 20}, {3, 27},
                                {21, 45}, {22, 45}, {22, 34}, {41, 34}});
    static const QPolygon right({{54, 13}, {73, 13}, {73, 3}, {74, 3}, {92, 21}, {92, 27},
                                 {74, 45}, {73, 45}, {73, 34}, {54, 34}});
    static const QPolygon up({{16, 40}, {16, 25}, {4, 25}, {4, 19}, {22, 1}, {24, 1},
                              {42, 19}, {42, 25}, {31, 25}, {31, 40}});
    static const QPolygon down({{16, 54}, {16, 70}, {4, 70}, {4, 76}, {22, 94}, {24, 94},
                                {42, 76}, {42, 70}, {31, 70}, {31, 54}});
    if (columns)
        return first ? left : right;
    return first ? up : down;
}

}

// The button has no parent and deletes itself on close, so it must be created with new and not be
// deleted by its creator after closing. Hit codes from 200 up lay the arrows side by side, lower
// ones stack them.
CSplitterHoldBtn::CSplitterHoldBtn(sMDISplitter& splitter, QPoint center, int hitCode)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_splitter(&splitter), m_hitCode(hitCode), m_columns(hitCode >= 200)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    const QSize size = m_columns ? QSize(LongSide, ShortSide) : QSize(ShortSide, LongSide);
    setFixedSize(size);
    move(center - QPoint(size.width() / 2, size.height() / 2));
    setMask(Shape(m_columns));
    show();
    // Only the mouse: keys typed meanwhile go on to the window that has the focus.
    grabMouse();
    m_timer.start(LifeMs, this);
}

CSplitterHoldBtn::~CSplitterHoldBtn()
{
    // The grab is given back only while this button still holds it, so another widget's grab is
    // left alone.
    if (mouseGrabber() == this)
        releaseMouse();
}

QRegion CSplitterHoldBtn::Shape(bool columns)
{
    return QRegion(Arrow(columns, true)).united(QRegion(Arrow(columns, false)));
}

int CSplitterHoldBtn::DirectionAt(QPoint position) const
{
    // Only the position along the arrows counts. With a length of 96, two fifths is 38: 0 to 37 is
    // the first arrow, 58 to 95 the second, and 38 to 57 or anything outside gives 0, no choice.
    const int along = m_columns ? position.x() : position.y();
    const int length = m_columns ? width() : height();
    if (along >= 0 && along < length * 2 / 5)
        return m_columns ? 3 : 1;
    if (along >= length - length * 2 / 5 && along < length)
        return m_columns ? 4 : 2;
    return 0;
}

void CSplitterHoldBtn::Choose(QPoint position)
{
    const int direction = DirectionAt(position);
    if (direction && m_splitter) {
        // Posted: the splitter lays itself out once this button is gone.
        QPointer<sMDISplitter> splitter = m_splitter;
        // Copied, because the posted call runs when this button may already be deleted; the
        // guarded pointer is tested again there for the same reason.
        const int code = m_hitCode;
        QMetaObject::invokeMethod(
            splitter.data(),
            [splitter, direction, code] {
                if (splitter)
                    splitter->OnSplitBtn(direction, code);
            },
            Qt::QueuedConnection);
    }
    close();
}

void CSplitterHoldBtn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient runs across the short side, so both arrows get the same shading.
    QLinearGradient fill(0, 0, m_columns ? 0 : width(), m_columns ? height() : 0);
    fill.setColorAt(0, QColor(0x5B, 0x9B, 0xD5));
    fill.setColorAt(1, QColor(0x1F, 0x4E, 0x79));
    painter.setPen(QPen(QColor(0x10, 0x2A, 0x43), 1.5));
    painter.setBrush(fill);
    for (const bool first : {true, false})
        painter.drawPolygon(Arrow(m_columns, first));
}

void CSplitterHoldBtn::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer.timerId())
        return QWidget::timerEvent(event);
    // The timer would fire again every two seconds until stopped.
    m_timer.stop();
    close();
}

void CSplitterHoldBtn::mouseMoveEvent(QMouseEvent* event)
{
    // Without the grab, a release elsewhere would no longer arrive here, so the button gives up as
    // soon as it notices.
    if (mouseGrabber() != this) {
        close();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void CSplitterHoldBtn::mouseReleaseEvent(QMouseEvent* event)
{
    Choose(event->position().toPoint());
}

void CSplitterHoldBtn::keyReleaseEvent(QKeyEvent*)
{
    // A key event carries no position, so the pointer's place decides the arrow.
    Choose(mapFromGlobal(QCursor::pos()));
}

void CSplitterHoldBtn::wheelEvent(QWheelEvent* event)
{
    Choose(event->position().toPoint());
}

bool CSplitterHoldBtn::event(QEvent* event)
{
    // A window that takes the input ends the button without a choice.
    if (event->type() == QEvent::WindowBlocked) {
        close();
        return true;
    }
    return QWidget::event(event);
}
