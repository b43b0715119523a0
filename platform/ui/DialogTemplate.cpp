// Dialog templates read from the resource chain and turned into placed widgets.
#include "ui/DialogTemplate.h"

#include "DialogButtons_p.h"
#include "JsonResource_p.h"
#include "ui/DialogUnits.h"
#include "ui/Resources.h"

#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QtDebug>

#include <algorithm>

namespace ui {
namespace {

constexpr char IdProperty[] = "quorControlId";
constexpr char SortedProperty[] = "quorSorted";

bool KindOfName(const QString& name, ControlKind& kind)
{
    static const std::pair<const char16_t*, ControlKind> Kinds[] = {
        {u"static", ControlKind::Static},
        {u"edit", ControlKind::Edit},
        {u"combobox", ControlKind::ComboBox},
        {u"button", ControlKind::Button},
        {u"checkbox", ControlKind::CheckBox},
        {u"radiobutton", ControlKind::RadioButton},
        {u"groupbox", ControlKind::GroupBox},
    };
    for (const auto& [text, value] : Kinds)
        if (name == QStringView(text)) {
            kind = value;
            return true;
        }
    return false;
}

QStringList Strings(const QJsonValue& value)
{
    QStringList out;
    for (const QJsonValue& item : value.toArray())
        out.push_back(item.toString());
    return out;
}

bool Numbers(const QJsonValue& value, int count, int* out)
{
    const QJsonArray array = value.toArray();
    if (array.size() != count)
        return false;
    for (int i = 0; i < count; ++i) {
        if (!array[i].isDouble())
            return false;
        out[i] = array[i].toInt();
    }
    return true;
}

bool ParseTemplate(const QJsonObject& root, DialogTemplate& out, QString& problem)
{
    int size[2] = {};
    if (!Numbers(root.value(QStringLiteral("size")), 2, size)) {
        problem = QStringLiteral("no size");
        return false;
    }
    out.caption = root.value(QStringLiteral("caption")).toString();
    out.units = QSize(size[0], size[1]);
    out.style = Strings(root.value(QStringLiteral("style")));
    out.controls.clear();
    for (const QJsonValue& item : root.value(QStringLiteral("controls")).toArray()) {
        const QJsonObject object = item.toObject();
        DialogControl control;
        int rect[4] = {};
        if (!KindOfName(object.value(QStringLiteral("kind")).toString(), control.kind)
            || !Numbers(object.value(QStringLiteral("rect")), 4, rect)) {
            problem = QStringLiteral("control %1 has no known kind or no rect")
                          .arg(out.controls.size() + 1);
            return false;
        }
        control.id = object.value(QStringLiteral("id")).toInt(-1);
        control.text = object.value(QStringLiteral("text")).toString();
        control.units = QRect(rect[0], rect[1], rect[2], rect[3]);
        control.style = Strings(object.value(QStringLiteral("style")));
        control.image = static_cast<std::uint32_t>(object.value(QStringLiteral("image")).toInt());
        out.controls.push_back(std::move(control));
    }
    return true;
}

QWidget* MakeControl(const DialogControl& control, QWidget& parent, DialogBaseUnits base)
{
    const QRect place = DialogRect(base, control.units.x(), control.units.y(),
                                   control.units.width(), control.units.height());
    const auto has = [&](const char16_t* style) {
        return control.style.contains(QString::fromUtf16(style));
    };
    QWidget* widget = nullptr;
    switch (control.kind) {
    case ControlKind::Static: {
        auto* label = new QLabel(&parent);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (has(u"bitmap")) {
            const QPixmap picture = LoadBitmap(control.image);
            label->setPixmap(picture);
            label->setGeometry(picture.isNull() ? place : QRect(place.topLeft(), picture.size()));
        } else {
            label->setText(control.text);
            label->setWordWrap(true);
            label->setGeometry(place);
        }
        widget = label;
        break;
    }
    case ControlKind::Edit: {
        auto* edit = new QLineEdit(&parent);
        if (has(u"password"))
            edit->setEchoMode(QLineEdit::Password);
        edit->setReadOnly(has(u"readonly"));
        edit->setGeometry(place);
        widget = edit;
        break;
    }
    case ControlKind::ComboBox: {
        auto* box = new QComboBox(&parent);
        box->setEditable(!has(u"dropdownlist"));
        box->setProperty(SortedProperty, has(u"sort"));
        const int height = box->sizeHint().height();
        box->setGeometry(place.x(), place.y(), place.width(), height);
        const int rowHeight = std::max(1, box->fontMetrics().height());
        box->setMaxVisibleItems(std::max(1, (place.height() - height) / rowHeight));
        widget = box;
        break;
    }
    case ControlKind::Button: {
        auto* button = new QPushButton(control.text, &parent);
        button->setDefault(has(u"default"));
        button->setGeometry(place);
        widget = button;
        break;
    }
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
    case ControlKind::GroupBox:
        widget = MakeButtonControl(control, parent, place);
        break;
    }
    widget->setProperty(IdProperty, control.id);
    widget->setEnabled(!has(u"disabled"));
    widget->setVisible(!has(u"hidden"));
    return widget;
}

}

bool LoadDialogTemplate(std::uint32_t id, DialogTemplate& out)
{
    QJsonObject root;
    if (!ReadJsonResource(ResourceKind::Dialog, id, "dialog template", root))
        return false;
    QString problem;
    if (ParseTemplate(root, out, problem)) {
        out.id = id;
        return true;
    }
    WarnAboutResource("dialog template", id, problem);
    return false;
}

std::vector<QWidget*> BuildDialog(QDialog& dialog, const DialogTemplate& dialogTemplate)
{
    for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->property(IdProperty).isValid())
            delete child;
    DeleteRadioGroups(dialog);

