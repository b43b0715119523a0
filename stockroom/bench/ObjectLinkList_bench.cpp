// The reference graph of a repository of 5,000 objects that refer to each other (dialogs,
// browsers, procedures, menus and modules), beside reading and unpacking the same rows
// through the resource manager without collecting links, and loading each object alone.
#include "DesignerManager.h"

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

constexpr int PerKind = 1000;

std::string Name(const char* prefix, int i)
{
    return prefix + std::to_string(i % PerKind);
}

template <class Form>
Form Named(BRType kind, std::string name)
{
    Form form;
    form.m_objectType = kind;
    form.m_objectName = std::move(name);
    return form;
}

// Each dialog calls a procedure and names the next dialog and a browser in its script;
// each browser looks up another; procedures call the next one; menus call dialogs and a
// start procedure; modules open a dialog in their constructor.
struct BenchRepository
{
    BenchRepository()
    {
        testsupport::InitTestEnvironment();
        db.OpenEx(testsupport::TestConnectString("QuorBench").c_str());
        const auto designer = bench::DesignerManager(db);
        for (int i = 0; i < PerKind; ++i) {
            auto dialog = Named<BRDialogForm>(BRTypeDialog, Name("Dlg", i));
            dialog.m_title = "Диалог " + std::to_string(i);
            dialog.m_calledObjects = {TObject(BRTypeProc, Name("Proc", i))};
            dialog.m_windowTexts[1] = "SELECT * FROM [dbo].[Orders] WHERE [id] = :id";
            dialog.m_windowTexts[10] =
                "DIALOG " + Name("Dlg", i + 1) + "; EXEC " + Name("Proc", i + 7) + ";";
            auto browser = Named<BRBrowserForm>(BRTypeBrowser, Name("Brw", i));
            browser.m_title = "Список " + std::to_string(i);
            browser.m_dialogName = Name("Dlg", i);
            browser.m_windowTexts[1] = "SELECT [id], [name] FROM [dbo].[" + Name("Brw", i + 1)
                                       + "]";
            auto proc = Named<BRProcForm>(BRTypeProc, Name("Proc", i));
            proc.m_scriptText = "SET a = 1; EXEC " + Name("Proc", i + 1) + "; BROWSE "
                                + Name("Brw", i) + ";";
            auto menu = Named<BRMenuForm>(BRTypeMenu, Name("Menu", i));
            menu.m_startProcedure = Name("Proc", i);
            menu.m_calledObjects = {TObject(BRTypeDialog, Name("Dlg", i)),
                                    TObject(BRTypeDialog, Name("Dlg", i + 3))};
            auto module = Named<BRModuleForm>(BRTypeModule, Name("Mod", i));
            module.m_moduleName = "Модуль " + std::to_string(i);
            module.m_constructorText = "DIALOG " + Name("Dlg", i) + ";";
            for (const BRItemForm* form : std::initializer_list<const BRItemForm*>{
                     &dialog, &browser, &proc, &menu, &module})
                if (designer->SaveResource(*form) != RM_OK)
                    std::abort();
        }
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
        int count = 0;
        CBRModulesRec modules(&db);
        modules.SetNoParam();
        modules.Open(CRecordset::forwardOnly,
                     "SELECT [ModuleCode], [ModuleName], [Creator], [CreateDate], [Editor], "
                     "[EditDate], [Description], [Link], [FileName], [ObjectData], [CRC] , "
                     "[DevID] FROM [dbo].[xModules] ",
                     CRecordset::readOnly);
        for (; !modules.IsEOF(); modules.MoveNext()) {
            BRModuleForm module;
            count += CResourceManager::UnpackResourceFormArray(
                         BRTypeModule, modules.m_moduleCode.c_str(), modules.m_objectData, module)
                     == RM_OK;
        }
        CBRClassRec objects(&db, 0);
        objects.SetNoParam();
        objects.m_strSort = "[id_ObjectType]";
        objects.Open(CRecordset::forwardOnly,
                     "SELECT [id_ObjectType], [ObjectName], [Description], [Creator], "
                     "[CreateDate], [Editor], [EditDate], [Link], [FileName], [ObjectData], "
                     "[CompiledData], [CRC], [DevId] FROM [dbo].[xObjects]",
                     CRecordset::readOnly);
        for (; !objects.IsEOF(); objects.MoveNext()) {
            std::unique_ptr<BRItemForm> form;
            switch (objects.m_objectType) {
            case BRTypeDialog: form = std::make_unique<BRDialogForm>(); break;
            case BRTypeBrowser: form = std::make_unique<BRBrowserForm>(); break;
            case BRTypeProc: form = std::make_unique<BRProcForm>(); break;
            default: form = std::make_unique<BRMenuForm>(); break;
            }
            count += CResourceManager::UnpackResourceFormArray(
                         objects.m_objectType, objects.m_objectName.c_str(),
                         objects.m_objectData, *form)
                     == RM_OK;
        }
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
            count += manager->LoadResource(BRTypeDialog, Name("Dlg", i).c_str(), dialog) == RM_OK;
            count += manager->LoadResource(BRTypeBrowser, Name("Brw", i).c_str(), browser)
                     == RM_OK;
            count += manager->LoadResource(BRTypeProc, Name("Proc", i).c_str(), proc) == RM_OK;
            count += manager->LoadResource(BRTypeMenu, Name("Menu", i).c_str(), menu) == RM_OK;
            count += manager->LoadResource(BRTypeModule, Name("Mod", i).c_str(), module)
                     == RM_OK;
        }
        if (count != 5 * PerKind)
            state.SkipWithError("not every object was loaded");
    }
}
BENCHMARK(BM_LoadResourceEach)->Unit(benchmark::kMillisecond)->Iterations(2);

}

