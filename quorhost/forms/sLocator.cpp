// The locator dialog: its tool bar of search and match kinds, its input line, the keys that
// end it, the completion from the value history, and the grids' request answered with it.
#include "forms/sLocator.h"

#include "FormsResources_p.h"
#include "forms/sHistory.h"
#include "forms/sInputLine.h"
#include "forms/sLookUp.h"

#include <controls/CqrnUnitModel.h>
#include <interpreter/sField.h>
#include <interpreter/sRuntimeHost.h>
#include <interpreter/sString.h>
#include <quorkit/CToolBarTrueColor.h>
#include <quorstores/sOleDateTime.h>
#include <shell/CLaunchpadApp.h>
#include <text/CaseRules.h>
#include <ui/DialogTemplate.h>
#include <ui/Documents.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QStyle>
#include <QTimerEvent>

#include <algorithm>

namespace {

// The innermost open locator. The reference lets callers assign it: a locator remembers the
// earlier one when constructed, takes its place in OnInitDialog and puts it back when destroyed,
// so nested locators must be destroyed in reverse order.
sLocator*& CurrentLocator()
{
    static sLocator* current = nullptr;
    return current;
}

// The title's match kinds: strings 1126, 1127 and the equivalence.
constexpr std::uint32_t StartsString = 1126;
constexpr std::uint32_t ContainsString = 1127;
constexpr std::uint32_t EqualString = 1128;
// The line's button: its control id and the lookup's icon.
constexpr std::uint32_t ButtonId = 1074;
// The line's state outside an edit: the caret kept on focus, no required-value check.
constexpr std::uint32_t SearchLineState = 0x222000;
// Year first, the same order in which DoDataExchange parses the text when a date is loaded again.
constexpr const char* DateForm = "%Y-%m-%d %H:%M:%S";

// The lookup of a cell edited in place: the option bits read from the start of the field's
// attribute 'E' (the lookup bit when none), and the query that follows them.
struct EditLookUp
{
    // Stays in force when the attribute has no leading digits or they come to 0.
    std::uint32_t options = sInputLine::OptLookup;
    std::string query;
};

// Splits the attribute into a number and a query: "24 select a" gives options 24 and the query
// "select a". No value means no host, no attribute or an empty one, and the cell then gets a plain
// line.
std::optional<EditLookUp> EditLookUpOf(const sField& field)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    std::string attribute;
    if (!host || !host->GetAttrib(field.GetFldName(), 'E', attribute) || attribute.empty())
        return std::nullopt;
    EditLookUp lookUp;
    std::size_t at = 0;
    std::uint32_t number = 0;
    // The bound keeps the number within 32 bits: the largest value still multiplied is 268435455,
    // which gives at most 2684354559.
    while (at < attribute.size() && text::IsDigit(attribute[at]) && number < 0x10000000)
        number = number * 10 + static_cast<std::uint32_t>(attribute[at++] - '0');
    if (number)
        lookUp.options = number;
    while (at < attribute.size() && attribute[at] == ' ')
        ++at;
    lookUp.query = attribute.substr(at);
    return lookUp;
}

bool IsTypedInHistory(std::uint32_t valueFlags, const sField* field)
{
    return (valueFlags & sLocator::ValueText) || (field && field->IsItString());
}

}

// The text is the caller's: DoDataExchange reads it to fill the line and writes the result back
// through the pointer, so it must outlive the dialog. A null or empty history key leaves the
// locator without a history.
sLocator::sLocator(QWidget* parent, int x, int y, std::string* text, std::uint32_t titleId,
                   std::uint32_t type, const char* historyKey, std::uint32_t valueFlags)
    : CDialog(TemplateId, parent), m_x(x), m_y(y), m_text(text), m_titleId(titleId),
      m_type(type), m_valueFlags(valueFlags), m_frame(parent), m_previous(CurrentLocator())
{
    if (historyKey && *historyKey)
        m_historyKey = historyKey;
}

