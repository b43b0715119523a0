// The user's data source definitions of a windows test process, and system rights.
#include "TestDataSources.h"

#include <odbc/ConnectAttributes.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>

#include <cstdlib>

namespace testdata {

// Builds the data sources, the connect string and the rights for the tests from the fixture's
// server settings. The file goes to the path in ODBCINI, which must be set beforehand, and holds
// the QuorTest section that DataSourceConnectString names, so it has to be written before that
// string is used. Two of its sections share one location text and differ only in the trusted line.
void WriteTestDataSources()
{
    const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
    const std::string location = "Driver=PostgreSQL ANSI\nServername=" + server.socketFolder
                                 + "\nPort=" + server.port
                                 + "\nDatabase=" + testsupport::TestDatabaseName() + "\n";
    testsupport::WriteFile(std::getenv("ODBCINI"),
                           "[QuorTest]\n" + location + "\n[Trusted]\n" + location
                               + "Trusted_Connection=Yes\n\n[Elsewhere]\nDriver=MySQL\n");
}

std::string DataSourceConnectString()
{
    odbc::ConnectAttributes attributes;
    attributes.Set("DSN", "QuorTest");
    attributes.Set("UID", testsupport::TestDatabaseLogin());
    attributes.Set("PWD", testsupport::TestDatabasePassword());
    return attributes.ToString();
}

void GrantSystemFunction(const std::string& login, int function)
{
    const std::string quoted = "'" + login + "'";
    // The login is added only if it has no row yet; the second insert then joins it to the
    // matching permission, so a function number without a permission row grants nothing.
    testsupport::ExecuteOnServer(
        testsupport::TestDatabaseName(),
        "INSERT INTO dbo.xobjectuser (objectusername) SELECT " + quoted
            + " WHERE NOT EXISTS (SELECT 1 FROM dbo.xobjectuser WHERE objectusername = "
            + quoted + ");"
              "INSERT INTO dbo.xuser_permissions (id_objectuser, id_permission, objectname) "
              "SELECT u.id_objectuser, p.id_permission, '' FROM dbo.xobjectuser u, "
              "dbo.xpermissions p WHERE u.objectusername = " + quoted
            + " AND p.id_objecttype = 6 AND p.id_permissiontype = " + std::to_string(function));
}

}
