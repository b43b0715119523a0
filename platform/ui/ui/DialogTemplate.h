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
// Every control takes part in the tab order in template order; "disabled" and "hidden"
// apply to every kind. Other styles of the original template (border, tab stop, scroll
// bars) may stand in the file as a record; Qt's controls have them anyway.
enum class ControlKind {
    Static, Edit, ComboBox, Button,
    CheckBox, RadioButton, GroupBox,
};

struct DialogControl
{
    int id = -1;
    ControlKind kind = ControlKind::Static;
    QString text;
    QRect units;                // x, y, width, height in dialog units
    QStringList style;
    std::uint32_t image = 0;    // bitmap of a "bitmap" static
};

// The dialog's styles: "center" (over its parent, else the screen), "sysmenu" (a close
// box). Every template dialog is modal and has a fixed size.
struct DialogTemplate
{
    std::uint32_t id = 0;
    QString caption;
    QSize units;                // width and height in dialog units
    QStringList style;
    std::vector<DialogControl> controls;
};

// The file is a JSON object: {"caption": …, "size": [w, h], "style": […], "controls":
// [{"id": …, "kind": …, "text": …, "rect": [x, y, w, h], "style": […], "image": …}]}.
// False when no module of the resource chain has template `id`, or it cannot be read
// (what is wrong goes to Qt's warning log).
bool LoadDialogTemplate(std::uint32_t id, DialogTemplate& out);

// Gives `dialog` the template's caption, dialog font, fixed size and controls; controls
// made by an earlier call are deleted first. Returns the controls in template order.
std::vector<QWidget*> BuildDialog(QDialog& dialog, const DialogTemplate& dialogTemplate);

// The control of a template by its id, as the framework's GetDlgItem; null when none.
QWidget* DialogItem(const QWidget& dialog, int id);
// The template id of a control made by BuildDialog; -1 for any other widget.
int DialogItemId(const QWidget& control);

// Adds an entry to a combo box as the window system's list does: in sorted place when
// the template gave the box "sort" (ignoring case), else at the end. Returns its index.
int AddComboString(QComboBox& box, const QString& text);

}
