// The recordsets of the help module: stored help files, their list, the contents, and the
// object lists of the help manager.
#pragma once
#include <odbc/CRecordset.h>

#include <cstdint>
#include <string>
#include <vector>

// One stored help file, read and written whole (a dynaset, so rows can be added and
// edited). Set m_nExpectedLength before opening: the bytes of [HelpFileData] bound are at
// most that many.
class CRecHelpFile : public CRecordset
{
public:
    explicit CRecHelpFile(CDatabase* database);
    ~CRecHelpFile() override;
    std::string GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    // The stored length of a file's bytes; 0 for no row, a null value or any error.
    std::int32_t GetDataLength(const char* fileName, const char* developerId);

    std::string m_strDevID;
    std::string m_strHelpFileName;
    std::vector<std::uint8_t> m_HelpFileData;
    TIMESTAMP_STRUCT m_InstallDate{};
    std::int32_t m_nExpectedLength = 255;
};

class CRecSetFilesChm : public CRecordset
{
public:
    explicit CRecSetFilesChm(CDatabase* database);
    ~CRecSetFilesChm() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    std::string m_strDevID;
    std::string m_strHelpFileName;
    TIMESTAMP_STRUCT m_InstallDate{};
};

class CRecSetContents : public CRecordset
{
public:
    explicit CRecSetContents(CDatabase* database);
    ~CRecSetContents() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    std::string m_strLink;
    std::string m_strFileName;
    std::string m_strTitle;
    std::string m_strCreator;
    TIMESTAMP_STRUCT m_CreateDate{};
};

// In the module's namespace: the permission library, which shares the process, has a
// recordset of that name.
namespace quorguide {

class CRecSetObjects : public CRecordset
{
public:
    explicit CRecSetObjects(CDatabase* database);
    ~CRecSetObjects() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    std::int32_t m_id_ObjectType = 0;
    std::string m_strObjectName;
    std::string m_strLink;
    std::string m_strFileName;
    std::string m_strModuleCode;
    std::string m_strDevId;
};

}

class CRecSetSubst : public CRecordset
{
public:
    explicit CRecSetSubst(CDatabase* database);
    ~CRecSetSubst() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    std::int32_t m_id_ObjectType = 0;
    std::string m_strObjectName;
    std::int32_t m_id_Group = 0;
    std::string m_strGroupName;
    std::string m_strLink;
    std::string m_strFileName;
    std::string m_strDevId;
};

// Any query of two text columns, bound by position.
class CRecSetStrings : public CRecordset
{
public:
    explicit CRecSetStrings(CDatabase* database);
    ~CRecSetStrings() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    std::string m_strFirst;
    std::string m_strSecond;
};
