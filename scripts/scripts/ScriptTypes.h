// The object kinds the script generator writes, in the order a whole unload takes them,
// and the result record of its single-object functions.
#pragma once
#include <string>

enum eSqlTypeObjects : int {
    eSqlDefaults = 0,
    eSqlUserTypes = 1,
    eSqlTables = 2,
    eSqlPrimaryKeys = 3,
    eSqlForeignKeys = 4,
    eSqlFullText = 5,
    eSqlSchemas = 6,
    eSqlViews = 7,
    eSqlTriggers = 8,
    eSqlProcedures = 9,
    eSqlIndexes = 10,
    eSqlChecks = 11,
    eSqlFunctions = 12,
    eSqlNone = 13,
};

constexpr int SqlKindCount = 13;

namespace scripts {

// code 0 success, 1 failure with its message in text.
struct TErrState
{
    int code = 0;
    std::string text;
};

}
