// The splash window.
#include "quillset/CSplashWnd.h"

#include "quillset/PictureFiles.h"
#include "quillset/SECImage.h"

#include <ui/MessageBox.h>
#include <ui/QtText.h>
#include <ui/Resources.h>
#include <ui/WindowStyles.h>

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <exception>

namespace {

constexpr std::uint32_t WS_MAXIMIZE_STYLE = 0x01000000;

}

CSplashWnd::CSplashWnd(std::uint32_t bitmapId, std::uint32_t duration, int noTimer,
                       int alwaysOnTop)
    : m_alwaysOnTop(alwaysOnTop), m_noTimer(noTimer), m_duration(duration), m_bitmapId(bitmapId)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { PostClose(); });
}

CSplashWnd::CSplashWnd(const char* fileName, std::uint32_t duration, int noTimer,
                       int alwaysOnTop)
    : CSplashWnd(0u, duration, noTimer, alwaysOnTop)
{
    m_fileName = fileName ? fileName : "";
}

CSplashWnd::~CSplashWnd() = default;

int CSplashWnd::Create(QWidget* parent, std::uint32_t style, std::uint32_t)
{
    if (!m_bitmapId
        && (m_fileName.empty() || !QFileInfo::exists(ui::ToQString(m_fileName))))
        return 0;
    m_parentWnd = parent ? parent : QApplication::activeWindow();
    QPixmap picture;
    if (m_bitmapId) {
        picture = ui::LoadBitmap(m_bitmapId);
    } else {
        try {
            std::unique_ptr<SECImage> image = LoadImageFile(m_fileName.c_str());
            if (image)
                picture = QPixmap::fromImage(image->Image());
        } catch (const std::exception&) {
            ui::MessageBox(nullptr, "Ошибка загрузки изображения!", nullptr, MB_OK | MB_ICONSTOP);
            return 0;
        }
    }
    if (picture.isNull())
        return 0;
    m_picture = picture;
    m_picWidth = picture.width();
    m_picHeight = picture.height();

    // Its own window, owned by the parent but not its child, so that a disabled parent
    // leaves the splash usable; without a task-bar title it stays off the task bar.
    Qt::WindowFlags flags = Qt::FramelessWindowHint;
    flags |= m_hasTaskbarTitle ? Qt::Window : Qt::SplashScreen;
    if (m_alwaysOnTop || !m_hasTaskbarTitle)
        flags |= Qt::WindowStaysOnTopHint;
    if (!m_alwaysOnTop && m_hasTaskbarTitle)
        flags &= ~Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_hasTaskbarTitle ? ui::ToQString(m_taskbarTitle) : QString());

    QScreen* screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->size() : QSize(m_picWidth, m_picHeight);
    m_maximized = (style & WS_MAXIMIZE_STYLE) != 0;
    QRect place;
    if (m_maximized) {
        place = QRect(QPoint(0, 0), screenSize);
    } else {
        // Centred, halves cut toward zero; a picture larger than the screen in one
        // direction fills the screen that way from 0.
        int x = (screenSize.width() - m_picWidth) / 2, width = m_picWidth;
        int y = (screenSize.height() - m_picHeight) / 2, height = m_picHeight;
        if (m_picWidth > screenSize.width()) {
            x = 0;
            width = screenSize.width();
        }
        if (m_picHeight > screenSize.height()) {
            y = 0;
            height = screenSize.height();
        }
        place = QRect(x, y, width, height);
    }
    setGeometry(place);
    (void)winId();
    if (m_parentWnd && m_parentWnd->window()->windowHandle() && windowHandle())
        windowHandle()->setTransientParent(m_parentWnd->window()->windowHandle());
    m_created = true;
    if (!m_noTimer)
        m_timer.start(static_cast<int>(m_duration));
    if (style & WS_VISIBLE) {
        show();
        update();
    }
    return 1;
}

void CSplashWnd::SetTaskbarTitle(const std::string& title)
{
    m_hasTaskbarTitle = 1;
    m_taskbarTitle = title;
}

void CSplashWnd::Dismiss()
{
    close();
}

int CSplashWnd::EnableTimer()
{
    return EnableTimer(m_duration);
}

int CSplashWnd::EnableTimer(std::uint32_t milliseconds)
{
    m_duration = milliseconds;
    m_timer.start(static_cast<int>(milliseconds));
    m_noTimer = 0;
    return 1;
}

void CSplashWnd::DisableParent(int disable)
{
    if (!m_parentWnd)
        return;
    m_parentDisabled = disable;
    m_parentWnd->setEnabled(!disable);
    setEnabled(true);
}

void CSplashWnd::SetAlwaysOnTop(int onTop)
{
    m_alwaysOnTop = onTop;
    if (!m_created)
        return;
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop != 0);
    // Changing a window's flags hides it; it comes back where it was, not activated.
    if (visible) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        show();
    }
}

void CSplashWnd::PostSplashDraw(QPainter&, const QRect&) {}

void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QSize size = m_maximized ? this->size() : QSize(m_picWidth, m_picHeight);
    painter.drawPixmap(QRect(QPoint(0, 0), size), m_picture);
    PostSplashDraw(painter, rect());
}

void CSplashWnd::PostClose()
{
    QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

void CSplashWnd::keyPressEvent(QKeyEvent* event)
{
    if (UserMayDismiss()) {
        PostClose();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CSplashWnd::mousePressEvent(QMouseEvent* event)
{
    if (UserMayDismiss()) {
        PostClose();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CSplashWnd::closeEvent(QCloseEvent* event)
{
    m_timer.stop();
    if (m_parentDisabled && m_parentWnd)
        m_parentWnd->setEnabled(true);
    m_parentDisabled = 0;
    QWidget::closeEvent(event);
}
