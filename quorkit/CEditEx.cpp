// The masked edit's window side on QLineEdit: its keys, mouse, focus, edit commands,
// clipboard, drag and drop, colours and pinned rectangle.
#include "quorkit/CEditEx.h"

#include <ui/CDialog.h>
#include <ui/CommandIds.h>
#include <ui/DialogTemplate.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>
#include <ui/WindowStyles.h>

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include <climits>
#include <cstring>

namespace {

// Stands for the character that Backspace types. OnChar drops it on the swallow flag before it
// looks at the value.
constexpr int CharacterSwallowedAfterBackspace = '\b';

QWidget* MakeEditEx(QWidget& parent, const ui::DialogControl& control)
{
    auto* edit = new CEditEx(&parent);
    std::uint32_t style = 0;
    if (control.style.contains(QStringLiteral("uppercase")))
        style |= ES_UPPERCASE;
    if (control.style.contains(QStringLiteral("lowercase")))
        style |= ES_LOWERCASE;
    if (control.style.contains(QStringLiteral("readonly")))
        style |= ES_READONLY;
    // The styles go through ModifyStyle so that read-only reaches the line edit as well as the
    // model.
    edit->ModifyStyle(0, style);
    return edit;
}

// Templates name the control by its class, as the window system's templates do.
const bool registered = ui::RegisterControlClass(QStringLiteral("CEditEx"), MakeEditEx);

// The clipboard's text up to its first zero, in code page 1251.
std::string ClipboardText()
{
    std::string text = ui::FromQString(QGuiApplication::clipboard()->text());
    if (const std::size_t zero = text.find('\0'); zero != std::string::npos)
        text.resize(zero);
    return text;
}

bool ClipboardHasText()
{
    // A null mimeData() counts as no text.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

}

// m_strMask decides how the control works. While it is empty, typing, pasting and the menu are
// left to QLineEdit. With a mask, typing and deleting change m_strRawText first and UpdateDisplay
// follows, so ways in which QLineEdit would change its text by itself have to be closed or led
// through the mask.
CEditEx::CEditEx(QWidget* parent)
    : QLineEdit(parent),
      m_textColor(GetSysColor(COLOR_WINDOWTEXT)),
      m_bkColor(GetSysColor(COLOR_WINDOW)),
      m_disabledBkColor(GetSysColor(COLOR_INACTIVEBORDER))
{
    // Until EnableDragDrop the control takes no drops, its own target's or Qt's.
    setAcceptDrops(false);
    ApplyColors();
}

CEditEx::~CEditEx() = default;

// Puts in all three colours together, as each setter stores its own and calls this again. The
// disabled state gets a background only; its text colour stays that of the palette.
void CEditEx::ApplyColors()
{
    QPalette colors = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colors.setColor(group, QPalette::Text, ui::ToQColor(m_textColor));
        colors.setColor(group, QPalette::Base, ui::ToQColor(m_bkColor));
    }
    colors.setColor(QPalette::Disabled, QPalette::Base, ui::ToQColor(m_disabledBkColor));
    setPalette(colors);
}

void CEditEx::SetBkColor(COLORREF color)
{
    m_bkColor = color;
    ApplyColors();
}

void CEditEx::SetDisabledBkColor(COLORREF color)
{
    m_disabledBkColor = color;
    ApplyColors();
}

void CEditEx::SetTextColor(COLORREF color)
{
    m_textColor = color;
    ApplyColors();
}

// Replaces the whole old table. An empty one turns the accelerators off and returns false.
bool CEditEx::SetNewAccelerator(std::vector<ui::Accelerator> table)
{
    m_accelerators = std::move(table);
    return !m_accelerators.empty();
}

// Once the target is registered a second call does nothing. After a failed Register the flag stays
// false, so a later call tries again.
void CEditEx::EnableDragDrop()
{
    if (m_bDragDropEnabled)
        return;
    m_bDragDropEnabled = m_dropTarget.Register(this);
}

