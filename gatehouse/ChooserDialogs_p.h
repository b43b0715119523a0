// The users and policies dialogs: a policy's name and comment, the choice of a policy (with
// creating, changing and deleting them), the choice of one or several users.
#pragma once
#include "RoleDialogs_p.h"

#include <quorcore/CSList.h>
#include <quorcore/CSizingDialog.h>

#include <ui/CDialog.h>

#include <string>

class CListPolicy;
class CListUsers;

class CDlgEditPolicy : public gatehouse::NameAndCommentDialog
{
public:
    explicit CDlgEditPolicy(QWidget* parent = nullptr);

    std::string m_strName;
};

class CDlgPolicyList : public CSizingDialog
{
public:
    explicit CDlgPolicyList(QWidget* parent = nullptr);
    ~CDlgPolicyList() override;

    std::string m_strPolicyName;
    // Preselected before the run, chosen after OK (always above 0 then).
    int m_nPolicyId = 0;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCommand(int id) override;
    void InitPanel() override;

private:
    void UpdateControls();

    CListPolicy* m_list;
};

class CDlgUsersList : public CSizingDialog
{
public:
    class TUserData : public TListItem
    {
    public:
        TUserData(std::string name, int id) : m_strUserName(std::move(name)), m_nUserId(id) {}
        ~TUserData() override;
        std::string m_strUserName;
        int m_nUserId = 0;
    };

    CDlgUsersList(QWidget* parent, bool singleSelection);
    ~CDlgUsersList() override;

    // The preset users before the run, the chosen ones after OK.
    CSList m_Items;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCommand(int id) override;
    void InitPanel() override;

private:
    void UpdateControls();

    bool m_bSingle;
    CListUsers* m_list;
};
