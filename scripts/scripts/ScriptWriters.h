// The writer of each object kind.
#pragma once
#include <scripts/ScriptTypes.h>

#include <memory>

class CSQLScript;

// The writer of one object's script (CSQLTable for tables) and of a whole unload
// (CSQLTableInsertScript for tables); null for eSqlNone.
std::unique_ptr<CSQLScript> MakeSingleObjectWriter(eSqlTypeObjects kind, bool includeCollation);
std::unique_ptr<CSQLScript> MakeUnloadWriter(eSqlTypeObjects kind, bool includeCollation);