// Only stores the rectangle: moveEvent and resizeEvent pull the control back to it at the next
// change of place or size. An empty rectangle lets the control move freely.
void CEditEx::SetNewPos(const QRect& rect)
{
    m_fixedRect = rect;
}

// The read-only bit is taken from the line edit, so it is right even after a direct setReadOnly;
// the other bits come from the model.
std::uint32_t CEditEx::GetStyle() const
{
    return (CEditExModel::GetStyle() & ~ES_READONLY) | (isReadOnly() ? ES_READONLY : 0);
}

void CEditEx::ModifyStyle(std::uint32_t remove, std::uint32_t add)
{
    CEditExModel::ModifyStyle(remove, add);
    // Removal comes first, so a read-only bit given in both arguments leaves the line edit
    // read-only.
    if (remove & ES_READONLY)
        setReadOnly(false);
    if (add & ES_READONLY)
        setReadOnly(true);
}

std::string CEditEx::GetWindowText() const
{
    return ui::FromQString(text());
}

void CEditEx::SetWindowText(const std::string& text)
{
    setText(ui::ToQString(text));
    // Setting an edit's text puts its caret at the start, as the window system does.
    setCursorPosition(0);
}

void CEditEx::SetModify(bool modified)
{
    setModified(modified);
}

void CEditEx::LimitText(std::uint32_t limit)
{
    // setMaxLength takes an int, so a larger limit is cut to INT_MAX and cannot turn negative.
    setMaxLength(limit > INT_MAX ? INT_MAX : static_cast<int>(limit));
}

// Without a selection both values are the caret, so callers read start == end as no selection.
void CEditEx::GetSel(int& start, int& end) const
{
    if (hasSelectedText()) {
        start = selectionStart();
        end = selectionEnd();
    } else {
        start = end = cursorPosition();
    }
}

// A negative start only drops the selection; a negative or too large end means the end of the
// text. In a text of 5 characters (0, -1) selects all, (4, 2) selects from 2 to 4, and (9, 9) puts
// the caret at 5.
void CEditEx::SetSel(int start, int end)
{
    if (start < 0) {
        deselect();
        return;
    }
    const int length = static_cast<int>(text().size());
    if (end < 0 || end > length)
        end = length;
    start = std::min(start, length);
    if (start > end)
        std::swap(start, end);
    deselect();
    if (start == end)
        setCursorPosition(start);
    else
        setSelection(start, end - start);
}

// Runs the first entry that matches the key. A match counts as handled even when OnCommand does
// not know the command, so the key goes no further.
bool CEditEx::TranslateAccelerator(const QKeyEvent& event)
{
    if (m_accelerators.empty())
        return false;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    std::uint8_t held = 0;
    if (modifiers & Qt::ShiftModifier)
        held |= FSHIFT;
    if (modifiers & Qt::ControlModifier)
        held |= FCONTROL;
    if (modifiers & Qt::AltModifier)
        held |= FALT;
    const std::uint16_t key = ui::VirtualKeyOf(event.key(), modifiers);
    const std::string typed = ui::FromQString(event.text());
    constexpr std::uint8_t Modifiers = FSHIFT | FCONTROL | FALT;
    for (const ui::Accelerator& entry : m_accelerators) {
        // A virtual-key entry wants exactly the held modifiers: one for Ctrl+C does not answer
        // Ctrl+Shift+C. A character entry leaves Shift out of the comparison, since the typed
        // character already shows it.
        if (entry.flags & FVIRTKEY) {
            if (key == 0 || entry.key != key || (entry.flags & Modifiers) != held)
                continue;
        } else if (typed.size() != 1 || static_cast<unsigned char>(typed[0]) != entry.key
                   || (entry.flags & (FCONTROL | FALT)) != (held & (FCONTROL | FALT))) {
            continue;
        }
        OnCommand(entry.command);
        return true;
    }
    return false;
}

