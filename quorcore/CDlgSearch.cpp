// The search dialog of a list.
#include "quorcore/CDlgSearch.h"

#include "quorcore/CComboColumns.h"
#include "quorcore/CEditUnicodeBase.h"
#include "quorcore/CListBase.h"
#include "quorcore/CSearchHistory.h"

#include <text/Format.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QMetaObject>

#include <vector>

namespace {

// Searches a column of the list for the typed text, going on from the last hit with each press of
// the find button. m_nLastFound carries the position between presses, with -1 standing for a start
// at the top and for no hit. With select-all checked, one press marks the matching rows and closes
// the dialog. Searched texts go to the shared history, which also fills the drop-down list.
constexpr int IdColumn = 3098;
constexpr int IdText = 3099;
constexpr int IdWholeCell = 5003;
constexpr int IdSelectAll = 5005;
constexpr int IdFind = 3044;
constexpr char Caption[] = "Поиск в списке";

}

CDlgSearch::CDlgSearch(QWidget* parent, CListBase* list, const char* initialText,
                       CSearchHistory* history)
    : CDialog(3026, parent), m_strText(initialText ? initialText : ""), m_pList(list),
      m_pHistory(history)
{
}

CDlgSearch::~CDlgSearch() = default;

// Only appends, so a caller that refills has to clear the combo box first.
void CDlgSearch::RefillHistory()
{
    if (!m_pHistory)
        return;
    for (const TListItem* item = m_pHistory->First(); item; item = item->Next())
        m_text->addItem(ui::ToQString(static_cast<const THistoryItem*>(item)->m_strText));
}

bool CDlgSearch::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_columns = dynamic_cast<CComboColumns*>(GetDlgItem(IdColumn));
    m_text = dynamic_cast<CComboBoxUnicodeBase*>(GetDlgItem(IdText));
    m_columns->Fill(m_pList);
    RefillHistory();
    // Set after the history is filled in, because the first item added to an empty combo box
    // becomes current and puts its own text in the edit.
    m_text->setEditText(ui::ToQString(m_strText));
    m_text->setFocus();
    // The caret goes after the first character once the dialog is up: showing it gives
    // the text the focus as a tab would, which selects all of it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (QLineEdit* edit = m_text->lineEdit())
                edit->setSelection(1, 0);
        },
        Qt::QueuedConnection);
    // The history may have grown while the dialog was open: it is read again each time
    // the list opens, the typed text kept.
    m_text->SetDropDownHandler([this] {
        const QString typed = m_text->currentText();
        m_text->clear();
        m_text->setEditText(typed);
        RefillHistory();
        // Needed a second time, since refilling the emptied box makes the first history item
        // current and overwrites the typed text.
        m_text->setEditText(typed);
    });
    // Marking many rows makes no sense in a list that allows one selected row.
    if (QWidget* selectAll = GetDlgItem(IdSelectAll))
        selectAll->setEnabled(m_pList && !m_pList->IsSingleSelection());
    auto* whole = qobject_cast<QCheckBox*>(GetDlgItem(IdWholeCell));
    whole->setChecked(m_nWholeCell != 0);
    connect(whole, &QCheckBox::clicked, this, [this] { m_nWholeCell = m_nWholeCell ? 0 : 1; });
    // The focus stays on the text.
    return false;
}

void CDlgSearch::OnCommand(int id)
{
    if (id == IdFind)
        OnFind();
}

void CDlgSearch::OnFind()
{
    if (!m_pList)
        return;
    const int column = m_columns->currentIndex();
    const std::string text = ui::FromQString(m_text->currentText());
    // Kept because the search below overwrites m_nLastFound with -1 when nothing more is found.
    const int previous = m_nLastFound;
    m_nLastFound = m_pList->Find(text.c_str(), column, m_nLastFound, true, m_nWholeCell);
    if (m_pHistory)
        m_pHistory->AddToHistory(text.c_str());

    auto* selectAll = qobject_cast<QCheckBox*>(GetDlgItem(IdSelectAll));
    if (selectAll && selectAll->isChecked()) {
        std::vector<int> found;
        // Starts at the top whatever the last hit was, and passes each hit back as the next
        // starting point. The loop ends at the first negative result, so it depends on Find()
        // moving past the row it is given.
        for (int row = m_pList->Find(text.c_str(), column, -1, true, m_nWholeCell); row >= 0;
             row = m_pList->Find(text.c_str(), column, row, true, m_nWholeCell))
            found.push_back(row);
        for (int row : found)
            m_pList->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        if (!found.empty()) {
            m_pList->SetItemState(found.front(), LVIS_FOCUSED, LVIS_FOCUSED);
            m_pList->EnsureVisible(found.front());
        }
        ui::MessageBox(this, text::Format("Найдено %d строк.", static_cast<int>(found.size())),
                       Caption, MB_ICONEXCLAMATION | MB_OK);
        // The message box runs its own event loop, so the dialog may no longer be visible when it
        // returns.
        if (isVisible())
            OnOK();
        return;
    }
    // Yes searches from the top, and the question returns if that finds nothing either. No selects
    // the earlier hit again: with row 7 found before, row 7 gets the selection and focus.
    // m_nLastFound stays -1 then, so the next press starts at the top.
    while (m_nLastFound == -1) {
        if (ui::MessageBox(this, "Поиск завершен. Начать с начала списка?", Caption,
                           MB_ICONQUESTION | MB_YESNO)
            == IDYES) {
            m_nLastFound = m_pList->Find(text.c_str(), column, -1, true, m_nWholeCell);
            continue;
        }
        if (previous >= 0) {
            m_pList->SetItemState(previous, LVIS_SELECTED | LVIS_FOCUSED,
                                  LVIS_SELECTED | LVIS_FOCUSED);
            m_pList->EnsureVisible(previous);
        }
        break;
    }
}
