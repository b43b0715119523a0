// What the tests of the built-ins share.
#include "BuiltinTests.h"

#include "Consoles.h"
#include "FileSlots.h"
#include "ReportOutput.h"
#include "SupportServices.h"

#include <waypoint/ProfilePaths.h>

#include <folders/Folders.h>
#include <testing/Launches.h>

#include <QCoreApplication>

namespace ztest {
namespace {

// Run whole, each case has a home of its own. InitWaypoint appends to the process's search
// list: each case starts without one. The document folder is kept for the library's
// session, which the test host never starts: each case starts without one kept.
const bool WaypointReset = testsupport::AddTestReset(waypoint::ResetProcessState);
const bool CachesReset = testsupport::AddTestReset(zsupport::ClearSessionCaches);

}

ProgramRun RunProgram(ZTestHost& host, const std::string& source)
{
    const ZTestHost::Result result = host.Run(source);
    EXPECT_TRUE(result.errors.empty()) << (result.errors.empty() ? "" : result.errors.front());
    return ProgramRun{result.value, result.output};
}

void RunValueCases(const ValueCase* cases, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const ValueCase& c = cases[i];
        SCOPED_TRACE(c.name);
        ZTestHost host;
        const ProgramRun run = RunProgram(host, c.source);
        EXPECT_EQ(run.value, c.value);
        if (*c.output != 0) {
            EXPECT_EQ(run.output.substr(0, run.output.find('\n')), c.output) << run.output;
        }
    }
}

void Builtins::SetUp()
{
    ASSERT_EQ(InitWaypoint(nullptr, nullptr), 1);
    testsupport::ClearLaunches();
}

void Builtins::TearDown()
{
    // What a failed test left open goes quietly.
    zfiles::Reset(true);
    zreport::Reset();
    zreport::ConsoleSwitch() = false;
    closeAllConsoles();
    QCoreApplication::processEvents();
}

std::string Builtins::Bytes(const std::string& name) const
{
    return testsupport::ReadFile(folders::ToOsPath(Path(name)));
}

}
