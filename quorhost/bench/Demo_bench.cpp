// The demo's windows from their menu items, in the runtime started in the benchmark's own
// process (offscreen, through the real frame): "Движения" over its 1,000,000 movements until
// its first screen is painted, beside the psql program reading the first 50 rows of the
// same query through a cursor (a whole process run, its output dropped), beside libpq
// reading them in this process, and beside the same read shown in a bare Qt table window of
// the browser's size; the empty customer's card until it is shown, beside a bare Qt dialog
// with as many labelled lines, picture buttons, push buttons and group frames.
#include "../tests/DemoRuntime.h"
#include "../tests/DemoStart.h"

#include <browsers/sWindow.h>
#include <frame/CMainFrame.h>
#include <grid/sShowTable.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sTable.h>
#include <quorkit/CGroupBoxCtrl.h>
#include <shell/CLaunchpadDoc.h>
#include <testing/LibpqBaseline.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <ui/Documents.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

// The browser's query over the movements, as the references read it.
constexpr const char* MovementsQuery =
    "SELECT m.id, m.moved, g.name AS goods, m.quantity, m.amount FROM dbo.demo_movements m "
    "JOIN dbo.demo_goods g ON g.id = m.goods_id ORDER BY m.id";

// The movements' first 50 rows through a libpq cursor; the caller clears the result.
PGresult* LibpqFirst50Movements(PGconn* connection)
{
    benchlibpq::Exec(connection, "BEGIN");
    benchlibpq::Exec(connection,
                     ("DECLARE first_screen NO SCROLL CURSOR FOR " + std::string(MovementsQuery))
                         .c_str());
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

// The psql program started on the fixture's database, reading the same first 50 rows through
// a cursor with its output dropped: from its start to its exit. The program of the server's
// own version, as the fixture's cluster runs it: the system's `psql` in PATH is a wrapper
// script choosing a version, which adds tens of milliseconds that are not psql's.
void BM_PsqlFirst50MovementsThroughACursor(benchmark::State& state)
{
    Runtime();
    const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSWORD"), ui::ToQString(server.password));
    const QStringList arguments = {
        QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
        QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), ui::ToQString(server.socketFolder),
        QStringLiteral("-p"), ui::ToQString(server.port), QStringLiteral("-U"),
        ui::ToQString(server.login), QStringLiteral("-d"),
        ui::ToQString(testsupport::TestDatabaseName()), QStringLiteral("-c"),
        ui::ToQString("BEGIN; DECLARE c CURSOR FOR " + std::string(MovementsQuery)
                      + "; FETCH 50 FROM c;")};
    for (auto _ : state) {
        QProcess psql;
        psql.setProcessEnvironment(environment);
        psql.setStandardOutputFile(QProcess::nullDevice());
        psql.start(QStringLiteral("/usr/lib/postgresql/15/bin/psql"), arguments);
        if (!psql.waitForFinished(-1) || psql.exitStatus() != QProcess::NormalExit
            || psql.exitCode() != 0)
            Fail("psql did not read the movements: " + psql.readAllStandardError().toStdString());
    }
}
BENCHMARK(BM_PsqlFirst50MovementsThroughACursor)->Unit(benchmark::kMillisecond)->UseRealTime();

// F5 in "Движения" with its 5,000th movement focused: the query run again and its rows read
// back to that movement, focused and painted again; the held result's build that follows
// is timed apart (held_build_ms).
constexpr long FocusedMovement = 5000;