// Passes no value flags, since the field decides how the value is treated; saving replaces the
// flags with the field's own.
sLocator::sLocator(QWidget* parent, int x, int y, std::string* text, std::uint32_t titleId,
                   std::uint32_t type, const char* historyKey, sField* field)
    : sLocator(parent, x, y, text, titleId, type, historyKey, std::uint32_t{0})
{
    m_field = field;
    // The field itself is altered until the destructor puts the width back, so it must outlive the
    // locator, and other users of the field see the larger width meanwhile.
    if (m_field) {
        // The line takes at least so many characters while the locator edits the field.
        m_savedFieldWidth = m_field->GetWidth();
        if (m_savedFieldWidth < MinimumFieldWidth)
            m_field->SetWidth(MinimumFieldWidth);
    }
}

sLocator::~sLocator()
{
    if (m_field)
        m_field->SetWidth(m_savedFieldWidth);
    // A locator that was never shown changes nothing here, as the current one is then still the
    // one it remembered.
    CurrentLocator() = m_previous;
}

sLocator* sLocator::Current()
{
    return CurrentLocator();
}

// The forms' resources are in force only while the dialog runs; the block ends before the owner's
// window is activated again, as an MDI child frame if it has one and as a plain window otherwise.
int sLocator::DoModal()
{
    int result = IDCANCEL;
    {
        // The template and the tool bar are the forms' own.
        const CSetResourceHandle resources(&forms::Module());
        result = CDialog::DoModal();
    }
    if (m_frame) {
        if (CMDIChildWnd* frame = CMDIChildWnd::FrameOf(m_frame))
            frame->ActivateFrame(-1);
        else
            m_frame->window()->activateWindow();
    }
    return result;
}

// Joins the title string, the history key and the match kind: a key "City" adds ": City" before
// the kind's own string. Types other than the three match kinds add nothing, and a title id of 0
// gives an empty title.
std::string sLocator::TitleText(std::uint32_t titleId, const std::string& historyKey,
                                std::uint32_t type)
{
    if (!titleId)
        return {};
    std::string title = forms::String(titleId);
    if (!historyKey.empty())
        title += ": " + historyKey;
    if (type == TypeStarts)
        title += forms::String(StartsString);
    else if (type == TypeContains)
        title += forms::String(ContainsString);
    else if (type == TypeEqual)
        title += forms::String(EqualString);
    return title;
}

// Takes the command's string up to its first line break and at most 79 bytes of it, so
// "Find\nFinds text" gives "Find". A break at the very start does not cut, and commands other than
// the five give no tip.
std::string sLocator::ToolTipText(std::uint32_t command)
{
    if (command != CmdSearch && command != CmdRestrict && command != CmdStarts
        && command != CmdContains && command != CmdEqual)
        return {};
    std::string tip = forms::String(command);
    const std::size_t end = tip.find('\n');
    if (end != std::string::npos && end > 0)
        tip.resize(end);
    if (tip.size() > 79)
        tip.resize(79);
    return tip;
}

// Buttons are found by the command number in their action's data. Null means no tool bar or no
// such button, which SetChecked and SetEnabled accept silently.
QAction* sLocator::ToolAction(std::uint32_t command) const
{
    if (!ToolBar())
        return nullptr;
    for (QAction* action : ToolBar()->actions())
        if (!action->isSeparator() && action->data().toUInt() == command)
            return action;
    return nullptr;
}

void sLocator::SetChecked(std::uint32_t command, bool checked)
{
    if (QAction* action = ToolAction(command))
        action->setChecked(checked);
}

void sLocator::SetEnabled(std::uint32_t command, bool enabled)
{
    if (QAction* action = ToolAction(command))
        action->setEnabled(enabled);
}

bool sLocator::HasTextValue() const
{
    return IsTypedInHistory(m_valueFlags, m_field);
}

