// Radio and check groups: their lists, buttons and values.
#include "forms/sRadioCheck.h"

#include "forms/sDialog.h"

#include <interpreter/sField.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sRuntimeHost.h>
#include <interpreter/sStatement.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sUtil.h>
#include <quordata/CDynamicBulkRecord.h>
#include <text/CaseRules.h>
#include <ui/DialogTemplate.h>
#include <ui/QtText.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QRadioButton>

#include <algorithm>
#include <cstdlib>

namespace {

// Whether the text (after its marks) begins with the statement word.
bool BeginsWithWord(std::string_view text, std::string_view word)
{
    // The match ignores case and must end at a word border: "select 1" and a bare "SELECT" pass,
    // while "SELECTED" and "SELECT_X" do not. The second return reads the character after the word
    // only when the sizes differ, so it stays inside the view.
    if (!text::StartsWithNoCase(text, word))
        return false;
    return text.size() == word.size()
           || !(std::isalnum(static_cast<unsigned char>(text[word.size()]))
                || text[word.size()] == '_');
}

// The item as shown: the first "~" the hot letter, the next one gone, blanks trimmed.
std::string ItemText(std::string item)
{
    // "~Yes~ " becomes "&Yes", where Qt takes the "&" as the mnemonic mark. A third "~" stays in
    // the text as it is.
    if (const std::size_t first = item.find('~'); first != std::string::npos) {
        item[first] = '&';
        if (const std::size_t next = item.find('~', first + 1); next != std::string::npos)
            item.erase(next, 1);
    }
    return std::string(text::TrimView(item));
}

// The items of a list cut at the separator outside quotes and brackets.
std::vector<std::string> CutItems(std::string list, char separator)
{
    std::vector<std::string> items;
    // The list is a parameter by value, so NextChr works on a private buffer. An empty list ends
    // the loop at once and gives no items.
    for (char* item = list.data(); *item;) {
        char* rest = sUtil::NextChr(item, separator, 1);
        // Blanks and control characters after a separator are skipped.
        const char* start = item;
        // In a list cut at CR, the LF of a CR LF pair is dropped here.
        while (*start && static_cast<unsigned char>(*start) <= ' ')
            ++start;
        // An empty piece with text still to come is kept, because an item's position is its
        // button's number: "A", an empty piece and "C" must leave "C" at 2.
        if (*start || *rest)
            items.push_back(ItemText(start));
        item = rest;
    }
    // Empty items at the end would only make buttons without text, and removing them moves no
    // other item's number.
    while (!items.empty() && items.back().empty())
        items.pop_back();
    return items;
}

// The search starts with the window itself and goes up through its parents. It gives null for a
// null window or when no dialog lies above, so callers test the result.
sDialog* DialogOf(QWidget* window)
{
    for (QWidget* up = window; up; up = up->parentWidget())
        if (auto* dialog = dynamic_cast<sDialog*>(up))
            return dialog;
    return nullptr;
}

}

// No buttons exist until CreateButtons runs. The field manager is only borrowed: the destructor
// leaves it alone, and OnSetData allows it to be null.
sRadioCheck::sRadioCheck(bool check, sFieldsManager* fields, std::int16_t fieldNo,
                         std::string source)
    : m_isCheck(check), m_fields(fields), m_fieldNumber(fieldNo), m_source(std::move(source))
{
}

// If the parent has already destroyed a button, its QPointer is null and the delete does nothing.
sRadioCheck::~sRadioCheck()
{
    // The buttons are the parent's children; they go with the group.
    for (const QPointer<QAbstractButton>& button : m_buttons)
        delete button.data();
}

