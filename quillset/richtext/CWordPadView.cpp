// The rich-text view on QTextEdit.
#include "quillset/CWordPadView.h"

#include "../editorkit/FindDialogSlot_p.h"
#include "QuillsetResources_p.h"
#include "quillset/CFileDialogEx.h"
#include "quillset/CWordPadDoc.h"
#include "quillset/MenuFunctions.h"
#include "quillset/PictureFiles.h"
#include "quillset/RichTextDialogs.h"
#include "quillset/RtfCodec.h"
#include "quillset/SECImage.h"

#include <text/Format.h>
#include <ui/CFindReplaceDialog.h>
#include <ui/CommandRouter.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>
#include <ui/CWaitCursor.h>

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFontDialog>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QPrinter>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextList>

#include <cmath>
#include <cstring>

namespace {

// Maps editor commands to changes on a QTextEdit, using character and paragraph records with masks
// as the common currency. A command reads the selection's record, builds a change whose mask names
// only what it touches, and hands it to the matching setter, which applies it and signals
// listeners. Lengths in the records and margins are twips, 1440 to the inch, and are converted at
// the edges for fonts, wrapping and printing. Searching keeps its criteria in one state shared by
// the views, while the progress of a search series belongs to each view.
constexpr std::uint32_t IdBold = 18363, IdItalic = 18364, IdUnderline = 18366;
constexpr std::uint32_t IdAlignLeft = 18367, IdAlignCenter = 18368, IdAlignRight = 18369;
constexpr std::uint32_t IdBullet = 18323, IdColorDefault = 18356;
constexpr std::uint32_t IdPageSetup = 18320, IdFormatParagraph = 18328;
constexpr std::uint32_t IdWrapNone = 32791;
constexpr std::uint32_t IdPaste = 57637, IdPasteSpecial = 57639;
constexpr std::uint32_t IdFind = 57636, IdReplace = 57641, IdFindNext = 57640;
constexpr std::uint32_t IdInsertDate = 18324, IdFormatTabs = 18329, IdFont = 57696;
constexpr std::uint32_t IdInsertObject = 57856, IdObjectProperties = 57860;
constexpr std::uint32_t IdPenPeriod = 18371, IdPenSpace = 18372, IdPenBackspace = 18373;
constexpr std::uint32_t IdPenNewline = 18374, IdPenLens = 18378, IdPenTab = 18379;
constexpr std::uint32_t PositionPane = 18400;

// One slot serves every view in the process, so CloseFindReplaceDialog closes the dialog whichever
// view opened it.
quillset::FindDialogSlot& OpenFindDialog()
{
    static quillset::FindDialogSlot slot;
    return slot;
}

// Qt searches forward, ignoring case and word boundaries by default, so only departures from that
// set a flag.
QTextDocument::FindFlags FindFlagsOf(bool matchCase, bool wholeWord, bool down)
{
    QTextDocument::FindFlags flags;
    if (matchCase)
        flags |= QTextDocument::FindCaseSensitively;
    if (wholeWord)
        flags |= QTextDocument::FindWholeWords;
    if (!down)
        flags |= QTextDocument::FindBackward;
    return flags;
}

QTextCharFormat QtFormatOf(const CCharFormat& record)
{
    QTextCharFormat format;
    format.setFontFamilies({ui::ToQString(record.szFaceName)});
    // Heights are twentieths of a point: 200 becomes 10 points. The text color is not carried over
    // by this conversion.
    format.setFontPointSize(record.yHeight / 20.0);
    format.setFontWeight(record.dwEffects & CFE_BOLD ? QFont::Bold : QFont::Normal);
    format.setFontItalic(record.dwEffects & CFE_ITALIC);
    format.setFontUnderline(record.dwEffects & CFE_UNDERLINE);
    format.setFontStrikeOut(record.dwEffects & CFE_STRIKEOUT);
    return format;
}

// Rounds to the nearest ten with halves going away from zero. The remainder takes the sign of the
// value, hence the two branches: 1235 gives 1240, and -1235 has remainder -5 and gives -1240.
int RoundToTen(int value)
{
    const int remainder = value % 10;
    if (remainder >= 5)
        return value - remainder + 10;
    if (remainder <= -5)
        return value - remainder - 10;
    return value - remainder;
}

}

namespace quillset {

// Converts to hundredths of a millimetre or thousandths of an inch, then rounds to ten. 1800 twips
// give 1250 in inches; in metric they give 3175, rounded to 3180. The product is formed in 64 bits
// so that large margins do not overflow before the division.
int MarginToPageSetupUnits(int twips, bool metric)
{
    const int perInch = metric ? 2540 : 1000;
    return RoundToTen(static_cast<int>(static_cast<long long>(twips) * perInch / 1440));
}

// Rounds before converting, so 1254 thousandths count as 1250 and give 1800 twips. The division
// truncates, so a round trip need not be exact: metric 3180 comes back as 1802 twips, not 1800.
int PageSetupUnitsToMargin(int units, bool metric)
{
    const int perInch = metric ? 2540 : 1000;
    return static_cast<int>(static_cast<long long>(RoundToTen(units)) * 1440 / perInch);
}

}

