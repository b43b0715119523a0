// The find dialog of the designer's object tree.
#include "shelfwork/CDlgSearchObject.h"

#include "shelfwork/LibraryFrame.h"

#include <quorcore/CEditUnicodeBase.h>
#include <quorcore/CSearchHistory.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QMetaObject>

namespace {

// Asks for an object name and passes it to the parent window, which does the actual search through
// IObjectFinder. The whole-word flag lives in m_bWholeWord and the checkbox mirrors it; the search
// history, shared with the caller by pointer, fills the combo at the start and again when its list
// is opened. Nothing here closes the dialog after a search.
constexpr int FindCombo = 1063, WholeWordBox = 1060, FindButton = 3044;

}

CDlgSearchObject::CDlgSearchObject(QWidget* parent, bool, const char* initialText,
                                   CSearchHistory* history)
    : CDialog(2024, parent), m_strInitText(initialText ? initialText : ""), m_pHistory(history)
{
}

CDlgSearchObject::~CDlgSearchObject() = default;

int CDlgSearchObject::DoModal()
{
    // The handle lives until the modal loop returns, so resources loaded while the dialog is open
    // are covered too.
    CSetResourceHandle resources(&shelfwork::LibraryResources());
    return CDialog::DoModal();
}

void CDlgSearchObject::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    auto* whole = qobject_cast<QCheckBox*>(pDX->PrepareCtrl(WholeWordBox));
    if (whole) {
        if (pDX->m_bSaveAndValidate)
            m_bWholeWord = whole->isChecked() ? 1 : 0;
        else
            whole->setChecked(m_bWholeWord != 0);
    }
    DDX_Control(pDX, FindCombo, m_find);
}

void CDlgSearchObject::AddHistory()
{
    if (!m_pHistory)
        return;
    for (const TListItem* item = m_pHistory->First(); item; item = item->Next())
        m_find->addItem(ui::ToQString(static_cast<const THistoryItem*>(item)->m_strText));
}

bool CDlgSearchObject::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_find)
        return true;
    AddHistory();
    // Adding the first entry to an empty QComboBox makes it current and shows it in the edit, so
    // the initial text is set after the history.
    m_find->setEditText(ui::ToQString(m_strInitText));
    m_find->setFocus();
    // The caret after the first character once the dialog is up (showing it selects the
    // whole text, as a tab would).
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (QLineEdit* edit = m_find->lineEdit())
                edit->setSelection(1, 0);
        },
        Qt::QueuedConnection);
    m_find->SetDropDownHandler([this] { OnDropdownComboFind(); });
    // clicked comes from the user and not from setChecked, so filling the box in DoDataExchange
    // does not flip the flag.
    if (auto* whole = qobject_cast<QCheckBox*>(GetDlgItem(WholeWordBox)))
        connect(whole, &QCheckBox::clicked, this, [this] { OnCheckWholeWord(); });
    return false;
}

void CDlgSearchObject::OnCommand(int id)
{
    if (id == FindButton)
        OnBtnFind();
}

void CDlgSearchObject::OnBtnFind()
{
    if (!m_find)
        return;
    m_strFindText = ui::FromQString(m_find->currentText());
    // The text is remembered before the search, so one that finds nothing is kept too.
    if (m_pHistory)
        m_pHistory->AddToHistory(m_strFindText.c_str());
    // A parent that is not an IObjectFinder gives 0, which is reported as not found.
    auto* finder = dynamic_cast<shelfwork::IObjectFinder*>(parentWidget());
    const int found = finder ? finder->FindNextObject(TObject(m_nObjectType, m_strFindText),
                                                      m_bWholeWord != 0)
                             : 0;
    if (!found)
        ui::MessageBox(this, "Объект не найден", "Поиск", MB_OK);
}

void CDlgSearchObject::OnCheckWholeWord()
{
    m_bWholeWord = m_bWholeWord ? 0 : 1;
}

void CDlgSearchObject::OnDropdownComboFind()
{
    // The history may have grown since: the list is read again, the typed text kept.
    const QString typed = m_find->currentText();
    m_find->clear();
    m_find->setEditText(typed);
    AddHistory();
    m_find->setEditText(typed);
}
