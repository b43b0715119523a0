// Text drops on Qt's drag and drop.
#include "quorkit/COleDropTargetText.h"

#include <ui/QtText.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>
#include <QWidget>

namespace {

// Null or any other kind of widget counts as writable, because each qobject_cast then gives null.
// The two multi-line edits need separate tests, as neither Qt class derives from the other.
bool IsReadOnlyEdit(const QWidget* window)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(window))
        return edit->isReadOnly();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(window))
        return edit->isReadOnly();
    if (const auto* edit = qobject_cast<const QTextEdit*>(window))
        return edit->isReadOnly();
    return false;
}

// Moves the keyboard focus to `window`.
void FocusOn(QWidget* window)
{
    // Clearing first lets the old widget handle its loss of focus before `window` gains it. It is
    // skipped when `window` already has the focus, which spares it a needless focus-out and
    // focus-in.
    if (QWidget* focused = QApplication::focusWidget(); focused && focused != window)
        focused->clearFocus();
    window->setFocus(Qt::OtherFocusReason);
}

// Inserts into a multi-line edit at the point; the caret goes to the insertion place.
template <class Edit>
void InsertIntoTextEdit(Edit* edit, const QString& dropped, const QPoint& point)
{
    const int length = static_cast<int>(edit->toPlainText().size());
    // The clamp keeps the position inside the text, since QTextCursor::setPosition refuses one
    // beyond the end. With 5 characters the range is 0 to 5, where 5 appends.
    const int position = std::min(edit->cursorForPosition(point).position(), length);
    // A separate cursor on the document edits the text without first moving the caret the user
    // sees.
    QTextCursor cursor(edit->document());
    cursor.setPosition(position);
    cursor.insertText(dropped);
    FocusOn(edit);
    // insertText leaves the cursor behind the new text, so it is moved back: "abc" dropped at 4
    // ends at 7, and the caret is set to 4.
    cursor.setPosition(position);
    edit->setTextCursor(cursor);
    edit->ensureCursorVisible();
}

}

CDropTextCheck::~CDropTextCheck() = default;
CDropTextInsert::~CDropTextInsert() = default;

COleDropTargetText::COleDropTargetText() = default;

COleDropTargetText::~COleDropTargetText()
{
    // The window stops accepting drops once this object can no longer answer them.
    Revoke();
}

bool COleDropTargetText::Register(QWidget* window)
{
    // One object serves one window at a time: a second call fails until Revoke clears m_window.
    if (!window || m_window)
        return false;
    m_window = window;
    // A scrolling window (a multi-line edit) gets its mouse and drag events on its viewport.
    auto* scrolling = qobject_cast<QAbstractScrollArea*>(window);
    // Drag positions then arrive in viewport coordinates, which is what cursorForPosition expects
    // in InsertIntoTextEdit.
    m_eventSource = scrolling ? scrolling->viewport() : window;
    // Qt delivers drag events only to widgets that accept drops; the filter then sees them before
    // the widget's own handlers do.
    m_eventSource->setAcceptDrops(true);
    m_eventSource->installEventFilter(this);
    return true;
}

// Undoes Register and frees the object for another window. Calling it with nothing registered, or
// twice, does no harm.
void COleDropTargetText::Revoke()
{
    if (m_eventSource) {
        m_eventSource->removeEventFilter(this);
        m_eventSource->setAcceptDrops(false);
    }
    m_window = nullptr;
    m_eventSource = nullptr;
}

// Gives the text up to its first zero character, so "ab\0cd" yields "ab" and a text that starts
// with a zero counts as none. On failure `text` keeps its old content.
bool COleDropTargetText::ReadTextData(std::string& text, const QMimeData* data)
{
    if (!data || !data->hasText())
        return false;
    std::string read = ui::FromQString(data->text());
    if (const std::size_t zero = read.find('\0'); zero != std::string::npos)
        read.resize(zero);
    if (read.empty())
        return false;
    text = std::move(read);
    return true;
}

Qt::DropAction COleDropTargetText::CheckText(QWidget* window, const QMimeData* data,
                                             Qt::KeyboardModifiers keyState,
                                             const QPoint& point)
{
    std::string text;
    if (!ReadTextData(text, data))
        return Qt::IgnoreAction;
    // The check is an optional interface that a widget class may also derive from, hence
    // dynamic_cast across to it. A nonzero answer vetoes the drop at this point.
    if (auto* check = dynamic_cast<CDropTextCheck*>(window))
        if (check->OnDropTextCheck(point, text.c_str()) != 0)
            return Qt::IgnoreAction;
    return keyState & Qt::ShiftModifier ? Qt::MoveAction : Qt::CopyAction;
}

