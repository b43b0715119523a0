// The masked edit's mask language, data positions, push and pull, caret rules and undo.
#include "quorkit/CEditExModel.h"

#include <text/CaseRules.h>
#include <ui/WindowStyles.h>

#include <algorithm>

CEditExModel::CEditExModel() = default;

CEditExModel::~CEditExModel() = default;

bool CEditExModel::IsMaskChar(char ch) const
{
    switch (ch) {
    case '#':
    case '&':
    case '?':
    case 'A':
    case 'L':
    case 'U':
        return true;
    default:
        return false;
    }
}

bool CEditExModel::IsDataPos(int pos) const
{
    return pos >= 0 && pos < MaskLength() && IsMaskChar(m_strMask[pos]);
}

bool CEditExModel::IsCharValid(int pos, char& ch)
{
    const std::uint32_t style = GetStyle();
    if (style & ES_UPPERCASE)
        ch = text::ToUpper(ch);
    else if (style & ES_LOWERCASE)
        ch = text::ToLower(ch);
    if (pos < 0 || pos >= MaskLength())
        return false;
    // Digits are tested as signed characters: nothing of the upper half is a digit.
    const bool digit = static_cast<signed char>(ch) >= '0' && static_cast<signed char>(ch) <= '9';
    switch (m_strMask[pos]) {
    case '#':
        return digit;
    case '?':
        return text::IsAlpha(ch);
    case 'A':
        return text::IsAlpha(ch) || digit;
    case 'L':
        if (!text::IsAlpha(ch))
            return false;
        if (!(style & ES_UPPERCASE))
            ch = text::ToLower(ch);
        return true;
    case 'U':
        if (!text::IsAlpha(ch))
            return false;
        if (!(style & ES_LOWERCASE))
            ch = text::ToUpper(ch);
        return true;
    case '&':
        return true;
    default:
        return false;
    }
}

void CEditExModel::ParseMaskString()
{
    std::string parsed;
    parsed.reserve(m_strMask.size());
    bool escaped = false;
    for (const char ch : m_strMask) {
        if (escaped) {
            parsed += ch;
            escaped = false;
        } else if (ch == '\\') {
            escaped = true;
        } else {
            parsed += ch;
        }
    }
    m_strMask = std::move(parsed);
}

void CEditExModel::ConvertMaskToDisplayStr(std::string mask, std::string& out)
{
    out.clear();
    out.reserve(mask.size());
    for (const char ch : mask)
        out += IsMaskChar(ch) ? m_chPrompt : ch;
}

void CEditExModel::UpdateDisplayStr()
{
    ConvertMaskToDisplayStr(m_strMask, m_strRawText);
}

void CEditExModel::UpdateDisplay()
{
    SetWindowText(m_strRawText);
    SetModify(true);
    m_strUndoText = m_strPreviousText;
    m_strPreviousText = m_strRawText;
}

bool CEditExModel::SetMask(const char* mask)
{
    m_strMask = mask ? mask : "";
    LimitText(m_strMask.empty() ? 0xFFFFFFFF : static_cast<std::uint32_t>(m_strMask.size() + 1));
    ParseMaskString();
    UpdateDisplayStr();
    UpdateDisplay();
    SetModify(false);
    SetCursorPos(-1, 1, false);
    EmptyUndoBuffer();
    return true;
}

void CEditExModel::SetPromptChar(char prompt)
{
    if (prompt == 0)
        return;
    for (int i = 0; i < MaskLength(); ++i)
        if (IsDataPos(i) && m_strRawText[i] == m_chPrompt)
            m_strRawText[i] = prompt;
    m_chPrompt = prompt;
    // Without a mask the raw text is not what the edit shows: showing it would throw
    // away what the user typed.
    if (!m_strMask.empty())
        UpdateDisplay();
}

char CEditExModel::GetPromptChar() const
{
    return m_chPrompt;
}

int CEditExModel::GetNextDataPos(int pos)
{
    if (m_strMask.empty() || pos >= MaskLength())
        return pos;
    for (int i = std::max(pos + 1, 0); i < MaskLength(); ++i)
        if (IsMaskChar(m_strMask[i]))
            return i;
    return -1;
}

int CEditExModel::GetPrevDataPos(int pos)
{
    if (m_strMask.empty())
        return pos;
    for (int i = std::min(pos, MaskLength()) - 1; i >= 0; --i)
        if (IsMaskChar(m_strMask[i]))
            return i;
    return -1;
}

int CEditExModel::FindLastFilledDataPos(int pos)
{
    if (m_strMask.empty())
        return 0;
    const int length = MaskLength();
    pos = std::min(pos, length);
    if (pos >= length && pos != 0) {
        const int before = pos - 1;
        if (!IsDataPos(before) && m_strRawText[before] != m_chPrompt)
            return pos;
        pos = before;
    }
    const int data = IsDataPos(pos) ? pos : GetNextDataPos(pos);
    if (data >= 0 && data < length && m_strRawText[data] != m_chPrompt)
        return pos;
    if (!IsDataPos(pos))
        pos = GetPrevDataPos(pos);
    while (pos > 0 && m_strRawText[pos] == m_chPrompt)
        pos = GetPrevDataPos(pos);
    if (pos > 0)
        return pos + 1;
    if (pos == 0 && m_strRawText[0] != m_chPrompt)
        return 1;
    return GetNextDataPos(-1);
}

