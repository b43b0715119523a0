// The controller of a code editor window: caret, selection, clipboard, bookmarks, find and
// replace (the kit's part), and the system's own commands (bracket matching, go to line,
// the language choice, code page conversions, the new line with indentation, the file
// commands its window carries out, the context menu). Lines and columns count from 0 in
// code page 1251 characters.
#pragma once
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <string>
#include <vector>

class QKeyEvent;
class QMenu;
class QMimeData;
class QPoint;
class QWheelEvent;
class QWidget;
class SECEdit;
class SECEditEx;
class SECEditFindReplaceDlgRus;
class CRookEditController;

namespace ui {
class CommandRouter;
}

// The window a controller works for: it carries out the file requests (0 open the path,
// 1 open with a dialog, 2 save, 3 save as, 4 print) and answers non-zero on success.
class ICodeEditorWindow
{
public:
    virtual ~ICodeEditorWindow() = default;
    virtual int FileRequest(int code, const char* path) = 0;
    // A dropped or pasted file would replace the text: may it? The window asks where the
    // text holds something to lose.
    virtual bool MayReplaceText(const std::string& file) = 0;
};

// The find and replace state the editors share: one dialog, the editor it serves, the
// texts, their histories and the options.
struct SECEditFindReplaceState
{
    QPointer<SECEditFindReplaceDlgRus> dialog;
    CRookEditController* target = nullptr;
    std::string findText;
    std::string replaceText;
    std::vector<std::string> findHistory;
    std::vector<std::string> replaceHistory;
    bool matchCase = false;
    bool searchDown = true;
    bool wholeWord = false;
    bool replaceInSelection = false;
    bool regExp = false;
    bool regExpOffered = false;
};
SECEditFindReplaceState& SharedFindReplaceState();

// The actions the find dialog asks for.
enum class FindAction { FindNext = 0, Replace = 1, MarkAll = 2, ReplaceAll = 3 };

class SECEditController : public QObject
{
    Q_OBJECT

public:
    // `surface` is the editor's Scintilla view of `model`; the commands go to `router`.
    SECEditController(QWidget& surface, SECEditEx& model, ui::CommandRouter& router);
    ~SECEditController() override;

    SECEditEx& Model() const { return m_model; }
    QWidget& Surface() const { return m_surface; }
    ui::CommandRouter& Router() const { return m_router; }

    void GetCaret(int& line, int& column) const;
    void MoveCaret(int line, int column, bool extend = false);
    void MakeCaretVisible();
    bool HasSelection() const;
    // The selection's start and end in text order; false when empty.
    bool GetSel(int& line1, int& column1, int& line2, int& column2) const;
    void SetSel(int line1, int column1, int line2, int column2);
    // 1 characters, 3 a column.
    int GetSelectionType() const;
    std::string GetSelectedText() const;
    // Replaces the selection (one undo step).
    void ReplaceSel(const std::string& text);
    // The selection when it lies within one line.
    bool GetSingleLineSel(std::string& text) const;
    int FirstVisibleLine() const;
    int LinesOnScreen() const;
    void LineScroll(int lines);
    bool IsReadOnly() const;
    void SetReadOnly(bool readOnly);

    void EditCut();
    void EditCopy();
    virtual void EditPaste();
    void EditUndo();
    // Searches from the caret by the shared options; selects the match.
    bool FindText(const std::string& text, bool down);
    virtual bool OnFindNext(SECEditFindReplaceState& state);
    // Marks every line holding the text with the bookmark flag; how many.
    int MarkAll(const std::string& text);
    int ReplaceAll(const std::string& find, const std::string& replace, bool inSelection);
    // The dialog's request (its action); non-zero when it succeeded.
    virtual int SECEditFindReplaceNotifyMsg(FindAction action);
    virtual void ShowFindReplaceDlg(bool findOnly);
    // The language settings dialog for the text's language.
    void OnLanguageSettings();

    // The bookmark flag of the lines.
    static constexpr int BookmarkFlag = 1;
    void ToggleBookmark();
    void NextBookmark(bool forward);
    void ClearBookmarks();

    // The kit's data source: the selection, or with `wholeLine` and nothing selected, the
    // caret's line with its break.
    virtual QMimeData* CacheSelText(bool wholeLine);
    // A key the editor gets first; true when it was handled.
    virtual bool PreTranslateMessage(QKeyEvent& event);
    virtual bool OnMouseWell(QWheelEvent& event);
    // Fills the context menu; true to show it.
    virtual bool ExtendContextMenu(QMenu& popup);
    // A double-click on the view (its keys and point in the view); true when handled, so
    // the view's own word selection does not run. The base handles none.
    virtual bool OnLButtonDblClk(Qt::KeyboardModifiers modifiers, const QPoint& point);
    // The width of the gutters left of the text.
    int TextAreaLeft() const;
    // Puts the caret on the point and selects the word there (the view's word selection).
    void SelectWordAt(const QPoint& point);
    // Clipboard or drop data with a file list: opens the first text file in the window.
    virtual bool OnDropFiles(const QMimeData& data);
    bool IsFileFormatAvailable(const QMimeData* data) const;
    void SetWindow(ICodeEditorWindow* window) { m_window = window; }
    ICodeEditorWindow* Window() const { return m_window; }

protected:
    SECEditEx& m_model;
    QWidget& m_surface;
    ui::CommandRouter& m_router;
    ICodeEditorWindow* m_window = nullptr;
    bool m_closeFindDlg = false;
};

class CRookEditController : public SECEditController
{
    Q_OBJECT

public:
    CRookEditController(QWidget& surface, SECEditEx& model, ui::CommandRouter& router);
    ~CRookEditController() override;

    bool PreTranslateMessage(QKeyEvent& event) override;

    void OnFindBracket();
    void OnGotoLine();
    void OnSetLanguage();
    void OnConvertToAnsi();
    void OnConvertToOEM();
    void OnConvertToKOI8();
    void OnEditNewline();
    void OnFileOpen();
    void OnFileSaveAs();
    void OnFilePrint();
    // The caret position pane's text, "Ln %ld, Col %ld".
    std::string PositionText() const;

signals:
    // The language of the text changed (the 0x0432 notice).
    void LanguageChanged();

private:
    void Convert(std::string (*conversion)(std::string_view));
};

// The offset of the next (or, upwards, the previous) occurrence from `from`, by code page
// 1251 case rules; npos for none.
std::size_t FindInText(const std::string& hay, const std::string& needle, std::size_t from,
                       bool down, bool matchCase, bool wholeWord);

// Code page 1251 to KOI8-R for the 64 letters А..я; every other byte stays.
std::string ConvertCp1251ToKoi8Letters(std::string_view text);
