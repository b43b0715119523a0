// The code editor's find and replace dialog.
#include "quillset/SECEditFindReplaceDlg.h"

#include "QuillsetResources_p.h"
#include "quillset/CRookEditController.h"
#include "quillset/UnicodeControls.h"

#include <ui/QtText.h>
#include <ui/MessageBox.h>
#include <ui/Resources.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace {

// Runs the find and replace dialog over one shared state, which holds the texts, options,
// histories and the target that does the searching. A button leads to Notify, which first stores
// the controls' values and updates the histories, then passes the action to the target and closes
// the dialog if asked and successful. The same class serves as the find-only and the replace
// dialog, by m_bFindOnly, and can be modal or not.
constexpr int MaxText = 128;
constexpr std::size_t MaxHistory = 16;

// A control that is missing from the template counts as unchecked.
bool Checked(const CDialog& dialog, int id)
{
    const auto* box = dynamic_cast<QAbstractButton*>(dialog.GetDlgItem(id));
    return box && box->isChecked();
}

void SetChecked(const CDialog& dialog, int id, bool on)
{
    if (auto* box = dynamic_cast<QAbstractButton*>(dialog.GetDlgItem(id)))
        box->setChecked(on);
}

// Moves a text to the front without duplicates: with b, a, c remembered, "a" gives a, b, c. Beyond
// 16 entries the oldest drop out. The text must not be a reference into the history itself, as
// erasing would shift it.
void Remember(std::vector<std::string>& history, const std::string& text)
{
    if (text.empty())
        return;
    history.erase(std::remove(history.begin(), history.end(), text), history.end());
    history.insert(history.begin(), text);
    if (history.size() > MaxHistory)
        history.resize(MaxHistory);
}

}

SECEditFindReplaceDlg::SECEditFindReplaceDlg() : CDialog(22701) {}

SECEditFindReplaceDlg::~SECEditFindReplaceDlg() = default;

// The histories are touched only after the exchange succeeded, since they take their entries from
// the state it fills.
bool SECEditFindReplaceDlg::TakeValues()
{
    if (!UpdateData(true))
        return false;
    UpdateStringLists();
    return true;
}

void SECEditFindReplaceDlg::UpdateStringLists()
{
    SECEditFindReplaceState& state = SharedFindReplaceState();
    Remember(state.findHistory, state.findText);
    // The find-only dialog has no replace text of its own, so the shared one is not remembered
    // again.
    if (!m_bFindOnly)
        Remember(state.replaceHistory, state.replaceText);
}

void SECEditFindReplaceDlg::EnableFindButton()
{
    // Without a find box, or with an empty one, the action buttons are disabled. Buttons the
    // current template lacks are skipped below.
    const bool any = m_findBox && !m_findBox->currentText().isEmpty();
    for (int id : {1, 1008, 1024, 1025})
        if (QWidget* button = GetDlgItem(id))
            button->setEnabled(any);
}

int SECEditFindReplaceDlg::Notify(int action, bool closeOnSuccess)
{
    if (!TakeValues())
        return 0;
    SECEditFindReplaceState& state = SharedFindReplaceState();
    // The histories have just changed, so the lists are refilled before the target acts.
    if (auto* rus = dynamic_cast<SECEditFindReplaceDlgRus*>(this))
        rus->FillHistoryCombos();
    if (!state.target)
        return 0;
    const int answer = state.target->SECEditFindReplaceNotifyMsg(static_cast<FindAction>(action));
    // A nonzero answer means success. A modal dialog has to end its loop with a result, while a
    // modeless one is only closed.
    if (answer && closeOnSuccess) {
        if (m_bModal)
            EndDialog(IDOK);
        else
            OnCancel();
    }
    return answer;
}

void SECEditFindReplaceDlg::OnOK()
{
    // A modal dialog closes once something is found; a modeless one stays open for the next
    // search.
    Notify(static_cast<int>(FindAction::FindNext), m_bModal);
}

void SECEditFindReplaceDlg::OnCommand(int id)
{
    switch (id) {
    case 1024: Notify(static_cast<int>(FindAction::Replace), false); break;
    case 1025: Notify(static_cast<int>(FindAction::ReplaceAll), false); break;
    case 1008:
        if (auto* rus = dynamic_cast<SECEditFindReplaceDlgRus*>(this))
            rus->OnMarkAllClicked();
        break;
    default: CDialog::OnCommand(id); break;
    }
}

// A modeless dialog has no modal loop to end, so its window is just closed.
void SECEditFindReplaceDlg::OnCancel()
{
    if (m_bModal) {
        CDialog::OnCancel();
        return;
    }
    close();
}

SECEditFindReplaceDlgRus::SECEditFindReplaceDlgRus() = default;

SECEditFindReplaceDlgRus::~SECEditFindReplaceDlgRus()
{
    SECEditFindReplaceState& state = SharedFindReplaceState();
    // The target is dropped only if this is the dialog registered in the shared state; otherwise
    // it belongs to another dialog and stays.
    if (state.dialog == this)
        state.target = nullptr;
}

int SECEditFindReplaceDlgRus::DoModal()
{
    // The template is chosen when the dialog is shown, so m_bFindOnly must be set before this
    // call: 22701 only finds, 22702 also replaces.
    SetTemplateId(m_bFindOnly ? 22701 : 22702);
    CSetResourceHandle resources(&quillset::Resources());
    return CDialog::DoModal();
}

