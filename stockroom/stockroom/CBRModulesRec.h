// Recordsets over the modules of [dbo].[xModules]: any rows, and the row of one module.
#pragma once
#include <odbc/CRecordset.h>
#include <sqlext.h>

#include <cstdint>
#include <string>
#include <vector>

// The twelve columns of a module row, or only code and name after SetOnlyModuleCode. The
// statement comes from the caller; one parameter, the module code, until SetNoParam.
class CBRModulesRec : public CRecordset
{
public:
    explicit CBRModulesRec(CDatabase* database);

    void SetOnlyModuleCode();
    void SetNoParam();

    void DoFieldExchange(CFieldExchange* pFX) override;
    std::string GetDefaultConnect() override { return "ODBC;"; }

    std::string m_moduleCode;
    std::string m_moduleName;
    std::string m_creator;
    TIMESTAMP_STRUCT m_createDate{};
    std::string m_editor;
    TIMESTAMP_STRUCT m_editDate{};
    std::string m_description = " ";
    std::string m_link;
    std::string m_fileName;
    std::vector<std::uint8_t> m_objectData;
    std::int32_t m_crc = 0;
    std::string m_devId;

    std::string m_paramModuleCode;

protected:
    bool m_onlyModuleCode = false;
};

// The row of one module by its code, read at once from the driver.
class CBRModulesLTRec : public CBRModulesRec
{
public:
    explicit CBRModulesLTRec(CDatabase* database);

    std::string GetDefaultSQL() override;
    bool Open(unsigned openType = AFX_DB_USE_DEFAULT_TYPE, const char* sql = nullptr,
              std::uint32_t options = none) override;
};
