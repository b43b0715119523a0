// The Scintilla view of a code editor.
#include "EditSurface_p.h"

#include "ModelEngine_p.h"
#include "quillset/CRookEditController.h"
#include "quillset/SECEdit.h"
#include "quillset/SECEditLangConfig.h"
#include "quillset/TextUtilities.h"

#include <text/Cp1251.h>
#include <ui/QtText.h>

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace quillset::detail {

// The view shares its Scintilla document with the model's engine, so an edit made through either
// is seen by both. The lexer is a child of this widget and is made before the body runs, because
// ApplyLanguage at the end already uses it.
EditSurface::EditSurface(SECEdit& model, QWidget* parent)
    : QsciScintilla(parent), m_model(model), m_lexer(new LanguageLexer(this))
{
    PrepareEditor(*this);
    setDocument(model.Engine().Editor().document());
    setMarginWidth(1, 16);
    setMarginSensitivity(1, false);
    // Flag 0 ends a printed page (an ellipse in the gutter), flag 1 is the bookmark.
    // The gutter shows the bookmark; a window that shows the page break (flag 0) or other
    // flags draws them itself through its mark painter.
    markerDefine(QsciScintilla::RightArrow, SECEditController::BookmarkFlag);
    setMarkerBackgroundColor(QColor(0, 96, 192), SECEditController::BookmarkFlag);
    // The mask lets just the bookmark marker show in this margin; each bit stands for one marker
    // number.
    setMarginMarkerMask(1, 1 << SECEditController::BookmarkFlag);
    setBraceMatching(QsciScintilla::NoBraceMatch);
    setCaretLineVisible(false);
    // With `this` as context the connection ends with the view, so the model may outlive it. The
    // call after it covers the language that was set before the view existed.
    QObject::connect(&model, &SECEdit::LanguageApplied, this, [this] { ApplyLanguage(); });
    ApplyLanguage();
}

EditSurface::~EditSurface() = default;

// Brings the lexer and the view's options in line with the model. With syntax colouring off the
// language counts as absent, so its tab, whitespace and virtual-space settings are off too.
void EditSurface::ApplyLanguage()
{
    const SECEditLangConfig* language = m_model.GetSyntaxColoring() ? m_model.GetLangPtr()
                                                                    : nullptr;
    m_lexer->SetLanguage(language);
    // The lexer object is the same one each time. Detaching it first makes Scintilla attach it
    // afresh and take over the changed styles.
    setLexer(nullptr);
    setLexer(m_lexer);
    setTabWidth(m_model.GetTabSize());
    setIndentationsUseTabs(!(language && language->m_replaceTabs));
    setWhitespaceVisibility(language && language->m_showWhitespace ? WsVisible : WsInvisible);
    // Column selections may always reach past line ends. The plain caret may do so just when the
    // language allows it, which is what gives GetCaret its virtual columns.
    SendScintilla(SCI_SETVIRTUALSPACEOPTIONS,
                  SCVS_RECTANGULARSELECTION
                      | (language && language->m_virtualWhitespace ? SCVS_USERACCESSIBLE : 0));
    // The group index is checked against the list before use. A colour marked automatic isn't set,
    // so the view keeps the one it has.
    if (language && language->m_selectionGroup < language->Groups().size()) {
        const SECEditColorGroup& g = language->Groups()[language->m_selectionGroup];
        if (!g.foregroundAutomatic)
            setSelectionForegroundColor(
                QColor(GetRValue(g.foreground), GetGValue(g.foreground), GetBValue(g.foreground)));
        if (!g.backgroundAutomatic)
            setSelectionBackgroundColor(
                QColor(GetRValue(g.background), GetGValue(g.background), GetBValue(g.background)));
    }
    setOverwriteMode(m_model.GetOverStrike());
}

// Takes UTF-8 and returns a new object that the caller owns. A column gets a second entry in code
// page 1251, and its presence is what fromMimeData later recognises a block by.
QMimeData* EditSurface::toMimeData(const QByteArray& text, bool rectangular) const
{
    auto* data = new QMimeData;
    data->setText(QString::fromUtf8(text));
    if (rectangular)
        data->setData(QString::fromLatin1(ColumnSelectMime),
                      QByteArray::fromStdString(text::Utf8ToCp1251(text.toStdString())));
    return data;
}

// The formats are tried in order and the first that can be read is used. The text passes through
// code page 1251 and is handed to Scintilla as UTF-8; if none can be read, it is empty.
QByteArray EditSurface::fromMimeData(const QMimeData* source, bool& rectangular) const
{
    std::string cp1251;
    int isColumn = 0;
    rectangular = false;
    for (int format : {CF_UNICODETEXT, CF_TEXT, CF_OEMTEXT})
        if (GetOleText(source, cp1251, format))
            break;
    isColumn = source && source->hasFormat(QString::fromLatin1(ColumnSelectMime));
    rectangular = isColumn != 0;
    return QByteArray::fromStdString(text::Cp1251ToUtf8(cp1251));
}

bool EditSurface::canInsertFromMimeData(const QMimeData* source) const
{
    return source && (source->hasText() || HasFormat(source, CF_TEXT)
                      || HasFormat(source, CF_OEMTEXT));
}

// The marks are drawn after Scintilla has painted, or it would cover them. Without a painter
// function the normal picture stays.
void EditSurface::paintEvent(QPaintEvent* event)
{
    QsciScintilla::paintEvent(event);
    if (!m_markPainter)
        return;
    QPainter painter(viewport());
    const int left = marginWidth(0);
    const int width = marginWidth(1);
    const int first = firstVisibleLine();
    // One line is added for a line partly visible at the bottom, and the count of lines limits the
    // range in a short text.
    const int last = std::min(first + static_cast<int>(SendScintilla(SCI_LINESONSCREEN)) + 1,
                              lines());
    for (int display = first; display < last; ++display) {
        // The loop runs over display lines, while the painter function wants the line of the text;
        // the two differ once lines are folded or wrapped.
        const int line = static_cast<int>(
            SendScintilla(SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(display)));
        const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        const int top = static_cast<int>(SendScintilla(SCI_POINTYFROMPOSITION, 0UL, start));
        const int height = static_cast<int>(
            SendScintilla(SCI_TEXTHEIGHT, static_cast<unsigned long>(line)));
        // Saving and restoring keeps pens, brushes or clipping set for one mark from affecting the
        // next.
        painter.save();
        m_markPainter(line, painter, QRect(left, top, width, height));
        painter.restore();
    }
}

// The controller sees the key first, and Scintilla gets just what it leaves.
void EditSurface::keyPressEvent(QKeyEvent* event)
{
    if (m_controller && m_controller->PreTranslateMessage(*event))
        return;
    QsciScintilla::keyPressEvent(event);
}

void EditSurface::wheelEvent(QWheelEvent* event)
{
    if (m_controller && m_controller->OnMouseWell(*event))
        return;
    QsciScintilla::wheelEvent(event);
}

void EditSurface::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_controller
        && m_controller->OnLButtonDblClk(event->modifiers(), event->position().toPoint())) {
        event->accept();
        return;
    }
    QsciScintilla::mouseDoubleClickEvent(event);
}

