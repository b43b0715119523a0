// The object list's commands and their enable rules.
#include "shelfwork/CListObjects.h"

#include "shelfwork/CProjectManager.h"
#include "shelfwork/ChoiceDialogs.h"
#include "shelfwork/IDesignerWindow.h"
#include "shelfwork/LibraryFrame.h"
#include "shelfwork/ObjectDialogs.h"
#include "shelfwork/TObjectBrowser.h"

#include <folders/TrustedLibrary.h>
#include <odbc/CDBException.h>
#include <odbc/Transaction.h>
#include <quorcore/CErrorHandler.h>
#include <quordata/CArrayPointParam.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/FatalDBError.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/CWaitCursor.h>
#include <ui/CommandRouter.h>
#include <ui/MainWindow.h>
#include <ui/MenuResources.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/Resources.h>

#include <QLibrary>

#include <sqlext.h>

#include <climits>
#include <cstdlib>

#include <dlfcn.h>

namespace {

constexpr std::uint32_t CmdNew = 42047, CmdEdit = 42048, CmdDelete = 42049, CmdGraph = 42051,
                        CmdAdd = 42015, CmdRemove = 42017, CmdCompile = 11127, CmdHelpPage = 42067,
                        CmdRestoreOptions = 41170, CmdSaveAs = 42063,
                        CmdAccessRights = 42069, CmdEntryAtModules = 42066;

void PostRefresh()
{
    shelfwork::PostToDesigner([](shelfwork::IDesignerWindow& designer) {
        designer.RefreshNavigators(true, false);
    });
}

bool RestorableKind(int kind)
{
    return kind == BRTypeDialog || kind == BRTypeBrowser || kind == BRTypeMDI;
}

}

bool CListObjects::IsModuleCode() const
{
    return m_moduleScope != "@FREE" && m_moduleScope != "@ALL"
           && m_moduleScope != "@ALL_AND_FREE";
}

void CListObjects::InstallCommands()
{
    ui::CommandRouter& router = Router();
    {
        std::vector<ui::Accelerator> keys;
        CSetResourceHandle resources(&shelfwork::LibraryResources());
        if (ui::LoadAccelerators(2018, keys))
            router.SetAccelerators(keys);
    }
    const auto selected = [this] { return m_buffer && GetSelectedCount() > 0; };
    router.OnCommand(CmdEdit, [this] { OnObjectEdit(); });
    router.OnUpdate(CmdEdit, [this, selected](CCmdUI& state) {
        state.Enable(HasMenu() && selected() && m_buffer->m_arrObjects.size() <= 1);
    });
    router.OnCommand(CmdDelete, [this] { OnObjectDel(); });
    router.OnUpdate(CmdDelete, [this, selected](CCmdUI& state) {
        state.Enable(HasMenu() && selected()
                     && (m_moduleScope == "@FREE" || m_moduleScope == "@ALL_AND_FREE"));
    });
    router.OnCommand(CmdGraph, [this] { OnObjectCallGraph(); });
    router.OnUpdate(CmdGraph,
                    [this, selected](CCmdUI& state) { state.Enable(HasMenu() && selected()); });
    router.OnCommand(CmdAdd, [this] { OnObjectAdd(); });
    router.OnUpdate(CmdAdd, [this, selected](CCmdUI& state) {
        state.Enable(HasMenu()
                     && (IsModuleCode() || m_moduleScope == "@ALL_AND_FREE" || selected()));
    });
    router.OnCommand(CmdRemove, [this] { OnObjectRemove(); });
    router.OnUpdate(CmdRemove, [this, selected](CCmdUI& state) {
        state.Enable(HasMenu() && selected() && m_moduleScope != "@FREE");
    });
    router.OnCommand(CmdCompile, [this] { OnCompileZScript(); });
    router.OnUpdate(CmdCompile, [this, selected](CCmdUI& state) {
        state.Enable(selected() && m_kind == BRTypeZScript);
    });
    router.OnCommand(CmdHelpPage, [this] { OnHelpmanager(); });
    router.OnUpdate(CmdHelpPage, [this](CCmdUI& state) {
        const int first = GetNextItem(-1, LVNI_SELECTED);
        const auto kind = first >= 0 ? GetItemData(first) : 0;
        state.Enable(kind == BRTypeDialog || kind == BRTypeBrowser);
    });
    router.OnCommand(CmdRestoreOptions, [this] { OnRestoreOptions(); });
    router.OnUpdate(CmdRestoreOptions, [this](CCmdUI& state) {
        state.Enable(GetSelectedCount() > 0 && RestorableKind(m_kind));
    });
    router.OnCommand(CmdNew, [this] { OnObjectNew(); });
    router.OnUpdate(CmdNew, [](CCmdUI& state) { state.Enable(true); });
    router.OnCommand(CmdAccessRights, [this] { OnDelimitGatehouse(); });
    router.OnUpdate(CmdAccessRights, [this](CCmdUI& state) {
        state.Enable(HasMenu() && m_buffer && m_buffer->m_nSource == 0 && GetSelectedCount() == 1
                     && (RestorableKind(m_kind) || m_kind == BRTypeMenu));
    });
    router.OnCommand(CmdEntryAtModules, [this] { OnEntryObjectAtModules(); });
    router.OnUpdate(CmdEntryAtModules,
                    [this](CCmdUI& state) { state.Enable(GetSelectedCount() > 0); });
    router.OnCommand(CmdSaveAs, [this] { OnObjectSaveAs(); });
    router.OnUpdate(CmdSaveAs,
                    [this](CCmdUI& state) { state.Enable(GetSelectedCount() == 1); });
}

