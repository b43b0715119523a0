// The reference graph of a repository of 5,000 objects that refer to each other (dialogs,
// browsers, procedures, menus and modules), beside reading and unpacking the same rows
// through the resource manager without collecting links, and loading each object alone.
#include "LinkRepository.h"

#include <stockroom/BRBrowserForm.h>
#include <stockroom/BRDialogForm.h>
#include <stockroom/BRMenuForm.h>
#include <stockroom/BRModuleForm.h>
#include <stockroom/BRProcForm.h>
#include <stockroom/CBRClassRec.h>
#include <stockroom/CBRModulesRec.h>
#include <stockroom/CObjectLinkList.h>
#include <stockroom/CResourceManager.h>

#include <quordata/CDatabaseEx.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int PerKind = bench::LinkObjectsPerKind;
using bench::LinkName;

struct BenchRepository
{
    BenchRepository()
    {
        testsupport::InitTestEnvironment();
        db.OpenEx(testsupport::TestConnectString("QuorBench").c_str());
        bench::FillLinkRepository(db);
    }
    CDatabaseEx db;
};

BenchRepository& Repository()
{
    static BenchRepository repository;
    return repository;
}

std::unique_ptr<CResourceManager> Designer()
{
    auto manager = bench::DesignerManager(Repository().db);
    manager->SetZLibTextStatus(1);
    return manager;
}

void BM_GetAllObjectLinkList(benchmark::State& state)
{
    auto manager = Designer();
    CObjectLinkList list;
    for (auto _ : state) {
        if (!manager->GetAllObjectLinkList(list, nullptr) || list.GetCount() != 5 * PerKind)
            state.SkipWithError("the list was not filled");
        benchmark::DoNotOptimize(list.GetCount());
    }
    state.counters["objects"] = list.GetCount();
}
BENCHMARK(BM_GetAllObjectLinkList)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same rows read and unpacked through the manager into records, without links.
void BM_ReadAndUnpackWithoutLinks(benchmark::State& state)
{
    CDatabaseEx& db = Repository().db;
    for (auto _ : state) {
        const int count = bench::ReadAndUnpackAll(db);
        if (count != 5 * PerKind)
            state.SkipWithError("not every object was unpacked");
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_ReadAndUnpackWithoutLinks)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Every object loaded alone through the manager, uncached.
void BM_LoadResourceEach(benchmark::State& state)
{
    auto manager = Designer();
    for (auto _ : state) {
        int count = 0;
        for (int i = 0; i < PerKind; ++i) {
            BRDialogForm dialog;
            BRBrowserForm browser;
            BRProcForm proc;
            BRMenuForm menu;
            BRModuleForm module;
            count += manager->LoadResource(BRTypeDialog, LinkName("Dlg", i).c_str(), dialog)
                     == RM_OK;
            count += manager->LoadResource(BRTypeBrowser, LinkName("Brw", i).c_str(), browser)
                     == RM_OK;
            count += manager->LoadResource(BRTypeProc, LinkName("Proc", i).c_str(), proc)
                     == RM_OK;
            count += manager->LoadResource(BRTypeMenu, LinkName("Menu", i).c_str(), menu)
                     == RM_OK;
            count += manager->LoadResource(BRTypeModule, LinkName("Mod", i).c_str(), module)
                     == RM_OK;
        }
        if (count != 5 * PerKind)
            state.SkipWithError("not every object was loaded");
    }
}
BENCHMARK(BM_LoadResourceEach)->Unit(benchmark::kMillisecond)->Iterations(2);

}