CWordPadView::CWordPadView(QWidget* parent)
    : QTextEdit(parent), m_rectMargin(quillset::RtfOptions().pageMargins),
      m_router(std::make_unique<ui::CommandRouter>(*this))
{
    setAcceptRichText(true);
    document()->setDocumentMargin(5);
    GetDefaultFont(m_defCharFormat, 18109);
    GetDefaultFont(m_defTextCharFormat, 18111);
    MakeCommands();
    ApplyWrap();
    // Both signals are needed: the caret can move without a format change, and the typing format
    // can change while the caret stays put.
    connect(this, &QTextEdit::cursorPositionChanged, this, &CWordPadView::SelectionFormatChanged);
    connect(this, &QTextEdit::currentCharFormatChanged, this,
            &CWordPadView::SelectionFormatChanged);
    // The view is the context object, so the connection ends with it and the lambda cannot run on
    // a destroyed view.
    connect(&quillset::RtfPrinters(), &quillset::RtfPrinterNotifier::PrinterChanged, this,
            [this] { ApplyWrap(); });
}

CWordPadView::~CWordPadView() = default;

ui::CommandRouter& CWordPadView::Router()
{
    return *m_router;
}

// Fills a record for 10-point text in the automatic color, with the face name read from the
// resources. The mask marks every attribute set here as meaningful, which lets the record be
// compared as well as applied.
void CWordPadView::GetDefaultFont(CCharFormat& format, std::uint32_t faceStringId)
{
    format = CCharFormat();
    format.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED
        | CFM_LINK | CFM_SIZE | CFM_COLOR | CFM_OFFSET;
    format.dwEffects = CFE_AUTOCOLOR;
    format.yHeight = 200;
    CSetResourceHandle resources(&quillset::Resources());
    const std::string face = ui::LoadString(faceStringId);
    // Copying one byte less than the array holds keeps a long face name from overwriting the last
    // byte, which is left for the terminator.
    std::strncpy(format.szFaceName, face.c_str(), sizeof format.szFaceName - 1);
    format.dwMask |= CFM_FACE;
}

// Resets the whole document to one of the two default records, dropping paragraph formats too. The
// default font covers text without its own format, the merge covers text already there, and the
// current format is for what is typed next.
void CWordPadView::SetDefaultFont(bool text)
{
    const CCharFormat& record = text ? m_defTextCharFormat : m_defCharFormat;
    const QTextCharFormat format = QtFormatOf(record);
    QFont font(ui::ToQString(record.szFaceName));
    font.setPointSizeF(record.yHeight / 20.0);
    document()->setDefaultFont(font);
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.mergeCharFormat(format);
    all.setBlockFormat(QTextBlockFormat());
    setCurrentCharFormat(format);
    QTextCursor start(document());
    setTextCursor(start);
    // The formatting above counts as an edit, so the undo history and the modified flag are
    // cleared last; done earlier, a fresh document would look changed and could be undone into its
    // former look.
    document()->clearUndoRedoStacks();
    document()->setModified(false);
}

// Returns true when the document has no formatting beyond the default text record, so true means
// plain despite the name. Objects are ruled out first, then character attributes over the whole
// text, then paragraph attributes.
bool CWordPadView::IsFormatText() const
{
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()
                || it.fragment().charFormat().objectType() != QTextFormat::NoObject)
                return false;   // a picture or an embedded object is never plain text
    // A mask bit missing from the selection's record means the attribute is not uniform over the
    // text, so one bold word in a normal document clears CFM_BOLD.
    CCharFormat chars = quillset::SelectionCharFormat(all);
    CCharFormat plain = m_defTextCharFormat;
    // The character set is not compared, and the faces only as the defaults name them.
    const std::uint32_t compared = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT
        | CFM_SIZE | CFM_COLOR | CFM_FACE;
    // All compared attributes must be uniform, and automatic color must be the only effect. The
    // effects test reaches beyond the compared mask: a uniform link or protected flag also makes
    // the text formatted. A size of 240 against the default 200 fails as well.
    if ((chars.dwMask & compared) != compared || (chars.dwEffects & ~CFE_AUTOCOLOR) != 0
        || !(chars.dwEffects & CFE_AUTOCOLOR) || chars.yHeight != plain.yHeight
        || std::strcmp(chars.szFaceName, plain.szFaceName) != 0)
        return false;
    const CParaFormat paragraph = quillset::SelectionParaFormat(all);
    const std::uint32_t paraMask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET
        | PFM_TABSTOPS | PFM_NUMBERING;
    return (paragraph.dwMask & paraMask) == paraMask && paragraph.wNumbering == 0
        && paragraph.dxStartIndent == 0 && paragraph.dxRightIndent == 0
        && paragraph.dxOffset == 0 && paragraph.cTabCount == 0;
}

