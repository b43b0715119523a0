// The writer contract, the all-objects loop, type texts, comment stripping, and the writers
// of modules, default objects, user types and schemas.
#include <scripts/CSQLScript.h>

#include <scripts/CSQLRecBase.h>
#include <scripts/CatalogContext.h>

#include "CatalogRows_p.h"
#include "ScriptText_p.h"
#include "WriterErrors_p.h"

#include <except/CException.h>
#include <text/CaseRules.h>
#include <text/Format.h>

namespace {

constexpr std::size_t AllObjectsReserve = 1048576;
constexpr std::size_t ModuleReserve = 16384;

const char* OnOff(std::int32_t flag)
{
    return flag != 0 ? "ON" : "OFF";
}

// "'[schema].[name]'"'s inside and "[schema].[name]", for a drop guard.
std::string DropGuard(const char* schema, const char* name, const char* type,
                      const char* statement)
{
    const std::string object = scripts::Bracketed(schema) + "." + scripts::Bracketed(name);
    return text::FillArguments("IF OBJECT_ID( '%s', '%s') IS NOT NULL \r\n%s %s \r\nGO\r\n",
                               {scripts::Quoted(object), type, statement, object});
}

// The columns of the module, user type and default queries as they are read.
constexpr std::string_view ModuleColumns = "TTTLL";
constexpr std::string_view UserTypeColumns = "TTTLLLLTT";

template <class Recordset>
scripts::CatalogRows ModuleRows(const scripts::CatalogCache* cache, const char* schema,
                                const char* name)
{
    return scripts::DetailRows(cache, 0, scripts::ObjectKey(schema, name), [&] {
        Recordset detail;
        return scripts::OpenDetailRows(detail, schema, name, ModuleColumns);
    });
}

template <class Recordset>
void PrefetchModules(scripts::CatalogCache& cache)
{
    Recordset all;
    cache.sets[0] = scripts::OpenAllDetailRows(all, ModuleColumns, 1, 0);
}

}

std::string CSQLObject::ScriptDependents(const char*, const char*)
{
    return {};
}

std::string CSQLObject::ScriptList(CSQLRecBase& list, short nameColumn, short schemaColumn,
                                   const std::function<void(scripts::CatalogCache&)>& prefetch)
{
    std::string out;
    out.reserve(AllObjectsReserve);
    scripts::CollectShowingErrors(out, [&] {
        if (prefetch) {
            auto cache = std::make_shared<scripts::CatalogCache>();
            prefetch(*cache);
            m_cache = std::move(cache);
        }
        list.SetDetail(0);
        list.OpenCatalog();
        while (!list.IsEOF()) {
            const std::string name = list.Text(nameColumn);
            const std::string schema = schemaColumn >= 0 ? list.Text(schemaColumn) : "";
            out += ScriptObject(schema.c_str(), name.c_str());
            list.MoveNext();
        }
    });
    m_cache.reset();
    return out;
}

std::string FormatSqlType(const SqlTypeDescription& type)
{
    const std::string name = scripts::Bracketed(type.typeName);
    if (type.userDefined)
        return name;
    const auto is = [&](const char* other) { return text::EqualNoCase(type.typeName, other); };
    if (is("varchar") || is("char") || is("nvarchar") || is("nchar") || is("binary") ||
        is("varbinary")) {
        std::string length;
        if (type.maxLength == -1)
            length = "max";
        else if (is("nvarchar") || is("nchar"))
            length = std::to_string(type.maxLength / 2);
        else
            length = std::to_string(type.maxLength);
        return name + "(" + length + ")";
    }
    if (is("numeric") || is("decimal"))
        return name + text::Format("(%d, %d)", type.precision, type.scale);
    if (is("float"))
        return name + text::Format("(%d)", type.precision);
    if (is("time") || is("datetimeoffset"))
        return name + text::Format("(%d)", type.scale);
    return name;
}

void StripSqlComments(const char* source, std::string& out)
{
    out.clear();
    if (source == nullptr)
        return;
    const std::string_view text(source);
    out.reserve(text.size() + 1);
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, 2, "/*") == 0) {
            int depth = 1;
            i += 2;
            while (i < text.size() && depth > 0) {
                if (text.compare(i, 2, "/*") == 0) {
                    ++depth;
                    i += 2;
                } else if (text.compare(i, 2, "*/") == 0) {
                    --depth;
                    i += 2;
                } else {
                    ++i;
                }
            }
            continue;
        }
        if (text.compare(i, 2, "--") == 0) {
            const std::size_t end = text.find_first_of("\r\n", i);
            if (end == std::string_view::npos)
                return;
            i = end + 1;
            if (i < text.size() && (text[i] == '\r' || text[i] == '\n'))
                ++i;
            continue;
        }
        out += text[i++];
    }
}

template <class Recordset>
std::string CSQL_Views_Procedures_Triggers_Functions<Recordset>::ScriptObject(const char* schema,
                                                                              const char* name)
{
    if (scripts::IsEmptyName(name))
        return {};
    const scripts::CatalogRows rows = ModuleRows<Recordset>(m_cache.get(), schema, name);
    if (rows.empty())
        return {};
    const scripts::CatalogRow& detail = rows.front();
    const std::string rowName = detail.Text(0);
    const std::string rowSchema = detail.Text(1);
    std::string out;
    out.reserve(ModuleReserve);
    out += text::FillArguments("SET QUOTED_IDENTIFIER %s\r\nSET ANSI_NULLS %s\r\nGO \r\n\r\n",
                               {OnOff(detail.Long(4)), OnOff(detail.Long(3))});
    out += GetDropScript(rowSchema.c_str(), rowName.c_str());
    out += "\r\n\r\n";
    out += detail.Text(2);
    out += "\r\nGO\r\n\r\n";
    return out;
}

