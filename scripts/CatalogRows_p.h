// Catalog rows read whole, and the rows of all objects of a kind read in one query for an
// all-objects run: planning the catalog views costs more than reading them, so a run over
// many objects asks once per kind instead of once per object.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CSQLRecBase;

namespace scripts {

// One row: each column as the text or the number it was read as.
class CatalogRow
{
public:
    std::string Text(short column) const;
    std::int32_t Long(short column) const;

    std::vector<std::string> texts;
    std::vector<std::int32_t> longs;
};
using CatalogRows = std::vector<CatalogRow>;

// Opens the recordset and reads all its rows; `types` gives each column's reading, 'T' a
// text and 'L' a number, in column order.
CatalogRows OpenRows(CSQLRecBase& recordset, std::string_view types);

// The rows of one kind's objects, by the key of each object.
using RowsByKey = std::map<std::string, CatalogRows>;

// Opens the recordset in detail mode for the object and reads all its rows.
CatalogRows OpenDetailRows(CSQLRecBase& recordset, const char* schema, const char* name,
                           std::string_view types);

// Opens the recordset for the detail rows of all objects and groups them, in their order, by
// the schema and name the columns given hold.
RowsByKey OpenAllDetailRows(CSQLRecBase& recordset, std::string_view types, short schemaColumn,
                            short nameColumn);

// A key of two parts (schema and name, object and index).
std::string Key(std::string_view first, std::string_view second);

// Opens the recordset and groups its rows, in their order, by the key `key` gives; `key` may
// complete the row first, and leaves it out by giving no key.
RowsByKey OpenRowsByKey(CSQLRecBase& recordset, std::string_view types,
                        const std::function<std::optional<std::string>(CatalogRow&)>& key);

// The batch reads of a writer's all-objects run, by set.
struct CatalogCache
{
    std::map<int, RowsByKey> sets;
};

// The first row of the key, or nullptr.
const CatalogRow* FirstRow(const RowsByKey& rows, const std::string& key);

// The key of an object's schema and name, the schema "dbo" when none is given.
std::string ObjectKey(const char* schema, const char* name);

// The rows of one object: those of `set` in the cache when there is one, else what `read`
// gives (a query of that object alone).
CatalogRows DetailRows(const CatalogCache* cache, int set, const std::string& key,
                       const std::function<CatalogRows()>& read);

}
