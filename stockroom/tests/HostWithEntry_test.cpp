// The library inside a program that exports QueryGlobalAPP, as the designer does: the
// designer's repository connection is found through it once, and lent to reads that are
// given no connection.
#include "RepositoryFixture.h"

#include <stockroom/CExtraSegments.h>
#include <stockroom/IQueryGlobalAPP.h>
#include <stockroom/ModuleEntry.h>

#include <except/CException.h>
#include <testing/TestEnvironment.h>

#include <gtest/gtest.h>

namespace {

// Counts the calls of QueryGlobalAPP, refused ones included, and so reveals whether the library
// remembers the interface.
int g_lookups = 0;
bool g_answerNothing = false;
// The connection Designer lends. It belongs to the fixture, so it has to be set in the test and
// dropped afterwards.
CDatabaseEx* g_database = nullptr;

// Stands in for the designer's interface. GetDatabase is the part the tests rely on; the other
// getters answer null.
class Designer : public IQueryGlobalAPP
{
public:
    CErrorHandler* GetErrorHandler() override { return nullptr; }
    CResourceManager* GetResourceManager() override { return nullptr; }
    CGlobalOptions* GetGlobalOptions() override { return nullptr; }
    CSearchHistory* GetSearchHistory() override { return nullptr; }
    CDatabaseEx* GetDatabase() override { return g_database; }
    CConfigProfile* GetConfigProfile() override { return nullptr; }
    std::string GetProfileString(const char*, const char*, const char* value) override
    {
        // Gives back the caller's default as if no setting were stored. The null check is needed
        // because a std::string must not be built from a null pointer.
        return value ? value : "";
    }
    bool WriteProfileString(const char*, const char*, const char*) override { return false; }
};

Designer g_designer;

// Each test counts the lookups of a process that starts, in a program run whole too.
const bool ResetRegistered = testsupport::AddTestReset([] {
    // Without this, an interface found by one test would still be remembered in the next, whose
    // lookup count would then stay at 0 instead of the expected 1 or 2.
    stockroom::ForgetHostInterface();
    g_lookups = 0;
    g_answerNothing = false;
    g_database = nullptr;
});

}

// Stands outside the unnamed namespace and has C linkage, because the library looks for the
// function by its plain name.
extern "C" IQueryGlobalAPP* QueryGlobalAPP()
{
    ++g_lookups;
    return g_answerNothing ? nullptr : &g_designer;
}

namespace {

using HostWithEntry = samples::Repository;

TEST_F(HostWithEntry, AnEntryThatGivesNoInterfaceIsRefusedAndAskedAgainUntilItDoes)
{
    g_answerNothing = true;
    try {
        GetHostDatabase();
        FAIL() << "no interface was accepted";
    } catch (const COleException& e) {
        // The cast makes the signed error code comparable with a literal whose top bit is set.
        EXPECT_EQ(static_cast<std::uint32_t>(e.m_sc), 0x80070032u);
    }
    // From here the entry gives an interface. The refusal must not have been remembered, or the
    // next call would fail as well.
    g_answerNothing = false;
    g_database = &db;
    EXPECT_EQ(GetHostDatabase(), &db);
    EXPECT_EQ(&GetHostInterface(), &g_designer);
    EXPECT_EQ(GetHostDatabase(), &db);
    // One refused lookup and one successful one. The two calls after the success use the
    // remembered interface.
    EXPECT_EQ(g_lookups, 2);
}

TEST_F(HostWithEntry, ExtraSegmentsWithoutAConnectionAreReadOnTheDesignersConnection)
{
    g_database = &db;
    // The last INSERT takes its keys from the segment row written just before, so user 5 is tied
    // to the same replacement, object and group.
    Run("INSERT INTO dbo.xsegmentgroups (id_group, groupname) VALUES (1, 'Склад');"
        "INSERT INTO dbo.xusers (id_user, username, supportenabled) VALUES (5, 'alice', 1);"
        "INSERT INTO dbo.xextrasegments (id_replacement, objectname, id_group, segmentcode) "
        "SELECT id_replacement, 'Orders', 1, 'SET a = 1' FROM dbo.xreplacement "
        "WHERE id_objecttype = 4 AND id_basesegmenttype = 2 AND id_extsegmenttype = 1;"
        "INSERT INTO dbo.xuser_extrasegment SELECT id_replacement, objectname, id_group, 5 "
        "FROM dbo.xextrasegments");
    CExtraSegments segments;
    // The null connection makes Load ask the host for one. The single lookup expected below shows
    // that the whole read gets by with it.
    EXPECT_EQ(segments.Load(nullptr, 4, "Orders", "alice"), 0);
    EXPECT_EQ(segments.GetCount(), 1);
    EXPECT_EQ(g_lookups, 1);
}

}