// The first character picks the source: "+" before SELECT or Exec runs a query with one item per
// row, "@" evaluates a statement to a list, and other text is the list itself, cut at CR. A "+"
// before other words falls through and stays part of the first item.
std::vector<std::string> sRadioCheck::ReadItems(const std::string& source)
{
    const std::string_view trimmed = text::TrimView(source);
    if (trimmed.empty())
        return {};
    if (trimmed.front() == '+') {
        const std::string query(text::TrimView(trimmed.substr(1)));
        // The query is kept in a named string because the view made here may point into its
        // buffer.
        const std::string_view head = sUtil::skipQueryMarks(query.c_str());
        if (BeginsWithWord(head, "SELECT") || BeginsWithWord(head, "Exec")) {
            sRuntimeHost* host = sRuntimeHost::Current();
            sSqlManager* connection = host ? host->GetResourceConnect() : nullptr;
            if (!connection && host)
                connection = host->GetFirstConnect();
            std::vector<std::string> items;
            CDynamicBulkRecord rows(connection);
            rows.Open(CRecordset::forwardOnly, std::string(head).c_str(), CRecordset::readOnly);
            std::string text;
            while (!rows.IsEOF()) {
                // Rows come in blocks: the inner loop visits each row of the block, counted from
                // 1, and MoveNext then fetches the next block.
                const long fetched = static_cast<long>(rows.GetRowsFetched());
                for (long row = 1; row <= fetched; ++row) {
                    rows.RowsetPos(static_cast<std::uint16_t>(row), SQL_LOCK_NO_CHANGE);
                    rows.GetFieldData(0, text, -1);
                    // Unlike in CutItems, empty texts at the end are kept, so each row has its
                    // button.
                    items.push_back(ItemText(text));
                }
                rows.MoveNext();
            }
            rows.Close();
            return items;
        }
    }
    if (trimmed.front() == '@') {
        sRuntimeHost* host = sRuntimeHost::Current();
        sStatement statement(std::string(trimmed.substr(1)).c_str(),
                             host ? host->GetFirstConnect() : nullptr);
        statement.subst();
        std::string list = statement.getString() ? statement.getString() : "";
        if (!list.empty() && list.front() == '!')
            list.erase(0, 1);
        sUtil::putCtrlCode(list.data(), true);
        // putCtrlCode edits the buffer in place and may shorten the text. Cutting at the first
        // zero keeps leftover characters out of the separator search below.
        list.resize(std::char_traits<char>::length(list.c_str()));
        return CutItems(list, list.find('\n') != std::string::npos ? '\n' : '\r');
    }
    return CutItems(std::string(trimmed), '\r');
}

// Returns 0 and makes nothing when the source has no items. Otherwise it returns 1, narrows or
// widens rect to one column and moves nextId past the ids used.
int sRadioCheck::CreateButtons(QWidget* parent, QRect& rect, std::uint32_t& nextId,
                               const QFont* font, std::uint32_t options, std::int16_t gap)
{
    // Until a first value is loaded there is nothing to compare with, so that load does not run
    // the linked statement.
    m_lastValue = NoValue;
    m_options = options;
    const std::vector<std::string> items = ReadItems(m_source);
    if (items.empty())
        return 0;
    const QFontMetrics metrics(font ? *font : (parent ? parent->font() : this->font()));
    const int line = metrics.height() + 2;
    std::size_t widest = 0;
    for (const std::string& item : items)
        widest = std::max(widest, item.size());
    // The width is an estimate from the longest item's byte count plus three average characters.
    int columnWidth = static_cast<int>(widest + 3) * metrics.averageCharWidth();
    const int count = static_cast<int>(items.size());
    if (rect.height() < line * count) {
        // With lines of 18, five items and a height of 40, 90 / 40 + 1 gives 3 columns, so a width
        // of 300 gives each at least 100. The lower bound of 1 avoids a division by zero.
        const int columns = line * count / std::max(rect.height(), 1) + 1;
        columnWidth = std::max(columnWidth, rect.width() / columns);
    } else {
        columnWidth = std::max(columnWidth, rect.width());
    }
    // The full rectangle is kept, since its top and bottom still decide where columns break after
    // rect is changed.
    const QRect given = rect;
    rect.setWidth(columnWidth);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(!m_isCheck);
    QRect place(rect.left(), rect.top(), columnWidth, line);
    for (int i = 0; i < count; ++i) {
        QAbstractButton* button = nullptr;
        if (m_isCheck)
            button = new QCheckBox(ui::ToQString(items[static_cast<std::size_t>(i)]), parent);
        else
            button = new QRadioButton(ui::ToQString(items[static_cast<std::size_t>(i)]), parent);
        if (font)
            button->setFont(*font);
        button->setGeometry(place);
        ui::SetDialogItemId(*button, static_cast<int>(nextId++));
        // The button's group id, its place in m_buttons and m_lastCheck, and its radio value or
        // check bit are all the same index.
        m_group->addButton(button, i);
        button->show();
        m_buttons.emplace_back(button);
        m_lastCheck.push_back(-1);
        // The clicked signal comes from a user's click but not from setChecked, so SetValue does
        // not come back through OnClicked.
        connect(button, &QAbstractButton::clicked, this, [this, i] { OnClicked(i); });
        // The next button below, else at the top of a new column.
        const int top = gap + place.bottom() + 1;
        if (top + line > given.bottom() + 1)
            place = QRect(gap + place.right() + 1, given.top(), columnWidth, line);
        else
            place.moveTop(top);
    }
    return 1;
}

