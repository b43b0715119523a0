// Dialog templates: a dialog's caption, size and controls (ids, kinds, texts, styles,
// positions and sizes in dialog units) as a resource file, and the widgets made from one,
// placed in the dialog font's units as the template writes them.
#pragma once
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class QComboBox;
class QDialog;
class QWidget;

namespace ui {

// The kinds of control a template can hold, and the styles each one knows:
//   static    QLabel; "bitmap" shows bitmap `image` at its own size; a "&" in the text
//             marks the mnemonic of the next control of the template
//   edit      QLineEdit; "password", "readonly"
//   combobox  QComboBox; "dropdownlist" (no typing), "sort"; the height is that of the
//             open list, the box itself keeps its own height
//   button    QPushButton; "default"
//   checkbox     QCheckBox, checked and cleared by the user
//   radiobutton  QRadioButton; the radio buttons of one group exclude each other, a group
//                running from a control with "group" to the next one, as on the window
//                system
//   groupbox     QGroupBox: a frame with a title behind the controls it surrounds (not
//                their parent); it takes no focus and no clicks
//   monthcalendar  QCalendarWidget; "weeknumbers" shows the ISO week numbers
//   progress  CProgressCtrl, the progress bar
//   animation CAnimateCtrl; "center" (the clip in the middle), "autoplay" (it plays as soon
//             as it is opened, over and over); `image` names the clip when the template
//             gives one, else the dialog opens it
//   datetimepicker  CDateTimeCtrl, a date with a drop-down calendar
//   updown    CSpinButtonCtrl, the arrows beside an edit
//   custom    a control of a window class that a library registered (RegisterControlClass),
//             named by "class"; the class reads the styles it knows; a combo box of a
//             class is placed as a combobox and sorted by "sort"
// A static also knows "right" and "center" (the text's alignment), an edit "uppercase" and
// "lowercase" (for controls that change case) and "number" (digits only), a button "icon" (it shows only the picture
// its dialog gives it), a combo box its first "items".
// A dialog's "resizable" style gives it a sizing border (the template's size is its
// minimum) and "maximizebox" a maximise button.
// Every control takes part in the tab order in template order; "disabled" and "hidden"
// apply to every kind. Other styles of the original template (border, tab stop, scroll
// bars) may stand in the file as a record; Qt's controls have them anyway.
enum class ControlKind {
    Static, Edit, ComboBox, Button,
    MonthCalendar, Custom,
    CheckBox, RadioButton, GroupBox,
    Progress, Animation, DateTimePicker, UpDown,
};

struct DialogControl
{
    int id = -1;
    ControlKind kind = ControlKind::Static;
    QString text;
    QRect units;                // x, y, width, height in dialog units
    QStringList style;
    std::uint32_t image = 0;    // bitmap of a "bitmap" static
    QString className;          // of a custom control
    QStringList items;          // of a combo box
};

// The dialog's styles: "center" (over its parent, else the screen), "sysmenu" (a close
// box), "toolwindow" (a tool window's small frame), "child" (no window of its own: a page
// inside its parent, without frame or caption). Every other template dialog is a window,
// modal unless made modeless; every template dialog has a fixed size.
struct DialogTemplate
{
    std::uint32_t id = 0;
    QString caption;
    QSize units;                // width and height in dialog units
    QStringList style;
    std::vector<DialogControl> controls;
};

// The file is a JSON object: {"caption": …, "size": [w, h], "style": […], "controls":
// [{"id": …, "kind": …, "text": …, "rect": [x, y, w, h], "style": […], "image": …,
// "class": …, "items": […]}]}. False when no module of the resource chain has template
// `id`, or it cannot be read, or names a class nobody registered (what is wrong goes to
// Qt's warning log).
bool LoadDialogTemplate(std::uint32_t id, DialogTemplate& out);

// Makes the widget of a custom control, a child of `parent`; BuildDialog places it and
// applies the styles every kind knows.
using ControlFactory = QWidget* (*)(QWidget& parent, const DialogControl& control);
// A library registers its window classes when it is loaded; false when the name is taken.
bool RegisterControlClass(const QString& className, ControlFactory factory);

// Gives `dialog` the template's caption, dialog font, fixed size and controls; controls
// made by an earlier call are deleted first. Returns the controls in template order.
std::vector<QWidget*> BuildDialog(QDialog& dialog, const DialogTemplate& dialogTemplate);

// The control of a template by its id, as the framework's GetDlgItem; null when none.
QWidget* DialogItem(const QWidget& dialog, int id);
// The template id of a control made by BuildDialog; -1 for any other widget.
int DialogItemId(const QWidget& control);
// Gives a control that a dialog makes itself an id, so that DialogItem finds it.
void SetDialogItemId(QWidget& control, int id);
// The styles the template gave a control made by BuildDialog.
QStringList DialogItemStyles(const QWidget& control);
// Puts `control`, a widget of the dialog's own class, in the place of the dialog's control
// `id`, as the framework's subclassing gives a template control a class: the same parent,
// place, id, styles, state, tab order and label; the template's control is deleted. False
// when the dialog has no control `id`. The control outlives a new build of the dialog
// (hidden, without its id), so that a member of the dialog can be put in place again.
bool SubclassDlgItem(QWidget& control, QWidget& dialog, int id);

// Adds an entry to a combo box as the window system's list does: in sorted place when
// the template gave the box "sort" (ignoring case), else at the end. Returns its index.
int AddComboString(QComboBox& box, const QString& text);

}