int CEditExModel::SetCursorPos(int pos, int dir, bool select)
{
    if (m_strMask.empty())
        return pos;
    const int width = select ? 1 : 0;
    int next = -1;
    if (dir == 1) {
        next = GetNextDataPos(pos);
        if (next != -1)
            SetSel(next, next + width);
        else if (pos == -1)
            SetSel(0, 0);
        else if (IsDataPos(pos))
            SetSel(pos, pos + width);
        else
            SetSel(pos + 1, pos + 1 + width);
    } else {
        next = GetPrevDataPos(pos);
        if (next >= 0)
            SetSel(next, next + width);
    }
    return next >= 0 && next < MaskLength() ? next : -1;
}

bool CEditExModel::PushChar(int pos, char ch, bool update)
{
    // A position outside the data would write past the text or over a literal.
    if (!IsDataPos(pos))
        return false;
    const int last = GetPrevDataPos(MaskLength());
    int filled = last;
    while (filled >= 0 && m_strRawText[filled] == m_chPrompt)
        filled = GetPrevDataPos(filled);
    if (filled == last)
        return false;
    for (int q = filled; q >= pos && q >= 0; q = GetPrevDataPos(q))
        m_strRawText[GetNextDataPos(q)] = m_strRawText[q];
    m_strRawText[pos] = ch;
    if (update) {
        UpdateDisplay();
        const int next = GetNextDataPos(pos);
        const int caret = next == -1 ? pos + 1 : next;
        SetSel(caret, caret);
    }
    return true;
}

void CEditExModel::PullChar(int end, int start)
{
    const int length = MaskLength();
    if (end < 0 || end > length)
        return;
    int target = start;
    if (!IsDataPos(start)) {
        target = GetNextDataPos(start);
        if (target > end)
            return;
    }
    int source = -1;
    if (end != length)
        source = IsDataPos(end) ? end : GetNextDataPos(end);
    // Both walks stop at the end of the mask, where GetNextDataPos would stand still.
    const auto inside = [length](int pos) { return pos >= 0 && pos < length; };
    while (inside(source) && inside(target)) {
        m_strRawText[target] = m_strRawText[source];
        source = GetNextDataPos(source);
        target = GetNextDataPos(target);
    }
    while (inside(target)) {
        m_strRawText[target] = m_chPrompt;
        target = GetNextDataPos(target);
    }
}

bool CEditExModel::SetData(const char* text, int start, bool push, bool promptIsOrdinary)
{
    const std::string_view data = text ? text : "";
    if (m_strMask.empty()) {
        m_strRawText = data;
        UpdateDisplay();
        return false;
    }
    const int length = MaskLength();
    if (start < 0 || start >= length)
        return false;
    if (start == 0)
        UpdateDisplayStr();
    int pos = start;
    if (!IsDataPos(pos)) {
        pos = GetNextDataPos(pos);
        if (pos == -1)
            return false;
    }
    for (char ch : data) {
        if (pos < 0 || pos >= length)
            break;
        if (IsCharValid(pos, ch)) {
            if (push)
                PushChar(pos, ch, false);
            else
                m_strRawText[pos] = ch;
            pos = GetNextDataPos(pos);
        } else if (!promptIsOrdinary && ch == m_chPrompt) {
            pos = GetNextDataPos(pos);
        }
    }
    UpdateDisplay();
    return true;
}

void CEditExModel::GetData(std::string& out, bool trimRight) const
{
    if (m_strMask.empty()) {
        out = GetWindowText();
    } else {
        out.clear();
        for (std::size_t i = 0; i < m_strMask.size(); ++i)
            if (IsMaskChar(m_strMask[i]))
                out += m_strRawText[i] == m_chPrompt ? ' ' : m_strRawText[i];
    }
    if (trimRight)
        out.erase(out.find_last_not_of(' ') + 1);
}

std::string& CEditExModel::GetRawData()
{
    return m_strRawText;
}

bool CEditExModel::InsertMode() const
{
    return m_bInsertMode;
}

void CEditExModel::ClearData()
{
    UpdateDisplayStr();
    UpdateDisplay();
}

int CEditExModel::CanUndo()
{
    return m_strUndoText != m_strRawText ? 1 : 0;
}

int CEditExModel::Undo()
{
    if (!CanUndo())
        return 0;
    m_strRawText = m_strUndoText;
    UpdateDisplay();
    return 1;
}

void CEditExModel::EmptyUndoBuffer()
{
    ConvertMaskToDisplayStr(m_strMask, m_strUndoText);
    m_strPreviousText = m_strUndoText;
}

std::uint32_t CEditExModel::GetStyle() const
{
    return m_style;
}

void CEditExModel::ModifyStyle(std::uint32_t remove, std::uint32_t add)
{
    m_style = (m_style & ~remove) | add;
}

std::string CEditExModel::GetWindowText() const
{
    return m_window.text;
}

void CEditExModel::SetWindowText(const std::string& text)
{
    m_window.text = text;
    m_window.selStart = m_window.selEnd = 0;
}

void CEditExModel::SetModify(bool modified)
{
    m_window.modified = modified;
}

void CEditExModel::LimitText(std::uint32_t limit)
{
    m_window.limit = limit;
}

void CEditExModel::GetSel(int& start, int& end) const
{
    start = m_window.selStart;
    end = m_window.selEnd;
}

void CEditExModel::SetSel(int start, int end)
{
    const int length = static_cast<int>(m_window.text.size());
    if (start < 0) {
        m_window.selStart = m_window.selEnd;
        return;
    }
    if (end < 0 || end > length)
        end = length;
    start = std::min(start, length);
    if (start > end)
        std::swap(start, end);
    m_window.selStart = start;
    m_window.selEnd = end;
}
