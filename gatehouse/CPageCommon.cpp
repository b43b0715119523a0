// The rights page of the access-rights manager and its object type selector.
#include "CPageCommon_p.h"

#include "CListObjects_p.h"
#include "CListPolicy_p.h"
#include "CListUsers_p.h"
#include "ChooserDialogs_p.h"
#include "PermissionList_p.h"
#include "gatehouse/LibraryFrame.h"

#include <quorcore/CErrorHandler.h>
#include <quorcore/CSplitter.h>
#include <text/Format.h>
#include <ui/DialogTemplate.h>
#include <ui/MessageBoxStyles.h>
#include <ui/Resources.h>

#include <QAbstractButton>
#include <QIcon>
#include <QKeyEvent>

namespace {

constexpr char NoticeCaption[] = "Gatehouse.dll : Внимание";

QWidget* MakeObjectTypes(QWidget& parent, const ui::DialogControl&)
{
    return new CComboObjectTypes(true, &parent);
}

[[maybe_unused]] const bool Registered =
    ui::RegisterControlClass(QStringLiteral("CComboObjectTypes"), &MakeObjectTypes);

struct Tip
{
    std::uint32_t id;
    const char* text;
};

constexpr Tip Tips[] = {
    {1006, "Типы объектов"},
    {3015, "Поиск [Ctrl+F]"},
    {3017, "Поиск [Ctrl+F]"},
    {3018, "Поиск [Ctrl+F]"},
    {3110, "Наложить/снять фильтр"},
    {3111, "Наложить/снять фильтр"},
    {3112, "Наложить/снять фильтр"},
    {1005, "Список объектов"},
    {1012, "Функционал"},
    {1009, "Преключение в режим раздачи прав для политик"},
    {3104, "Справочник политик"},
    {3008, "Отменить политику"},
    {3011, "Отменить политику"},
    {3009, "Применить политику"},
    {3010, "Применить политику"},
    {1008, "Преключение в режим раздачи прав для пользователей (ролей приложения)"},
    {3105, "Удалить некорректную ссылку"},
};

void Check(const QWidget& dialog, int id, bool checked)
{
    if (QAbstractButton* button = gatehouse::Button(dialog, id))
        button->setChecked(checked);
}

}

CComboObjectTypes::CComboObjectTypes(bool includeSystem, QWidget* parent)
    : CComboBase(gatehouse::CurrentConnection(),
                 const_cast<CErrorHandler*>(&gatehouse::ErrorHandler()), parent),
      m_bIncludeSystem(includeSystem ? 1 : 0)
{
}

void CComboObjectTypes::InitImageList()
{
    m_Images.Create(16, 16);
    for (const std::uint32_t icon : {7016u, 7018u, 7020u, 7019u, 7021u})
        m_Images.Add(ui::LoadIcon(icon).pixmap(16, 16));
    m_Images.AddBmpAndMask(3036, 3037);
}

void CComboObjectTypes::CreateSQL(std::string& sql)
{
    sql = "SELECT [id_ObjectType], [ObjectType] FROM [xObjectTypes] WHERE id_ObjectType < 12 "
          "AND id_ObjectType <> 4";
    if (!m_bIncludeSystem)
        sql += " AND id_ObjectType <> 6";
}

int CComboObjectTypes::GetImageIdx(int id)
{
    switch (id) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    case 5: return 3;
    case 11: return 4;
    case 6: return 5;
    default: return -1;
    }
}

void CComboObjectTypes::ResetData(int id)
{
    clear();
    CComboBase::ResetData(id);
    const int system = FindItem(6);
    if (system >= 0 && system != count() - 1) {
        const QIcon icon = itemIcon(system);
        const QString text = itemText(system);
        const QVariant data = itemData(system);
        removeItem(system);
        addItem(icon, text, data);
    }
    const int wanted = FindItem(id);
    setCurrentIndex(wanted >= 0 ? wanted : (count() > 0 ? 0 : -1));
}

CPageCommon::CPageCommon(QWidget* parent, int mode, int type, const char* object)
    : CSizingDialog(1003, parent), m_nMode(mode), m_initialType(type),
      m_initialObject(object ? object : ""), m_objects(new gatehouse::CListObjects(this)),
      m_functions(new CListPermissions(*this, this)), m_policies(new CListPolicy(this)),
      m_users(new CListUsers(this))
{
}

