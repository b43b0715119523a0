// Catalog rows read whole, grouped by object for the all-objects runs.
#include "CatalogRows_p.h"

#include <scripts/CSQLRecBase.h>

namespace scripts {

// Reads recordsets whole into plain rows and groups them by a text key, so that later lookups need
// no further query. ReadRow turns the current record into a row, OpenRows collects such rows in a
// list and OpenRowsByKey in a map. DetailRows then serves one object from a cached map or runs its
// single query. Column numbers out of range read as an empty text or zero.
std::string CatalogRow::Text(short column) const
{
    return column >= 0 && static_cast<std::size_t>(column) < texts.size() ? texts[column]
                                                                          : std::string();
}

std::int32_t CatalogRow::Long(short column) const
{
    return column >= 0 && static_cast<std::size_t>(column) < longs.size() ? longs[column] : 0;
}

namespace {

// Both vectors get a place for each column, so one index serves either: with types "TL", column 1
// has its number in longs and an empty string in texts. A letter other than 'L' is read as text.
CatalogRow ReadRow(CSQLRecBase& recordset, std::string_view types)
{
    CatalogRow row;
    row.texts.resize(types.size());
    row.longs.resize(types.size(), 0);
    for (std::size_t column = 0; column < types.size(); ++column) {
        const short index = static_cast<short>(column);
        if (types[column] == 'L')
            row.longs[column] = recordset.Long(index);
        else
            row.texts[column] = recordset.Text(index);
    }
    return row;
}

}

CatalogRows OpenRows(CSQLRecBase& recordset, std::string_view types)
{
    recordset.OpenCatalog();
    CatalogRows rows;
    for (; !recordset.IsEOF(); recordset.MoveNext())
        rows.push_back(ReadRow(recordset, types));
    return rows;
}

CatalogRows OpenDetailRows(CSQLRecBase& recordset, const char* schema, const char* name,
                           std::string_view types)
{
    recordset.SetDetail(1);
    recordset.m_strObjectName = name != nullptr ? name : "";
    recordset.m_strSchemaName = schema != nullptr ? schema : "";
    return OpenRows(recordset, types);
}

// The key uses the schema as it was read, without the "dbo" default that ObjectKey applies to an
// empty one.
RowsByKey OpenAllDetailRows(CSQLRecBase& recordset, std::string_view types, short schemaColumn,
                            short nameColumn)
{
    recordset.SetDetail(CSQLRecBase::AllObjects);
    return OpenRowsByKey(recordset, types, [&](const CatalogRow& row) {
        return Key(row.Text(schemaColumn), row.Text(nameColumn));
    });
}

// The pointer refers into the map, so it holds only while the map lives and that group is
// unchanged.
const CatalogRow* FirstRow(const RowsByKey& rows, const std::string& key)
{
    const auto found = rows.find(key);
    return found != rows.end() && !found->second.empty() ? &found->second.front() : nullptr;
}

std::string ObjectKey(const char* schema, const char* name)
{
    return Key(schema != nullptr && *schema != '\0' ? schema : "dbo", name != nullptr ? name : "");
}

// The null character keeps the parts distinct: "ab" with "c" and "a" with "bc" would otherwise
// both give "abc".
std::string Key(std::string_view first, std::string_view second)
{
    std::string key(first);
    key += '\0';
    key += second;
    return key;
}

RowsByKey OpenRowsByKey(CSQLRecBase& recordset, std::string_view types,
                        const std::function<std::optional<std::string>(CatalogRow&)>& key)
{
    recordset.OpenCatalog();
    RowsByKey groups;
    for (; !recordset.IsEOF(); recordset.MoveNext()) {
        CatalogRow row = ReadRow(recordset, types);
        // The key is computed before the row is moved, so changes the callback makes to the row
        // are stored with it.
        if (const std::optional<std::string> group = key(row))
            groups[*group].push_back(std::move(row));
    }
    return groups;
}

CatalogRows DetailRows(const CatalogCache* cache, int set, const std::string& key,
                       const std::function<CatalogRows()>& read)
{
    if (cache != nullptr) {
        const auto found = cache->sets.find(set);
        if (found != cache->sets.end()) {
            // A cached set counts as complete: a key missing from it means an object without rows,
            // and no query is made.
            const auto rows = found->second.find(key);
            return rows != found->second.end() ? rows->second : CatalogRows();
        }
    }
    return read();
}

}
