// The substitution manager's dialog and docking window.
#include "admin/CDlgSubstituteManager.h"

#include "SubstitutionResources_p.h"
#include "admin/CTreeObjects.h"
#include "admin/SubstitutionLists.h"

#include <quorcore/CPanel.h>
#include <quorcore/CSplitter.h>
#include <ui/DialogTemplate.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <QRadioButton>
#include <QResizeEvent>

namespace admin {

// Links a tree of objects, a list of groups and a list of users, with two radio buttons deciding
// which side leads. When the tree leads, its selection fills the groups and the selected group
// fills the users. When the groups lead, the selected group reloads the tree, and the tree's
// selection then only narrows the users. Refresh reloads everything in the order of the current
// mode, and m_filling keeps the tree's own signals from interfering during a reload.
// CWndSubstituteManager hosts the dialog in a plain widget and reports the object that has the
// focus.
CDlgSubstituteManager::CDlgSubstituteManager(QWidget* parent, CDatabaseEx* db,
                                             CErrorHandler* handler)
    : CSizingDialog(1135, parent),
      m_tree(std::make_unique<CTreeObjects>(nullptr, db, handler)),
      m_groups(std::make_unique<CListGroups>(nullptr, db, handler)),
      m_users(std::make_unique<CListUsers>(nullptr, db, handler))
{
}

CDlgSubstituteManager::~CDlgSubstituteManager()
{
    // The lists and the tree go before the dialog's own children.
    m_users.reset();
    m_groups.reset();
    m_tree.reset();
}

bool CDlgSubstituteManager::OnInitDialog()
{
    ui::SubclassDlgItem(*m_tree, *this, TreeId);
    m_groups->SubclassDlgItem(GroupsId, this);
    m_users->SubclassDlgItem(UsersId, this);
    const bool result = CSizingDialog::OnInitDialog();
    m_tree->InitImageList();
    m_groups->Init();
    m_groups->InitMenu();
    m_users->Init();
    m_users->InitMenu();
    if (auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(RadioObjects)))
        radio->setChecked(true);
    if (auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(RadioGroups)))
        radio->setChecked(false);
    connect(m_tree.get(), &QTreeWidget::currentItemChanged, this,
            [this] { OnTreeSelectionChanged(); });
    connect(m_groups->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { OnGroupSelectionChanged(); });
    // The clicked signal comes from the user only; setChecked does not raise it, which is why
    // SetTreeLeads calls Refresh itself.
    if (auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(RadioObjects)))
        connect(radio, &QRadioButton::clicked, this, [this] { Refresh(true); });
    if (auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(RadioGroups)))
        connect(radio, &QRadioButton::clicked, this, [this] { Refresh(false); });
    m_groups->groupDeleted = [this] { Refresh(true); };
    m_tree->Reload(CTreeObjects::ModeAllGroups, -1, false);
    // Covers a reload that raised no change of the current item, after which the groups would
    // still be unfilled.
    FillGroups();
    return result;
}

void CDlgSubstituteManager::InitPanel()
{
    auto* root = static_cast<CSplitter*>(Root());
    CPanel* left = root->GetPanel(1, PanelFirst);
    left->AddControl(GetDlgItem(RadioObjects), LinkNear, LinkNear, LinkNear, LinkFar);
    left->AddControl(GetDlgItem(TreeId), LinkNear, LinkNear, LinkFar, LinkFar);
    CPanel* top = root->GetPanel(2, PanelFirst);
    top->AddControl(GetDlgItem(RadioGroups), LinkNear, LinkNear, LinkNear, LinkFar);
    top->AddControl(GetDlgItem(GroupsId), LinkNear, LinkNear, LinkFar, LinkFar);
    CPanel* bottom = root->GetPanel(2, PanelSecond);
    bottom->AddControl(GetDlgItem(9022), LinkNear, LinkNear, LinkNear, LinkFar);
    bottom->AddControl(GetDlgItem(UsersId), LinkNear, LinkNear, LinkFar, LinkFar);
}

bool CDlgSubstituteManager::TreeLeads() const
{
    const auto* radio = qobject_cast<const QRadioButton*>(GetDlgItem(RadioObjects));
    // Without the radio button the tree is taken to lead.
    return !radio || radio->isChecked();
}

void CDlgSubstituteManager::SetTreeLeads(bool tree)
{
    if (auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(tree ? RadioObjects : RadioGroups)))
        radio->setChecked(true);
    Refresh(tree);
}

void CDlgSubstituteManager::GetToolTipText(std::uint32_t id, std::string& text)
{
    switch (id) {
    case RadioObjects:
        text = SubstString(32777);
        break;
    case RadioGroups:
        text = SubstString(32778);
        break;
    case TreeId:
        text = SubstString(32779);
        break;
    case GroupsId:
        text = SubstString(32780);
        break;
    case UsersId:
        text = SubstString(32781);
        break;
    default:
        text.clear();
    }
}

void CDlgSubstituteManager::FillGroups()
{
    if (TreeLeads()) {
        std::string name;
        const TTreeObjectsItemData* node = m_tree->GetSelectedItemData(&name);
        m_groups->SetContext(node ? std::optional(*node) : std::nullopt, name);
    } else {
        // When the groups lead, the object selected in the tree must not influence them, so they
        // get no context.
        m_groups->SetContext(std::nullopt, {});
    }
}

