// Installs the compatibility schema (schemas dbo, tsql and sys, the collation ci, the
// T-SQL functions and catalog views) into a PostgreSQL database.
#pragma once
#include <string>

class CDatabase;

namespace tsql {

// The folder of the schema's SQL files (an OS path ending with "/"): sql/tsql/ among the
// files shipped with the programs (folders::Kind::Resources). They are plain SQL, so psql
// can run them as well.
std::string CompatibilitySchemaFolder();

// Runs every file of the folder, in the order of their names, on the connection. Safe
// to run again on a database that has the schema. The connection's login must own the
// database. Raises CDBException on a database error or a missing file.
void InstallCompatibilitySchema(CDatabase& database);

}