void CWordPadView::SetWordWrap(int mode)
{
    // Only records the mode, with out-of-range values pulled to the nearest end, so 5 becomes 2.
    // The display changes once WrapChanged is called.
    m_wordWrap = std::clamp(mode, 0, 2);
}

void CWordPadView::WrapChanged()
{
    ApplyWrap();
}

// Mode 0 does not wrap, mode 2 wraps to the paper width between the margins, and mode 1 follows
// the window.
void CWordPadView::ApplyWrap()
{
    switch (m_wordWrap) {
    case 0:
        setLineWrapMode(QTextEdit::NoWrap);
        break;
    case 2: {
        // Paper 12240 twips wide with side margins of 1800 leaves 8640, which at 96 dots per inch
        // is 576 pixels. Margins wider than the paper would give a negative width, so the result
        // is held to at least 1.
        const int twips = m_sizePaper.width() - m_rectMargin.left - m_rectMargin.right;
        setLineWrapMode(QTextEdit::FixedPixelWidth);
        setLineWrapColumnOrWidth(std::max(1, twips * logicalDpiX() / 1440));
        break;
    }
    default:
        setLineWrapMode(QTextEdit::WidgetWidth);
        break;
    }
}

void CWordPadView::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
}

CCharFormat CWordPadView::GetCharFormatSelection() const
{
    return quillset::SelectionCharFormat(textCursor());
}

// The cursor is a copy. With a selection, the change reaches the document through it; without one,
// the format lives only in the copy and must be set back on the widget to affect the next typed
// text.
void CWordPadView::SetCharFormatSelection(const CCharFormat& format)
{
    QTextCursor cursor = textCursor();
    quillset::ApplyCharFormat(cursor, format);
    if (!cursor.hasSelection())
        setTextCursor(cursor);
    emit SelectionFormatChanged();
}

CParaFormat CWordPadView::GetParaFormatSelection() const
{
    return quillset::SelectionParaFormat(textCursor());
}

void CWordPadView::SetParaFormatSelection(const CParaFormat& format)
{
    // Paragraph formats are stored in the document's blocks, so the copied cursor need not be set
    // back, even without a selection.
    QTextCursor cursor = textCursor();
    quillset::ApplyParaFormat(cursor, format);
    emit SelectionFormatChanged();
}

std::string CWordPadView::PositionText() const
{
    const QTextCursor cursor = textCursor();
    CSetResourceHandle resources(&quillset::Resources());
    const std::string format = ui::LoadString(18401);
    // Paragraphs are counted from 1 but columns from 0: a caret at the start of the third
    // paragraph supplies 3 and 0. The casts match the long arguments given to the format string.
    return text::Format(format.c_str(), static_cast<long>(cursor.blockNumber() + 1),
                        static_cast<long>(cursor.positionInBlock()));
}