CPageCommon::~CPageCommon()
{
    for (CListBase* list : {static_cast<CListBase*>(m_objects), static_cast<CListBase*>(m_policies),
                            static_cast<CListBase*>(m_users)})
        gatehouse::StopWatching(*list, this);
}

void CPageCommon::GetToolTipText(std::uint32_t id, std::string& text)
{
    text.clear();
    if (id == 1007)
        text = m_nMode == 1 ? "Список политик"
                            : "Список политик, примененных к пользователю (роли приложения)";
    else if (id == 1011)
        text = m_nMode == 1 ? "Список пользователей (ролей приложения), к которым применена "
                              "данная политика"
                            : "Список пользователей (ролей приложения)";
    for (const Tip& tip : Tips)
        if (tip.id == id)
            text = tip.text;
}

bool CPageCommon::OnInitDialog()
{
    m_objects->SubclassDlgItem(1005, this);
    m_functions->SubclassDlgItem(1012, this);
    m_policies->SubclassDlgItem(1007, this);
    m_users->SubclassDlgItem(1011, this);
    for (CListBase* list : {static_cast<CListBase*>(m_objects), static_cast<CListBase*>(m_functions),
                            static_cast<CListBase*>(m_policies), static_cast<CListBase*>(m_users)})
        list->SetSingleSelection(true);
    m_types = dynamic_cast<CComboObjectTypes*>(GetDlgItem(1006));
    CSizingDialog::OnInitDialog();
    Check(*this, 1009, m_nMode == 1);
    Check(*this, 1008, m_nMode == 0);
    if (m_types)
        m_types->Init();
    m_users->Init();
    m_policies->Init();
    m_objects->Init();
    m_functions->Init();
    m_users->installEventFilter(this);

    if (m_types) {
        m_types->ResetData(-1);
        m_objects->SetObjectType(m_types->GetCurData(), nullptr);
    }
    const int mode = m_nMode;
    m_nMode = -1;
    SetMode(mode);
    if (m_types && m_types->FindItem(m_initialType) >= 0) {
        m_types->setCurrentIndex(m_types->FindItem(m_initialType));
        m_objects->SetObjectType(m_initialType, nullptr);
        m_objects->Find(m_initialObject.c_str(), 0, -1, true, 1);
    }

    gatehouse::OnSelectionChanged(*m_objects, this, [this] {
        ReloadFunctions();
        UpdateControls();
    });
    gatehouse::OnSelectionChanged(*m_policies, this, [this] {
        if (m_nMode == 1) {
            ReloadUsers();
            ReloadFunctions();
        }
        UpdateControls();
    });
    gatehouse::OnSelectionChanged(*m_users, this, [this] {
        if (m_nMode == 0) {
            ReloadPolicies();
            ReloadFunctions();
        }
        UpdateControls();
    });
    if (m_types)
        QObject::connect(m_types, &QComboBox::activated, this, [this] { OnTypeChanged(); });
    for (const int id : {1008, 1009})
        if (QAbstractButton* radio = gatehouse::Button(*this, id))
            QObject::connect(radio, &QAbstractButton::clicked, this, [this] {
                QAbstractButton* users = gatehouse::Button(*this, 1008);
                SetMode(users && users->isChecked() ? 0 : 1);
            });
    for (const auto& [box, list] : {std::pair<int, CListBase*>{3110, m_objects},
                                    {3111, m_policies}, {3112, m_users}})
        if (QAbstractButton* button = gatehouse::Button(*this, box))
            QObject::connect(button, &QAbstractButton::clicked, this, [this, button, list = list] {
                gatehouse::ToggleFilter(*list, *button);
                UpdateControls();
            });
    ReloadFunctions();
    UpdateControls();
    return true;
}

