// The pictures kept in [xImage]: their list with add, delete, unload and the change of
// their developer id, and the dialog "Пиктограммы" that manages them or chooses one.
#pragma once
#include "admin/CDBFileListDlg.h"

#include <quordata/CODBCRecord.h>

#include <cstdint>
#include <string>
#include <vector>

class CDBImageList : public CDBFileList
{
public:
    enum : int { ColumnName = 0, ColumnType = 1, ColumnSizeX = 2, ColumnSizeY = 3,
                 ColumnDeveloper = 4 };
    // typeFilter: 0 every picture, 2 bitmaps only, any other icons only; an empty developer
    // id filter lists every developer's (one that is no GUID lists none).
    CDBImageList(CDatabaseEx* db, CErrorHandler* handler, QWidget* parent,
                 const std::string& developerIdFilter = {}, int typeFilter = 0);
    ~CDBImageList() override;
    const char* GetRuntimeClassName() const override { return "CDBImageList"; }
    void Init() override;

    // Chooses bitmap and icon files and stores each under its title and the designer's
    // developer id; a picture of that name and id is replaced (one transaction) only when
    // the user agrees. False when nothing was added.
    bool Add() override;
    // The focused selected picture.
    bool Delete() override;
    bool Unload() override;
    // The selected pictures from the top, the first failure stopping.
    bool DeleteSelected();
    bool UnloadSelected();
    // The developer id dialog, then the change over the selected pictures in one
    // transaction; the list is read again. False when cancelled or failed.
    bool ChangeDeveloperIdOfSelected();

protected:
    void InitImageList() override;
    void GetSQL(std::string& sql) override;
    CRecordset* GetRecordset() override { return &m_rows; }
    bool InsertRow(CRecordset* recordset, LVITEM& item) override;

private:
    // The picture's row at `index` (appended at the end for -1): its image decoded from
    // the bytes by type. The row's index.
    int AppendRow(int index, const std::string& name, const std::string& type,
                  std::int32_t width, std::int32_t height, const std::string& developerId,
                  const std::vector<std::uint8_t>& bytes);
    // Deletes the picture of `row`; false (after the message) on a database error.
    bool DeleteRow(int row);
    bool UnloadRow(int row, const std::string& folder);

    CODBCRecord m_rows;
    std::string m_strDevIdFilter;
    int m_nTypeFilter;
};

class CDBBmpListDlg : public CDBFileListDlg
{
public:
    static constexpr std::uint32_t TemplateId = 14013;
    enum : int { ChangeDevIdId = 9108 };

    CDBBmpListDlg(CDatabaseEx* db, QWidget* parent, const std::string& developerIdFilter = {},
                  int typeFilter = 0);
    ~CDBBmpListDlg() override;
    CDBImageList& Images() const { return static_cast<CDBImageList&>(List()); }

    // The three buttons of a selection also follow it.
    void UpdateControls() override;

    bool m_bMultiSelect = false;

protected:
    bool OnInitDialog() override;
    void OnCommand(int id) override;
    void OnDelete() override;
    void OnUnload() override;
    void OnDoubleClick() override;
};
