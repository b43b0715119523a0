// Opening and closing browser windows over a cached item and a one-row query, beside bare
// MDI windows with the same query through a script recordset, in the same run, each side
// running its queued events after every window; the bare windows once as they come (an
// untitled title bar) and once with the browser frame's size and title: the area fills the
// background a window leaves as it closes, and the title bar elides its title; then an idle pass over open windows with nothing pending, its statements
// and allocations counted.
#include "../tests/FrameApp.h"

#include <frame/CChildFrame.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sTable.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/sDocTemplate.h>
#include <shell/sFormView.h>
#include <stockroom/BRBrowserForm.h>
#include <testing/DatabaseQuery.h>
#include <testing/TestEnvironment.h>
#include <ui/DialogUnits.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <benchmark/benchmark.h>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<long> g_allocations{0};

constexpr int Windows = 100;
constexpr const char* Query = "SELECT 1 AS id";

// The browser's view until the browser view exists: it reads the first row.
class RowView : public sFormView
{
public:
    ViewKind GetViewKind() const override { return ViewKind::Browser; }
    void OnInitialUpdate() override
    {
        if (CLaunchpadDoc* document = GetDocument())
            if (sTable* table = document->GetsTable(); table && table->valid())
                table->MoveFirstEx();
    }
};

QWidget* MakeRowView(CMDIChildWnd& frame, CDocument&)
{
    auto* view = new RowView;
    if (auto* child = dynamic_cast<CChildFrame*>(&frame))
        child->SetView(view);
    else
        frame.setWidget(view);
    return view;
}

struct Fixture
{
    Fixture()
    {
        app.MakeFrame();
        app.GetMainFrame()->resize(960, 640);
        app.GetMainFrame()->show();
        app.SetDocTemplate(CLaunchpadApp::BrowserTemplate, &browsers);
        BRBrowserForm form;
        form.m_objectType = 2;
        form.m_objectName = "BENCH";
        form.m_title = "BENCH";
        form.m_windowTexts[1] = Query;
        app.Save(form);
        // The item is cached by the first open, whose frame the bare windows can copy.
        CLaunchpadDoc* first = Open();
        if (first && !first->Views().empty())
            if (CMDIChildWnd* frame = CMDIChildWnd::FrameOf(first->Views().front())) {
                browserSize = frame->size();
                browserTitle = frame->windowTitle();
            }
        Close(first);
    }
    ~Fixture()
    {
        app.CloseAllLaunchpadDoc();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.SetDocTemplate(CLaunchpadApp::BrowserTemplate, nullptr);
    }
    CLaunchpadDoc* Open()
    {
        return app.OpenNewDocument(CLaunchpadDoc::CmdBrowser, "BENCH", 0, nullptr, nullptr, 0,
                                   false);
    }
    static void Close(CLaunchpadDoc* document)
    {
        if (document)
            document->CloseDocument();
        RunPostedEvents();
    }
    // Runs what a window left queued, as the event loop would after the user's command.
    // Left queued, the events pile up over windows and iterations, and every later post,
    // removal and deletion walks them all, so the figure grew with the iteration count.
    static void RunPostedEvents()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    FrameApp app;
    QSize browserSize;
    QString browserTitle;
    sDocTemplate browsers{129, [] { return new CLaunchpadDoc; }, [] { return new CChildFrame; },
                          MakeRowView, CLaunchpadDoc::CmdBrowser};
};

Fixture& TheFixture()
{
    static Fixture* fixture = new Fixture;
    return *fixture;
}

