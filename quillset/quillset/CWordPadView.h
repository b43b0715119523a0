// The rich-text view: a QTextEdit with the editor's default fonts, three wrap modes, page
// margins, the format bar's and the ruler's exchange, plain-text paste, the paragraph and
// page set-up dialogs and printing.
#pragma once
#include <quillset/RichEditFormats.h>
#include <quillset/RtfOptions.h>

#include <QTextEdit>

#include <cstdint>
#include <memory>
#include <string>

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
    void OnPageSetup();
    void OnEditPaste();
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
    void ApplyWrap();

    std::unique_ptr<ui::CommandRouter> m_router;
    int m_wordWrap = 1;
};

namespace quillset {

// A margin in the common page set-up's units: thousandths of inches, or hundredths of
// millimetres with centimetres as the user's unit, at a multiple of 10.
int MarginToPageSetupUnits(int twips, bool metric);
int PageSetupUnitsToMargin(int units, bool metric);

}