void CListObjects::OnEntryObjectAtModules()
{
    if (!HasMenu() || GetCurData() == 0)
        return;
    CDlgEntryObjectAtModules dialog(this, m_buffer->m_arrObjects,
                                    CDlgEntryObjectAtModules::ShowEntries);
    dialog.DoModal();
}

void CListObjects::OnDelimitGatehouse()
{
    if (!HasMenu() || GetCurData() == 0)
        return;
    const TObject object = m_buffer->m_arrObjects.front();
    shelfwork::ShowPermissions(m_pDB, object.m_type, object.m_name.c_str());
}

bool shelfwork::ShowPermissions(CDatabase* database, std::int32_t kind, const char* name)
{
    const folders::LibraryLookup lookup = folders::FindTrustedLibrary("Gatehouse.dll");
    if (lookup.result != folders::LibraryLookup::Found)
        return false;
    // Loaded by its absolute path, every symbol resolved at once.
    QLibrary library(QString::fromLocal8Bit(lookup.resolved.c_str()));
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library.load())
        return false;
    using Entry = int (*)(CDatabase*, int, const char*);
    const QFunctionPointer symbol = library.resolve("UP_Interface");
    // Only the library's own entry point, not one of a library it depends on.
    Dl_info info{};
    char owner[PATH_MAX];
    const bool found = symbol && ::dladdr(reinterpret_cast<void*>(symbol), &info) != 0
                       && info.dli_fname && ::realpath(info.dli_fname, owner)
                       && lookup.resolved == owner;
    if (found)
        reinterpret_cast<Entry>(symbol)(database, kind, name ? name : "");
    library.unload();
    return found;
}

void CListObjects::OnObjectNew()
{
    if (!HasMenu())
        return;
    CProjectManager::CreateResource(m_moduleScope.c_str(), TObject(m_kind, ""));
}

void CListObjects::OnObjectSaveAs()
{
    if (!HasMenu())
        return;
    CDlgObjectSaveAs dialog(nullptr);
    dialog.m_nObjectType = m_kind;
    dialog.m_nCategory = CategoryBase;
    dialog.m_strModuleCode = m_moduleScope;
    if (GetSelectedCount() == 1) {
        const int row = GetNextItem(-1, LVNI_SELECTED);
        dialog.m_nObjectType = static_cast<int>(GetItemData(row));
        dialog.m_strObjectName = GetItemText(row, 0);
    }
    dialog.DoModal();
}

void CListObjects::OnObjectEdit()
{
    if (!HasMenu() || GetCurData() == 0)
        return;
    for (const TObject& object : m_buffer->m_arrObjects)
        if (object.m_type != BRTypeNone)
            shelfwork::DesignerOpenObject(object);
}

