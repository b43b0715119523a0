// A stored picture's type and bytes by its name and its developer's id, from the pictures
// table; the runtime's module icon, its menus and the designer's menu canvas read them.
#pragma once
#include <odbc/CRecordset.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CDatabaseEx;

class CRecModuleIco : public CRecordset
{
public:
    // Reads the longest stored picture's size first, so that no picture is cut short.
    explicit CRecModuleIco(CDatabaseEx* database);

    std::string GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    // Whether a developer id can be asked for: a GUID of 36 characters, in braces or not.
    // Anything else is sent nowhere, since the server refuses it as a uuid, and inside an
    // open transaction that refusal would abort the transaction.
    static bool IsDeveloperId(std::string_view developerId);

    std::string m_type;
    std::vector<std::uint8_t> m_data;
    // The parameters: the picture's name and the developer id.
    std::string m_name;
    std::string m_developer;

private:
    int m_dataSize = 262144;
};