bool CEditEx::OnCommand(std::uint32_t id)
{
    switch (id) {
    case ID_EDIT_SELECT_ALL: OnEditSelectAll(); return true;
    case ID_EDIT_COPY: OnEditCopy(); return true;
    case ID_EDIT_PASTE: OnEditPaste(); return true;
    case ID_EDIT_UNDO: OnEditUndo(); return true;
    case ID_EDIT_CUT: OnEditCut(); return true;
    default: return false;
    }
}

// Works the editing keys of a masked control. Handled means the key has done its work, Ignored
// that it is taken without effect, and Standard that keyPressEvent goes on with it as a command or
// as typed text. Left and Right with Shift are Standard because QLineEdit can extend a selection
// without changing the text.
CEditEx::KeyResult CEditEx::OnKeyDown(const QKeyEvent& event)
{
    const bool shift = event.modifiers() & Qt::ShiftModifier;
    const int length = MaskLength();
    int start = 0;
    int end = 0;
    GetSel(start, end);
    const bool selection = start != end;
    const int caret = end;
    // Backspace and Delete over a selection remove it and put the caret on the first data
    // position of what was selected.
    const auto removeSelection = [&] {
        PullChar(end, start);
        UpdateDisplay();
        // Searching from start - 1 lets start itself count. If no data position follows, the caret
        // goes behind the last one.
        int place = GetNextDataPos(start - 1);
        if (place == -1)
            place = GetPrevDataPos(length) + 1;
        SetSel(place, place);
    };
    switch (event.key()) {
    case Qt::Key_Backspace:
        if (selection) {
            removeSelection();
        } else if (const int previous = GetPrevDataPos(caret); previous != -1) {
            // Literals before the caret are skipped: with a literal at 2 and the caret at 3,
            // previous is 1 and the caret ends there.
            PullChar(caret, previous);
            UpdateDisplay();
            SetSel(previous, previous);
        }
        break;
    case Qt::Key_Delete:
        if (selection) {
            removeSelection();
        } else if (const int next = GetNextDataPos(caret); next == -1) {
            PullChar(caret + 1, caret);
            UpdateDisplay();
            SetSel(caret, caret);
        } else if (caret < length) {
            PullChar(next, caret);
            UpdateDisplay();
            SetSel(caret, caret);
        }
        break;
    case Qt::Key_Insert:
        m_bInsertMode = !m_bInsertMode;
        break;
    case Qt::Key_Home:
        // Shift+Home selects from 0 up to the selection's start. Plain Home steps on from before
        // the first position, so it lands on a data position and not on a leading literal.
        if (shift)
            SetSel(0, start);
        else
            SetCursorPos(-1, 1, false);
        break;
    case Qt::Key_End:
        if (shift) {
            SetSel(start, length);
        } else {
            int place = FindLastFilledDataPos(length);
            if (place != length && IsDataPos(place))
                place = SetCursorPos(place, 1, false);
            SetSel(place, place);
        }
        break;
    case Qt::Key_Left:
        if (shift)
            return KeyResult::Standard;
        if (!selection) {
            SetCursorPos(caret, -1, false);
        } else if (const int last = FindLastFilledDataPos(length); end < last) {
            SetCursorPos(end, -1, false);
        } else {
            SetCursorPos(last, 1, false);
        }
        break;
    case Qt::Key_Right:
        if (shift)
            return KeyResult::Standard;
        // Without a selection the step is taken only while the caret stands before the last filled
        // position, so the arrow stops at the entered data.
        if (selection)
            SetCursorPos(end, 1, false);
        else if (caret < FindLastFilledDataPos(length))
            SetCursorPos(caret, 1, false);
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // keyPressEvent accepts these keys, so they do not travel on to the parent.
        return KeyResult::Ignored;
    default:
        // Clears the flag that an earlier Home or arrow key left set; otherwise the next letter
        // typed would be dropped.
        m_bSwallowChar = false;
        return KeyResult::Standard;
    }
    m_bSwallowChar = true;
    return KeyResult::Handled;
}