Qt::DropAction COleDropTargetText::OnDragEnter(QWidget* window, const QMimeData* data,
                                               Qt::KeyboardModifiers keyState,
                                               const QPoint& point)
{
    if (IsReadOnlyEdit(window) || !data || !data->hasText())
        return Qt::IgnoreAction;
    return CheckText(window, data, keyState, point);
}

Qt::DropAction COleDropTargetText::OnDragOver(QWidget* window, const QMimeData* data,
                                              Qt::KeyboardModifiers keyState,
                                              const QPoint& point)
{
    if (!data || !data->hasText())
        return Qt::IgnoreAction;
    return CheckText(window, data, keyState, point);
}

// Tries the targets from the most specific to the most general: the window's own handler, a line
// edit, the multi-line edits, then any other widget. The drop action is not looked at, so the text
// goes in the same way for a copy and a move.
bool COleDropTargetText::OnDrop(QWidget* window, const QMimeData* data, Qt::DropAction,
                                const QPoint& point)
{
    if (IsReadOnlyEdit(window) || !data || !data->hasText())
        return false;
    std::string text;
    if (!ReadTextData(text, data))
        return false;
    // A window with its own handler takes over the whole drop: its answer is the result and
    // nothing more is inserted here.
    if (auto* insert = dynamic_cast<CDropTextInsert*>(window))
        return insert->OnDropTextInsert(point, text.c_str()) != 0;
    const QString dropped = ui::ToQString(text);
    if (auto* edit = qobject_cast<QLineEdit*>(window)) {
        QString content = edit->text();
        // For "hello" with "XY" dropped at 2 the content becomes "heXYllo" and the caret ends at
        // 2, before the new text.
        const int position =
            std::min(edit->cursorPositionAt(point), static_cast<int>(content.size()));
        content.insert(position, dropped);
        edit->setText(content);   // textChanged tells the owner, as a change notice would
        FocusOn(edit);
        edit->deselect();
        // This must follow setText, which moves the caret to the end of the new content.
        edit->setCursorPosition(position);
        return true;
    }
    if (auto* edit = qobject_cast<QPlainTextEdit*>(window)) {
        InsertIntoTextEdit(edit, dropped, point);
        return true;
    }
    if (auto* edit = qobject_cast<QTextEdit*>(window)) {
        InsertIntoTextEdit(edit, dropped, point);
        return true;
    }
    // Any other window: the text becomes its text (a button's caption, a label's text),
    // or its title when it has no text.
    const QMetaObject* meta = window->metaObject();
    // setProperty with an undeclared name would only add a dynamic property that shows nowhere, so
    // the property is looked up first; indexOfProperty gives -1 when there is none.
    const int index = meta->indexOfProperty("text");
    if (index >= 0 && meta->property(index).isWritable())
        window->setProperty("text", dropped);
    else
        window->setWindowTitle(dropped);
    return true;
}

void COleDropTargetText::OnDragLeave(QWidget*) {}

// Turns Qt's drag events on the registered widget into the four On... calls. Returning true keeps
// the widget's built-in drag handling from running as well; other events pass on.
bool COleDropTargetText::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_window || watched != m_eventSource)
        return QObject::eventFilter(watched, event);
    QWidget* window = m_window;
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* enter = static_cast<QDragEnterEvent*>(event);
        const Qt::DropAction effect = OnDragEnter(window, enter->mimeData(),
                                                  enter->modifiers(),
                                                  enter->position().toPoint());
        // Accepted even when refused here, so that the window is asked again on every
        // move, where the answer may change.
        enter->setDropAction(effect);
        enter->accept();
        return true;
    }
    case QEvent::DragMove: {
        auto* move = static_cast<QDragMoveEvent*>(event);
        const Qt::DropAction effect = OnDragOver(window, move->mimeData(), move->modifiers(),
                                                 move->position().toPoint());
        // The answer holds for this position and these modifiers, so pressing Shift during the
        // drag can change a copy into a move.
        move->setDropAction(effect);
        if (effect == Qt::IgnoreAction)
            move->ignore();
        else
            move->accept();
        return true;
    }
    case QEvent::DragLeave:
        OnDragLeave(window);
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (OnDrop(window, drop->mimeData(), drop->dropAction(), drop->position().toPoint()))
            drop->accept();
        else
            drop->ignore();
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
