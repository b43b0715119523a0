// The form's requests that the field editors answer alike: its editability and the coded
// requests to open the big editor, hide, show and stretch the editor.
#pragma once
#include <controls/UserMessage.h>

#include <cstdint>

class CMaximizeCtrl;

namespace tools {

// The form's requests that every field editor answers alike. UM_SHOWCODE: with the argument
// UM_SHOWCODE editing goes on (code not 0; never for a field read-only by its own flags) or
// off, answered UM_SHOWCODE; any other argument opens the big editor, answered 1.
// UM_USERMSG: 2053 opens the big editor, 2147 hides the editor, 2148 shows it, 2150
// stretches it to its parent's right (0x1000) and bottom (0x2000) edges as its flag word
// says; answered with the code, 0 for any other.
class EditorRequests : public controls::UserMessageTarget, public controls::ShowCodeTarget
{
public:
    int OnShowCode(int code, std::intptr_t argument) override;
    std::intptr_t OnUserMsg(std::int32_t code, std::intptr_t value) override;

    static constexpr std::int32_t OpenBigEditorCode = 2053;
    static constexpr std::int32_t StretchCode = 2150;

protected:
    virtual CMaximizeCtrl& RequestedEditor() = 0;
    virtual std::uint32_t RequestedFlags() const = 0;
    // Whether the field is read-only by its own flags.
    virtual bool IsReadOnlyByFlags() const = 0;
};

}