// Registers handlers on the router the view owns. Changing handlers test isReadOnly themselves,
// because a disabled button does not stop a command that arrives by another way.
void CWordPadView::MakeCommands()
{
    ui::CommandRouter& r = *m_router;
    // Switches an effect off only when the whole selection has it. With half the text bold the
    // mask bit is clear, so the first use makes all of it bold and the second removes it.
    const auto toggle = [this](std::uint32_t mask, std::uint32_t effect) {
        if (isReadOnly())
            return;
        const CCharFormat current = GetCharFormatSelection();
        CCharFormat change;
        change.dwMask = mask;
        const bool on = (current.dwMask & mask) && (current.dwEffects & effect);
        change.dwEffects = on ? 0 : effect;
        SetCharFormatSelection(change);
    };
    // Makes an update handler giving check state 2 for a mixed selection, 1 for on and 0 for off.
    // The mask and effect are captured by value because the handler outlives this call.
    const auto checked = [this](std::uint32_t mask, std::uint32_t effect) {
        return [this, mask, effect](CCmdUI& state) {
            const CCharFormat current = GetCharFormatSelection();
            state.Enable(!isReadOnly());
            state.SetCheck(!(current.dwMask & mask) ? 2 : (current.dwEffects & effect) ? 1 : 0);
        };
    };
    // The helper is a local variable, so each handler holds its own copy; a reference would dangle
    // once MakeCommands returns.
    r.OnCommand(IdBold, [toggle] { toggle(CFM_BOLD, CFE_BOLD); });
    r.OnUpdate(IdBold, checked(CFM_BOLD, CFE_BOLD));
    r.OnCommand(IdItalic, [toggle] { toggle(CFM_ITALIC, CFE_ITALIC); });
    r.OnUpdate(IdItalic, checked(CFM_ITALIC, CFE_ITALIC));
    r.OnCommand(IdUnderline, [toggle] { toggle(CFM_UNDERLINE, CFE_UNDERLINE); });
    r.OnUpdate(IdUnderline, checked(CFM_UNDERLINE, CFE_UNDERLINE));

    const std::pair<std::uint32_t, std::uint16_t> alignments[] = {
        {IdAlignLeft, PFA_LEFT}, {IdAlignCenter, PFA_CENTER}, {IdAlignRight, PFA_RIGHT}};
    for (const auto& [id, alignment] : alignments) {
        // The binding is copied into a named capture, since structured bindings cannot be captured
        // directly before C++20.
        r.OnCommand(id, [this, alignment = alignment] {
            if (isReadOnly())
                return;
            CParaFormat change;
            change.dwMask = PFM_ALIGNMENT;
            change.wAlignment = alignment;
            SetParaFormatSelection(change);
        });
        r.OnUpdate(id, [this, alignment = alignment](CCmdUI& state) {
            const CParaFormat current = GetParaFormatSelection();
            state.Enable(!isReadOnly());
            // A selection with differing alignments lacks the mask bit, so none of the three
            // buttons shows as chosen.
            state.SetRadio((current.dwMask & PFM_ALIGNMENT) && current.wAlignment == alignment);
        });
    }
    r.OnCommand(IdBullet, [this] {
        if (isReadOnly())
            return;
        const CParaFormat current = GetParaFormatSelection();
        CParaFormat change;
        change.dwMask = PFM_NUMBERING;
        // Uniform numbering of whatever kind is removed; a selection without numbering, or with a
        // mixture, becomes bulleted throughout.
        change.wNumbering = (current.dwMask & PFM_NUMBERING) && current.wNumbering ? 0 : PFN_BULLET;
        SetParaFormatSelection(change);
    });
    r.OnUpdate(IdBullet, [this](CCmdUI& state) {
        const CParaFormat current = GetParaFormatSelection();
        state.Enable(!isReadOnly());
        state.SetCheck((current.dwMask & PFM_NUMBERING) && current.wNumbering ? 1 : 0);
    });
    r.OnCommand(IdColorDefault, [this] {
        if (isReadOnly())
            return;
        CCharFormat change;
        change.dwMask = CFM_COLOR;
        change.dwEffects = CFE_AUTOCOLOR;
        SetCharFormatSelection(change);
    });
    // The color commands form one unbroken range that ends just below IdColorDefault, which has
    // its own handler above because it asks for the automatic color instead of a fixed one.
    for (std::uint32_t id = CColorMenu::FirstCommand; id < IdColorDefault; ++id) {
        r.OnCommand(id, [this, id] {
            if (isReadOnly())
                return;
            CCharFormat change;
            change.dwMask = CFM_COLOR;
            change.crTextColor = CColorMenu::GetColor(id);
            SetCharFormatSelection(change);
        });
    }
    for (int mode = 0; mode < 3; ++mode) {
        // The three wrap commands must stay consecutive and in mode order, because the identifier
        // is computed: mode 2 is 32793.
        r.OnCommand(IdWrapNone + mode, [this, mode] {
            SetWordWrap(mode);
            WrapChanged();
        });
        r.OnUpdate(IdWrapNone + mode,
                   [this, mode](CCmdUI& state) { state.SetRadio(m_wordWrap == mode); });
    }
    r.OnCommand(IdFormatParagraph, [this] { OnFormatParagraph(); });
    r.OnUpdate(IdFormatParagraph, [this](CCmdUI& state) { state.Enable(!isReadOnly()); });
    r.OnCommand(IdPageSetup, [this] { OnPageSetup(); });
    r.OnUpdate(PositionPane, [this](CCmdUI& state) {
        state.SetText(PositionText());
        state.Enable(true);
    });
    r.OnCommand(IdPaste, [this] { OnEditPaste(); });
    r.OnUpdate(IdPaste, [this](CCmdUI& state) { state.Enable(!isReadOnly() && canPaste()); });
    MakeEditCommands();
}

