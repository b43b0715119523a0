// The fixture of the built-ins' database tests.
#include "BuiltinsDatabase.h"

#include "HostDatabase.h"

#include <tallyman/TallymanExports.h>

#include <quordata/FatalDBError.h>
#include <waypoint/ProfilePaths.h>

#include <testing/Launches.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>

namespace ztest {
namespace {

int RunSql(const char* text)
{
    HostConnection().ExecuteSQL(text);
    return 0;
}

int ParamInt(int field, std::int32_t& value)
{
    // Boxes and the SQL layer's errors reach the host as debug lines; plain lines stay out.
    // The period is May 2024.
    value = field == 23 ? 0x30 : field == 3 ? 24 : field == 4 ? 5 : 0;
    return 0;
}

int LoadCode(const char* name, std::vector<std::uint8_t>& code, std::string* project)
{
    const auto found = g_host.codes.find(name);
    if (found == g_host.codes.end())
        return -1;
    code = found->second;
    if (project != nullptr)
        *project = ".";
    return 0;
}

int DebugLine(const char* text)
{
    g_host.lines.emplace_back(text);
    return 0;
}

int Preview(const char* text, int)
{
    g_host.preview.emplace_back(text);
    return 0;
}

}

Host g_host;

namespace {

CDatabaseEx& TheConnection()
{
    static CDatabaseEx* connection = new CDatabaseEx;
    return *connection;
}

// Run whole, each case has a database of its own: the host closes its connection before
// the first case's database goes, and the next case opens it again on its own.
void CloseHostConnection()
{
    TheConnection().Close();
}

const bool ConnectionReset = testsupport::AddTestReset(CloseHostConnection);
// InitWaypoint appends to the process's search list: each case starts without one.
const bool WaypointReset = testsupport::AddTestReset(waypoint::ResetProcessState);
// A lost link is reported once per process and every handler raises after it: each case
// starts before any.
const bool LostLinkReset = testsupport::AddTestReset(quordata::ResetLostLinkReport);

}

CDatabaseEx& HostConnection()
{
    CDatabaseEx& connection = TheConnection();
    if (!connection.IsOpen())
        connection.OpenEx(testsupport::TestConnectString("QuorBuiltinsTest").c_str());
    return connection;
}

void BuiltinsDatabase::SetUp()
{
    ASSERT_EQ(InitWaypoint(nullptr, nullptr), 1);
    CDatabaseEx& db = HostConnection();
    ASSERT_TRUE(db.IsOpen());
    zhosttest::InstallApplicationObjects(db);
    db.ExecuteSQL(
        "DROP TABLE IF EXISTS dbo.zb_rows, dbo.zb_long;"
        "CREATE TABLE dbo.zb_rows (id integer PRIMARY KEY, name varchar(40),"
        " amount numeric(12,2), stamp timestamp);"
        "INSERT INTO dbo.zb_rows SELECT i, 'имя ' || i, i * 1.5,"
        " timestamp '2024-01-01 10:00' + i * interval '1 day' FROM generate_series(1, 10) i;"
        "UPDATE dbo.zb_rows SET name = NULL WHERE id = 10;"
        "CREATE TABLE dbo.zb_long (id varchar(31) PRIMARY KEY, bin bytea, txt text);"
        "INSERT INTO dbo.zb_long VALUES ('k1', NULL, NULL);"
        "DELETE FROM dbo.z_scripts; DELETE FROM dbo.hr_setup; DELETE FROM dbo.sl_trace;"
        "DELETE FROM dbo.session_params",
        odbc::TextDialect::Native);
    g_host = Host{};
    m_callbacks.runSql = &RunSql;
    m_callbacks.paramInt = &ParamInt;
    m_callbacks.loadCompiledCode = &LoadCode;
    m_callbacks.debugLine = &DebugLine;
    m_callbacks.reportOutput = &Preview;
    InitExtFunc(&m_callbacks);
    testsupport::ClearLaunches();
}

void BuiltinsDatabase::Run(const std::string& source, const std::string& name)
{
    AddCode(name, source);
    EXPECT_EQ(zFunction(&HostConnection(), ("Z " + name).c_str(), nullptr, nullptr, nullptr),
              0);
}

void BuiltinsDatabase::AddCode(const std::string& name, const std::string& source)
{
    std::string errors;
    std::vector<std::uint8_t> code;
    ASSERT_EQ(ZCompileExtFunc(&HostConnection(), name.c_str(), source.c_str(), &errors, &code,
                              nullptr, nullptr),
              0)
        << errors;
    g_host.codes[name] = code;
}

std::string BuiltinsDatabase::Shown()
{
    std::string all;
    for (const std::string& line : g_host.lines)
        all += line + "\n";
    g_host.lines.clear();
    return all;
}

std::string BuiltinsDatabase::Value(const std::string& sql)
{
    return zhosttest::Value(HostConnection(), sql);
}

}