// A menu filled by the controller replaces Scintilla's own. It lives on the stack, which works
// because exec returns after the menu has closed.
void EditSurface::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu popup(this);
    if (m_controller && m_controller->ExtendContextMenu(popup)) {
        popup.exec(event->globalPos());
        return;
    }
    QsciScintilla::contextMenuEvent(event);
}

// Files are accepted as a copy, so the source isn't led to remove them. Qt asks again during
// movement, so dragMoveEvent makes the same decision.
void EditSurface::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_controller && m_controller->IsFileFormatAvailable(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    QsciScintilla::dragEnterEvent(event);
}

void EditSurface::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_controller && m_controller->IsFileFormatAvailable(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    QsciScintilla::dragMoveEvent(event);
}

void EditSurface::dropEvent(QDropEvent* event)
{
    // A file list is settled here whether or not it is taken; passing it on could put the file
    // names into the text.
    if (HasFormat(event->mimeData(), CF_HDROP)) {
        const bool taken = m_controller && m_controller->OnDropFiles(*event->mimeData());
        if (taken)
            event->acceptProposedAction();
        else
            event->ignore();
        return;
    }
    if (isReadOnly()) {
        event->ignore();
        return;
    }
    // Scintilla moves a block inside its own text by character positions, so the drop
    // point is taken before the block is removed and a move lands where it was dropped.
    m_model.SetUndoGroup(true);
    QsciScintilla::dropEvent(event);
    // A move within the text is a removal and an insertion, and the group makes them one undo
    // step. It has to be closed after the base call.
    m_model.SetUndoGroup(false);
}

}
