// Recordsets over extra code segments: the rows of [xExtraSegments], and the segments that
// apply to one object for one user.
#pragma once
#include <odbc/CRecordset.h>
#include <sqlext.h>

#include <cstdint>
#include <string>

// The statement comes from the caller; no parameters.
class CExtraSegmentsRec : public CRecordset
{
public:
    explicit CExtraSegmentsRec(CDatabase* database);

    std::string GetDefaultConnect() override { return "ODBC;"; }
    void DoFieldExchange(CFieldExchange* pFX) override;

    std::int32_t m_replacementId = -1;
    std::string m_objectName;
    std::int32_t m_groupId = -1;
    std::string m_segmentCode;
    TIMESTAMP_STRUCT m_dateEdit{};
    std::string m_owner;
    TIMESTAMP_STRUCT m_createDate{};
    std::string m_creator;
    std::string m_description = " ";
    std::int32_t m_crc = 0;
};

// The enabled segments of an object for a user (its own ones and those of every user),
// with the section and the placement they take; the statement comes from the caller, a
// few rows read whole in one request.
class CRecSetForCurUser : public CRecordset
{
public:
    explicit CRecSetForCurUser(CDatabase* database);

    std::string GetDefaultConnect() override { return "ODBC;"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
    bool Open(unsigned openType = AFX_DB_USE_DEFAULT_TYPE, const char* sql = nullptr,
              std::uint32_t options = none) override;

    std::int32_t m_baseSegmentType = 0;
    std::int32_t m_extSegmentType = 0;
    std::string m_segmentCode;
    std::int32_t m_forAll = 0;

    std::string m_paramUserName;
    std::string m_paramObjectName;
    std::int32_t m_paramObjectType = 0;
};
