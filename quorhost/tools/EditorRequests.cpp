// The field editors' answers to the form's editability and coded requests.
#include "tools/EditorRequests.h"

#include <controls/ControlDefinitions.h>
#include <interpreter/sUtil.h>
#include <quillset/CMaximizeCtrl.h>

namespace tools {

// The argument picks the request. With UM_SHOWCODE a zero code makes the editor read-only, while a
// nonzero one makes it editable unless IsReadOnlyByFlags forbids it. With another argument the
// large editor opens, whatever the code.
int EditorRequests::OnShowCode(int code, std::intptr_t argument)
{
    CMaximizeCtrl& editor = RequestedEditor();
    if (argument == static_cast<std::intptr_t>(controls::UM_SHOWCODE)) {
        editor.SetReadOnly(code == 0 || IsReadOnlyByFlags());
        return static_cast<int>(controls::UM_SHOWCODE);
    }
    editor.OpenMaximizeModal();
    return 1;
}

// A handled code is returned as it came; 0 tells the caller that the request was not taken here.
std::intptr_t EditorRequests::OnUserMsg(std::int32_t code, std::intptr_t)
{
    CMaximizeCtrl& editor = RequestedEditor();
    switch (code) {
    case OpenBigEditorCode:
        editor.OpenMaximizeModal();
        return code;
    case controls::CodeHideField:
    case controls::CodeShowField:
        editor.setVisible(code == controls::CodeShowField);
        return code;
    case StretchCode: {
        std::uint32_t flags = RequestedFlags();
        sUtil::OnSizeXY(&editor, flags);
        return code;
    }
    default:
        return 0;
    }
}

}
