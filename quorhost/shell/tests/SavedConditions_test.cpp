// The condition a user saved for a browser, on a repository clone: its edit time read with
// the name bound, and the row read with name, marker and user bound, so names and users
// holding an apostrophe find their own row and nobody else's.
#include "ShellApp.h"

#include <interpreter/sSqlManager.h>
#include <quorstores/CX_QueryRec.h>
#include <shell/CRecEditTimeQuery.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

class SavedConditions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ShellApp::Outside("DELETE FROM dbo.x_query");
        ShellApp::Outside("INSERT INTO dbo.x_query (n_q, n_f, n_u, memo, editdate) VALUES "
                          "('O''Brien', '>', 'd''Arcy', '\\x01', '2025-03-04 05:06:07'), "
                          "('O''Brien', '>', 'other', '\\x02', '2025-03-04 05:06:07'), "
                          "('O', '>', 'd''Arcy', '\\x03', '2024-01-01 00:00:00'), "
                          "('Null', '>', 'd''Arcy', '\\x04', NULL)");
    }
    void TearDown() override { ShellApp::Outside("DELETE FROM dbo.x_query"); }

    ShellApp app;
};

}

TEST_F(SavedConditions, TheEditTimeIsTheNamedRowsOrTheZeroDate)
{
    CDatabase* connection = app.GetFirstConnect();
    ASSERT_NE(connection, nullptr);
    const COleDateTime saved = GetQueryEditTime("O'Brien", connection);
    EXPECT_EQ(saved.GetYear(), 2025);
    EXPECT_EQ(saved.GetMonth(), 3);
    EXPECT_EQ(saved.GetSecond(), 7);
    // A name that would widen an unbound filter finds nothing.
    for (const char* name : {"nosuch", "x' OR '1'='1", "Null", ""})
        EXPECT_EQ(GetQueryEditTime(name, connection).m_dt, 0.0) << name;
    EXPECT_EQ(GetQueryEditTime(nullptr, connection).m_dt, 0.0);
    EXPECT_EQ(GetQueryEditTime("O'Brien", nullptr).m_dt, 0.0);
}

TEST_F(SavedConditions, TheConditionRowIsTheUsersOwn)
{
    struct Case
    {
        const char* name;
        const char* user;
        std::vector<std::uint8_t> memo;   // empty: no row
    };
    const Case cases[] = {
        {"O'Brien", "d'Arcy", {1}},
        {"O'Brien", "other", {2}},
        {"O", "d'Arcy", {3}},
        {"O'Brien", "x' OR '1'='1", {}},
        {"O'Brien", "nobody", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.user);
        CX_QueryRec query(app.GetFirstConnect());
        query.SetQueryFilter(c.name, ">", c.user);
        ASSERT_TRUE(query.Open(CRecordset::snapshot, nullptr, CRecordset::readOnly));
        if (c.memo.empty()) {
            EXPECT_TRUE(query.IsEOF());
            continue;
        }
        ASSERT_FALSE(query.IsEOF());
        EXPECT_EQ(query.m_memo, c.memo);
        query.MoveNext();
        EXPECT_TRUE(query.IsEOF());
    }
}
