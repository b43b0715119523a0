// The functional groups: their list, and creating, renaming and deleting a group.
#pragma once
#include "shelfwork/ObjectRecordsets.h"

#include <quorcore/CListBase.h>

#include <string>

class CListGroups : public CListBase
{
public:
    // What a row keeps of its group.
    struct TGroupData
    {
        int groupId = -1;
        bool empty = true;
    };

    explicit CListGroups(QWidget* parent = nullptr);
    ~CListGroups() override;

    const char* GetRuntimeClassName() const override { return "CListGroups"; }
    void Init() override;

    // The first selected row's record (null when none) with its name and comment.
    const TGroupData* GetCurGroup(std::string* name = nullptr, std::string* comment = nullptr) const;
    void ResetGroups();
    // The new group's row is selected after the refill; false when refused (shown).
    bool InsertGroup(const std::string& name, const std::string& comment);
    bool UpdateGroup(int groupId, const std::string& name, const std::string& comment);
    // Deletes the selected group with its substitution objects, extra segments and the
    // users' links to both, in one transaction, after asking when it holds any; refused
    // while a design lock holds one of them. True when deleted.
    bool DeleteGroup();

    // The row of the group; -1 when none.
    int FindGroup(int groupId) const;

protected:
    void InitImageList() override;
    void GetSQL(std::string& sql) override;
    CRecordset* GetRecordset() override { return &m_rows; }
    bool InsertRow(CRecordset* recordset, LVITEM& item) override;
    void OnDeleteItem(std::intptr_t data) override;

private:
    CRecSetGroups m_rows;
};
