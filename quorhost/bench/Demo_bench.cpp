// The demo's windows from their menu items, in the runtime started in the benchmark's own
// process (offscreen, through the real frame): "Движения" over its 1,000,000 movements until
// its first screen is painted, beside libpq reading the first 50 rows of the same query
// through a cursor, and beside the same read shown in a bare Qt table window of the
// browser's size; the empty customer's card until it is shown, beside a bare Qt dialog
// with as many labelled lines.
#include "../tests/DemoRuntime.h"
#include "../tests/DemoStart.h"

#include <browsers/sWindow.h>
#include <frame/CMainFrame.h>
#include <grid/sShowTable.h>
#include <testing/LibpqBaseline.h>
#include <testing/TestEnvironment.h>
#include <ui/Documents.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Fail(const std::string& what)
{
    std::fprintf(stderr, "Demo_bench: %s\n", what.c_str());
    std::abort();
}

demotest::DemoRuntime& Runtime()
{
    static demotest::DemoRuntime* runtime = [] {
        testsupport::InitTestEnvironment();
        auto* started = new demotest::DemoRuntime;
        std::string message;
        if (!started->StartDemo(message, demo::Movements))
            Fail(message);
        const std::string rows = demotest::Outside("SELECT count(*) FROM dbo.demo_movements");
        if (rows != std::to_string(demo::Movements))
            Fail("the movements table holds " + rows + " rows");
        return started;
    }();
    return *runtime;
}

// Closes every window of the runtime and lets their deletions run.
void CloseAll(demotest::DemoRuntime& runtime)
{
    runtime.app.CloseAllLaunchpadDoc();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Closes the windows the item opened, outside the measured time.
void CloseWindows(benchmark::State& state, demotest::DemoRuntime& runtime)
{
    state.PauseTiming();
    CloseAll(runtime);
    state.ResumeTiming();
}

void BM_MovementsFirstScreenFromTheMenu(benchmark::State& state)
{
    demotest::DemoRuntime& runtime = Runtime();
    for (auto _ : state) {
        if (!runtime.ChooseItem("Движения"))
            Fail("no item \"Движения\"");
        auto* view = dynamic_cast<sWindow*>(runtime.ActiveView());
        if (!view || view->Grid()->GetItemCount() < 50)
            Fail("the movements' browser did not show its first screen");
        view->Grid()->repaint();
        CloseWindows(state, runtime);
    }
}
BENCHMARK(BM_MovementsFirstScreenFromTheMenu)->Unit(benchmark::kMillisecond)->UseRealTime();

// The movements' first 50 rows through a libpq cursor; the caller clears the result.
PGresult* LibpqFirst50Movements(PGconn* connection)
{
    benchlibpq::Exec(connection, "BEGIN");
    benchlibpq::Exec(connection,
                     "DECLARE first_screen NO SCROLL CURSOR FOR SELECT m.id, m.moved, g.name "
                     "AS goods, m.quantity, m.amount FROM dbo.demo_movements m JOIN "
                     "dbo.demo_goods g ON g.id = m.goods_id ORDER BY m.id");
    PGresult* rows = PQexec(connection, "FETCH 50 FROM first_screen");
    if (PQntuples(rows) != 50)
        Fail("libpq read no 50 movements");
    benchlibpq::Exec(connection, "COMMIT");
    return rows;
}

void BM_LibpqFirst50MovementsThroughACursor(benchmark::State& state)
{
    Runtime();
    PGconn* connection = benchlibpq::Libpq();
    for (auto _ : state)
        PQclear(LibpqFirst50Movements(connection));
}
BENCHMARK(BM_LibpqFirst50MovementsThroughACursor)->Unit(benchmark::kMillisecond)->UseRealTime();

// The size of the movements' browser window, taken from one opened once.
QSize BrowserWindowSize()
{
    static const QSize size = [] {
        demotest::DemoRuntime& runtime = Runtime();
        QMdiArea* area = ui::DocumentArea();
        if (!runtime.ChooseItem("Движения") || !area || !area->activeSubWindow())
            Fail("the movements' browser was not shown");
        const QSize shown = area->activeSubWindow()->size();
        CloseAll(runtime);
        return shown;
    }();
    return size;
}

// The same read shown as a bare Qt program would: a table view over the 50 rows in a
// window of the frame's document area, of the browser's size, until painted.
void BM_LibpqFirst50MovementsInABareQtTable(benchmark::State& state)
{
    const QSize size = BrowserWindowSize();
    PGconn* connection = benchlibpq::Libpq();
    QMdiArea* area = ui::DocumentArea();
    for (auto _ : state) {
        PGresult* rows = LibpqFirst50Movements(connection);
        const int columns = PQnfields(rows);
        auto* model = new QStandardItemModel(PQntuples(rows), columns);
        for (int column = 0; column < columns; ++column)
            model->setHeaderData(column, Qt::Horizontal, ui::ToQString(PQfname(rows, column)));
        for (int row = 0; row < PQntuples(rows); ++row)
            for (int column = 0; column < columns; ++column)
                model->setItem(row, column,
                               new QStandardItem(ui::ToQString(PQgetvalue(rows, row, column))));
        PQclear(rows);
        auto* table = new QTableView;
        table->setModel(model);
        model->setParent(table);
        QMdiSubWindow* window = area->addSubWindow(table);
        window->resize(size);
        window->show();
        QCoreApplication::processEvents();
        table->repaint();
        state.PauseTiming();
        delete window;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LibpqFirst50MovementsInABareQtTable)->Unit(benchmark::kMillisecond)->UseRealTime();

// The card's labelled lines, counted on a card opened once.
int CardLines()
{
    static const int lines = [] {
        demotest::DemoRuntime& runtime = Runtime();
        if (!runtime.ChooseItem("Новый клиент") || !runtime.ActiveView())
            Fail("the customer's card was not shown");
        const int count = static_cast<int>(runtime.ActiveView()->findChildren<QLineEdit*>().size());
        CloseAll(runtime);
        return count;
    }();
    return lines;
}

void BM_NewCustomersCardFromTheMenu(benchmark::State& state)
{
    demotest::DemoRuntime& runtime = Runtime();
    for (auto _ : state) {
        if (!runtime.ChooseItem("Новый клиент"))
            Fail("no item \"Новый клиент\"");
        QWidget* card = runtime.ActiveView();
        if (!card || !card->isVisible())
            Fail("the customer's card was not shown");
        card->repaint();
        CloseWindows(state, runtime);
    }
}
BENCHMARK(BM_NewCustomersCardFromTheMenu)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareQtDialogWithAsManyLines(benchmark::State& state)
{
    const int lines = CardLines();
    for (auto _ : state) {
        QDialog dialog(Runtime().frame);
        auto* layout = new QFormLayout(&dialog);
        for (int line = 0; line < lines; ++line)
            layout->addRow(new QLabel(QStringLiteral("Поле %1").arg(line)), new QLineEdit);
        dialog.show();
        QCoreApplication::processEvents();
        dialog.repaint();
    }
}
BENCHMARK(BM_BareQtDialogWithAsManyLines)->Unit(benchmark::kMillisecond)->UseRealTime();

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Runtime().StopDemo();
    benchmark::Shutdown();
    return 0;
}