// Registers the find, paste, insert and pen commands; MakeCommands calls it last, so both sets
// share one router.
void CWordPadView::MakeEditCommands()
{
    ui::CommandRouter& r = *m_router;
    const auto editable = [this](CCmdUI& state) { state.Enable(!isReadOnly()); };
    const auto holdsText = [this] { return !document()->isEmpty(); };
    r.OnCommand(IdFind, [this] { OnEditFindReplace(true); });
    r.OnUpdate(IdFind, [holdsText](CCmdUI& state) { state.Enable(holdsText()); });
    r.OnCommand(IdReplace, [this] {
        if (!isReadOnly())
            OnEditFindReplace(false);
    });
    r.OnUpdate(IdReplace,
               [this, holdsText](CCmdUI& state) { state.Enable(!isReadOnly() && holdsText()); });
    // Repeats the last search without needing the dialog. The state is read when the command runs,
    // so a search made from another view is repeated here as well.
    r.OnCommand(IdFindNext, [this] {
        const FindState& last = FindReplaceState();
        if (!isReadOnly())
            OnFindNext(last.find, last.down, last.matchCase, last.wholeWord);
    });
    r.OnUpdate(IdFindNext, [this, holdsText](CCmdUI& state) {
        state.Enable(!isReadOnly() && holdsText() && !FindReplaceState().find.empty());
    });
    r.OnCommand(IdPasteSpecial, [this] { OnPasteSpecial(); });
    r.OnUpdate(IdPasteSpecial, [this](CCmdUI& state) {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        // The command is offered only when the clipboard holds at least one format the paste
        // dialog can list, the same condition OnPasteSpecial checks before showing it.
        state.Enable(!isReadOnly() && data && !CPasteSpecialDlg::FormatsOf(*data).empty());
    });
    r.OnCommand(IdInsertDate, [this] { OnInsertDateTime(); });
    r.OnUpdate(IdInsertDate, editable);
    r.OnCommand(IdFormatTabs, [this] { OnFormatTabs(); });
    r.OnUpdate(IdFormatTabs, editable);
    r.OnCommand(IdFont, [this] { OnFormatFont(); });
    r.OnUpdate(IdFont, editable);
    r.OnCommand(IdInsertObject, [this] { OnInsertObject(); });
    r.OnUpdate(IdInsertObject, editable);
    // Embedded objects are kept as they came, never shown: none can be selected.
    r.OnUpdate(IdObjectProperties, [](CCmdUI& state) { state.Enable(false); });

    const std::pair<std::uint32_t, char16_t> penKeys[] = {
        {IdPenPeriod, u'.'}, {IdPenSpace, u' '}, {IdPenNewline, u'\r'}, {IdPenTab, u'\t'}};
    for (const auto& [id, character] : penKeys) {
        // Both parts of the key event matter: the key code drives Return and Tab handling, while
        // the text supplies the character to insert.
        r.OnCommand(id, [this, character = character] {
            const int key = character == u'\r' ? Qt::Key_Return
                          : character == u'\t' ? Qt::Key_Tab
                          : character == u' '  ? Qt::Key_Space
                                               : Qt::Key_Period;
            SendKey(key, QString(QChar(character)));
        });
    }
    // Backspace carries no text, as it is recognised by its key code alone.
    r.OnCommand(IdPenBackspace, [this] { SendKey(Qt::Key_Backspace, QString()); });
    // Handwriting correction needs a pen system, which is not there.
    r.OnUpdate(IdPenLens, [](CCmdUI& state) { state.Enable(false); });
}

// Sends a press and a release as if typed, so pen buttons pass through the widget's normal key
// handling. sendEvent delivers at once and does not take ownership, which is why the events can
// live on the stack.
void CWordPadView::SendKey(int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(this, &press);
    QApplication::sendEvent(this, &release);
}

void CWordPadView::OnFormatParagraph()
{
    if (isReadOnly())
        return;
    CFormatParaDlg dialog(GetParaFormatSelection(), this);
    // The dialog is told the wrapping mode, but only its paragraph record is taken back.
    dialog.m_nWordWrap = m_wordWrap;
    if (dialog.DoModal() == IDOK)
        SetParaFormatSelection(dialog.m_pf);
}

void CWordPadView::OnPageSetup()
{
    // No printing system offers its page set-up here: the editor's own margins dialog
    // takes its place, as it does where the common one fails.
    CPageSetupDlg dialog(this);
    dialog.m_nLeftMargin = m_rectMargin.left;
    dialog.m_nTopMargin = m_rectMargin.top;
    dialog.m_nRightMargin = m_rectMargin.right;
    dialog.m_nBottomMargin = m_rectMargin.bottom;
    if (dialog.DoModal() != IDOK)
        return;
    // Reached only after OK, so cancelling leaves both the view's and the shared margins as they
    // were.
    m_rectMargin = {dialog.m_nLeftMargin, dialog.m_nTopMargin, dialog.m_nRightMargin,
                    dialog.m_nBottomMargin};
    // New views copy their margins from these options in the constructor, so the choice carries
    // over to them.
    quillset::RtfOptions().pageMargins = m_rectMargin;
    NotifyPrinterChanged(0);
}

void CWordPadView::OnEditPaste()
{
    if (isReadOnly())
        return;
    m_nPasteType = 0;
    // QTextEdit::paste ends in insertFromMimeData below, which is where the choice of plain text
    // is made.
    paste();
}

