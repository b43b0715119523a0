// A test program run whole, as one process: each test after the first starts afresh.
#include <testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <sys/wait.h>

namespace {

TEST(RunWhole, EachTestAfterTheFirstStartsAfresh)
{
    // The plain test main, and the main of the programs with windows.
    for (const char* probe : {QUOR_RUN_WHOLE_PROBE, QUOR_RUN_WHOLE_QT_PROBE}) {
        SCOPED_TRACE(probe);
        const std::string output = testsupport::ProcessFolder() + "probe.txt";
        const std::string command = std::string("'") + probe + "' >'" + output + "' 2>&1";
        const int status = std::system(command.c_str());
        const std::string text = testsupport::ReadFile(output);
        ASSERT_TRUE(WIFEXITED(status)) << text;
        EXPECT_EQ(WEXITSTATUS(status), 0) << text;
        EXPECT_NE(text.find("[  PASSED  ] 2 tests."), std::string::npos) << text;
    }
}

}
