// The unit edit's engine: standard masks, mask kinds, the dynamic number mode with its
// typing, keys, cut and paste, and dates, times and numbers put in and read back.
#include "controls/CqrnUnitModel.h"

#include <interpreter/QuotedLiteral.h>
#include <interpreter/sString.h>
#include <quorstores/sOleDateTime.h>
#include <shell/CLaunchpadApp.h>
#include <text/CaseRules.h>
#include <text/Format.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace controls {

std::string CqrnUnitModel::s_mask_integer;
std::string CqrnUnitModel::s_mask_decimal;
std::string CqrnUnitModel::s_mask_string;
std::string CqrnUnitModel::s_mask_date;
std::string CqrnUnitModel::s_mask_time;
std::string CqrnUnitModel::s_mask_time_short;
char CqrnUnitModel::s_decimal_sep = '.';
int CqrnUnitModel::s_num_digits = 2;
bool CqrnUnitModel::s_day_first = true;

namespace {

// Year first: the dates of such a format are written and read year, month, day.
bool s_yearFirst = false;

// A separator that is itself a mask character is written as a literal.
std::string MaskLiteral(char character)
{
    if (!character)
        return {};
    if (CqrnMaskModel::IsMaskChar(character) || character == '\\')
        return std::string("\\") + character;
    return std::string(1, character);
}

// "-" and groups of digit places separated by the thousand separator, until 50 places
// came before the last group; without grouping "-" and 50 places.
std::string GroupedIntegerMask()
{
    const unsigned grouping = sString::Grouping;
    if (grouping == 0)
        return "-" + std::string(50, '#');
    const std::string group(grouping, '#');
    const std::string separator = MaskLiteral(sString::ThousandSep);
    std::string mask = "-" + group;
    for (unsigned before = 0; before < 50; before += grouping)
        mask += separator + group;
    return mask;
}

int CountEditable(const CompiledMask& mask)
{
    return static_cast<int>(std::count_if(mask.begin(), mask.end(), [](const MaskPosition& p) {
        return p.kind != MaskKind::Literal;
    }));
}

}

void CqrnUnitModel::BuildStandardMasks()
{
    s_mask_integer = GroupedIntegerMask();
    s_mask_decimal = s_mask_integer + MaskLiteral(sString::DecimalSep);
    s_mask_string = std::string(260, '&');
    const std::string& shortDate = CLaunchpadApp::s_strShortDate;
    const char first = shortDate.empty() ? 'd' : shortDate.front();
    const std::string date = MaskLiteral(sString::DateSep);
    s_yearFirst = first == 'y' || first == 'Y';
    s_mask_date = s_yearFirst ? "####" + date + "##" + date + "##"
                              : "##" + date + "##" + date + "####";
    const std::string time = MaskLiteral(sString::TimeSep);
    s_mask_time = "##" + time + "##" + time + "##";
    s_mask_time_short = "##" + time + "##";
    s_decimal_sep = sString::DecimalSep ? sString::DecimalSep : '.';
    s_num_digits = static_cast<int>(sString::NumDigits);
    s_day_first = !(CLaunchpadApp::s_TypeParseDate == 1 || first == 'm' || first == 'M');
}

CqrnUnitModel::CqrnUnitModel(bool unit) : m_unit(unit)
{
    static const bool built = [] {
        BuildStandardMasks();
        return true;
    }();
    (void)built;
    m_decimalSep = s_decimal_sep;
    m_fractionDigits = s_num_digits;
}

CqrnUnitModel::~CqrnUnitModel() = default;

bool CqrnUnitModel::IntegerMaskSigned() const
{
    return !m_integerMask.empty() && m_integerMask.front() == Literal('-');
}

void CqrnUnitModel::MakeUnsigned()
{
    if (IntegerMaskSigned())
        m_integerMask.erase(m_integerMask.begin());
}

void CqrnUnitModel::SetReadOnlyKey(bool readOnly)
{
    if (readOnly)
        m_kind |= KindReadOnlyKey;
    else
        m_kind &= ~KindReadOnlyKey;
}

void CqrnUnitModel::SetDynamicMode()
{
    m_rightAligned = true;
    m_dynamic = true;
}