// Builds the line first, then the tool bar, the sizes, the history and the button, and gives the
// line the focus last. Later steps use the options and heights that earlier ones settled, so the
// order matters.
bool sLocator::OnInitDialog()
{
    CurrentLocator() = this;
    // The forms' own line takes the template's place.
    const std::string name = m_historyKey ? *m_historyKey
                             : m_field    ? std::string(m_field->GetFldHeadOrName())
                                          : std::string();
    // A cell edited in place takes the lookup its field's attribute 'E' names, if any.
    std::optional<EditLookUp> lookUp;
    // Only a cell edit whose field has a manager can become a lookup, as the lookup is built from
    // that manager.
    if (m_type == TypeEdit && m_field && m_field->GetManager())
        lookUp = EditLookUpOf(*m_field);
    sInputLine* line = nullptr;
    if (lookUp) {
        CLaunchpadApp* app = CLaunchpadApp::App();
        line = new sLookUp(this, m_field, lookUp->options, m_field->GetManager(), -1, name,
                           lookUp->query, 0, 0, nullptr, app ? app->GetFirstConnect() : nullptr);
    } else {
        line = new sInputLine(this, m_field, 0, m_field ? m_field->GetManager() : nullptr,
                              static_cast<std::int16_t>(m_field ? m_field->GetIndex() : -1),
                              name);
    }
    if (QWidget* place = GetDlgItem(LineId))
        line->setGeometry(place->geometry());
    ui::SubclassDlgItem(*line, *this, LineId);
    m_line = line;
    m_lineGuard = line;
    // From here m_extraLineState holds the line's full state, which is put on again after the
    // button is made. For a cell edit it first brings in the caller's bits, set by
    // LocatorInstall::Run.
    if (m_type != TypeEdit) {
        line->SetState(line->GetState() | SearchLineState);
        m_extraLineState = line->GetState();
    } else {
        line->SetState(line->GetState() | m_extraLineState);
        m_extraLineState = line->GetState();
        if (!lookUp)
            line->SetOptions(line->GetOptions() | sInputLine::OptCalculated);
    }
    // The line has to be in place by now, because DoDataExchange does nothing without one.
    CDialog::OnInitDialog();
    int width = this->width();
    int height = this->height();
    int top = 0;
    // Cell edits and plain locators have no match kinds to choose and get no tool bar.
    if (m_type != TypeEdit && m_type != TypePlain) {
        const CSetResourceHandle resources(&forms::Module());
        auto* toolBar = new CToolBarTrueColor(this);
        if (!toolBar->LoadToolBar(ToolBarId, ToolBarId)) {
            // Without its tool bar the dialog shows as the template made it.
            delete toolBar;
            line->setFocus(Qt::OtherFocusReason);
            return false;
        }
        m_toolBar = toolBar;
        m_toolBarGuard = toolBar;
        for (QAction* action : toolBar->actions()) {
            if (action->isSeparator())
                continue;
            const std::uint32_t command = action->data().toUInt();
            action->setCheckable(true);
            action->setToolTip(ui::ToQString(ToolTipText(command)));
            // Qt emits triggered for a user's click but not for setChecked, so OnToolCommand can
            // set the check marks without being called again.
            connect(action, &QAction::triggered, this,
                    [this, command] { OnToolCommand(command); });
        }
        if (m_hideEquivalent)
            ToolAction(CmdEqual)->setVisible(false);
        // Once its two buttons are hidden, the find-only title turns into an ordinary search and
        // so passes through the search block below as well.
        if (m_titleId == TitleFindOnly) {
            ToolAction(CmdSearch)->setVisible(false);
            ToolAction(CmdRestrict)->setVisible(false);
            m_titleId = TitleSearch;
        } else {
            SetChecked(CmdSearch, m_titleId == TitleSearch);
            SetChecked(CmdRestrict, m_titleId == TitleRestrict);
        }
        SetChecked(CmdStarts, m_type == TypeStarts);
        SetChecked(CmdContains, m_type == TypeContains);
        SetChecked(CmdEqual, m_type == TypeEqual);
        // Runs after the marks were set from the caller's type and overrides them. A search opened
        // with TypeStarts thus becomes TypeContains, and that is the type the caller reads back.
        if (m_titleId == TitleSearch) {
            // A search without filtering looks for the text anywhere in the data.
            m_type = TypeContains;
            SetChecked(CmdStarts, false);
            SetChecked(CmdContains, true);
            SetChecked(CmdEqual, false);
            SetEnabled(CmdStarts, false);
            SetEnabled(CmdEqual, false);
        }
        top = toolBar->sizeHint().height();
        height += top;
        toolBar->setGeometry(0, 0, width, top);
    }
    int lineHeight = line->height();
    if (m_font) {
        line->setFont(*m_font);
        const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        // The sample has tall letters, descenders and a bar, so its box covers a full line of
        // text. With a box of 24 and a frame of 2 the line needs 28; if it was 20 high, the dialog
        // grows by 8. A smaller font never makes the line lower.
        const int wanted = QFontMetrics(*m_font).boundingRect(QStringLiteral("WjqQ|")).height()
                           + 2 * frame;
        if (wanted > lineHeight) {
            height += wanted - lineHeight;
            lineHeight = wanted;
        }
    }
    line->setGeometry(0, top, width, lineHeight);
    // Stays in force while the dialog is open; done lifts it.
    sRuntimeHost::SetNoHotKey();
    bool wantsButton = false;
    // Completion needs both a key and a text value. The timer asks the line for a completion once
    // a second, and m_historyData lets DoDataExchange record the text of a locator without a
    // field.
    if (m_historyKey && HasTextValue()) {
        line->SetHistory(*m_historyKey, {});
        m_historyData = true;
        m_timer = startTimer(1000);
        wantsButton = true;
    } else {
        wantsButton = (line->GetOptions() & sInputLine::OptLookup) != 0;
    }
    line->UpdateAlignment();
    if (wantsButton) {
        line->setGeometry(0, top, width - lineHeight, lineHeight);
        // With OptCalculated left on, CreateButton would give a lookup of a field the calendar or
        // calculator icon instead of the lookup's.
        if (line->GetOptions() & sInputLine::OptLookup)
            line->SetOptions(line->GetOptions()
                             & ~(std::uint32_t{sInputLine::OptCalculated} | sInputLine::OptHistory));
        std::uint32_t nextId = ButtonId;
        line->CreateButton(this, nextId, sInputLine::IconLookup, false);
        line->SetState(line->GetState() | m_extraLineState);
        if (!(line->GetOptions() & sInputLine::OptLookup))
            line->SetOptions(line->GetOptions() | sInputLine::OptHistory);
    }
    // The keys that close the dialog are caught here before the line sees them; eventFilter passes
    // them to PreTranslateKey.
    line->installEventFilter(this);
    setFixedSize(width, height);
    move(m_x, m_y);
    SetTitleText();
    line->setFocus(Qt::OtherFocusReason);
    return false;
}