// Lets the user choose the clipboard format and inserts it directly through a cursor, bypassing
// insertFromMimeData, which would reduce anything with text to plain text.
void CWordPadView::OnPasteSpecial()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (isReadOnly() || !data)
        return;
    CPasteSpecialDlg dialog(*data, this);
    if (dialog.Formats().empty() || dialog.exec() != QDialog::Accepted)
        return;
    // The clipboard may have changed while the dialog was open.
    data = QApplication::clipboard()->mimeData();
    if (!data)
        return;
    QTextCursor cursor = textCursor();
    const CPasteSpecialDlg::Format format = dialog.Chosen();
    // The offset of one keeps the first listed format apart from 0, the value OnEditPaste stores
    // for an ordinary paste.
    m_nPasteType = static_cast<int>(format) + 1;
    switch (format) {
    case CPasteSpecialDlg::RichText: {
        // Programs publish rich text under either of two MIME names, so the second is tried when
        // the first yields nothing.
        QByteArray rtf = data->data(QStringLiteral("text/rtf"));
        if (rtf.isEmpty())
            rtf = data->data(QStringLiteral("application/rtf"));
        // The text is read into a document of its own and then inserted as a fragment, so the
        // reader never works on the open document.
        QTextDocument pasted;
        // What reads of a damaged text is pasted; the rest is not there to keep.
        quillset::ReadRtf(std::string_view(rtf.constData(), rtf.size()), pasted);
        cursor.insertFragment(QTextDocumentFragment(&pasted));
        break;
    }
    case CPasteSpecialDlg::Html:
        cursor.insertFragment(QTextDocumentFragment::fromHtml(data->html(), document()));
        break;
    case CPasteSpecialDlg::PlainText:
        cursor.insertText(data->text());
        break;
    case CPasteSpecialDlg::Picture: {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        // The clipboard was read again after the dialog, so the picture may be gone; a null image
        // then inserts nothing.
        if (!image.isNull())
            cursor.insertImage(image);
        break;
    }
    }
    setTextCursor(cursor);
}

void CWordPadView::OnInsertDateTime()
{
    if (isReadOnly())
        return;
    CDateDialog dialog(this);
    if (dialog.DoModal() == IDOK)
        insertPlainText(ui::ToQString(dialog.m_strSel));
}

void CWordPadView::OnFormatTabs()
{
    if (isReadOnly())
        return;
    CFormatTabDlg dialog(GetParaFormatSelection(), this);
    if (dialog.DoModal() == IDOK)
        SetParaFormatSelection(dialog.m_pf);
}

