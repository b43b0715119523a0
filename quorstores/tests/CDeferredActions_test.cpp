// The deferred actions on the fixture's database: loading the pending or all, marking one
// passed, clearing only what was passed, and the connection they need.
#include <quorstores/CDeferredActions.h>

#include <quordata/CDatabaseEx.h>

#include <except/CException.h>
#include <odbc/CDBException.h>
#include <testing/DatabaseQuery.h>
#include <testing/TestDatabase.h>

#include <gtest/gtest.h>

namespace {

class DeferredActionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_db.OpenEx(testsupport::TestConnectString().c_str()));
        // Older repositories allow an unmarked row; the model's column does not.
        Run("ALTER TABLE dbo.xdeferredaction ALTER COLUMN passed DROP NOT NULL");
        Run("DELETE FROM dbo.xdeferredaction");
        Run("INSERT INTO dbo.xdeferredaction (id_action, command, arguments, description, "
            "passed) VALUES (1, 'Compile', 'all', 'Перекомпилировать всё', 1), "
            "(2, 'Import', 'a.exp', 'Загрузить объекты', 0), (3, 'Rights', '', 'Права', 0), "
            "(4, 'Unmarked', '', 'Без отметки', NULL)");
    }

    void Run(std::string_view sql)
    {
        m_db.ExecuteSQL(std::string(sql).c_str(), odbc::TextDialect::Native);
    }
    std::string Value(std::string_view sql)
    {
        return testsupport::QueryValue(m_db, sql, odbc::TextDialect::Native);
    }
    static std::vector<std::int32_t> Ids(CDeferredActions& actions)
    {
        std::vector<std::int32_t> ids;
        for (auto position = actions.GetFirstAction(); position;)
            ids.push_back(actions.GetNexAction(position).m_id);
        return ids;
    }

    CDatabaseEx m_db;
};

TEST_F(DeferredActionsTest, LoadsThePendingActionsOrAll)
{
    CDeferredActions pending(&m_db, false);
    EXPECT_EQ(pending.GetCountAction(), 2);
    EXPECT_EQ(Ids(pending), (std::vector<std::int32_t>{2, 3}));
    auto position = pending.GetFirstAction();
    const CDeferredAction& first = pending.GetNexAction(position);
    EXPECT_EQ(first.m_command, "Import");
    EXPECT_EQ(first.m_arguments, "a.exp");
    EXPECT_EQ(first.m_description, "Загрузить объекты");
    EXPECT_EQ(first.m_passed, 0);

    CDeferredActions all(&m_db, true);
    EXPECT_EQ(Ids(all), (std::vector<std::int32_t>{1, 2, 3, 4}));
    position = all.GetFirstAction();
    EXPECT_EQ(all.GetNexAction(position).m_passed, 1);
    all.GetNexAction(position);
    all.GetNexAction(position);
    EXPECT_EQ(all.GetNexAction(position).m_passed, 0);   // NULL
    EXPECT_EQ(position, nullptr);

    Run("DELETE FROM dbo.xdeferredaction");
    CDeferredActions none(&m_db, false);
    EXPECT_EQ(none.GetCountAction(), 0);
    EXPECT_EQ(none.GetFirstAction(), nullptr);
}

TEST_F(DeferredActionsTest, MarksOnlyALoadedAction)
{
    CDeferredActions actions(&m_db, false);
    actions.SetActionPassed(2);
    EXPECT_EQ(Value("SELECT passed FROM dbo.xdeferredaction WHERE id_action = 2"), "1");
    auto position = actions.GetFirstAction();
    EXPECT_EQ(actions.GetNexAction(position).m_passed, 1);
    // Action 4 was not loaded: nothing changes.
    actions.SetActionPassed(4);
    actions.SetActionPassed(99);
    EXPECT_EQ(Value("SELECT count(*) FROM dbo.xdeferredaction WHERE passed = 1"), "2");
    EXPECT_EQ(Value("SELECT quote_nullable(passed) FROM dbo.xdeferredaction "
                    "WHERE id_action = 4"),
              "NULL");
}

TEST_F(DeferredActionsTest, ClearsOnlyWhatWasPassed)
{
    CDeferredActions actions(&m_db, false);
    EXPECT_FALSE(actions.ClearPassedActions());   // two loaded are pending
    actions.SetActionPassed(2);
    actions.SetActionPassed(3);
    // Another program left a new action meanwhile: nothing is deleted.
    Run("INSERT INTO dbo.xdeferredaction (id_action, command, passed) VALUES (5, 'Later', 0)");
    EXPECT_FALSE(actions.ClearPassedActions());
    EXPECT_EQ(Value("SELECT count(*) FROM dbo.xdeferredaction"), "5");
    Run("UPDATE dbo.xdeferredaction SET passed = 1 WHERE id_action = 5");
    // All passed: the passed rows go; a row that is not marked passed is no passed action
    // and stays, as one added between the check and the delete would.
    EXPECT_TRUE(actions.ClearPassedActions());
    EXPECT_EQ(Value("SELECT string_agg(id_action::text, ',') FROM dbo.xdeferredaction"), "4");
}

TEST_F(DeferredActionsTest, NeedsAnOpenConnection)
{
    EXPECT_THROW(CDeferredActions(nullptr, false), CInvalidArgException);
    CDatabaseEx closed;
    EXPECT_THROW(CDeferredActions(&closed, true), CInvalidArgException);
    CDeferredActions actions(&m_db, false);
    m_db.Close();
    EXPECT_THROW(actions.GetCountAction(), CInvalidArgException);
    EXPECT_THROW(actions.SetActionPassed(2), CInvalidArgException);
    EXPECT_THROW(actions.ClearPassedActions(), CInvalidArgException);
}

TEST_F(DeferredActionsTest, AFailedMarkLeavesTheActionPending)
{
    CDeferredActions actions(&m_db, false);
    // The session ends under the designer (the server was restarted): the mark cannot be
    // written, and the action stays pending in the list as in the table.
    CDatabaseEx other;
    ASSERT_TRUE(other.OpenDBEx(m_db));
    const std::string pid = Value("SELECT pg_backend_pid()");
    other.ExecuteSQL(("SELECT pg_terminate_backend(" + pid + ")").c_str(),
                     odbc::TextDialect::Native);
    try {
        actions.SetActionPassed(2);
        ADD_FAILURE() << "a mark was written on an ended session";
    } catch (const CDBException& e) {
        EXPECT_TRUE(e.m_connectionLost);
    }
    auto position = actions.GetFirstAction();
    EXPECT_EQ(actions.GetNexAction(position).m_passed, 0);
    EXPECT_FALSE(actions.ClearPassedActions());
    EXPECT_EQ(testsupport::QueryValue(other, "SELECT passed FROM dbo.xdeferredaction "
                                             "WHERE id_action = 2",
                                      odbc::TextDialect::Native),
              "0");
}

}
