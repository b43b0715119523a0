// The writers of tables and what hangs on them: CREATE TABLE, the rows of
// [dbo].[quor_TableScripts], primary and foreign keys, checks, indexes and full text.
#include <scripts/CSQLScript.h>

#include <scripts/CSQLRecBase.h>
#include <scripts/CatalogContext.h>

#include "CatalogRows_p.h"
#include "ScriptText_p.h"
#include "WriterErrors_p.h"

#include <except/CException.h>
#include <text/CaseRules.h>
#include <text/Format.h>

#include <optional>
#include <vector>

namespace {

std::string Join(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += separator;
        out += parts[i];
    }
    return out;
}

std::string TableName(std::string_view schema, std::string_view name)
{
    return scripts::Bracketed(schema) + "." + scripts::Bracketed(name);
}

// The columns of the catalog queries as they are read; those of all objects add the
// columns of the object last.
constexpr std::string_view TableColumns = "TTLLLLLLLLLLTTTT";
constexpr std::string_view AllTableColumns = "TTLLLLLLLLLLTTTTL";
constexpr std::string_view PrimaryKeyColumns = "TTLTLLL";
constexpr std::string_view ForeignKeyColumns = "TTLTLTLLLTL";
constexpr std::string_view CheckColumns = "TTTTT";
constexpr std::string_view AllCheckColumns = "TTTTTL";

// The sets of the writers' caches.
constexpr int DetailSet = 0;
constexpr int ColumnSet = 1;

std::string IdKey(std::int32_t objectId, std::int32_t indexId)
{
    return scripts::Key(std::to_string(objectId), std::to_string(indexId));
}

// Every table by its id: its name, id and schema. The all-objects queries take their
// tables' names from here, as OBJECT_NAME or a join of two views reads the objects again
// for every row.
scripts::RowsByKey TablesById()
{
    CSQLRecTables tables;
    return scripts::OpenRowsByKey(
        tables, "TLT", [](const scripts::CatalogRow& row) { return std::to_string(row.Long(1)); });
}

const scripts::CatalogRow* FindTable(const scripts::RowsByKey& tables, std::int32_t id)
{
    return scripts::FirstRow(tables, std::to_string(id));
}

// The rows of a query by the id of their table (column 0) and a name (column 1).
template <class Recordset>
scripts::RowsByKey RowsByTableAndName(std::string_view types)
{
    Recordset recordset;
    recordset.SetDetail(CSQLRecBase::AllObjects);
    return scripts::OpenRowsByKey(recordset, types, [](const scripts::CatalogRow& row) {
        return scripts::Key(std::to_string(row.Long(0)), row.Text(1));
    });
}

// The columns of every table, with their identity and computed values.
void PrefetchTableColumns(scripts::CatalogCache& cache)
{
    const scripts::RowsByKey tables = TablesById();
    const scripts::RowsByKey identities = RowsByTableAndName<CSQLRecIdentityColumns>("LTLL");
    const scripts::RowsByKey computed = RowsByTableAndName<CSQLRecComputedColumns>("LTLT");
    CSQLRecColumns all;
    all.SetDetail(CSQLRecBase::AllObjects);
    cache.sets[DetailSet] = scripts::OpenRowsByKey(
        all, AllTableColumns, [&](scripts::CatalogRow& row) -> std::optional<std::string> {
            const scripts::CatalogRow* table = FindTable(tables, row.Long(16));
            if (table == nullptr)
                return std::nullopt;
            const std::string column = scripts::Key(std::to_string(row.Long(16)), row.Text(0));
            const scripts::CatalogRow* identity = scripts::FirstRow(identities, column);
            if (row.Long(6) != 0 && identity != nullptr) {
                row.longs[7] = identity->Long(2);
                row.longs[8] = identity->Long(3);
            }
            const scripts::CatalogRow* expression = scripts::FirstRow(computed, column);
            if (row.Long(10) != 0 && expression != nullptr) {
                row.longs[11] = expression->Long(2);
                row.texts[12] = expression->Text(3);
            }
            return scripts::Key(table->Text(2), table->Text(0));
        });
}

// The key columns of every index, by object and index.
void PrefetchIndexColumns(scripts::CatalogCache& cache)
{
    CSQLRecIndexColumns columns;
    columns.SetDetail(CSQLRecBase::AllObjects);
    cache.sets[ColumnSet] =
        scripts::OpenRowsByKey(columns, "TLL", [](const scripts::CatalogRow& row) {
            return IdKey(row.Long(1), row.Long(2));
        });
}