// Puts one character at the data position at or after the caret, or in place of the selection. The
// character is checked before anything is removed, so a refused one beeps and leaves the data as
// it was.
void CEditEx::OnChar(char ch)
{
    if (isReadOnly())
        return;
    if (m_bSwallowChar) {
        m_bSwallowChar = false;
        return;
    }
    m_bSwallowChar = false;
    int start = 0;
    int end = 0;
    GetSel(start, end);
    int pos = -1;
    if (start == end) {
        // SetCursorPos steps on from the place it is given, so it is given the one before the
        // caret to let a caret on a data position stay. A result of -1 means that no data position
        // is left.
        pos = SetCursorPos(start - 1, 1, false);
        if (pos == -1) {
            ui::MessageBeep(MB_ICONEXCLAMATION);
            return;
        }
    } else {
        pos = IsDataPos(start) ? start : SetCursorPos(start, 1, false);
        // A selection of literals alone holds no data position to fill.
        if (pos >= end || pos == -1) {
            ui::MessageBeep(MB_ICONEXCLAMATION);
            return;
        }
    }
    if (!IsCharValid(pos, ch)) {
        ui::MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    // Insert mode takes the whole selection out and pushes the character in; overwrite mode keeps
    // one place for it. With 2 to 5 selected and pos at 2, the first calls PullChar(5, 2), the
    // second calls PullChar(5, 3) and then sets position 2.
    if (m_bInsertMode) {
        if (pos + 1 <= end)
            PullChar(end, pos);
        PushChar(pos, ch, true);   // does nothing when the data is full
    } else {
        if (pos + 1 < end)
            PullChar(end, pos + 1);
        m_strRawText[pos] = ch;
    }
    UpdateDisplay();
    SetCursorPos(pos, 1, false);
}

// True means the key is dealt with, whether it was run or suppressed; false leaves it to
// QLineEdit.
bool CEditEx::RunEditKey(const QKeyEvent& event)
{
    if (event.matches(QKeySequence::Copy))
        OnEditCopy();
    else if (event.matches(QKeySequence::Cut))
        OnEditCut();
    else if (event.matches(QKeySequence::Paste))
        OnEditPaste();
    else if (event.matches(QKeySequence::Undo))
        OnEditUndo();
    else if (event.matches(QKeySequence::SelectAll))
        OnEditSelectAll();
    else if (!event.matches(QKeySequence::Redo) && !event.matches(QKeySequence::DeleteEndOfLine)
             && !event.matches(QKeySequence::DeleteCompleteLine))
        return false;
    // Redo and the line deletions of the line edit would change the text behind the data,
    // so a masked control has none.
    return true;
}

// The order of the steps matters. Accelerators come before everything else, even in a read-only
// control. A control with no mask then leaves the key to QLineEdit. With a mask, OnKeyDown sees
// the key first, then the Ctrl commands, and last the key counts as typed text.
void CEditEx::keyPressEvent(QKeyEvent* event)
{
    if (TranslateAccelerator(*event)) {
        event->accept();
        return;
    }
    m_bDragging = false;
    const int key = event->key();
    if (isReadOnly() && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
        event->accept();
        return;
    }
    if (m_strMask.empty()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    switch (OnKeyDown(*event)) {
    case KeyResult::Handled:
        // Of the handled keys only Backspace also types a character, which the swallow
        // flag eats.
        if (key == Qt::Key_Backspace)
            OnChar(CharacterSwallowedAfterBackspace);
        event->accept();
        return;
    case KeyResult::Ignored:
        event->accept();
        return;
    case KeyResult::Standard:
        break;
    }
    // With Control held a key goes to the standard edit; the editing keys among them take
    // the masked paths, as the edit commands reach a masked control from the host's keys.
    if (event->modifiers() & Qt::ControlModifier) {
        if (RunEditKey(*event))
            event->accept();
        else
            QLineEdit::keyPressEvent(event);
        return;
    }
    const QString typed = event->text();
    if (!typed.isEmpty() && typed.front().isPrint()) {
        for (const char ch : ui::FromQString(typed))
            OnChar(ch);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CEditEx::inputMethodEvent(QInputMethodEvent* event)
{
    if (m_strMask.empty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // An input method's text is typed character by character, through the mask.
    for (const char ch : ui::FromQString(event->commitString()))
        OnChar(ch);
    event->accept();
}

void CEditEx::mousePressEvent(QMouseEvent* event)
{
    m_bDragging = false;
    QLineEdit::mousePressEvent(event);
    // The base class has to place the caret first; only then can it be moved off a literal.
    PlaceCaretAtData();
}

void CEditEx::mouseReleaseEvent(QMouseEvent* event)
{
    m_bDragging = false;
    // The middle button pastes the window system's selection as it stands, which would
    // change the text behind the data of a masked control.
    if (!m_strMask.empty() && event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void CEditEx::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    PlaceCaretAtData();
}

void CEditEx::PlaceCaretAtData()
{
    if (m_strMask.empty() || hasSelectedText())
        return;
    // A caret behind the entered data goes to its end; one on a literal goes on to the
    // next data position. The focus takes the click's rule: stepping over a data position
    // would make the first character typed land one place too far.
    const int caret = cursorPosition();
    int place = FindLastFilledDataPos(caret);
    if (place != MaskLength() && (place < 0 || !IsDataPos(place)))
        place = SetCursorPos(place, 1, false);
    if (place != caret)
        SetSel(place, place);
}

// Literals are left out and prompts become blanks. With the raw text 12-3_, a literal at 2 and _
// as the prompt, the range 0 to 5 gives 123 and a blank. The range is cut to the mask, so it may
// reach past either end.
std::string CEditEx::DataOfRange(int start, int end)
{
    std::string data;
    for (int i = std::max(start, 0); i < end && i < MaskLength(); ++i)
        if (IsDataPos(i))
            data += m_strRawText[i] == m_chPrompt ? ' ' : m_strRawText[i];
    return data;
}

// Works on the raw text and so belongs to a masked control; cut and the menu both test the mask
// before they lead here. Without a selection it only sets the caret where it already is.
void CEditEx::DeleteSelection()
{
    int start = 0;
    int end = 0;
    GetSel(start, end);
    if (start != end) {
        PullChar(end, start);
        UpdateDisplay();
    }
    SetSel(start, start);
}

void CEditEx::mouseMoveEvent(QMouseEvent* event)
{
    int start = 0;
    int end = 0;
    GetSel(start, end);
    // The drag starts when the pointer leaves the control with the button held and text selected.
    // m_bDragging stops a second start and makes OnSetData refuse the control's own text, so start
    // and end still fit when the drag returns.
    if (m_bDragDropEnabled && (event->buttons() & Qt::LeftButton) && !m_bDragging
        && !rect().contains(event->position().toPoint()) && start != end) {
        m_bDragging = true;
        auto* data = new QMimeData;
        data->setText(m_strMask.empty() ? text().mid(start, end - start)
                                        : ui::ToQString(DataOfRange(start, end)));
        // The call returns only when the drag is over. A move takes the text out here; a copy
        // leaves it in place.
        if (DoDragDrop(data) == Qt::MoveAction) {
            if (m_strMask.empty()) {
                setText(text().remove(start, end - start));
            } else {
                PullChar(end, start);
                UpdateDisplay();
            }
            SetSel(start, start);
        }
    }
    QLineEdit::mouseMoveEvent(event);
}

Qt::DropAction CEditEx::DoDragDrop(QMimeData* data)
{
    auto* drag = new QDrag(this);   // Qt deletes it when the drag is over
    drag->setMimeData(data);
    return drag->exec(Qt::CopyAction | Qt::MoveAction);
}

void CEditEx::moveEvent(QMoveEvent* event)
{
    // move() raises a move event of its own; by then the position matches, and the nesting ends.
    if (!m_fixedRect.isEmpty() && pos() != m_fixedRect.topLeft())
        move(m_fixedRect.topLeft());
    QLineEdit::moveEvent(event);
}

void CEditEx::resizeEvent(QResizeEvent* event)
{
    if (!m_fixedRect.isEmpty() && size() != m_fixedRect.size())
        resize(m_fixedRect.size());
    QLineEdit::resizeEvent(event);
}

void CEditEx::dragEnterEvent(QDragEnterEvent* event)
{
    // QLineEdit would insert dropped text by itself, past the mask, so Qt's drag events are turned
    // away here and in the two handlers that follow.
    event->ignore();
}

void CEditEx::dragMoveEvent(QDragMoveEvent* event)
{
    event->ignore();
}

void CEditEx::dropEvent(QDropEvent* event)
{
    event->ignore();
}

// Gives each entry of the standard menu a handler of this class or hides it. Delete is known only
// by its place, so the entries must be walked in the menu's order.
void CEditEx::RouteMenuThroughMask(QMenu& menu)
{
    // The standard menu's entries are known by the keys they show; the one after Paste,
    // which shows none, is Delete.
    const auto keys = [](QKeySequence::StandardKey key) {
        // The menu text carries the key behind a tab. Comparing with the tab included keeps a key
        // from matching the tail of a longer one.
        return QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText);
    };
    const struct
    {
        QKeySequence::StandardKey key;
        void (CEditEx::*handler)();
    } entries[] = {
        {QKeySequence::Undo, &CEditEx::OnEditUndo},
        {QKeySequence::Cut, &CEditEx::OnEditCut},
        {QKeySequence::Copy, &CEditEx::OnEditCopy},
        {QKeySequence::Paste, &CEditEx::OnEditPaste},
        {QKeySequence::SelectAll, &CEditEx::OnEditSelectAll},
    };
    bool afterPaste = false;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator())
            continue;
        void (CEditEx::*handler)() = nullptr;
        if (afterPaste && !action->text().contains(QLatin1Char('\t')))
            handler = &CEditEx::DeleteSelection;
        // Only the first entry behind Paste, separators aside, can be Delete, so the note lasts
        // for one entry.
        afterPaste = false;
        for (const auto& entry : entries)
            if (action->text().endsWith(keys(entry.key)))
                handler = entry.handler;
        if (handler == &CEditEx::OnEditPaste)
            afterPaste = true;
        // The old connection has to go, or QLineEdit's own action would run beside the new
        // handler.
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        if (handler)
            connect(action, &QAction::triggered, this, handler);
        else
            action->setVisible(false);   // Redo and anything else would bypass the mask
    }
}

void CEditEx::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_strMask.empty()) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    QMenu* menu = createStandardContextMenu();
    // popup() returns at once, so the menu outlives this call and has to delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    RouteMenuThroughMask(*menu);
    menu->popup(event->globalPos());
}

void CEditEx::OnEditSelectAll()
{
    selectAll();
}

void CEditEx::OnEditCopy()
{
    if (m_strMask.empty()) {
        copy();
        return;
    }
    int start = 0;
    int end = 0;
    GetSel(start, end);
    QGuiApplication::clipboard()->setText(ui::ToQString(DataOfRange(start, end)));
}

void CEditEx::OnEditCut()
{
    if (m_strMask.empty()) {
        cut();
        return;
    }
    // The copy reads the selected data, so it must come before the deletion.
    OnEditCopy();
    DeleteSelection();
}

void CEditEx::OnEditPaste()
{
    if (m_strMask.empty()) {
        paste();
        return;
    }
    int start = 0;
    int end = 0;
    GetSel(start, end);
    // Tested before the selection is pulled out, so a clipboard without text costs no data.
    if (!ClipboardHasText() || start < 0 || start >= MaskLength())
        return;
    if (start != end)
        PullChar(end, start);
    SetData(ClipboardText().c_str(), start, true, true);
    // The caret goes back to where the paste began, not behind the pasted text, and on to the next
    // data position if that place is a literal.
    if (!IsDataPos(start))
        if (const int next = GetNextDataPos(start); next != -1)
            start = next;
    SetSel(start, start);
}

void CEditEx::OnEditUndo()
{
    undo();
}

void CEditEx::OnUpdateEditCopy(CCmdUI* cmdUI)
{
    cmdUI->Enable(!text().isEmpty());
}

void CEditEx::OnUpdateEditCut(CCmdUI* cmdUI)
{
    cmdUI->Enable(!text().isEmpty() && hasSelectedText());
}

void CEditEx::OnUpdateEditPaste(CCmdUI* cmdUI)
{
    cmdUI->Enable(ClipboardHasText());
}

// Returns 1 when the text fits the mask from start on and 0 at the first character refused.
// Literals use up no character: with a literal at 2 and start at 1, abc is tried at 1, 3 and 4.
// Characters left over at the end of the mask are not looked at, and a null or empty text passes.
int CEditEx::IsValidDropData(const char* text, int start)
{
    if (m_strMask.empty())
        return 1;
    const std::size_t length = text ? std::strlen(text) : 0;
    std::size_t used = 0;
    for (int pos = start; pos >= 0 && pos < MaskLength() && used < length; ++pos) {
        if (!IsDataPos(pos))
            continue;
        char ch = text[used++];
        if (!IsCharValid(pos, ch))
            return 0;
    }
    return 1;
}

// Here 0 accepts the drop and 1 refuses it, the reverse of IsValidDropData. Without a mask the
// dropped text must fit beside the present one: with maxLength() at 10 and 7 characters present, 3
// more pass and 4 do not.
int CEditEx::OnValidData(const QPoint& point, const char* text)
{
    const int pos = cursorPositionAt(point);
    if (m_strMask.empty()) {
        const std::size_t dropped = text ? std::strlen(text) : 0;
        if (dropped + static_cast<std::size_t>(this->text().size())
            > static_cast<std::size_t>(maxLength()))
            return 1;
    } else if (pos > MaskLength()) {
        return 1;
    }
    return IsValidDropData(text, pos) ? 0 : 1;
}

// Returns 1 when the text was put in and 0 when it was not.
int CEditEx::OnSetData(const QPoint& point, const char* text)
{
    // During the control's own drag nothing is taken in, because mouseMoveEvent will remove the
    // moved text by the positions it noted at the start.
    if (m_bDragging || !text)
        return 0;
    const int pos = cursorPositionAt(point);
    if (!m_strMask.empty())
        return SetData(text, pos, false, false) ? 1 : 0;
    QString content = this->text();
    content.insert(std::min(pos, static_cast<int>(content.size())), ui::ToQString(text));
    setText(content);
    return 1;
}

int CEditEx::OnDropTextCheck(const QPoint& point, const char* text)
{
    return OnValidData(point, text);
}

int CEditEx::OnDropTextInsert(const QPoint& point, const char* text)
{
    return OnSetData(point, text);
}

// Saving fills both strings, raw from GetRawData and data from GetData. Loading reads only data
// and leaves raw as it is.
void DDX_Mask(CDataExchange* pDX, CEditEx& control, std::string& data, std::string& raw)
{
    if (pDX->m_bSaveAndValidate) {
        raw = control.GetRawData();
        control.GetData(data, false);
    } else {
        control.SetData(data.c_str(), 0, false, true);
    }
}
