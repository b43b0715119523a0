// Recordsets over the base objects of [dbo].[xObjects]: any rows, the row of one object,
// and object lists.
#pragma once
#include <odbc/CRecordset.h>
#include <sqlext.h>

#include <cstdint>
#include <string>
#include <vector>

// Rows of [dbo].[xObjects], all thirteen columns or, with the short-columns flag, the five
// a load needs. The statement comes from the caller; two parameters, kind and name, until
// SetNoParam.
class CBRClassRec : public CRecordset
{
public:
    CBRClassRec(CDatabase* database, int shortColumns);

    void SetNoParam();
    bool IsShortColumns() const { return m_shortColumns != 0; }

    void DoFieldExchange(CFieldExchange* pFX) override;
    std::string GetDefaultConnect() override { return "ODBC;"; }

    std::int32_t m_objectType = 0;
    std::string m_objectName;
    std::string m_description = " ";
    std::string m_creator;
    TIMESTAMP_STRUCT m_createDate{};
    std::string m_editor;
    TIMESTAMP_STRUCT m_editDate{};
    std::string m_link;
    std::string m_fileName;
    std::vector<std::uint8_t> m_objectData;
    std::vector<std::uint8_t> m_compiledData;
    std::int32_t m_crc = 0;
    std::string m_devId;

    std::int32_t m_paramObjectType = 0;
    std::string m_paramObjectName;

protected:
    int m_shortColumns;
};

// The row of one object, by kind and name, read at once from the driver.
class CBRClassLTRec : public CBRClassRec
{
public:
    CBRClassLTRec(CDatabase* database, int shortColumns);

    std::string GetDefaultSQL() override;
    bool Open(unsigned openType = AFX_DB_USE_DEFAULT_TYPE, const char* sql = nullptr,
              std::uint32_t options = none) override;
};

// Lists of objects of [dbo].[xObjects]: kind and name, and their data after SetReadData.
// The filter is one object until SetAllObjectType or SetLikeName.
class CBRClassObjRec : public CRecordset
{
public:
    explicit CBRClassObjRec(CDatabase* database);

    // Every object of the kind.
    void SetAllObjectType(std::int32_t kind);
    // The objects of the kind whose name is LIKE the second parameter.
    void SetLikeName();
    void SetReadData();

    std::string GetDefaultSQL() override { return "[dbo].[xObjects]"; }
    std::string GetDefaultConnect() override { return "ODBC;"; }
    void DoFieldExchange(CFieldExchange* pFX) override;

    std::int32_t m_objectType = 0;
    std::string m_objectName;
    std::vector<std::uint8_t> m_objectData;

    std::int32_t m_paramObjectType = 0;
    std::string m_paramObjectName;

private:
    bool m_readData = false;
};
