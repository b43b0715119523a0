// Design locks between real database sessions: one lock per object whoever asks, the
// unique key deciding a race, nothing left open after a failure, and the locks of sessions
// that are gone cleared by the next session, whichever login it has.
#include "RepositoryFixture.h"

#include <stockroom/CResourceManager.h>

#include <odbc/CDBException.h>
#include <testing/DatabaseQuery.h>
#include <testing/TestDatabase.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

class DesignLocks : public samples::Repository
{
protected:
    void SetUp() override
    {
        samples::Repository::SetUp();
        ASSERT_TRUE(second.OpenEx(testsupport::TestConnectString().c_str()));
        ASSERT_EQ(first.Init(&db, 0, 0, 0, 0), 1);
        ASSERT_EQ(other.Init(&second, 0, 0, 0, 0), 1);
    }

    std::string SessionOf(CDatabaseEx& connection)
    {
        return testsupport::QueryValue(connection, "SELECT pg_backend_pid()",
                                       odbc::TextDialect::Native);
    }

    // Waits until the server no longer has the session.
    void WaitUntilGone(const std::string& session)
    {
        for (int i = 0; i < 500; ++i) {
            if (Value("SELECT count(*) FROM pg_stat_activity WHERE pid = " + session) == "0")
                return;
            std::this_thread::sleep_for(10ms);
        }
        FAIL() << "session " << session << " did not end";
    }

    // Waits until the session waits for a lock another holds, asked on a connection of
    // its own (the test's connections may be in use meanwhile).
    void WaitUntilWaitingForALock(const std::string& session)
    {
        CDatabaseEx watcher;
        ASSERT_TRUE(watcher.OpenEx(testsupport::TestConnectString().c_str()));
        for (int i = 0; i < 500; ++i) {
            if (testsupport::QueryValue(watcher,
                                        "SELECT wait_event_type FROM pg_stat_activity WHERE "
                                        "pid = " + session,
                                        odbc::TextDialect::Native)
                == "Lock")
                return;
            std::this_thread::sleep_for(10ms);
        }
        FAIL() << "session " << session << " did not wait for a lock";
    }

    CDatabaseEx second;
    CResourceManager first;
    CResourceManager other;
};

TEST_F(DesignLocks, AnObjectHasOneLockWhoeverAsks)
{
    EXPECT_EQ(first.LockResource(1, "Orders", 0, 0), 1);
    EXPECT_EQ(Value("SELECT spid || '|' || (hostname IS NOT NULL) || '|' || "
                    "(timelock <= localtimestamp) FROM dbo.xlock"),
              SessionOf(db) + "|true|true");
    // Taken already: by this session or another, in any letter case.
    EXPECT_EQ(first.LockResource(1, "Orders", 0, 0), 0);
    EXPECT_EQ(other.LockResource(1, "ORDERS", 0, 0), 0);
    EXPECT_EQ(other.IsLockResource(1, "orders", 0, 0), 1);
    // Other groups, replacements and kinds are other locks.
    EXPECT_EQ(other.LockResource(1, "Orders", 2, 0), 1);
    EXPECT_EQ(other.LockResource(1, "Orders", 2, 7), 1);
    EXPECT_EQ(other.LockResource(2, "Orders", 0, 0), 1);

    EXPECT_EQ(first.UnlockResource(1, "Orders", 0, 0), 0);
    EXPECT_EQ(first.UnlockResource(1, "Orders", 0, 0), 0);
    EXPECT_EQ(other.LockResource(1, "Orders", 0, 0), 1);

    other.ClearSessionResourceLocks();
    EXPECT_EQ(first.IsLockResource(1, "Orders", 0, 0), 0);
    EXPECT_EQ(first.IsLockResource(1, "Orders", 2, 7), 0);
    EXPECT_EQ(Value("SELECT count(*) FROM dbo.xlock"), "0");
}