template <class Recordset>
std::string CSQL_Views_Procedures_Triggers_Functions<Recordset>::ScriptAllObjects()
{
    Recordset list;
    return ScriptList(list, 0, 1, PrefetchModules<Recordset>) +
           "SET QUOTED_IDENTIFIER ON\r\nSET ANSI_NULLS ON\r\nGO\r\n";
}

template class CSQL_Views_Procedures_Triggers_Functions<CSQLRecViews>;
template class CSQL_Views_Procedures_Triggers_Functions<CSQLRecProcedures>;
template class CSQL_Views_Procedures_Triggers_Functions<CSQLRecTriggers>;
template class CSQL_Views_Procedures_Triggers_Functions<CSQLRecFunctions>;

std::string CSqlViews::GetDropScript(const char* schema, const char* name)
{
    return DropGuard(schema, name, "V", "DROP VIEW");
}

std::string CSqlProcedures::GetDropScript(const char* schema, const char* name)
{
    return DropGuard(schema, name, "P", "DROP PROCEDURE");
}

std::string CSqlFunctions::GetDropScript(const char* schema, const char* name)
{
    return DropGuard(schema, name, "FN", "DROP FUNCTION");
}

std::string CSqlTriggers::GetDropScript(const char*, const char*)
{
    return {};
}

template <class Recordset>
std::string CSQL_Defaults_Rules<Recordset>::ScriptObject(const char* schema, const char* name)
{
    if (scripts::IsEmptyName(name))
        return {};
    const scripts::CatalogRows rows = ModuleRows<Recordset>(m_cache.get(), schema, name);
    if (rows.empty())
        return {};
    const scripts::CatalogRow& detail = rows.front();
    std::string stripped;
    StripSqlComments(detail.Text(2).c_str(), stripped);
    text::Trim(stripped);
    // Inside EXEC('…') with its quotes doubled, a definition that holds quotes of either
    // kind stays one literal.
    return text::FillArguments("IF OBJECT_ID('%s', '%s') IS NULL \r\n\tEXEC('%s')\r\nGO\r\n\r\n",
                               {scripts::Quoted(scripts::Bracketed(name)),
                                Recordset::TypeCode, scripts::Quoted(stripped)});
}

template <class Recordset>
std::string CSQL_Defaults_Rules<Recordset>::ScriptAllObjects()
{
    Recordset list;
    return ScriptList(list, 0, 1, PrefetchModules<Recordset>);
}

template class CSQL_Defaults_Rules<CSQLRecDefaults>;

std::string CSQLDefaults::ScriptAllObjects()
{
    return "SET QUOTED_IDENTIFIER OFF \r\nGO \r\n\r\n" +
           CSQL_Defaults_Rules<CSQLRecDefaults>::ScriptAllObjects() +
           "\r\nSET QUOTED_IDENTIFIER ON \r\nGO \r\n";
}

std::string CSQLUserTypes::ScriptObject(const char* schema, const char* name)
{
    if (scripts::IsEmptyName(name))
        return {};
    const scripts::CatalogRows rows =
        scripts::DetailRows(m_cache.get(), 0, scripts::ObjectKey(schema, name), [&] {
            CSQLRecUserTypes detail;
            return scripts::OpenDetailRows(detail, schema, name, UserTypeColumns);
        });
    if (rows.empty())
        return {};
    const scripts::CatalogRow& detail = rows.front();
    const std::string typeName = detail.Text(0);
    const std::string typeSchema = detail.Text(1);
    const SqlTypeDescription base{detail.Text(2), detail.Long(3), detail.Long(4),
                                  detail.Long(5), false};
    const std::string bracketed =
        scripts::Bracketed(typeSchema) + "." + scripts::Bracketed(typeName);
    const std::string create =
        text::FillArguments("\tCREATE TYPE %s FROM %s %s NULL\r\n",
                            {bracketed, FormatSqlType(base), detail.Long(6) ? "" : "NOT"});
    std::string bind;
    const std::string defaultName = detail.Text(7);
    if (!defaultName.empty())
        bind = text::FillArguments(
            "\tEXEC sp_bindefault '%s', '%s' \r\n",
            {scripts::Quoted(scripts::Bracketed(typeSchema) + "." + scripts::Bracketed(defaultName)),
             scripts::Quoted(bracketed)});
    return text::FillArguments("IF NOT EXISTS (SELECT 1 FROM sys.types WHERE name = '%s' AND "
                               "schema_id = SCHEMA_ID('%s') ) \r\nBEGIN \r\n%s%sEND\r\nGO\r\n\r\n",
                               {scripts::Quoted(typeName), scripts::Quoted(typeSchema), create,
                                bind});
}

std::string CSQLUserTypes::ScriptAllObjects()
{
    CSQLRecUserTypes list;
    return ScriptList(list, 0, 1, [](scripts::CatalogCache& cache) {
        CSQLRecUserTypes all;
        cache.sets[0] = scripts::OpenAllDetailRows(all, UserTypeColumns, 1, 0);
    });
}

std::string CSQLSchemas::ScriptObject(const char*, const char* name)
{
    if (scripts::IsEmptyName(name))
        return {};
    return text::FillArguments("IF NOT EXISTS (SELECT 1 FROM sys.schemas WHERE name = '%s')"
                               "\r\n\tEXECUTE ('CREATE SCHEMA %s')\r\nGO\r\n\r\n",
                               {scripts::Quoted(name), scripts::Quoted(scripts::Bracketed(name))});
}

std::string CSQLSchemas::ScriptAllObjects()
{
    CSQLRecSchemas list;
    return ScriptList(list, 0, -1);
}
