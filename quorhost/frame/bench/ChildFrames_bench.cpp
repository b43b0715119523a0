// 100 child frames opened, activated and closed, each with the window menu merged from a
// stored menu of 20 items and a 12-button toolbar, beside 100 bare MDI children given a
// menu of 20 actions on the menu bar and a toolbar of 12 buttons, in the same run.
#include "../tests/FrameApp.h"

#include <frame/CChildFrame.h>
#include <frame/CFlatToolBar.h>
#include <testing/TestEnvironment.h>
#include <ui/DialogUnits.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int Windows = 100;
constexpr const char* MenuName = "BENCH_MENU";

struct Fixture
{
    Fixture()
    {
        app.MakeFrame();
        app.GetMainFrame()->resize(960, 640);
        app.GetMainFrame()->show();
        std::vector<RIMenuItemForm> items{Item(9, 0, "Действия")};
        for (int i = 1; i < 20; ++i)
            items.push_back(Item(5, 1, ("Команда " + std::to_string(i)).c_str(), "ПроцБенч",
                                 ("c" + std::to_string(i)).c_str()));
        app.SaveMenu(MenuName, items);
        bare.resize(960, 640);
        bare.setCentralWidget(&area);
        bare.show();
    }

    FrameApp app;
    QMainWindow bare;
    QMdiArea area;
};

Fixture& TheFixture()
{
    static Fixture* fixture = new Fixture;
    return *fixture;
}

void BM_ChildFrames(benchmark::State& state)
{
    Fixture& fixture = TheFixture();
    QMdiArea* desktop = fixture.app.GetMainFrame()->GetDesktopWnd();
    for (auto _ : state) {
        for (int i = 0; i < Windows; ++i) {
            auto* frame = new CChildFrame;
            desktop->addSubWindow(frame);
            frame->OnCreate();
            frame->SetView(new QLabel(QStringLiteral("view")));
            // Toolbar 139: nine buttons and three separators.
            frame->CreateToolBar(139, 362, 371, 371, 371);
            frame->ChangeResursMenu(MenuName);
            frame->show();
            desktop->setActiveSubWindow(frame);
            QCoreApplication::processEvents();
            if (!frame->WindowMenu() || frame->MenuCommands().size() < 19) {
                state.SkipWithError("the window menu was not merged");
                return;
            }
            frame->close();
            delete frame;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.SetItemsProcessed(state.iterations() * Windows);
}
BENCHMARK(BM_ChildFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareMdiChildren(benchmark::State& state)
{
    Fixture& fixture = TheFixture();
    QMenuBar* bar = fixture.bare.menuBar();
    for (auto _ : state) {
        for (int i = 0; i < Windows; ++i) {
            auto* window = new QMdiSubWindow;
            auto* inner = new QMainWindow;
            inner->setCentralWidget(new QLabel(QStringLiteral("view")));
            auto* tools = inner->addToolBar(QStringLiteral("tools"));
            for (int b = 0; b < 12; ++b)
                if (b == 4 || b == 8 || b == 10)
                    tools->addSeparator();
                else
                    tools->addAction(QStringLiteral("b%1").arg(b));
            window->setWidget(inner);
            auto* menu = new QMenu(QStringLiteral("Действия"), window);
            for (int m = 1; m < 20; ++m)
                menu->addAction(QStringLiteral("Команда %1").arg(m));
            fixture.area.addSubWindow(window);
            window->show();
            fixture.area.setActiveSubWindow(window);
            bar->clear();
            bar->addMenu(menu);
            QCoreApplication::processEvents();
            bar->clear();
            window->close();
            delete window;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.SetItemsProcessed(state.iterations() * Windows);
}
BENCHMARK(BM_BareMdiChildren)->Unit(benchmark::kMillisecond)->UseRealTime();

}

int main(int argc, char** argv)
{
    testsupport::InitTestEnvironment();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QApplication application(argc, argv);
    QApplication::setFont(ui::DialogFont());
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The fixture's application lives to the end of the process.
    std::_Exit(0);
}
