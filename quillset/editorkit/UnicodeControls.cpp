// Unicode-safe edit and combo boxes.
#include "quillset/UnicodeControls.h"

#include "quillset/TextUtilities.h"

#include <ui/QtText.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QStyle>

CEditUnicode::CEditUnicode(QWidget* parent) : QLineEdit(parent) {}

CEditUnicode::~CEditUnicode() = default;

bool CEditUnicode::GetSelectedText(std::string& selected) const
{
    if (!hasSelectedText() || text().isEmpty())
        return false;
    selected = ui::FromQString(selectedText());
    return true;
}

void CEditUnicode::OnEditCopy()
{
    std::string selected;
    if (GetSelectedText(selected))
        SaveTextToClipboard(selected.c_str());
}

void CEditUnicode::OnEditCut()
{
    if (isReadOnly() || !isEnabled() || !hasSelectedText())
        return;
    OnEditCopy();
    insert(QString());
}

void CEditUnicode::OnEditPaste()
{
    std::string pasted;
    if (isReadOnly() || !isEnabled() || !ReadTextFromClipboard(pasted))
        return;
    insert(ui::ToQString(pasted));
}

void CEditUnicode::keyPressEvent(QKeyEvent* event)
{
    const auto mods = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const int key = event->key();
    if ((mods == Qt::ControlModifier && (key == Qt::Key_C || key == Qt::Key_Insert))) {
        OnEditCopy();
    } else if ((mods == Qt::ControlModifier && key == Qt::Key_V)
               || (mods == Qt::ShiftModifier && key == Qt::Key_Insert)) {
        OnEditPaste();
    } else if ((mods == Qt::ControlModifier && key == Qt::Key_X)
               || (mods == Qt::ShiftModifier && key == Qt::Key_Delete)) {
        OnEditCut();
    } else if (mods == Qt::ControlModifier && key == Qt::Key_A) {
        selectAll();
    } else if ((mods == Qt::ControlModifier && key == Qt::Key_Z)
               || (mods == Qt::AltModifier && key == Qt::Key_Backspace)) {
        undo();
    } else {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
}

CComboBoxUnicode::CComboBoxUnicode(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    Subclass(*this);
}

CComboBoxUnicode::~CComboBoxUnicode() = default;

CEditUnicode* CComboBoxUnicode::Subclass(QComboBox& box)
{
    if (!box.isEditable())
        return nullptr;
    if (auto* edit = dynamic_cast<CEditUnicode*>(box.lineEdit()))
        return edit;
    auto* edit = new CEditUnicode(&box);
    box.setLineEdit(edit);
    return edit;
}

void SetCBoxDroppedWidth(QComboBox& box)
{
    const QFontMetrics metrics(box.font());
    int needed = 0;
    for (int i = 0; i < box.count(); ++i)
        needed = std::max(needed, metrics.horizontalAdvance(box.itemText(i))
                                      + metrics.averageCharWidth());
    needed += box.style()->pixelMetric(QStyle::PM_ScrollBarExtent)
              + 2 * box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    if (needed > box.width())
        box.view()->setMinimumWidth(needed);
}
