// The privileged roles page.
#include "CPagePriviledgedRoles_p.h"

#include "CListLogins_p.h"
#include "CListPriviledgedRoles_p.h"
#include "PermissionList_p.h"
#include "RoleDialogs_p.h"
#include "gatehouse/CPRoleManager.h"
#include "gatehouse/LibraryFrame.h"

#include <quorcore/CSplitter.h>
#include <text/Format.h>
#include <text/Secret.h>
#include <ui/MessageBoxStyles.h>

#include <QAbstractButton>

namespace {

constexpr char NoticeCaption[] = "Gatehouse.dll : Внимание";

struct Tip
{
    std::uint32_t id;
    const char* text;
};

constexpr Tip Tips[] = {
    {7039, "Создать новую роль"},
    {7035, "Удалить существующую роль"},
    {7033, "Поиск [Ctrl+F]"},
    {3017, "Поиск [Ctrl+F]"},
    {7034, "Наложить/снять фильтр"},
    {7038, "Наложить/снять фильтр"},
    {7031, "Список привилегированных ролей"},
    {7036, "Запретить пользователю активизацию роли"},
    {7037, "Разрешить пользователю активизацию роли"},
    {7040, "Установить пароль пользователя для активизации роли"},
    {7032, "Пользователи сервера, которым разрешена активизация роли"},
};

}

CPagePriviledgedRoles::CPagePriviledgedRoles(QWidget* parent)
    : CSizingDialog(7010, parent), m_roles(new CListPriviledgedRoles(this)),
      m_logins(new CListLogins(false, nullptr, this))
{
}

CPagePriviledgedRoles::~CPagePriviledgedRoles()
{
    gatehouse::StopWatching(*m_roles, this);
    gatehouse::StopWatching(*m_logins, this);
}

void CPagePriviledgedRoles::GetToolTipText(std::uint32_t id, std::string& text)
{
    text.clear();
    for (const Tip& tip : Tips)
        if (tip.id == id)
            text = tip.text;
}

bool CPagePriviledgedRoles::OnInitDialog()
{
    m_roles->SubclassDlgItem(7031, this);
    m_logins->SubclassDlgItem(7032, this);
    m_roles->SetSingleSelection(true);
    m_logins->SetSingleSelection(true);
    CSizingDialog::OnInitDialog();
    m_roles->Init();
    m_logins->Init();
    gatehouse::OnSelectionChanged(*m_roles, this, [this] {
        LoadLogins();
        UpdateControls();
    });
    gatehouse::OnSelectionChanged(*m_logins, this, [this] { UpdateControls(); });
    for (const auto& [box, list] : {std::pair<int, CListBase*>{7034, m_roles}, {7038, m_logins}})
        if (QAbstractButton* button = gatehouse::Button(*this, box))
            QObject::connect(button, &QAbstractButton::clicked, this, [this, button, list = list] {
                gatehouse::ToggleFilter(*list, *button);
                UpdateControls();
            });
    m_roles->ResetData(true, 16);
    LoadLogins();
    UpdateControls();
    return true;
}

void CPagePriviledgedRoles::InitPanel()
{
    auto* root = static_cast<CSplitter*>(Root());
    CPanel* left = root->GetPanel(1, PanelFirst);
    CPanel* right = root->GetPanel(1, PanelSecond);
    left->AddControl(m_roles, LinkNear, LinkNear, LinkFar, LinkFar);
    left->AddControl(GetDlgItem(7041), LinkNear, LinkNear, LinkNear, LinkNear);
    for (const int id : {7039, 7035, 7033, 7034})
        left->AddControl(GetDlgItem(id), LinkNear, LinkFar, LinkNear, LinkFar);
    right->AddControl(m_logins, LinkNear, LinkNear, LinkFar, LinkFar);
    right->AddControl(GetDlgItem(7042), LinkNear, LinkNear, LinkNear, LinkNear);
    for (const int id : {7036, 7037, 7040, 3017, 7038})
        right->AddControl(GetDlgItem(id), LinkNear, LinkFar, LinkNear, LinkFar);
}

void CPagePriviledgedRoles::LoadLogins()
{
    std::string role;
    m_roles->GetSelectedRole(&role, nullptr);
    if (role != m_logins->GetRole() || m_logins->GetItemCount() == 0)
        m_logins->SetRole(role.c_str());
}

void CPagePriviledgedRoles::UpdateControls()
{
    const bool role = m_roles->GetSelectedRole(nullptr, nullptr);
    const bool login = m_logins->GetSelectedLogin(nullptr, nullptr);
    gatehouse::Enable(*this, 7035, role);
    gatehouse::Enable(*this, 7037, role);
    gatehouse::Enable(*this, 7036, login);
    gatehouse::Enable(*this, 7040, login);
}

void CPagePriviledgedRoles::OnCommand(int id)
{
    std::string role;
    bool onServer = false;
    const bool hasRole = m_roles->GetSelectedRole(&role, &onServer);
    std::string login;
    const bool hasLogin = m_logins->GetSelectedLogin(&login, nullptr);
    CPRoleManager manager(gatehouse::CurrentConnection(), this, true);
    switch (id) {
    case 7039: {
        CDlgCreatePrivRole dialog(this);
        if (dialog.DoModal() == IDOK
            && manager.Create(dialog.m_strRoleName.c_str(), dialog.m_strComment.c_str()))
            m_roles->ResetData(true, 16);
        break;
    }
    case 7035:
        if (hasRole
            && gatehouse::MessageBox("Выбранная роль будет удалена! Продолжить?", this,
                                     NoticeCaption, MB_ICONQUESTION | MB_YESNO)
                   == IDYES
            && manager.Drop(role.c_str())) {
            m_roles->ResetData(true, 16);
            if (m_roles->GetItemCount() == 0)
                m_logins->SetRole(nullptr);
        }
        break;
    case 7037: {
        if (!hasRole)
            break;
        if (!onServer) {
            gatehouse::MessageBox(text::Format("Роль приложения '%s' не зарегистрирована! "
                                               "Операция будет прервана.",
                                               role.c_str()),
                                  this, nullptr, MB_ICONERROR);
            break;
        }
        CDlgAddRoleUser dialog(this, role.c_str(), nullptr);
        dialog.m_strTitle = "Выберите пользователя";
        if (dialog.DoModal() == IDOK
            && manager.AddUser(role.c_str(), dialog.m_strLogin.c_str(),
                               dialog.m_strPassword.c_str()))
            m_logins->SetRole(role.c_str());
        text::Wipe(dialog.m_strPassword);
        break;
    }
    case 7036:
        if (hasRole && hasLogin && manager.RemoveUser(role.c_str(), login.c_str()))
            m_logins->SetRole(role.c_str());
        break;
    case 7040: {
        if (!hasRole || !hasLogin)
            break;
        CDlgAddRoleUser dialog(this, role.c_str(), nullptr);
        dialog.m_strTitle = "Введите новый пароль";
        dialog.m_strLogin = login;
        dialog.m_bLoginChoice = false;
        if (dialog.DoModal() == IDOK
            && manager.SetUserPassword(role.c_str(), login.c_str(), dialog.m_strPassword.c_str()))
            gatehouse::MessageBox("Пароль изменен!", this, NoticeCaption, MB_ICONINFORMATION);
        text::Wipe(dialog.m_strPassword);
        break;
    }
    case 7033: m_roles->OnFind(nullptr); break;
    case 3017: m_logins->OnFind(nullptr); break;
    default: return;
    }
    UpdateControls();
}
