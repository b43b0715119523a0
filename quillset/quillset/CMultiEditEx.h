// The library's multi-line edit for dialogs and forms: its own keys, context menu, find
// and replace, file open and save, Unicode-aware clipboard, and drops of text and files;
// field controls and hosts drive it through the edit-box interface. Texts are code page
// 1251; offsets count characters, a line end as one.
#pragma once
#include <quillset/FindReplaceChoices.h>
#include <quillset/IEditBox.h>

#include <ui/CommandRouter.h>

#include <QPlainTextEdit>

#include <memory>
#include <string>
#include <vector>

class QMimeData;

class CMultiEditEx : public QPlainTextEdit, public IEditBox
{
    Q_OBJECT

public:
    // The commands of the control (its accelerator table 18277 and menu 18254).
    enum Command : std::uint32_t {
        ClearAllCommand = 57633,
        OpenCommand = 57601,
        SaveCommand = 57603,
        SaveAsCommand = 57604,
        CopyCommand = 57634,
        CutCommand = 57635,
        FindCommand = 57636,
        PasteCommand = 57637,
        FindNextCommand = 57640,
        ReplaceCommand = 57641,
        SelectAllCommand = 57642,
        UndoCommand = 57643,
        RedoCommand = 57644,
        PositionPaneCommand = 18400,
    };

    explicit CMultiEditEx(QWidget* parent = nullptr);
    ~CMultiEditEx() override;

    // Set before Create: lines wrap and there is no horizontal scrolling.
    void SetWordWrap(bool wordWrap) { m_bWordWrap = wordWrap; }
    bool GetWordWrap() const { return m_bWordWrap; }
    // Applies the word-wrap choice and registers the drop target.
    virtual bool Create();
    // For a control put in the place of a dialog item.
    void RegisterDropTarget();

    const std::string& GetFileName() const { return m_strFileName; }
    void SetFileName(const std::string& name) { m_strFileName = name; }
    static bool IsWin95() { return false; }

    // Takes over the source's text, file name, read-only state, limit, modified flag and
    // selection (the selection after the current event).
    virtual void Copy(CMultiEditEx* source);
    // An empty name empties the text and the file name. False (nothing changed) when the
    // file cannot be read; else the control is marked modified and its owner notified.
    virtual bool OpenFile(const std::string& name);
    // An empty name: the current file name. The whole text, as its bytes; a failed write
    // leaves the old file and the file name as they were. The modified flag stays.
    virtual bool SaveFile(const std::string& name);
    // The save command: asks for a file and saves the text there; false when the user
    // cancelled or the file could not be written (which the user is told).
    bool OnFileSave();
    virtual std::string GetFilterFiles();
    void SetFilterFiles(const std::string& filter) { m_strFilter = filter; }
    bool GetSelectedText(std::string& text) const;
    // The whole text at once.
    std::string LockBuffer() const { return GetWindowText(); }
    void UnlockBuffer() const {}
    int GetBufferLength() const { return GetWindowTextLength(); }

    ui::CommandRouter& Router() const { return *m_router; }

    // Drops: read-only refuses everything; ANSI text is inserted at the drop point, a file
    // list opens its first file that is no picture, program or document.
    virtual Qt::DropAction OnDragEnter(const QMimeData* data);
    virtual Qt::DropAction OnDragOver(const QMimeData* data) { return OnDragEnter(data); }
    virtual bool OnDrop(const QMimeData* data, const QPoint& point);

    // Find and replace on this control, over the process-wide state.
    bool FindText(const std::string& find, bool down, bool matchCase);
    bool SameAsSelected(const std::string& text, bool matchCase) const;
    bool InitializeReplace();
    void OnFindNext(const std::string& find, bool down, bool matchCase);
    void OnReplaceSel(const std::string& find, bool down, bool matchCase,
                      const std::string& replace);
    void OnReplaceAll(const std::string& find, const std::string& replace, bool matchCase);
    // Opens the find (or find and replace) dialog of the process for this control.
    void OnEditFindReplace(bool findOnly);
    // Closes the process's find or replace dialog, if one is open.
    static void CloseFindReplaceDialog();
    // The last texts and choices of the process.
    using FindState = FindReplaceChoices;
    static FindState& FindReplaceState();

    // The caret's line (from 0) and its offset from the line's start.
    void GetCaretPosition(int& line, int& column) const;
    // "Ln %ld, Col %ld" of the caret, as the position pane shows it.
    std::string PositionText() const;

    // IEditBox
    void SetWindowText(const std::string& text) override;
    std::string GetWindowText() const override;
    int GetWindowTextLength() const override;
    void GetSel(int& start, int& end) const override;
    void SetSel(int start, int end) override;
    bool GetModify() const override;
    void SetModify(bool modified) override;
    bool IsReadOnly() const override { return isReadOnly(); }
    void SetReadOnly(bool readOnly) override { setReadOnly(readOnly); }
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
    int FileRequest(int code, const char* path) override;
    bool OpenCloseExtWindow(bool, int*) override { return true; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The window system's paste (a key of Qt's own, the middle button) takes the
    // clipboard's text in code page 1251 as the paste command does.
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

    // The control's accelerator table in place of 18277.
    void SetAcceleratorTable(std::uint32_t id);
    // Inserts dropped text at the point, the selection deleted first.
    bool DropText(const QMimeData* data, const QPoint& point);

private:
    void SetUpCommands();
    bool HoldsText() const { return !document()->isEmpty(); }
    // The change notice, after the current event, as a posted EN_UPDATE.
    void PostChangeNotice();
    // Asks before a dropped file replaces a text that is there.
    bool MayReplaceWithFile(const std::string& file);
    void ReplaceSelection(const std::string& text);
    void OnFileOpen();
    std::string LineEnd() const { return m_crlf ? "\r\n" : "\n"; }

    std::string m_strFileName;
    std::string m_strFilter;
    bool m_bWordWrap = false;
    int m_limit = -1;
    // The line end the text had when it was set (CR LF unless it used bare LFs).
    bool m_crlf = true;
    bool m_settingText = false;
    bool m_noticePending = false;
    std::vector<ui::Accelerator> m_accel;
    std::unique_ptr<ui::CommandRouter> m_router;
};
