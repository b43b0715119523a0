// The filter dialog and its condition editor.
#include "quorcore/CDlgFilter.h"

#include "QuorCoreResources_p.h"
#include "quorcore/CComboColumns.h"
#include "quorcore/CEditUnicodeBase.h"
#include "quorcore/CListBase.h"

#include <text/Format.h>
#include <ui/CDateTimeCtrl.h>
#include <ui/CSpinButtonCtrl.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <cstdlib>

namespace {

// Lets the user pick a list column and a condition on it, and turns the choice into SQL text left
// in m_strFilter. The type that the list reports for the column decides which controls are enabled
// and how BuildCondition() words the result. In the plain mode the filter is the single condition
// on screen; in the extended mode conditions are gathered as lines that OnOK() joins. Changes to
// the controls lead to UpdateControls(), which relies on the pointers OnInitDialog() stores.
// CDlgFilterEdit changes one gathered line as free text.
constexpr int IdColumn = 3075;
constexpr int IdText = 3076;
constexpr int IdEqual = 3091;
constexpr int IdRange = 3092;
constexpr int IdEqualNumber = 3082;
constexpr int IdEqualSpin = 3083;
constexpr int IdGreater = 3093;
constexpr int IdLowerNumber = 3077;
constexpr int IdLowerSpin = 3078;
constexpr int IdLowerDate = 3087;
constexpr int IdLess = 3094;
constexpr int IdUpperNumber = 3079;
constexpr int IdUpperSpin = 3080;
constexpr int IdUpperDate = 3088;
constexpr int IdEqualDate = 3089;
constexpr int IdMode = 3107;
constexpr int IdLines = 3090;
constexpr int IdAnd = 3111;
constexpr int IdOr = 3112;
constexpr int IdAdd = 1028;
constexpr int IdDelete = 1014;
constexpr int IdEdit = 1022;
constexpr int IdConditionEdit = 3112;

std::string DateText(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

}

CDlgFilter::CDlgFilter(QWidget* parent, CListBase* list) : CDialog(3025, parent), m_pList(list)
{
}

CDlgFilter::~CDlgFilter() = default;

// Characters with a meaning in a LIKE pattern are put in brackets so that they match themselves,
// and a quote is doubled so that it does not end the SQL literal. Typed 50% gives LIKE '%50[%]%',
// which finds 50% anywhere in the field.
std::string CDlgFilter::TextCondition(const std::string& field, const std::string& text)
{
    std::string pattern;
    for (char c : text) {
        if (c == '_' || c == '%' || c == '[' || c == ']' || c == '^')
            pattern += std::string("[") + c + "]";
        else if (c == '\'')
            pattern += "''";
        else
            pattern += c;
    }
    return field + " LIKE '%" + pattern + "%'";
}

// Ranges are half open, so a time of day stored in the field does not matter. Equal to the 5th
// becomes from the 5th up to but not including the 6th. Both bounds of a range are exclusive:
// lower the 5th and upper the 10th keep the 6th to the 9th, because the lower bound starts a day
// later. A null pointer means that the bound is not used, and with neither the result is empty.
std::string CDlgFilter::DateCondition(const std::string& field, bool equal, const QDate* lower,
                                      const QDate* upper, const QDate& day)
{
    const char* f = field.c_str();
    if (equal)
        return text::Format("(%s >= '%s' AND %s < '%s')", f, DateText(day).c_str(), f,
                            DateText(day.addDays(1)).c_str());
    if (lower && upper)
        return text::Format("(%s >= '%s' AND %s < '%s')", f, DateText(lower->addDays(1)).c_str(),
                            f, DateText(*upper).c_str());
    if (lower)
        return text::Format("%s %s '%s'", f, ">=", DateText(lower->addDays(1)).c_str());
    if (upper)
        return text::Format("%s %s '%s'", f, "<", DateText(*upper).c_str());
    return {};
}

bool CDlgFilter::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_columns = dynamic_cast<CComboColumns*>(GetDlgItem(IdColumn));
    m_text = dynamic_cast<CEditUnicodeBase*>(GetDlgItem(IdText));
    m_lowerDate = dynamic_cast<CDateTimeCtrl*>(GetDlgItem(IdLowerDate));
    m_upperDate = dynamic_cast<CDateTimeCtrl*>(GetDlgItem(IdUpperDate));
    m_equalDate = dynamic_cast<CDateTimeCtrl*>(GetDlgItem(IdEqualDate));
    m_lines = qobject_cast<QListWidget*>(GetDlgItem(IdLines));
    // Taken before SwitchMode() below, which uses it as the size of the extended mode and derives
    // the plain size from it.
    m_fullSize = size();
    // Filled before the signals are connected, so the index changes this causes do not reach
    // ColumnDefaults() or UpdateControls() while the dialog is half set up.
    m_columns->Fill(m_pList);

