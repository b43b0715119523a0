// Object checks and field choosers of the property pages: whether an object exists, a
// choice of one, and the field combos ("%02d %s": number from 1, a blank, the name).
#pragma once
#include <stockroom/BRType.h>

#include <string>
#include <string_view>

class QComboBox;
class QWidget;

// True when the designer says the object exists; false without a designer window.
bool CheckObject(QWidget* window, BRType kind, const char* name);
// Lets the user choose one object of the kind (preselecting `name`); true with the chosen
// name in `chosen`, otherwise false and `chosen` untouched.
bool ShowObjectsList(QWidget* owner, BRType kind, const char* name, std::string& chosen);
// Appends the frame's query field names to the combo and selects `name` (without case) or
// the first entry; false, adding nothing, when the frame gives no names or there is none.
bool FillCBoxFieldList(QWidget* window, QComboBox& box, const char* name);
// The combo holds the one entry of the field, selected and disabled.
void FillCBoxResField(QComboBox& box, int fieldNumber, const char* name);

namespace quorwidgets {
// The field entry's text: the number from 1 (two digits at least), a blank, the name.
std::string FieldEntry(int fieldNumber, std::string_view name);
// The name in a field entry: everything after the number and its blank, so that names
// with blanks come back whole.
std::string FieldNameOfEntry(std::string_view entry);
}
