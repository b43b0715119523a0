// Loading a dialog object of 100 fields: from the fixture's repository with every check of
// the runtime (the user's rights, extra segments, the substitution view), from the
// manager's cache, and beside it a plain deep copy of the same record. The counter
// requests is what one uncached load sends to the server.
#include <stockroom/BRDialogForm.h>
#include "DesignerManager.h"

#include <stockroom/CResourceManager.h>

#include <quordata/CDatabaseEx.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr const char* DialogName = "Orders";

BRDialogForm MakeDialog()
{
    BRDialogForm dialog;
    dialog.m_objectType = BRTypeDialog;
    dialog.m_objectName = DialogName;
    dialog.m_title = "Заказы покупателей";
    dialog.m_menuName = "OrdersMenu";
    dialog.m_windowTexts[1] = "SELECT * FROM [dbo].[Orders] WHERE [id] = :id";
    dialog.m_windowTexts[10] = "SET a = 1; EXEC Fill;";
    for (int i = 0; i < 100; ++i) {
        auto field = std::make_unique<RIDInputLineForm>();
        field->m_flags = RIDlgFieldForm::KindInputLine;
        field->m_rect = {10, 20 * i, 200, 20 * i + 18};
        field->m_fieldName = "Field" + std::to_string(i);
        field->m_fieldNumber = i;
        field->m_properties[1] = "Поле номер " + std::to_string(i);
        field->m_hint = "Подсказка к полю";
        dialog.m_fields.push_back(std::move(field));
    }
    return dialog;
}

// The benchmark's repository with the dialog saved, on a connection that closes before
// the database clone is dropped at exit.
struct BenchRepository
{
    BenchRepository() : dialog(MakeDialog())
    {
        testsupport::InitTestEnvironment();
        db.OpenEx(testsupport::TestConnectString("QuorBench").c_str());
        CResourceManager designer;
        designer.Init(&db, 0, 0, 0, 0);
        designer.SetExtSegmentStatus(0);
        designer.SetUserPermitionsStatus(0);
        if (designer.SaveResource(dialog) != RM_OK)
            std::abort();
    }
    CDatabaseEx db;
    BRDialogForm dialog;
};

BenchRepository& Repository()
{
    static BenchRepository repository;
    return repository;
}

// The runtime's manager: rights, extra segments and substitution versions on.
std::unique_ptr<CResourceManager> RuntimeManager(int cacheFlag)
{
    auto manager = std::make_unique<CResourceManager>();
    manager->Init(&Repository().db, cacheFlag, 0, 0, 0);
    manager->SetSubstituteStatus(1);
    return manager;
}

// The designer's manager: no rights, no extra segments, the base row.
std::unique_ptr<CResourceManager> DesignerManager()
{
    return bench::DesignerManager(Repository().db);
}

void Uncached(benchmark::State& state, CResourceManager& manager)
{
    CDatabaseEx& db = Repository().db;
    BRDialogForm form;
    const std::uint64_t before = db.GetRequestCount();
    for (auto _ : state) {
        if (manager.LoadResource(BRTypeDialog, DialogName, form) != RM_OK)
            state.SkipWithError("the dialog did not load");
        benchmark::DoNotOptimize(form.m_fields.data());
    }
    state.counters["requests"] = benchmark::Counter(
        static_cast<double>(db.GetRequestCount() - before), benchmark::Counter::kAvgIterations);
}

void UncachedLoad(benchmark::State& state)
{
    Uncached(state, *RuntimeManager(0));
}
BENCHMARK(UncachedLoad)->Unit(benchmark::kMicrosecond);

void UncachedDesignerLoad(benchmark::State& state)
{
    Uncached(state, *DesignerManager());
}
BENCHMARK(UncachedDesignerLoad)->Unit(benchmark::kMicrosecond);

void CachedLoad(benchmark::State& state)
{
    const auto manager = RuntimeManager(1);
    BRDialogForm form;
    if (manager->LoadResource(BRTypeDialog, DialogName, form) != RM_OK)
        state.SkipWithError("the dialog did not load");
    for (auto _ : state) {
        if (manager->LoadResource(BRTypeDialog, DialogName, form) != RM_OK)
            state.SkipWithError("the dialog did not load");
        benchmark::DoNotOptimize(form.m_fields.data());
    }
}
BENCHMARK(CachedLoad)->Unit(benchmark::kMicrosecond);

void DeepCopy(benchmark::State& state)
{
    const BRDialogForm& source = Repository().dialog;
    BRDialogForm form;
    for (auto _ : state) {
        form.Assign(source);
        benchmark::DoNotOptimize(form.m_fields.data());
    }
}
BENCHMARK(DeepCopy)->Unit(benchmark::kMicrosecond);

}