void CPageCommon::InitPanel()
{
    auto* root = static_cast<CSplitter*>(Root());
    const auto corner = [this](CPanel* panel, std::initializer_list<int> ids) {
        for (const int id : ids)
            panel->AddControl(GetDlgItem(id), LinkNear, LinkFar, LinkNear, LinkFar);
    };
    CPanel* leftTop = root->GetPanel(2, PanelFirst);
    leftTop->AddControl(m_objects, LinkNear, LinkNear, LinkFar, LinkFar);
    leftTop->AddControl(GetDlgItem(1006), LinkNear, LinkNear, LinkNear, LinkNear);
    corner(leftTop, {3015, 3110});
    CPanel* leftBottom = root->GetPanel(2, PanelSecond);
    leftBottom->AddControl(m_functions, LinkNear, LinkNear, LinkFar, LinkFar);
    leftBottom->AddControl(GetDlgItem(7052), LinkNear, LinkNear, LinkNear, LinkNear);
    CPanel* rightTop = root->GetPanel(3, PanelFirst);
    rightTop->AddControl(m_policies, LinkNear, LinkNear, LinkFar, LinkFar);
    rightTop->AddControl(GetDlgItem(1009), LinkNear, LinkNear, LinkNear, LinkNear);
    corner(rightTop, {3104, 3008, 3009, 3017, 3111});
    CPanel* rightBottom = root->GetPanel(3, PanelSecond);
    rightBottom->AddControl(m_users, LinkNear, LinkNear, LinkFar, LinkFar);
    rightBottom->AddControl(GetDlgItem(1008), LinkNear, LinkNear, LinkNear, LinkNear);
    corner(rightBottom, {3011, 3010, 3018, 3112, 3105});
}

int CPageCommon::GetObjectType() const
{
    return m_objects->GetObjectType();
}

std::string CPageCommon::GetObjectName() const
{
    std::string name;
    m_objects->GetSelectedObject(&name);
    return name;
}

int CPageCommon::GetSelectedPolicyId() const
{
    return m_policies->GetSelectedPolicy(nullptr, nullptr);
}

int CPageCommon::GetSelectedUserId(std::string* name) const
{
    const CListUsers::TUserRow* user = m_users->GetSelectedUser(name);
    return user ? user->id : -1;
}

bool CPageCommon::GetSelectedUser(int& id, std::string& name) const
{
    const CListUsers::TUserRow* user = m_users->GetSelectedUser(&name);
    id = user ? user->id : 0;
    return user != nullptr;
}

int CPageCommon::RegisterSelectedUser()
{
    return m_users->RegisterSelectedUser();
}

void CPageCommon::ReloadPolicies()
{
    m_policies->SetUserFilter(m_nMode == 1 ? -1 : GetSelectedUserId(nullptr));
}

void CPageCommon::ReloadUsers()
{
    m_users->SetPolicyFilter(m_nMode == 0 ? -1 : GetSelectedPolicyId());
}

void CPageCommon::ReloadFunctions()
{
    m_functions->Reload();
}

void CPageCommon::SetMode(int mode)
{
    if (mode == m_nMode)
        return;
    m_nMode = mode;
    if (mode == 1) {
        m_policies->SetUserFilter(-1);
        if (m_policies->GetItemCount() == 0)
            ReloadUsers();
    } else {
        m_users->SetPolicyFilter(-1);
        if (m_users->GetItemCount() == 0)
            ReloadPolicies();
    }
    ReloadFunctions();
    UpdateControls();
}

void CPageCommon::OnTypeChanged()
{
    const int type = m_types ? m_types->GetCurData() : -1;
    m_objects->SetObjectType(type, nullptr);
    ReloadFunctions();
    if (type == 11) {
        m_users->SetFilter(" IsAppRole = 0 ", true);
        Check(*this, 3112, true);
    } else if (!m_users->GetFilter().empty()) {
        m_users->SetFilter(nullptr, true);
        Check(*this, 3112, false);
    }
    UpdateControls();
}

void CPageCommon::UpdateControls()
{
    const int type = m_objects->GetObjectType();
    std::string name;
    m_objects->GetSelectedObject(&name);
    const bool objectOk = type == 6 || !name.empty();
    const CListUsers::TUserRow* user = m_users->GetSelectedUser(nullptr);
    const bool hasUser = user != nullptr;
    const bool hasPolicy = GetSelectedPolicyId() > 0;
    gatehouse::Enable(*this, 3015, m_objects->GetItemCount() > 0);
    gatehouse::Enable(*this, 1005, type != 6);
    gatehouse::Enable(*this, 1012, (m_nMode == 1 ? hasPolicy : hasUser) && objectOk);
    gatehouse::Enable(*this, 3009, objectOk && m_nMode == 0 && hasUser);
    gatehouse::Enable(*this, 3008, objectOk && m_nMode == 0 && hasUser && hasPolicy);
    gatehouse::Enable(*this, 3010, objectOk && m_nMode == 1 && hasPolicy);
    gatehouse::Enable(*this, 3011, objectOk && m_nMode == 1 && hasPolicy && hasUser);
    gatehouse::Enable(*this, 3017, objectOk && m_policies->GetItemCount() > 0);
    gatehouse::Enable(*this, 3018, objectOk && m_users->GetItemCount() > 0);
    gatehouse::Enable(*this, 3105, objectOk && user && user->serverState == -1);
    for (const int id : {3104, 1007, 3111, 3112, 1011, 1009, 1008})
        gatehouse::Enable(*this, id, objectOk);
}