void sLocator::SetTitleText()
{
    if (m_titleId)
        setWindowTitle(ui::ToQString(TitleText(m_titleId, m_historyKey.value_or(""), m_type)));
}

// Keeps two groups of buttons in step: search or restrict, and the three match kinds. Search
// forces "contains" and disables the other two kinds; restrict enables them again but keeps the
// current kind, so "contains" remains after a search.
void sLocator::OnToolCommand(std::uint32_t command)
{
    switch (command) {
    case CmdSearch:
        m_titleId = TitleSearch;
        m_type = TypeContains;
        // A click on a checkable action flips its mark, so the chosen button is checked again
        // explicitly; a second click would otherwise leave its group with none checked.
        SetChecked(CmdSearch, true);
        SetChecked(CmdContains, true);
        SetChecked(CmdRestrict, false);
        SetChecked(CmdStarts, false);
        SetChecked(CmdEqual, false);
        SetEnabled(CmdStarts, false);
        SetEnabled(CmdEqual, false);
        break;
    case CmdRestrict:
        m_titleId = TitleRestrict;
        SetChecked(CmdRestrict, true);
        SetChecked(CmdSearch, false);
        SetEnabled(CmdStarts, true);
        SetEnabled(CmdEqual, true);
        break;
    case CmdStarts:
    case CmdContains:
    case CmdEqual:
        m_type = command == CmdStarts ? TypeStarts : command == CmdContains ? TypeContains
                                                                            : TypeEqual;
        SetChecked(CmdStarts, command == CmdStarts);
        SetChecked(CmdContains, command == CmdContains);
        SetChecked(CmdEqual, command == CmdEqual);
        break;
    default:
        return;
    }
    SetTitleText();
}

bool sLocator::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Line() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (PreTranslateKey(key->key(), key->modifiers()))
            return true;
    }
    return CDialog::eventFilter(watched, event);
}

