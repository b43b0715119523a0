// The dialogs of the functional-group export and import: the export's choices with its
// list of picked members, the picking of members, the import's file, options and target
// group, and the group chooser.
#pragma once
#include "admin/CDlgChoiceBase.h"
#include "admin/CExportImport.h"

#include <quorcore/CDialogToolTip.h>
#include <quorcore/CListBase.h>
#include <quorcore/CSizingDialog.h>
#include <quordata/CODBCRecord.h>
#include <ui/CDialog.h>

#include <cstdint>
#include <string>

class CBrowserEdit;
class CComboGroup;
class CDatabaseEx;
class QLineEdit;
class QPlainTextEdit;

namespace admin {
class CListGroups;
}

// The members of a group: with the exclusion flag clear exactly the picked ones, with it
// set everything of the group not yet picked.
class CListChoiceObjExport : public CListBase
{
public:
    struct TRowData
    {
        std::int32_t kind = 1;   // 1 a substitution object, 2 an extra segment
        std::int32_t objectType = 0;
        std::int32_t groupId = 0;
        std::int32_t replacement = 0;
        std::string name;
    };

    CListChoiceObjExport(QWidget* parent, CDatabaseEx* db, bool exclude);
    ~CListChoiceObjExport() override;
    const char* GetRuntimeClassName() const override { return "CListChoiceObjExport"; }
    void Init() override;

    void SetGroup(std::int32_t group) { m_group = group; }
    void SetPicks(TExportPicks* picks) { m_picks = picks; }
    const TRowData* RowData(int row) const;

protected:
    void InitImageList() override;
    void GetSQL(std::string& sql) override;
    CRecordset* GetRecordset() override { return &m_rows; }
    bool InsertRow(CRecordset* recordset, LVITEM& item) override;
    void OnDeleteItem(std::intptr_t data) override;

private:
    CODBCRecord m_rows;
    std::int32_t m_group = -1;
    bool m_exclude;
    TExportPicks* m_picks = nullptr;
};

// Picking members of a group for the export: OK appends the selected rows to the picks.
class CDlgObjsChoiseExport : public admin::CDlgChoiceBase
{
public:
    CDlgObjsChoiseExport(QWidget* parent, CDatabaseEx* db, std::int32_t group,
                         TExportPicks& picks);
    ~CDlgObjsChoiseExport() override;
    int DoModal() override;
    CListBase* GetCurrentList() override { return m_list; }
    CListChoiceObjExport& List() const { return *m_list; }

protected:
    bool OnInitDialog() override;
    void InitPanel() override;
    void OnOK() override;
    void GetToolTipText(std::uint32_t id, std::string& text) override;

private:
    CListChoiceObjExport* m_list;
    std::int32_t m_group;
    TExportPicks& m_picks;
};

class CDlgExport : public CDialogToolTip
{
public:
    enum : int {
        GroupCombo = 1064, FileEdit = 3069, FileBrowse = 3070, CommentEdit = 3010,
        SubstitutesBox = 9030, SegmentsBox = 9031, OnlyPickedBox = 9032, PickedList = 9106,
        AddButton = 9082, RemoveButton = 5,
    };

    CDlgExport(QWidget* parent, CDatabaseEx* db);
    ~CDlgExport() override;
    int DoModal() override;

    // The results: the group (-1 when cancelled), the file, the comment and the choices.
    std::int32_t m_nGroup = -1;
    std::string m_strFile;
    std::string m_strComment;
    bool m_bSubstitutes = true;
    bool m_bSegments = true;
    bool m_bOnlyPicked = false;

    const TExportPicks& Picks() const { return m_picks; }
    TExportPicks& Picks() { return m_picks; }
    CComboGroup& Groups() const { return *m_groups; }
    CListChoiceObjExport& List() const { return *m_list; }
    // The documents folder's "Amberline Systems Inc." with the group's name and ".exp".
    static std::string ProposedPath(const std::string& groupName);
    void UpdateControls();
    void ReloadList();
    void RemoveSelected();
    // The picking dialog over the selected group; its picks join the list.
    void OnAdd();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCommand(int id) override;
    void GetToolTipText(std::uint32_t id, std::string& text) override;

private:
    bool Checked(int id) const;
    void OnGroupChanged();

    CDatabaseEx* m_db;
    CComboGroup* m_groups;
    CListChoiceObjExport* m_list;
    QLineEdit* m_file = nullptr;
    QPlainTextEdit* m_comment = nullptr;
    TExportPicks m_picks;
};

class CDlgImport : public CDialogToolTip
{
public:
    enum : int {
        FileEdit = 3073, FileBrowse = 3060, InsertBox = 3064, DeleteMissingBox = 3065,
        DeleteLinksBox = 3068, ReplaceBox = 3066, RoleForAllBox = 9073, GroupEdit = 3072,
        GroupButton = 3063,
    };

    CDlgImport(QWidget* parent, CDatabaseEx* db);
    ~CDlgImport() override;
    int DoModal() override;

    std::string m_strFile;
    std::int32_t m_nGroup = -1;
    std::string m_strGroupName;
    TImportOptions m_options;

    // The file's mode decides whether "delete missing" is offered.
    void SetFile(const std::string& path);
    void SetGroup(std::int32_t group, const std::string& name);
    void UpdateControls();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCommand(int id) override;

private:
    bool Checked(int id) const;

    CDatabaseEx* m_db;
};

// The functional groups to choose from, with new, edit and delete.
class CDlgGroups : public CSizingDialog
{
public:
    enum : int { GroupList = 1070, NewButton = 3005, EditButton = 1022, DeleteButton = 1014 };

    CDlgGroups(QWidget* parent, CDatabaseEx* db);
    ~CDlgGroups() override;
    int DoModal() override;

    // The selected group after OK: -1 and empty when none.
    std::int32_t m_nGroup = -1;
    std::string m_strGroupName;
    bool m_bAdded = false;
    bool m_bEdited = false;
    bool m_bDeleted = false;

    admin::CListGroups& List() const { return *m_list; }
    void UpdateControls();

protected:
    bool OnInitDialog() override;
    void InitPanel() override;
    void OnOK() override;
    void OnCommand(int id) override;

private:
    CDatabaseEx* m_db;
    admin::CListGroups* m_list;
};

namespace admin {

// Commands 41094 (export) and 41095 (import) of functional groups over `frame`.
void InstallGroupExportCommands(QWidget& frame, ui::CommandRouter& router);

}
