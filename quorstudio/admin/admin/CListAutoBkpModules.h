// The automatic backup copies of modules: their recordset and list, with viewing, deleting,
// protecting and restoring the selected copies. Delete, protect and restore each take the
// whole selection in one transaction.
#pragma once
#include <shelfwork/CListAutoBkp.h>

#include <odbc/CRecordset.h>

#include <cstdint>
#include <string>
#include <vector>

// A row of [xModuleAutobackup]: the list form without the data, or one copy with its data.
class CRecSetModuleAutobackup : public CRecordset
{
public:
    // `oneCopy`: binds [ObjectData] and reads the copy of m_paramId.
    explicit CRecSetModuleAutobackup(CDatabase* database, bool oneCopy = false);
    void DoFieldExchange(CFieldExchange* pFX) override;
    std::string GetDefaultConnect() override { return {}; }

    std::int32_t m_id = 0;
    std::string m_moduleCode;
    std::string m_moduleName;
    std::string m_description;
    std::string m_creator;
    TIMESTAMP_STRUCT m_createDate{};
    std::string m_editor;
    TIMESTAMP_STRUCT m_editDate{};
    std::int32_t m_backupReason = 0;
    std::string m_strBackupReason;
    std::string m_backupInitiator;
    TIMESTAMP_STRUCT m_backupDate{};
    std::int32_t m_protected = 0;
    std::string m_strProtected;
    std::string m_link;
    std::string m_fileName;
    std::vector<std::uint8_t> m_objectData;
    std::int32_t m_crc = 0;
    std::string m_devId;
    std::int32_t m_paramId = 0;

private:
    bool m_oneCopy;
};

class CListAutoBkpModules : public CListAutoBkp
{
public:
    explicit CListAutoBkpModules(QWidget* parent = nullptr);
    const char* GetRuntimeClassName() const override { return "CListAutoBkpModules"; }
    void Init() override;
    // Asks about every copy whose module exists first; then writes the copies not declined
    // in one transaction, each module's checksum recomputed inside it: a failure or a
    // checksum that cannot be written leaves every module as it was.
    bool OnItemRestore() override;

protected:
    int GetImageIdx(std::int32_t kind, bool isProtected) const override;
    void InitImageList() override;
    void GetSQL(std::string& sql) override;
    CRecordset* GetRecordset() override { return &m_rows; }
    bool InsertRow(CRecordset* recordset, LVITEM& item) override;
    void ShowCopy(const ITEM_DATA& data) override;

private:
    CRecSetModuleAutobackup m_rows;
};
