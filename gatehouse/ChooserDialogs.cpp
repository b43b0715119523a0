// The users and policies dialogs.
#include "ChooserDialogs_p.h"

#include "CListPolicy_p.h"
#include "CListUsers_p.h"
#include "gatehouse/LibraryFrame.h"

#include <ui/DialogTemplate.h>
#include <ui/MessageBoxStyles.h>

#include <QAbstractButton>

namespace {

constexpr char NoticeCaption[] = "Gatehouse.dll : Внимание";

// A chooser's panel: the list on every edge, find and filter at the top-left, OK and
// Cancel at the top-right, the list's own buttons at the bottom-right.
void ChooserPanel(CSizingDialog& dialog, QWidget* list, std::initializer_list<int> bottom)
{
    auto* panel = static_cast<CPanel*>(dialog.Root());
    panel->AddControl(list, LinkNear, LinkNear, LinkFar, LinkFar);
    for (const int id : {3015, 3017, 3110, 3111})
        if (QWidget* control = ui::DialogItem(dialog, id))
            panel->AddControl(control, LinkNear, LinkNear, LinkNear, LinkNear);
    for (const int id : {IDOK, IDCANCEL})
        panel->AddControl(ui::DialogItem(dialog, id), LinkNear, LinkFar, LinkNear, LinkFar);
    for (const int id : bottom)
        panel->AddControl(ui::DialogItem(dialog, id), LinkFar, LinkFar, LinkFar, LinkFar);
}

void ConnectFilter(CSizingDialog& dialog, CListBase& list, int boxId,
                   const std::function<void()>& update)
{
    if (QAbstractButton* box = gatehouse::Button(dialog, boxId))
        QObject::connect(box, &QAbstractButton::clicked, &dialog, [&list, box, update] {
            gatehouse::ToggleFilter(list, *box);
            update();
        });
}

}

CDlgEditPolicy::CDlgEditPolicy(QWidget* parent)
    : NameAndCommentDialog(7000, parent, 7001, 99, m_strName)
{
}

bool CListPolicy::CreatePolicy()
{
    CDlgEditPolicy dialog(this);
    if (dialog.DoModal() != IDOK)
        return false;
    return InsertPolicy(dialog.m_strName, dialog.m_strComment);
}

bool CListPolicy::EditPolicy()
{
    CDlgEditPolicy dialog(this);
    const int id = GetSelectedPolicy(&dialog.m_strName, &dialog.m_strComment);
    if (id <= 0 || dialog.DoModal() != IDOK)
        return false;
    return UpdatePolicy(id, dialog.m_strName, dialog.m_strComment);
}

CDlgPolicyList::CDlgPolicyList(QWidget* parent)
    : CSizingDialog(7001, parent), m_list(new CListPolicy(this))
{
}

CDlgPolicyList::~CDlgPolicyList() = default;

bool CDlgPolicyList::OnInitDialog()
{
    m_list->SubclassDlgItem(1007, this);
    CSizingDialog::OnInitDialog();
    m_list->Init();
    m_list->SetUserFilter(-1);
    const int row = m_list->FindPolicyRow(m_nPolicyId);
    if (row >= 0) {
        m_list->ClearSelection();
        m_list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_list->EnsureVisible(row);
    }
    gatehouse::OnSelectionChanged(*m_list, this, [this] { UpdateControls(); });
    QObject::connect(m_list, &QAbstractItemView::doubleClicked, this, [this] { OnOK(); });
    ConnectFilter(*this, *m_list, 3111, [this] { UpdateControls(); });
    UpdateControls();
    return true;
}

void CDlgPolicyList::InitPanel()
{
    ChooserPanel(*this, m_list, {7003, 7005, 7004});
}

void CDlgPolicyList::UpdateControls()
{
    const bool selected = m_list->GetSelectedPolicy(nullptr, nullptr) > 0;
    for (const int id : {7005, 7004, IDOK, 3017})
        gatehouse::Enable(*this, id, selected);
    if (QAbstractButton* filter = gatehouse::Button(*this, 3111))
        filter->setChecked(!m_list->GetFilter().empty());
}