void BM_BrowserWindows(benchmark::State& state)
{
    Fixture& fixture = TheFixture();
    for (auto _ : state) {
        for (int i = 0; i < Windows; ++i) {
            CLaunchpadDoc* document = fixture.Open();
            if (!document) {
                state.SkipWithError("a browser did not open");
                return;
            }
            Fixture::Close(document);
        }
    }
    state.SetItemsProcessed(state.iterations() * Windows);
}
BENCHMARK(BM_BrowserWindows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BareWindowsWithTheQuery(benchmark::State& state, bool likeTheBrowsers)
{
    Fixture& fixture = TheFixture();
    if (likeTheBrowsers && (fixture.browserSize.isEmpty() || fixture.browserTitle.isEmpty())) {
        state.SkipWithError("the browser frame had no size or title");
        return;
    }
    QMdiArea* area = fixture.app.GetMainFrame()->GetDesktopWnd();
    sSqlManager* connection = fixture.app.GetFirstConnect();
    for (auto _ : state) {
        for (int i = 0; i < Windows; ++i) {
            auto* window = new QMdiSubWindow;
            window->setWidget(new QWidget);
            area->addSubWindow(window);
            if (likeTheBrowsers) {
                window->resize(fixture.browserSize);
                window->setWindowTitle(fixture.browserTitle);
            }
            window->show();
            sTable table(connection);
            if (!table.Open(CRecordset::snapshot, Query, CRecordset::executeDirect, false)) {
                state.SkipWithError("the query did not open");
                return;
            }
            table.MoveFirstEx();
            benchmark::DoNotOptimize(table.IsOnRow());
            window->close();
            delete window;
            Fixture::RunPostedEvents();
        }
    }
    state.SetItemsProcessed(state.iterations() * Windows);
}

void BM_BareWindowsWithTheQuery(benchmark::State& state)
{
    BareWindowsWithTheQuery(state, false);
}
BENCHMARK(BM_BareWindowsWithTheQuery)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareWindowsLikeTheBrowsers(benchmark::State& state)
{
    BareWindowsWithTheQuery(state, true);
}
BENCHMARK(BM_BareWindowsLikeTheBrowsers)->Unit(benchmark::kMillisecond)->UseRealTime();

// One documents' idle pass over 100 open windows with nothing pending.
void BM_IdlePassOverOpenWindows(benchmark::State& state)
{
    Fixture& fixture = TheFixture();
    std::vector<CLaunchpadDoc*> open;
    for (int i = 0; i < Windows; ++i) {
        BRBrowserForm form;
        form.m_objectType = 2;
        form.m_objectName = "IDLE" + std::to_string(i);
        form.m_title = form.m_objectName;
        form.m_windowTexts[1] = Query;
        fixture.app.Save(form);
        open.push_back(fixture.app.OpenNewDocument(CLaunchpadDoc::CmdBrowser,
                                                   form.m_objectName.c_str(), 0, nullptr,
                                                   nullptr, 0, false));
    }
    for (CLaunchpadDoc* document : open)
        if (document)
            document->m_idleCount = 0;
    // A statement sent on either of the application's connections moves its session's
    // state_change time.
    const auto stamps = [&fixture] {
        std::string pids;
        for (sSqlManager* connection :
             {fixture.app.GetFirstConnect(), fixture.app.GetThreadConnectPtr()})
            if (connection)
                pids += (pids.empty() ? "" : ",")
                        + testsupport::QueryValue(*connection, "SELECT pg_backend_pid()");
        return pids;
    }();
    const auto changes = [&stamps] {
        return FrameApp::OutsideValue("SELECT string_agg(state_change::text, ',' ORDER BY pid) "
                                      "FROM pg_stat_activity WHERE pid IN ("
                                      + stamps + ")");
    };
    const std::string before = changes();
    long allocations = 0;
    for (auto _ : state) {
        CLaunchpadApp::m_flags &= ~(CLaunchpadApp::FirstDocumentIdlePass
                                    | CLaunchpadApp::DocumentIdlePassDone);
        const long counted = g_allocations.load();
        benchmark::DoNotOptimize(fixture.app.DocumentIdlePass(100));
        allocations += g_allocations.load() - counted;
    }
    state.counters["statements sent"] = changes() == before ? 0 : 1;
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    for (CLaunchpadDoc* document : open)
        Fixture::Close(document);
}
BENCHMARK(BM_IdlePassOverOpenWindows)->Unit(benchmark::kMicrosecond);

}

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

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
