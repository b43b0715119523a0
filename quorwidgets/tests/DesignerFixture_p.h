// Test support of the dialog designer: a stored dialog with every kind of field, the
// designer's control on a shown window, mouse drags and picture grabs.
#pragma once
#include <stockroom/BRDialogForm.h>

#include <QPoint>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class CFieldItemWnd;
class CRookFormEditorCtrl;
class CRookFormEditorModel;

namespace designertest {

// Every kind the designer places, with their labels, plus a tab record, a splitter of four
// panes, an ActiveX field, an implant of kind 5 and a memo on "MEMOS+3". The tab and
// splitter records stand first when `tabFirst`, as old dialogs may hold them.
std::unique_ptr<BRDialogForm> EveryKindDialog(bool tabFirst = false);
// The field names of its query.
std::vector<std::string> FieldNames();

// The designer's control on a shown window, its model bound to nothing yet.
class Canvas
{
public:
    Canvas();
    ~Canvas();
    CRookFormEditorModel& Model() const;
    CRookFormEditorCtrl& Ctrl() const { return *m_ctrl; }
    QWidget& Form() const;
    // The model's items that are field controls, in the model's order. (The form's
    // children are not filtered by class: the controls have no meta-object of their own,
    // so such a filter would hand back the form's overlay too.)
    std::vector<CFieldItemWnd*> FieldItems() const;
    QWidget& Window() { return m_window; }

private:
    QWidget m_window;
    CRookFormEditorCtrl* m_ctrl = nullptr;
};

void Drag(QWidget& window, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {});
void Click(QWidget& window, QPoint at, Qt::KeyboardModifiers modifiers = {});
// Grabs the window into build/pictures/<name>.
void SavePicture(QWidget& window, const char* name);

}