// Only captions change, never the number of buttons. With five buttons and three items the first
// three are renamed and the result is false; surplus items are ignored.
bool sRadioCheck::ChangeButtonsText(const std::string& source)
{
    const std::vector<std::string> items = ReadItems(source);
    if (items.empty())
        return false;
    const std::size_t count = std::min(items.size(), m_buttons.size());
    for (std::size_t i = 0; i < count; ++i)
        if (m_buttons[i])
            m_buttons[i]->setText(ui::ToQString(items[i]));
    return count == m_buttons.size();
}

QAbstractButton* sRadioCheck::ButtonAt(int index) const
{
    return index >= 0 && index < GetCountButton() ? m_buttons[static_cast<std::size_t>(index)].data()
                                                  : nullptr;
}

// This shows the value but does not store it in m_lastValue. OnGetData does that afterwards, so a
// value set by another path counts as a modification.
void sRadioCheck::SetValue(std::uint32_t value)
{
    // An exclusive group keeps one button checked: a value of no button clears them all.
    if (m_group)
        m_group->setExclusive(false);
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        if (!m_buttons[i])
            continue;
        // For check boxes 5 is binary 101 and checks buttons 0 and 2; for radio buttons it checks
        // button 5 alone. The limit of 32 avoids an undefined shift.
        const bool checked = m_isCheck ? (i < 32 && (value >> i) & 1u) : i == value;
        m_buttons[i]->setChecked(checked);
        m_lastCheck[i] = checked ? 1 : 0;
    }
    if (m_group)
        m_group->setExclusive(!m_isCheck);
    // A later load of another value is a change: the linked statement runs for it.
    if (value != m_lastValue && m_lastValue != NoValue && (m_options & OptLinkedStatement))
        RunLinkedStatement();
}

// A radio group with nothing checked gives 0, just as with its first button checked. Only m_empty
// tells the two apart.
std::uint32_t sRadioCheck::GetValue() const
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        if (!m_buttons[i] || !m_buttons[i]->isChecked())
            continue;
        if (!m_isCheck)
            return static_cast<std::uint32_t>(i);
        if (i < 32)
            value |= 1u << i;
    }
    return value;
}

bool sRadioCheck::GetModify() const
{
    return !m_empty && GetValue() != m_lastValue;
}

int sRadioCheck::OnSetData(bool, DataExchangeRecord& exchange)
{
    const std::uint32_t value = GetValue();
    if (m_empty || value == m_lastValue)
        return SetDataSkip;
    // The value is remembered as it is handed over, so a second call without a new click is
    // skipped.
    m_lastValue = value;
    // Bits 0 and 15 make 32769, which a small field receives as -32767. Without a field the
    // unsigned form is used.
    sField* field = m_fields ? m_fields->GetsField(m_fieldNumber) : nullptr;
    // A small field takes the value as a signed 16-bit number, any other as unsigned 32-bit.
    const bool small = field && (field->GetTypeFromODBC() == 5 || field->GetWidth() <= 6);
    *exchange.value = small ? std::to_string(static_cast<std::int16_t>(value))
                            : std::to_string(value);
    exchange.null = false;
    return SetDataStored;
}

