// The mask engine: positions, pouring text into the mask, moving the entered characters
// and the caret over the literals, and the keys of the masked edit.
#include "controls/CqrnMaskModel.h"

#include <quillset/TextUtilities.h>
#include <text/CaseRules.h>
#include <ui/MessageBox.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <algorithm>

namespace controls {

namespace {

MaskKind KindOf(char character)
{
    switch (character) {
    case '#': return MaskKind::Digit;
    case '?': return MaskKind::Letter;
    case 'A': return MaskKind::LetterOrDigit;
    case 'L': return MaskKind::Lower;
    case 'U': return MaskKind::Upper;
    case '&': return MaskKind::Any;
    default: return MaskKind::Literal;
    }
}

}

CompiledMask CompileMaskText(std::string_view mask)
{
    CompiledMask compiled;
    compiled.reserve(mask.size());
    for (std::size_t i = 0; i < mask.size(); ++i) {
        if (mask[i] == '\\') {
            if (++i < mask.size())
                compiled.push_back(Literal(mask[i]));
            continue;
        }
        compiled.push_back({KindOf(mask[i]), mask[i]});
    }
    return compiled;
}

MaskPosition Literal(char character)
{
    return {MaskKind::Literal, character};
}

CqrnMaskModel::CqrnMaskModel() = default;

CqrnMaskModel::~CqrnMaskModel() = default;

int CqrnMaskModel::SetMask(std::string_view mask)
{
    SetCompiledMask(CompileMaskText(mask));
    return 1;
}

void CqrnMaskModel::SetCompiledMask(CompiledMask mask)
{
    m_mask = std::move(mask);
    ResetText();
    UpdateWindowText();
    m_modified = false;
    MoveCaret(-1, 1, 0);
}

bool CqrnMaskModel::IsMaskChar(char character)
{
    return KindOf(character) != MaskKind::Literal;
}

bool CqrnMaskModel::IsEditable(int position) const
{
    return position >= 0 && position < Length()
           && m_mask[static_cast<std::size_t>(position)].kind != MaskKind::Literal;
}

bool CqrnMaskModel::IsLiteralAt(int position) const
{
    return position >= 0 && position < Length()
           && m_mask[static_cast<std::size_t>(position)].kind == MaskKind::Literal;
}

bool AcceptsChar(MaskKind kind, char& character)
{
    switch (kind) {
    case MaskKind::Digit:
        return character >= '0' && character <= '9';
    case MaskKind::Letter:
        return text::IsAlpha(character);
    case MaskKind::LetterOrDigit:
        return text::IsAlpha(character) || (character >= '0' && character <= '9');
    case MaskKind::Lower:
        if (!text::IsAlpha(character))
            return false;
        character = text::ToLower(character);
        return true;
    case MaskKind::Upper:
        if (!text::IsAlpha(character))
            return false;
        character = text::ToUpper(character);
        return true;
    case MaskKind::Any:
        return true;
    case MaskKind::Literal:
        break;
    }
    return false;
}

bool CqrnMaskModel::IsValidChar(int position, char& character) const
{
    return IsEditable(position)
           && AcceptsChar(m_mask[static_cast<std::size_t>(position)].kind, character);
}

void CqrnMaskModel::ResetText()
{
    m_shown.assign(m_mask.size(), m_prompt);
    for (std::size_t i = 0; i < m_mask.size(); ++i)
        if (m_mask[i].kind == MaskKind::Literal)
            m_shown[i] = m_mask[i].character;
}

void CqrnMaskModel::UpdateWindowText()
{
    m_window = m_shown;
    m_modified = true;
}

void CqrnMaskModel::ClearText()
{
    ResetText();
    UpdateWindowText();
}

void CqrnMaskModel::SetSelection(int start, int end)
{
    m_selStart = std::min(start, end);
    m_selEnd = std::max(start, end);
}

int CqrnMaskModel::NextEditPos(int position) const
{
    if (m_mask.empty() || position >= Length())
        return position;
    for (int next = position + 1; next < Length(); ++next)
        if (IsEditable(next))
            return next;
    return -1;
}

int CqrnMaskModel::PrevEditPos(int position) const
{
    if (m_mask.empty())
        return position;
    for (int previous = std::min(position, Length()) - 1; previous >= 0; --previous)
        if (IsEditable(previous))
            return previous;
    return -1;
}

int CqrnMaskModel::MoveCaret(int position, int direction, int length)
{
    if (m_mask.empty())
        return position;
    int target;
    if (direction == -1) {
        target = PrevEditPos(position);
        if (target < 0)
            return -1;
    } else if (direction == 1) {
        target = NextEditPos(position);
        if (target < 0) {
            if (position == -1)
                SetCaret(0);
            else if (IsEditable(position))
                SetCaret(position + 1);
            else
                SetCaret(position);
            return -1;
        }
    } else {
        return position >= 0 && position < Length() ? position : -1;
    }
    SetSelection(target, target + length);
    return target;
}

int CqrnMaskModel::SnapCaretPos(int position) const
{
    if (position == 0)
        return 1;
    const int length = Length();
    const auto filled = [this](int at) {
        return IsEditable(at) && m_shown[static_cast<std::size_t>(at)] != m_prompt;
    };
    if (position >= length) {
        if (filled(length - 1))
            return position;
        position = length - 1;
    }
    const int editable = IsLiteralAt(position) ? NextEditPos(position) : position;
    if (filled(editable))
        return position;
    int stop = IsLiteralAt(position) ? PrevEditPos(position) : position;
    while (stop > 0 && m_shown[static_cast<std::size_t>(stop)] == m_prompt)
        stop = PrevEditPos(stop);
    if (stop > 0)
        return stop + 1;
    if (stop == 0 && filled(0))
        return 1;
    return NextEditPos(-1);
}

bool CqrnMaskModel::InsertCharAt(int position, char character, bool redraw)
{
    // A position at the end holds no character: nothing can go there.
    if (!IsEditable(position))
        return false;
    const int lastEditable = PrevEditPos(Length());
    if (lastEditable < 0 || m_shown[static_cast<std::size_t>(lastEditable)] != m_prompt)
        return false;
    int from = lastEditable;
    while (from >= 0 && m_shown[static_cast<std::size_t>(from)] == m_prompt)
        from = PrevEditPos(from);
    while (from >= position) {
        m_shown[static_cast<std::size_t>(NextEditPos(from))] =
            m_shown[static_cast<std::size_t>(from)];
        from = PrevEditPos(from);
    }
    m_shown[static_cast<std::size_t>(position)] = character;
    if (redraw) {
        UpdateWindowText();
        const int next = NextEditPos(position);
        SetCaret(next >= 0 ? next : position + 1);
    }
    return true;
}

void CqrnMaskModel::DeleteRange(int end, int start)
{
    const int length = Length();
    if (end < 0 || end > length)
        return;
    if (IsLiteralAt(start)) {
        start = NextEditPos(start);
        if (start < 0)
            return;
    }
    if (start < 0 || end < start)
        return;
    if (end != length && IsLiteralAt(end)) {
        end = NextEditPos(end);
        if (end < 0)
            end = length;
    }
    int to = start;
    for (int from = end; from >= 0 && from < length && to >= 0 && to < length;
         from = NextEditPos(from), to = NextEditPos(to))
        m_shown[static_cast<std::size_t>(to)] = m_shown[static_cast<std::size_t>(from)];
    for (; to >= 0 && to < length; to = NextEditPos(to))
        if (IsEditable(to))
            m_shown[static_cast<std::size_t>(to)] = m_prompt;
}

int CqrnMaskModel::SetMaskedText(std::string_view text, int start, bool insert, bool strict,
                                 bool notify)
{
    const int length = Length();
    if (m_mask.empty() || start < 0 || start >= length)
        return 0;
    if (start == 0)
        ResetText();
    if (IsLiteralAt(start)) {
        start = NextEditPos(start);
        if (start < 0 || start >= length)
            return 0;
    }
    std::size_t index = 0;
    if (!text.empty() && text.front() == '-')
        index = 1;
    int position = start;
    int last = 0;
    bool mismatch = false;
    for (; index < text.size() && position >= 0 && position < length; ++index) {
        char character = text[index];
        if (IsValidChar(position, character)) {
            if (insert)
                InsertCharAt(position, character, false);
            else
                m_shown[static_cast<std::size_t>(position)] = character;
            position = NextEditPos(position);
            last = position >= 0 ? position : length;
        } else if (strict || text[index] != m_prompt) {
            mismatch = true;
        } else {
            position = NextEditPos(position);
        }
    }
    if (notify)
        SetCaret(last);
    UpdateWindowText();
    if (notify && mismatch)
        Beep();
    return 1;
}

void CqrnMaskModel::GetMaskedText(std::string& text, bool trim) const
{
    if (m_mask.empty()) {
        text = m_window;
        return;
    }
    text.clear();
    for (std::size_t i = 0; i < m_mask.size(); ++i)
        if (m_mask[i].kind != MaskKind::Literal)
            text += m_shown[i] == m_prompt ? ' ' : m_shown[i];
    if (trim)
        text.erase(text.find_last_not_of(' ') + 1);
}

std::string CqrnMaskModel::GetMaskedText(bool trim) const
{
    std::string text;
    GetMaskedText(text, trim);
    return text;
}

void CqrnMaskModel::SetPromptChar(char character)
{
    if (!character)
        return;
    for (std::size_t i = 0; i < m_mask.size(); ++i)
        if (m_mask[i].kind != MaskKind::Literal && m_shown[i] == m_prompt)
            m_shown[i] = character;
    m_prompt = character;
    UpdateWindowText();
}

int CqrnMaskModel::MapToValueIndex(int position, std::string_view text) const
{
    int maskPosition = 0;
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (maskPosition == position)
            return static_cast<int>(index);
        maskPosition = NextEditPos(maskPosition);
    }
    return static_cast<int>(text.size());
}

