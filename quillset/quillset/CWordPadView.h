// The rich-text view: a QTextEdit with the editor's default fonts, three wrap modes, page
// margins, the format bar's and the ruler's exchange, plain-text paste, the paragraph and
// page set-up dialogs and printing.
#pragma once
#include <quillset/FindReplaceChoices.h>
#include <quillset/RichEditFormats.h>
#include <quillset/RtfOptions.h>

#include <QTextEdit>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

class QPrinter;

namespace ui {
class CommandRouter;
}

class CWordPadView : public QTextEdit
{
    Q_OBJECT
public:
    explicit CWordPadView(QWidget* parent = nullptr);
    ~CWordPadView() override;

    // Commands of the view (format, alignment, colours, wrap, dialogs, paste); a frame
    // chains its router behind this one.
    ui::CommandRouter& Router();

    // The default font of a face from the library's strings: 10 points, automatic colour.
    static void GetDefaultFont(CCharFormat& format, std::uint32_t faceStringId);
    // Applies the plain-text (text) or rich-text default font and paragraph to the whole
    // text, puts the caret at the start and clears undo and the modified flag.
    void SetDefaultFont(bool text);
    // True when the text carries only the plain-text default format, so that saving it as
    // text loses nothing.
    bool IsFormatText() const;

    // 0 no wrap, 1 wrap to the window, 2 wrap to the page between the margins.
    int GetWordWrap() const { return m_wordWrap; }
    void SetWordWrap(int mode);
    virtual void WrapChanged();

    // Margins in twips (the editor's shared margins at construction) and the paper size.
    RtfMargins m_rectMargin;
    QSize m_sizePaper{11906, 16838};   // A4 in twips

    CCharFormat GetCharFormatSelection() const;
    void SetCharFormatSelection(const CCharFormat& format);
    CParaFormat GetParaFormatSelection() const;
    void SetParaFormatSelection(const CParaFormat& format);

    // The status pane's text: "Ln %ld, Col %ld", line from 1, column from 0.
    std::string PositionText() const;

    void OnFormatParagraph();
    void OnFormatTabs();
    void OnPageSetup();
    void OnEditPaste();
    // The paste-special dialog: the clipboard's content in the format the user picks.
    void OnPasteSpecial();
    // The date and time dialog; the chosen text replaces the selection.
    void OnInsertDateTime();
    // The font dialog on the selection's character format.
    void OnFormatFont();
    // A picture file chosen in the file dialog goes into the text; programs, compound and
    // package files and every other kind of object file are refused with 18179.
    void OnInsertObject();
    bool InsertObjectFile(const std::string& path);

    // Find and replace over the last texts and choices of the rich-text views. A search
    // that reaches the end goes on from the other end up to where it began.
    void OnEditFindReplace(bool findOnly);
    bool FindText(const std::string& find, bool matchCase, bool wholeWord, bool down);
    void OnFindNext(const std::string& find, bool down, bool matchCase, bool wholeWord);
    void OnReplaceSel(const std::string& find, bool down, bool matchCase, bool wholeWord,
                      const std::string& replace);
    void OnReplaceAll(const std::string& find, const std::string& replace, bool matchCase,
                      bool wholeWord);
    // A beep and message 18164.
    virtual void OnTextNotFound(const std::string& find);
    using FindState = FindReplaceChoices;
    static FindState& FindReplaceState();
    static void CloseFindReplaceDialog();

    // The clipboard format of the last paste special, 0 after an ordinary paste.
    int m_nPasteType = 0;
    // Prints the text on the printer inside the view's margins; false when the printer
    // cannot be painted on.
    bool Print(QPrinter& printer);

    // The default character formats of rich and plain text.
    CCharFormat m_defCharFormat;
    CCharFormat m_defTextCharFormat;

signals:
    // The selection or its format changed: bars re-read the view.
    void SelectionFormatChanged();

protected:
    void insertFromMimeData(const QMimeData* source) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void MakeCommands();
    void MakeEditCommands();
    void ApplyWrap();
    // Sends a key of the pen commands to the view, as typing it would.
    void SendKey(int key, const QString& text);
    bool SameAsSelected(const QString& text, bool matchCase) const;

    int m_initialSearch = -1;   // where the current series of searches began
    bool m_searchWrapped = false;
    std::pair<int, int> m_lastFound{-1, -1};

    std::unique_ptr<ui::CommandRouter> m_router;
    int m_wordWrap = 1;
};

namespace quillset {

// A margin in the common page set-up's units: thousandths of inches, or hundredths of
// millimetres with centimetres as the user's unit, at a multiple of 10.
int MarginToPageSetupUnits(int twips, bool metric);
int PageSetupUnitsToMargin(int units, bool metric);

}
