// The input line's value history, its icon button and pickers (history list, calculator,
// calendar), completion while typing and the required-value check.
#include "forms/sInputLine.h"

#include "FormsResources_p.h"
#include "forms/sHistory.h"
#include "forms/sHistoryDialog.h"

#include <controls/CqrnUnitModel.h>
#include <interpreter/sField.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sRuntimeHost.h>
#include <quorkit/CButtonIco.h>
#include <quorkit/CCalculatorDlg.h>
#include <quorkit/CCalendarDlg.h>
#include <quorstores/sOleDateTime.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QFocusEvent>

#include <cstdlib>
#include <QKeyEvent>

namespace {

// The application's setting of the required-value checks.
constexpr std::uint32_t SetupRequiredChecks = 0x800;

// Strips spaces and tabs at the end only; a text of nothing but blanks comes back empty, which is
// how IsFieldNull gets to treat such a value as missing.
std::string TrimmedRight(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

// The field's own null test. The strict form, on leaving a line, asks only of a field the
// database needs a value for and that is neither a text nor calculated: it is missing when
// empty (or NULL). The plain form counts an empty value, and a number 0, as missing.
bool IsRequiredValueMissing(const sField& field, bool strict, const std::string& value, bool null)
{
    // The two forms differ on a zero: for a number field holding "0" the strict form answers
    // false, because the value is not empty, while the plain form goes on to the last line and
    // answers true.
    const bool numeric = field.IsItInteger();
    if (strict) {
        const bool textual = !numeric && !field.IsItDate();
        if (textual || field.IsItCalc() || field.GetNullabilityFromODBC() || !value.empty())
            return false;
        if (null)
            return true;
    }
    if (null || value.empty())
        return true;
    // atof also gives 0 for text with no number at its start, so such a text counts as missing,
    // just as "0" and "0.00" do.
    return numeric && std::atof(value.c_str()) == 0;
}

}

std::string sInputLine::SetHistory(const std::string& name, const std::string& history)
{
    // A password line gets no history: the empty answer tells the caller so, and neither the key
    // nor the options change.
    if (IsPassword())
        return {};
    // The key is the first that is not empty of the explicit history, the given name and the
    // line's own name: SetHistory("City", "") keeps its values under "City".
    m_history = !history.empty() ? history : !name.empty() ? name : m_name;
    m_options |= OptHistory;
    return m_history;
}

bool sInputLine::IsWatched() const
{
    // The application holds the watched line as a shell::InputHistory, so this pointer is cast to
    // that base before the two are compared.
    CLaunchpadApp* app = CLaunchpadApp::App();
    return app && app->GetInputHistory() == static_cast<const shell::InputHistory*>(this);
}

void sInputLine::StopWatch()
{
    // Clears the application's entry only while it is this line's own; another line that has
    // registered in the meantime keeps its completion.
    if (IsWatched())
        CLaunchpadApp::App()->SetInputHistory(nullptr, nullptr);
}

// One step of completion, repeated by the locator's timer. False means there is no history or no
// match, and sLocator::timerEvent then stops its timer; true means go on, even when the text was
// left alone.
bool sInputLine::SeekInHistory()
{
    if (IsPassword() || !(m_options & OptHistory))
        return false;
    const std::string typed = ui::FromQString(text());
    std::int16_t column = 0;
    const char* found = SeekInHistoryList(m_history, typed, column);
    if (!found)
        return false;
    // A line already completed, or one the user has not changed, is left as it is, so repeated
    // calls do not write over the user's selection.
    if ((m_state & StateCompleted) || !(m_state & StateModified))
        return true;
    const std::string value = found;
    if (value != typed && !typed.empty()) {
        // Lengths are taken from the Qt strings because a byte count differs from them for
        // non-ASCII letters. With "Lon" typed and "London" found, the selection starts at 3 and
        // covers 3 characters, so the next key replaces "don".
        const int length = ui::ToQString(typed).size();
        setText(ui::ToQString(value));
        setSelection(length, ui::ToQString(value).size() - length);
        m_state |= StateCompleted;
    }
    return true;
}

// Answers 1 when a button was made and 0 otherwise; nextId moves on only with a button made. The
// line needs its final height first, since the button is a square of that side.
int sInputLine::CreateButton(QWidget* parent, std::uint32_t& nextId, std::uint32_t iconId,
                             bool shrink)
{
    // A line needs one of the three picker options to get a button. It is refused when it has one
    // already, is a password, or carries both the disabled and the read-only option; one of those
    // two alone does not stop it.
    const bool wants = (m_options & (OptHistory | OptLookup | OptButton)) != 0;
    if (!wants || m_button || IsPassword()
        || (m_options & (OptDisabled | OptReadOnly)) == (OptDisabled | OptReadOnly))
        return 0;
    const bool lookup = (m_options & OptLookup) != 0;
    const bool calculated = (m_options & OptCalculated) != 0;
    // The caller's icon stays only if no case below applies, as for a lookup with neither
    // OptButton nor OptCalculated. History without lookup comes first, so a date line with a
    // history shows the history icon, in step with OnShowCode, which opens the history before the
    // calendar.
    std::uint32_t icon = iconId;
    if ((m_options & OptHistory) && !lookup)
        icon = IconHistory;
    else if (lookup && (m_options & OptButton) && !calculated)
        icon = IconHistory;
    else if (m_field && (calculated || !lookup)) {
        icon = (m_state & StateDate) ? IconCalendar : IconCalculator;
        // A calendar or calculator button leaves the line's width alone; room for it is made with
        // a text margin further down.
        shrink = false;
    }
    auto* button = new CButtonIco(this);
    const int side = height();
    QRect line = geometry();
    if (shrink) {
        line.setWidth(line.width() - side);
        setGeometry(line);
    }
    const QRect place(line.right() - side, line.top(), side, side);
    if (!button->CreateIco(0, 0, place, parent ? parent : parentWidget(), nextId)) {
        delete button;
        return 0;
    }
    ++nextId;
    // The button takes no focus, so a click on it does not send the line through focusOutEvent,
    // which would end the completion.
    button->setFocusPolicy(Qt::NoFocus);
    button->SetIconID(icon, &forms::Module(), nullptr);
    // The line's own address goes along as the argument, which OnShowCode tells apart from
    // UM_SHOWCODE, the value that marks a mere request to enable or disable the button.
    connect(button, &CButtonIco::IconButtonClicked, this,
            [this](int code, QWidget*) { OnShowCode(code, reinterpret_cast<std::intptr_t>(this)); });
    m_button = button;
    m_buttonIcon = icon;
    m_shrunk = shrink;
    if (!shrink)
        setTextMargins(0, 0, side, 0);
    button->setEnabled(isEnabled() && isVisible());
    if (isVisible() || !parentWidget() || parentWidget()->isVisible())
        button->setVisible(isEnabled());
    return 1;
}

void sInputLine::EnableDisableIcon(bool enable)
{
    // The resize below is relative, so a call that changes nothing has to stop here, or the width
    // would shift again. With a button 20 wide, disabling takes a shrunk line from 180 to 200 and
    // enabling takes it back to 180.
    if (!m_button || m_button->isEnabled() == enable)
        return;
    const int side = m_button->width();
    if (m_shrunk)
        resize(width() + (enable ? -side : side), height());
    else
        setTextMargins(0, 0, enable ? side : 0, 0);
    m_button->setEnabled(enable);
}

void sInputLine::showEvent(QShowEvent* event)
{
    CqrnUnitEdit::showEvent(event);
    EnableDisableIcon(isEnabled());
}

void sInputLine::hideEvent(QHideEvent* event)
{
    CqrnUnitEdit::hideEvent(event);
    EnableDisableIcon(false);
}

void sInputLine::changeEvent(QEvent* event)
{
    CqrnUnitEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        EnableDisableIcon(isEnabled() && isVisible());
        // Disabling forces the edit to read-only and overwrites its flag; StateReadOnly remembers
        // whether an enabled line has to stay read-only.
        setReadOnly(!isEnabled() || (m_state & StateReadOnly));
    }
}

