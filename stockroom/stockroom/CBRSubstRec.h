// Recordsets over substitution objects: the rows of [xObjectsSubst], the version given to
// the current user, and the one version of an object that applies to a user.
#pragma once
#include <odbc/CRecordset.h>
#include <sqlext.h>

#include <cstdint>
#include <string>
#include <vector>

namespace archive {
class Reader;
class Writer;
}

// Substitution objects by kind, name and group (until SetNoParam).
class CBRSubstRec : public CRecordset
{
public:
    explicit CBRSubstRec(CDatabase* database);

    void SetNoParam();
    std::string GetDefaultSQL() override;
    std::string GetDefaultConnect() override { return {}; }
    // One version by its key, read-only: read whole in one request.
    bool Open(unsigned openType = AFX_DB_USE_DEFAULT_TYPE, const char* sql = nullptr,
              std::uint32_t options = none) override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    // The row image of the export of substitution objects; reading throws
    // CArchiveException when the image ends early.
    void Serialize(archive::Writer& archive) const;
    void Serialize(archive::Reader& archive);

    std::int32_t m_objectType = 0;
    std::string m_objectName;
    std::int32_t m_groupId = 0;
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
    std::int32_t m_paramGroupId = 0;

private:
    bool DateIsNull(const TIMESTAMP_STRUCT& date) const;
};

// The substitution version given to a user: the statement and the joins come from the
// caller; the filter is on kind and name, and on the group with the with-group flag.
class CBRSubstDataRec : public CRecordset
{
public:
    CBRSubstDataRec(CDatabase* database, int withGroup);

    std::string GetDefaultConnect() override { return "ODBC;"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
    bool Open(unsigned openType = AFX_DB_USE_DEFAULT_TYPE, const char* sql = nullptr,
              std::uint32_t options = none) override;

    TIMESTAMP_STRUCT m_editDate{};
    std::vector<std::uint8_t> m_objectData;
    std::string m_groupName;
    std::int32_t m_groupId = 0;
    std::string m_link;
    std::string m_fileName;
    std::vector<std::uint8_t> m_compiledData;

    std::int32_t m_paramObjectType = 0;
    std::string m_paramObjectName;
    std::int32_t m_paramGroupId = 0;

private:
    int m_withGroup;
};

// The one version of an object that applies to a user, from [dbo].[xvObjects]: a
// substitution version before the base object, one given to the user by name before one
// given to all. For the connection's own user unless SetUserName names another.
class CBRBaseAndSubstDataRec : public CRecordset
{
public:
    explicit CBRBaseAndSubstDataRec(CDatabase* database);

    void SetUserName(const char* userName);
    std::string GetDefaultSQL() override;
    std::string GetDefaultConnect() override { return "ODBC;"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
    // One row: read whole in one request.
    bool Open(unsigned openType = AFX_DB_USE_DEFAULT_TYPE, const char* sql = nullptr,
              std::uint32_t options = none) override;

    std::string m_objectName;
    TIMESTAMP_STRUCT m_editDate{};
    std::vector<std::uint8_t> m_objectData;
    std::string m_groupName;
    std::int32_t m_groupId = 0;
    std::string m_link;
    std::string m_fileName;
    std::vector<std::uint8_t> m_compiledData;

    std::int32_t m_paramType = -1;
    std::string m_paramObjectName;
    std::string m_paramUserName;
};