    const auto update = [this] { UpdateControls(); };
    connect(m_columns, &QComboBox::currentIndexChanged, this, [this] {
        ColumnDefaults();
        UpdateControls();
    });
    // The clicked signal comes from the user's click and not from setChecked(), so the
    // SetChecked() calls in these handlers do not set off one another.
    connect(qobject_cast<QAbstractButton*>(GetDlgItem(IdEqual)), &QAbstractButton::clicked, this,
            [this] {
                SetChecked(IdGreater, false);
                SetChecked(IdLess, false);
                UpdateControls();
            });
    connect(qobject_cast<QAbstractButton*>(GetDlgItem(IdRange)), &QAbstractButton::clicked, this,
            [this] {
                // A range starts with its lower bound switched on, as a range with neither bound
                // would not be a complete condition.
                SetChecked(IdGreater, true);
                SetChecked(IdLess, false);
                UpdateControls();
            });
    for (int id : {IdGreater, IdLess})
        connect(qobject_cast<QAbstractButton*>(GetDlgItem(id)), &QAbstractButton::clicked, this,
                update);
    // textChanged is also emitted for setText(), so a number moved by its arrows refreshes the
    // buttons just as typing does.
    for (int id : {IdText, IdLowerNumber, IdUpperNumber, IdEqualNumber})
        connect(qobject_cast<QLineEdit*>(GetDlgItem(id)), &QLineEdit::textChanged, this, update);
    connect(m_lines, &QListWidget::currentRowChanged, this, update);
    connect(m_lines, &QListWidget::itemDoubleClicked, this, [this] { EditLine(); });
    // An arrow moves the number of its edit: the number less the change it asks for.
    const std::pair<int, int> spins[] = {{IdEqualSpin, IdEqualNumber},
                                         {IdUpperSpin, IdUpperNumber},
                                         {IdLowerSpin, IdLowerNumber}};
    for (const auto& [spinId, editId] : spins) {
        auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(editId));
        connect(dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(spinId)), &CSpinButtonCtrl::DeltaPos,
                this, [this, edit, editId = editId](int delta) {
                    // With 10 in the edit, a delta of -1 gives 11 and a delta of 1 gives 9. An
                    // empty edit counts as 0.
                    edit->setText(QString::number(NumberOf(editId) - delta));
                });
    }

    // This flips m_bExtended, so the dialog opens in the mode opposite to the value the member
    // held before. It also makes the first UpdateControls() call.
    SwitchMode();
    m_strFilter.clear();
    SetChecked(IdAnd, true);
    return true;
}

void CDlgFilter::OnCommand(int id)
{
    switch (id) {
    case IdMode: SwitchMode(); break;
    case IdAdd: AddLine(); break;
    case IdDelete: DeleteLine(); break;
    case IdEdit: EditLine(); break;
    default: break;
    }
}

// Going back to the plain mode drops the gathered lines and cuts the window off at the top edge of
// the line list. The flag is flipped first because UpdateControls() chooses the rule for OK by it.
void CDlgFilter::SwitchMode()
{
    m_bExtended = !m_bExtended;
    if (m_bExtended) {
        setFixedSize(m_fullSize);
    } else {
        m_lines->clear();
        setFixedSize(m_fullSize.width(), m_lines->y());
    }
    // The button names the mode that a press would switch to, not the current one.
    qobject_cast<QPushButton*>(GetDlgItem(IdMode))
        ->setText(m_bExtended ? QStringLiteral("Стандарт.") : QStringLiteral("Расшир."));
    UpdateControls();
}

// A date column starts as a range with a lower bound, a number column as an equality. The bounds
// are set here explicitly because setChecked() does not run the click handlers that would set
// them.
void CDlgFilter::ColumnDefaults()
{
    switch (ChosenType()) {
    case CListBase::ftDate:
        SetChecked(IdEqual, false);
        SetChecked(IdRange, true);
        SetChecked(IdGreater, true);
        SetChecked(IdLess, false);
        break;
    case CListBase::ftNumber:
        SetChecked(IdEqual, true);
        SetChecked(IdRange, false);
        SetChecked(IdGreater, false);
        SetChecked(IdLess, false);
        break;
    default:
        SetChecked(IdEqual, false);
        SetChecked(IdRange, false);
        break;
    }
}