// A lock an administrator released and another session took is that session's: the first
// holder's release and end leave it, and nobody else can take the object meanwhile.
TEST_F(DesignLocks, AReleaseTakesOnlyTheSessionsOwnLock)
{
    ASSERT_EQ(first.LockResource(1, "Orders", 0, 0), 1);
    {
        CDatabaseEx administrator;
        ASSERT_TRUE(administrator.OpenEx(testsupport::TestConnectString().c_str()));
        administrator.ExecuteSQL("DELETE FROM dbo.xlock WHERE objectname = 'Orders'",
                                 odbc::TextDialect::Native);
    }
    ASSERT_EQ(other.LockResource(1, "Orders", 0, 0), 1);
    const std::string holder = SessionOf(second);
    const std::string firstSession = SessionOf(db);
    // A row of the first session's number from before it began: another session had it.
    Run("INSERT INTO dbo.xlock (id_objecttype, objectname, spid, timelock) VALUES "
        "(1, 'Earlier', " + firstSession + ", localtimestamp - interval '1 day')");
    ASSERT_EQ(first.LockResource(2, "Clients", 0, 0), 1);
    const auto held = [&] {
        return Value("SELECT string_agg(objectname || ':' || (spid = " + holder
                     + "), ',' ORDER BY objectname) FROM dbo.xlock");
    };

    EXPECT_EQ(first.UnlockResource(1, "Orders", 0, 0), 0);
    EXPECT_EQ(held(), "Clients:false,Earlier:false,Orders:true");
    first.ClearSessionResourceLocks();
    EXPECT_EQ(held(), "Earlier:false,Orders:true");

    CDatabaseEx third;
    ASSERT_TRUE(third.OpenEx(testsupport::TestConnectString().c_str()));
    CResourceManager thirdDesigner;
    ASSERT_EQ(thirdDesigner.Init(&third, 0, 0, 0, 0), 1);
    EXPECT_EQ(thirdDesigner.LockResource(1, "Orders", 0, 0), 0);
    EXPECT_EQ(thirdDesigner.UnlockResource(1, "Orders", 0, 0), 0);
    EXPECT_EQ(held(), "Earlier:false,Orders:true");
    // Its holder releases it.
    EXPECT_EQ(other.UnlockResource(1, "Orders", 0, 0), 0);
    EXPECT_EQ(thirdDesigner.LockResource(1, "Orders", 0, 0), 1);
}

// The second session checks while the first has inserted but not yet committed: the
// unique key holds it until the first commits, and it then hears "taken", not an error.
TEST_F(DesignLocks, ARaceIsDecidedByTheUniqueKey)
{
    ASSERT_TRUE(db.BeginTrans());
    db.ExecuteSQL("INSERT INTO [xLock] ([id_ObjectType], [ObjectName], [id_Group], "
                  "[id_Replacement]) VALUES (1, 'Orders', 0, 0)");
    const std::string waiting = SessionOf(second);
    std::future<int> taken =
        std::async(std::launch::async, [&] { return other.LockResource(1, "Orders", 0, 0); });
    WaitUntilWaitingForALock(waiting);
    ASSERT_TRUE(db.CommitTrans());
    EXPECT_EQ(taken.get(), 0);
    EXPECT_FALSE(second.IsTransactionPending());
    EXPECT_EQ(Value("SELECT count(*) || '|' || min(spid) FROM dbo.xlock"),
              "1|" + SessionOf(db));
}

// A failing lock leaves no transaction open on the connection: what the designer writes
// afterwards is committed as it goes.
TEST_F(DesignLocks, AFailedLockRollsItsTransactionBackBeforeTheErrorGoesOn)
{
    Run("ALTER TABLE dbo.xlock RENAME TO xlock_gone");
    EXPECT_THROW(other.LockResource(1, "Orders", 0, 0), CDBException);
    EXPECT_FALSE(second.IsTransactionPending());
    second.ExecuteSQL("INSERT INTO [xSegmentGroups] ([GroupName]) VALUES ('after')");
    EXPECT_EQ(Value("SELECT count(*) FROM dbo.xsegmentgroups WHERE groupname = 'after'"), "1");
}

