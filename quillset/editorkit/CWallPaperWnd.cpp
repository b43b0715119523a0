// The wallpaper window: an event filter on the client window that paints instead of it and
// watches the mouse over the texts' regions.
#include "quillset/CWallPaperWnd.h"

#include "QuillsetResources_p.h"
#include "quillset/PictureFiles.h"

#include <text/Format.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QAbstractScrollArea>
#include <QFileInfo>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <limits>

namespace {

constexpr std::uint32_t ShortestTextSeconds = 20;
// The longest wait whose milliseconds fit in 32 bits.
constexpr std::uint32_t LongestTextSeconds = 4294967;

QWidget* PaintedWindow(QWidget* client)
{
    if (auto* area = qobject_cast<QAbstractScrollArea*>(client))
        return area->viewport();
    return client;
}

}

CWallPaperWnd::CWallPaperWnd(QWidget* client)
    : QObject(client), m_client(client), m_handCursor(Qt::PointingHandCursor)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_timerLeft > 0)
            StartTextTimer();
        else
            OnTimer(TextTimerId);
    });
    if (QWidget* window = PaintedWindow(m_client)) {
        window->installEventFilter(this);
        window->setMouseTracking(true);
    }
    // A scrolled area moves its pixels; the picture stays where it is, so all is painted.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(m_client))
        for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()})
            connect(bar, &QScrollBar::valueChanged, this,
                    [this] { PaintedWindow(m_client)->update(); });
}

CWallPaperWnd::~CWallPaperWnd() = default;

void CWallPaperWnd::SetWPProperty(const CWallPaperProperty& property)
{
    m_prop = property;
    m_picture.reset();
    if (!m_prop.pictureFile.empty()) {
        if (QFileInfo::exists(ui::ToQString(m_prop.pictureFile))) {
            m_picture = LoadImageFile(m_prop.pictureFile.c_str());
        } else {
            CSetResourceHandle resources(&quillset::Resources());
            ui::AppMessageBox(text::Format(ui::LoadString(18559).c_str(),
                                           m_prop.pictureFile.c_str()),
                              MB_OK | MB_ICONEXCLAMATION);
        }
    }
    m_regionA = QRect();
    m_regionB = QRect();
    m_timer.stop();
    m_timerLeft = m_timerTotal = 0;
    if (m_prop.textSeconds != 0 && (!m_prop.textA.empty() || !m_prop.textB.empty())) {
        m_prop.textSeconds = std::clamp(m_prop.textSeconds, ShortestTextSeconds,
                                        LongestTextSeconds);
        m_timerTotal = m_timerLeft = std::uint64_t(m_prop.textSeconds) * 1000;
        StartTextTimer();
    }
    if (QWidget* window = PaintedWindow(m_client))
        window->update();
}

void CWallPaperWnd::StartTextTimer()
{
    const std::uint64_t step = std::min<std::uint64_t>(m_timerLeft,
                                                       std::numeric_limits<int>::max());
    m_timerLeft -= step;
    m_timer.start(static_cast<int>(step));
}

std::optional<std::uint64_t> CWallPaperWnd::TextTimeoutMilliseconds() const
{
    if (!m_timer.isActive())
        return std::nullopt;
    return m_timerTotal;
}

int CWallPaperWnd::GetFooterHeight() const
{
    const QFontMetrics metrics(PaintedWindow(m_client)->font());
    int height = 0;
    if (!m_prop.textB.empty())
        height += metrics.size(0, ui::ToDisplayText(m_prop.textB)).height() + 20;
    if (!m_prop.textA.empty())
        height += metrics.size(0, ui::ToDisplayText(m_prop.textA)).height() + 10;
    return height;
}

QRect CWallPaperWnd::PictureRect(const QSize& picture, const QRect& rect)
{
    if (picture.isEmpty() || rect.isEmpty())
        return {};
    if (picture.width() < rect.width() && picture.height() < rect.height())
        return {rect.left() + (rect.width() - picture.width()) / 2,
                rect.top() + (rect.height() - picture.height()) / 2, picture.width(),
                picture.height()};
    const double ratio = double(picture.height()) / picture.width();
    if (ratio >= double(rect.height()) / rect.width()) {
        const int width = static_cast<int>(rect.height() / ratio);
        return {rect.left() + (rect.width() - width) / 2, rect.top(), width, rect.height()};
    }
    const int height = static_cast<int>(rect.width() * ratio);
    return {rect.left(), rect.top() + (rect.height() - height) / 2, rect.width(), height};
}

void CWallPaperWnd::DrawHeadband(QPainter& painter, const QRect& rect)
{
    if (!m_picture || m_picture->IsNull())
        return;
    const QRect target = PictureRect(m_picture->Image().size(), rect);
    if (!target.isEmpty())
        painter.drawImage(target, m_picture->Image());
}

void CWallPaperWnd::OnPaint(QPainter& painter)
{
    QRect rect = PaintedWindow(m_client)->rect();
    rect.setBottom(rect.bottom() - GetFooterHeight());
    DrawHeadband(painter, rect);
}

void CWallPaperWnd::OnMouseMove(const QPoint& point)
{
    QWidget* window = PaintedWindow(m_client);
    if (m_regionA.contains(point) || m_regionB.contains(point)) {
        if (!m_savedClassCursor)
            m_savedClassCursor = window->cursor();
        window->setCursor(m_handCursor);
    } else if (m_savedClassCursor) {
        window->setCursor(*m_savedClassCursor);
        m_savedClassCursor.reset();
    }
}

bool CWallPaperWnd::OnLButtonDown(const QPoint& point)
{
    std::uint32_t message = 0;
    if (m_regionB.contains(point))
        message = m_prop.textBCommand;
    else if (m_regionA.contains(point))
        message = m_prop.textACommand;
    else
        return false;
    // Posted, so the receiver runs after the click has been handled.
    QMetaObject::invokeMethod(this, [this, message] { emit MessagePosted(message); },
                              Qt::QueuedConnection);
    return true;
}

void CWallPaperWnd::OnTimer(int id)
{
    if (id != TextTimerId)
        return;
    m_timer.stop();
    m_timerLeft = 0;
    m_prop.textA.clear();
    m_prop.textB.clear();
    PaintedWindow(m_client)->update();
}

bool CWallPaperWnd::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* window = PaintedWindow(m_client);
    if (watched != window)
        return false;
    switch (event->type()) {
    case QEvent::Paint: {
        // The area's own background first, as the window system erases it.
        QPainter painter(window);
        const auto* area = qobject_cast<QMdiArea*>(m_client);
        painter.fillRect(static_cast<QPaintEvent*>(event)->rect(),
                         area ? area->background() : window->palette().window());
        OnPaint(painter);
        return true;
    }
    case QEvent::Resize:
        window->update();
        return false;
    case QEvent::MouseMove:
        OnMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
        return false;
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        return mouse->button() == Qt::LeftButton && OnLButtonDown(mouse->position().toPoint());
    }
    default:
        return false;
    }
}