int sRadioCheck::OnGetData(bool, DataExchangeRecord& exchange)
{
    const std::string text = exchange.value && !exchange.null
                                 ? std::string(text::TrimView(*exchange.value))
                                 : std::string();
    if (text.empty()) {
        // No value: no button checked, and nothing written until a click.
        m_empty = true;
        if (m_group)
            m_group->setExclusive(false);
        for (std::size_t i = 0; i < m_buttons.size(); ++i)
            if (m_buttons[i]) {
                m_buttons[i]->setChecked(false);
                m_lastCheck[i] = 0;
            }
        if (m_group)
            m_group->setExclusive(!m_isCheck);
        // Zero is what GetValue returns with nothing checked, so the two agree while the group is
        // empty.
        m_lastValue = 0;
        return GetDataShown;
    }
    // Text that is no number reads as 0.
    const auto value = static_cast<std::uint32_t>(std::strtol(text.c_str(), nullptr, 10));
    // The first value loaded is no change.
    if (m_empty || m_lastValue == NoValue)
        m_lastValue = value;
    m_empty = false;
    // SetValue must run before m_lastValue is replaced, because it compares with the old value to
    // decide whether the linked statement runs.
    SetValue(value);
    m_lastValue = value;
    return GetDataShown;
}

int sRadioCheck::OnUserMsg(int code)
{
    switch (code) {
    case 2147:
    case 2148:
        for (const QPointer<QAbstractButton>& button : m_buttons)
            if (button)
                button->setVisible(code == 2148);
        return code;
    case 2163:
        // Leaving the empty state forgets the 0 kept for it. Otherwise a click on the first radio
        // button, whose value is also 0, would look like no change and would not be written.
        if (m_empty)
            m_lastValue = NoValue;
        m_empty = false;
        return code;
    default:
        return 0;
    }
}

// The buttons are children of the parent, not of this group, so Qt does not pass the group's
// enabled state on to them.
void sRadioCheck::changeEvent(QEvent* event)
{
    CGroupBoxCtrl::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        for (const QPointer<QAbstractButton>& button : m_buttons)
            if (button)
                button->setEnabled(isEnabled());
}

void sRadioCheck::OnClicked(int index)
{
    QAbstractButton* button = ButtonAt(index);
    if (!button)
        return;
    const int state = button->isChecked() ? 1 : 0;
    int& last = m_lastCheck[static_cast<std::size_t>(index)];
    // A click on a radio button already checked ends here, as does an unchecked button whose state
    // was never recorded (-1).
    if (state == last || (last == -1 && state == 0))
        return;
    // A radio button's neighbours follow its check.
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i])
            m_lastCheck[i] = m_buttons[i]->isChecked() ? 1 : 0;
    QWidget* parent = parentWidget();
    // The recorded states are already up to date here, but a hidden or disabled parent gets no
    // document change and no statement.
    if (!parent || !parent->isVisible() || !parent->isEnabled())
        return;
    // The empty state must end before the dialog is told, since GetModify reports no change while
    // m_empty is set.
    OnUserMsg(2163);
    if (sDialog* dialog = DialogOf(parent))
        dialog->ChangeDocument(this);
    if (m_options & OptLinkedStatement) {
        RunLinkedStatement();
        // The statement may have moved the focus, so it returns to the clicked button.
        button->setFocus();
    }
}

// Both callers test the option first, which is why it can be set again at the end without a check.
// Without a dialog above, nothing runs.
void sRadioCheck::RunLinkedStatement()
{
    // The option is off while the statement runs: a statement that sets the value again
    // does not run itself once more.
    m_options &= ~OptLinkedStatement;
    if (sDialog* dialog = DialogOf(parentWidget()))
        dialog->OnCloseBrowser(14, ViewArg::OfView(this));
    m_options |= OptLinkedStatement;
}
