// The window classes of the library that dialog templates name ("kind": "custom").
#include "quorcore/CBrowserEdit.h"
#include "quorcore/CComboColumns.h"
#include "quorcore/CEditUnicodeBase.h"
#include "quorcore/CTab.h"

#include <ui/DialogTemplate.h>

namespace {

// Builds the library's own controls when a dialog template names their class. Initialising
// `registered` hands the Make functions to ui::RegisterControlClass; each takes a parent widget
// and the control's description and returns a new widget. The edits and the combo box read their
// styles through Has.
bool Has(const ui::DialogControl& control, const char* style)
{
    return control.style.contains(QLatin1String(style));
}

QWidget* MakeEdit(QWidget& parent, const ui::DialogControl& control)
{
    auto* edit = new CEditUnicodeBase(&parent);
    edit->setReadOnly(Has(control, "readonly"));
    if (Has(control, "password"))
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QWidget* MakeBrowserEdit(QWidget& parent, const ui::DialogControl& control)
{
    auto* edit = new CBrowserEdit(&parent);
    edit->setReadOnly(Has(control, "readonly"));
    return edit;
}

QWidget* MakeComboBox(QWidget& parent, const ui::DialogControl& control)
{
    // The style turns the second argument off: it is true unless the template says "dropdownlist".
    auto* box = new CComboBoxUnicodeBase(&parent, !Has(control, "dropdownlist"));
    box->addItems(control.items);
    return box;
}

// Takes nothing from the description, so styles or items given in the template have no effect
// here; the same holds for MakeTab.
QWidget* MakeColumns(QWidget& parent, const ui::DialogControl&)
{
    return new CComboColumns(&parent);
}

QWidget* MakeTab(QWidget& parent, const ui::DialogControl&)
{
    return new CTab(&parent);
}

// Runs while the library's globals are initialised. The chain stops at the first registration that
// returns false, and the classes after it then stay unregistered.
const bool registered = ui::RegisterControlClass(QStringLiteral("CEditUnicodeBase"), MakeEdit)
                        && ui::RegisterControlClass(QStringLiteral("CBrowserEdit"),
                                                    MakeBrowserEdit)
                        && ui::RegisterControlClass(QStringLiteral("CComboBoxUnicodeBase"),
                                                    MakeComboBox)
                        && ui::RegisterControlClass(QStringLiteral("CComboColumns"),
                                                    MakeColumns)
                        && ui::RegisterControlClass(QStringLiteral("CTab"), MakeTab);

}