bool CListObjects::ChooseFreeObjects(const TObjectArray& objects, TObjectArray& freeObjects,
                                     TObjectArray& usedObjects)
{
    if (objects.empty())
        return false;
    CWaitCursor wait;
    // One question for all objects, their names bound.
    std::string sql = "SELECT O.[ObjectName], O.[id_ObjectType], CASE WHEN NOT EXISTS (SELECT 1 "
                      "FROM [xModule_Object] MO WHERE O.[id_ObjectType] = MO.[id_ObjectType] AND "
                      "O.[ObjectName] = MO.[ObjectName]) THEN 1 ELSE 0 END AS [Free] FROM "
                      "[xObjects] O WHERE ";
    for (std::size_t i = 0; i < objects.size(); ++i)
        sql += text::Format("%s(O.[id_ObjectType] = %d AND O.[ObjectName] = ?)", i ? " OR " : "",
                            static_cast<int>(objects[i].m_type));
    CRecSetObjects rows(m_pDB);
    rows.m_nParams = static_cast<unsigned>(objects.size());
    rows.m_names.clear();
    for (const TObject& object : objects)
        rows.m_names.push_back(object.m_name);
    if (!LibraryOpenRecordSet(rows, sql.c_str(), true, this))
        return false;
    for (; !rows.IsEOF(); rows.MoveNext())
        (rows.m_exists ? freeObjects : usedObjects).emplace_back(rows.m_type, rows.m_name);
    rows.Close();
    return usedObjects.empty();
}

bool CListObjects::SelectObjects(const TObjectArray& objects)
{
    if (IsSingleSelection())
        return false;
    CWaitCursor wait;
    int first = -1;
    for (int row = 0; row < GetItemCount(); ++row) {
        const std::string name = GetItemText(row, 0).substr(0, 256);
        for (const TObject& object : objects) {
            if (text::EqualNoCase(name, object.m_name)) {
                SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                if (first < 0)
                    first = row;
                break;
            }
        }
    }
    if (first >= 0)
        EnsureVisible(first);
    return first >= 0;
}

void CListObjects::OnObjectDel()
{
    if (!HasMenu() || GetCurData() == 0)
        return;
    if (m_moduleScope != "@FREE" && m_moduleScope != "@ALL_AND_FREE")
        return;
    if (shelfwork::ShowLibraryString(2020, {}, MB_ICONWARNING | MB_YESNO, this) != IDYES)
        return;
    TObjectArray used;
    if (m_moduleScope == "@ALL_AND_FREE") {
        TObjectArray free;
        ChooseFreeObjects(m_buffer->m_arrObjects, free, used);
        m_buffer->m_arrObjects = free;
    }
    if (m_buffer->m_arrObjects.empty() && !used.empty())
        return;
    // An object put into a module since the list was read is kept by the delete.
    TObjectArray kept;
    if (!CProjectManager::DeleteResource(m_buffer->m_arrObjects, &kept))
        return;
    std::erase_if(m_buffer->m_arrObjects,
                  [&](const TObject& object) { return kept.Find(object) >= 0; });
    DeleteObjectsFromList(&m_buffer->m_arrObjects);
    shelfwork::DesignerRefreshNavigators(true, false);
    used.Merge(kept);
    if (!used.empty())
        SelectObjects(used);
}

void CListObjects::OnObjectCallGraph()
{
    if (!HasMenu() || GetCurData() == 0)
        return;
    if (shelfwork::IDesignerWindow* designer = shelfwork::DesignerWindow())
        designer->ShowObjectGraphs(m_buffer->m_arrObjects);
}

void CListObjects::OnObjectAdd()
{
    const int count = GetCurData();
    if (!HasMenu() || ((m_moduleScope == "@FREE" || m_moduleScope == "@ALL") && count == 0))
        return;
    TObjectBrowser local(m_kind);
    local.m_bSingleSelection = false;
    if (IsModuleCode()) {
        if (!CProjectManager::AddResourceInModule(m_moduleScope.c_str(), local))
            return;
        shelfwork::DesignerRefreshNavigators(true, true);
        if (!local.m_arrObjects.empty())
            Find(local.m_arrObjects.front().m_name.c_str(), 0, -1, true, 1);
        return;
    }
    if (!m_buffer || !CProjectManager::AddResourceInModule(m_buffer->m_arrObjects))
        return;
    if (m_moduleScope == "@FREE")
        DeleteObjectsFromList(&m_buffer->m_arrObjects);
    PostRefresh();
}