bool CPageCommon::ApplyPolicy(int userId, int policyId)
{
    const int count = gatehouse::Count(
        text::Format("SELECT COUNT(*) FROM [dbo].[xUser_Policy] WHERE [id_ObjectUser] = %d AND "
                     "[id_Policy] = %d",
                     userId, policyId)
            .c_str(),
        true, this);
    if (count != 0)
        return false;
    return gatehouse::Execute(text::Format("INSERT INTO [dbo].[xUser_Policy] ([id_ObjectUser], "
                                           "[id_Policy]) VALUES (%d, %d)",
                                           userId, policyId)
                                  .c_str(),
                              true, this);
}

bool CPageCommon::RevokePolicy()
{
    const int user = GetSelectedUserId(nullptr);
    const int policy = GetSelectedPolicyId();
    if (user <= 0 || policy <= 0)
        return false;
    return gatehouse::Execute(text::Format("DELETE FROM [dbo].[xUser_Policy] WHERE "
                                           "[id_ObjectUser] = %d AND [id_Policy] = %d",
                                           user, policy)
                                  .c_str(),
                              true, this);
}

void CPageCommon::DeleteMissingUser()
{
    const CListUsers::TUserRow* user = m_users->GetSelectedUser(nullptr);
    if (!user || user->serverState != -1)
        return;
    if (gatehouse::MessageBox("Выделенная строка будет удалена. Продолжить?", this,
                              NoticeCaption, MB_ICONQUESTION | MB_YESNO)
        == IDYES)
        m_users->DeleteSelectedUser();
}

bool CPageCommon::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_users && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        DeleteMissingUser();
        UpdateControls();
        return true;
    }
    return CSizingDialog::eventFilter(watched, event);
}

void CPageCommon::OnCommand(int id)
{
    switch (id) {
    case 3009: {
        CDlgPolicyList policies(this);
        if (policies.DoModal() != IDOK)
            break;
        int user = GetSelectedUserId(nullptr);
        if (user <= 0) {
            m_users->RegisterSelectedUser();
            user = GetSelectedUserId(nullptr);
        }
        if (user > 0 && ApplyPolicy(user, policies.m_nPolicyId)) {
            m_users->RefreshSelectedRow();
            ReloadPolicies();
            ReloadFunctions();
        }
        break;
    }
    case 3008:
        if (RevokePolicy()) {
            ReloadPolicies();
            ReloadFunctions();
        }
        break;
    case 3010: {
        CDlgUsersList users(this, false);
        if (users.DoModal() != IDOK)
            break;
        bool done = false;
        for (TListItem* item = users.m_Items.First(); item; item = item->Next()) {
            auto* chosen = static_cast<CDlgUsersList::TUserData*>(item);
            if (chosen->m_nUserId <= 0)
                chosen->m_nUserId = RegisterObjectUser(this, chosen->m_strUserName.c_str());
            if (chosen->m_nUserId > 0) {
                ApplyPolicy(chosen->m_nUserId, GetSelectedPolicyId());
                done = true;
            }
        }
        if (done)
            ReloadUsers();
        break;
    }
    case 3011:
        if (RevokePolicy())
            ReloadUsers();
        break;
    case 3104: {
        CDlgPolicyList policies(this);
        policies.m_nPolicyId = GetSelectedPolicyId();
        policies.DoModal();
        ReloadPolicies();
        if (m_nMode == 1 && m_policies->GetItemCount() == 0)
            ReloadUsers();
        break;
    }
    case 3105: DeleteMissingUser(); break;
    case 3015: m_objects->OnFind(nullptr); break;
    case 3017: m_policies->OnFind(nullptr); break;
    case 3018: m_users->OnFind(nullptr); break;
    default: return;
    }
    UpdateControls();
}
