// The single-object script functions.
#include <scripts/ScriptFunctions.h>

#include <scripts/CSQLRecBase.h>
#include <scripts/CSQLScript.h>
#include <scripts/CatalogContext.h>
#include <scripts/ScriptWriters.h>

#include "ScriptText_p.h"
#include "ScriptsResources_p.h"

#include <except/CException.h>
#include <odbc/CODBCFieldInfo.h>
#include <odbc/CDatabase.h>

#include <memory>

namespace {

// Scripts one object of the dbo schema, or lists the columns of a table or view, on the caller's
// connection. The functions that take a database check that it is open, then hold a
// CatalogContextScope while the recordsets and writers run, since these get their connection from
// it. BuildObjectScript and ObjectKindOfName open no context themselves, so their caller must have
// one open. GetSqlScriptObject and BuildObjectScript return a failure as a TErrState; the two
// Generate functions show it in a box and return 0.
constexpr const char* Schema = "dbo";

// A closed connection is shown; a missing name needs no message.
bool MayGenerate(CDatabase& database, const char* name)
{
    if (!database.IsOpen()) {
        ShowScriptMessage(scripts::String(28005));
        return false;
    }
    return !scripts::IsEmptyName(name);
}

}

// Catalog errors raise to the caller; eSqlNone means that neither the object lookup nor the user
// type lookup knew the name.
eSqlTypeObjects ObjectKindOfName(const char* name)
{
    CSQLRecGetObjectType type;
    type.m_strObjectName = name != nullptr ? name : "";
    type.m_strSchemaName = Schema;
    type.OpenCatalog();
    eSqlTypeObjects kind = eSqlNone;
    if (!type.IsEOF()) {
        // SQL Server's type is char(2): one letter is padded with a blank.
        std::string code = type.Text(0);
        // "U" becomes "U " and matches eSqlTables; an empty text becomes two blanks and matches no
        // code.
        code.resize(2, ' ');
        struct Code
        {
            const char* code;
            eSqlTypeObjects kind;
        };
        // A code not listed, such as "F ", leaves eSqlNone and goes on to the user types.
        static constexpr Code Codes[] = {
            {"D ", eSqlDefaults}, {"U ", eSqlTables},   {"PK", eSqlPrimaryKeys},
            {"V ", eSqlViews},    {"TR", eSqlTriggers}, {"P ", eSqlProcedures},
            {"UQ", eSqlIndexes},  {"C ", eSqlChecks},   {"FN", eSqlFunctions},
        };
        for (const Code& c : Codes)
            if (code == c.code)
                kind = c.kind;
    }
    // An object of a listed kind wins over a user type of the same name, as types are read only
    // when the first lookup gave no kind.
    if (kind == eSqlNone) {
        CSQLRecUserTypes types;
        types.SetDetail(1);
        types.m_strObjectName = name != nullptr ? name : "";
        types.m_strSchemaName = Schema;
        types.OpenCatalog();
        if (!types.IsEOF())
            kind = eSqlUserTypes;
    }
    return kind;
}

scripts::TErrState BuildObjectScript(eSqlTypeObjects kind, const char* name,
                                     std::string& script, bool omitCollation)
{
    // The range check also refuses numbers cast to the enum; this return leaves `script` as it
    // was, while the failures below empty it.
    if (scripts::IsEmptyName(name) || kind == eSqlNone || kind < 0 || kind > eSqlNone)
        return {1, scripts::String(28009)};
    script.clear();
    try {
        std::unique_ptr<CSQLScript> writer = MakeSingleObjectWriter(kind, !omitCollation);
        script = writer->ScriptObject(Schema, name);
        return {};
    } catch (const CException& e) {
        script.clear();
        return {1, FormatScriptError(&e)};
    } catch (...) {
        script.clear();
        return {1, scripts::String(28006)};
    }
}

scripts::TErrState GetSqlScriptObject(CDatabase& database, eSqlTypeObjects kind,
                                      const char* name, std::string& script, bool omitCollation)
{
    if (!database.IsOpen())
        return {1, scripts::String(28005)};
    // False keeps the queries on the caller's connection instead of private ones from the pool.
    CatalogContextScope context(database, false);
    return BuildObjectScript(kind, name, script, omitCollation);
}

int GenerateSQLScriptObject(CDatabase& database, const char* name, std::string& script,
                            bool omitCollation)
{
    if (!MayGenerate(database, name))
        return 0;
    CatalogContextScope context(database, false);
    scripts::TErrState result;
    // ObjectKindOfName runs before BuildObjectScript is entered, so its catalog errors miss the
    // handlers there and are caught here.
    try {
        result = BuildObjectScript(ObjectKindOfName(name), name, script, omitCollation);
    } catch (const CException& e) {
        script.clear();
        result = {1, FormatScriptError(&e)};
    }
    if (result.code != 0 && !result.text.empty())
        ShowScriptMessage(result.text);
    return result.code == 0 ? 1 : 0;
}

int GenerateSQLScriptFields(CDatabase& database, const char* name, std::string& fields)
{
    if (!MayGenerate(database, name))
        return 0;
    CatalogContextScope context(database, false);
    scripts::TErrState result;
    try {
        // For a kind other than table or view `fields` keeps its content and the result is still
        // 1.
        const eSqlTypeObjects kind = ObjectKindOfName(name);
        if (kind == eSqlTables) {
            CSQLRecColumns columns;
            columns.m_strObjectName = name;
            columns.m_strSchemaName = Schema;
            columns.OpenCatalog();
            std::string joined;
            // The separator goes before each name but the first, so a single column gives its bare
            // name.
            for (bool first = true; !columns.IsEOF(); columns.MoveNext(), first = false)
                joined += (first ? "" : ",\r\n") + columns.Text(0);
            fields = joined;
        } else if (kind == eSqlViews) {
            CSQLRecViewCountFields view;
            view.m_strObjectName = name;
            view.m_strSchemaName = Schema;
            view.OpenCatalog();
            std::string joined;
            // The names come from the description of the result's fields, so no row has to be
            // read.
            for (short i = 0; i < view.GetODBCFieldCount(); ++i) {
                CODBCFieldInfo info;
                view.GetODBCFieldInfo(i, info);
                joined += (i > 0 ? ",\r\n" : "") + info.m_strName;
            }
            fields = joined;
        }
    } catch (const CException& e) {
        result = {1, FormatScriptError(&e)};
    } catch (...) {
        result = {1, scripts::String(28006)};
    }
    if (result.code != 0) {
        fields.clear();
        ShowScriptMessage(result.text);
    }
    return result.code == 0 ? 1 : 0;
}
