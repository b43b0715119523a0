// Cancels sent from a second thread through the server: a long statement ends with the
// cancel's own error at once, and cancels landing at any moment while the owner runs,
// describes and reads its statements give it its rows or that error, nothing else.
#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <odbc/RemoteCancel.h>
#include <odbc/Statement.h>
#include <testing/TestDatabase.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
constexpr odbc::TextDialect Native = odbc::TextDialect::Native;

// Each test gets a connection of its own, so a late cancel cannot reach the statements of the next
// test.
class RemoteCancel : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str())); }

    CDatabase db;
};

TEST_F(RemoteCancel, ALongStatementEndsWithTheCancelsErrorAndTheHandleRunsOn)
{
    odbc::Statement statement(db);
    // ExecuteDirect blocks its thread until the server answers, so the cancel has to come from
    // another one. The wait gives the statement time to be running on the server.
    std::thread canceller([&statement] {
        std::this_thread::sleep_for(300ms);
        odbc::RemoteCancel cancel;
        EXPECT_TRUE(cancel.Prepare(statement.Handle()));
        EXPECT_TRUE(cancel.Send());
    });
    const auto begin = Clock::now();
    std::string state;
    try {
        statement.ExecuteDirect("SELECT pg_sleep(20)", Native);
    } catch (const CDBException& e) {
        // Any other error keeps its full text, so that the comparison below shows what came
        // instead.
        state = e.HasState("57014") ? "57014" : e.m_strError;
    }
    // Joined before the first ASSERT, which may leave the test: destroying a thread still joinable
    // would end the program.
    canceller.join();
    EXPECT_EQ(state, "57014");
    // Well above the 0.3 seconds before the cancel and well below the 20 of the sleep.
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - begin).count(), 10.0);
    statement.CloseCursor();
    statement.ExecuteDirect("SELECT 1", Native);
    ASSERT_TRUE(statement.Fetch());
    std::string value;
    ASSERT_TRUE(statement.GetText(1, value));
    EXPECT_EQ(value, "1");
}

TEST_F(RemoteCancel, AHandleThatIsNoLiveStatementOfTheLayerIsRefused)
{
    odbc::RemoteCancel cancel;
    EXPECT_FALSE(cancel.Prepare(SQL_NULL_HSTMT));
    EXPECT_FALSE(cancel.Send());
    SQLHSTMT gone = SQL_NULL_HSTMT;
    {
        odbc::Statement statement(db);
        // The handle's value outlives the statement, and the same object that accepted it must now
        // refuse it.
        gone = statement.Handle();
        EXPECT_TRUE(cancel.Prepare(gone));
    }
    EXPECT_FALSE(cancel.Prepare(gone)) << "freed with its statement";
}

TEST_F(RemoteCancel, CancelsAtAnyMomentGiveTheOwnerItsRowsOrTheCancelsError)
{
    odbc::Statement statement(db);
    std::atomic<bool> done{false};
    std::thread canceller([&] {
        std::mt19937 random(7);
        odbc::RemoteCancel cancel;
        if (!cancel.Prepare(statement.Handle()))
            return;
        while (!done) {
            // Pauses of 0 to 999 microseconds spread the cancels over execution, fetching and
            // closing.
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 1000));
            cancel.Send();
        }
    });
    int completed = 0;
    int cancelled = 0;
    std::string other;
    for (int round = 0; round < 300 && other.empty(); ++round) {
        try {
            statement.ExecuteDirect("SELECT g, repeat('x', 50) FROM generate_series(1, 300) g",
                                    Native);
            int rows = 0;
            while (statement.Fetch())
                ++rows;
            statement.CloseCursor();
            // A short read without an error is a failure too: a cancel must not pass for the end
            // of the rows.
            if (rows == 300)
                ++completed;
            else
                other = "rows " + std::to_string(rows);
        } catch (const CDBException& e) {
            // The error may come with the cursor still open, and the next round reuses the
            // statement.
            statement.CloseCursor();
            if (e.HasState("57014"))
                ++cancelled;
            else
                other = e.m_strError;
        }
    }
    // Set before the join, which would otherwise wait forever on the sending loop.
    done = true;
    canceller.join();
    EXPECT_EQ(other, "") << "after " << completed << " whole and " << cancelled << " cancelled";
}

}
