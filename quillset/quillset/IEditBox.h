// The edit-box interface through which field controls and hosts drive the inner editors
// of the library (code, picture, rich text) as they would drive a plain multi-line edit:
// text, selection, modified and read-only state, limit, undo, lines, clipboard, and the
// change notice. Texts are code page 1251; offsets count characters.
#pragma once
#include <functional>
#include <string>

class IEditBox
{
public:
    virtual ~IEditBox() = default;

    // Replaces the whole text; the caret goes to the start and no change notice goes out.
    virtual void SetWindowText(const std::string& text) = 0;
    virtual std::string GetWindowText() const = 0;
    virtual int GetWindowTextLength() const = 0;
    // The selection's offsets (both the caret's without a selection).
    virtual void GetSel(int& start, int& end) const = 0;
    virtual void SetSel(int start, int end) = 0;
    virtual bool GetModify() const = 0;
    // Setting the flag on sends the change notice.
    virtual void SetModify(bool modified) = 0;
    virtual bool IsReadOnly() const = 0;
    virtual void SetReadOnly(bool readOnly) = 0;
    // -1: no limit.
    virtual int GetLimitText() const = 0;
    virtual void LimitText(int limit) = 0;
    virtual bool CanUndo() const = 0;
    virtual bool Undo() = 0;
    virtual int GetLineCount() const = 0;
    virtual int LineIndex(int line) const = 0;
    virtual int LineFromChar(int offset) const = 0;
    virtual void Cut() = 0;
    virtual void Copy() = 0;
    virtual void Paste() = 0;
    // The file requests of the editors: 0 open `path`, 1 open with a dialog, 2 save, 3 save
    // as, 4 print; non-zero on success, 0 for an unknown code.
    virtual int FileRequest(int code, const char* path) = 0;
    // The hook of an outside window tied to the editor; `flag` may be read and set.
    virtual bool OpenCloseExtWindow(bool open, int* flag) = 0;
    // Called once per user change, and when the modified flag turns on (posted).
    void SetChangeNotice(std::function<void()> notice) { m_changeNotice = std::move(notice); }

protected:
    void NotifyChange() const
    {
        if (m_changeNotice)
            m_changeNotice();
    }

private:
    std::function<void()> m_changeNotice;
};
