// The automatic backup copies of base objects, substitution objects and extra segments:
// their lists, and viewing, deleting, protecting and restoring the selected copies. Each
// command takes the whole selection in one transaction: it lands whole or not at all.
#pragma once
#include "shelfwork/ObjectRecordsets.h"

#include <quorcore/CListBase.h>

#include <cstdint>
#include <string>
#include <vector>

// What the three lists share: the row records, the commands (view Enter, delete Del,
// protect, restore; popup 6 of the library's menu 2012) and the image rule.
class CListAutoBkp : public CListBase
{
public:
    // What a row keeps of its copy; the segment fields only in the extra segments' list.
    struct ITEM_DATA
    {
        int backupId = 0;
        int backupReason = 0;
        bool isProtected = false;
        std::int32_t kind = 0;
        std::string objectName;
        int baseSegmentType = 0;
        int extSegmentType = 0;
        int replacementId = 0;
    };

    ~CListAutoBkp() override;

    void InitMenu() override;
    // The row's image and record, and its reason and protection columns.
    void UpdateItemState(int row, ITEM_DATA* data);
    const ITEM_DATA* GetItemRecord(int row) const;
    std::vector<int> SelectedRows() const;
    std::vector<const ITEM_DATA*> SelectedRecords() const;

    // The designer shows each selected copy.
    void OnItemEdit();
    // Deletes the selected unprotected copies after a question; true when deleted.
    bool OnItemDel();
    // Gives every selected copy the opposite of the first one's protection.
    bool OnItemProtected();
    virtual bool OnItemRestore() = 0;

protected:
    // `table` and `key`: the backup table and its id column; the columns showing the
    // reason and the protection.
    CListAutoBkp(const char* table, const char* key, int reasonColumn, int protectedColumn,
                 QWidget* parent);

    virtual int GetImageIdx(std::int32_t kind, bool isProtected) const;
    virtual void ShowCopy(const ITEM_DATA& data) = 0;
    void OnDeleteItem(std::intptr_t data) override;
    // Appends the row built from the record; the record is the row's.
    bool AddRow(LVITEM& item, ITEM_DATA* data, const std::vector<std::string>& columns);

private:
    const char* m_table;
    const char* m_key;
    int m_reasonColumn;
    int m_protectedColumn;
};

// Copies of base objects, restored into [xObjects].
class CListAutoBkpBaseObjects : public CListAutoBkp
{
public:
    explicit CListAutoBkpBaseObjects(QWidget* parent = nullptr);
    const char* GetRuntimeClassName() const override { return "CListAutoBkpBaseObjects"; }
    void Init() override;
    // Asks every overwrite question first, then writes the copies not declined in one
    // transaction; refused, with nothing written, while a design lock holds one of them.
    bool OnItemRestore() override;

protected:
    void InitImageList() override;
    void GetSQL(std::string& sql) override;
    CRecordset* GetRecordset() override { return &m_rows; }
    bool InsertRow(CRecordset* recordset, LVITEM& item) override;
    void ShowCopy(const ITEM_DATA& data) override;

private:
    CRecAutoBkpBaseObjects m_rows;
};

// Copies of substitution objects, restored into a functional group the user chooses.
class CListAutoBkpSubstObjects : public CListAutoBkp
{
public:
    explicit CListAutoBkpSubstObjects(QWidget* parent = nullptr);
    const char* GetRuntimeClassName() const override { return "CListAutoBkpSubstObjects"; }
    void Init() override;
    // The group chosen (first the first row's), then RestoreInto.
    bool OnItemRestore() override;
    // The selected copies into group `groupId`, as the base objects' restore does.
    bool RestoreInto(int groupId);

protected:
    void InitImageList() override;
    void GetSQL(std::string& sql) override;
    CRecordset* GetRecordset() override { return &m_rows; }
    bool InsertRow(CRecordset* recordset, LVITEM& item) override;
    void ShowCopy(const ITEM_DATA& data) override;

private:
    CRecAutoBkpSubstObjects m_rows;
};

// Copies of extra code segments, restored into a functional group the user chooses.
class CListAutobackupExtSegments : public CListAutoBkp
{
public:
    explicit CListAutobackupExtSegments(QWidget* parent = nullptr);
    const char* GetRuntimeClassName() const override { return "CListAutobackupExtSegments"; }
    void Init() override;
    bool OnItemRestore() override;
    bool RestoreInto(int groupId);

    int GetImageIdx(std::int32_t kind, bool isProtected) const override;

protected:
    void InitImageList() override;
    void GetSQL(std::string& sql) override;
    CRecordset* GetRecordset() override { return &m_rows; }
    bool InsertRow(CRecordset* recordset, LVITEM& item) override;
    void ShowCopy(const ITEM_DATA& data) override;

private:
    CRecAutoBkpExtSegments m_rows;
};