    const QFont font = DialogFont();
    const DialogBaseUnits base = BaseUnitsOf(font);
    dialog.setFont(font);
    dialog.setWindowTitle(dialogTemplate.caption);
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (dialogTemplate.style.contains(QStringLiteral("sysmenu")))
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    dialog.setWindowFlags(flags);
    dialog.setFixedSize(
        DialogRect(base, 0, 0, dialogTemplate.units.width(), dialogTemplate.units.height())
            .size());

    std::vector<QWidget*> made;
    made.reserve(dialogTemplate.controls.size());
    QWidget* previous = nullptr;
    for (const DialogControl& control : dialogTemplate.controls) {
        QWidget* widget = MakeControl(control, dialog, base);
        made.push_back(widget);
        if (widget->focusPolicy() != Qt::NoFocus) {
            if (previous)
                QWidget::setTabOrder(previous, widget);
            previous = widget;
        }
    }
    GroupRadioButtons(dialog, dialogTemplate, made);
    // A "&" of a label is the mnemonic of the next control that is not a label, as on the
    // window system; a label with nothing behind it shows its text without the mark.
    for (std::size_t i = 0; i < made.size(); ++i) {
        auto* label = qobject_cast<QLabel*>(made[i]);
        if (!label || !label->pixmap().isNull() || !label->text().contains(QLatin1Char('&')))
            continue;
        QWidget* buddy = nullptr;
        for (std::size_t j = i + 1; j < made.size() && !buddy; ++j)
            if (!qobject_cast<QLabel*>(made[j]))
                buddy = made[j];
        if (buddy)
            label->setBuddy(buddy);
        else
            label->setText(label->text().remove(QLatin1Char('&')));
    }
    return made;
}

QWidget* DialogItem(const QWidget& dialog, int id)
{
    for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QVariant value = child->property(IdProperty);
        if (value.isValid() && value.toInt() == id)
            return child;
    }
    return nullptr;
}

int DialogItemId(const QWidget& control)
{
    const QVariant value = control.property(IdProperty);
    return value.isValid() ? value.toInt() : -1;
}

int AddComboString(QComboBox& box, const QString& text)
{
    int index = box.count();
    if (box.property(SortedProperty).toBool()) {
        index = 0;
        while (index < box.count()
               && QString::compare(box.itemText(index), text, Qt::CaseInsensitive) <= 0)
            ++index;
    }
    box.insertItem(index, text);
    return index;
}

}
