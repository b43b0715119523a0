// The rows of [dbo].[xAssembly], one per assembly name, chosen by the name ("[AssemblyName]=?",
// the column's collation ignoring letter case). Database errors are raised as CDBException.
#pragma once
#include <odbc/CRecordset.h>

#include <cstdint>
#include <string>
#include <vector>

class CxAssemblyRec : public CRecordset
{
public:
    explicit CxAssemblyRec(CDatabase* database);
    ~CxAssemblyRec() override;
    std::string GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    std::string m_strAssemblyName;
    std::string m_strDescription;
    std::vector<std::uint8_t> m_AssemblyData;
    std::int32_t m_nCRC = 0;
    std::string m_strDevId;
    // The binary buffer's length; raised before Open to the longest value to be read.
    std::int32_t m_nMaxDataLength = 0xFFFFF;

    std::string m_strAssemblyNameParam;
};