// Makes a value set by the program count as typed, so it has to follow setText, which in Qt clears
// the modified mark and emits no textEdited. Dropping the checked and completed marks lets the
// required-value check and the completion run again.
void sInputLine::TakenFromPicker()
{
    m_state |= StateModified;
    m_state &= ~(StateRequiredChecked | StateCompleted);
    m_null = false;
    setModified(true);
    // The form hears of the change as of a typed one.
    emit textEdited(text());
}

// Answers 1 once a picker has been handled, even if it was cancelled, and 0 when the line has none
// to show here. The order decides between options: a lookup is left alone, then history, then
// date, then number.
int sInputLine::OnShowCode(int code, std::intptr_t argument)
{
    // This form only switches the button by the code, nonzero for on, and a hidden line ignores
    // it.
    if (argument == static_cast<std::intptr_t>(UM_SHOWCODE)) {
        if (m_button && isVisible())
            EnableDisableIcon(code != 0);
        return static_cast<int>(UM_SHOWCODE);
    }
    if (m_options & OptLookup)
        return 0;
    if (m_options & OptHistory) {
        setFocus();
        // The pick list records the current text only of a line the user changed; taking
        // the text leaves the line's own change mark as it is.
        std::string current = ui::FromQString(text());
        const bool record = (m_state & StateModified) && !(m_options & NoHistoryMask)
                            && isEnabled() && !isReadOnly();
        forms::Module();
        sHistoryDialog dialog(this, m_history, current, m_field, m_name, window());
        if (!record)
            dialog.List().m_listFlags |= sHistoryList::DoNotRecord;
        if (dialog.DoModal() == IDOK)
            SelectNext(nullptr, true);
        return 1;
    }
    if (!(m_state & StateDate)) {
        if (!(m_state & (StateDecimal | StateInteger)))
            return 0;
        const bool integer = (m_state & StateInteger) != 0;
        const std::string start = ui::FromQString(text());
        int decimals = 0;
        // With no field, or a scale of 0 or less, a decimal line calculates with two places; a
        // field of scale 3 gives three.
        if (!integer)
            decimals = m_field && m_field->GetScaleFromODBC() > 0 ? m_field->GetScaleFromODBC() : 2;
        CCalculatorDlg calculator(start.c_str(), decimals, this, true);
        if (calculator.DoModal() == IDOK) {
            std::string result = calculator.m_strValue;
            // An unchanged result leaves the line unmarked, yet the focus still moves on.
            if (result != start) {
                // The fraction is cut off, not rounded: 12.75 becomes 12.
                if (integer)
                    if (const std::size_t point = result.find('.'); point != std::string::npos)
                        result.resize(point);
                setText(ui::ToQString(result));
                TakenFromPicker();
            }
            SelectNext(nullptr, true);
        }
        return 1;
    }
    COleDateTime chosen;
    // A line of time only opens no calendar; the button simply enters the current time.
    if (GetMaskKind() & controls::CqrnUnitModel::TimeOnlyKinds) {
        chosen = COleDateTime::GetCurrentTime();
    } else {
        sOleDateTime start;
        // An empty or invalid line starts from now, so a date and time picked from it gets the
        // present time of day.
        if (!GetDateTime(start) || start.GetStatus() != COleDateTime::valid)
            start = sOleDateTime(COleDateTime::GetCurrentTime());
        CCalendarDlg calendar(this);
        // The calendar holds a pointer to this font, so the copy must live until DoModal returns.
        const QFont shown = font();
        calendar.m_pFont = &shown;
        calendar.m_date = start;
        calendar.m_bCenter = sRuntimeHost::Current() && sRuntimeHost::Current()->IsTerminalMode();
        if (calendar.DoModal() != IDOK)
            return 1;
        chosen = calendar.m_date;
        if (chosen.GetStatus() == COleDateTime::valid && start.GetStatus() == COleDateTime::valid
            && (GetMaskKind() & controls::CqrnUnitModel::KindsWithDate)
            && !(GetMaskKind() & controls::CqrnUnitModel::KindDate)) {
            // A date and time keeps the time of day it had.
            chosen.SetDateTime(chosen.GetYear(), chosen.GetMonth(), chosen.GetDay(),
                               start.GetHour(), start.GetMinute(), start.GetSecond());
        }
    }
    if (chosen.GetStatus() == COleDateTime::valid) {
        SetDateTime(chosen);
        TakenFromPicker();
        // Only a pure date moves the focus on; a line that also holds a time keeps it.
        if (GetMaskKind() == controls::CqrnUnitModel::KindDate)
            SelectNext(nullptr, true);
    }
    return 1;
}

