// The flat toolbar and the bitmap button.
#include "frame/CFlatToolBar.h"

#include <quorstores/sBitmap.h>
#include <ui/Colors.h>
#include <ui/CommandRouter.h>
#include <ui/Resources.h>

#include <QAction>
#include <QBitmap>
#include <QEvent>
#include <QPainter>
#include <QStyleOption>
#include <QToolButton>
#include <qdrawutil.h>

// Draws a toolbar with a two-strip grip and etched separators, and a push button painted from
// slices of one bitmap. The toolbar reserves room for the grip through its contents margins, which
// event keeps in step with docking and orientation. OnUpdateCmdUI asks the command handlers for
// the buttons' states and then settles the pressed look by comparing before and after. The button
// cuts its pictures in LoadImages; paintEvent picks one by the enabled state and fades it on focus
// or press.
CFlatToolBar::CFlatToolBar(QWidget* parent, ui::CommandRouter* router)
    : CToolBarTrueColor(parent, router)
{
    UpdateClientOffset();
}

CFlatToolBar::~CFlatToolBar() = default;

QMargins CFlatToolBar::ClientOffset() const
{
    // A floating bar has no margin because paintEvent draws no grip for it.
    if (isFloating())
        return {};
    return orientation() == Qt::Horizontal ? QMargins(2, 0, 0, 0) : QMargins(0, 4, 0, 0);
}

void CFlatToolBar::UpdateClientOffset()
{
    setContentsMargins(ClientOffset());
}

bool CFlatToolBar::event(QEvent* event)
{
    // The base class goes first, so the margins are compared with the state it leaves behind.
    const bool handled = CToolBarTrueColor::event(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Move
        || event->type() == QEvent::LayoutRequest)
        if (contentsMargins() != ClientOffset())
            UpdateClientOffset();
    return handled;
}

void CFlatToolBar::paintEvent(QPaintEvent* event)
{
    CToolBarTrueColor::paintEvent(event);
    QPainter painter(this);
    const QPalette& colours = palette();
    const bool horizontal = orientation() == Qt::Horizontal;
    if (!isFloating()) {
        // Two raised strips of 3 pixels, 4 apart, at the leading edge.
        QRect strip = rect().adjusted(1, 1, -1, -1);
        // In a horizontal bar the strips cover x 1 to 3 and, after the shift by 4, x 5 to 7; a
        // vertical bar has the same along y.
        strip = horizontal ? QRect(strip.left(), strip.top(), 3, strip.height())
                           : QRect(strip.left(), strip.top(), strip.width(), 3);
        for (int index = 0; index < 2; ++index) {
            qDrawShadePanel(&painter, strip, colours, false, 1);
            strip.translate(horizontal ? 4 : 0, horizontal ? 0 : 4);
        }
    }
    for (QAction* action : actions()) {
        if (!action->isSeparator())
            continue;
        QWidget* separator = widgetForAction(action);
        if (!separator || !separator->isVisible())
            continue;
        const QRect place = separator->geometry();
        // A separator wider than this along the bar serves as a plain gap and gets no etched line.
        if ((horizontal ? place.width() : place.height()) > EtchedSeparatorWidth)
            continue;
        QStyleOption option;
        option.initFrom(this);
        option.rect = place;
        if (horizontal)
            option.state |= QStyle::State_Horizontal;
        style()->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &option, &painter, this);
    }
}

void CFlatToolBar::OnUpdateCmdUI(ui::CommandRouter& target, bool disableIfNoHandler)
{
    struct Look
    {
        QToolButton* button;
        bool down;
        bool checked;
    };
    // The looks are taken before the handlers run, since DoUpdate can change the check marks that
    // the second pass compares.
    std::vector<Look> before;
    for (QAction* action : actions())
        if (auto* button = qobject_cast<QToolButton*>(widgetForAction(action)))
            before.push_back({button, button->isDown(), action->isChecked()});
    for (QAction* action : actions()) {
        bool ok = false;
        const std::uint32_t id = action->data().toUInt(&ok);
        if (ok && id && !action->isSeparator()) {
            CCmdUI state(id, *action);
            state.DoUpdate(target, disableIfNoHandler);
        }
    }
    bool changed = false;
    for (const Look& look : before) {
        QAction* action = look.button->defaultAction();
        if (!action || !action->isEnabled() || !action->isCheckable())
            continue;
        bool down = look.button->isDown();
        // A checked action holds its button down. An unchecked one releases it, unless the button
        // was already down with its action unchecked, as during a mouse press: that press is kept.
        if (action->isChecked())
            down = true;
        else if (look.checked || !look.down)
            down = false;
        else
            down = true;
        if (down != look.button->isDown()) {
            look.button->setDown(down);
            changed = true;
        }
        changed = changed || look.checked != action->isChecked();
    }
    if (changed)
        update();
}

CQuorBmpButton::CQuorBmpButton(QWidget* parent) : QPushButton(parent) {}

CQuorBmpButton::~CQuorBmpButton() = default;

bool CQuorBmpButton::LoadImages(std::uint32_t bitmapId, int width, std::uint32_t maskColor)
{
    // Clearing first means that a failed load leaves no pictures from an earlier call.
    m_images.clear();
    const QPixmap bitmap = ui::LoadBitmap(bitmapId);
    if (bitmap.isNull() || width <= 0)
        return false;
    const QColor mask(GetRValue(maskColor), GetGValue(maskColor), GetBValue(maskColor));
    QPixmap masked = bitmap;
    masked.setMask(bitmap.createMaskFromColor(mask, Qt::MaskInColor));
    // Only whole slices are taken: a bitmap 50 pixels wide cut at 16 gives three, and the last 2
    // pixels are dropped.
    for (int left = 0; left + width <= masked.width(); left += width)
        m_images.push_back(masked.copy(left, 0, width, masked.height()));
    update();
    return !m_images.empty();
}

QPoint CQuorBmpButton::ImagePosition(const QSize& image, const QRect& face)
{
    // A 16-pixel image in a 24-pixel face starts 4 pixels in; an image larger than the face is
    // held at its top left corner.
    return {face.left() + std::max(0, (face.width() - image.width()) / 2),
            face.top() + std::max(0, (face.height() - image.height()) / 2)};
}

qreal CQuorBmpButton::ImageOpacity() const
{
    if (isDown())
        return 0.5;
    if (hasFocus() || isDefault())
        return 0.75;
    return 1.0;
}

void CQuorBmpButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    if (hasFocus() || isDefault())
        option.state |= QStyle::State_MouseOver;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
    // Slice 0 is for the enabled button and slice 1 for the disabled one. Without a second slice a
    // disabled button shows just its bevel.
    const std::size_t index = isEnabled() ? 0 : 1;
    if (index >= m_images.size())
        return;
    painter.setOpacity(ImageOpacity());
    painter.drawPixmap(ImagePosition(m_images[index].size(), rect()), m_images[index]);
}
