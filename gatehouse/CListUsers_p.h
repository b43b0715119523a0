// The users: every principal of the database and every name rights are kept for, all or
// those a policy is applied to; their registration in [xObjectUser] and their removal.
#pragma once
#include "PermissionList_p.h"

#include <odbc/CRecordset.h>

#include <string>

namespace gatehouse {

class CRecSetUsers : public CRecordset
{
public:
    explicit CRecSetUsers(CDatabase* database = nullptr);
    void DoFieldExchange(CFieldExchange* pFX) override;
    std::string GetDefaultConnect() override { return "ODBC;"; }

    std::int32_t m_id_User = 0;
    std::string m_UserName;
    std::int32_t m_IsAppRole = 0;
    std::int32_t m_IsPriviledgedRole = 0;
    std::string m_ViewOnServer;
    std::string m_ViewPriviledged;
};

}

class CListUsers : public gatehouse::PermissionList
{
public:
    struct TUserRow
    {
        int id = 0;
        bool hasId = false;
        // -1 no longer a principal, 0 database user, 1 application role, 2 privileged role.
        std::int16_t serverState = 0;
    };

    explicit CListUsers(QWidget* parent = nullptr);
    ~CListUsers() override;
    const char* GetRuntimeClassName() const override { return "CListUsers"; }

    void Init() override;
    void InitImageList() override;
    // -1: every user.
    void SetPolicyFilter(int policyId);
    int GetPolicyFilter() const { return m_policyFilter; }

    const TUserRow* GetUserData(int row, std::string* name) const;
    const TUserRow* GetSelectedUser(std::string* name) const;
    // From the last row up: by id when it is above 0, else by the name, letter case
    // counting; -1 when not found.
    int FindUser(const char* name, int userId) const;

    // The selected row read again from the server.
    void RefreshSelectedRow();
    // The selected user's id after registering it, -1 when nothing is selected or it fails.
    int RegisterSelectedUser();
    // The user's rows, policy links and registration, in one transaction.
    bool DeleteUser(int userId);
    bool DeleteSelectedUser();

protected:
    void GetSQL(std::string& sql) override;
    CRecordset* GetRecordset() override { return &m_recordset; }
    bool InsertRow(CRecordset* recordset, LVITEM& item) override;
    void OnDeleteItem(std::intptr_t data) override { m_records.Remove(data); }

private:
    std::intptr_t AddRecord(gatehouse::CRecSetUsers& rows, int& image);

    gatehouse::CRecSetUsers m_recordset;
    gatehouse::RowRecords<TUserRow> m_records;
    int m_policyFilter = -1;
};

// Registers the user in [xObjectUser] unless it is there; its id, -1 for an empty name or a
// failure.
int RegisterObjectUser(QWidget* owner, const char* userName);
