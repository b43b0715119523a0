// Fatal database errors: ordinary errors return, a lost link shows one message and ends
// the program, and nothing returns normally after that.
#include <quordata/FatalDBError.h>
#include <quordata/ProgramEnd.h>
#include <ui/MessageBox.h>

#include <odbc/CDBException.h>
#include <testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <optional>

#include <cstdio>
#include <cstdlib>

namespace {

// A lost link is reported once per process: each test starts before any, with the
// program's own ending and no box hook of an ended test.
const bool LostLinkReset = testsupport::AddTestReset([] {
    quordata::ResetLostLinkReport();
    ui::SetMessageBoxHook({});
});

struct Watch
{
    int messages = 0;
    std::string text;
    std::uint32_t style = 0;
    int endings = 0;
};

Watch& Watched()
{
    static Watch watch;
    return watch;
}

void WatchHooks()
{
    ui::SetMessageBoxHook([](const ui::MessageBoxRequest& request) -> std::optional<int> {
        const std::string& text = request.text;
        const std::uint32_t style = request.style;
        ++Watched().messages;
        Watched().text = text;
        Watched().style = style;
        return 1;
    });
    quordata::SetEndProgramFunction([] { ++Watched().endings; });
}

CDBException Lost()
{
    CDBException e(SQL_ERROR, "SQLExecDirect unable due to the connection lost\n",
                   "State:08S01,Native:35,Origin:\n");
    e.m_connectionLost = true;
    return e;
}

TEST(FatalDBError, OrdinaryErrorsReturn)
{
    WatchHooks();
    const CDBException syntax(SQL_ERROR, "syntax error\n", "State:42000,Native:1,Origin:\n");
    FatalDBError(syntax);
    // A failed connect, though its state says the link failed, is an ordinary error.
    const CDBException connect(SQL_ERROR, "could not connect\n",
                               "State:08001,Native:101,Origin:\n");
    FatalDBError(connect);
    EXPECT_EQ(Watched().messages, 0);
    EXPECT_EQ(Watched().endings, 0);
    EXPECT_FALSE(quordata::IsFatalErrorShown());
}

TEST(FatalDBError, LostLinkShowsOneMessageAndEnds)
{
    WatchHooks();
    try {
        throw Lost();
    } catch (const CDBException& e) {
        try {
            FatalDBError(e);
            ADD_FAILURE() << "FatalDBError returned for a lost link";
        } catch (const CDBException& again) {
            EXPECT_EQ(&again, &e);
        }
    }
    EXPECT_EQ(Watched().messages, 1);
    EXPECT_EQ(Watched().text, "SQLExecDirect unable due to the connection lost\n"
                              "State:08S01,Native:35,Origin:\n");
    EXPECT_EQ(Watched().style, MB_SYSTEMMODAL | MB_ICONERROR);
    EXPECT_EQ(Watched().endings, 1);
    EXPECT_TRUE(quordata::IsFatalErrorShown());

    // While the program ends, every handler is turned back, none reports twice.
    const CDBException syntax(SQL_ERROR, "syntax error\n", "State:42000,Native:1,Origin:\n");
    EXPECT_THROW(FatalDBError(syntax), CDBException);
    EXPECT_THROW(FatalDBError(Lost()), CDBException);
    EXPECT_EQ(Watched().messages, 1);
    EXPECT_EQ(Watched().endings, 1);
}

// An exit handler that ran would change the exit code.
void ExitHandler()
{
    std::_Exit(7);
}

TEST(FatalDBErrorDeathTest, DefaultEndStopsAtOnceWithoutExitHandlers)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit(ExitHandler);
            FatalDBError(Lost());
        },
        ::testing::ExitedWithCode(3), "connection lost");
}

}
