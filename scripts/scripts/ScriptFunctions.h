// The script of one named object of the schema "dbo", or the columns of a table or view,
// on the caller's connection.
#pragma once
#include <scripts/ScriptTypes.h>

#include <string>

class CDatabase;

// The failure's message is the result's text; no box is shown.
[[nodiscard]] scripts::TErrState GetSqlScriptObject(CDatabase& database,
                                                    eSqlTypeObjects kind, const char* name,
                                                    std::string& script, bool omitCollation);
// Finds the name's kind and gives its script; non-zero on success. A failure is shown in
// a message box.
[[nodiscard]] int GenerateSQLScriptObject(CDatabase& database, const char* name,
                                          std::string& script, bool omitCollation);
// The column names of a table or view joined with ",\r\n"; non-zero on success.
[[nodiscard]] int GenerateSQLScriptFields(CDatabase& database, const char* name,
                                          std::string& fields);

// The steps the three share; they need an open catalog context.
eSqlTypeObjects ObjectKindOfName(const char* name);
scripts::TErrState BuildObjectScript(eSqlTypeObjects kind, const char* name,
                                     std::string& script, bool omitCollation);
