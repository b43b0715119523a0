// Benchmark support: a repository of 5,000 objects that refer to each other (dialogs,
// browsers, procedures, menus and modules, 1,000 of each).
#pragma once
#include "DesignerManager.h"

#include <stockroom/BRBrowserForm.h>
#include <stockroom/BRDialogForm.h>
#include <stockroom/BRMenuForm.h>
#include <stockroom/BRModuleForm.h>
#include <stockroom/BRProcForm.h>
#include <stockroom/CBRClassRec.h>
#include <stockroom/CBRModulesRec.h>

#include <quordata/CDatabaseEx.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

namespace bench {

constexpr int LinkObjectsPerKind = 1000;

inline std::string LinkName(const char* prefix, int i)
{
    return prefix + std::to_string(i % LinkObjectsPerKind);
}

template <class Form>
Form LinkNamed(BRType kind, std::string name)
{
    Form form;
    form.m_objectType = kind;
    form.m_objectName = std::move(name);
    return form;
}

// Each dialog calls a procedure and names the next dialog and a browser in its script;
// each browser looks up another; procedures call the next one; menus call dialogs and a
// start procedure; modules open a dialog in their constructor. `adjust` may change each
// record (with its number within its kind) before it is saved.
inline void FillLinkRepository(CDatabaseEx& db,
                               const std::function<void(BRItemForm&, int)>& adjust = {})
{
    const auto designer = DesignerManager(db);
    for (int i = 0; i < LinkObjectsPerKind; ++i) {
        auto dialog = LinkNamed<BRDialogForm>(BRTypeDialog, LinkName("Dlg", i));
        dialog.m_title = "Диалог " + std::to_string(i);
        dialog.m_calledObjects = {TObject(BRTypeProc, LinkName("Proc", i))};
        dialog.m_windowTexts[1] = "SELECT * FROM [dbo].[Orders] WHERE [id] = :id";
        dialog.m_windowTexts[10] =
            "DIALOG " + LinkName("Dlg", i + 1) + "; EXEC " + LinkName("Proc", i + 7) + ";";
        auto browser = LinkNamed<BRBrowserForm>(BRTypeBrowser, LinkName("Brw", i));
        browser.m_title = "Список " + std::to_string(i);
        browser.m_dialogName = LinkName("Dlg", i);
        browser.m_windowTexts[1] =
            "SELECT [id], [name] FROM [dbo].[" + LinkName("Brw", i + 1) + "]";
        auto proc = LinkNamed<BRProcForm>(BRTypeProc, LinkName("Proc", i));
        proc.m_scriptText = "SET a = 1; EXEC " + LinkName("Proc", i + 1) + "; BROWSE "
                            + LinkName("Brw", i) + ";";
        auto menu = LinkNamed<BRMenuForm>(BRTypeMenu, LinkName("Menu", i));
        menu.m_startProcedure = LinkName("Proc", i);
        menu.m_calledObjects = {TObject(BRTypeDialog, LinkName("Dlg", i)),
                                TObject(BRTypeDialog, LinkName("Dlg", i + 3))};
        auto module = LinkNamed<BRModuleForm>(BRTypeModule, LinkName("Mod", i));
        module.m_moduleName = "Модуль " + std::to_string(i);
        module.m_constructorText = "DIALOG " + LinkName("Dlg", i) + ";";
        for (BRItemForm* form :
             std::initializer_list<BRItemForm*>{&dialog, &browser, &proc, &menu, &module}) {
            if (adjust)
                adjust(*form, i);
            if (designer->SaveResource(*form) != RM_OK)
                std::abort();
        }
    }
}

// Every module and object read and unpacked through the resource manager into its record,
// nothing else done with it; the number unpacked.
inline int ReadAndUnpackAll(CDatabaseEx& db)
{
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
    return count;
}

}
