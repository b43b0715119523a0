// The privileged roles, with whether their application role exists on the server.
#pragma once
#include "PermissionList_p.h"

#include <odbc/CRecordset.h>

#include <string>

class CRecSetPriviledgedRoles : public CRecordset
{
public:
    explicit CRecSetPriviledgedRoles(CDatabase* database = nullptr);
    void DoFieldExchange(CFieldExchange* pFX) override;
    std::string GetDefaultConnect() override { return "ODBC;"; }

    std::string m_Name;
    std::string m_Description;
    std::int32_t m_Valid = 0;
    std::string m_ValidView;
};

class CListPriviledgedRoles : public gatehouse::PermissionList
{
public:
    explicit CListPriviledgedRoles(QWidget* parent = nullptr);
    const char* GetRuntimeClassName() const override { return "CListPriviledgedRoles"; }

    void Init() override;
    void InitImageList() override;
    // False when nothing is selected.
    bool GetSelectedRole(std::string* name, bool* exists) const;

protected:
    void GetSQL(std::string& sql) override;
    CRecordset* GetRecordset() override { return &m_recordset; }
    bool InsertRow(CRecordset* recordset, LVITEM& item) override;

private:
    CRecSetPriviledgedRoles m_recordset;
};