// The key columns of an index, each as `prefix`[column].
std::vector<std::string> IndexColumns(const scripts::CatalogCache* cache, std::int32_t objectId,
                                      std::int32_t indexId, std::string_view prefix)
{
    const scripts::CatalogRows rows =
        scripts::DetailRows(cache, ColumnSet, IdKey(objectId, indexId), [&] {
            CSQLRecIndexColumns columns;
            columns.m_nObjectId = objectId;
            columns.m_nIndexId = indexId;
            return scripts::OpenRows(columns, "T");
        });
    std::vector<std::string> out;
    for (const scripts::CatalogRow& column : rows)
        out.push_back(std::string(prefix) + scripts::Bracketed(column.Text(0)));
    return out;
}

const char* ReferentialAction(std::int32_t code)
{
    switch (code) {
    case 0:
        return " NO ACTION";
    case 1:
        return " CASCADE";
    case 2:
        return " SET NULL";
    case 3:
        return " SET DEFAULT";
    default:
        return "";
    }
}

}

std::string CSQLTable::GetCreateTable(const char* schema, const char* name)
{
    if (scripts::IsEmptyName(name))
        return {};
    const scripts::CatalogRows rows =
        scripts::DetailRows(m_cache.get(), DetailSet, scripts::ObjectKey(schema, name), [&] {
            CSQLRecColumns columns;
            columns.m_strObjectName = name;
            columns.m_strSchemaName = schema != nullptr ? schema : "";
            return scripts::OpenRows(columns, TableColumns);
        });
    std::vector<std::string> definitions;
    for (const scripts::CatalogRow& columns : rows) {
        const std::string column = scripts::Bracketed(columns.Text(0));
        if (columns.Long(10) != 0) {
            // The definition stands as the catalog keeps it: quotes are doubled only where
            // the whole statement goes inside a literal.
            const bool persisted = columns.Long(11) != 0;
            definitions.push_back(text::FillArguments(
                "\t%s AS %s %s %s",
                {column, columns.Text(12), persisted ? "PERSISTED" : "",
                 persisted ? (columns.Long(9) ? "NULL" : "NOT NULL") : ""}));
            continue;
        }
        std::string type = FormatSqlType({columns.Text(1), columns.Long(3), columns.Long(4),
                                          columns.Long(5), columns.Long(2) == 1});
        const std::string collation = columns.Text(13);
        if (m_bIncludeCollation && !collation.empty())
            type += " COLLATE " + collation + " ";
        const std::string identity =
            columns.Long(6) != 0
                ? text::Format(" IDENTITY(%d, %d)", columns.Long(7), columns.Long(8))
                : std::string();
        definitions.push_back(text::FillArguments(
            "\t%s %s%s%s NULL", {column, type, identity, columns.Long(9) ? "" : " NOT"}));
    }
    if (definitions.empty())
        return {};
    return text::FillArguments("CREATE TABLE %s (\r\n %s )",
                               {TableName(schema != nullptr ? schema : "", name),
                                Join(definitions, ",\r\n")});
}

std::string CSQLTable::ScriptObject(const char* schema, const char* name)
{
    if (scripts::IsEmptyName(name))
        return {};
    return "\r\n" + GetCreateTable(schema, name) + "\r\nGO ";
}

std::string CSQLTable::ScriptAllObjects()
{
    CSQLRecTables list;
    return ScriptList(list, 0, 2, PrefetchTableColumns);
}

std::string CSQLTableInsertScript::ScriptObject(const char* schema, const char* name)
{
    if (scripts::IsEmptyName(name))
        return {};
    std::string create = GetCreateTable(schema, name);
    for (std::size_t at; (at = create.find("\r\n")) != std::string::npos;)
        create.erase(at, 2);
    return text::FillArguments("INSERT INTO [dbo].[quor_TableScripts] ([NameSchema], "
                               "[NameTable], [Script]) VALUES ('%s', '%s', '%s')\r\n",
                               {scripts::Quoted(schema != nullptr ? schema : ""),
                                scripts::Quoted(name), scripts::Quoted(create)});
}

std::string CSQLTableInsertScript::ScriptAllObjects()
{
    return "SET NOCOUNT ON\r\nGO\r\n\r\n" + CSQLTable::ScriptAllObjects() +
           "\r\nSET NOCOUNT OFF\r\nGO\r\n";
}

