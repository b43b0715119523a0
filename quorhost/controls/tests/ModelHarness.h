// The mask engines under test: a clipboard of their own and a count of the warning sounds,
// and keys and characters fed in.
#pragma once
#include <controls/CqrnMaskModel.h>

#include <string>
#include <utility>

namespace controlstest {

template <class Model>
class Harness : public Model
{
public:
    template <class... Arguments>
    explicit Harness(Arguments&&... arguments) : Model(std::forward<Arguments>(arguments)...)
    {
    }

    int beeps = 0;
    std::string clipboard;
    bool clipboardHasText = false;

    // Each character typed: the key (as an unhandled key) and then the character.
    void Type(const std::string& text)
    {
        for (char c : text) {
            this->OnKeyDown(c == '-' ? controls::MaskKey::Minus : controls::MaskKey::Other,
                            false, false);
            this->OnChar(c);
        }
    }
    controls::KeyResult Key(controls::MaskKey key, bool shift = false, bool control = false)
    {
        const controls::KeyResult result = this->OnKeyDown(key, shift, control);
        this->m_keyHandled = false;
        return result;
    }
    int Caret() const { return this->SelectionEnd(); }
    void PutOnClipboard(std::string text)
    {
        clipboard = std::move(text);
        clipboardHasText = true;
    }

protected:
    void Beep() override { ++beeps; }
    bool WriteClipboard(const std::string& text) override
    {
        PutOnClipboard(text);
        return true;
    }
    bool ReadClipboard(std::string& text) override
    {
        text = clipboard;
        return clipboardHasText;
    }
    bool ClipboardHasText() override { return clipboardHasText; }
};

}
