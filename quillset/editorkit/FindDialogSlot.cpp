// The find dialog an editor kind keeps open.
#include "FindDialogSlot_p.h"

namespace quillset {

bool FindDialogSlot::ShowAgain(bool findOnly, const FindReplaceChoices& choices,
                               const QWidget* owner)
{
    if (!m_dialog)
        return false;
    if (choices.findOnly == findOnly && (!owner || m_dialog->parent() == owner)) {
        m_dialog->show();
        m_dialog->activateWindow();
        return true;
    }
    Close();
    return false;
}

CFindReplaceDialog* FindDialogSlot::Open(bool findOnly, const std::string& findText,
                                         FindReplaceChoices& choices, std::uint32_t flags,
                                         QWidget* owner)
{
    choices.findOnly = findOnly;
    if (choices.down)
        flags |= FR_DOWN;
    if (choices.matchCase)
        flags |= FR_MATCHCASE;
    if (choices.wholeWord)
        flags |= FR_WHOLEWORD;
    auto* dialog = new CFindReplaceDialog;
    if (!dialog->Create(findOnly, findText, choices.replace, flags, owner)) {
        m_dialog = nullptr;
        return nullptr;
    }
    m_dialog = dialog;
    QObject::connect(dialog, &CFindReplaceDialog::Closing, dialog, [this, dialog] {
        if (m_dialog == dialog)
            m_dialog = nullptr;
    });
    return dialog;
}

void FindDialogSlot::Close()
{
    if (QPointer<CFindReplaceDialog> dialog = m_dialog) {
        m_dialog = nullptr;
        dialog->close();
    }
}

}