std::string CSQLPKeys::ScriptObject(const char* schema, const char* name)
{
    if (scripts::IsEmptyName(name))
        return {};
    const scripts::CatalogRows keys =
        scripts::DetailRows(m_cache.get(), DetailSet, scripts::ObjectKey(schema, name), [&] {
            CSQLRecPKeys detail;
            return scripts::OpenDetailRows(detail, schema, name, PrimaryKeyColumns);
        });
    if (keys.empty())
        return {};
    const scripts::CatalogRow& key = keys.front();
    const std::vector<std::string> columns =
        IndexColumns(m_cache.get(), key.Long(2), key.Long(4), "\t\t");
    const std::int32_t fillFactor = key.Long(5);
    const std::string fill =
        fillFactor != 0 ? text::Format("WITH  FILLFACTOR = %d ", fillFactor) : std::string();
    const std::string keySchema = scripts::IsEmptyName(schema) ? std::string("dbo") : std::string(schema);
    return text::FillArguments("ALTER TABLE %s ADD \r\n\tPRIMARY KEY %sCLUSTERED \r\n\t( \r\n%s "
                               "\r\n\t) %s \r\nGO \r\n\r\n",
                               {TableName(keySchema, key.Text(3)), key.Long(6) ? "" : "NON",
                                Join(columns, ",\r\n"), fill});
}

std::string CSQLPKeys::ScriptAllObjects()
{
    CSQLRecPKeys list;
    return ScriptList(list, 0, 1, [](scripts::CatalogCache& cache) {
        const scripts::RowsByKey tables = TablesById();
        const scripts::RowsByKey properties = RowsByTableAndName<CSQLRecIndexes>("LTLL");
        CSQLRecPKeys all;
        all.SetDetail(CSQLRecBase::AllObjects);
        cache.sets[DetailSet] =
            scripts::OpenRowsByKey(all, PrimaryKeyColumns, [&](scripts::CatalogRow& row) {
                if (const scripts::CatalogRow* table = FindTable(tables, row.Long(2)))
                    row.texts[3] = table->Text(0);
                const std::string index = scripts::Key(std::to_string(row.Long(2)), row.Text(0));
                if (const scripts::CatalogRow* property = scripts::FirstRow(properties, index)) {
                    row.longs[5] = property->Long(2);
                    row.longs[6] = property->Long(3);
                }
                return scripts::Key(row.Text(1), row.Text(0));
            });
        PrefetchIndexColumns(cache);
    });
}

std::string CSQLForeignKeys::ScriptObject(const char* schema, const char* name)
{
    if (scripts::IsEmptyName(name))
        return {};
    const scripts::CatalogRows rows =
        scripts::DetailRows(m_cache.get(), DetailSet, scripts::ObjectKey(schema, name), [&] {
            CSQLRecForeignKeys detail;
            return scripts::OpenDetailRows(detail, schema, name, ForeignKeyColumns);
        });
    std::string clauses;
    std::string keysSchema;
    bool first = true;
    for (const scripts::CatalogRow& keys : rows) {
        keysSchema = keys.Text(1);
        const scripts::CatalogRows pairs =
            scripts::DetailRows(m_cache.get(), ColumnSet, std::to_string(keys.Long(10)), [&] {
                CSQLRecForeignKeyColumnsParent columns;
                columns.m_strObjectName = keys.Text(0);
                columns.m_strSchemaName = keysSchema;
                return scripts::OpenRows(columns, "TT");
            });
        std::vector<std::string> referencing;
        std::vector<std::string> referenced;
        for (const scripts::CatalogRow& pair : pairs) {
            referencing.push_back("\t\t" + scripts::Bracketed(pair.Text(0)));
            referenced.push_back("\t\t" + scripts::Bracketed(pair.Text(1)));
        }
        const std::int32_t deleteAction = keys.Long(8);
        const std::int32_t updateAction = keys.Long(7);
        const std::string onDelete =
            deleteAction > 0 ? std::string(" ON DELETE ") + ReferentialAction(deleteAction) : "";
        const std::string onUpdate =
            updateAction > 0 ? std::string(" ON UPDATE ") + ReferentialAction(updateAction) : "";
        if (!first)
            clauses += "\t,\r\n";
        first = false;
        clauses += text::FillArguments(
            "\tFOREIGN KEY \r\n\t( \r\n%s \r\n\t) REFERENCES %s \r\n\t( \r\n%s \r\n\t) %s %s\r\n",
            {Join(referencing, ",\r\n"), TableName(keys.Text(9), keys.Text(5)),
             Join(referenced, ",\r\n"), onDelete, onUpdate});
    }
    if (clauses.empty())
        return {};
    return text::FillArguments("ALTER TABLE %s ADD \r\n %sGO \r\n\r\n",
                               {TableName(keysSchema, name), clauses});
}

