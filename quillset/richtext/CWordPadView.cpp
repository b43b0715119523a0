// The rich-text view on QTextEdit.
#include "quillset/CWordPadView.h"

#include "QuillsetResources_p.h"
#include "quillset/MenuFunctions.h"
#include "quillset/RichTextDialogs.h"

#include <text/Format.h>
#include <ui/CommandRouter.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QGuiApplication>
#include <QMimeData>
#include <QPrinter>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>

#include <cmath>
#include <cstring>

namespace {

constexpr std::uint32_t IdBold = 18363, IdItalic = 18364, IdUnderline = 18366;
constexpr std::uint32_t IdAlignLeft = 18367, IdAlignCenter = 18368, IdAlignRight = 18369;
constexpr std::uint32_t IdBullet = 18323, IdColorDefault = 18356;
constexpr std::uint32_t IdPageSetup = 18320, IdFormatParagraph = 18328;
constexpr std::uint32_t IdWrapNone = 32791;
constexpr std::uint32_t IdPaste = 57637;
constexpr std::uint32_t PositionPane = 18400;

QTextCharFormat QtFormatOf(const CCharFormat& record)
{
    QTextCharFormat format;
    format.setFontFamilies({ui::ToQString(record.szFaceName)});
    format.setFontPointSize(record.yHeight / 20.0);
    format.setFontWeight(record.dwEffects & CFE_BOLD ? QFont::Bold : QFont::Normal);
    format.setFontItalic(record.dwEffects & CFE_ITALIC);
    format.setFontUnderline(record.dwEffects & CFE_UNDERLINE);
    format.setFontStrikeOut(record.dwEffects & CFE_STRIKEOUT);
    return format;
}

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

int MarginToPageSetupUnits(int twips, bool metric)
{
    const int perInch = metric ? 2540 : 1000;
    return RoundToTen(static_cast<int>(static_cast<long long>(twips) * perInch / 1440));
}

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
    connect(this, &QTextEdit::cursorPositionChanged, this, &CWordPadView::SelectionFormatChanged);
    connect(this, &QTextEdit::currentCharFormatChanged, this,
            &CWordPadView::SelectionFormatChanged);
    connect(&quillset::RtfPrinters(), &quillset::RtfPrinterNotifier::PrinterChanged, this,
            [this] { ApplyWrap(); });
}

CWordPadView::~CWordPadView() = default;

ui::CommandRouter& CWordPadView::Router()
{
    return *m_router;
}

void CWordPadView::GetDefaultFont(CCharFormat& format, std::uint32_t faceStringId)
{
    format = CCharFormat();
    format.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED
        | CFM_LINK | CFM_SIZE | CFM_COLOR | CFM_OFFSET;
    format.dwEffects = CFE_AUTOCOLOR;
    format.yHeight = 200;
    CSetResourceHandle resources(&quillset::Resources());
    const std::string face = ui::LoadString(faceStringId);
    std::strncpy(format.szFaceName, face.c_str(), sizeof format.szFaceName - 1);
    format.dwMask |= CFM_FACE;
}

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
    document()->clearUndoRedoStacks();
    document()->setModified(false);
}

bool CWordPadView::IsFormatText() const
{
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()
                || it.fragment().charFormat().objectType() != QTextFormat::NoObject)
                return false;   // a picture or an embedded object is never plain text
    CCharFormat chars = quillset::SelectionCharFormat(all);
    CCharFormat plain = m_defTextCharFormat;
    // The character set is not compared, and the faces only as the defaults name them.
    const std::uint32_t compared = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT
        | CFM_SIZE | CFM_COLOR | CFM_FACE;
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
    m_wordWrap = std::clamp(mode, 0, 2);
}

void CWordPadView::WrapChanged()
{
    ApplyWrap();
}

void CWordPadView::ApplyWrap()
{
    switch (m_wordWrap) {
    case 0:
        setLineWrapMode(QTextEdit::NoWrap);
        break;
    case 2: {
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
    QTextCursor cursor = textCursor();
    quillset::ApplyParaFormat(cursor, format);
    emit SelectionFormatChanged();
}

std::string CWordPadView::PositionText() const
{
    const QTextCursor cursor = textCursor();
    CSetResourceHandle resources(&quillset::Resources());
    const std::string format = ui::LoadString(18401);
    return text::Format(format.c_str(), static_cast<long>(cursor.blockNumber() + 1),
                        static_cast<long>(cursor.positionInBlock()));
}

void CWordPadView::MakeCommands()
{
    ui::CommandRouter& r = *m_router;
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
    const auto checked = [this](std::uint32_t mask, std::uint32_t effect) {
        return [this, mask, effect](CCmdUI& state) {
            const CCharFormat current = GetCharFormatSelection();
            state.Enable(!isReadOnly());
            state.SetCheck(!(current.dwMask & mask) ? 2 : (current.dwEffects & effect) ? 1 : 0);
        };
    };
    r.OnCommand(IdBold, [toggle] { toggle(CFM_BOLD, CFE_BOLD); });
    r.OnUpdate(IdBold, checked(CFM_BOLD, CFE_BOLD));
    r.OnCommand(IdItalic, [toggle] { toggle(CFM_ITALIC, CFE_ITALIC); });
    r.OnUpdate(IdItalic, checked(CFM_ITALIC, CFE_ITALIC));
    r.OnCommand(IdUnderline, [toggle] { toggle(CFM_UNDERLINE, CFE_UNDERLINE); });
    r.OnUpdate(IdUnderline, checked(CFM_UNDERLINE, CFE_UNDERLINE));

    const std::pair<std::uint32_t, std::uint16_t> alignments[] = {
        {IdAlignLeft, PFA_LEFT}, {IdAlignCenter, PFA_CENTER}, {IdAlignRight, PFA_RIGHT}};
    for (const auto& [id, alignment] : alignments) {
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
            state.SetRadio((current.dwMask & PFM_ALIGNMENT) && current.wAlignment == alignment);
        });
    }
    r.OnCommand(IdBullet, [this] {
        if (isReadOnly())
            return;
        const CParaFormat current = GetParaFormatSelection();
        CParaFormat change;
        change.dwMask = PFM_NUMBERING;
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
}

void CWordPadView::OnFormatParagraph()
{
    if (isReadOnly())
        return;
    CFormatParaDlg dialog(GetParaFormatSelection(), this);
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
    m_rectMargin = {dialog.m_nLeftMargin, dialog.m_nTopMargin, dialog.m_nRightMargin,
                    dialog.m_nBottomMargin};
    quillset::RtfOptions().pageMargins = m_rectMargin;
    NotifyPrinterChanged(0);
}

void CWordPadView::OnEditPaste()
{
    if (isReadOnly())
        return;
    paste();
}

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
    const std::unique_ptr<QTextDocument> copy(document()->clone());
    const QSizeF paper = printer.pageLayout().fullRectPoints().size();   // points
    QTextFrameFormat frame = copy->rootFrame()->frameFormat();
    frame.setLeftMargin(m_rectMargin.left / 15.0);
    frame.setRightMargin(m_rectMargin.right / 15.0);
    frame.setTopMargin(m_rectMargin.top / 15.0);
    frame.setBottomMargin(m_rectMargin.bottom / 15.0);
    copy->rootFrame()->setFrameFormat(frame);
    copy->setPageSize(QSizeF(paper.width() * 20 / 15, paper.height() * 20 / 15));
    copy->print(&printer);
    return printer.printerState() != QPrinter::Error;
}
