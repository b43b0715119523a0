// Every version of every object that one user may get, for the reference graph: base
// objects and modules, and the substitution versions of that user or of all users.
#pragma once
#include <odbc/CRecordset.h>

#include <cstdint>
#include <string>
#include <vector>

class CRecGraphObj : public CRecordset
{
public:
    explicit CRecGraphObj(CDatabase* database);

    std::string GetDefaultSQL() override;
    std::string GetDefaultConnect() override { return "ODBC;"; }
    void DoFieldExchange(CFieldExchange* pFX) override;

    std::int32_t m_objectType = 0;
    std::string m_objectName;
    std::string m_moduleName;
    std::int32_t m_groupId = 0;
    std::string m_groupName;
    std::int32_t m_forAll = 0;
    std::int32_t m_isSubst = 0;
    std::string m_userName;
    std::string m_link;
    std::string m_fileName;
    std::vector<std::uint8_t> m_objectData;
    std::vector<std::uint8_t> m_compiledData;

    std::string m_paramUserName;
};
