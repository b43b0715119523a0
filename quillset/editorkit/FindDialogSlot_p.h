// The one modeless find (or find and replace) dialog that a kind of editor keeps open.
#pragma once
#include "quillset/FindReplaceChoices.h"

#include <ui/CFindReplaceDialog.h>

#include <QPointer>

#include <cstdint>
#include <string>

namespace quillset {

class FindDialogSlot
{
public:
    // Brings the open dialog up again when it is of the kind asked for (and, with `owner`,
    // that window's); any other open dialog is closed. False when none was brought up.
    bool ShowAgain(bool findOnly, const FindReplaceChoices& choices, const QWidget* owner);
    // A new dialog beside `owner`, preset with the text and the choices (and `flags`);
    // null when it cannot be made. The slot forgets it when it closes.
    CFindReplaceDialog* Open(bool findOnly, const std::string& findText,
                             FindReplaceChoices& choices, std::uint32_t flags, QWidget* owner);
    void Close();
    CFindReplaceDialog* Dialog() const { return m_dialog; }

private:
    QPointer<CFindReplaceDialog> m_dialog;
};

}
