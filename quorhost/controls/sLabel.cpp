// The field label: the field follows the label's enabling and showing.
#include "controls/sLabel.h"

#include "controls/ControlDefinitions.h"

#include <quillset/CMaximizeCtrl.h>

#include <QEvent>
#include <QTabBar>
#include <QTabWidget>

// Passes the label's enabling and showing on to the field held in m_control. changeEvent notices a
// change of the label's own state, keeps it in m_enabled and calls OnEnable; setVisible offers the
// field a user message first. Without a field, just the label itself changes.
sLabel::sLabel(QWidget* parent) : sStaticText(parent) {}

sLabel::sLabel(std::uint32_t style, std::uint32_t exStyle, QWidget* parent)
    : sStaticText(style, exStyle, parent)
{
}

sLabel::~sLabel() = default;

void sLabel::changeEvent(QEvent* event)
{
    sStaticText::changeEvent(event);
    if (event->type() != QEvent::EnabledChange)
        return;
    // Only the label's own enabling counts, not its parent's.
    const bool enabled = !testAttribute(Qt::WA_ForceDisabled);
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    OnEnable(enabled);
}

void sLabel::OnEnable(bool enable)
{
    if (QWidget* control = m_control.data()) {
        if (auto* maximize = dynamic_cast<CMaximizeCtrl*>(control)) {
            maximize->SetReadOnly(!enable);
        } else if (qobject_cast<QTabWidget*>(control) || qobject_cast<QTabBar*>(control)) {
            return;
        } else {
            control->setEnabled(enable);
        }
    }
    update();
}

void sLabel::setVisible(bool visible)
{
    sStaticText::setVisible(visible);
    QWidget* control = m_control.data();
    if (!control)
        return;
    const std::int32_t code = visible ? controls::CodeShowField : controls::CodeHideField;
    // A field that answers with the code itself has done the showing or hiding; 0, the answer of a
    // window that takes no user messages, leads on to setVisible.
    if (controls::SendUserMessage(control, code, 0) == code)
        return;
    control->setVisible(visible);
}
