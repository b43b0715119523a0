// The report files kept in [x_report]: their list with add (with a comment), edit,
// unload (the file taking the report's date) and delete, the dialog "Список отчетов", and
// the add and edit dialogs.
#pragma once
#include "admin/CDBFileListDlg.h"

#include <quorcore/CDialogToolTip.h>
#include <quordata/CODBCRecord.h>

#include <cstdint>
#include <string>
#include <vector>

class CDBReportList : public CDBFileList
{
public:
    enum : int { ColumnName = 0, ColumnExtension = 1, ColumnDate = 2, ColumnOwner = 3,
                 ColumnComment = 4, ColumnDeveloper = 5 };

    CDBReportList(CDatabaseEx* db, CErrorHandler* handler, QWidget* parent);
    ~CDBReportList() override;
    const char* GetRuntimeClassName() const override { return "CDBReportList"; }
    void Init() override;

    // The add dialog, then each file stored with the comment, its change time and the
    // designer's developer id; a report of that name and extension is replaced (one
    // transaction) only when the user agrees, keeping its comment when none was typed.
    bool Add() override;
    bool Delete() override;
    // Into a chosen folder, the file taking the report's date as its modification time.
    bool Unload() override;
    // The edit dialog over the focused selected report: its new name and comment.
    bool Edit() override;
    // The report's date of `row` as stored; false for a row without one.
    bool GetItemDate(int row, TIMESTAMP_STRUCT& date) const;
    // The row's picture by extension: "RPT" 0, "XLS" 1, "DOC" 2, "HTM" 3, "DOT" 4, else 5.
    static int ImageOfExtension(const std::string& extension);

protected:
    void InitImageList() override;
    void GetSQL(std::string& sql) override;
    CRecordset* GetRecordset() override { return &m_rows; }
    bool InsertRow(CRecordset* recordset, LVITEM& item) override;
    void OnDeleteItem(std::intptr_t data) override;

private:
    int AppendRow(int index, const std::string& name, const std::string& extension,
                  const TIMESTAMP_STRUCT* date, const std::string& owner,
                  const std::string& comment, const std::string& developerId);

    CODBCRecord m_rows;
};

class CDBReportListDlg : public CDBFileListDlg
{
public:
    static constexpr std::uint32_t TemplateId = 1123;

    CDBReportListDlg(CDatabaseEx* db, QWidget* parent);
    ~CDBReportListDlg() override;
    CDBReportList& Reports() const { return static_cast<CDBReportList&>(List()); }

protected:
    void OnDoubleClick() override;
};

// The add and edit dialogs of a report: the file or name field with its button, and the
// comment.
class CDlgReportModify : public CDialogToolTip
{
public:
    static constexpr std::uint32_t TemplateId = 1172;
    enum : int { NameId = 9041, CommentId = 9042, LabelId = 3073, BrowseId = 1003 };

    ~CDlgReportModify() override;
    int DoModal() override;
    bool Create(QWidget* parent = nullptr) override;

    std::string m_strComment;
    std::vector<std::string> m_arrFiles;

protected:
    explicit CDlgReportModify(QWidget* parent);
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    virtual void UpdateOk() = 0;
};

class CDlgReportAddFile : public CDlgReportModify
{
public:
    explicit CDlgReportAddFile(QWidget* parent = nullptr);
    ~CDlgReportAddFile() override;
    // The chosen paths, each followed by " ; ".
    std::string FilesText() const;

protected:
    bool OnInitDialog() override;
    void OnCommand(int id) override;
    void GetToolTipText(std::uint32_t id, std::string& text) override;
    void UpdateOk() override;
};

class CDlgReportEdit : public CDlgReportModify
{
public:
    CDlgReportEdit(QWidget* parent, const std::string& name, const std::string& comment);
    ~CDlgReportEdit() override;

    std::string m_strName;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void GetToolTipText(std::uint32_t id, std::string& text) override;
    // Once either field changed.
    void UpdateOk() override;
};
