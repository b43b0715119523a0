// A query of one number, read into one bound integer: the recordset tests' smallest record.
#pragma once
#include <odbc/CRecordset.h>

#include <cstdint>

namespace odbctest {

class Numbers : public CRecordset
{
public:
    explicit Numbers(CDatabase* database) : CRecordset(database) { m_nFields = 1; }

    void DoFieldExchange(CFieldExchange* pFX) override
    {
        pFX->SetFieldType(CFieldExchange::outputColumn);
        RFX_Long(pFX, "n", m_n);
    }

    std::int32_t m_n = 0;
};

}
