// The month calendar with its icon strip: a child above the calendar's own children, so
// that the strip stays on top of whatever the calendar repaints.
#include "quorkit/CMonthCalCtrlEx.h"

#include "QuorKitResources_p.h"

#include <ui/Resources.h>

#include <QEvent>
#include <QPainter>

namespace {

// The window system's icon width (SM_CXICON).
constexpr int IconWidth = 32;

class ButtonStrip : public QWidget
{
public:
    ButtonStrip(QWidget& parent, const QIcon& icon) : QWidget(&parent), m_icon(icon)
    {
        // Clicks on the strip are the calendar's.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_icon.isNull())
            return;
        QPainter painter(this);
        painter.drawPixmap(rect(), m_icon.pixmap(QSize(IconWidth, IconWidth)));
    }

private:
    const QIcon& m_icon;
};

}

CMonthCalCtrlEx::CMonthCalCtrlEx(QWidget* parent) : QCalendarWidget(parent)
{
    const QString path = quorkit::Resources().Path(ui::ResourceKind::Icon, 1011);
    if (!path.isEmpty())
        m_icon = QIcon(path);
    m_strip = new ButtonStrip(*this, m_icon);
    for (QWidget* child : findChildren<QWidget*>())
        if (child != m_strip)
            child->installEventFilter(this);
}

CMonthCalCtrlEx::~CMonthCalCtrlEx() = default;

QRect CMonthCalCtrlEx::ButtonRect() const
{
    return QRect(width() - IconWidth / 2 - 1, 2, IconWidth / 2, height() - 3);
}

int CMonthCalCtrlEx::OnPaintBtn()
{
    m_strip->setGeometry(ButtonRect());
    m_strip->raise();
    m_strip->show();
    m_strip->update();
    return 1;
}

void CMonthCalCtrlEx::PostPaintBtn()
{
    QMetaObject::invokeMethod(this, [this] { OnPaintBtn(); }, Qt::QueuedConnection);
}

void CMonthCalCtrlEx::resizeEvent(QResizeEvent* event)
{
    QCalendarWidget::resizeEvent(event);
    PostPaintBtn();
}

void CMonthCalCtrlEx::showEvent(QShowEvent* event)
{
    QCalendarWidget::showEvent(event);
    PostPaintBtn();
}

bool CMonthCalCtrlEx::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress)
        PostPaintBtn();
    return QCalendarWidget::eventFilter(watched, event);
}
