// The code page 1251 edit and combo box.
#include "quorcore/CEditUnicodeBase.h"

#include "EditCommands_p.h"

#include <QContextMenuEvent>

// Gives a line edit its own set of edit commands, and a combo box that uses such an edit. Keys,
// the context menu and commands by id all go through the one EditCommands object that the edit
// owns. Keys that it does not handle go on to QLineEdit.
CEditUnicodeBase::CEditUnicodeBase(QWidget* parent)
    : QLineEdit(parent), m_commands(std::make_unique<quorcore::EditCommands>(*this))
{
}

CEditUnicodeBase::~CEditUnicodeBase() = default;

bool CEditUnicodeBase::GetSelectedText(std::string& text) const
{
    return m_commands->GetSelectedText(text);
}

bool CEditUnicodeBase::OnEditCommand(std::uint32_t id)
{
    return m_commands->Run(id);
}

bool CEditUnicodeBase::IsEditCommandEnabled(std::uint32_t id)
{
    return m_commands->IsEnabled(id);
}

bool CEditUnicodeBase::event(QEvent* event)
{
    if (quorcore::HandleEditKeyEvent(*m_commands, *event))
        return true;
    return QLineEdit::event(event);
}

void CEditUnicodeBase::contextMenuEvent(QContextMenuEvent* event)
{
    m_commands->ShowContextMenu(*event);
}

CComboBoxUnicodeBase::CComboBoxUnicodeBase(QWidget* parent, bool editable) : QComboBox(parent)
{
    setEditable(editable);
    SubclassControls();
}

CComboBoxUnicodeBase::~CComboBoxUnicodeBase() = default;

// setEditable() creates a plain QLineEdit, which is replaced here. An edit of the right class is
// kept, so repeated calls do no harm.
void CComboBoxUnicodeBase::SubclassControls()
{
    if (isEditable() && !Edit())
        setLineEdit(new CEditUnicodeBase(this));
}

CEditUnicodeBase* CComboBoxUnicodeBase::Edit() const
{
    return dynamic_cast<CEditUnicodeBase*>(lineEdit());
}

void CComboBoxUnicodeBase::showPopup()
{
    // Runs before the list opens, so items the handler adds are already shown.
    if (m_onDropDown)
        m_onDropDown();
    QComboBox::showPopup();
}