int CqrnUnitModel::SetMask(std::string_view mask)
{
    return UsesDynamicMode() ? SetDynamicMask(mask) : CqrnMaskModel::SetMask(mask);
}

int CqrnUnitModel::SetMaskedText(std::string_view text, int start, bool insert, bool strict,
                                 bool notify)
{
    if (UsesDynamicMode())
        return SetDynamicText(text, start, insert, strict, notify);
    return CqrnMaskModel::SetMaskedText(text, start, insert, strict, notify);
}

void CqrnUnitModel::GetMaskedText(std::string& text, bool trim) const
{
    if (UsesDynamicMode() && IsPlain()) {
        text = m_window;
        return;
    }
    CqrnMaskModel::GetMaskedText(text, trim);
    if (UsesDynamicMode() && m_negative && !text.empty())
        text.insert(text.begin(), '-');
}

int CqrnUnitModel::SetDynamicMask(std::string_view mask)
{
    // A mask that holds the field's decimal separator is split there; one without it at
    // ".", unless "." groups the digits.
    const bool hasSeparator = mask.find(m_decimalSep) != std::string_view::npos;
    const auto isPoint = [&](char c) {
        return hasSeparator ? c == m_decimalSep : c == '.' && sString::ThousandSep != '.';
    };
    std::size_t begin = 0;
    while (begin < mask.size() && isPoint(mask[begin]))
        ++begin;
    std::size_t point = begin;
    while (point < mask.size() && !isPoint(mask[point]))
        ++point;
    m_integerMask = CompileMaskText(mask.substr(begin, point - begin));
    std::size_t second = point;
    while (second < mask.size() && isPoint(mask[second]))
        ++second;
    if (second < mask.size()) {
        std::size_t end = second;
        while (end < mask.size() && !isPoint(mask[end]))
            ++end;
        m_fractionMask = CompileMaskText(mask.substr(second, end - second));
        m_fractionMask.insert(m_fractionMask.begin(), {MaskKind::Any, '&'});
    }
    SetCompiledMask({});
    return 1;
}

std::string CqrnUnitModel::MaskValue() const
{
    std::string value;
    CqrnMaskModel::GetMaskedText(value, true);
    return value;
}

void CqrnUnitModel::NormalizeNumber(std::string& text, CompiledMask& integer)
{
    std::size_t point = std::string::npos;
    if (m_kind & KindDecimal) {
        point = text.find(m_decimalSep);
        if (point == std::string::npos)
            point = text.find('.');
    }
    std::string fraction;
    if (point != std::string::npos && !m_fractionMask.empty()) {
        fraction = m_decimalSep;
        if (m_fractionMask.size() > 1) {
            SetMaskOnly(CompiledMask(m_fractionMask.begin() + 1, m_fractionMask.end()));
            CqrnMaskModel::SetMaskedText(text.substr(point + 1), 0, false, true, false);
            fraction += MaskValue();
        }
    }
    const std::string digits = text.substr(0, point);
    // A stored number wider than the mask widens the mask shown, so that no digit is lost;
    // only typing stops at the mask.
    const auto firstPlace = std::find_if(integer.begin(), integer.end(), [](const MaskPosition& p) {
        return p.kind != MaskKind::Literal;
    });
    if (firstPlace == integer.end()) {
        text = fraction;
        return;
    }
    if (!m_typing) {
        int accepted = 0;
        for (char c : digits)
            accepted += AcceptsChar(firstPlace->kind, c) ? 1 : 0;
        const int missing = accepted - CountEditable(integer);
        if (missing > 0) {
            const MaskPosition place = *firstPlace;
            const auto at = integer.begin() + (integer.front() == Literal('-') ? 1 : 0);
            integer.insert(at, static_cast<std::size_t>(missing), place);
        }
    }
    SetMaskOnly(CompiledMask(integer.rbegin(), integer.rend()));
    CqrnMaskModel::SetMaskedText(std::string(digits.rbegin(), digits.rend()), 0, false, true,
                                 false);
    const std::string reversed = MaskValue();
    text.assign(reversed.rbegin(), reversed.rend());
    text += fraction;
}

