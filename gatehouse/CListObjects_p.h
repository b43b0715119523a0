// The objects of one type: name, last edit and description; for modules the name shown is
// "name(code)" and the code stays in the row's record.
#pragma once
#include "PermissionList_p.h"

#include <odbc/CRecordset.h>

#include <string>

namespace gatehouse {

class CRecSetObjects : public CRecordset
{
public:
    explicit CRecSetObjects(CDatabase* database = nullptr);
    void DoFieldExchange(CFieldExchange* pFX) override;
    std::string GetDefaultConnect() override { return "ODBC;"; }

    std::string m_Name;
    TIMESTAMP_STRUCT m_EditDate{};
    std::string m_Description;
    // The object's own name: the module's code for modules.
    std::string m_Code;
};

class CListObjects : public PermissionList
{
public:
    explicit CListObjects(QWidget* parent = nullptr);
    ~CListObjects() override;
    const char* GetRuntimeClassName() const override { return "CListObjects"; }

    void Init() override;
    void InitImageList() override;
    // Refills for the type keeping the selection, then selects the row of the name
    // (ignoring case), or the first row when there is none.
    void SetObjectType(int type, const char* name);
    int GetObjectType() const { return m_type; }
    // The list's type; `name` gets the selected object's name (a module's code), empty
    // when nothing is selected.
    int GetSelectedObject(std::string* name) const;

protected:
    void GetSQL(std::string& sql) override;
    CRecordset* GetRecordset() override;
    bool InsertRow(CRecordset* recordset, LVITEM& item) override;
    void OnDeleteItem(std::intptr_t data) override;

private:
    CRecSetObjects m_recordset;
    RowRecords<std::string> m_codes;
    int m_type = -1;
};

}