// Gives ftNone without a list or a chosen column, which the callers treat as no condition
// possible.
int CDlgFilter::ChosenType() const
{
    const int column = m_columns ? m_columns->currentIndex() : -1;
    return column < 0 || !m_pList ? CListBase::ftNone : m_pList->GetFilterType(column);
}

bool CDlgFilter::IsChecked(int id) const
{
    auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id));
    return button && button->isChecked();
}

void CDlgFilter::SetChecked(int id, bool checked)
{
    auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id));
    if (!button)
        return;
    // The radio buttons of a group may all be cleared, as the window system allows.
    QButtonGroup* group = button->group();
    // An exclusive QButtonGroup refuses to uncheck its checked button, so exclusiveness is lifted
    // for this one call and restored right after it.
    const bool exclusive = group && group->exclusive();
    if (exclusive && !checked)
        group->setExclusive(false);
    button->setChecked(checked);
    if (exclusive && !checked)
        group->setExclusive(true);
}

// atoi reads up to the first character that is no digit: "12abc" gives 12 and "abc" gives 0.
// HasText() is what tells an empty field from a typed 0.
int CDlgFilter::NumberOf(int editId) const
{
    const auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(editId));
    return edit ? std::atoi(ui::FromQString(edit->text()).c_str()) : 0;
}

bool CDlgFilter::HasText(int editId) const
{
    const auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(editId));
    return edit && !edit->text().isEmpty();
}

// Must stay in step with BuildCondition(): it enables OK and Add exactly where that method would
// return some text. For a number range one switched-on bound with a number is enough.
bool CDlgFilter::IsConditionComplete() const
{
    const bool equal = IsChecked(IdEqual);
    const bool range = IsChecked(IdRange);
    const bool greater = IsChecked(IdGreater);
    const bool less = IsChecked(IdLess);
    switch (ChosenType()) {
    case CListBase::ftText: return HasText(IdText);
    case CListBase::ftDate: return equal || (range && (greater || less));
    case CListBase::ftNumber:
        return (equal && HasText(IdEqualNumber))
               || (range && ((greater && HasText(IdLowerNumber)) || (less && HasText(IdUpperNumber))));
    default: return false;
    }
}

// Returns an empty string while the condition is incomplete, and AddLine() relies on that. Number
// bounds are exclusive: 5 and 10 give (field > 5 AND field < 10). If both bounds are switched on
// but only one has a number, the condition uses that one alone.
std::string CDlgFilter::BuildCondition() const
{
    const int column = m_columns ? m_columns->currentIndex() : -1;
    const char* name = m_pList && column >= 0 ? m_pList->GetFieldName(column) : nullptr;
    const std::string field = name ? name : "";
    const bool equal = IsChecked(IdEqual);
    const bool range = IsChecked(IdRange);
    switch (ChosenType()) {
    case CListBase::ftText: {
        const std::string typed = m_text ? ui::FromQString(m_text->text()) : std::string();
        return typed.empty() ? std::string() : TextCondition(field, typed);
    }
    case CListBase::ftDate: {
        if (equal)
            return DateCondition(field, true, nullptr, nullptr, m_equalDate->GetDate());
        if (!range)
            return {};
        const QDate lower = m_lowerDate->GetDate();
        const QDate upper = m_upperDate->GetDate();
        // The pointers refer to the two local dates, and a null pointer stands for a bound that is
        // switched off. The last argument is read only for an equality.
        return DateCondition(field, false, IsChecked(IdGreater) ? &lower : nullptr,
                             IsChecked(IdLess) ? &upper : nullptr, QDate());
    }
    case CListBase::ftNumber: {
        const char* f = field.c_str();
        if (equal && HasText(IdEqualNumber))
            return text::Format("%s = %d", f, NumberOf(IdEqualNumber));
        if (!range)
            return {};
        const bool lower = IsChecked(IdGreater) && HasText(IdLowerNumber);
        const bool upper = IsChecked(IdLess) && HasText(IdUpperNumber);
        if (lower && upper)
            return text::Format("(%s > %d AND %s < %d)", f, NumberOf(IdLowerNumber), f,
                                NumberOf(IdUpperNumber));
        if (lower)
            return text::Format("%s %s %d", f, ">", NumberOf(IdLowerNumber));
        if (upper)
            return text::Format("%s %s %d", f, "<", NumberOf(IdUpperNumber));
        return {};
    }
    default:
        return {};
    }
}

