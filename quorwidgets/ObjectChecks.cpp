// Object checks and field choosers, through the designer's windows.
#include "quorwidgets/ObjectChecks.h"

#include "quorwidgets/IDesignerWindow.h"

#include <shelfwork/TObjectBrowser.h>

#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/Documents.h>
#include <ui/MainWindow.h>
#include <ui/QtText.h>

#include <QComboBox>

namespace quorwidgets {

// Turns object and field questions from dialogs into calls on the designer's main window or frame,
// and fills combo boxes with numbered field entries. Both lookups use dynamic_cast, so a window of
// another kind gives null and the callers then return false. The entry text pairs with its parser:
// FieldEntry writes it and FieldNameOfEntry recovers the name.
IDesignerWindow* DesignerWindow()
{
    return dynamic_cast<IDesignerWindow*>(ui::MainWindow());
}

IDesignerFrame* DesignerFrame(QWidget* window)
{
    return dynamic_cast<IDesignerFrame*>(CMDIChildWnd::FrameOf(window));
}

// The number is zero-based and shown from one, padded to two digits: field 0 named CITY becomes
// "01 CITY". The precision argument is needed because a string_view need not end in a null.
std::string FieldEntry(int fieldNumber, std::string_view name)
{
    return text::Format("%02d%c%.*s", fieldNumber + 1, ' ', static_cast<int>(name.size()),
                        name.data());
}

// Skips the leading digits and then a single space, so "01 2ND" gives "2ND": the space stops the
// digit scan before a name that itself starts with a digit.
std::string FieldNameOfEntry(std::string_view entry)
{
    std::size_t at = 0;
    while (at < entry.size() && entry[at] >= '0' && entry[at] <= '9')
        ++at;
    if (at < entry.size() && entry[at] == ' ')
        ++at;
    return std::string(entry.substr(at));
}

}

bool CheckObject(QWidget*, BRType kind, const char* name)
{
    quorwidgets::IDesignerWindow* designer = quorwidgets::DesignerWindow();
    if (!designer)
        return false;
    return designer->ObjectExists(TObject(kind, name ? name : ""));
}

bool ShowObjectsList(QWidget* owner, BRType kind, const char* name, std::string& chosen)
{
    quorwidgets::IDesignerWindow* designer = quorwidgets::DesignerWindow();
    if (!designer)
        return false;
    TObjectBrowser request(kind);
    request.m_bTypeChoiceEnabled = false;
    request.m_bSingleSelection = true;
    request.m_arrObjects.push_back(TObject(kind, name ? name : ""));
    // Only a result of 1 with a non-empty list counts as a choice; otherwise the caller's string
    // stays untouched.
    if (designer->ChooseObjects(owner, request) != 1 || request.m_arrObjects.empty())
        return false;
    chosen = request.m_arrObjects.front().m_name;
    return true;
}

bool FillCBoxFieldList(QWidget* window, QComboBox& box, const char* name)
{
    quorwidgets::IDesignerFrame* frame = quorwidgets::DesignerFrame(window);
    if (!frame)
        return false;
    std::vector<std::string> names;
    frame->GetQueryFieldNames(names);
    int marked = -1;
    for (std::size_t index = 0; index < names.size(); ++index) {
        box.addItem(ui::ToQString(quorwidgets::FieldEntry(static_cast<int>(index), names[index])));
        // The first match wins, ignoring case. Its position comes from the box's count, not the
        // loop index, because the box isn't cleared here and may already hold items.
        if (marked < 0 && name && text::EqualNoCase(names[index], name))
            marked = box.count() - 1;
    }
    if (box.count() == 0)
        return false;
    box.setCurrentIndex(marked >= 0 ? marked : 0);
    return true;
}

// Shows one fixed field: the box ends up with a single entry and disabled, so the user can't
// change it.
void FillCBoxResField(QComboBox& box, int fieldNumber, const char* name)
{
    box.clear();
    box.addItem(ui::ToQString(quorwidgets::FieldEntry(fieldNumber, name ? name : "")));
    box.setCurrentIndex(0);
    box.setEnabled(false);
}
