// The functions of the selected object, each with a check box: the selected user's (or
// policy's) own row. Checking writes the row, clearing deletes it; a change the server
// refuses leaves the box as it was.
#pragma once
#include "PermissionList_p.h"

#include "gatehouse/CPermissions.h"

#include <odbc/CRecordset.h>

#include <string>

namespace gatehouse {

// What the functions list asks of the page that owns it.
class PermissionsPage
{
public:
    virtual ~PermissionsPage() = default;
    // True: the rows of the selected user; false: those of the selected policy.
    virtual bool IsUsersMode() const = 0;
    virtual int GetObjectType() const = 0;
    virtual std::string GetObjectName() const = 0;
    // The selected user's id (0 or less: not registered yet) and name; false when no user
    // is selected.
    virtual bool GetSelectedUser(int& id, std::string& name) const = 0;
    // The selected policy's id, 0 when none.
    virtual int GetSelectedPolicy() const = 0;
    // Registers the selected user in [xObjectUser]; its id, -1 on failure.
    virtual int RegisterSelectedUser() = 0;
};

}

class CRecSetPermissions : public CRecordset
{
public:
    explicit CRecSetPermissions(CDatabase* database = nullptr);
    void DoFieldExchange(CFieldExchange* pFX) override;
    std::string GetDefaultConnect() override { return "ODBC;"; }

    std::int32_t m_id_Permission = 0;
    std::int32_t m_id_PermissionType = 0;
    std::string m_Name;
    std::string m_Comment;
    std::int32_t m_Checked = 0;
};

class CListPermissions : public gatehouse::PermissionList
{
public:
    struct TPermissionRow
    {
        std::int32_t permission = 0;
        std::int32_t function = 0;
        std::int32_t own = 0;
        bool applies = false;
    };

    explicit CListPermissions(gatehouse::PermissionsPage& page, QWidget* parent = nullptr);
    ~CListPermissions() override;
    const char* GetRuntimeClassName() const override { return "CListPermissions"; }

    void Init() override;
    void InitImageList() override;
    // Images in the users mode only; the effective rights again; refilled keeping the
    // selection.
    void Reload();
    void LoadEffective();
    const TPermissionRow* GetRow(int row) const { return m_records.Get(GetItemData(row)); }

protected:
    void GetSQL(std::string& sql) override;
    CRecordset* GetRecordset() override { return &m_recordset; }
    bool InsertRow(CRecordset* recordset, LVITEM& item) override;
    bool OnItemChanging(int row, std::uint32_t oldState, std::uint32_t newState) override;
    void OnDeleteItem(std::intptr_t data) override { m_records.Remove(data); }

private:
    bool Applies(const TPermissionRow& record);
    // The key of the rows written: the selected user's id (registered first when it has
    // none) or policy's; -1 when there is none.
    int RowKey();

    gatehouse::PermissionsPage& m_page;
    CRecSetPermissions m_recordset;
    CPermissions m_permissions;
    gatehouse::RowRecords<TPermissionRow> m_records;
    bool m_filling = false;
};