// Takes the value chosen in a browser; codes other than 1 change nothing. A date text that cannot
// be read year first is shown as it came, but a valid date the line refuses gives 0 and leaves the
// change marks alone.
int sInputLine::OnCloseBrowser(int code, const std::string& value)
{
    if (code != 1)
        return 0;
    if (m_state & StateDate) {
        sOleDateTime date;
        if (date.ParseDateTime(value.c_str(), sOleDateTime::YearMonthDay)
            && date.GetStatus() == COleDateTime::valid) {
            if (!SetDateTime(date))
                return 0;
        } else {
            setText(ui::ToQString(value));
        }
    } else {
        setText(ui::ToQString(value));
    }
    TakenFromPicker();
    return 1;
}

// Activates the window in either case and moves the focus only on request. A null parent stands
// for the line's own parent.
void sInputLine::SelectNext(QWidget* parent, bool moveFocus)
{
    if (!parent)
        parent = parentWidget();
    if (!parent)
        return;
    parent->window()->activateWindow();
    if (!moveFocus)
        return;
    QWidget* next = nextInFocusChain();
    // Qt's focus chain is a ring, so coming back to this line means that no enabled, visible,
    // focusable widget inside the parent was found, and the focus stays.
    while (next && next != this && (!next->isEnabled() || !next->isVisible()
                                    || next->focusPolicy() == Qt::NoFocus
                                    || !parent->isAncestorOf(next)))
        next = next->nextInFocusChain();
    if (next && next != this)
        next->setFocus(Qt::TabFocusReason);
}

