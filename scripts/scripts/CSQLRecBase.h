// The catalog recordsets of the script generator: each reads one of the catalog queries,
// with names and ids bound as parameters, on the connection the catalog context gives it.
#pragma once
#include <quordata/CDynamicRecord.h>

#include <cstdint>
#include <string>

class CSQLRecBase : public CDynamicRecord
{
public:
    CSQLRecBase();
    ~CSQLRecBase() override;

    // 0 list mode (names), 1 detail mode (one object with all its columns), AllObjects the
    // detail rows of every object of the kind, with the columns that tell their object
    // last, for an all-objects run (those recordsets that have it).
    static constexpr int AllObjects = 2;
    virtual void SetDetail(int detail) { m_bDetail = detail; }
    virtual std::string GetDetailSQL() { return {}; }
    virtual std::string GetListSQL() { return {}; }
    std::string GetDefaultSQL() override;

    // Opens with the default type and query, its parameters bound; errors raise.
    void OpenCatalog();
    // Opens in detail mode for one object; false when the catalog has no row of it.
    bool OpenDetail(const char* schema, const char* name);
    // A column of the current row: its text ("" for NULL), its number (0 for NULL).
    std::string Text(short column);
    std::int32_t Long(short column);

    int m_bDetail = 0;
    std::string m_strObjectName;
    std::string m_strSchemaName;

protected:
    virtual void BindParameters() {}
    // The schema of a detail query: "dbo" when none is given.
    std::string DetailSchema() const;
    void BindText(const std::string& text);
    void BindLong(std::int32_t value);
    // "[schema].[name]" for OBJECT_ID, the brackets inside the names doubled.
    void BindObjectName(const std::string& schema, const std::string& name);

private:
    CDatabase* m_pooled = nullptr;
};

class CSQLRecTables : public CSQLRecBase
{
public:
    std::string GetDefaultSQL() override;
};

// Objects whose text is kept in sys.sql_modules; the kind is the sys.objects type.
class CSQLRecModuleObjects : public CSQLRecBase
{
public:
    std::string GetDetailSQL() override;
    std::string GetListSQL() override;
    virtual const char* GetTypeCode() const = 0;

protected:
    void BindParameters() override;
};

class CSQLRecViews : public CSQLRecModuleObjects
{
public:
    static constexpr const char* TypeCode = "V";
    const char* GetTypeCode() const override { return TypeCode; }
};
class CSQLRecProcedures : public CSQLRecModuleObjects
{
public:
    static constexpr const char* TypeCode = "P";
    const char* GetTypeCode() const override { return TypeCode; }
};
class CSQLRecTriggers : public CSQLRecModuleObjects
{
public:
    static constexpr const char* TypeCode = "TR";
    const char* GetTypeCode() const override { return TypeCode; }
};
class CSQLRecFunctions : public CSQLRecModuleObjects
{
public:
    static constexpr const char* TypeCode = "FN";
    const char* GetTypeCode() const override { return TypeCode; }
};
class CSQLRecDefaults : public CSQLRecModuleObjects
{
public:
    static constexpr const char* TypeCode = "D";
    const char* GetTypeCode() const override { return TypeCode; }
};

class CSQLRecUserTypes : public CSQLRecBase
{
public:
    std::string GetDetailSQL() override;
    std::string GetListSQL() override;

protected:
    void BindParameters() override;
};

class CSQLRecPKeys : public CSQLRecBase
{
public:
    std::string GetDetailSQL() override;
    std::string GetListSQL() override;

protected:
    void BindParameters() override;
};

// The tables that own foreign keys.
class CSQLRecForeignKeysTables : public CSQLRecBase
{
public:
    std::string GetDefaultSQL() override;
};

// Detail: all foreign keys of the table m_strObjectName, the key's id last.
class CSQLRecForeignKeys : public CSQLRecBase
{
public:
    std::string GetDetailSQL() override;
    std::string GetListSQL() override;

protected:
    void BindParameters() override;
};

// The columns of the foreign key m_strObjectName, in key order: the referencing column and
// the column it references (AllObjects: of every key, its id last).
class CSQLRecForeignKeyColumnsParent : public CSQLRecBase
{
public:
    std::string GetDefaultSQL() override;

protected:
    void BindParameters() override;
};

class CSQLRecIndexColumns : public CSQLRecBase
{
public:
    std::string GetDefaultSQL() override;
    std::int32_t m_nObjectId = 0;
    std::int32_t m_nIndexId = 0;

protected:
    void BindParameters() override;
};

// The indexes of the tables but their primary keys, each with its table's id, not its name;
// AllObjects: every index's table id, name, fill factor and clustering.
class CSQLRecIndexes : public CSQLRecBase
{
public:
    std::string GetDefaultSQL() override;
};

class CSQLRecChecks : public CSQLRecBase
{
public:
    std::string GetDetailSQL() override;
    std::string GetListSQL() override;

protected:
    void BindParameters() override;
};

class CSQLRecSchemas : public CSQLRecBase
{
public:
    std::string GetDefaultSQL() override;
};

class CSQLRecColumns : public CSQLRecBase
{
public:
    std::string GetDefaultSQL() override;

protected:
    void BindParameters() override;
};

// Every identity column: its table's id, name, seed and increment.
class CSQLRecIdentityColumns : public CSQLRecBase
{
public:
    std::string GetDefaultSQL() override;
};

// Every computed column: its table's id, name, persistence and definition.
class CSQLRecComputedColumns : public CSQLRecBase
{
public:
    std::string GetDefaultSQL() override;
};

class CSQLRecFullTextCatalogs : public CSQLRecBase
{
public:
    std::string GetDefaultSQL() override;
};

class CSQLRecFullTextCatalogIndexes : public CSQLRecBase
{
public:
    std::string GetDefaultSQL() override;
};

class CSQLRecFullTextCatalogIndexColumns : public CSQLRecBase
{
public:
    std::string GetDefaultSQL() override;
    std::int32_t m_nObjectId = 0;

protected:
    void BindParameters() override;
};

// The two-character sys.objects type of a name.
class CSQLRecGetObjectType : public CSQLRecBase
{
public:
    std::string GetDefaultSQL() override;

protected:
    void BindParameters() override;
};

// An empty result of the view, for the names of its columns.
class CSQLRecViewCountFields : public CSQLRecBase
{
public:
    std::string GetDefaultSQL() override;
};
