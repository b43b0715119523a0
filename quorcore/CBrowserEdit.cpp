// The edit with its dialog's button inside.
#include "quorcore/CBrowserEdit.h"

#include "EditCommands_p.h"

#include <ui/CDialog.h>
#include <ui/DialogTemplate.h>

#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

struct CBrowserEdit::Bound
{
    QPointer<QPushButton> button;
    QPointer<QWidget> dialog;
    int id = 0;
    int width = 0;
};

CBrowserEdit::CBrowserEdit(QWidget* parent)
    : QLineEdit(parent), m_commands(std::make_unique<quorcore::EditCommands>(*this))
{
}

CBrowserEdit::~CBrowserEdit() = default;

int CBrowserEdit::Init(QWidget* dialog, int buttonId, int width)
{
    auto* button = dialog ? qobject_cast<QPushButton*>(ui::DialogItem(*dialog, buttonId))
                          : nullptr;
    if (!button)
        return 0;
    m_bound = std::make_unique<Bound>();
    m_bound->button = button;
    m_bound->dialog = dialog;
    m_bound->id = buttonId;
    m_bound->width = width;
    setTextMargins(0, 0, width, 0);
    // The button's click reaches the dialog through the edit from now on.
    QObject::disconnect(button, &QPushButton::clicked, nullptr, nullptr);
    connect(button, &QPushButton::clicked, this,
            [this, buttonId] { OnCommand(static_cast<std::uint32_t>(buttonId)); });
    button->setParent(this);
    button->setFocusPolicy(Qt::NoFocus);
    PlaceButton();
    button->raise();
    button->show();
    return 1;
}

void CBrowserEdit::ShowButton(bool show)
{
    QPushButton* button = GetButton();
    if (!button)
        return;
    button->setVisible(show);
    setTextMargins(0, 0, show ? m_bound->width : 0, 0);
}

void CBrowserEdit::EnableButton(bool enable)
{
    if (QPushButton* button = GetButton())
        button->setEnabled(enable);
}

QPushButton* CBrowserEdit::GetButton() const
{
    return m_bound ? m_bound->button.data() : nullptr;
}

bool CBrowserEdit::GetSelectedText(std::string& text) const
{
    return m_commands->GetSelectedText(text);
}

bool CBrowserEdit::OnCommand(std::uint32_t id)
{
    setFocus(Qt::OtherFocusReason);
    QPushButton* button = GetButton();
    if (button) {
        button->setDefault(false);
        button->setAutoDefault(false);
    }
    // The edit's own commands are handled also without a bound button, so that its keys
    // always copy and paste.
    if (quorcore::EditCommands::IsEditCommand(id)) {
        m_commands->Run(id);
        return true;
    }
    auto* dialog = m_bound ? dynamic_cast<CDialog*>(m_bound->dialog.data()) : nullptr;
    if (!button || !dialog)
        return false;
    dialog->SendCommand(static_cast<int>(id));
    return true;
}

bool CBrowserEdit::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (const std::uint32_t command = m_commands->CommandOfKey(*key)) {
            event->accept();
            if (event->type() == QEvent::KeyPress)
                OnCommand(command);
            return true;
        }
    }
    return QLineEdit::event(event);
}

void CBrowserEdit::contextMenuEvent(QContextMenuEvent* event)
{
    m_commands->ShowContextMenu(*event);
}

void CBrowserEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    PlaceButton();
}

void CBrowserEdit::PlaceButton()
{
    // Inside the edit's frame, where its text ends.
    if (QPushButton* button = GetButton()) {
        const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
        button->setGeometry(width() - frame - m_bound->width, frame, m_bound->width,
                            height() - 2 * frame);
    }
}
