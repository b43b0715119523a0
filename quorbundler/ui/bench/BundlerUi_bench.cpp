// Opening a large project until its tree and the "Other" page's list are shown, beside a
// bare QTreeWidget filled from a scan of the same folders.
#include <quorbundlerui/CPageCommon.h>
#include <quorbundlerui/CQuorBundlerDlg.h>
#include <quorbundlerui/CTreeProject.h>

#include <quorbundler/ProjectItems.h>
#include <quorcore/CErrorHandler.h>

#include <folders/Folders.h>
#include <testing/TestEnvironment.h>
#include <ui/QtText.h>
#include <ui/Resources.h>
#include <waypoint/ProfilePaths.h>

#include <QApplication>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {

constexpr int Folders = 500;
constexpr int FilesPerFolder = 10;

struct Bench
{
    Bench()
    {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
        static int argc = 1;
        static char name[] = "QuorBundlerUi_bench";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QApplication>(argc, argv);
        testsupport::InitTestEnvironment();
        ui::SetUiLanguage(ui::Language::Russian);
        InitWaypoint(nullptr, "QuorStudio.ini");
        const std::string location = folder.Path() + "projects";
        if (!CreateProjectFiles(location, "Large", project).IsOk())
            std::fprintf(stderr, "the project was not made\n");
        other = fs::path(folders::ToOsPath(location)) / "Large" / "Other";
        for (int f = 0; f < Folders; ++f) {
            const fs::path sub = other / ("Folder" + std::to_string(f));
            fs::create_directories(sub);
            for (int i = 0; i < FilesPerFolder; ++i)
                std::ofstream(sub / ("file" + std::to_string(i) + ".txt")) << "x";
        }
        for (int i = 0; i < FilesPerFolder; ++i)
            std::ofstream(other / ("top" + std::to_string(i) + ".txt")) << "x";
        window = std::make_unique<CQuorBundlerDlg>(nullptr, errors, std::string());
        window->Create(nullptr);
        window->resize(900, 620);
    }

    std::unique_ptr<QApplication> application;
    testsupport::TemporaryFolder folder{"bundler-bench"};
    std::string project;
    fs::path other;
    CErrorHandler errors{std::string("QuorBundler : Ошибка")};
    std::unique_ptr<CQuorBundlerDlg> window;
};

// Made at the first benchmark and deleted by main while Qt is still whole: a static window
// would outlive Qt's thread storage at exit.
std::unique_ptr<Bench>& BenchHolder()
{
    static std::unique_ptr<Bench> bench;
    return bench;
}

Bench& TheBench()
{
    std::unique_ptr<Bench>& bench = BenchHolder();
    if (!bench)
        bench = std::make_unique<Bench>();
    return *bench;
}

void OpenProjectInTheWindow(benchmark::State& state)
{
    Bench& bench = TheBench();
    for (auto _ : state) {
        CTreeProject& tree = *bench.window->Tree();
        tree.OpenProject(bench.project);
        const QList<QTreeWidgetItem*> found =
            tree.findItems(QStringLiteral("Прочие файлы "), Qt::MatchExactly | Qt::MatchRecursive);
        if (!found.isEmpty())
            tree.setCurrentItem(found.front());
        QApplication::processEvents();
        benchmark::DoNotOptimize(tree.topLevelItemCount());
    }
}
BENCHMARK(OpenProjectInTheWindow)->Unit(benchmark::kMillisecond);

// The same nodes and the same list rows from a bare scan.
void FillBareTreeFromAScan(benchmark::State& state)
{
    Bench& bench = TheBench();
    QTreeWidget tree;
    QTreeWidget list;
    tree.resize(300, 500);
    list.resize(500, 500);
    for (auto _ : state) {
        tree.clear();
        list.clear();
        auto* root = new QTreeWidgetItem(&tree, {QStringLiteral("Прочие файлы ")});
        for (const fs::directory_entry& entry : fs::directory_iterator(bench.other)) {
            const QString name = QString::fromStdString(entry.path().filename().string());
            if (entry.is_directory()) {
                auto* node = new QTreeWidgetItem(root, {name});
                for (const fs::directory_entry& inner : fs::directory_iterator(entry.path()))
                    benchmark::DoNotOptimize(inner.is_directory());
                (void)node;
            } else {
                new QTreeWidgetItem(&list, {name});
            }
        }
        tree.show();
        list.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(tree.topLevelItemCount());
    }
}
BENCHMARK(FillBareTreeFromAScan)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    BenchHolder().reset();
    return 0;
}
