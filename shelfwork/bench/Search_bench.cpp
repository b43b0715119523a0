// The full-text search over the 5,000 objects of the link repository, one object in a
// hundred holding the text, every area, from the start of the search to its last hit;
// beside the same rows read and unpacked through the resource manager without matching,
// in one run.
#include "../../stockroom/bench/LinkRepository.h"

#include <shelfwork/CObjectSearch.h>

#include <quordata/CDatabaseEx.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// One object of each kind in a hundred holds the text, each kind another hundredth.
void HideText(BRItemForm& form, int i)
{
    const int offset = form.m_objectType == BRTypeModule ? 83 : form.m_objectType * 17;
    if (i % 100 != offset % 100)
        return;
    switch (form.m_objectType) {
    case BRTypeDialog: static_cast<BRDialogForm&>(form).m_windowTexts[10] += " Needle(1);"; break;
    case BRTypeBrowser: static_cast<BRBrowserForm&>(form).m_windowTexts[1] += " -- needle"; break;
    case BRTypeProc: static_cast<BRProcForm&>(form).m_scriptText += " EXEC Needle;"; break;
    case BRTypeMenu: {
        RIMenuItemForm item;
        item.m_caption = "Needles";
        static_cast<BRMenuForm&>(form).m_items.push_back(item);
        break;
    }
    case BRTypeModule: static_cast<BRModuleForm&>(form).m_constructorText += " NEEDLE;"; break;
    default: break;
    }
}

struct SearchRepository
{
    SearchRepository()
    {
        static int argc = 1;
        static char name[] = "ShelfworkSearch_bench";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QCoreApplication>(argc, argv);
        testsupport::InitTestEnvironment();
        db.OpenEx(testsupport::TestConnectString("QuorBench").c_str());
        bench::FillLinkRepository(db, HideText);
    }
    std::unique_ptr<QCoreApplication> application;
    CDatabaseEx db;
};

SearchRepository& Repository()
{
    static SearchRepository repository;
    return repository;
}

// The designer's list as far as the search sees it: it counts the hits and notes the first.
class Results : public shelfwork::IObjectSearchResults
{
public:
    void AddSearchHit(const OS_RETURN_DATA&) override
    {
        if (hits++ == 0)
            first = Clock::now();
    }
    void ClearSearchHits() override { hits = 0; }
    std::vector<OS_RETURN_DATA> SearchHits() const override { return {}; }

    int hits = 0;
    Clock::time_point first;
};

// Arguments: 0 any case, 1 whole words, 2 match case.
void BM_Search(benchmark::State& state)
{
    SearchRepository& repository = Repository();
    OS_INPUT_DATA request;
    request.m_strSearchText = "needle";
    request.m_nFlags = OS_OBJECT_KINDS | OS_MODULES | OS_DESCRIPTIONS | OS_AREA_BASE
                       | OS_AREA_EXT_SEGMENTS | OS_AREA_SUBSTITUTES;
    if (state.range(0) == 1)
        request.m_nFlags |= OS_WHOLE_WORD;
    if (state.range(0) == 2)
        request.m_nFlags |= OS_MATCH_CASE;
    Results results;
    double firstHit = 0;
    for (auto _ : state) {
        CObjectSearch search;
        search.Init(&results);
        search.UseConnection(&repository.db);
        const Clock::time_point start = Clock::now();
        if (!search.StartSearch(false, request, nullptr, nullptr))
            state.SkipWithError("the search did not start");
        search.WaitForSearch();
        if (!search.Failures().empty())
            state.SkipWithError("an area failed");
        firstHit += std::chrono::duration<double, std::milli>(results.first - start).count();
    }
    state.counters["hits"] = results.hits;
    state.counters["first_hit_ms"] = firstHit / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Search)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->MinTime(2.0);

// The same rows read and unpacked, nothing matched.
void BM_ReadAndUnpack(benchmark::State& state)
{
    SearchRepository& repository = Repository();
    for (auto _ : state)
        if (bench::ReadAndUnpackAll(repository.db) != 5 * bench::LinkObjectsPerKind)
            state.SkipWithError("not every object was unpacked");
}
BENCHMARK(BM_ReadAndUnpack)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}