bool SECEditFindReplaceDlgRus::Create(QWidget* parent)
{
    // The same choice as in DoModal, again depending on m_bFindOnly being set beforehand.
    SetTemplateId(m_bFindOnly ? 22701 : 22702);
    CSetResourceHandle resources(&quillset::Resources());
    return CDialog::Create(parent);
}

// Works in both directions: with m_bSaveAndValidate set, the controls go into the shared state,
// otherwise the state goes into the controls.
void SECEditFindReplaceDlgRus::DoDataExchange(CDataExchange* pDX)
{
    SECEditFindReplaceState& state = SharedFindReplaceState();
    DDX_Control(pDX, 1000, m_findBox);
    CComboBoxUnicode::Subclass(*m_findBox);
    // Limits typing; the stored string is cut to the same limit again when it is saved.
    m_findBox->lineEdit()->setMaxLength(MaxText);
    if (pDX->m_bSaveAndValidate)
        state.findText = ui::FromQString(m_findBox->currentText()).substr(0, MaxText);
    else
        m_findBox->setEditText(ui::ToQString(state.findText));
    // The replace box is bound only in the replace dialog, so m_replaceBox must not be relied on
    // in the find-only one.
    if (!m_bFindOnly) {
        DDX_Control(pDX, 1001, m_replaceBox);
        CComboBoxUnicode::Subclass(*m_replaceBox);
        m_replaceBox->lineEdit()->setMaxLength(MaxText);
        if (pDX->m_bSaveAndValidate)
            state.replaceText = ui::FromQString(m_replaceBox->currentText()).substr(0, MaxText);
        else
            m_replaceBox->setEditText(ui::ToQString(state.replaceText));
    }
    if (pDX->m_bSaveAndValidate) {
        state.matchCase = Checked(*this, 1002);
        state.wholeWord = Checked(*this, 1040);
        state.regExp = Checked(*this, 1003);
        // The radio group: up or down in the find dialog, selection or file in the other.
        if (m_bFindOnly)
            state.searchDown = Checked(*this, 1005);
        else
            state.replaceInSelection = Checked(*this, 1004);
    } else {
        SetChecked(*this, 1002, state.matchCase);
        SetChecked(*this, 1040, state.wholeWord);
        SetChecked(*this, 1003, state.regExp);
        // Buttons 1004 and 1005 change meaning with the dialog: up and down when finding,
        // selection and whole file when replacing.
        if (m_bFindOnly)
            SetChecked(*this, state.searchDown ? 1005 : 1004, true);
        else
            SetChecked(*this, state.replaceInSelection ? 1004 : 1005, true);
    }
}

bool SECEditFindReplaceDlgRus::OnInitDialog()
{
    SECEditFindReplaceState& state = SharedFindReplaceState();
    // The base call comes first, because the lines below need the controls and m_findBox to be in
    // place.
    CDialog::OnInitDialog();
    if (!m_bFindOnly && m_bReplaceInSelectionEnabled)
        if (QWidget* inSelection = GetDlgItem(1004))
            inSelection->setEnabled(true);
    if (!state.regExpOffered)
        if (QWidget* regExp = GetDlgItem(1003))
            regExp->hide();
    FillHistoryCombos();
    EnableFindButton();
    // Connected after the lists are filled, so the filling does not run these handlers; that is
    // why EnableFindButton is called directly above.
    QObject::connect(m_findBox, &QComboBox::activated, this,
                     [this](int index) { OnFindSelChange(index); });
    QObject::connect(m_findBox, &QComboBox::editTextChanged, this,
                     [this](const QString&) { EnableFindButton(); });
    return true;
}

void SECEditFindReplaceDlgRus::FillHistoryCombos()
{
    SECEditFindReplaceState& state = SharedFindReplaceState();
    m_findBox->clear();
    for (const std::string& text : state.findHistory)
        m_findBox->addItem(ui::ToQString(text));
    // With no find text yet, the most recent search is offered.
    if (state.findText.empty() && !state.findHistory.empty()) {
        state.findText = state.findHistory.front();
        EnableFindButton();
    }
    // Clearing and refilling a combo box changes its edit line, so the current text is written
    // back.
    m_findBox->setEditText(ui::ToQString(state.findText));
    if (!m_bFindOnly && m_replaceBox) {
        m_replaceBox->clear();
        for (const std::string& text : state.replaceHistory)
            m_replaceBox->addItem(ui::ToQString(text));
        if (!state.replaceText.empty())
            m_replaceBox->setEditText(ui::ToQString(state.replaceText));
    }
    EnableFindButton();
}

void SECEditFindReplaceDlgRus::OnFindSelChange(int index)
{
    // A negative index means no entry is chosen, so there is no text to take.
    if (index < 0)
        return;
    // Stored at once, so the shared state has the chosen text even before the next exchange.
    SharedFindReplaceState().findText = ui::FromQString(m_findBox->itemText(index));
    EnableFindButton();
}

void SECEditFindReplaceDlgRus::OnMarkAllClicked()
{
    // Unlike the replace actions, marking closes the dialog when it succeeds.
    Notify(static_cast<int>(FindAction::MarkAll), true);
}
