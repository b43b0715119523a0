// The writers by kind, for a single object and for a whole unload.
#include <scripts/ScriptWriters.h>

#include <scripts/CSQLScript.h>

namespace {

// Both public functions share one switch and differ only in the table writer they hand to it:
// CSQLTable scripts the table itself, CSQLTableInsertScript the rows that store such scripts. They
// set the collation flag before the call, because the CSQLScript pointer they return no longer
// gives access to it. For another kind the table writer is destroyed unused. eSqlNone gives
// nullptr, so a caller has to rule it out before using the result.
std::unique_ptr<CSQLScript> MakeWriter(eSqlTypeObjects kind, std::unique_ptr<CSQLTable> table)
{
    switch (kind) {
    case eSqlDefaults:
        return std::make_unique<CSQLDefaults>();
    case eSqlUserTypes:
        return std::make_unique<CSQLUserTypes>();
    case eSqlTables:
        return table;
    case eSqlPrimaryKeys:
        return std::make_unique<CSQLPKeys>();
    case eSqlForeignKeys:
        return std::make_unique<CSQLForeignKeys>();
    case eSqlFullText:
        return std::make_unique<CSQLFullText>();
    case eSqlSchemas:
        return std::make_unique<CSQLSchemas>();
    case eSqlViews:
        return std::make_unique<CSqlViews>();
    case eSqlTriggers:
        return std::make_unique<CSqlTriggers>();
    case eSqlProcedures:
        return std::make_unique<CSqlProcedures>();
    case eSqlIndexes:
        return std::make_unique<CSQLIndexes>();
    case eSqlChecks:
        return std::make_unique<CSQLChecks>();
    case eSqlFunctions:
        return std::make_unique<CSqlFunctions>();
    // Without a default label, a compiler that checks switches over enums can report a kind left
    // out.
    case eSqlNone:
        break;
    }
    return nullptr;
}

}

std::unique_ptr<CSQLScript> MakeSingleObjectWriter(eSqlTypeObjects kind, bool includeCollation)
{
    auto table = std::make_unique<CSQLTable>();
    table->m_bIncludeCollation = includeCollation;
    return MakeWriter(kind, std::move(table));
}

std::unique_ptr<CSQLScript> MakeUnloadWriter(eSqlTypeObjects kind, bool includeCollation)
{
    auto table = std::make_unique<CSQLTableInsertScript>();
    table->m_bIncludeCollation = includeCollation;
    return MakeWriter(kind, std::move(table));
}
