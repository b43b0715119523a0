// Dialog templates read from the resource chain and turned into placed widgets.
#include "ui/DialogTemplate.h"

#include "DialogButtons_p.h"
#include "JsonResource_p.h"
#include "ui/CAnimateCtrl.h"
#include "ui/CDateTimeCtrl.h"
#include "ui/CProgressCtrl.h"
#include "ui/CSpinButtonCtrl.h"
#include "ui/DialogUnits.h"
#include "ui/Resources.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QtDebug>

#include <algorithm>
#include <map>
#include <mutex>

namespace ui {
namespace {

// Reads a dialog template from a JSON resource and turns it into child widgets of a QDialog.
// LoadDialogTemplate fills a DialogTemplate; BuildDialog walks its controls in order, makes a
// widget for each, and then links radio groups and label mnemonics, which need the finished list.
// Ids, styles and sort flags stay on the widgets as dynamic properties, through which DialogItem,
// SubclassDlgItem and AddComboString find them later. Custom controls come from a registry shared
// by the whole process, so a class has to be registered before a template that names it is loaded.
constexpr char IdProperty[] = "quorControlId";
constexpr char SortedProperty[] = "quorSorted";
constexpr char StylesProperty[] = "quorStyles";
// Set by SubclassDlgItem; BuildDialog reads it to tell the widgets it must keep from those it may
// delete.
constexpr char SubclassedProperty[] = "quorSubclassed";

// The registry of custom control classes. Hold `mutex` for any access to `factories`.
struct ControlClasses
{
    std::mutex mutex;
    std::map<QString, ControlFactory> factories;
};

// The static is built on the first call, so a class can be registered from another file's static
// initialiser whatever order those run in.
ControlClasses& TheControlClasses()
{
    static ControlClasses classes;
    return classes;
}

// Returns a copy of the entry, null for an unknown class. The lock ends with this call, so a
// factory runs unlocked and may itself use the registry.
ControlFactory FactoryOf(const QString& className)
{
    ControlClasses& classes = TheControlClasses();
    std::lock_guard lock(classes.mutex);
    const auto found = classes.factories.find(className);
    return found == classes.factories.end() ? nullptr : found->second;
}

// Names match exactly, case included. `kind` is left untouched when the name is unknown.
bool KindOfName(const QString& name, ControlKind& kind)
{
    static const std::pair<const char16_t*, ControlKind> Kinds[] = {
        {u"static", ControlKind::Static},
        {u"edit", ControlKind::Edit},
        {u"combobox", ControlKind::ComboBox},
        {u"button", ControlKind::Button},
        {u"monthcalendar", ControlKind::MonthCalendar},
        {u"custom", ControlKind::Custom},
        {u"checkbox", ControlKind::CheckBox},
        {u"radiobutton", ControlKind::RadioButton},
        {u"groupbox", ControlKind::GroupBox},
        {u"progress", ControlKind::Progress},
        {u"animation", ControlKind::Animation},
        {u"datetimepicker", ControlKind::DateTimePicker},
        {u"updown", ControlKind::UpDown},
    };
    for (const auto& [text, value] : Kinds)
        if (name == QStringView(text)) {
            kind = value;
            return true;
        }
    return false;
}

// A value that is missing or not an array gives an empty list; an item that is not a string
// becomes an empty string and keeps its position.
QStringList Strings(const QJsonValue& value)
{
    QStringList out;
    for (const QJsonValue& item : value.toArray())
        out.push_back(item.toString());
    return out;
}

// Needs exactly `count` numbers. On false, `out` may already hold the first few of them.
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

// Stops at the first bad control and describes it in `problem`. `out` is then partly filled and
// must not be built from.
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
    // `out` may still hold the controls of an earlier load.
    out.controls.clear();
    for (const QJsonValue& item : root.value(QStringLiteral("controls")).toArray()) {
        const QJsonObject object = item.toObject();
        DialogControl control;
        int rect[4] = {};
        if (!KindOfName(object.value(QStringLiteral("kind")).toString(), control.kind)
            || !Numbers(object.value(QStringLiteral("rect")), 4, rect)) {
            // Controls are counted from 1 in messages: with two accepted so far, the failing one
            // is "control 3".
            problem = QStringLiteral("control %1 has no known kind or no rect")
                          .arg(out.controls.size() + 1);
            return false;
        }
        // A control without an id gets -1, the value DialogItemId also returns for a widget that
        // has none.
        control.id = object.value(QStringLiteral("id")).toInt(-1);
        control.text = object.value(QStringLiteral("text")).toString();
        control.units = QRect(rect[0], rect[1], rect[2], rect[3]);
        control.style = Strings(object.value(QStringLiteral("style")));
        control.image = static_cast<std::uint32_t>(object.value(QStringLiteral("image")).toInt());
        control.className = object.value(QStringLiteral("class")).toString();
        control.items = Strings(object.value(QStringLiteral("items")));
        // MakeControl calls the factory without a null check, so an unknown class has to fail the
        // load here. Entries are never removed from the registry, so a class found now is still
        // there when the dialog is built.
        if (control.kind == ControlKind::Custom && !FactoryOf(control.className)) {
            problem = QStringLiteral("control %1 is of the unknown class \"%2\"")
                          .arg(out.controls.size() + 1)
                          .arg(control.className);
            return false;
        }
        out.controls.push_back(std::move(control));
    }
    return true;
}

// A combo box keeps its own height; the template's height is that of the open list.
void PlaceComboBox(QComboBox& box, const QRect& place)
{
    // With a size hint of 22, a template height of 102 and a font height of 16, the list shows
    // (102 - 22) / 16 = 5 rows. A template height below the box's own would give a negative count,
    // hence the lower bound of 1.
    const int height = box.sizeHint().height();
    box.setGeometry(place.x(), place.y(), place.width(), height);
    const int rowHeight = std::max(1, box.fontMetrics().height());
    box.setMaxVisibleItems(std::max(1, (place.height() - height) / rowHeight));
}

// Makes one control as a child of `parent`, which owns it. The cases set what is special to a
// kind, including the geometry; the lines after the switch set what all kinds share.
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
            // A picture keeps its own size at the template's top left corner; the template's size
            // is used only when no picture could be loaded.
            label->setGeometry(picture.isNull() ? place : QRect(place.topLeft(), picture.size()));
        } else {
            label->setText(control.text);
            label->setWordWrap(true);
            label->setGeometry(place);
            if (has(u"right"))
                label->setAlignment(Qt::AlignRight | Qt::AlignTop);
            else if (has(u"center"))
                label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        }
        widget = label;
        break;
    }
    case ControlKind::Edit: {
        auto* edit = new QLineEdit(&parent);
        if (has(u"password"))
            edit->setEchoMode(QLineEdit::Password);
        edit->setReadOnly(has(u"readonly"));
        // The validator is a child of the edit and is deleted with it. The pattern also accepts an
        // empty text, so the field can be cleared.
        if (has(u"number"))
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[0-9]*")), edit));
        edit->setGeometry(place);
        widget = edit;
        break;
    }
    case ControlKind::ComboBox: {
        auto* box = new QComboBox(&parent);
        box->setEditable(!has(u"dropdownlist"));
        box->setProperty(SortedProperty, has(u"sort"));
        PlaceComboBox(*box, place);
        box->addItems(control.items);
        widget = box;
        break;
    }
    case ControlKind::Button: {
        auto* button = new QPushButton(has(u"icon") ? QString() : control.text, &parent);
        button->setDefault(has(u"default"));
        button->setGeometry(place);
        widget = button;
        break;
    }
    case ControlKind::MonthCalendar: {
        auto* calendar = new QCalendarWidget(&parent);
        calendar->setVerticalHeaderFormat(has(u"weeknumbers")
                                              ? QCalendarWidget::ISOWeekNumbers
                                              : QCalendarWidget::NoVerticalHeader);
        calendar->setGeometry(place);
        widget = calendar;
        break;
    }
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
    case ControlKind::GroupBox:
        // MakeButtonControl returns null only for kinds other than these three, so `widget` can be
        // used unchecked below.
        widget = MakeButtonControl(control, parent, place);
        break;
    case ControlKind::Progress:
        widget = new CProgressCtrl(&parent);
        widget->setGeometry(place);
        break;
    case ControlKind::Animation: {
        auto* animation = new CAnimateCtrl(&parent);
        animation->SetCentered(has(u"center"));
        animation->SetAutoPlay(has(u"autoplay"));
        animation->setGeometry(place);
        if (control.image)
            animation->Open(control.image);
        widget = animation;
        break;
    }
    case ControlKind::DateTimePicker:
        widget = new CDateTimeCtrl(&parent);
        widget->setGeometry(place);
        break;
    case ControlKind::UpDown:
        widget = new CSpinButtonCtrl(&parent);
        widget->setGeometry(place);
        break;
    case ControlKind::Custom:
        // LoadDialogTemplate has made sure the class is known. A combo box of a class
        // is placed as the template's combo boxes are.
        widget = FactoryOf(control.className)(parent, control);
        if (auto* box = qobject_cast<QComboBox*>(widget)) {
            box->setProperty(SortedProperty, has(u"sort"));
            PlaceComboBox(*box, place);
        } else {
            widget->setGeometry(place);
        }
        break;
    }
    // This also runs for widgets from a factory, so an id the factory set itself is replaced by
    // the template's.
    SetDialogItemId(*widget, control.id);
    widget->setProperty(StylesProperty, control.style);
    widget->setEnabled(!has(u"disabled"));
    // In a dialog not yet shown this only records the wish, and the control appears with the
    // dialog. In a dialog already on screen a new child stays invisible without this call.
    widget->setVisible(!has(u"hidden"));
    return widget;
}

}

