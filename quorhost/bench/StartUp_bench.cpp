// From process start to the main window shown with its menu, offscreen: the runtime on a
// repository of 500 objects whose module builds a menu of 40 items, ending at its first
// idle call (QUOR_EXIT_AFTER_START=1), beside a bare Qt program that shows a QMainWindow
// with a menu bar and ends at its first idle moment.
#include "../tests/DemoStart.h"

#include <demo/DemoApplication.h>
#include <quordata/CDatabaseEx.h>
#include <stockroom/BRMenuForm.h>
#include <stockroom/BRProcForm.h>
#include <stockroom/BRType.h>
#include <stockroom/CResourceManager.h>
#include <stockroom/ResultCodes.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int Objects = 500;
// With a group at every tenth place, 40 items give groups at 0, 10, 20 and 30, each followed by
// nine greetings.
constexpr int MenuItems = 40;

// Ends the process through std::abort, so the code after a failed check is not reached and may
// rely on what was checked.
void Fail(const std::string& what)
{
    std::fprintf(stderr, "StartUp_bench: %s\n", what.c_str());
    std::abort();
}

// The demo with its menu grown to 40 items (four groups of nine greetings) and procedures
// added until the repository holds 500 objects; its data source and password file.
struct BenchRepository
{
    BenchRepository()
    {
        testsupport::InitTestEnvironment();
        std::string message;
        if (!demotest::MakeDemo(message))
            Fail(message);
        CDatabaseEx database;
        if (!database.OpenEx(testsupport::TestConnectString().c_str()))
            Fail("the clone does not open");
        CResourceManager manager;
        manager.Init(&database, 0, 0, 0, 0);
        manager.SetExtSegmentStatus(0);
        manager.SetUserPermitionsStatus(0);
        BRMenuForm menu;
        if (manager.LoadResource(BRTypeMenu, demo::MenuName, menu) != RM_OK)
            Fail("no demo menu");
        // Only the items are replaced: the rest of the loaded form goes back as it was read, so
        // the menu is saved under its own name.
        menu.m_items.clear();
        for (int item = 0; item < MenuItems; ++item) {
            RIMenuItemForm entry;
            // Item 20 becomes the group "~Группа 20" at level 0 with no object; item 23 becomes
            // "Привет 23" at level 1, naming the greeting procedure.
            const bool group = item % 10 == 0;
            entry.m_itemKind = group ? 9 : 5;
            entry.m_level = group ? 0 : 1;
            entry.m_caption = (group ? "~Группа " : "Привет ") + std::to_string(item);
            entry.m_objectName = group ? "" : demo::HelloProcedure;
            menu.m_items.push_back(entry);
        }
        if (manager.SaveResource(menu) != RM_OK)
            Fail("the menu was not saved");
        // Counted after the menu is saved, so the loop below adds just what is lacking: with 12
        // objects stored it saves BENCH_12 to BENCH_499, 488 procedures. With 500 or more stored
        // it adds none.
        const int stored = std::stoi(testsupport::QueryOnServer(
            testsupport::TestDatabaseName(), "SELECT count(*) FROM dbo.xobjects"));
        for (int number = stored; number < Objects; ++number) {
            BRProcForm procedure;
            procedure.m_objectType = BRTypeProc;
            procedure.m_objectName = "BENCH_" + std::to_string(number);
            procedure.m_developerId = demo::DeveloperId;
            procedure.m_scriptText = "SELECT " + std::to_string(number);
            if (manager.SaveResource(procedure) != RM_OK)
                Fail("a procedure was not saved");
        }
        database.Close();
        demotest::WriteDataSource();
        passwordFile = demotest::PasswordFile(folder.path().toStdString());
    }

    // QTemporaryDir removes its directory when destroyed, so the folder must live as long as the
    // runs that use the password file.
    QTemporaryDir folder;
    std::string passwordFile;
};

BenchRepository& Repository()
{
    // Built at the first call and kept until the process exits. Both benchmarks call this before
    // their loops, which keeps the building out of the measured time.
    static BenchRepository repository;
    return repository;
}

// Both programs get the same environment, so they start alike; the bare window reads neither of
// the QUOR_ variables.
QProcessEnvironment Environment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QUOR_EXIT_AFTER_START"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QUOR_PASSWORD_FD"), QStringLiteral("3"));
    return environment;
}

// Waits up to 60 seconds for the whole run, from start to exit. A program that does not start,
// hangs, crashes or returns another code ends the benchmark, so no failed run is counted as a
// time.
void RunToTheEnd(QProcess& process, const QString& program, const QStringList& arguments)
{
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        Fail(program.toStdString() + " did not end with 0: "
             + process.readAllStandardError().toStdString());
}

void BM_BareQtMainWindow(benchmark::State& state)
{
    Repository();
    const QString program = QStringLiteral(QUOR_BARE_WINDOW_PROGRAM);
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(Environment());
        RunToTheEnd(process, program, {});
    }
}
// The work is done in a child process, whose processor time is not this one's, so real time is
// measured. The count is fixed at five, each iteration being a whole program run.
BENCHMARK(BM_BareQtMainWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_QuorHostDemoOf500Objects(benchmark::State& state)
{
    const BenchRepository& repository = Repository();
    const QStringList arguments = demotest::ProgramOnDemo(repository.passwordFile);
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(Environment());
        RunToTheEnd(process, QStringLiteral("/bin/sh"), arguments);
        // An exit code of 0 does not tell where the runtime stopped, so its message is looked for
        // too. RunToTheEnd reads the error output only on failure, which leaves it whole for this
        // check.
        if (!process.readAllStandardError().contains("ending at the first idle call"))
            Fail("the runtime did not end at its first idle call");
    }
}
BENCHMARK(BM_QuorHostDemoOf500Objects)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}

int main(int argc, char** argv)
{
    // No window is opened in this process, so the core application is enough.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
