// The mask engine of the masked edits, without a window: the compiled mask, the text shown
// (one character per mask position), the prompt character, the selection, insert mode and
// the key and character handling over them. The edit widget copies its text and selection
// in before each step and shows the model's afterwards.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace controls {

// What a mask position accepts. Each position carries its kind, so a literal of the upper
// half of the code page ("№", a Cyrillic letter) stays a literal.
enum class MaskKind : std::uint8_t {
    Literal,
    Digit,          // "#"
    Letter,         // "?": a letter of the code page, Latin or Cyrillic
    LetterOrDigit,  // "A"
    Lower,          // "L": a letter, given in lower case
    Upper,          // "U": a letter, given in upper case
    Any,            // "&"
};

struct MaskPosition
{
    MaskKind kind = MaskKind::Literal;
    // The literal shown; for a placeholder, its mask character.
    char character = 0;
    bool operator==(const MaskPosition&) const = default;
};
using CompiledMask = std::vector<MaskPosition>;

// "#", "?", "A", "L", "U" and "&" are placeholders; "\" makes the next character a literal
// (a backslash at the very end is dropped); anything else is a literal.
CompiledMask CompileMaskText(std::string_view mask);
MaskPosition Literal(char character);
// Whether a placeholder of the kind takes the character, which "L" and "U" give in their
// case; never for a literal.
bool AcceptsChar(MaskKind kind, char& character);

// What a key did: consumed (the character it would give is dropped), passed on to the
// edit's own handling, or left unhandled (its character is then typed).
enum class KeyResult { Consumed, PassOn, Unhandled };

// The keys the engine tells apart.
enum class MaskKey { Back, Delete, Home, End, Left, Right, Insert, V, Minus, Other };

class CqrnMaskModel
{
public:
    CqrnMaskModel();
    virtual ~CqrnMaskModel();
    CqrnMaskModel(const CqrnMaskModel&) = delete;
    CqrnMaskModel& operator=(const CqrnMaskModel&) = delete;

    // The operations the dynamic edits replace.
    virtual int SetMask(std::string_view mask);
    // Pours a text into the mask from `start`; 1 when it went in, 0 without a mask or a
    // usable start.
    virtual int SetMaskedText(std::string_view text, int start, bool insert, bool strict,
                              bool notify);
    // Without a mask the window text; else the characters of the editable positions, a
    // prompt read as a blank, trailing blanks removed with `trim`.
    virtual void GetMaskedText(std::string& text, bool trim) const;
    std::string GetMaskedText(bool trim) const;

    // The engine's steps, as the masked edit has them.
    bool IsValidChar(int position, char& character) const;
    static bool IsMaskChar(char character);
    void ResetText();
    int SnapCaretPos(int position) const;
    bool InsertCharAt(int position, char character, bool redraw);
    void DeleteRange(int end, int start);
    int MoveCaret(int position, int direction, int length);
    int NextEditPos(int position) const;
    int PrevEditPos(int position) const;
    void UpdateWindowText();
    bool IsLiteralAt(int position) const;
    bool IsEditable(int position) const;
    void SetPromptChar(char character);
    int MapToValueIndex(int position, std::string_view text) const;
    void ClearText();

    // Whether keys, characters and the clipboard go through the mask; without it the edit
    // is a plain edit.
    virtual bool MaskActive() const { return HasMask(); }
    // The characters of the editable positions from start to end, a prompt as a blank.
    std::string ValueTextBetween(int start, int end) const;
    // The number of editable positions before the position, and the position of the
    // editable position with that number (the mask's length past the last one).
    int ValueIndexOf(int position) const;
    int PositionOfValueIndex(int index) const;

    // Keys and characters of the masked edit.
    virtual KeyResult OnKeyDown(MaskKey key, bool shift, bool control);
    virtual void OnChar(char character);
    // The caret after a click put it at `caret`.
    int OnClick(int caret);
    // Clipboard steps with a mask: copy 1, cut 0, paste 1 when it took the text.
    virtual int Copy();
    virtual int Cut();
    virtual int Paste();

    // The text of the edit's window and its selection, as the widget has them.
    const std::string& WindowText() const { return m_window; }
    void SetWindowText(std::string text) { m_window = std::move(text); }
    int SelectionStart() const { return m_selStart; }
    int SelectionEnd() const { return m_selEnd; }
    void SetSelection(int start, int end);
    void SetCaret(int position) { SetSelection(position, position); }
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    const CompiledMask& Mask() const { return m_mask; }
    bool HasMask() const { return !m_mask.empty(); }
    const std::string& ShownText() const { return m_shown; }
    char PromptChar() const { return m_prompt; }
    bool m_keyHandled = false;
    bool m_insertMode = false;
    bool m_fixedPositions = false;

protected:
    // The mask of this engine as compiled, with SetMask's steps after it.
    void SetCompiledMask(CompiledMask mask);
    void SetMaskOnly(CompiledMask mask) { m_mask = std::move(mask); }
    // The warning sound of a refused key, and the clipboard (the system's, by default).
    virtual void Beep();
    virtual bool WriteClipboard(const std::string& text);
    virtual bool ReadClipboard(std::string& text);
    virtual bool ClipboardHasText();
    bool HasSelection() const { return m_selStart != m_selEnd; }
    int Length() const { return static_cast<int>(m_mask.size()); }
    // Backspace or Delete over the selection.
    void DeleteSelection();

    CompiledMask m_mask;
    std::string m_shown;
    std::string m_window;
    char m_prompt = ' ';
    int m_selStart = 0;
    int m_selEnd = 0;
    bool m_modified = false;
};

}