// `out.id` is set only on success. A parse problem is reported here; when ReadJsonResource fails,
// this function adds no warning of its own.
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

// May be called again on the same dialog: what an earlier call built is cleared first. The result
// has one widget per control, in template order, and GroupRadioButtons relies on the two lists
// sharing their indices.
std::vector<QWidget*> BuildDialog(QDialog& dialog, const DialogTemplate& dialogTemplate)
{
    // findChildren() returns a list of its own, so deleting children inside the loop does not
    // disturb it.
    for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Children without an id were not built from a template and stay as they are.
        if (!child->property(IdProperty).isValid())
            continue;
        // A control of the dialog's own class is its member: it waits, hidden, for the
        // dialog to put it in the new control's place again.
        if (child->property(SubclassedProperty).toBool()) {
            // An invalid QVariant removes the property. Otherwise DialogItem could find this old
            // widget instead of the new control with the same id, and SubclassDlgItem would refuse
            // to replace a widget by itself.
            child->setProperty(IdProperty, QVariant());
            child->hide();
        } else {
            delete child;
        }
    }
    // The button groups belong to the dialog, not to their buttons, so they outlive the radio
    // buttons deleted above.
    DeleteRadioGroups(dialog);

    const QFont font = DialogFont();
    // Measured from the same font the dialog gets, so that the control rectangles grow with the
    // text in them.
    const DialogBaseUnits base = BaseUnitsOf(font);
    dialog.setFont(font);
    dialog.setWindowTitle(dialogTemplate.caption);
    if (dialogTemplate.style.contains(QStringLiteral("child"))) {
        dialog.setWindowFlags(Qt::Widget);
    } else {
        const Qt::WindowType type =
            dialogTemplate.style.contains(QStringLiteral("toolwindow")) ? Qt::Tool : Qt::Dialog;
        // CustomizeWindowHint switches off the default title bar buttons; only those added below
        // appear.
        Qt::WindowFlags flags = type | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (dialogTemplate.style.contains(QStringLiteral("sysmenu")))
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (dialogTemplate.style.contains(QStringLiteral("maximizebox")))
            flags |= Qt::WindowMaximizeButtonHint;
        dialog.setWindowFlags(flags);
    }
    const QSize size =
        DialogRect(base, 0, 0, dialogTemplate.units.width(), dialogTemplate.units.height())
            .size();
    // A sizing border lets the user make the dialog larger, never smaller than its
    // template; the dialog lays its controls out itself.
    if (dialogTemplate.style.contains(QStringLiteral("resizable"))) {
        dialog.setMinimumSize(size);
        // Lifts the limit that setFixedSize() left if an earlier template of this dialog was not
        // resizable.
        dialog.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        dialog.resize(size);
    } else {
        dialog.setFixedSize(size);
    }

    std::vector<QWidget*> made;
    made.reserve(dialogTemplate.controls.size());
    QWidget* previous = nullptr;
    for (const DialogControl& control : dialogTemplate.controls) {
        QWidget* widget = MakeControl(control, dialog, base);
        made.push_back(widget);
        // Chains the controls that take focus in template order. For an edit, a label and a
        // button, the label is skipped and Tab goes from the edit to the button.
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
        // The buddy comes after its label in the template, so this needs a second pass over the
        // finished widgets.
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

// Returns false for a null factory and for a name already taken; the first registration stays in
// force.
bool RegisterControlClass(const QString& className, ControlFactory factory)
{
    ControlClasses& classes = TheControlClasses();
    std::lock_guard lock(classes.mutex);
    return factory && classes.factories.emplace(className, factory).second;
}

// Looks at direct children only and returns the first match, or null.
QWidget* DialogItem(const QWidget& dialog, int id)
{
    for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QVariant value = child->property(IdProperty);
        // An invalid QVariant converts to 0, so without isValid() a search for id 0 would match
        // any child that has no id.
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

void SetDialogItemId(QWidget& control, int id)
{
    control.setProperty(IdProperty, id);
}

QStringList DialogItemStyles(const QWidget& control)
{
    return control.property(StylesProperty).toStringList();
}

// Puts `control` in the place of the built widget with this id, taking over its parent, geometry,
// id, styles, state, stacking, tab position and label buddies. Returns false, changing nothing, if
// no such widget exists or `control` already is that widget.
bool SubclassDlgItem(QWidget& control, QWidget& dialog, int id)
{
    QWidget* placeholder = DialogItem(dialog, id);
    if (!placeholder || placeholder == &control)
        return false;
    // setParent() hides the control, so its visibility is set near the end. It also has to come
    // before stackUnder(), which works only between siblings.
    control.setParent(placeholder->parentWidget());
    control.setGeometry(placeholder->geometry());
    SetDialogItemId(control, id);
    control.setProperty(StylesProperty, placeholder->property(StylesProperty));
    control.setProperty(SubclassedProperty, true);
    // Asks for the state relative to the parent, so a dialog that is disabled just now does not
    // leave the control disabled for good.
    control.setEnabled(placeholder->isEnabledTo(placeholder->parentWidget()));
    control.stackUnder(placeholder);
    // Placed right behind the placeholder, the control inherits its tab position once the
    // placeholder is deleted.
    if (control.focusPolicy() != Qt::NoFocus && placeholder->focusPolicy() != Qt::NoFocus)
        QWidget::setTabOrder(placeholder, &control);
    // Must happen before the delete, after which the labels no longer know their buddy.
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (label->buddy() == placeholder)
            label->setBuddy(&control);
    // isHidden() tells whether the widget was hidden explicitly; isVisible() would be false for
    // every control of a dialog not yet shown.
    control.setVisible(!placeholder->isHidden());
    // Pointers to the old widget end here, including the one in the list BuildDialog returned.
    delete placeholder;
    return true;
}

// Returns the index the text was inserted at. In a sorted box it goes before the first greater
// item, ignoring case, and behind equal ones: "banana" added to "apple", "Cherry" gets index 1.
// The search relies on the items already being in order.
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
