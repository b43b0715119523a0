// The functional groups: their list, and creating, renaming and deleting a group; the list
// with its commands, the group dialog and the group choice.
#pragma once
#include "shelfwork/ObjectRecordsets.h"

#include <quorcore/CListBase.h>
#include <ui/CDialog.h>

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

// The group list with its commands: new (Insert), edit (Enter, double click), delete
// (Delete). After each the designer refreshes its substitution manager.
class CShelfworkListGrops : public CListGroups
{
public:
    explicit CShelfworkListGrops(QWidget* parent = nullptr);

    const char* GetRuntimeClassName() const override { return "CShelfworkListGrops"; }
    // The group commands in the context menu.
    void InitMenu() override;

    void OnGroupNew();
    void OnGroupEdit();
    void OnGroupDel();
};

class QPlainTextEdit;

// The name and comment of a functional group: the caller presets them for an edit and
// writes them after OK. OK is enabled once the user changed either and the name is not empty.
class CDlgEditGroup : public CDialog
{
public:
    explicit CDlgEditGroup(QWidget* parent = nullptr);
    ~CDlgEditGroup() override;
    int DoModal() override;

    std::string m_strComment;
    std::string m_strGroupName;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void EnableButtons();

private:
    // The multi-line comment, put in the place of the template's control.
    QPlainTextEdit* m_comment = nullptr;
};

// The choice of one functional group, the one named m_strGroupName selected first (letter
// case counts); its id in m_nGroupId after OK. Without a selection OK does nothing.
class CDlgGroupSelect : public CDialog
{
public:
    explicit CDlgGroupSelect(QWidget* parent = nullptr);
    ~CDlgGroupSelect() override;
    int DoModal() override;

    std::string m_strGroupName;
    CShelfworkListGrops m_list;
    int m_nGroupId = 0;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
};