void CListObjects::OnObjectRemove()
{
    if (!HasMenu() || GetCurData() == 0 || m_moduleScope == "@FREE")
        return;
    if (IsModuleCode()) {
        const std::string& caption = m_moduleCaption.empty() ? m_moduleScope : m_moduleCaption;
        if (shelfwork::ShowLibraryString(2024, {caption}, MB_ICONWARNING | MB_YESNO, this)
            != IDYES)
            return;
        if (CProjectManager::RemoveResourceFromModule(m_moduleScope.c_str(),
                                                      m_buffer->m_arrObjects))
            DeleteObjectsFromList(&m_buffer->m_arrObjects);
    } else {
        // Which module is the designer's to ask: never all of them unasked.
        CProjectManager::RemoveResourceFromModule(nullptr, m_buffer->m_arrObjects);
    }
    PostRefresh();
}

void CListObjects::OnCompileZScript()
{
    if (!HasMenu() || GetCurData() == 0 || m_kind != BRTypeZScript)
        return;
    TObjectSubstArray procedures;
    for (const TObject& object : m_buffer->m_arrObjects)
        procedures.emplace_back(object.m_type, object.m_name, 0);
    if (shelfwork::IDesignerWindow* designer = shelfwork::DesignerWindow())
        designer->CompileZProcedures(procedures);
    setFocus();
}

void CListObjects::OnHelpmanager()
{
    if (GetCurData() == 0)
        return;
    std::vector<TESObject> pages;
    for (const TObject& object : m_buffer->m_arrObjects)
        if (object.m_type == BRTypeDialog || object.m_type == BRTypeBrowser)
            pages.emplace_back(object.m_type, -1, object.m_name, 0);
    if (shelfwork::IDesignerWindow* designer = shelfwork::DesignerWindow())
        designer->OpenHelpManager(pages);
}

void CListObjects::OnRestoreOptions()
{
    if (GetSelectedCount() == 0 || !RestorableKind(m_kind))
        return;
    const std::string question =
        "Для выбранных объектов будут восстановлены сохраненные ранее пользовательские "
        "настройки.\r\nПрименение сохраненных ранее настроек к изменившемуся объекту может "
        "привести к его некорректному отображению или даже полной неработоспособности.\r\n"
        "Операция не затрагивает настроек дочерних объектов.\r\nПродолжить операцию?";
    if (ui::MessageBox(this, question, "Восстановление настроек", MB_YESNO) != IDYES)
        return;
    auto* database = dynamic_cast<CDatabaseEx*>(m_pDB);
    if (!database)
        return;
    // All rows or none.
    try {
        odbc::RunInTransaction(*database, [&] {
            for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0;
                 row = GetNextItem(row, LVNI_SELECTED)) {
                const int kind = static_cast<int>(GetItemData(row));
                if (!RestorableKind(kind))
                    continue;
                std::string name = GetItemText(row, 0);
                std::vector<char> first(name.begin(), name.end()), second(first);
                first.push_back('\0');
                second.push_back('\0');
                CArrayPointParam params;
                params.AddParam("", reinterpret_cast<char**>(first.data()), first.size(),
                                SQL_VARCHAR, SQL_PARAM_INPUT);
                params.AddParam("", reinterpret_cast<char**>(second.data()), second.size(),
                                SQL_VARCHAR, SQL_PARAM_INPUT);
                database->ExecuteSQL_Ex(
                    text::Format("UPDATE [dbo].[xOptions] SET [EditDate] = (SELECT [EditDate] "
                                 "FROM [dbo].[xObjects] WHERE [id_ObjectType] = %d AND "
                                 "[ObjectName] = ?) WHERE [id_ObjectType] = %d AND "
                                 "[ObjectName] = ? AND [id_Group] = 0",
                                 kind, kind)
                        .c_str(),
                    &params);
            }
        });
    } catch (const CDBException& e) {
        FatalDBError(e);
        GetLibraryErrorHandler()->ErrMessageBox(e, this);
    }
}