int CqrnUnitModel::SetDynamicText(std::string_view given, int start, bool insert, bool strict,
                                  bool notify)
{
    if (IsPlain()) {
        m_window = std::string(given);
        return 1;
    }
    std::string text(given);
    const bool minus = !text.empty() && text.front() == '-';
    if (minus)
        text.erase(0, 1);
    CompiledMask integer = m_integerMask;
    if (!text.empty())
        NormalizeNumber(text, integer);
    const std::size_t separator =
        (m_kind & KindDecimal) ? text.find(m_decimalSep) : std::string::npos;
    const int integerLength =
        static_cast<int>(separator == std::string::npos ? text.size() : separator);

    // The tail of the integer mask that holds exactly the integer digits.
    SetMaskOnly(integer);
    int from = static_cast<int>(integer.size());
    for (int i = 0; i < integerLength; ++i) {
        const int previous = PrevEditPos(from);
        if (previous < 0)
            break;
        from = previous;
    }
    CompiledMask mask(integer.begin() + from, integer.end());
    if (separator != std::string::npos) {
        SetMaskOnly(m_fractionMask);
        int k = 0;
        for (std::size_t i = separator; i < text.size(); ++i) {
            const int next = NextEditPos(k);
            if (next < 0) {
                k = static_cast<int>(m_fractionMask.size());
                break;
            }
            k = next;
        }
        if (k > 1)
            k = PrevEditPos(k) + 1;
        k = std::clamp(k, 0, static_cast<int>(m_fractionMask.size()));
        mask.insert(mask.end(), m_fractionMask.begin(), m_fractionMask.begin() + k);
    }
    m_negative = false;
    if (minus && IntegerMaskSigned()) {
        m_negative = true;
        mask.insert(mask.begin(), Literal('-'));
        text.insert(text.begin(), '-');
    }
    SetCompiledMask(std::move(mask));
    return CqrnMaskModel::SetMaskedText(text, start, insert, strict, notify);
}

void CqrnUnitModel::SetValue(const std::string& value)
{
    SetMaskedText(value, 0, false, true, false);
}

void CqrnUnitModel::InsertTypedChar(char character)
{
    std::string value = GetMaskedText(true);
    int caret = m_selStart;
    int before = static_cast<int>(m_shown.size());
    if (m_shown == "-") {
        value = std::string("-") + character;
        caret = 0;
        before = 0;
    } else {
        value.insert(static_cast<std::size_t>(MapToValueIndex(caret, value)), 1, character);
    }
    m_typing = true;
    SetValue(value);
    const std::string got = GetMaskedText(true);
    if (got != value) {
        SetValue(got);
        m_typing = false;
        SetCaret(caret);
        Beep();
        return;
    }
    m_typing = false;
    SetCaret(caret);
    int position = caret;
    for (int grown = static_cast<int>(m_shown.size()) - before; grown > 0; --grown) {
        position = MoveCaret(position, 1, 0);
        if (position < 0)
            break;
    }
}

void CqrnUnitModel::ToggleSign()
{
    int caret = m_selEnd;
    const std::string value = GetMaskedText(true);
    CompiledMask mask = m_mask;
    if (m_negative) {
        if (!mask.empty())
            mask.erase(mask.begin());
        SetMaskOnly(std::move(mask));
        caret = PrevEditPos(caret);
    } else {
        mask.insert(mask.begin(), Literal('-'));
        SetMaskOnly(std::move(mask));
        caret = NextEditPos(caret);
    }
    ResetText();
    CqrnMaskModel::SetMaskedText(value, 0, false, true, false);
    m_negative = !m_negative;
    if (caret == -1)
        caret = static_cast<int>(value.size());
    SetCaret(caret);
    UpdateWindowText();
    MoveCaret(caret - 1, 1, 0);
}

KeyResult CqrnUnitModel::OnKeyDown(MaskKey key, bool shift, bool control)
{
    if (UsesDynamicMode())
        return DynamicKeyDown(key, shift, control);
    return CqrnMaskModel::OnKeyDown(key, shift, control);
}

void CqrnUnitModel::OnChar(char character)
{
    if (m_kind & KindReadOnlyKey)
        return;
    if (UsesDynamicMode())
        DynamicChar(character);
    else
        CqrnMaskModel::OnChar(character);
}

