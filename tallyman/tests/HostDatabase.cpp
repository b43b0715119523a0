// The fixture of the library host's database tests.
#include "HostDatabase.h"

#include "Messages.h"
#include "Sessions.h"
#include "TQuery.h"
#include "ZLibrary.h"

#include <waypoint/ProfilePaths.h>

#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>

namespace zhosttest {
namespace {

// InitWaypoint appends to the process's search list: each test starts without one.
const bool WaypointReset = testsupport::AddTestReset(waypoint::ResetProcessState);

}

void Database::SetUp()
{
    ASSERT_EQ(InitWaypoint(nullptr, nullptr), 1);
    ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
    InstallApplicationObjects(db);
    ZLibrary::Install();
    ZLibrary& library = ZLibrary::Instance();
    ASSERT_EQ(library.Keep(&db, false).connection, &db);
    library.m_host = ZHostCallbacks{};
    library.m_substitute = nullptr;
    library.z_debug = 0;
    z_init0();
}

void Database::TearDown()
{
    ZLibrary& library = ZLibrary::Instance();
    z_done();
    zsql::FreeSupportQuery();
    library.Forget(&db);
    library.m_host = ZHostCallbacks{};
    library.z_debug = 0;
}

}
