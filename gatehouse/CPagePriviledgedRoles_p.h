// The privileged roles tab of the access-rights manager: the roles and, for the selected
// one, the logins allowed into it, with creating and dropping roles and allowing,
// forbidding and setting the password of logins.
#pragma once
#include <quorcore/CSizingDialog.h>

class CListLogins;
class CListPriviledgedRoles;

class CPagePriviledgedRoles : public CSizingDialog
{
public:
    explicit CPagePriviledgedRoles(QWidget* parent = nullptr);
    ~CPagePriviledgedRoles() override;

    CListPriviledgedRoles& Roles() { return *m_roles; }
    CListLogins& Logins() { return *m_logins; }

protected:
    bool OnInitDialog() override;
    void OnCommand(int id) override;
    void GetToolTipText(std::uint32_t id, std::string& text) override;
    void InitPanel() override;

private:
    void UpdateControls();
    void LoadLogins();

    CListPriviledgedRoles* m_roles;
    CListLogins* m_logins;
};
