// The logins of a privileged role: those allowed into it, or the server's logins not yet
// allowed.
#pragma once
#include "PermissionList_p.h"

#include <odbc/CRecordset.h>

#include <string>

class CRecSetLogins : public CRecordset
{
public:
    explicit CRecSetLogins(CDatabase* database = nullptr);
    void DoFieldExchange(CFieldExchange* pFX) override;
    std::string GetDefaultConnect() override { return "ODBC;"; }

    std::string m_Login;
    std::int32_t m_Exists = 0;
    std::string m_ViewExists;
};

class CListLogins : public gatehouse::PermissionList
{
public:
    // `serverLogins`: the server's logins not yet allowed into the role; else the allowed
    // ones. A null connection is the library's current one.
    explicit CListLogins(bool serverLogins, CDatabase* database = nullptr,
                         QWidget* parent = nullptr);
    const char* GetRuntimeClassName() const override { return "CListLogins"; }

    void Init() override;
    void InitImageList() override;
    void SetRole(const char* role);
    const std::string& GetRole() const { return m_role; }
    bool GetSelectedLogin(std::string* name, bool* exists) const;

protected:
    void GetSQL(std::string& sql) override;
    CRecordset* GetRecordset() override { return &m_recordset; }
    bool InsertRow(CRecordset* recordset, LVITEM& item) override;

private:
    CRecSetLogins m_recordset;
    bool m_serverLogins;
    std::string m_role;
};
