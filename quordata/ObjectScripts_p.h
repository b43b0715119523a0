// The SQL texts the object tree puts on the clipboard for a table, view, procedure or
// function: ready-to-edit statements from the object's columns or parameters in the
// catalog, with placeholders "<name,type>" for the values.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CDatabase;

namespace quordata {

// A column or parameter as the catalog gives it.
struct ScriptColumn
{
    std::string name;
    std::string type;   // the type name with its size suffix
    int kind = 0;       // COLUMN_TYPE of a procedure's column
    int nullable = 0;   // NULLABLE
};

// The columns of a table or view, and the parameters (and result columns) of a routine, in
// the catalog's order; CDBException on a database error.
std::vector<ScriptColumn> TableColumns(CDatabase& database, const std::string& owner,
                                       const std::string& name);
std::vector<ScriptColumn> RoutineParameters(CDatabase& database, const std::string& owner,
                                            const std::string& name);

// `item` is the tree item's text, "owner.name". Each reads the catalog (CDBException on a
// database error) and gives false when there is nothing to put on the clipboard.
bool ScriptSelect(CDatabase& database, const std::string& item, std::string& text);
bool ScriptInsert(CDatabase& database, const std::string& item, std::string& text);
bool ScriptUpdate(CDatabase& database, const std::string& item, std::string& text);
bool ScriptDelete(CDatabase& database, const std::string& item, std::string& text);
// A call of a function (SELECT) or a procedure (a batch of declarations and EXEC; on
// PostgreSQL, where the batch cannot run, a CALL).
bool ScriptExecute(CDatabase& database, const std::string& item, bool function,
                   std::string& text);

// The batch that runs a procedure on SQL Server: a declaration of its return code and of
// each parameter, then the EXEC with its input, input-output and output parameters.
std::string ProcedureBatch(const std::string& procedure,
                           const std::vector<ScriptColumn>& parameters);

// A name as a search pattern of the catalog functions that take patterns (tables, columns,
// procedures and their owners): "_" and "%" escaped with the driver's escape, so that the
// name matches itself alone.
std::string CatalogPattern(CDatabase& database, const std::string& name);

// An owner and an object name as such patterns; no owner restricts nothing (null).
class CatalogPatterns
{
public:
    CatalogPatterns(CDatabase& database, const std::string& owner, const std::string& object)
        : m_owner(CatalogPattern(database, owner)), m_object(CatalogPattern(database, object)),
          m_hasOwner(!owner.empty())
    {
    }
    const char* Owner() const { return m_hasOwner ? m_owner.c_str() : nullptr; }
    const char* Object() const { return m_object.c_str(); }

private:
    std::string m_owner;
    std::string m_object;
    bool m_hasOwner;
};

// An item's text split at its first "." into owner and name (no ".": no owner).
void SplitItemText(const std::string& item, std::string& owner, std::string& name);
// "(" + precision + ")" for the SQL types that have a length, else empty.
std::string SizeSuffix(int dataType, std::int32_t precision);

}
