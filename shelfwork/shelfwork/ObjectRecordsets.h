// The recordsets of the object management lists, combos and dialogs. Each binds the
// columns of the caller's statement by position, in the order of its members below; the
// statement must deliver that many columns of those types. Only CRecSetTemplates has a
// statement of its own. A null connection is given the host's by LibraryOpenRecordSet.
#pragma once
#include <odbc/CRecordset.h>
#include <sqlext.h>

#include <cstdint>
#include <string>
#include <vector>

// Automatic backup copies of base objects; [ObjectData] only with `withData`.
class CRecAutoBkpBaseObjects : public CRecordset
{
public:
    explicit CRecAutoBkpBaseObjects(CDatabase* database, bool withData = false);
    void DoFieldExchange(CFieldExchange* pFX) override;
    std::string GetDefaultConnect() override { return {}; }

    std::int32_t m_id = 0;          // [id_Autobackup]
    std::int32_t m_objectType = 0;
    std::string m_strObjectType;
    std::string m_objectName;
    std::string m_description;
    std::string m_creator;
    TIMESTAMP_STRUCT m_createDate{};
    std::string m_editor;
    TIMESTAMP_STRUCT m_editDate{};
    std::int32_t m_backupReason = 0;
    std::string m_strBackupReason;
    std::string m_backupInitiator;
    TIMESTAMP_STRUCT m_backupDate{};
    std::int32_t m_protected = 0;
    std::string m_strProtected;
    std::string m_link;
    std::string m_fileName;
    std::vector<std::uint8_t> m_objectData;
    std::int32_t m_crc = 0;
    std::string m_devId;

protected:
    // The substitution copies' group name after the object name.
    CRecAutoBkpBaseObjects(CDatabase* database, bool withData, bool withGroup);

    bool m_withData;
    bool m_withGroup;
    std::string m_groupName;
};

// Automatic backup copies of substitution objects: [id_OSAutobackup] first and
// [GroupName] after [ObjectName].
class CRecAutoBkpSubstObjects : public CRecAutoBkpBaseObjects
{
public:
    explicit CRecAutoBkpSubstObjects(CDatabase* database, bool withData = false);
    const std::string& GroupName() const { return m_groupName; }
    std::string& GroupName() { return m_groupName; }
};

// Automatic backup copies of extra code segments; [SegmentCode] only with `withCode`.
class CRecAutoBkpExtSegments : public CRecordset
{
public:
    explicit CRecAutoBkpExtSegments(CDatabase* database, bool withCode = false);
    void DoFieldExchange(CFieldExchange* pFX) override;
    std::string GetDefaultConnect() override { return "ODBC;"; }

    std::string m_groupName;
    std::int32_t m_replacementId = 0;
    std::string m_objectName;
    std::string m_creator;
    TIMESTAMP_STRUCT m_createDate{};
    std::string m_editor;
    TIMESTAMP_STRUCT m_editDate{};
    std::string m_backupInitiator;
    TIMESTAMP_STRUCT m_backupDate{};
    std::int32_t m_backupReason = 0;
    std::int32_t m_protected = 0;
    std::int32_t m_baseSegmentType = 0;
    std::int32_t m_extSegmentType = 0;
    std::int32_t m_objectType = 0;
    std::int32_t m_autoBackupId = 0;
    std::string m_segmentCode;
    std::string m_description;
    std::int32_t m_crc = 0;
    std::string m_strObjectType;
    std::string m_strBaseSegmentType;
    std::string m_strExtSegmentType;
    std::string m_strBackupReason;
    std::string m_strProtected;

private:
    bool m_withCode;
};

// Functional groups; the fourth column is the group list's "holds no extra segment" flag.
class CRecSetGroups : public CRecordset
{
public:
    explicit CRecSetGroups(CDatabase* database);
    void DoFieldExchange(CFieldExchange* pFX) override;
    std::string GetDefaultConnect() override { return "ODBC;"; }

    std::int32_t m_groupId = 0;
    std::string m_groupName;
    std::string m_groupComment;
    std::int32_t m_noSegments = 0;
};

// Modules: code, name and the "holds no object" flag; with `full` also the row's details.
class CRecSetModuleNames : public CRecordset
{
public:
    explicit CRecSetModuleNames(CDatabase* database, bool full = false);
    void DoFieldExchange(CFieldExchange* pFX) override;
    std::string GetDefaultConnect() override { return "ODBC;"; }