void CqrnMaskModel::DeleteSelection()
{
    const int start = m_selStart;
    DeleteRange(m_selEnd, m_selStart);
    UpdateWindowText();
    const int caret = IsEditable(start) ? start : NextEditPos(start);
    SetCaret(caret >= 0 && caret < Length() ? caret : PrevEditPos(Length()) + 1);
}

KeyResult CqrnMaskModel::OnKeyDown(MaskKey key, bool shift, bool control)
{
    const int caret = m_selEnd;
    m_keyHandled = true;
    switch (key) {
    case MaskKey::Back:
        if (HasSelection()) {
            DeleteSelection();
        } else {
            const int target = PrevEditPos(caret);
            if (target < 0)
                break;
            DeleteRange(caret, target);
            if (m_fixedPositions)
                InsertCharAt(target, m_prompt, true);
            UpdateWindowText();
            SetCaret(target);
        }
        break;
    case MaskKey::Delete:
        if (HasSelection()) {
            DeleteSelection();
        } else {
            const int next = NextEditPos(caret);
            if (next < 0) {
                DeleteRange(caret + 1, caret);
                UpdateWindowText();
            } else if (caret >= static_cast<int>(m_shown.size())) {
                break;
            } else {
                DeleteRange(next, caret);
                if (m_fixedPositions) {
                    InsertCharAt(caret, m_prompt, true);
                    SetCaret(next);
                }
                UpdateWindowText();
            }
        }
        break;
    case MaskKey::Home:
        if (shift)
            SetSelection(0, caret);
        else
            MoveCaret(-1, 1, 0);
        break;
    case MaskKey::End:
        if (shift) {
            SetSelection(caret, static_cast<int>(m_shown.size()));
        } else {
            const int end = static_cast<int>(m_shown.size());
            const int snapped = SnapCaretPos(end);
            if (snapped != end && IsLiteralAt(snapped))
                MoveCaret(snapped, 1, 0);
            else
                SetCaret(snapped);
        }
        break;
    case MaskKey::Left:
    case MaskKey::Right:
        if (shift) {
            m_keyHandled = false;
            return KeyResult::PassOn;
        }
        MoveCaret(caret, key == MaskKey::Left ? -1 : 1, 0);
        break;
    case MaskKey::Insert:
        if (shift)
            Paste();
        else
            m_insertMode = !m_insertMode;
        break;
    case MaskKey::V:
        if (control) {
            Paste();
            break;
        }
        m_keyHandled = false;
        return KeyResult::Unhandled;
    case MaskKey::Minus:
    case MaskKey::Other:
        m_keyHandled = false;
        return KeyResult::Unhandled;
    }
    return KeyResult::Consumed;
}