KeyResult CqrnUnitModel::DynamicKeyDown(MaskKey key, bool shift, bool control)
{
    const int start = m_selStart;
    const int caret = m_selEnd;
    const bool selected = HasSelection();
    switch (key) {
    case MaskKey::Back:
    case MaskKey::Delete: {
        if (key == MaskKey::Back && !selected && caret == 0)
            return KeyResult::Unhandled;
        m_keyHandled = true;
        if (selected) {
            CqrnMaskModel::OnKeyDown(key, shift, control);
            m_keyHandled = true;
            const std::string value = GetMaskedText(true);
            SetValue(value);
            SetCaret(start);
            if (value.empty())
                m_negative = false;
            return KeyResult::Consumed;
        }
        if (key == MaskKey::Delete && caret >= Length())
            return KeyResult::Consumed;
        std::string value = GetMaskedText(true);
        const bool decimal = (m_kind & KindDecimal) != 0;
        if (key == MaskKey::Back) {
            const int k = MapToValueIndex(caret, value) - 1;
            if (k < 0 || k >= static_cast<int>(value.size()))
                return KeyResult::Consumed;
            if (k == 0 && m_negative) {
                ToggleSign();
                return KeyResult::Consumed;
            }
            if (decimal && value[static_cast<std::size_t>(k)] == m_decimalSep) {
                SetCaret(caret - 1);
                return KeyResult::Consumed;
            }
            value.erase(static_cast<std::size_t>(k), 1);
            const int before = static_cast<int>(m_shown.size());
            SetValue(value);
            const int moved = caret + static_cast<int>(m_shown.size()) - before;
            SetCaret(std::max(moved, 0));
            if (moved <= 0)
                m_keyHandled = false;
            return KeyResult::Consumed;
        }
        const int k = MapToValueIndex(caret, value);
        if (k >= static_cast<int>(value.size()))
            return KeyResult::Consumed;
        if (decimal && value[static_cast<std::size_t>(k)] == m_decimalSep) {
            SetCaret(caret + 1);
            return KeyResult::Consumed;
        }
        const std::size_t point = decimal ? value.find(m_decimalSep) : std::string::npos;
        const bool inInteger = point == std::string::npos || static_cast<std::size_t>(k) < point;
        value.erase(static_cast<std::size_t>(k), 1);
        if (inInteger) {
            const int step = std::max(NextEditPos(m_negative ? 1 : 0), 1);
            const int back = std::max(caret - (m_negative ? step - 1 : step), -1);
            SetValue(value);
            MoveCaret(back, 1, 0);
        } else {
            SetValue(value);
            int position = 0;
            for (int i = 0; i < k; ++i) {
                const int next = NextEditPos(position);
                if (next < 0) {
                    position = Length();
                    break;
                }
                position = next;
            }
            SetCaret(position);
        }
        return KeyResult::Consumed;
    }
    case MaskKey::Minus:
        m_keyHandled = true;
        if (!IntegerMaskSigned())
            Beep();
        else
            ToggleSign();
        return KeyResult::Consumed;
    default: {
        const KeyResult result = CqrnMaskModel::OnKeyDown(key, shift, control);
        m_keyHandled = false;
        return result;
    }
    }
}

