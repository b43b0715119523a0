// The masked edit's window side: keys, characters, clicks, the clipboard and drops through
// the mask model.
#include "controls/CqrnMEdit.h"

#include <ui/CommandRouter.h>
#include <ui/QtText.h>

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

using controls::KeyResult;
using controls::MaskKey;

namespace {

MaskKey MaskKeyOf(const QKeyEvent& event)
{
    switch (ui::VirtualKeyOf(event.key(), event.modifiers())) {
    case 0x08:
        return MaskKey::Back;
    case 0x2E:
        return MaskKey::Delete;
    case 0x24:
        return MaskKey::Home;
    case 0x23:
        return MaskKey::End;
    case 0x25:
        return MaskKey::Left;
    case 0x27:
        return MaskKey::Right;
    case 0x2D:
        return MaskKey::Insert;
    case 'V':
        return MaskKey::V;
    case 0x6D:  // the number pad's minus
    case 0xBD:  // the main keyboard's minus
        return MaskKey::Minus;
    default:
        return MaskKey::Other;
    }
}

}

CqrnMEdit::CqrnMEdit(QWidget* parent)
    : CqrnMEdit(parent, std::make_unique<controls::CqrnMaskModel>())
{
}

CqrnMEdit::CqrnMEdit(QWidget* parent, std::unique_ptr<controls::CqrnMaskModel> model)
    : CqrnEdit(parent), m_model(std::move(model))
{
}

CqrnMEdit::~CqrnMEdit() = default;

void CqrnMEdit::SyncIn() const
{
    m_model->SetWindowText(ui::FromQString(text()));
    if (hasSelectedText()) {
        const int start = selectionStart();
        m_model->SetSelection(start, start + static_cast<int>(selectedText().size()));
    } else {
        m_model->SetCaret(cursorPosition());
    }
}

void CqrnMEdit::SyncOut(bool edited)
{
    const QString shown = ui::ToQString(m_model->WindowText());
    const bool changed = shown != text();
    if (changed)
        setText(shown);
    const int length = static_cast<int>(shown.size());
    const int start = std::clamp(m_model->SelectionStart(), 0, length);
    const int end = std::clamp(m_model->SelectionEnd(), 0, length);
    if (start != end)
        setSelection(start, end - start);
    else
        setCursorPosition(end);
    setModified(m_model->IsModified());
    AfterSync();
    if (changed && edited)
        emit textEdited(text());
}

int CqrnMEdit::SetMask(std::string_view mask)
{
    SyncIn();
    const int result = m_model->SetMask(mask);
    SyncOut(false);
    return result;
}

int CqrnMEdit::SetMaskedText(std::string_view text, int start, bool insert, bool strict,
                             bool notify)
{
    SyncIn();
    const int result = m_model->SetMaskedText(text, start, insert, strict, notify);
    SyncOut(false);
    return result;
}

std::string CqrnMEdit::GetMaskedText(bool trim) const
{
    SyncIn();
    return m_model->GetMaskedText(trim);
}

void CqrnMEdit::SetPromptChar(char character)
{
    SyncIn();
    m_model->SetPromptChar(character);
    SyncOut(false);
}

void CqrnMEdit::ClearText()
{
    SyncIn();
    m_model->ClearText();
    SyncOut(false);
}

bool CqrnMEdit::IsMaskActive() const
{
    return m_model->MaskActive();
}

void CqrnMEdit::ExchangeData(bool save, std::string& value, std::string& shown)
{
    if (!save) {
        SetMaskedText(value, 0, false, true, false);
        return;
    }
    value = GetMaskedText(false);
    shown = m_model->ShownText();
}

void CqrnMEdit::OnKeyDown(QKeyEvent* event)
{
    SyncIn();
    controls::CqrnMaskModel& model = *m_model;
    // One key event is the key and its character: what the key step did decides whether
    // the character is typed.
    if (HandleShortcutKey(*event)) {
        model.m_keyHandled = false;
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const KeyResult result = model.OnKeyDown(MaskKeyOf(*event), modifiers & Qt::ShiftModifier,
                                             modifiers & Qt::ControlModifier);
    if (result == KeyResult::Consumed) {
        model.m_keyHandled = false;
        SyncOut(true);
        return;
    }
    if (result == KeyResult::PassOn) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    model.m_keyHandled = false;
    const QString typed = event->text();
    // A key without a character of its own (or with Alt, a menu key) goes on to the form.
    if (typed.isEmpty() || typed.front().unicode() < 32 || (modifiers & Qt::AltModifier)) {
        event->ignore();
        return;
    }
    TypeText(typed);
}

void CqrnMEdit::TypeText(const QString& text)
{
    for (const QChar character : text) {
        const std::string converted = ui::FromQString(QString(character));
        // A character outside the code page is not typed as a question mark.
        if (converted.size() != 1 || (converted[0] == '?' && character != u'?'))
            continue;
        m_model->OnChar(converted[0]);
    }
    SyncOut(true);
}

void CqrnMEdit::mousePressEvent(QMouseEvent* event)
{
    CqrnEdit::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || !IsMaskActive())
        return;
    SyncIn();
    const int caret = cursorPosition();
    const int snapped = m_model->OnClick(caret);
    if (snapped != caret)
        setCursorPosition(snapped);
}

void CqrnMEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The selection paste of the middle button would bypass the mask.
    if (event->button() == Qt::MiddleButton && IsMaskActive()) {
        event->accept();
        return;
    }
    CqrnEdit::mouseReleaseEvent(event);
}

void CqrnMEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (!IsMaskActive()) {
        CqrnEdit::inputMethodEvent(event);
        return;
    }
    event->accept();
    if (event->commitString().isEmpty() || isReadOnly())
        return;
    SyncIn();
    TypeText(event->commitString());
}

void CqrnMEdit::Copy()
{
    if (!IsMaskActive()) {
        CqrnEdit::Copy();
        return;
    }
    SyncIn();
    m_model->Copy();
}

void CqrnMEdit::Cut()
{
    if (!IsMaskActive()) {
        CqrnEdit::Cut();
        return;
    }
    SyncIn();
    if (isReadOnly()) {
        m_model->Copy();
        return;
    }
    m_model->Cut();
    SyncOut(true);
}

void CqrnMEdit::Paste()
{
    if (!IsMaskActive()) {
        CqrnEdit::Paste();
        return;
    }
    if (isReadOnly())
        return;
    SyncIn();
    if (m_model->Paste())
        SyncOut(true);
}

std::string CqrnMEdit::DraggedText(int start, int end) const
{
    if (!IsMaskActive())
        return CqrnEdit::DraggedText(start, end);
    SyncIn();
    return m_model->ValueTextBetween(start, end);
}

int CqrnMEdit::InsertDropped(int position, const std::string& text)
{
    if (!IsMaskActive())
        return CqrnEdit::InsertDropped(position, text);
    SyncIn();
    // The dropped characters join the value at the number of editable positions before
    // the drop place; the mask then drops the characters that do not fit.
    std::string value = m_model->GetMaskedText(true);
    const bool minus = !value.empty() && value.front() == '-' && m_model->IsLiteralAt(0);
    const int editable = m_model->ValueIndexOf(position);
    const std::size_t index =
        std::min(static_cast<std::size_t>(editable + (minus ? 1 : 0)), value.size());
    value.insert(index, text);
    m_model->SetMaskedText(value, 0, false, true, false);
    const int caret = m_model->PositionOfValueIndex(editable + static_cast<int>(text.size()));
    m_model->SetCaret(caret);
    SyncOut(false);
    return std::min(caret, static_cast<int>(this->text().size()));
}