std::string CSQLForeignKeys::ScriptAllObjects()
{
    CSQLRecForeignKeysTables list;
    return ScriptList(list, 0, 1, [](scripts::CatalogCache& cache) {
        const scripts::RowsByKey tables = TablesById();
        CSQLRecForeignKeys all;
        all.SetDetail(CSQLRecBase::AllObjects);
        cache.sets[DetailSet] = scripts::OpenRowsByKey(
            all, ForeignKeyColumns, [&](scripts::CatalogRow& row) -> std::optional<std::string> {
                const scripts::CatalogRow* parent = FindTable(tables, row.Long(2));
                if (parent == nullptr)
                    return std::nullopt;
                row.texts[3] = parent->Text(0);
                if (const scripts::CatalogRow* referenced = FindTable(tables, row.Long(4))) {
                    row.texts[5] = referenced->Text(0);
                    row.texts[9] = referenced->Text(2);
                }
                return scripts::Key(parent->Text(2), parent->Text(0));
            });
        CSQLRecForeignKeyColumnsParent columns;
        columns.SetDetail(CSQLRecBase::AllObjects);
        cache.sets[ColumnSet] =
            scripts::OpenRowsByKey(columns, "TTL", [](const scripts::CatalogRow& row) {
                return std::to_string(row.Long(2));
            });
    });
}

std::string CSQLChecks::ScriptObject(const char* schema, const char* name)
{
    if (scripts::IsEmptyName(name))
        return {};
    const scripts::CatalogRows rows =
        scripts::DetailRows(m_cache.get(), DetailSet, scripts::ObjectKey(schema, name), [&] {
            CSQLRecChecks detail;
            return scripts::OpenDetailRows(detail, schema, name, CheckColumns);
        });
    if (rows.empty())
        return {};
    const scripts::CatalogRow& check = rows.front();
    return text::FillArguments("ALTER TABLE %s WITH NOCHECK ADD CHECK %s \r\nGO\r\n\r\n",
                               {TableName(check.Text(3), check.Text(2)), check.Text(4)});
}

std::string CSQLChecks::ScriptAllObjects()
{
    CSQLRecChecks list;
    return ScriptList(list, 0, 1, [](scripts::CatalogCache& cache) {
        const scripts::RowsByKey tables = TablesById();
        CSQLRecChecks all;
        all.SetDetail(CSQLRecBase::AllObjects);
        cache.sets[DetailSet] =
            scripts::OpenRowsByKey(all, AllCheckColumns, [&](scripts::CatalogRow& row) {
                if (const scripts::CatalogRow* table = FindTable(tables, row.Long(5))) {
                    row.texts[2] = table->Text(0);
                    row.texts[3] = table->Text(2);
                }
                return scripts::Key(row.Text(1), row.Text(0));
            });
    });
}

std::string CSQLIndexes::ScriptObject(const char*, const char*)
{
    return {};
}

std::string CSQLIndexes::ScriptAllObjects()
{
    std::string out;
    scripts::CollectShowingErrors(out, [&] {
        scripts::CatalogCache cache;
        PrefetchIndexColumns(cache);
        const scripts::RowsByKey tables = TablesById();
        CSQLRecIndexes indexes;
        const scripts::CatalogRows rows = scripts::OpenRows(indexes, "TLLLTLTL");
        for (const scripts::CatalogRow& index : rows) {
            const scripts::CatalogRow* table = FindTable(tables, index.Long(2));
            if (table == nullptr)
                continue;
            const scripts::CatalogRow& tableRow = *table;
            const std::vector<std::string> columns =
                IndexColumns(&cache, index.Long(2), index.Long(1), "");
            const std::int32_t fillFactor = index.Long(7);
            const std::string fill = fillFactor != 0
                                         ? text::Format(" WITH  FILLFACTOR = %d ", fillFactor)
                                         : std::string();
            out += text::FillArguments(
                "CREATE %s %s INDEX %s ON %s(%s) %sON %s\r\nGO \r\n\r\n",
                {index.Long(5) ? "UNIQUE" : "", index.Long(3) == 1 ? index.Text(4) : "",
                 scripts::Bracketed(index.Text(0)), TableName(tableRow.Text(2), tableRow.Text(0)),
                 Join(columns, ", "), fill, scripts::Bracketed(index.Text(6))});
        }
    });
    return out;
}