void CWordPadView::OnFormatFont()
{
    if (isReadOnly())
        return;
    QFontDialog dialog(textCursor().charFormat().font(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QFont font = dialog.selectedFont();
    CCharFormat change;
    // Color is left out of the mask, so choosing a font keeps the text's colors.
    change.dwMask = CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
    std::strncpy(change.szFaceName, ui::FromQString(font.family()).c_str(),
                 sizeof change.szFaceName - 1);
    // Points become twentieths, rounded to the nearest instead of cut off: 10.5 points are stored
    // as 210.
    change.yHeight = static_cast<std::int32_t>(std::lround(font.pointSizeF() * 20));
    change.dwEffects = (font.bold() ? CFE_BOLD : 0) | (font.italic() ? CFE_ITALIC : 0)
        | (font.underline() ? CFE_UNDERLINE : 0) | (font.strikeOut() ? CFE_STRIKEOUT : 0);
    SetCharFormatSelection(change);
}

void CWordPadView::OnInsertObject()
{
    if (isReadOnly())
        return;
    // The resource handle must be in place before LoadString reads the file filter.
    CSetResourceHandle resources(&quillset::Resources());
    CFileDialogEx dialog(true, nullptr, nullptr, ui::LoadString(18271).c_str(), this);
    if (dialog.DoModal() == IDOK)
        InsertObjectFile(dialog.GetPathName());
}

// Inserts the file as a picture at the cursor and tells whether it did. A read-only view refuses
// silently; a file that is not a usable picture is reported to the user.
bool CWordPadView::InsertObjectFile(const std::string& path)
{
    if (isReadOnly())
        return false;
    const int type = CWordPadDoc::DetectDocType(path.c_str());
    // Types found to be programs or embedded objects are never passed to the image loader; the
    // rest are settled by whether they decode to a non-null image.
    const std::unique_ptr<SECImage> picture =
        type == RD_EXE || type == RD_EMBEDDED ? nullptr : LoadImageFile(path.c_str());
    if (!picture || picture->Image().isNull()) {
        // Only pictures can be shown here; any other file would become an object the
        // user could open or run.
        CWordPadDoc::ReportNotLoadable(path.c_str(), type == RD_EXE ? RD_EXE : RD_EMBEDDED);
        return false;
    }
    QTextCursor cursor = textCursor();
    cursor.insertImage(picture->Image());
    setTextCursor(cursor);
    return true;
}

// One search state for the whole process, so the text and options last typed are offered again in
// other views and after the dialog closes.
CWordPadView::FindState& CWordPadView::FindReplaceState()
{
    static FindState state;
    return state;
}

void CWordPadView::CloseFindReplaceDialog()
{
    OpenFindDialog().Close();
}

// Reuses a dialog when the slot can show one again, and otherwise opens a new one and connects it
// to this view.
void CWordPadView::OnEditFindReplace(bool findOnly)
{
    FindState& state = FindReplaceState();
    if (OpenFindDialog().ShowAgain(findOnly, state, this))
        return;
    // A newly opened dialog starts a new search series from wherever the caret is.
    m_initialSearch = -1;
    // Qt returns paragraph breaks in selected text as U+2029, not as a newline, which is what the
    // test below relies on.
    const QString selected = textCursor().selectedText();
    // A selection within one paragraph is the text to look for.
    const std::string findText =
        !selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator)
            ? ui::FromQString(selected) : state.find;
    CFindReplaceDialog* dialog = OpenFindDialog().Open(findOnly, findText, state, 0, this);
    if (!dialog)
        return;
    // The view is the receiver, so these connections drop when it is destroyed. The captured
    // dialog is also the sender, so it exists whenever the handler runs.
    connect(dialog, &CFindReplaceDialog::FindNextRequested, this, [this, dialog] {
        OnFindNext(dialog->GetFindString(), dialog->SearchDown(), dialog->MatchCase(),
                   dialog->MatchWholeWord());
    });
    connect(dialog, &CFindReplaceDialog::ReplaceRequested, this, [this, dialog] {
        OnReplaceSel(dialog->GetFindString(), dialog->SearchDown(), dialog->MatchCase(),
                     dialog->MatchWholeWord(), dialog->GetReplaceString());
    });
    connect(dialog, &CFindReplaceDialog::ReplaceAllRequested, this, [this, dialog] {
        OnReplaceAll(dialog->GetFindString(), dialog->GetReplaceString(), dialog->MatchCase(),
                     dialog->MatchWholeWord());
    });
}

// Tells whether the selection is itself a match, which decides if OnReplaceSel may replace it.
// Whole-word matching plays no part here, and an empty search text never matches.
bool CWordPadView::SameAsSelected(const QString& text, bool matchCase) const
{
    const QString selected = textCursor().selectedText();
    return !text.isEmpty() && selected.size() == text.size()
        && selected.compare(text, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

// Finds the next match, going round the end of the document once per series. In "cat dog cat" with
// the caret at 4, searching down for "cat" finds 8, then wraps to 0; the third call meets 8 again,
// at or past the starting point, and returns false.
bool CWordPadView::FindText(const std::string& find, bool matchCase, bool wholeWord, bool down)
{
    const QString wanted = ui::ToQString(find);
    if (wanted.isEmpty())
        return false;
    const QTextCursor current = textCursor();
    // A series of searches goes on while the selection is the last match it found.
    if (current.selectionStart() != m_lastFound.first
        || current.selectionEnd() != m_lastFound.second)
        m_initialSearch = -1;
    // A negative value means no series is running. The starting point stays fixed while matches
    // advance, because it is what tells a wrapped search where to stop.
    if (m_initialSearch < 0) {
        m_initialSearch = current.selectionStart();
        m_searchWrapped = false;
    }
    const QTextDocument::FindFlags flags = FindFlagsOf(matchCase, wholeWord, down);
    // Once round, a match on the far side of where the series began was found already.
    const auto seen = [this, down](const QTextCursor& match) {
        return m_searchWrapped && (down ? match.selectionStart() >= m_initialSearch
                                        : match.selectionStart() < m_initialSearch);
    };
    // Down from the selection's end, up from its start: the selected match is not found again.
    QTextCursor from(document());
    from.setPosition(down ? current.selectionEnd() : current.selectionStart());
    QTextCursor found = document()->find(wanted, from, flags);
    if (found.isNull() && !m_searchWrapped) {
        QTextCursor restart(document());
        if (!down)
            restart.movePosition(QTextCursor::End);
        // Set before the second search, so its result is already subject to the check below. A
        // sole match that is still selected is therefore reported as not found instead of being
        // selected again.
        m_searchWrapped = true;
        found = document()->find(wanted, restart, flags);
    }
    // Ending the series here lets a further request begin a new one from the current selection.
    if (found.isNull() || seen(found)) {
        m_initialSearch = -1;
        return false;
    }
    // The next call compares these ends with the selection, so a caret moved by the user in
    // between starts a new series.
    m_lastFound = {found.selectionStart(), found.selectionEnd()};
    setTextCursor(found);
    ensureCursorVisible();
    return true;
}

void CWordPadView::OnTextNotFound(const std::string&)
{
    // OnReplaceAll comes here too, without going through FindText, so the series is ended in this
    // method as well.
    m_initialSearch = -1;
    ui::MessageBeep(0);
    CSetResourceHandle resources(&quillset::Resources());
    ui::MessageBox(this, ui::LoadString(18164).c_str(), nullptr, MB_OK | MB_ICONINFORMATION);
}

// Stores the criteria for later repeats and searches once. Changed criteria end the series, since
// its starting point has meaning only for one text and direction: after turning from down to up,
// the area already covered is no longer the same.
void CWordPadView::OnFindNext(const std::string& find, bool down, bool matchCase, bool wholeWord)
{
    FindState& state = FindReplaceState();
    if (state.find != find || state.down != down || state.matchCase != matchCase
        || state.wholeWord != wholeWord)
        m_initialSearch = -1;
    state.find = find;
    state.down = down;
    state.matchCase = matchCase;
    state.wholeWord = wholeWord;
    if (!FindText(find, matchCase, wholeWord, down))
        OnTextNotFound(find);
}

// Works in two steps: if the selection is not a match, the call only finds one; the next call
// replaces it and moves on. The replacement text is remembered in either case.
void CWordPadView::OnReplaceSel(const std::string& find, bool down, bool matchCase,
                                bool wholeWord, const std::string& replace)
{
    if (isReadOnly())
        return;
    FindState& state = FindReplaceState();
    state.replace = replace;
    if (!SameAsSelected(ui::ToQString(find), matchCase)) {
        OnFindNext(find, down, matchCase, wholeWord);
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.insertText(ui::ToQString(replace));
    // After the insertion the cursor is collapsed behind the new text, so a downward search does
    // not look inside it. The selection also no longer equals the last match, which makes FindText
    // start a new series here.
    setTextCursor(cursor);
    OnFindNext(find, down, matchCase, wholeWord);
}

// Replaces from the start of the document, wherever the caret or selection is, and leaves the
// stored search direction alone.
void CWordPadView::OnReplaceAll(const std::string& find, const std::string& replace,
                                bool matchCase, bool wholeWord)
{
    if (isReadOnly())
        return;
    FindState& state = FindReplaceState();
    state.find = find;
    state.replace = replace;
    state.matchCase = matchCase;
    state.wholeWord = wholeWord;
    const QString wanted = ui::ToQString(find);
    const QString replacement = ui::ToQString(replace);
    // An empty text is turned away before the edit block opens, so no begin is left without its
    // end.
    if (wanted.isEmpty())
        return;
    CWaitCursor wait;
    const QTextDocument::FindFlags flags = FindFlagsOf(matchCase, wholeWord, true);
    // Edit blocks belong to the document, not the cursor, so this one cursor groups the insertions
    // made through the others.
    QTextCursor edit(document());
    edit.beginEditBlock();   // one step to undo
    int replaced = 0;
    for (QTextCursor found = document()->find(wanted, 0, flags); !found.isNull();
         found = document()->find(wanted, found, flags)) {
        // The cursor ends up behind the inserted text and the next search goes on from there, so a
        // replacement containing the search text does not loop: "a" to "aa" turns "aba" into
        // "aabaa" with two replacements.
        found.insertText(replacement);
        ++replaced;
    }
    edit.endEditBlock();
    // The replacements shift positions, so the remembered starting point no longer fits the text.
    m_initialSearch = -1;
    if (!replaced)
        OnTextNotFound(find);
}

// Called by the widget for dropped data as well as for paste, so both follow the same rule.
void CWordPadView::insertFromMimeData(const QMimeData* source)
{
    // Text pastes as plain text; only data without text takes the control's own paste.
    if (source->hasText()) {
        textCursor().insertText(source->text());
        return;
    }
    QTextEdit::insertFromMimeData(source);
}

bool CWordPadView::Print(QPrinter& printer)
{
    // The copy is laid out as a page of the printer's paper at screen resolution inside the
    // view's margins; printing scales each page onto the printer.
    printer.setFullPage(true);
    // Margins and page size are set on a clone, so printing does not alter the open document's
    // layout or undo history.
    const std::unique_ptr<QTextDocument> copy(document()->clone());
    // The full sheet is used, not the printable area, because the view's margins are measured from
    // the paper's edge.
    const QSizeF paper = printer.pageLayout().fullRectPoints().size();   // points
    QTextFrameFormat frame = copy->rootFrame()->frameFormat();
    // Dividing twips by 15 gives units of 1/96 inch: a margin of 1800 becomes 120, or 1.25 inches.
    frame.setLeftMargin(m_rectMargin.left / 15.0);
    frame.setRightMargin(m_rectMargin.right / 15.0);
    frame.setTopMargin(m_rectMargin.top / 15.0);
    frame.setBottomMargin(m_rectMargin.bottom / 15.0);
    copy->rootFrame()->setFrameFormat(frame);
    // A point is 20 twips, so paper of 612 by 792 points becomes 816 by 1056, in the same unit as
    // the margins. With an explicit page size, QTextDocument::print keeps this pagination instead
    // of laying out pages with margins of its own.
    copy->setPageSize(QSizeF(paper.width() * 20 / 15, paper.height() * 20 / 15));
    copy->print(&printer);
    // print returns nothing, so the printer's state afterwards is the only sign of failure.
    return printer.printerState() != QPrinter::Error;
}