void CqrnMaskModel::OnChar(char character)
{
    if (static_cast<unsigned char>(character) < 32)
        return;
    if (m_keyHandled) {
        m_keyHandled = false;
        return;
    }
    const int selectionStart = m_selStart;
    const int selectionEnd = m_selEnd;
    int target;
    if (!HasSelection()) {
        target = MoveCaret(m_selEnd - 1, 1, 0);
    } else {
        target = selectionStart;
        if (IsLiteralAt(target))
            target = NextEditPos(target);
        if (target >= selectionEnd)
            target = -1;
    }
    if (target < 0) {
        Beep();
        m_keyHandled = false;
        return;
    }
    char accepted = character;
    if (IsValidChar(target, accepted)) {
        if (selectionEnd != selectionStart && selectionEnd > target + 1)
            DeleteRange(selectionEnd, m_insertMode ? target : target + 1);
        if (!m_insertMode) {
            m_shown[static_cast<std::size_t>(target)] = accepted;
            UpdateWindowText();
            MoveCaret(target, 1, 0);
        } else if (!InsertCharAt(target, accepted, true)) {
            Beep();
        }
    } else {
        Beep();
    }
    m_keyHandled = false;
}

int CqrnMaskModel::OnClick(int caret)
{
    if (m_mask.empty() || HasSelection() || caret == 0)
        return caret;
    int position = SnapCaretPos(caret);
    if (position != Length() && IsLiteralAt(position)) {
        const int previous = PrevEditPos(position);
        if (previous >= 0)
            position = previous;
    }
    if (position != caret)
        SetCaret(position);
    return position;
}