TEST_F(DesignLocks, TheLocksOfEndedSessionsAreClearedAtTheNextStart)
{
    ASSERT_EQ(other.LockResource(1, "Orders", 0, 0), 1);
    ASSERT_EQ(other.LockResource(5, "Main", 0, 0), 1);
    ASSERT_EQ(first.LockResource(2, "Clients", 0, 0), 1);
    const std::string ended = SessionOf(second);
    second.Close();
    WaitUntilGone(ended);

    CDatabaseEx next;
    ASSERT_TRUE(next.OpenEx(testsupport::TestConnectString().c_str()));
    CResourceManager starting;
    ASSERT_EQ(starting.Init(&next, 0, 0, 0, 0), 1);
    starting.ClearDirtyResourceLocks();
    EXPECT_EQ(Value("SELECT string_agg(objectname, ',') FROM dbo.xlock"), "Clients");

    // A session number the server gave again to a newer session: its older locks are
    // stale, and with them every lock of that number.
    const std::string session = SessionOf(next);
    Run("INSERT INTO dbo.xlock (id_objecttype, objectname, spid, timelock) VALUES "
        "(1, 'Old', " + session + ", localtimestamp - interval '1 day')");
    ASSERT_EQ(starting.LockResource(1, "Fresh", 0, 0), 1);
    starting.ClearDirtyResourceLocks();
    EXPECT_EQ(Value("SELECT string_agg(objectname, ',') FROM dbo.xlock"), "Clients");
}

// An ordinary login sees nothing of other logins' sessions in the server's own lists; the
// locks of a live session of another login stay.
TEST_F(DesignLocks, AnOrdinaryLoginKeepsTheLocksOfOtherLoginsLiveSessions)
{
    const std::string login = "designer_" + testsupport::TestDatabaseName();
    Run("CREATE ROLE " + login + " LOGIN PASSWORD 'designer;pw';"
        "GRANT USAGE ON SCHEMA dbo, tsql, sys TO " + login + ";"
        "GRANT SELECT, INSERT, DELETE ON dbo.xlock TO " + login);
    ASSERT_EQ(first.LockResource(1, "Orders", 0, 0), 1);
    {
        CDatabaseEx designer;
        ASSERT_TRUE(designer.OpenEx(testsupport::ServerConnectString(
                                        testsupport::TestDatabaseName(), login, "designer;pw")
                                        .c_str()));
        CResourceManager starting;
        ASSERT_EQ(starting.Init(&designer, 0, 0, 0, 0), 1);
        starting.ClearDirtyResourceLocks();
        EXPECT_EQ(starting.IsLockResource(1, "Orders", 0, 0), 1);
        EXPECT_EQ(starting.LockResource(1, "Orders", 0, 0), 0);
    }
    Run("DROP OWNED BY " + login + "; DROP ROLE " + login);
}

}

namespace {

// The caller's transaction survives a lock that the unique key refuses: the lock's insert
// fails on its own, and what the caller writes afterwards in the same transaction commits.
TEST_F(DesignLocks, ARefusedLockLeavesTheCallersTransactionUsable)
{
    ASSERT_TRUE(second.BeginTrans());
    second.ExecuteSQL("INSERT INTO [xLock] ([id_ObjectType], [ObjectName], [id_Group], "
                      "[id_Replacement]) VALUES (1, 'Orders', 0, 0)");
    ASSERT_TRUE(db.BeginTrans());
    db.ExecuteSQL("INSERT INTO [xSegmentGroups] ([GroupName]) VALUES ('before')");
    const std::string waiting = SessionOf(db);
    std::future<int> taken =
        std::async(std::launch::async, [&] { return first.LockResource(1, "Orders", 0, 0); });
    WaitUntilWaitingForALock(waiting);
    ASSERT_TRUE(second.CommitTrans());
    EXPECT_EQ(taken.get(), 0);
    ASSERT_TRUE(db.IsTransactionPending()) << "the caller's transaction is the caller's";
    db.ExecuteSQL("INSERT INTO [xSegmentGroups] ([GroupName]) VALUES ('after')");
    ASSERT_TRUE(db.CommitTrans());
    EXPECT_EQ(Value("SELECT string_agg(groupname, ',' ORDER BY groupname) FROM "
                    "dbo.xsegmentgroups WHERE groupname IN ('before', 'after')"),
              "after,before");
}

}
