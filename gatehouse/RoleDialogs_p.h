// The small dialogs of the privileged roles: a new role's name and comment, a login and
// its password, the choice of a server login, and the password prompt of an activation.
#pragma once
#include <quorcore/CSizingDialog.h>

#include <ui/CDialog.h>

#include <string>

class CDatabase;
class CListLogins;

namespace gatehouse {

// A name, OK enabled only while it is filled, and a comment (control 7002), each kept within
// its length.
class NameAndCommentDialog : public CDialog
{
public:
    std::string m_strComment;

protected:
    NameAndCommentDialog(int templateId, QWidget* parent, int nameId, int nameLimit,
                         std::string& name);
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    int m_nameId;
    int m_nameLimit;
    std::string& m_name;
};

}

class CDlgCreatePrivRole : public gatehouse::NameAndCommentDialog
{
public:
    explicit CDlgCreatePrivRole(QWidget* parent = nullptr);

    std::string m_strRoleName;
};

class CDlgAddRoleUser : public CDialog
{
public:
    // A null connection is the library's current one.
    CDlgAddRoleUser(QWidget* parent, const char* role, CDatabase* database);

    bool m_bLoginChoice = true;
    std::string m_strTitle;
    std::string m_strLogin;
    std::string m_strPassword;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCommand(int id) override;

private:
    void UpdateControls();

    std::string m_role;
    CDatabase* m_database;
};

class CDlgLogins : public CSizingDialog
{
public:
    CDlgLogins(QWidget* parent, const char* role, CDatabase* database);
    ~CDlgLogins() override;

    std::string m_strLogin;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCommand(int id) override;
    void InitPanel() override;

private:
    void UpdateControls();

    std::string m_role;
    CListLogins* m_list;
};

class CDlgPassword : public CDialog
{
public:
    explicit CDlgPassword(QWidget* parent = nullptr);

    std::string m_strPassword;
    std::string m_strUser;
    std::string m_strRole;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
