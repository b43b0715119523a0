// The rights tab of the access-rights manager: the objects of a type, the functions of the
// selected object, the policies and the users, linked so that a selection in one drives
// the others; rights go to users (mode 0) or to policies (mode 1).
#pragma once
#include "CListPermissions_p.h"

#include <quorcore/CComboBase.h>
#include <quorcore/CSizingDialog.h>

class CListPolicy;
class CListUsers;

namespace gatehouse {
class CListObjects;
}

// The object types, the system last.
class CComboObjectTypes : public CComboBase
{
public:
    explicit CComboObjectTypes(bool includeSystem, QWidget* parent = nullptr);
    void ResetData(int id) override;

protected:
    void InitImageList() override;
    void CreateSQL(std::string& sql) override;
    int GetImageIdx(int id) override;

private:
    int m_bIncludeSystem;
};

class CPageCommon : public CSizingDialog, public gatehouse::PermissionsPage
{
public:
    CPageCommon(QWidget* parent, int mode, int type, const char* object);
    ~CPageCommon() override;

    int GetMode() const { return m_nMode; }
    int GetSelectedPolicyId() const;
    // -1 when no user is selected.
    int GetSelectedUserId(std::string* name) const;
    void ReloadPolicies();
    void ReloadUsers();
    void ReloadFunctions();
    // Applies the policy unless the user has it; false when it was there or a statement
    // failed.
    bool ApplyPolicy(int userId, int policyId);
    bool RevokePolicy();

    gatehouse::CListObjects& Objects() { return *m_objects; }
    CListPermissions& Functions() { return *m_functions; }
    CListPolicy& Policies() { return *m_policies; }
    CListUsers& Users() { return *m_users; }
    CComboObjectTypes* Types() const { return m_types; }
    void UpdateControls();

    // The functions list's questions.
    bool IsUsersMode() const override { return m_nMode == 0; }
    int GetObjectType() const override;
    std::string GetObjectName() const override;
    bool GetSelectedUser(int& id, std::string& name) const override;
    int GetSelectedPolicy() const override { return GetSelectedPolicyId(); }
    int RegisterSelectedUser() override;

protected:
    bool OnInitDialog() override;
    void OnCommand(int id) override;
    void GetToolTipText(std::uint32_t id, std::string& text) override;
    void InitPanel() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetMode(int mode);
    void OnTypeChanged();
    void DeleteMissingUser();

    int m_nMode;
    int m_initialType;
    std::string m_initialObject;
    gatehouse::CListObjects* m_objects;
    CListPermissions* m_functions;
    CListPolicy* m_policies;
    CListUsers* m_users;
    CComboObjectTypes* m_types = nullptr;
};
