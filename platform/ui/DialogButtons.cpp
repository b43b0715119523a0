// Check boxes, radio buttons and group boxes made from a template. The window system's
// radio buttons exclude each other within a group of the template, not within their
// parent as Qt's do, so each group gets a button group of its own.
#include "DialogButtons_p.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QRadioButton>

namespace ui {
namespace {

constexpr char RadioGroupProperty[] = "quorRadioGroup";

}

QWidget* MakeButtonControl(const DialogControl& control, QWidget& parent, const QRect& place)
{
    QWidget* widget = nullptr;
    switch (control.kind) {
    case ControlKind::CheckBox:
        widget = new QCheckBox(control.text, &parent);
        break;
    case ControlKind::RadioButton: {
        auto* radio = new QRadioButton(control.text, &parent);
        radio->setAutoExclusive(false);
        widget = radio;
        break;
    }
    case ControlKind::GroupBox: {
        auto* frame = new QGroupBox(control.text, &parent);
        frame->setFocusPolicy(Qt::NoFocus);
        frame->setAttribute(Qt::WA_TransparentForMouseEvents);
        frame->lower();
        widget = frame;
        break;
    }
    default:
        return nullptr;
    }
    widget->setGeometry(place);
    return widget;
}

void GroupRadioButtons(QDialog& dialog, const DialogTemplate& dialogTemplate,
                       const std::vector<QWidget*>& made)
{
    QButtonGroup* group = nullptr;
    for (std::size_t i = 0; i < made.size() && i < dialogTemplate.controls.size(); ++i) {
        const DialogControl& control = dialogTemplate.controls[i];
        if (control.style.contains(QStringLiteral("group")))
            group = nullptr;
        auto* radio = qobject_cast<QRadioButton*>(made[i]);
        if (!radio || control.kind != ControlKind::RadioButton)
            continue;
        if (!group) {
            group = new QButtonGroup(&dialog);
            group->setProperty(RadioGroupProperty, true);
        }
        group->addButton(radio);
    }
}

void DeleteRadioGroups(QDialog& dialog)
{
    for (QButtonGroup* group : dialog.findChildren<QButtonGroup*>(Qt::FindDirectChildrenOnly))
        if (group->property(RadioGroupProperty).isValid())
            delete group;
}

}