// True means the key is used up and does not reach the line; false lets the line handle it as
// usual.
bool sLocator::PreTranslateKey(int key, Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = (modifiers & Qt::ControlModifier) != 0;
    if ((key == Qt::Key_Backspace || key == Qt::Key_Delete) && m_timer && !ctrl) {
        // The user takes characters away: no more completion for this dialog, from its
        // timer or from the program's idle work.
        StopTimer();
        if (CLaunchpadApp* app = CLaunchpadApp::App(); app && Line()
            && app->GetInputHistory() == static_cast<shell::InputHistory*>(m_line))
            app->SetInputHistory(nullptr, nullptr);
        // The character still has to be deleted, so the key goes on to the line. The timer is now
        // 0, and later deletions skip this branch.
        return false;
    }
    // Confirms as a "starts with" search and, unlike Enter, answers IDOK even for an empty text.
    if (key == Qt::Key_Backspace && ctrl) {
        m_type = TypeStarts;
        if (UpdateData(true))
            EndDialog(IDOK);
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (ctrl)
            m_type = TypeContains;
        // UpdateData comes first because it fills m_text, which decides the answer: an empty text
        // closes the dialog as cancelled. If the update fails, the dialog stays open.
        if (UpdateData(true))
            EndDialog(m_text->empty() ? IDCANCEL : IDOK);
        return true;
    }
    return false;
}

void sLocator::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer || !m_timer) {
        CDialog::timerEvent(event);
        return;
    }
    // The first miss ends completion for this dialog, since only OnInitDialog starts the timer. A
    // line that is already completed or not yet changed answers true and keeps it running.
    if (!Line() || !m_line->SeekInHistory())
        StopTimer();
}

// Can be called repeatedly; the 0 it leaves also tells PreTranslateKey that completion is over.
void sLocator::StopTimer()
{
    if (m_timer)
        killTimer(m_timer);
    m_timer = 0;
}

// Undoes what the open dialog set up, before the base closes it. The application's watched line is
// cleared whichever line it is, while PreTranslateKey clears only its own.
void sLocator::done(int result)
{
    StopTimer();
    if (CLaunchpadApp* app = CLaunchpadApp::App())
        app->SetInputHistory(nullptr, nullptr);
    sRuntimeHost::ClrNoHotKey();
    CDialog::done(result);
}