std::string CqrnMaskModel::ValueTextBetween(int start, int end) const
{
    std::string text;
    for (int i = std::max(start, 0); i < end && i < Length(); ++i)
        if (IsEditable(i)) {
            const char shown = m_shown[static_cast<std::size_t>(i)];
            text += shown == m_prompt ? ' ' : shown;
        }
    return text;
}

int CqrnMaskModel::ValueIndexOf(int position) const
{
    int index = 0;
    for (int i = 0; i < position && i < Length(); ++i)
        if (IsEditable(i))
            ++index;
    return index;
}

int CqrnMaskModel::PositionOfValueIndex(int index) const
{
    for (int i = 0; i < Length(); ++i)
        if (IsEditable(i) && index-- == 0)
            return i;
    return Length();
}

int CqrnMaskModel::Copy()
{
    WriteClipboard(ValueTextBetween(m_selStart, m_selEnd));
    return 1;
}

int CqrnMaskModel::Cut()
{
    Copy();
    if (HasSelection()) {
        const int start = m_selStart;
        DeleteRange(m_selEnd, m_selStart);
        UpdateWindowText();
        SetCaret(start);
    }
    return 0;
}

int CqrnMaskModel::Paste()
{
    const int start = m_selStart;
    if (!ClipboardHasText() || start >= static_cast<int>(m_shown.size()))
        return 0;
    if (HasSelection())
        DeleteRange(m_selEnd, m_selStart);
    std::string text;
    ReadClipboard(text);
    SetMaskedText(text, start, true, true, false);
    int caret = start;
    if (IsLiteralAt(start)) {
        const int next = NextEditPos(start);
        if (next >= 0)
            caret = next;
    }
    SetCaret(caret);
    return 1;
}

void CqrnMaskModel::Beep()
{
    ui::MessageBeep(MB_ICONWARNING);
}

bool CqrnMaskModel::WriteClipboard(const std::string& text)
{
    return SaveTextToClipboard(text.c_str());
}

bool CqrnMaskModel::ReadClipboard(std::string& text)
{
    return ReadTextFromClipboard(text);
}

bool CqrnMaskModel::ClipboardHasText()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && (quillset::HasFormat(data, CF_TEXT)
                    || quillset::HasFormat(data, CF_UNICODETEXT));
}

}
