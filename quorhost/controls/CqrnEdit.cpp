// Dragging text out of the edit's selection and dropping text into it.
#include "controls/CqrnEdit.h"

#include "controls/CqrnDropSource.h"

#include <quillset/TextUtilities.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

// Lets text be dragged out of a one-line edit and dropped into it, with every accepted drag turned
// into a copy. Hovering over the selection swaps in the arrow cursor, a press then records
// m_pressPoint, and a move far enough away starts the drag. Drops go through OnDropTextCheck,
// which shows a caret mark, and OnDropTextInsert, which changes the text. RegisterDropTarget has
// to run first, since until then the mouse handlers leave dragging alone.
Qt::DropAction CqrnDropTrgText::OnDragOver(QWidget* window, const QMimeData* data,
                                           Qt::KeyboardModifiers keyState, const QPoint& point)
{
    return COleDropTargetText::OnDragOver(window, data, keyState, point) == Qt::IgnoreAction
               ? Qt::IgnoreAction
               : Qt::CopyAction;
}

void CqrnDropTrgText::OnDragLeave(QWidget* window)
{
    COleDropTargetText::OnDragLeave(window);
    m_edit.HideDropCaret();
}

bool CqrnDropTrgText::OnDrop(QWidget* window, const QMimeData* data, Qt::DropAction effect,
                             const QPoint& point)
{
    const bool dropped = COleDropTargetText::OnDrop(window, data, effect, point);
    // The mark goes whether or not the drop was taken; hiding it twice does no harm.
    m_edit.HideDropCaret();
    return dropped;
}

CqrnEdit::CqrnEdit(QWidget* parent) : CqrnEditColor(parent), m_dropTarget(*this)
{
    // Moves without a pressed button are needed to notice the pointer over the selection.
    setMouseTracking(true);
    // Text is dropped only through the drop target, once it is registered.
    setAcceptDrops(false);
}

CqrnEdit::~CqrnEdit() = default;

void CqrnEdit::RegisterDropTarget()
{
    if (m_registered)
        return;
    m_dropTarget.Register(this);
    m_registered = true;
}

void CqrnEdit::ResetDrag()
{
    m_pressPoint = QPoint();
    m_selectionStart = m_selectionEnd = 0;
    m_mouseSelecting = false;
    // m_savedCursor is only meaningful while the swap flag is set.
    if (m_cursorSwapped) {
        setCursor(m_savedCursor);
        m_cursorSwapped = false;
    }
}

// Needs start below end and room for one rectangle, otherwise it returns 0 and leaves rects
// untouched. The height is centred on the caret: centre 12 and text height 16 give a top of 4.
int CqrnEdit::GetSelectionRects(int start, int end, QRect* rects, int count) const
{
    if (count <= 0 || start >= end)
        return 0;
    // One line: the rectangle from the first character's left edge to the last one's
    // right edge, within the client area, as high as the text.
    const QRect client = rect();
    const int height = fontMetrics().height();
    const QRect caret = cursorRect();
    const int top = caret.center().y() - height / 2;
    const int left = std::max(CharX(start), 0);
    const int right = std::min(CharX(end), client.width());
    rects[0] = QRect(QPoint(left, top), QPoint(right, top + height));
    return 1;
}

bool CqrnEdit::IsPointInSelection(int start, int end, const QPoint& point) const
{
    if (start == end)
        return false;
    QRect rects[10];
    // The ends are put in order first, because GetSelectionRects gives nothing for a reversed
    // range.
    const int filled = GetSelectionRects(std::min(start, end), std::max(start, end), rects, 10);
    for (int i = 0; i < filled; ++i)
        if (rects[i].contains(point))
            return true;
    return false;
}

void CqrnEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_registered) {
        CqrnEditColor::mouseMoveEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    // A press at (40, 10) gives a square from (35, 5) to (45, 15), so a move to x 46 starts the
    // drag and a slight tremble does not.
    const QRect square(m_pressPoint - QPoint(5, 5), m_pressPoint + QPoint(5, 5));
    // The range is frozen while the arrow shows, because the press passed to the base class can
    // clear the selection that StartDrag still needs. With nothing selected both ends are the
    // cursor position.
    if (!m_cursorSwapped) {
        m_selectionStart = hasSelectedText() ? selectionStart() : cursorPosition();
        m_selectionEnd = m_selectionStart + static_cast<int>(selectedText().size());
    }
    if (m_cursorSwapped && (event->buttons() & Qt::LeftButton) && !m_pressPoint.isNull()
        && !square.contains(point) && !m_mouseSelecting) {
        StartDrag(point);
        return;
    }
    if (IsPointInSelection(m_selectionStart, m_selectionEnd, point) && !m_mouseSelecting) {
        if (!m_cursorSwapped) {
            m_savedCursor = cursor();
            setCursor(Qt::ArrowCursor);
            m_cursorSwapped = true;
        }
        // The base class doesn't see this move, as it would extend a selection while the button is
        // held.
        return;
    }
    if (m_cursorSwapped) {
        setCursor(m_savedCursor);
        m_cursorSwapped = false;
    }
    CqrnEditColor::mouseMoveEvent(event);
}

