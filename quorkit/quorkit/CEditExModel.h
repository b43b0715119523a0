// The masked edit's rules without a window: the mask language, the raw text that the
// control shows, pushing and pulling characters through the data positions, the caret
// rules and the one-level undo. CEditEx puts a line edit behind the window hooks.
#pragma once
#include <cstdint>
#include <string>

// Mask characters: "#" a digit, "?" a letter, "A" a letter or digit, "L" a letter made
// lower case, "U" a letter made upper case, "&" any character; a backslash takes the next
// character as it stands; every other character is a literal. While a mask is set, the
// raw text has the mask's length and holds the mask's character at every literal position.
// Positions are zero-based indexes into the mask; texts are code page 1251.
class CEditExModel
{
public:
    CEditExModel();
    virtual ~CEditExModel();
    CEditExModel(const CEditExModel&) = delete;
    CEditExModel& operator=(const CEditExModel&) = delete;

    // Installs a mask, empties every data position, puts the caret on the first one and
    // empties the undo texts; an empty mask makes a plain edit again. Always true.
    virtual bool SetMask(const char* mask);
    // A zero character changes nothing.
    virtual void SetPromptChar(char prompt);
    virtual char GetPromptChar() const;
    // Lays `text` over the data positions from `start` (a start of 0 empties them first),
    // dropping what a position refuses; with `push` each character is inserted, moving the
    // data to the right. Unless `promptIsOrdinary`, a prompt character skips a position.
    // False without a mask (the text is then shown as it is) or for a start outside it.
    virtual bool SetData(const char* text, int start, bool push, bool promptIsOrdinary);
    // The data positions in order, an empty one as a space; without a mask, the text shown.
    virtual void GetData(std::string& out, bool trimRight) const;
    virtual std::string& GetRawData();
    virtual bool InsertMode() const;
    void ClearData();
    // Undo toggles between the last two texts shown.
    virtual int CanUndo();
    virtual int Undo();
    virtual void EmptyUndoBuffer();

    // The case styles of the window (ES_UPPERCASE, ES_LOWERCASE), which the mask's tests
    // follow.
    virtual std::uint32_t GetStyle() const;
    virtual void ModifyStyle(std::uint32_t remove, std::uint32_t add);

protected:
    virtual bool IsCharValid(int pos, char& ch);
    virtual bool IsMaskChar(char ch) const;
    virtual void UpdateDisplayStr();
    virtual void ConvertMaskToDisplayStr(std::string mask, std::string& out);
    virtual void ParseMaskString();
    // The caret position that stands for the end of the entered data, seen from `pos`.
    virtual int FindLastFilledDataPos(int pos);
    // Inserts `ch` (already valid) at data position `pos`, shifting the data right; false
    // when the last data position is filled or `pos` is no data position.
    virtual bool PushChar(int pos, char ch, bool update);
    // Removes the data of [start, end) and closes the gap; the window is not updated.
    virtual void PullChar(int end, int start);
    // Puts the caret (or a one-character selection) on the next data position forward
    // (dir 1) or backward; the position, or -1 when there is none.
    virtual int SetCursorPos(int pos, int dir, bool select);
    virtual int GetNextDataPos(int pos);
    virtual int GetPrevDataPos(int pos);
    // Shows the raw text, marks the edit modified and rotates the undo texts.
    virtual void UpdateDisplay();

    bool IsDataPos(int pos) const;
    int MaskLength() const { return static_cast<int>(m_strMask.size()); }

    // The edit window behind the model. Without one they keep a state of their own, so
    // that the rules run (and are tested) alone. Selections are [start, end).
    virtual std::string GetWindowText() const;
    virtual void SetWindowText(const std::string& text);
    virtual void SetModify(bool modified);
    virtual void LimitText(std::uint32_t limit);
    virtual void GetSel(int& start, int& end) const;
    // Selects [start, end) and scrolls the caret into view; a start of -1 only removes the
    // selection, an end of -1 selects to the end.
    virtual void SetSel(int start, int end);

    std::string m_strMask;       // after the escapes were removed
    std::string m_strRawText;
    char m_chPrompt = ' ';
    std::string m_strUndoText;
    std::string m_strPreviousText;
    bool m_bInsertMode = false;

private:
    struct WindowState
    {
        std::string text;
        bool modified = false;
        std::uint32_t limit = 0xFFFFFFFF;
        int selStart = 0;
        int selEnd = 0;
    };
    WindowState m_window;
    std::uint32_t m_style = 0;
};