    std::string m_moduleCode;
    std::string m_moduleName;
    std::int32_t m_empty = 0;
    std::string m_creator;
    TIMESTAMP_STRUCT m_createDate{};
    std::string m_editor;
    TIMESTAMP_STRUCT m_editDate{};
    std::string m_description;
    std::string m_link;
    std::string m_fileName;
    std::int32_t m_crc = 0;
    std::string m_devId;

    // The one parameter, when m_nParams is 1: a module code the caller's statement uses.
    std::string m_excludedCode;

private:
    bool m_full;
};

// Object names and kinds with one flag of the caller's.
class CRecSetObjects : public CRecordset
{
public:
    explicit CRecSetObjects(CDatabase* database);
    void DoFieldExchange(CFieldExchange* pFX) override;
    std::string GetDefaultConnect() override { return "ODBC;"; }

    std::string m_name;
    std::int32_t m_type = 0;
    std::int32_t m_exists = 0;

    // Texts bound to the statement's markers in order, when m_nParams is their number.
    std::vector<std::string> m_names;
};

// The object rows of the object and template lists.
class CRecSetObjectsAll : public CRecordset
{
public:
    explicit CRecSetObjectsAll(CDatabase* database);
    void DoFieldExchange(CFieldExchange* pFX) override;
    std::string GetDefaultConnect() override { return "ODBC;"; }

    std::int32_t m_objectTypeId = 0;
    std::string m_objectType;
    std::string m_objectName;
    std::string m_creator;
    TIMESTAMP_STRUCT m_createDate{};
    std::string m_editor;
    TIMESTAMP_STRUCT m_editDate{};
    std::string m_description;
    std::string m_link;
    std::string m_fileName;
    std::int32_t m_crc = 0;
    std::int32_t m_compiledZ = 0;
    std::string m_devId;
};

class CRecSetReplacement : public CRecordset
{
public:
    explicit CRecSetReplacement(CDatabase* database);
    void DoFieldExchange(CFieldExchange* pFX) override;
    std::string GetDefaultConnect() override { return "ODBC;"; }

    std::int32_t m_replacementId = 0;
    std::int32_t m_baseSegmentTypeId = 0;
    std::string m_baseSegmentTypeName;
    std::int32_t m_extSegmentTypeId = 0;
    std::string m_extSegmentTypeName;
    std::int32_t m_exists = 0;
};

// Object templates over [xTemplates], by kind and name (the two parameters) unless the
// caller sets a filter of its own.
class CRecSetTemplates : public CRecordset
{
public:
    explicit CRecSetTemplates(CDatabase* database);
    void DoFieldExchange(CFieldExchange* pFX) override;
    std::string GetDefaultConnect() override { return "ODBC;"; }
    std::string GetDefaultSQL() override { return "[xTemplates]"; }

    std::int32_t m_objectType = 0;
    std::string m_templateName;
    // A blank, so that a row added without a description stores a blank.
    std::string m_description = " ";
    std::string m_creator;
    TIMESTAMP_STRUCT m_createDate{};
    std::string m_editor;
    TIMESTAMP_STRUCT m_editDate{};
    std::vector<std::uint8_t> m_objectData;

    std::int32_t m_paramObjectType = 0;
    std::string m_paramTemplateName;
};

class CRecSetUsers : public CRecordset
{
public:
    explicit CRecSetUsers(CDatabase* database);
    void DoFieldExchange(CFieldExchange* pFX) override;
    std::string GetDefaultConnect() override { return "ODBC;"; }

    std::int32_t m_userId = 0;
    std::string m_userName;
    std::int32_t m_supportEnabled = 0;
    std::int32_t m_isAppRole = 0;
    std::int32_t m_linked = 0;
    std::string m_viewSupport;
    std::string m_viewOnServer;
    std::string m_viewInTable;
    std::string m_viewLinked;
};

class CRecSubstituteObjects : public CRecordset
{
public:
    explicit CRecSubstituteObjects(CDatabase* database = nullptr);
    void DoFieldExchange(CFieldExchange* pFX) override;
    std::string GetDefaultConnect() override { return "ODBC;"; }

    std::int32_t m_objectType = 0;
    std::string m_objectName;
    std::string m_creator;
    TIMESTAMP_STRUCT m_createDate{};
    std::string m_editor;
    TIMESTAMP_STRUCT m_editDate{};
    std::string m_description;
};

// One text column of any one-column query (names for the choices of the search dialog and
// the applications of the application choice).
class CRoleListRec : public CRecordset
{
public:
    explicit CRoleListRec(CDatabase* database);
    void DoFieldExchange(CFieldExchange* pFX) override;
    std::string GetDefaultConnect() override { return "ODBC;"; }

    std::string m_text;
};