// Answers 1 when the line must not be left: its text is invalid, or a required value is missing
// and the user has been told.
int sInputLine::IsFieldNull(bool strict)
{
    // A line checked once is not checked again until it is modified or focusInEvent clears the
    // mark. A read-only line is exempt unless it has a history.
    if (!(sRuntimeHost::s_setup & SetupRequiredChecks) || (m_state & StateNoRequiredCheck)
        || ((m_state & StateReadOnly) && !(m_options & OptHistory))
        || sRuntimeHost::GetExitInstanse()
        || ((m_state & StateRequiredChecked) && !(m_state & StateModified)) || !isVisible()
        || !isEnabled() || !m_field || m_field->IsItMemo() || !m_fieldsManager)
        return 0;
    const std::uint32_t before = m_state & (StateModified | StateChecking);
    m_state |= StateRequiredChecked | StateChecking;
    std::string work;
    std::string value;
    DataExchangeRecord exchange{&work, &value, 0, false};
    // The value as the line would write it; the line keeps its change mark for the form.
    int answer = SetDataNoHistory(exchange);
    // The checked mark stays set, while the other two return to what they were. A check begun by
    // focusOutEvent thus keeps StateChecking through the message box, and focus changes made by
    // the box start no second check.
    m_state = (m_state & ~(StateModified | StateChecking)) | before;
    if (answer == SetDataInvalid)
        return 1;
    if (answer == SetDataSkip) {
        // Unchanged: the record's value is the one to check.
        const int index = m_field->GetIndex();
        sOneRecord* record = m_fieldsManager->GetCurRecord();
        value = record ? record->GetFldText(index) : m_fieldsManager->GetFldBuffer(index);
        exchange.null = record && record->IsNull(index);
    }
    if (!IsRequiredValueMissing(*m_field, strict, TrimmedRight(value), exchange.null))
        return 0;
    ui::AppMessageBox(text::Format(forms::String(118).c_str(), m_name.c_str()), MB_ICONERROR);
    // Comes after the box has closed, and getting the focus clears the checked mark, so the next
    // attempt to leave checks again.
    setFocus(Qt::OtherFocusReason);
    return 1;
}

void sInputLine::focusInEvent(QFocusEvent* event)
{
    m_state &= ~StateRequiredChecked;
    CLaunchpadApp* app = CLaunchpadApp::App();
    if (app && m_button && (m_options & OptHistory) && !IsPassword())
        app->SetInputHistory(this, this);
    // The base goes first because its own focus handling may change the selection set below.
    CqrnUnitEdit::focusInEvent(event);
    // A date starts at its first place; a line told to keep the caret has no selection;
    // any other line has its whole text selected from its end, so typing replaces it.
    if (m_state & (StateDate | StateKeepCaret)) {
        if (m_state & StateDate)
            setSelection(0, 0);
        else
            deselect();
    } else if (QApplication::keyboardModifiers() & Qt::ShiftModifier) {
        // Both branches select the whole text but differ in the caret: selectAll leaves it at the
        // end, while a negative length leaves it at the start. For five characters,
        // setSelection(5, -5) selects all five with the caret at 0.
        selectAll();
    } else {
        const int length = static_cast<int>(text().size());
        setSelection(length, -length);
    }
}

void sInputLine::focusOutEvent(QFocusEvent* event)
{
    if (m_button && (m_options & OptHistory))
        StopWatch();
    QWidget* next = QApplication::focusWidget();
    // The check runs only when the focus goes to another widget of the same window; switching to
    // another window or application must not bring up the message.
    const bool sameFrame = next && next != this && next->window() == window();
    if (!(m_options & OptLookup) && !(m_state & StateChecking) && sameFrame && next != m_button
        && (sRuntimeHost::s_setup & SetupRequiredChecks) && isVisible()) {
        const std::uint32_t checking = m_state & StateChecking;
        m_state |= StateChecking;
        // The strict form never holds back a text field, so an empty one can be left here.
        const int missing = IsFieldNull(true);
        m_state = (m_state & ~StateChecking) | checking;
        if (missing)
            return;   // the focus is back on the line; the form hears of no change
    }
    CqrnUnitEdit::focusOutEvent(event);
}
