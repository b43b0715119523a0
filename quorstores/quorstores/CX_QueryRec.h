// The conditions users saved for a browser: [dbo].[x_query].
#pragma once
#include <odbc/CRecordset.h>

#include <cstdint>
#include <string>
#include <vector>

class CX_QueryRec : public CRecordset
{
public:
    explicit CX_QueryRec(CDatabase* database);

    std::string GetDefaultConnect() override { return "ODBC;"; }
    std::string GetDefaultSQL() override { return "[dbo].[x_query]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
    // The rows of one query name, marker and user; the three values are bound.
    void SetQueryFilter(const std::string& name, const std::string& marker,
                        const std::string& user);

    std::string m_nQ;   // the query's name
    std::string m_nF;   // a marker (">" for the saved condition)
    std::string m_nT;
    std::string m_nU;   // the user
    std::vector<std::uint8_t> m_memo;   // the condition's text

private:
    // The filter's values in the order of its markers.
    std::string m_filterName;
    std::string m_filterMarker;
    std::string m_filterUser;
};