void CqrnUnitModel::DynamicChar(char character)
{
    if (m_keyHandled) {
        m_keyHandled = false;
        return;
    }
    if (character == 1) {
        SetSelection(0, static_cast<int>(m_shown.size()));
        return;
    }
    if (static_cast<unsigned char>(character) < 32)
        return;
    const bool decimal = (m_kind & KindDecimal) != 0;
    if (character == m_decimalSep || character == '.') {
        if (m_fractionMask.empty())
            return;
        const std::size_t shown = decimal ? m_shown.find(m_decimalSep) : std::string::npos;
        if (shown != std::string::npos) {
            MoveCaret(static_cast<int>(shown), 1, 0);
            return;
        }
        std::string value;
        if (m_shown.empty())
            value = std::string("0") + m_decimalSep;
        else if (m_shown == "-")
            value = std::string("-0") + m_decimalSep;
        else
            value = GetMaskedText(true) + m_decimalSep;
        m_typing = true;
        SetValue(value);
        m_typing = false;
        const std::size_t at = m_shown.find(m_decimalSep);
        if (at != std::string::npos)
            MoveCaret(static_cast<int>(at), 1, 0);
        return;
    }
    if (HasSelection()) {
        int start = m_selStart;
        int end = m_selEnd;
        if (IsLiteralAt(start)) {
            const int next = NextEditPos(start);
            start = next >= 0 ? next : Length();
        }
        if (end < Length() && IsLiteralAt(end)) {
            const int next = NextEditPos(end);
            end = next >= 0 ? next : Length();
        }
        DeleteRange(end, start);
        const std::string value = GetMaskedText(true);
        CompiledMask mask = m_mask;
        if (start < end && start < static_cast<int>(mask.size()))
            mask.erase(mask.begin() + start,
                       mask.begin() + std::min(end, static_cast<int>(mask.size())));
        SetCompiledMask(std::move(mask));
        CqrnMaskModel::SetMaskedText(value, 0, false, true, false);
        SetCaret(start);
    }
    const int caret = m_selStart;
    const int separator = decimal ? static_cast<int>(m_shown.find(m_decimalSep)) : -1;
    const int integerLength = static_cast<int>(m_integerMask.size());
    if (separator < 0) {
        if (Length() + (IntegerMaskSigned() ? 1 : 0) < integerLength)
            InsertTypedChar(character);
        else
            CqrnMaskModel::OnChar(character);
    } else if (caret <= separator) {
        if (separator < integerLength) {
            InsertTypedChar(character);
        } else {
            if (caret < Length() && m_shown[static_cast<std::size_t>(caret)] == m_decimalSep)
                MoveCaret(caret, 1, 0);
            CqrnMaskModel::OnChar(character);
        }
    } else if (Length() - separator < static_cast<int>(m_fractionMask.size())) {
        InsertTypedChar(character);
    } else {
        CqrnMaskModel::OnChar(character);
    }
}

bool CqrnUnitModel::MaskActive() const
{
    return UsesDynamicMode() ? !IsPlain() : HasMask();
}

int CqrnUnitModel::Cut()
{
    const int result = CqrnMaskModel::Cut();
    if (UsesDynamicMode())
        SetValue(GetMaskedText(true));
    return result;
}

int CqrnUnitModel::Paste()
{
    if (!UsesDynamicMode())
        return CqrnMaskModel::Paste();
    std::string pasted;
    if (!ClipboardHasText() || !ReadClipboard(pasted))
        return 0;
    // The pasted text takes the selection's place among the characters of the number; the
    // rest of the number stays.
    const int start = m_selStart;
    if (HasSelection())
        DeleteRange(m_selEnd, m_selStart);
    std::string value = GetMaskedText(true);
    const std::size_t at =
        m_shown == "-" ? value.size()
                       : static_cast<std::size_t>(std::min(MapToValueIndex(start, value),
                                                           static_cast<int>(value.size())));
    value.insert(at, pasted);
    SetValue(value);
    int caret = 0;
    if (IsLiteralAt(start)) {
        const int next = NextEditPos(start);
        caret = next >= 0 ? next : 0;
    }
    SetCaret(caret);
    return 1;
}

int CqrnUnitModel::SetMaskAndType(std::string_view mask, std::uint32_t kind)
{
    m_kind = kind;
    return SetMask(mask);
}

int CqrnUnitModel::SetMaskByType(std::uint32_t kind, int length)
{
    std::string mask;
    switch (kind & ~KindReadOnlyKey) {
    case KindPlain:
        break;
    case KindInteger:
        mask = length > 0 ? "-" + std::string(static_cast<std::size_t>(length), '#')
                          : s_mask_integer;
        break;
    case KindDecimal:
        mask = s_mask_decimal + std::string(static_cast<std::size_t>(length < 0 ? 50 : length), '#');
        break;
    case KindText:
        mask = s_mask_string;
        break;
    case KindDate:
        mask = s_mask_date;
        break;
    case KindTime:
        mask = s_mask_time;
        break;
    case KindDateTime:
        mask = s_mask_date + " " + s_mask_time;
        break;
    case KindTimeShort:
        mask = s_mask_time_short;
        break;
    case KindDateTimeShort:
        mask = s_mask_date + " " + s_mask_time_short;
        break;
    default:
        return 0;
    }
    m_kind = kind;
    if (kind & DateOrTimeKinds)
        SetPromptChar('_');
    return SetMask(mask);
}