void BM_MovementsF5BackToRow5000(benchmark::State& state)
{
    demotest::DemoRuntime& runtime = Runtime();
    if (!runtime.ChooseItem("Движения"))
        Fail("no item \"Движения\"");
    auto* view = dynamic_cast<sWindow*>(runtime.ActiveView());
    if (!view)
        Fail("the movements' browser was not shown");
    sShowTable* grid = view->Grid();
    grid->setFocus();
    sShowTable::FocusedRow place;
    place.valid = true;
    place.place = FocusedMovement - 1;
    grid->Refocus(place, true);
    const auto focusedId = [grid] {
        const sOneRecord* record = grid->GetRecord(grid->GetCurrentRow());
        return record ? std::string(record->GetFldText(0)) : std::string();
    };
    if (focusedId() != std::to_string(FocusedMovement))
        Fail("the 5,000th movement was not reached");
    sTable* table = view->GetDocument()->GetsTable();
    table->FinishLazyStart();
    double buildMs = 0;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
        QApplication::sendEvent(grid, &press);
        view->repaint();
        state.PauseTiming();
        if (focusedId() != std::to_string(FocusedMovement))
            Fail("F5 lost the focused movement: " + focusedId());
        // The held result is built after the row is shown, as after the first screen: its
        // time is given on its own.
        const auto start = std::chrono::steady_clock::now();
        table->FinishLazyStart();
        QCoreApplication::processEvents();
        buildMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now()
                                                             - start)
                       .count();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(grid->TotalRows());
    state.counters["held_build_ms"] =
        benchmark::Counter(buildMs, benchmark::Counter::kAvgIterations);
    CloseAll(runtime);
}
BENCHMARK(BM_MovementsF5BackToRow5000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same 5,000 movements read by libpq through a cursor of the browser's query, each
// value touched once.
void BM_LibpqMovements5000ThroughACursor(benchmark::State& state)
{
    Runtime();
    PGconn* connection = benchlibpq::Libpq();
    for (auto _ : state) {
        benchlibpq::Exec(connection, "BEGIN");
        benchlibpq::Exec(connection,
                         ("DECLARE movements NO SCROLL CURSOR FOR " + std::string(MovementsQuery))
                             .c_str());
        PGresult* rows = PQexec(connection, "FETCH 5000 FROM movements");
        if (PQntuples(rows) != FocusedMovement)
            Fail("libpq read no 5,000 movements");
        std::size_t bytes = 0;
        for (int row = 0; row < PQntuples(rows); ++row)
            for (int column = 0; column < PQnfields(rows); ++column)
                bytes += std::strlen(PQgetvalue(rows, row, column));
        benchmark::DoNotOptimize(bytes);
        PQclear(rows);
        benchlibpq::Exec(connection, "COMMIT");
    }
}
BENCHMARK(BM_LibpqMovements5000ThroughACursor)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// What the card shows, counted on a card opened once: its input lines (each with its
// label), the picture buttons beside lines, the other push buttons and the group frames.
struct CardCensus
{
    int lines = 0;
    int pickers = 0;
    int buttons = 0;
    int groups = 0;
};

const CardCensus& Census()
{
    static const CardCensus census = [] {
        demotest::DemoRuntime& runtime = Runtime();
        if (!runtime.ChooseItem("Новый клиент") || !runtime.ActiveView())
            Fail("the customer's card was not shown");
        CardCensus counted;
        for (QWidget* child : runtime.ActiveView()->findChildren<QWidget*>()) {
            if (!child->isVisible())
                continue;
            if (qobject_cast<QLineEdit*>(child))
                ++counted.lines;
            else if (auto* button = qobject_cast<QPushButton*>(child))
                ++(button->text().isEmpty() ? counted.pickers : counted.buttons);
            else if (dynamic_cast<quorkit::CGroupBoxCtrl*>(child))
                ++counted.groups;
        }
        CloseAll(runtime);
        return counted;
    }();
    return census;
}

void BM_NewCustomersCardFromTheMenu(benchmark::State& state)
{
    demotest::DemoRuntime& runtime = Runtime();
    // The first card reads and keeps what every later one uses, as the reference's first
    // dialog does.
    Census();
    for (auto _ : state) {
        if (!runtime.ChooseItem("Новый клиент"))
            Fail("no item \"Новый клиент\"");
        QWidget* card = runtime.ActiveView();
        if (!card || !card->isVisible())
            Fail("the customer's card was not shown");
        // The card's window is painted again, as the reference's dialog is: the card's view
        // alone lies under its opaque viewport, for which Qt paints nothing.
        QMdiSubWindow* window = ui::DocumentArea()->activeSubWindow();
        if (!window)
            Fail("the customer's card has no window");
        window->repaint();
        CloseWindows(state, runtime);
    }
}
BENCHMARK(BM_NewCustomersCardFromTheMenu)->Unit(benchmark::kMillisecond)->UseRealTime();

// A bare Qt dialog with what the card shows: as many labelled lines in as many group
// frames, a picture button beside as many lines, as many push buttons in a column beside;
// shown, let paint, and painted again, as the card is.
void BM_BareQtDialogWithAsManyLines(benchmark::State& state)
{
    const CardCensus& census = Census();
    QPixmap picture(16, 16);
    picture.fill(Qt::darkCyan);
    const QIcon icon(picture);
    for (auto _ : state) {
        QDialog dialog(Runtime().frame);
        auto* columns = new QHBoxLayout(&dialog);
        auto* fields = new QVBoxLayout;
        columns->addLayout(fields);
        std::vector<QFormLayout*> forms;
        for (int group = 0; group < census.groups; ++group) {
            auto* frame = new QGroupBox;
            forms.push_back(new QFormLayout(frame));
            fields->addWidget(frame);
        }
        if (forms.empty()) {
            forms.push_back(new QFormLayout);
            fields->addLayout(forms.back());
        }
        fields->addStretch();
        for (int line = 0; line < census.lines; ++line) {
            QFormLayout* form = forms[static_cast<std::size_t>(line) % forms.size()];
            auto* label = new QLabel(QStringLiteral("Поле %1").arg(line));
            if (line < census.pickers) {
                auto* row = new QHBoxLayout;
                row->addWidget(new QLineEdit);
                row->addWidget(new QPushButton(icon, QString()));
                form->addRow(label, row);
            } else {
                form->addRow(label, new QLineEdit);
            }
        }
        auto* buttons = new QVBoxLayout;
        columns->addLayout(buttons);
        for (int button = 0; button < census.buttons; ++button)
            buttons->addWidget(new QPushButton(QStringLiteral("Кнопка %1").arg(button)));
        buttons->addStretch();
        dialog.show();
        QCoreApplication::processEvents();
        dialog.repaint();
    }
    state.counters["lines"] = census.lines;
    state.counters["pickers"] = census.pickers;
    state.counters["buttons"] = census.buttons;
    state.counters["groups"] = census.groups;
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