void CDlgFilter::UpdateControls()
{
    if (!m_columns)
        return;
    const int type = ChosenType();
    const bool dateOrNumber = type == CListBase::ftDate || type == CListBase::ftNumber;
    const bool equal = IsChecked(IdEqual);
    const bool range = IsChecked(IdRange);
    const bool greater = IsChecked(IdGreater);
    const bool less = IsChecked(IdLess);
    const auto enable = [this](int id, bool on) {
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(on);
    };
    enable(IdText, type == CListBase::ftText);
    enable(IdEqual, dateOrNumber);
    enable(IdRange, dateOrNumber);
    enable(IdGreater, range && dateOrNumber);
    enable(IdLess, range && dateOrNumber);
    enable(IdEqualNumber, type == CListBase::ftNumber && equal);
    // The bound fields look at their own switches and not at the range button; a click on equal
    // clears both switches, which disables these fields too.
    enable(IdLowerNumber, type == CListBase::ftNumber && greater);
    enable(IdUpperNumber, type == CListBase::ftNumber && less);
    enable(IdEqualDate, type == CListBase::ftDate && equal);
    enable(IdLowerDate, type == CListBase::ftDate && greater);
    enable(IdUpperDate, type == CListBase::ftDate && less);
    const bool complete = IsConditionComplete();
    // In the extended mode OK depends on the gathered lines, and a condition still on screen does
    // not count until it is added.
    enable(IDOK, m_bExtended ? m_lines->count() > 0 : complete);
    enable(IdAdd, complete);
    const bool lineChosen = m_lines->currentRow() >= 0;
    enable(IdDelete, lineChosen);
    enable(IdEdit, lineChosen);
}

void CDlgFilter::AddLine()
{
    const std::string condition = BuildCondition();
    if (condition.empty())
        return;
    std::string line = condition;
    // The first line stands alone and later ones carry their link in front: "a = 1", then "AND b >
    // 2". The link is part of the line's text from then on, so changing the AND/OR choice later
    // leaves existing lines as they are.
    if (m_lines->count() > 0)
        line = text::Format("%s %s", IsChecked(IdAnd) ? "AND" : "OR", condition.c_str());
    m_lines->addItem(ui::ToQString(line));
    UpdateControls();
}

void CDlgFilter::DeleteLine()
{
    const int row = m_lines->currentRow();
    if (row < 0)
        return;
    // takeItem() hands the item over to the caller, so it has to be deleted here.
    delete m_lines->takeItem(row);
    UpdateControls();
}

void CDlgFilter::EditLine()
{
    const int row = m_lines->currentRow();
    if (row >= 0) {
        // Has to outlive the editor, whose template is needed from construction through DoModal().
        CSetResourceHandle resources(&quorcore::Resources());
        CDlgFilterEdit editor(this);
        editor.m_strText = ui::FromQString(m_lines->item(row)->text());
        // OK with an empty text removes the line, while cancelling leaves it untouched. The edited
        // text replaces the old one as typed, with no check of its syntax.
        if (editor.DoModal() == IDOK) {
            delete m_lines->takeItem(row);
            if (!editor.m_strText.empty()) {
                m_lines->insertItem(row, ui::ToQString(editor.m_strText));
                m_lines->setCurrentRow(row);
            }
        }
    }
    UpdateControls();
}

// Extended lines are joined in list order, each followed by a space: "a = 1 AND b > 2 ". The
// result is stored before EndDialog(), so that it is ready when the caller sees IDOK.
void CDlgFilter::OnOK()
{
    if (m_bExtended) {
        m_strFilter.clear();
        for (int row = 0; row < m_lines->count(); ++row)
            m_strFilter += ui::FromQString(m_lines->item(row)->text()) + " ";
    } else {
        m_strFilter = BuildCondition();
    }
    EndDialog(IDOK);
}

CDlgFilterEdit::CDlgFilterEdit(QWidget* parent) : CDialog(3035, parent) {}

CDlgFilterEdit::~CDlgFilterEdit() = default;

void CDlgFilterEdit::DoDataExchange(CDataExchange* pDX)
{
    // Connects m_edit with its control first; OnInitDialog() uses the pointer as soon as the base
    // class call returns.
    DDX_Control(pDX, IdConditionEdit, m_edit);
    DDX_Text(pDX, IdConditionEdit, m_strText);
}

bool CDlgFilterEdit::OnInitDialog()
{
    CDialog::OnInitDialog();
    // OK only once the text was changed since it was set.
    QWidget* ok = GetDlgItem(IDOK);
    // Setting the text from code resets the modified flag of a QLineEdit, so the initial text
    // leaves OK disabled until the user types.
    ok->setEnabled(m_edit->isModified());
    connect(m_edit, &QLineEdit::textChanged, this,
            [this, ok] { ok->setEnabled(m_edit->isModified()); });
    return true;
}