// Moves the value between m_text and the line, both ways. A field leaves the conversion to the
// line's OnSetData and OnGetData; without one, the value flags choose between date, number and
// plain text.
void sLocator::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    sInputLine* line = Line();
    if (!line || !m_text)
        return;
    pDX->PrepareEditCtrl(LineId);
    if (pDX->m_bSaveAndValidate) {
        if (m_field) {
            m_valueFlags = m_field->GetFlags();
            std::string work = ui::FromQString(line->text());
            DataExchangeRecord exchange{&work, m_text, 0};
            int answer = line->OnSetData(false, exchange);
            // The line reports its text as unchanged. A search then keeps the text it was given,
            // while a cell edit still takes what the line shows.
            if (answer == SetDataSkip) {
                if (m_type != TypeEdit)
                    return;
                answer = SetDataFormReads;
            }
            if (answer == SetDataInvalid)
                pDX->Fail();
            if (answer == SetDataFormReads)
                *m_text = work;
            return;
        }
        // A line without a valid date gives an empty text, which Enter then treats as cancelled.
        if (m_valueFlags & ValueDate) {
            sOleDateTime date;
            *m_text = line->GetDateTime(date) && date.GetStatus() == COleDateTime::valid
                          ? date.Format(DateForm)
                          : std::string();
            return;
        }
        if ((m_valueFlags & ValueNumeric) && !(m_valueFlags & ValueInteger)) {
            // The value leaves with a decimal point whatever separator the user writes: where that
            // is a comma, "12,5" becomes "12.5". Loading does the reverse.
            sString number(line->GetMaskedText(true).c_str());
            number.ToPointDecimalPoint();
            *m_text = number.c_str();
            return;
        }
        *m_text = ui::FromQString(line->text());
        // Only this path records the text here; fields, dates and numbers with decimals have
        // returned by now.
        if (m_historyData && m_historyKey)
            AddToHistoryList(*m_historyKey, *m_text);
        return;
    }
    const bool date = m_field ? m_field->IsItDate() : (m_valueFlags & ValueDate) != 0;
    if (date) {
        // The mask and the date state are set before any text, so the value goes into a line
        // already prepared for dates.
        line->SetMaskByType(controls::CqrnUnitModel::KindDate, -1);
        line->SetState(line->GetState() | sInputLine::StateDate);
        // A date of no character or one is the beginning of a typed one: shown as it is.
        if (m_text->size() <= 1) {
            line->setText(ui::ToQString(*m_text));
            return;
        }
    }
    if (m_field) {
        // A plain line shows the value as it stands; a lookup shows its code itself.
        if (!(line->GetOptions() & sInputLine::OptLookup))
            line->SetOptions(line->GetOptions() | sInputLine::OptCalculated);
        std::string work;
        DataExchangeRecord exchange{&work, m_text, 0};
        // The answer tells who shows the value: the line has done so already, the form shows
        // m_text as it stands, or the form shows the text the line left in work.
        const int answer = line->OnGetData(true, exchange);
        if (answer == GetDataShown)
            return;
        if (answer == GetDataFormShows)
            work = *m_text;
        line->setText(ui::ToQString(work));
        return;
    }
    if (date) {
        sOleDateTime value;
        // A text that is not a valid date is replaced by the current time, so the line starts from
        // a usable value.
        if (!value.ParseDateTime(m_text->c_str(), sOleDateTime::YearMonthDay)
            || value.GetStatus() != COleDateTime::valid)
            value = sOleDateTime(COleDateTime::GetCurrentTime());
        line->SetDateTime(value);
        return;
    }
    if ((m_valueFlags & ValueNumeric) && !(m_valueFlags & ValueInteger)) {
        // The number as the user writes it: the user's decimal separator, the digits as
        // they stand (a mask of no width would pad the line with empty places).
        sString number(m_text->c_str());
        number.ToLocalDecimalPoint();
        line->setText(ui::ToQString(number.c_str()));
        return;
    }
    line->setText(ui::ToQString(*m_text));
}

namespace forms {

// Puts Run in as the grids' locator for as long as this object lives and keeps the one it
// replaced. The destructor puts that one back, so several installs must end in reverse order.
LocatorInstall::LocatorInstall() : m_previous(grid::SetLocator(&LocatorInstall::Run)) {}

LocatorInstall::~LocatorInstall()
{
    grid::SetLocator(std::move(m_previous));
}

// Runs one modal locator for a grid. Its parent is the owner's MDI frame, failing that the owner's
// window, and without an owner the active window.
grid::LocatorAnswer LocatorInstall::Run(const grid::LocatorRequest& request)
{
    QWidget* parent = nullptr;
    if (request.owner) {
        parent = CMDIChildWnd::FrameOf(request.owner);
        if (!parent)
            parent = request.owner->window();
    } else {
        parent = QApplication::activeWindow();
    }
    // A local copy that the locator fills through its pointer; it is declared first so that it
    // outlives the dialog.
    std::string text = request.text;
    sLocator locator(parent, request.point.x(), request.point.y(), &text,
                     static_cast<std::uint32_t>(request.title),
                     static_cast<std::uint32_t>(request.type), request.historyKey.c_str(),
                     request.field);
    // These settings have to come before DoModal, since OnInitDialog reads them while building the
    // line and the tool bar.
    locator.m_font = request.font;
    locator.m_extraLineState = request.inputState;
    locator.m_hideEquivalent = request.hideEquivalent ? 1 : 0;
    const int result = locator.DoModal();
    grid::LocatorAnswer answer;
    answer.confirmed = result == IDOK;
    // The text is handed back even after a cancel, so the caller has to look at confirmed first.
    // Title and type may differ from the request, as the tool bar and the keys change them.
    answer.text = text;
    answer.title = static_cast<int>(locator.GetIdTitle());
    answer.type = static_cast<int>(locator.GetType());
    return answer;
}

}
