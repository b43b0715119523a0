// tools/pgcluster: a cluster keeps PostgreSQL's durable defaults unless it is made for the
// tests, one that an earlier version made without crash safety is corrected once, when it
// is started, and the server's messages come in the language it is started with.
#include <testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Outcome
{
    int exitCode = -1;
    std::string output;   // stdout and stderr
};

Outcome Run(const std::string& command)
{
    Outcome outcome;
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return outcome;
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        outcome.output.append(buffer, n);
    const int status = ::pclose(pipe);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

// One cluster in a short folder of /tmp (a socket path must stay short), stopped and
// removed at the end.
class Cluster
{
public:
    explicit Cluster(const std::string& initOptions) : m_folder("qpc", "/tmp")
    {
        // As root the server runs as postgres, which must pass through the folder.
        ::chmod(m_folder.Path().c_str(), 0711);
        testsupport::WriteFile(m_folder.Path() + "password", "Check;Pw\n");
        const Outcome made = Tool("init " + Folder() + " pgcheck '" + m_folder.Path()
                                  + "password' " + initOptions);
        EXPECT_EQ(made.exitCode, 0) << made.output;
    }
    ~Cluster() { Tool("stop " + Folder()); }

    std::string Path() const { return m_folder.Path() + "cluster"; }
    std::string Folder() const { return "'" + Path() + "'"; }
    std::string Configuration() const
    {
        return testsupport::ReadFile(Path() + "/data/postgresql.conf");
    }
    void AppendToConfiguration(const std::string& lines) const
    {
        const Outcome appended = Run("printf '" + lines + "' | " + AsServer("tee -a ") + Path()
                                     + "/data/postgresql.conf >/dev/null");
        EXPECT_EQ(appended.exitCode, 0) << appended.output;
    }

    static Outcome Tool(const std::string& arguments)
    {
        return Run(std::string("'") + QUOR_PGCLUSTER + "' " + arguments);
    }
    Outcome Start() const { return Tool("start " + Folder()); }
    // Starts the server as it is configured, as the tools did before.
    void StartAsBefore() const
    {
        const Outcome started = Run(AsServer("/usr/lib/postgresql/15/bin/pg_ctl -D " + Path()
                                             + "/data -l " + Path() + "/server.log -w start"));
        ASSERT_EQ(started.exitCode, 0) << started.output;
    }

    // A setting as the running server shows it.
    std::string Show(const std::string& setting) const
    {
        const Outcome shown = Run("PGHOST=" + Folder() + " PGUSER=pgcheck PGPASSWORD='Check;Pw' "
                                  "PGPASSFILE=/dev/null psql -X -At -d postgres -c 'SHOW "
                                  + setting + "'");
        EXPECT_EQ(shown.exitCode, 0) << shown.output;
        return shown.output;
    }

private:
    // The data folder belongs to the server's user when the tests run as root.
    static std::string AsServer(const std::string& command)
    {
        return ::geteuid() == 0 ? "runuser -u postgres -- " + command : command;
    }

    testsupport::TemporaryFolder m_folder;
};

TEST(PgCluster, OnlyATestClusterRunsWithoutCrashSafety)
{
    struct Case
    {
        const char* options;
        const char* value;   // of fsync, synchronous_commit and full_page_writes
    };
    const Case cases[] = {{"", "on\n"}, {"--test", "off\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const Cluster cluster(c.options);
        const Outcome started = cluster.Start();
        ASSERT_EQ(started.exitCode, 0) << started.output;
        EXPECT_EQ(started.output, "");
        for (const char* setting : {"fsync", "synchronous_commit", "full_page_writes"})
            EXPECT_EQ(cluster.Show(setting), c.value) << setting;
    }
    EXPECT_NE(Cluster::Tool("init /tmp/x u /dev/null --fast").exitCode, 0)
        << "an unknown option is refused";
}

TEST(PgCluster, AnOldClusterIsCorrectedOnceAtItsStart)
{
    // The lines an earlier init wrote into every cluster.
    const std::string oldLines = "fsync = off\\nsynchronous_commit = off\\n"
                                 "full_page_writes = off\\n";
    const Cluster cluster("");
    const std::string told = "pgcluster: the cluster in " + cluster.Path()
                             + " ran without crash safety (fsync off); it now keeps "
                               "PostgreSQL's durable defaults";
    struct Case
    {
        const char* name;
        bool running;   // the old server runs when the new start comes
        const char* tail;
    };
    const Case cases[] = {{"stopped", false, "\n"}, {"running", true, " and was restarted\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cluster.AppendToConfiguration(oldLines);
        if (c.running) {
            cluster.StartAsBefore();
            ASSERT_EQ(cluster.Show("fsync"), "off\n");
        }
        const Outcome first = cluster.Start();
        EXPECT_EQ(first.exitCode, 0);
        EXPECT_EQ(first.output, told + c.tail);
        EXPECT_EQ(cluster.Show("fsync"), "on\n");
        for (const char* setting : {"\nfsync = off", "\nsynchronous_commit = off",
                                    "\nfull_page_writes = off"})
            EXPECT_EQ(cluster.Configuration().find(setting), std::string::npos) << setting;
        const Outcome again = cluster.Start();
        EXPECT_EQ(again.exitCode, 0);
        EXPECT_EQ(again.output, "") << "the correction is made once";
        EXPECT_EQ(Cluster::Tool("stop " + cluster.Folder()).exitCode, 0);
    }
}

TEST(PgCluster, TheServersMessagesComeInTheLanguageItIsStartedWith)
{
    const Cluster cluster("");
    const bool russian = ::Run("locale -a | grep -qixE 'ru_RU\\.utf-?8'").exitCode == 0;
    const std::string ru = russian ? "ru_RU.UTF-8\n" : "C\n";
    struct Case
    {
        const char* environment;
        const char* language;
        std::string shown;
    };
    // The first starts the server, the others change the language of the running one.
    const Case cases[] = {
        {"", "ru", ru},
        {"LC_ALL=ru_RU.UTF-8", "en", "C\n"},
        {"LC_ALL= LC_MESSAGES= LANG=ru_RU.UTF-8", "", ru},
        {"LC_ALL= LC_MESSAGES=en_US.UTF-8 LANG=ru_RU.UTF-8", "", "C\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.environment) + " " + c.language);
        const Outcome started = ::Run(std::string("env ") + c.environment + " '" + QUOR_PGCLUSTER
                                    + "' start " + cluster.Folder() + " " + c.language);
        ASSERT_EQ(started.exitCode, 0) << started.output;
        EXPECT_EQ(started.output, "");
        // A running server reads its settings again soon after it is told to.
        std::string shown = cluster.Show("lc_messages");
        for (int i = 0; i < 100 && shown != c.shown; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            shown = cluster.Show("lc_messages");
        }
        EXPECT_EQ(shown, c.shown);
    }
    EXPECT_NE(Cluster::Tool("start " + cluster.Folder() + " de").exitCode, 0)
        << "an unknown language is refused";
}

}
