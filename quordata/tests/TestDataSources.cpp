// The user's data source definitions of a windows test process.
#include "TestDataSources.h"

#include <odbc/ConnectAttributes.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>

#include <cstdlib>

namespace testdata {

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

}
