// What the runtime's tests on the demo share.
#include "DemoStart.h"

#include <demo/DemoApplication.h>
#include <quordata/CDatabaseEx.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace demotest {

bool MakeDemo(std::string& message)
{
    CDatabaseEx database;
    if (!database.OpenEx(testsupport::TestConnectString().c_str())) {
        message = "the clone does not open";
        return false;
    }
    const bool made = demo::MakeDemoApplication(database, message) != demo::Outcome::Failed;
    database.Close();
    return made;
}

void WriteDataSource()
{
    const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
    testsupport::WriteFile(std::getenv("ODBCINI"),
                           "[QuorTest]\nDriver=PostgreSQL ANSI\nServername=" + server.socketFolder
                               + "\nPort=" + server.port + "\nDatabase="
                               + testsupport::TestDatabaseName() + "\n");
}

void PasswordOnDescriptor()
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string line = testsupport::TestDatabasePassword() + "\n";
    ASSERT_EQ(::write(ends[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
    ::close(ends[1]);
    ::setenv("QUOR_PASSWORD_FD", std::to_string(ends[0]).c_str(), 1);
}

std::string Outside(const std::string& sql)
{
    return testsupport::QueryOnServer(testsupport::TestDatabaseName(), sql);
}

std::vector<std::string> DemoArguments()
{
    return {"QuorHost", "-D:QuorTest", "-U:" + testsupport::TestDatabaseLogin(), "-M:DEMO"};
}

}