void CDlgSubstituteManager::FillUsers()
{
    const CListGroups::TGroupData* group = m_groups->GetSelectedGroup();
    if (!group) {
        // Replaces the users of the previously selected group with an empty context; -1 stands for
        // no group.
        m_users->SetContext(std::nullopt, -1, true, {});
        return;
    }
    std::string name;
    const TTreeObjectsItemData* node = m_tree->GetSelectedItemData(&name);
    m_users->SetContext(node ? std::optional(*node) : std::nullopt, group->groupId,
                        group->empty, name);
}

void CDlgSubstituteManager::OnTreeSelectionChanged()
{
    if (m_filling)
        return;
    // When the tree leads, the users are left to the group selection that follows. When the groups
    // lead, refilling them here would disturb the very selection that filled the tree, so only the
    // users change.
    if (TreeLeads())
        FillGroups();
    else
        FillUsers();
}

void CDlgSubstituteManager::OnGroupSelectionChanged()
{
    if (m_filling)
        return;
    const CListGroups::TGroupData* group = m_groups->GetSelectedGroup();
    // A cleared selection changes nothing here; Refresh deals with that case by calling FillUsers
    // itself.
    if (!group)
        return;
    if (TreeLeads()) {
        FillUsers();
        m_tree->SetCommandGroup(group->groupId);
        return;
    }
    const int id = group->groupId;
    // The reload moves the tree's current item and so calls OnTreeSelectionChanged. The flag
    // silences those calls, and the users are filled once afterwards, from the final selection.
    m_filling = true;
    m_tree->Reload(CTreeObjects::ModeOneGroup, id, true);
    m_filling = false;
    FillUsers();
}

void CDlgSubstituteManager::Refresh(bool keepSelection)
{
    bool selection = false;
    if (TreeLeads()) {
        m_tree->Reload(CTreeObjects::ModeAllGroups, -1, keepSelection);
        // With no current item there may be no signal to refill the groups, so it is done
        // directly.
        if (!m_tree->currentItem())
            FillGroups();
        selection = m_groups->GetSelectedGroup() != nullptr;
    } else {
        FillGroups();
        // With no group to show, the tree goes back to the objects of all groups.
        if (!m_groups->GetSelectedGroup())
            m_tree->Reload(CTreeObjects::ModeAllGroups, -1, keepSelection);
        selection = m_tree->currentItem() != nullptr;
    }
    // The users normally follow a selection signal from the side that does not lead. If nothing is
    // selected there, no signal can be counted on and they are filled here.
    if (!selection)
        FillUsers();
}

bool CDlgSubstituteManager::ShowObject(const TESObject& key)
{
    // The group comes first: when the groups lead, selecting one reloads the tree, and an object
    // selected earlier would be lost. With a name in the key the result depends on the object
    // alone, without one on the group.
    const bool group = m_groups->SelectGroupById(key.m_groupId);
    if (key.m_name.empty())
        return group;
    return m_tree->SelectObject(key.m_type, key.m_name, key.m_value) != nullptr;
}

// --- CWndSubstituteManager ---

CWndSubstituteManager::CWndSubstituteManager(QWidget* parent, CDatabaseEx* db,
                                             CErrorHandler* handler)
    : QWidget(parent), m_dialog(std::make_unique<CDlgSubstituteManager>(this, db, handler))
{
    // Created as a child of this widget; resizeEvent then keeps it stretched over the whole area.
    m_dialog->Create(this);
    m_dialog->show();
}

CWndSubstituteManager::~CWndSubstituteManager() = default;

void CWndSubstituteManager::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_dialog->setGeometry(rect());
}

void CWndSubstituteManager::Refresh(bool keepSelection)
{
    m_dialog->Refresh(keepSelection);
}

bool CWndSubstituteManager::ShowObject(const TESObject& key)
{
    return m_dialog->ShowObject(key);
}

void CWndSubstituteManager::FocusDialog()
{
    m_dialog->setFocus();
}

bool CWndSubstituteManager::GetFocusedObject(TESObject& key) const
{
    const QWidget* ours[] = {m_dialog->Tree(), m_dialog->Groups(), m_dialog->Users(),
                             m_dialog.get(), this};
    // Climbs from the focused widget through its parents, so focus in a child of a list counts as
    // focus in that list. If focus is outside this window, no parent matches and the answer is
    // false.
    for (const QWidget* window = QApplication::focusWidget(); window;
         window = window->parentWidget()) {
        if (std::find(std::begin(ours), std::end(ours), window) == std::end(ours))
            continue;
        std::string name;
        const TTreeObjectsItemData* node = m_dialog->Tree()->GetSelectedItemData(&name);
        if (name.empty() || !node)
            continue;
        const CListGroups::TGroupData* group = m_dialog->Groups()->GetSelectedGroup();
        const bool member = node->nodeKind == TTreeObjectsItemData::KindExtSegment ||
                            node->nodeKind == TTreeObjectsItemData::KindSubstitution;
        key.m_name = name;
        key.m_type = node->objectType;
        // The group is given only for the two kinds of node that belong to one. With group 7
        // selected, a KindSubstitution node yields 7 and a node of a kind not tested above yields
        // -1.
        key.m_groupId = member && group ? group->groupId : -1;
        key.m_first = node->baseSegmentType;
        key.m_second = node->extSegmentType;
        key.m_value = node->replacementId;
        return true;
    }
    return false;
}

bool CWndSubstituteManager::HasFocusedObject() const
{
    TESObject key;
    // Stricter than GetFocusedObject: an object without a group is not enough.
    return GetFocusedObject(key) && key.m_groupId != -1;
}

}
