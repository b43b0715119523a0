// The launcher: the test process's recording launcher, a hook in its place, and programs
// started for real with their arguments as they stand, no shell in between, and found
// where their start would find them.
#include <launcher/Launcher.h>
#include <testing/Launches.h>
#include <testing/TestEnvironment.h>
#include <text/Cp1251.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

TEST(Launcher, EveryRequestOfATestProcessIsRecorded)
{
    testsupport::ClearLaunches();
    EXPECT_TRUE(launcher::OpenFile("/tmp/Отчёт.docx"));
    EXPECT_TRUE(launcher::OpenAddress("https://example.org/a?b=1"));
    EXPECT_TRUE(launcher::StartProgram("mousepad", {"a b", "$(x);y"}));
    EXPECT_FALSE(launcher::OpenFile(""));   // nothing to open reaches nobody
    const auto launches = testsupport::Launches();
    ASSERT_EQ(launches.size(), 3u);
    EXPECT_EQ(launches[0].target, launcher::Target::File);
    EXPECT_EQ(launches[0].what, "/tmp/Отчёт.docx");
    EXPECT_EQ(launches[1].target, launcher::Target::Address);
    EXPECT_EQ(launches[2].target, launcher::Target::Program);
    EXPECT_EQ(launches[2].arguments, (std::vector<std::string>{"a b", "$(x);y"}));

    testsupport::SetLaunchResult(false);
    EXPECT_FALSE(launcher::OpenFile("/tmp/x.xlsx"));
    testsupport::SetLaunchResult(true);
}

TEST(Launcher, AHookTakesTheRequestsAndGivesThemBack)
{
    std::vector<launcher::Request> seen;
    launcher::Hook previous = launcher::SetHook([&seen](const launcher::Request& request) {
        seen.push_back(request);
        return false;
    });
    EXPECT_FALSE(launcher::OpenAddress("mailto:a@b.c"));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].what, "mailto:a@b.c");
    launcher::SetHook(previous);
    testsupport::ClearLaunches();
    EXPECT_TRUE(launcher::OpenAddress("mailto:a@b.c"));
    EXPECT_EQ(testsupport::Launches().size(), 1u);
}

TEST(Launcher, TheDesktopStartsAProgramWithItsArgumentsAsTheyStand)
{
    testsupport::TemporaryFolder folder;
    // A name a shell would expand, split and run: the file must be made under it exactly.
    const std::string name = folder.Path() + "a b $(touch x);'c'`d` Ё";
    launcher::Hook recording = launcher::SetHook({});
    EXPECT_TRUE(launcher::StartProgram("touch", {name}));
    EXPECT_FALSE(launcher::StartProgram("no-such-program-of-the-tests", {}));
    // Without a GUI application the desktop's services cannot be asked.
    EXPECT_FALSE(launcher::OpenFile(folder.Path() + "x.docx"));
    launcher::SetHook(recording);

    // Detached: the file appears when the program has run.
    const std::string osName = text::Cp1251ToUtf8(name);
    for (int attempt = 0; attempt < 300 && !testsupport::FileExists(osName); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(testsupport::FileExists(osName));
    EXPECT_FALSE(testsupport::FileExists(folder.Path() + "x"));
}

TEST(Launcher, AProgramIsFoundAsItsStartFindsIt)
{
    testsupport::TemporaryFolder folder;
    const auto make = [&folder](const std::string& name, std::filesystem::perms permissions) {
        const std::string path = folder.Path() + name;
        std::ofstream(path) << "#!/bin/sh\n";
        std::filesystem::permissions(path, permissions);
        return path;
    };
    using std::filesystem::perms;
    const std::string tool = make("date-tool", perms::owner_all);
    make("plain-file", perms::owner_read | perms::owner_write);
    std::filesystem::create_directory(folder.Path() + "a-folder");
    const char* path = std::getenv("PATH");
    const std::string kept = path ? path : "";
    ::setenv("PATH", (folder.Path() + ":/nonexistent").c_str(), 1);
    struct Case
    {
        std::string program;
        bool found;
    };
    const Case cases[] = {
        {"date-tool", true},  {tool, true},         {"plain-file", false},
        {"a-folder", false},  {"missing", false},   {folder.Path() + "missing", false},
        {"", false},
    };
    testsupport::ClearLaunches();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(launcher::HasProgram(c.program), c.found);
    }
    ::setenv("PATH", kept.c_str(), 1);
    // Looking is no request to the desktop.
    EXPECT_TRUE(testsupport::Launches().empty());
}

TEST(Launcher, AKeptProgramRunsUntilItsStarterEndsIt)
{
    // For real: a program that would run half a minute ends when asked.
    {
        launcher::Hook recording = launcher::SetHook({});
        launcher::KeptProgram program;
        EXPECT_FALSE(program.IsRunning());
        ASSERT_TRUE(program.Start("sleep", {"30"}));
        EXPECT_TRUE(program.IsRunning());
        // A second start leaves the running one.
        EXPECT_TRUE(program.Start("sleep", {"31"}));
        program.End();
        EXPECT_FALSE(program.IsRunning());
        EXPECT_FALSE(program.Start("no-such-program-of-the-tests"));
        EXPECT_FALSE(program.IsRunning());
        launcher::SetHook(recording);
    }
    // Under the test process's hook the start is recorded and runs until ended.
    testsupport::ClearLaunches();
    launcher::KeptProgram program;
    ASSERT_TRUE(program.Start("keyboard", {"--show"}));
    EXPECT_TRUE(program.IsRunning());
    EXPECT_TRUE(program.Start("keyboard", {"--show"}));
    program.End();
    EXPECT_FALSE(program.IsRunning());
    const auto launches = testsupport::Launches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].target, launcher::Target::Program);
    EXPECT_EQ(launches[0].arguments, (std::vector<std::string>{"--show"}));
}

}