void CDlgPolicyList::OnCommand(int id)
{
    switch (id) {
    case 7003:
        if (!m_list->GetFilter().empty()
            && gatehouse::MessageBox("Установлен фильтр! Добавленная строка может не "
                                     "отобразиться в списке.\r\nСнять фильтр?",
                                     this, NoticeCaption, MB_ICONQUESTION | MB_YESNO)
                   == IDYES)
            m_list->SetFilter(nullptr, false);
        m_list->CreatePolicy();
        break;
    case 7005: m_list->EditPolicy(); break;
    case 7004: m_list->DeletePolicy(); break;
    case 3017: m_list->OnFind(nullptr); break;
    default: return;
    }
    UpdateControls();
}

void CDlgPolicyList::OnOK()
{
    const int id = m_list->GetSelectedPolicy(&m_strPolicyName, nullptr);
    if (id <= 0)
        return;
    m_nPolicyId = id;
    EndDialog(IDOK);
}

CDlgUsersList::TUserData::~TUserData() = default;

CDlgUsersList::CDlgUsersList(QWidget* parent, bool singleSelection)
    : CSizingDialog(7002, parent), m_bSingle(singleSelection), m_list(new CListUsers(this))
{
}

CDlgUsersList::~CDlgUsersList() = default;

bool CDlgUsersList::OnInitDialog()
{
    m_list->SubclassDlgItem(1011, this);
    CSizingDialog::OnInitDialog();
    m_list->Init();
    m_list->SetSingleSelection(m_bSingle);
    m_list->SetPolicyFilter(-1);
    m_list->ClearSelection();
    for (TListItem* item = m_Items.First(); item; item = item->Next()) {
        const auto* user = static_cast<const TUserData*>(item);
        const int row = m_list->FindUser(user->m_strUserName.c_str(), user->m_nUserId);
        if (row >= 0) {
            m_list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED,
                                 LVIS_SELECTED | LVIS_FOCUSED);
            m_list->EnsureVisible(row);
        }
        if (m_bSingle)
            break;
    }
    gatehouse::OnSelectionChanged(*m_list, this, [this] { UpdateControls(); });
    QObject::connect(m_list, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_bSingle)
            OnOK();
    });
    ConnectFilter(*this, *m_list, 3110, [this] { UpdateControls(); });
    UpdateControls();
    return true;
}

void CDlgUsersList::InitPanel()
{
    ChooserPanel(*this, m_list, {7004});
}

void CDlgUsersList::UpdateControls()
{
    const CListUsers::TUserRow* user = m_list->GetSelectedUser(nullptr);
    gatehouse::Enable(*this, IDOK, user != nullptr);
    gatehouse::Enable(*this, 3015, user != nullptr);
    gatehouse::Enable(*this, 7004, user && user->serverState == -1);
    if (QAbstractButton* filter = gatehouse::Button(*this, 3110))
        filter->setChecked(!m_list->GetFilter().empty());
}

void CDlgUsersList::OnCommand(int id)
{
    if (id == 7004) {
        const CListUsers::TUserRow* user = m_list->GetSelectedUser(nullptr);
        if (user && user->serverState == -1)
            m_list->DeleteSelectedUser();
    } else if (id == 3015) {
        m_list->OnFind(nullptr);
    } else {
        return;
    }
    UpdateControls();
}

void CDlgUsersList::OnOK()
{
    m_Items.RemoveAll();
    for (int row = m_list->GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = m_list->GetNextItem(row, LVNI_SELECTED)) {
        std::string name;
        const CListUsers::TUserRow* user = m_list->GetUserData(row, &name);
        m_Items.Add(std::make_unique<TUserData>(name, user ? user->id : 0));
        if (m_bSingle)
            break;
    }
    if (m_Items.Count() > 0)
        EndDialog(IDOK);
}
