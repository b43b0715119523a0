// The input line: value to text and back by the field's type.
#include "forms/sInputLine.h"

#include "FormsResources_p.h"
#include "forms/sHistory.h"

#include <controls/CqrnUnitModel.h>
#include <quorkit/CButtonIco.h>
#include <interpreter/QuotedLiteral.h>
#include <interpreter/sField.h>
#include <interpreter/sRuntimeHost.h>
#include <interpreter/sString.h>
#include <quorstores/sOleDateTime.h>
#include <shell/CLaunchpadApp.h>
#include <text/Format.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QKeyEvent>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

namespace {

bool SetupAllowsEmpty()
{
    return (sRuntimeHost::s_setup & sInputLine::SetupEmptyValues) != 0;
}

std::string TrimRight(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

std::string Trim(std::string text)
{
    text = TrimRight(std::move(text));
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    return text.substr(start);
}

// A number as typed, with either decimal separator, in the form the server reads; false
// for a text that is no plain number ("nan", "inf", "0x1A") or one out of range.
bool CanonicalNumber(std::string text, bool integer, std::string& value)
{
    text = Trim(std::move(text));
    std::string digits;
    for (char c : text)
        if (c != ' ' && c != '\xA0')
            digits.push_back(c == ',' ? '.' : c);
    if (!interp::IsPlainNumberInRange(digits))
        return false;
    if (integer) {
        char* end = nullptr;
        errno = 0;
        std::strtoll(digits.c_str(), &end, 10);
        if (!end || *end || errno == ERANGE)
            return false;
    }
    value = digits;
    return true;
}

}

sInputLine::sInputLine(QWidget* parent, sField* field, std::uint32_t options,
                       sFieldsManager* fields, std::int16_t fieldNo, std::string name)
    : CqrnUnitEdit(parent), m_fieldsManager(fields), m_fieldNo(fieldNo), m_name(std::move(name)),
      m_field(field), m_options(options)
{
    // A password line always echoes as a password and never records or offers values.
    if (m_options & OptPassword) {
        setEchoMode(QLineEdit::Password);
        m_options &= ~OptHistory;
    }
    if (m_options & OptReadOnly) {
        m_state |= StateReadOnly;
        setReadOnly(true);
    }
    if (m_options & OptDisabled)
        setEnabled(false);
    if (m_field && m_field->IsItDate())
        m_state |= StateDate;
    else if (m_field && m_field->IsItInteger())
        m_state |= m_field->IsItInt() ? StateInteger : StateDecimal;
    connect(this, &QLineEdit::textEdited, this, [this] { OnEdited(); });
}

sInputLine::~sInputLine()
{
    StopWatch();
    delete m_button.data();
}

void sInputLine::SetModify(bool modified)
{
    m_state = modified ? m_state | StateModified : m_state & ~StateModified;
    setModified(modified);
}

void sInputLine::OnEdited()
{
    // A new text: the required check and the completion run again for it.
    m_state |= StateModified;
    m_state &= ~(StateRequiredChecked | StateCompleted);
    m_null = false;
}

std::intptr_t sInputLine::OnUserMsg(std::int32_t code, std::intptr_t value)
{
    switch (code) {
    case CodeAddState:
    case CodeClearState:
        if (code == CodeAddState)
            m_state |= static_cast<std::uint32_t>(value);
        else
            m_state &= ~static_cast<std::uint32_t>(value);
        setReadOnly(!isEnabled() || (m_state & StateReadOnly));
        return code;
    case CodeTextLimit:
        // Within the editor's own bounds; the text already there is never cut, only what
        // is typed is held to the limit.
        m_textLimit = static_cast<int>(std::clamp<std::intptr_t>(value, 0, 32767));
        setMaxLength(m_textLimit > 0 ? std::max<int>(m_textLimit, static_cast<int>(text().size()))
                                     : 32767);
        return code;
    default:
        return 0;
    }
}

std::string sInputLine::TraceText() const
{
    return IsPassword() ? std::string() : GetMaskedText(true);
}

std::string sInputLine::DateErrorText(const std::string& name, const std::string& value)
{
    const std::string format = forms::String(CLaunchpadApp::s_TypeParseDate == 1 ? 121 : 117);
    return text::Format(format.c_str(), name.c_str(), value.c_str());
}

int sInputLine::OnGetData(bool, DataExchangeRecord& exchange)
{
    if (!m_field)
        return GetDataFormShows;
    const std::string value = exchange.value ? *exchange.value : std::string();
    const bool null = exchange.null;
    const bool inserting = (exchange.mode & 0x08) != 0;
    m_shownValue = value;
    m_null = false;
    if (m_state & StateDate) {
        controls::CqrnUnitModel::s_day_first = CLaunchpadApp::s_TypeParseDate != 1;
        SetMaskByType(controls::CqrnUnitModel::KindDate, -1);
        sOleDateTime date;
        const bool empty = null || value.empty();
        if (!empty && date.ParseDateTime(value.c_str(), sOleDateTime::YearMonthDay)
            && date.GetStatus() == COleDateTime::valid) {
            SetDateTime(date);
        } else if (empty && inserting && !SetupAllowsEmpty()) {
            // A new record starts with today's date; a shown record keeps its empty date.
            SetDateTime(COleDateTime::GetCurrentTime());
            if (!(m_options & (OptHidden | OptDisabled)))
                SetModify(true);
            return GetDataShown;
        } else {
            ClearText();
        }
        SetModify(false);
        return GetDataShown;
    }
    std::string shown = null ? std::string() : value;
    if (m_numberMasked) {
        // The mask of the last value goes; the next one sets its own.
        SetMaskAndType({}, controls::CqrnUnitModel::KindPlain);
        SetPromptChar(' ');
        m_numberMasked = false;
    }
    if ((m_state & (StateDecimal | StateInteger)) && shown.empty() && inserting
        && !SetupAllowsEmpty()) {
        setText(QStringLiteral("0"));
        SetModify(!(m_options & (OptHidden | OptDisabled)));
        return GetDataShown;
    }
    if ((m_state & (StateDecimal | StateInteger)) && !shown.empty() && m_field
        && ShowNumberByMask(shown, m_field->GetFldMask()) == GetDataShown) {
        SetModify(false);
        return GetDataShown;
    }
    if (m_field && !m_field->IsItCalc() && m_field->GetWidth() > 0 && !(m_state & StateDecimal)
        && !(m_state & StateInteger))
        setMaxLength(std::max<int>(m_textLimit > 0 ? std::min<int>(m_textLimit, m_field->GetWidth())
                                                   : m_field->GetWidth(),
                                   static_cast<int>(shown.size())));
    *exchange.work = shown;
    SetModify(false);
    // The text is the work text; the form sets it as the window text.
    return 1;
}

int sInputLine::SetDataNoHistory(DataExchangeRecord& exchange)
{
    if (!(m_state & StateModified))
        return SetDataSkip;
    m_state &= ~StateModified;
    std::string& value = *exchange.value;
    exchange.null = false;
    if (m_null) {
        value.clear();
        exchange.null = true;
        return SetDataStored;
    }
    if (m_state & StateDate) {
        const std::string raw = Trim(GetMaskedText(true));
        sOleDateTime date;
        std::string digits;
        for (char c : raw)
            if (c >= '0' && c <= '9')
                digits.push_back(c);
        if (digits.empty()) {
            // An emptied date is no date.
            value.clear();
            exchange.null = true;
            return SetDataStored;
        }
        if (!GetDateTime(date) || date.GetStatus() != COleDateTime::valid) {
            ui::AppMessageBox(DateErrorText(m_name, ui::FromQString(text())), MB_ICONERROR);
            m_state |= StateModified;
            return SetDataInvalid;
        }
        sString fixed;
        fixed = static_cast<const COleDateTime&>(date);
        value = fixed;
        return SetDataStored;
    }
    if (m_state & (StateDecimal | StateInteger)) {
        const std::string raw = m_numberMasked ? MaskedNumberText() : Trim(ui::FromQString(text()));
        if (raw.empty()) {
            if (SetupAllowsEmpty()) {
                value.clear();
                exchange.null = true;
            } else {
                value = (m_state & StateInteger) ? "0" : "0.0";
            }
            return SetDataStored;
        }
        std::string number;
        if (!CanonicalNumber(raw, (m_state & StateInteger) != 0, number)) {
            ui::AppMessageBox(text::Format("%s:\n%s", m_name.c_str(), raw.c_str()), MB_ICONERROR);
            m_state |= StateModified;
            return SetDataInvalid;
        }
        value = number;
        return SetDataStored;
    }
    // A text: what was typed, "NULL" included, is the value.
    value = TrimRight(ui::FromQString(text()));
    return SetDataStored;
}

int sInputLine::OnSetData(bool, DataExchangeRecord& exchange)
{
    const int answer = SetDataNoHistory(exchange);
    if (answer != SetDataSkip && KeepsHistory())
        AddToHistoryList(m_history, answer == SetDataFormReads ? ui::FromQString(text())
                                                               : *exchange.value);
    StopWatch();
    return answer;
}

void sInputLine::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+Y: the field becomes NULL.
    if ((event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_Y && m_field
        && !isReadOnly()) {
        ClearText();
        clear();
        m_null = true;
        m_state |= StateModified;
        emit textEdited(text());
        m_null = true;
        event->accept();
        return;
    }
    // Down opens the line's picker; a line without one moves as the edit does.
    if (event->key() == Qt::Key_Down && !(event->modifiers() & ~Qt::KeypadModifier)
        && (m_button || (m_state & (StateDate | StateDecimal | StateInteger)))
        && OnShowCode(1, 0)) {
        event->accept();
        return;
    }
    CqrnUnitEdit::keyPressEvent(event);
}
