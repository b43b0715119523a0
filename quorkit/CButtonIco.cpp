// The icon button: its icon from the resource chain, its posted click and its hiding.
#include "quorkit/CButtonIco.h"

#include "QuorKitResources_p.h"

#include <ui/DialogTemplate.h>
#include <ui/MessageBox.h>
#include <ui/Resources.h>
#include <ui/WindowStyles.h>

#include <QEvent>
#include <QIcon>

namespace {

constexpr std::uint32_t MemoIcon = 166;

}

CButtonIco::CButtonIco(QWidget* notify) : m_notify(notify)
{
    // A click never leaves the button looking like the dialog's default one.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { OnClicked(); });
}

CButtonIco::~CButtonIco() = default;

int CButtonIco::CreateIco(std::uint32_t style, std::uint32_t, const QRect& rect,
                          QWidget* parent, std::uint32_t id)
{
    if (!parent)
        return 0;
    if (!m_notify)
        m_notify = parent;
    setParent(parent);
    setText(QString());
    setGeometry(rect);
    setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    setDefault(style & BS_DEFPUSHBUTTON);
    ui::SetDialogItemId(*this, static_cast<int>(id));
    setEnabled(!(style & WS_DISABLED));
    setVisible(isEnabled());
    return 1;
}

bool CButtonIco::SetIconID(std::uint32_t iconId, const ui::ResourceModule* module,
                           const QSize* size)
{
    const QSize side = size ? *size : QSize(height() - 3, height() - 3);
    if (!module)
        module = ui::CurrentResourceModule();
    const QString path = module ? module->Path(ui::ResourceKind::Icon, iconId)
                                : ui::FindResource(ui::ResourceKind::Icon, iconId);
    QPixmap picture;
    if (!path.isEmpty())
        picture = QIcon(path).pixmap(side);
    if (picture.isNull()) {
        const QPixmap warning = ui::MessageIconPixmap(ui::MessageIcon::Exclamation, this);
        if (!warning.isNull())
            picture = warning.scaled(side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (picture.isNull())
        return false;
    setIcon(QIcon(picture));
    setIconSize(side);
    return true;
}

bool CButtonIco::SetIconMemo()
{
    return SetIconID(MemoIcon, &quorkit::Resources(), nullptr);
}

void CButtonIco::SetWndToSend(QWidget* notify)
{
    m_notify = notify;
}

void CButtonIco::OnClicked()
{
    setDefault(false);
    if (!m_notify || !isEnabled())
        return;
    // Posted, as the click message is: the receiver handles it after the button's own
    // click, and not at all once it is gone.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_notify)
                emit IconButtonClicked(1, m_notify);
        },
        Qt::QueuedConnection);
}

void CButtonIco::OnEnable(bool enabled)
{
    setVisible(enabled);
}

void CButtonIco::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        OnEnable(isEnabled());
}
