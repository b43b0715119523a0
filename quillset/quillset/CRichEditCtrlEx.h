// The rich-text editor as a control of a dialog or form: the rich-text view whose content
// the host exchanges as RTF or plain text (code page 1251), opens from and saves to files.
// As a field's inner editor (the edit-box interface) its window text is the RTF text, so
// that a field's value keeps its formats; a text that is not RTF is taken as plain text.
#pragma once
#include <quillset/CWordPadView.h>
#include <quillset/IEditBox.h>

#include <ui/CommandRouter.h>

#include <QByteArray>

#include <string>
#include <vector>

class CRichEditCtrlEx : public CWordPadView, public IEditBox
{
    Q_OBJECT
public:
    explicit CRichEditCtrlEx(QWidget* parent = nullptr);
    ~CRichEditCtrlEx() override;

    // The whole content as RTF (rtf) or as plain text with CR LF line ends. False, out
    // unchanged, when it cannot be written. While the control shows a text that did not
    // read whole, the text given is the one that came in, byte for byte.
    bool GetRTFText(std::string& out, bool rtf) const;
    bool GetRTFText(QByteArray& out, bool rtf) const;
    // Replaces the content; the caret goes to the start. RTF that does not read whole is
    // kept as it came and shown read-only with a warning; it is never given back changed
    // unless the user agrees to edit what could be read.
    void SetRTFText(const char* text, bool rtf);
    void SetRTFText(const char* bytes, std::size_t length, bool rtf);

    // Whether the content shown is what a damaged RTF text let the reader see.
    bool IsDamaged() const { return m_damaged; }

    // Takes another control's content, file name, read-only state, modified flag and
    // wrap mode.
    void Copy(const CRichEditCtrlEx* source);

    std::string GetDocFileName() const { return m_fileName; }
    void SetDocFileName(const char* fileName) { m_fileName = fileName ? fileName : ""; }
    // Opens an RTF or a text file into the control, marked modified; false when the file
    // cannot be read.
    bool OpenDocument(const std::string& path);
    // Saves the content as RTF, or as text for a ".txt" name, whole or not at all.
    bool SaveDocument(const std::string& path) const;
    std::string GetFilterFiles();

    // IEditBox; an empty text gives an empty window text. Cut, paste and undo do nothing
    // while the control is read-only.
    void SetWindowText(const std::string& text) override;
    std::string GetWindowText() const override;
    int GetWindowTextLength() const override;
    void GetSel(int& start, int& end) const override;
    void SetSel(int start, int end) override;
    bool GetModify() const override { return document()->isModified(); }
    void SetModify(bool modified) override;
    bool IsReadOnly() const override { return isReadOnly(); }
    void SetReadOnly(bool readOnly) override;
    int GetLimitText() const override { return m_limit; }
    void LimitText(int limit) override;
    bool CanUndo() const override;
    bool Undo() override;
    int GetLineCount() const override;
    int LineIndex(int line) const override;
    int LineFromChar(int offset) const override;
    void Cut() override;
    void Copy() override;
    void Paste() override;
    // 0 open `path`, 1 open with the file dialog, 2 and 3 save as, 4 print.
    int FileRequest(int code, const char* path) override;
    bool OpenCloseExtWindow(bool, int*) override { return false; }

    // Commands 57601 and 57604: the file dialog, then OpenDocument or SaveDocument. Saving
    // keeps the modified flag: the content has not gone back to its owner.
    void OnFileOpen();
    bool OnFileSaveAs();

signals:
    // A change by the user, as the framework's EN_UPDATE tells the host.
    void Updated();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Menu 18250 on the control's commands; keys of table 18276 before the editing keys.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Asks once whether the readable part of a damaged text may be edited and then stored.
    bool ConfirmDamagedEdit();

    std::string m_fileName;
    std::string m_filter;
    QByteArray m_kept;        // a damaged text as it came in
    bool m_damaged = false;
    bool m_readOnlyBefore = false;
    bool m_loading = false;
    int m_limit = -1;
    std::vector<ui::Accelerator> m_accel;
};
