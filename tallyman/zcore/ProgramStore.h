// The store of Z programs: programs named by a specification ("name", or "table/text
// column/key column/key[/project column/project]"), their sources and codes read and
// written, runs from code, from a stored source and from a source text, compilations into
// a code table, the import cache, the column-type probe and the external constants.
#pragma once
#include <tallyman/ZCompiledCode.h>

#include <string>
#include <string_view>
#include <vector>

class TZExtConstTable;
class Z2VM;

struct ZProgramSpec
{
    std::string table;
    std::string column = "prog";
    std::string keyColumn = "name";
    std::string key;
    std::string projectColumn = "prjname";
    std::string project;
};

// Fills what the text gives (parts of at most 31 characters) over the defaults already
// in `spec`; the project is always emptied first.
void parseLongSpec(const std::string& text, ZProgramSpec& spec);

// A table or column name that may stand in a statement: a name, a schema-qualified name
// or a bracketed one. Names from specifications are checked before they enter SQL.
bool IsSqlName(std::string_view name);

// The source (at most limit - 2 characters): its length, -1 no such program, -2 too long.
int getZtext(const ZProgramSpec& spec, int limit, std::string& source,
             std::string& foundProject);
// The code: its length, -1 no such program, -2 too long, -11 no host loader.
int getZcode(const ZProgramSpec& spec, int limit, ZCompiledCode& code,
             std::string& foundProject);
// Stores a code, replacing the program's row, both in one piece of work: 0 stored (or
// the host's own table, where nothing is stored), -1 refused or failed with the old code
// kept.
int saveZcode(const ZProgramSpec& spec, const ZCompiledCode& code);
// The column's class (which 1) or the second column's (which 2) as TQuery::colType gives
// it; -455 (and 4) when the probe cannot run.
int columnType(int which, const std::string& table, const std::string& column,
               const std::string& second);
int checkLongColumn(const std::string& table, const std::string& column);

// A run's number, and the store's negative code when the program could not be had.
struct ZRunResult
{
    double value = 0;
    int storeCode = 0;
};
ZRunResult runCompiled(const std::string& spec, const std::vector<std::string>& arguments,
                       Z2VM* parent);
ZRunResult runSource(const std::string& spec, const std::vector<std::string>& arguments,
                     Z2VM* parent);
double runSourceText(const std::string& source, const std::vector<std::string>& arguments,
                     Z2VM* parent);
// Flags: 1 listing and code dump files, 2 report the code size and offer the listing,
// 4 store the code, 8 messages to the standard output. The error count; 1 when the
// source cannot be read.
double compileToDB(const std::string& sourceSpec, const std::string& targetSpec, int flags);

bool importCompiled(const std::string& module, ZCompiledCode& code);
void updateImportCache(const std::string& name, const std::string& project,
                       const ZCompiledCode& code);
void freeImportCache();
void loadExtConsts(TZExtConstTable& table);

namespace zstore {

// The import cache's entries, for tests.
int ImportCacheSize();

}
