// The protection flag of many stored objects at once: base objects, modules and
// substitution objects, chosen by developer, by module or group, or by a list. A run is one
// transaction: every row it changes lands, or none does. Only objects whose developer id is
// the designer's change; the run writes no automatic backup rows.
#pragma once
#include <odbc/CRecordset.h>
#include <stockroom/TObject.h>

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

class CDatabaseEx;

namespace admin {

// The rows a run reads: the object type, data and checksum, and what names the row.
class CRecSetChangeIndCommon : public CRecordset
{
public:
    explicit CRecSetChangeIndCommon(CDatabase* database);
    std::string GetDefaultConnect() override { return {}; }
    // The statement and its bound values.
    std::string Statement() const;
    virtual std::string GetProgressText() const = 0;
    // The row's write: the statement with its markers for data and checksum first.
    virtual std::string UpdateStatement() const = 0;
    virtual void AddUpdateKeys(std::vector<std::variant<std::int32_t, std::string>>& values) const = 0;
    // Narrows the rows to one key more (the conditions are joined with OR).
    virtual void AddKey(const TESObject& key) = 0;

    std::int32_t m_objectType = 0;
    std::vector<std::uint8_t> m_objectData;
    std::int32_t m_crc = 0;

protected:
    void DoParams(CFieldExchange* pFX);
    virtual std::string BaseStatement() const = 0;

    std::vector<std::string> m_conditions;
    std::vector<std::variant<std::int32_t, std::string>> m_values;
    std::vector<std::string> m_textParams;
    std::vector<std::int32_t> m_numberParams;
};

// Base objects: all, a module's (its code) or listed ones.
class CRecSetChangeIndBase : public CRecSetChangeIndCommon
{
public:
    CRecSetChangeIndBase(CDatabase* database, const std::string& moduleCode);
    void DoFieldExchange(CFieldExchange* pFX) override;
    std::string GetProgressText() const override;
    std::string UpdateStatement() const override;
    void AddUpdateKeys(std::vector<std::variant<std::int32_t, std::string>>& values) const override;
    void AddKey(const TESObject& key) override;

    std::string m_objectName;

protected:
    std::string BaseStatement() const override;
};

// Substitution objects: all, one group's (id other than 0) or listed ones.
class CRecSetChangeIndOS : public CRecSetChangeIndCommon
{
public:
    CRecSetChangeIndOS(CDatabase* database, std::int32_t groupId);
    void DoFieldExchange(CFieldExchange* pFX) override;
    std::string GetProgressText() const override;
    std::string UpdateStatement() const override;
    void AddUpdateKeys(std::vector<std::variant<std::int32_t, std::string>>& values) const override;
    void AddKey(const TESObject& key) override;

    std::string m_objectName;
    std::int32_t m_groupId = 0;
    std::string m_groupName;

protected:
    std::string BaseStatement() const override;
};

// Modules: all, one (its code) or listed ones.
class CRecSetChangeIndModule : public CRecSetChangeIndCommon
{
public:
    CRecSetChangeIndModule(CDatabase* database, const std::string& moduleCode);
    void DoFieldExchange(CFieldExchange* pFX) override;
    std::string GetProgressText() const override;
    std::string UpdateStatement() const override;
    void AddUpdateKeys(std::vector<std::variant<std::int32_t, std::string>>& values) const override;
    void AddKey(const TESObject& key) override;

    std::string m_moduleCode;

protected:
    std::string BaseStatement() const override;
};

// The changes of one run; each gives the number of objects changed, or -1 when the run
// failed (shown; nothing of it is left). `developerId` is the designer's.
class CProtectionChange
{
public:
    CProtectionChange(CDatabaseEx& database, std::string developerId);

    // Every base object, or a module's base objects and then the module itself.
    int ChangeProtectIndBaseObjects(int value, const std::string& moduleCode, bool progress);
    int ChangeProtectIndModules(int value, const std::string& moduleCode, bool progress);
    int ChangeProtectIndSubstObjects(int value, std::int32_t groupId, bool progress);
    // Every base object and module of the developer (the dialog's first choice).
    int ChangeProtectIndAllBase(int value, bool progress);
    // The listed objects; modules and other base objects may be mixed in one list.
    int ChangeProtectIndObjects(int value, bool base, const std::vector<TESObject>& keys,
                                bool progress);

    // The run over the recordsets in order, in one transaction.
    int ChangeProtectIndRecords(int value,
                                std::vector<std::unique_ptr<CRecSetChangeIndCommon>>& sets,
                                bool progress, int range);

private:
    CDatabaseEx& m_database;
    std::string m_developerId;
};

// The GUID's canonical text (lower case, no braces); empty when the text is no GUID.
std::string CanonicalGuid(const std::string& text);

}
