// The policies, all or those applied to one user, and their creation, change and removal.
#pragma once
#include "PermissionList_p.h"

#include <odbc/CRecordset.h>

#include <string>

class CRecSetPolicy : public CRecordset
{
public:
    explicit CRecSetPolicy(CDatabase* database = nullptr);
    void DoFieldExchange(CFieldExchange* pFX) override;
    std::string GetDefaultConnect() override { return "ODBC;"; }

    std::int32_t m_id_Policy = 0;
    std::string m_PolicyName;
    std::string m_PolicyComment;
};

class CListPolicy : public gatehouse::PermissionList
{
public:
    explicit CListPolicy(QWidget* parent = nullptr);
    const char* GetRuntimeClassName() const override { return "CListPolicy"; }

    void Init() override;
    void InitImageList() override;
    // -1: every policy.
    void SetUserFilter(int userId);
    int GetUserFilter() const { return m_userFilter; }
    // The selected policy's id, 0 when nothing is selected.
    int GetSelectedPolicy(std::string* name, std::string* comment) const;
    // From the last row up; -1 when not found or for an id of 0 or less.
    int FindPolicyRow(int policyId) const;

    // Asks first when users would lose rights; the policy's rows, its users' links and the
    // policy go in one transaction.
    bool DeletePolicy();

    // The policy dialog over the list, then the row written and the list refilled.
    bool CreatePolicy();
    bool EditPolicy();
    // The row written, then the list refilled.
    bool InsertPolicy(const std::string& name, const std::string& comment);
    bool UpdatePolicy(int policyId, const std::string& name, const std::string& comment);

protected:
    void GetSQL(std::string& sql) override;
    CRecordset* GetRecordset() override { return &m_recordset; }
    bool InsertRow(CRecordset* recordset, LVITEM& item) override;

private:
    CRecSetPolicy m_recordset;
    int m_userFilter = -1;
};