std::string CSQLFullText::ScriptObject(const char*, const char*)
{
    return {};
}

std::string CSQLFullText::ScriptAllObjects()
{
    std::string out =
        "IF (SELECT SERVERPROPERTY ( 'IsFullTextInstalled' ) ) = 1\r\nBEGIN\r\nIF (SELECT "
        "DATABASEPROPERTY(DB_NAME(), N'IsFullTextEnabled')) <> 1 \r\n\texec "
        "sp_fulltext_database N'enable' \r\n\r\n";
    scripts::CollectShowingErrors(out, [&] {
        {
            CSQLRecFullTextCatalogIndexes indexes;
            indexes.OpenCatalog();
            for (; !indexes.IsEOF(); indexes.MoveNext()) {
                const std::string schema = indexes.Text(2);
                const std::string table = indexes.Text(1);
                out += text::FillArguments(
                    "IF( EXISTS( SELECT 1 FROM sys.fulltext_indexes FI INNER JOIN sys.tables T "
                    "ON FI.object_id = T.object_id WHERE T.schema_id = SCHEMA_ID('%s') AND "
                    "T.name = '%s' ) )\r\n\tDROP FULLTEXT INDEX ON %s\r\n\r\n",
                    {scripts::Quoted(schema), scripts::Quoted(table), TableName(schema, table)});
            }
        }
        {
            CSQLRecFullTextCatalogs catalogs;
            catalogs.OpenCatalog();
            for (; !catalogs.IsEOF(); catalogs.MoveNext()) {
                const std::string name = catalogs.Text(0);
                const std::string fileGroup = catalogs.Text(3);
                const std::string onFileGroup =
                    !fileGroup.empty() && !text::EqualNoCase(fileGroup, "PRIMARY")
                        ? "ON FILEGROUP " + scripts::Bracketed(fileGroup)
                        : std::string();
                out += text::FillArguments(
                    "IF( EXISTS( SELECT 1 FROM sys.fulltext_catalogs WHERE name = '%s') )\r\n\t"
                    "DROP FULLTEXT CATALOG %s;\r\nCREATE FULLTEXT CATALOG %s %s WITH "
                    "ACCENT_SENSITIVITY = %s %s;\r\n\r\n",
                    {scripts::Quoted(name), scripts::Bracketed(name), scripts::Bracketed(name),
                     onFileGroup, catalogs.Long(2) ? "ON" : "OFF",
                     catalogs.Long(1) ? "AS DEFAULT" : ""});
            }
        }
        CSQLRecFullTextCatalogIndexes indexes;
        indexes.OpenCatalog();
        for (; !indexes.IsEOF(); indexes.MoveNext()) {
            CSQLRecFullTextCatalogIndexColumns columns;
            columns.m_nObjectId = indexes.Long(0);
            columns.OpenCatalog();
            std::string list;
            for (bool first = true; !columns.IsEOF(); first = false) {
                if (first)
                    list += "(\r\n";
                list += "\t" + scripts::Bracketed(columns.Text(0));
                const std::string typeColumn = columns.Text(1);
                if (!typeColumn.empty())
                    list += " TYPE COLUMN " + typeColumn;
                list += " LANGUAGE " + columns.Text(2);
                columns.MoveNext();
                list += columns.IsEOF() ? "\r\n)\r\n" : ",\r\n ";
            }
            out += text::FillArguments(
                "CREATE FULLTEXT INDEX ON %s\r\n%sKEY INDEX %s ON %s WITH CHANGE_TRACKING %s "
                "%s;\r\n\r\n",
                {TableName(indexes.Text(2), indexes.Text(1)), list,
                 scripts::Bracketed(indexes.Text(3)), scripts::Bracketed(indexes.Text(4)),
                 indexes.Text(5), indexes.Long(6) ? "" : ", NO POPULATION"});
        }
    });
    return out + "END";
}
