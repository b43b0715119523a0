// The writers of the script generator: for each kind of object, the T-SQL script of one
// object and of all objects of the kind, from the catalog.
#pragma once
#include <functional>
#include <memory>
#include <string>

class CSQLRecBase;

namespace scripts {
struct CatalogCache;
}

class CSQLScript
{
public:
    virtual ~CSQLScript() = default;
    // Empty for an empty name. Catalog errors raise (CDBException).
    virtual std::string ScriptObject(const char* schema, const char* name) = 0;
    // Every object of the kind; a catalog error is shown and leaves an empty body.
    virtual std::string ScriptAllObjects() = 0;
    virtual std::string ScriptDependents(const char* schema, const char* name) = 0;
};

class CSQLObject : public CSQLScript
{
public:
    std::string ScriptDependents(const char* schema, const char* name) override;

protected:
    // The all-objects loop over a list recordset: ScriptObject of each row's schema and
    // name, from the columns given. `prefetch`, when given, first reads the detail rows of
    // all objects into m_cache, where ScriptObject finds them during the loop.
    std::string ScriptList(CSQLRecBase& list, short nameColumn, short schemaColumn,
                           const std::function<void(scripts::CatalogCache&)>& prefetch = {});

    // The detail rows of all objects during an all-objects loop, else none.
    std::shared_ptr<scripts::CatalogCache> m_cache;
};

// SQL type description of a column or of a user type's base.
struct SqlTypeDescription
{
    std::string typeName;
    int maxLength = 0;  // bytes; -1 for max
    int precision = 0;
    int scale = 0;
    bool userDefined = false;
};
std::string FormatSqlType(const SqlTypeDescription& type);

// Copies the text without its block and line comments.
void StripSqlComments(const char* text, std::string& out);

// Views, procedures, triggers and scalar functions: their stored text with SET lines and
// a drop guard.
template <class Recordset>
class CSQL_Views_Procedures_Triggers_Functions : public CSQLObject
{
public:
    std::string ScriptObject(const char* schema, const char* name) override;
    std::string ScriptAllObjects() override;
    virtual std::string GetDropScript(const char* schema, const char* name) = 0;
};

class CSQLRecViews;
class CSQLRecProcedures;
class CSQLRecTriggers;
class CSQLRecFunctions;
class CSQLRecDefaults;

class CSqlViews : public CSQL_Views_Procedures_Triggers_Functions<CSQLRecViews>
{
public:
    std::string GetDropScript(const char* schema, const char* name) override;
};
class CSqlProcedures : public CSQL_Views_Procedures_Triggers_Functions<CSQLRecProcedures>
{
public:
    std::string GetDropScript(const char* schema, const char* name) override;
};
class CSqlTriggers : public CSQL_Views_Procedures_Triggers_Functions<CSQLRecTriggers>
{
public:
    std::string GetDropScript(const char* schema, const char* name) override;
};
class CSqlFunctions : public CSQL_Views_Procedures_Triggers_Functions<CSQLRecFunctions>
{
public:
    std::string GetDropScript(const char* schema, const char* name) override;
};

// Default objects made with CREATE DEFAULT.
template <class Recordset>
class CSQL_Defaults_Rules : public CSQLObject
{
public:
    std::string ScriptObject(const char* schema, const char* name) override;
    std::string ScriptAllObjects() override;
};

class CSQLDefaults : public CSQL_Defaults_Rules<CSQLRecDefaults>
{
public:
    std::string ScriptAllObjects() override;
};

class CSQLUserTypes : public CSQLObject
{
public:
    std::string ScriptObject(const char* schema, const char* name) override;
    std::string ScriptAllObjects() override;
};

class CSQLSchemas : public CSQLObject
{
public:
    std::string ScriptObject(const char* schema, const char* name) override;
    std::string ScriptAllObjects() override;
};

class CSQLTable : public CSQLObject
{
public:
    std::string ScriptObject(const char* schema, const char* name) override;
    std::string ScriptAllObjects() override;
    // The CREATE TABLE statement without a batch separator; empty without columns.
    virtual std::string GetCreateTable(const char* schema, const char* name);

    bool m_bIncludeCollation = false;
};

// The rows that keep each table's CREATE TABLE in [dbo].[quor_TableScripts].
class CSQLTableInsertScript : public CSQLTable
{
public:
    std::string ScriptObject(const char* schema, const char* name) override;
    std::string ScriptAllObjects() override;
};

class CSQLPKeys : public CSQLObject
{
public:
    std::string ScriptObject(const char* schema, const char* name) override;
    std::string ScriptAllObjects() override;
};

// ScriptObject takes a table's name and gives all its foreign keys.
class CSQLForeignKeys : public CSQLObject
{
public:
    std::string ScriptObject(const char* schema, const char* name) override;
    std::string ScriptAllObjects() override;
};

class CSQLChecks : public CSQLObject
{
public:
    std::string ScriptObject(const char* schema, const char* name) override;
    std::string ScriptAllObjects() override;
};

// Only all at once: ScriptObject gives an empty text.
class CSQLIndexes : public CSQLObject
{
public:
    std::string ScriptObject(const char* schema, const char* name) override;
    std::string ScriptAllObjects() override;
};

class CSQLFullText : public CSQLObject
{
public:
    std::string ScriptObject(const char* schema, const char* name) override;
    std::string ScriptAllObjects() override;
};