void CqrnEdit::StartDrag(const QPoint& point)
{
    const int start = m_selectionStart;
    const int end = m_selectionEnd;
    // Moving the cursor also removes the selection, so the picture is grabbed without the
    // highlight.
    setCursorPosition(end);
    auto data = std::make_unique<QMimeData>();
    SetOleText(*data, DraggedText(start, end));
    CqrnDropSource source;
    QRect rects[10];
    const int filled = GetSelectionRects(start, end, rects, 10);
    for (int i = 0; i < filled; ++i)
        if (!rects[i].isEmpty())
            source.SetDragImage(point, rects[i].adjusted(1, 1, -1, -1), this, parentWidget());
    source.DoDragDrop(std::move(data), Qt::CopyAction, this);
    source.EndDragImage();
    // The drag has taken over the mouse by now, so the press point and the arrow are cleared here
    // and not left to a release event.
    ResetDrag();
}

std::string CqrnEdit::DraggedText(int start, int end) const
{
    return ui::FromQString(text().mid(start, end - start));
}

void CqrnEdit::mousePressEvent(QMouseEvent* event)
{
    if (m_registered && event->button() == Qt::LeftButton) {
        // The arrow means the pointer is on selected text, so this press may become a drag; any
        // other press begins a selection, which blocks dragging until the release.
        if (m_cursorSwapped) {
            m_pressPoint = event->position().toPoint();
        } else {
            ResetDrag();
            // Set after ResetDrag, which clears this flag.
            m_mouseSelecting = true;
        }
    }
    CqrnEditColor::mousePressEvent(event);
}

void CqrnEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pressPoint.isNull())
        m_mouseSelecting = false;
    CqrnEditColor::mouseReleaseEvent(event);
}

void CqrnEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    CqrnEditColor::mouseDoubleClickEvent(event);
    // Comes after the base class, whose own double-click selection would otherwise replace it.
    selectAll();
}

// Here 1 refuses the drop and 0 accepts it, the reverse of OnDropTextInsert, where 1 means
// inserted.
int CqrnEdit::OnDropTextCheck(const QPoint& point, const char*)
{
    if (isReadOnly() || hasFocus())
        return 1;
    const int position = cursorPositionAt(point);
    if (position != m_dropCaret) {
        m_dropCaret = position;
        update();
    }
    return 0;
}

int CqrnEdit::OnDropTextInsert(const QPoint& point, const char* text)
{
    if (isReadOnly() || hasFocus() || !text)
        return 0;
    std::string dropped(text);
    if (dropped.size() > DropLimit)
        dropped.resize(DropLimit);
    // Clamped to the text's length, since QString::insert fills a gap beyond the end with spaces.
    const int position = std::min(cursorPositionAt(point), static_cast<int>(this->text().size()));
    HideDropCaret();
    const int caret = InsertDropped(position, dropped);
    // As after typing: the owner hears of the change.
    emit textEdited(this->text());
    ResetDrag();
    if (QWidget* focused = QApplication::focusWidget(); focused && focused != this)
        focused->clearFocus();
    setFocus(Qt::OtherFocusReason);
    // setText moved the cursor, so it is put back at the place of the drop.
    setCursorPosition(caret);
    return 1;
}

// Returns the insertion position, which leaves the caret before the new text: "cd" dropped at 2
// into "abef" gives "abcdef" and 2.
int CqrnEdit::InsertDropped(int position, const std::string& text)
{
    QString content = this->text();
    content.insert(position, ui::ToQString(text));
    setText(content);
    return position;
}

void CqrnEdit::HideDropCaret()
{
    // A negative position means no mark, so no repaint is asked for.
    if (m_dropCaret < 0)
        return;
    m_dropCaret = -1;
    update();
}

void CqrnEdit::paintEvent(QPaintEvent* event)
{
    // The base class paints first, so that the two-pixel mark lies on top of the text.
    CqrnEditColor::paintEvent(event);
    if (m_dropCaret < 0)
        return;
    QPainter painter(this);
    painter.fillRect(QRect(CharX(m_dropCaret), 0, 2, height()), palette().color(QPalette::Text));
}