void CqrnUnitModel::SetNumberMask(std::uint32_t kind, int places, bool sign)
{
    std::string mask;
    if (kind & KindDecimal) {
        mask = s_mask_decimal;
    } else {
        if (sign)
            mask = "-";
        mask.append(static_cast<std::size_t>(std::max(places, 0)), (kind & KindText) ? '&' : '#');
    }
    m_kind = kind;
    SetMask(mask);
}

bool CqrnUnitModel::SetDateTime(const COleDateTime& value)
{
    // The order of the mask: day or month first, or the year first as the format has it.
    const char* date = s_yearFirst ? "%Y-%m-%d" : s_day_first ? "%d-%m-%Y" : "%m-%d-%Y";
    std::string format;
    if (m_kind & KindDateTime)
        format = std::string(date) + " %H:%M:%S";
    else if (m_kind & KindDate)
        format = date;
    else if (m_kind & KindTime)
        format = "%H:%M:%S";
    else if (m_kind & KindDateTimeShort)
        format = std::string(date) + " %H:%M";
    else if (m_kind & KindTimeShort)
        format = "%H:%M";
    else
        return false;
    SetMaskedText(value.Format(format.c_str()), 0, false, true, false);
    m_fixedPositions = true;
    return true;
}

bool CqrnUnitModel::GetDateTime(sOleDateTime& value) const
{
    if (!(m_kind & DateOrTimeKinds))
        return false;
    std::string text = m_window;
    std::replace(text.begin(), text.end(), m_prompt, '0');
    if (m_kind & KindsWithDate) {
        int numbers[2] = {0, 0};
        int found = 0;
        const char* at = text.c_str();
        while (*at && found < 2) {
            if (*at >= '0' && *at <= '9') {
                char* end = nullptr;
                numbers[found++] = static_cast<int>(std::strtol(at, &end, 10));
                at = end;
            } else {
                ++at;
            }
        }
        const int month = numbers[(s_day_first || s_yearFirst) ? 1 : 0];
        if (month < 1 || month > 12)
            return false;
    } else if (m_kind & TimeOnlyKinds) {
        const char* today = s_yearFirst ? "%Y-%m-%d " : s_day_first ? "%d-%m-%Y " : "%m-%d-%Y ";
        text = COleDateTime::GetCurrentTime().Format(today) + text;
    }
    const int order = s_yearFirst  ? sOleDateTime::YearMonthDay
                      : s_day_first ? sOleDateTime::DayMonthYear
                                    : sOleDateTime::MonthDayYear;
    return value.ParseDateTime(text.c_str(), order);
}

bool CqrnUnitModel::SetDouble(double value)
{
    if (!(m_kind & KindDecimal))
        return false;
    sString text(text::Format("%.*f", m_fractionDigits, value));
    if (!m_numberFormat && text.find('.') != std::string::npos) {
        text.TruncateTileZero();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    if (text.empty())
        text = "0";
    text.ToLocalDecimalPoint();
    SetMaskedText(text, 0, false, true, false);
    return true;
}

bool CqrnUnitModel::SetInteger(int value)
{
    if (!(m_kind & KindInteger))
        return false;
    SetMaskedText(std::to_string(value), 0, false, true, false);
    return true;
}

bool CqrnUnitModel::GetInteger(int& value) const
{
    if (!(m_kind & KindInteger))
        return false;
    // Only a whole number of the int's range is a value: "0x1A" or "1e3" is none.
    const std::string text(text::TrimView(GetMaskedText(true)));
    char* end = nullptr;
    errno = 0;
    const long long number = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end || errno == ERANGE || number < INT_MIN || number > INT_MAX)
        return false;
    value = static_cast<int>(number);
    return true;
}

bool CqrnUnitModel::GetDouble(double& value) const
{
    if (!(m_kind & KindDecimal))
        return false;
    sString text(GetMaskedText(true));
    text.ToPointDecimalPoint();
    if (!interp::IsPlainNumberInRange(text.c_str()))
        return false;
    value = std::strtod(text.c_str(), nullptr);
    return true;
}

}
