// The module and template lists and their commands.
#include "shelfwork/CListModules.h"

#include "ListText_p.h"
#include "Operation_p.h"
#include "shelfwork/CProjectManager.h"
#include "shelfwork/IDesignerWindow.h"
#include "shelfwork/LibraryFrame.h"
#include "shelfwork/ObjectDialogs.h"

#include <quordata/CDatabaseEx.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/CommandRouter.h>
#include <ui/IdleUpdate.h>
#include <ui/QtText.h>
#include <ui/MenuResources.h>
#include <ui/MessageBoxStyles.h>
#include <ui/Resources.h>

#include <QComboBox>
#include <QIcon>
#include <QMenu>

namespace {

constexpr std::uint32_t CmdNew = 42047, CmdEdit = 42048, CmdDelete = 42049, CmdGraph = 42051,
                        CmdHelpPage = 42067, CmdNewModuleTemplate = 42068, CmdSaveAs = 42063,
                        CmdRefresh = 46010, CmdFilter = 46004, CmdInsertInApp = 42071;
constexpr unsigned DeleteQuestion = 2020;

struct Column
{
    const char* caption;
    int width;
    const char* field;
    CListBase::EFilterType filter;
};

void InsertColumns(CListBase& list, std::initializer_list<Column> columns)
{
    int index = 0;
    for (const Column& column : columns)
        list.InsertColumn(index++, column.caption, LVCFMT_LEFT, column.width, column.field,
                          column.filter);
}

// The column-0 texts of the selected rows, in row order.
std::vector<std::string> SelectedNames(const CListBase& list)
{
    std::vector<std::string> names;
    for (int row = list.GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = list.GetNextItem(row, LVNI_SELECTED))
        names.push_back(list.GetItemText(row, 0));
    return names;
}

// Selects the row whose column-0 text is the name (case ignored), clearing the selection.
bool SelectName(CListBase& list, const char* name)
{
    return list.Find(name ? name : "", 0, -1, true, 1) >= 0;
}

void PostRefresh(bool objectPage)
{
    if (objectPage)
        shelfwork::PostToDesigner([](shelfwork::IDesignerWindow& designer) {
            designer.RefreshNavigators(true, true);
        });
    else
        shelfwork::PostToDesigner([](shelfwork::IDesignerWindow& designer) {
            designer.RefreshNavigators(true, false);
        });
}

}

void shelfwork::LoadListKeys(ui::CommandRouter& router, std::uint32_t table)
{
    std::vector<ui::Accelerator> keys;
    CSetResourceHandle resources(&shelfwork::LibraryResources());
    if (ui::LoadAccelerators(table, keys))
        router.SetAccelerators(keys);
}

void shelfwork::InstallListMenu(CListBase& list, std::size_t index)
{
    std::vector<ui::MenuItem> items;
    {
        CSetResourceHandle resources(&shelfwork::LibraryResources());
        ui::LoadMenuTemplate(2012, items);
    }
    if (index >= items.size())
        return;
    QMenu menu;
    ui::BuildMenu(menu, items[index].items, list.Router());
    list.InsertUserMenu(&menu);
}

// ---------------------------------------------------------------------------------------
// Modules

CListModules::CListModules(CDatabase* database, QWidget* parent)
    : CListBase(database ? database : static_cast<CDatabase*>(GetAppDatabase()),
                GetLibraryErrorHandler(), GetAppGlobalOptions(), GetAppConfigProfile(),
                GetAppSearchHistory(), parent),
      m_rows(m_pDB, true)
{
    shelfwork::LoadListKeys(Router(), 2021);
    ui::CommandRouter& router = Router();
    const auto some = [this] { return HasMenu() && GetSelectedCount() > 0; };
    router.OnCommand(CmdNew, [this] { OnModuleNew(); });
    router.OnUpdate(CmdNew, [](CCmdUI& state) { state.Enable(true); });
    router.OnCommand(CmdEdit, [this] { OnModuleEdit(); });
    router.OnUpdate(CmdEdit, [some](CCmdUI& state) { state.Enable(some()); });
    router.OnCommand(CmdDelete, [this] { OnModuleDel(); });
    router.OnUpdate(CmdDelete, [some](CCmdUI& state) { state.Enable(some()); });
    router.OnCommand(CmdGraph, [this] { OnModuleDependencyGraph(); });
    router.OnUpdate(CmdGraph, [some](CCmdUI& state) { state.Enable(some()); });
    router.OnCommand(CmdHelpPage, [this] { OnHelpmanager(); });
    router.OnUpdate(CmdHelpPage, [some](CCmdUI& state) { state.Enable(some()); });
    router.OnCommand(CmdInsertInApp, [this] { OnInsertInApp(); });
    router.OnUpdate(CmdInsertInApp,
                    [this](CCmdUI& state) { state.Enable(GetSelectedCount() > 0); });
    // The designer refreshes its navigator, and this list with it.
    router.OnCommand(CmdRefresh, [] { PostRefresh(false); });
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { OnModuleEdit(); });
}

CListModules::~CListModules() = default;

void CListModules::Init()
{
    CListBase::Init();
    InsertColumns(*this, {
                             {"Код", 80, "[ModuleCode]", ftText},
                             {"Имя модуля", 150, "[ModuleName]", ftText},
                             {"Создал", 100, "[Creator]", ftText},
                             {"Дата создания", 100, "[CreateDate]", ftDate},
                             {"Редактировал", 100, "[Editor]", ftText},
                             {"Дата редактирования", 100, "[EditDate]", ftDate},
                             {"Комментарии", 400, "[Description]", ftText},
                             {"Страница помощи", 100, "[Link]", ftText},
                             {"Файл помощи", 100, "[FileName]", ftText},
                             {"CRC", 100, "[CRC]", ftText},
                             {"Идентификатор разработчика", 100, "DevId", ftText},
                         });
}

void CListModules::InitMenu()
{
    shelfwork::InstallListMenu(*this, 0);
}

void CListModules::InitImageList()
{
    CSetResourceHandle resources(&shelfwork::LibraryResources());
    m_Images.Create(16, 16);
    m_Images.Add(ui::LoadIcon(2032).pixmap(16, 16));
    m_Images.Add(ui::LoadIcon(2031).pixmap(16, 16));
}

void CListModules::GetSQL(std::string& sql)
{
    sql = "SELECT [ModuleCode], [ModuleName], CASE WHEN EXISTS (SELECT TOP 1 1 FROM "
          "[xModule_Object] MO WHERE M.[ModuleCode] = MO.[ModuleCode]) THEN 0 ELSE 1 END AS "
          "[Empty], [Creator], [CreateDate], [Editor], [EditDate], [Description], [Link], "
          "[FileName], [CRC], [DevId] FROM [xModules] M";
    if (m_strAppFilter.empty() || m_strAppFilter == shelfwork::LoadLibraryString(2016))
        return;
    if (m_strAppFilter == shelfwork::LoadLibraryString(2018))
        sql += " WHERE M.[AppName] IS NULL ";
    else
        sql += " WHERE M.[AppName] = '" + shelfwork::QuotedText(m_strAppFilter) + "' ";
}

bool CListModules::InsertRow(CRecordset* recordset, LVITEM& item)
{
    auto& rows = static_cast<CRecSetModuleNames&>(*recordset);
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.pszText = rows.m_moduleCode.c_str();
    item.iImage = rows.m_empty ? 1 : 0;
    const int row = InsertItem(item);
    SetItemText(row, 1, rows.m_moduleName.c_str());
    SetItemText(row, 2, rows.m_creator.c_str());
    SetItemText(row, 3, shelfwork::ListDateText(rows, rows.m_createDate).c_str());
    SetItemText(row, 4, rows.m_editor.c_str());
    SetItemText(row, 5, shelfwork::ListDateText(rows, rows.m_editDate).c_str());
    SetItemText(row, 6, rows.m_description.c_str());
    SetItemText(row, 7, rows.m_link.c_str());
    SetItemText(row, 8, rows.m_fileName.c_str());
    SetItemText(row, 9, text::Format("%d", rows.m_crc).c_str());
    SetItemText(row, 10, rows.m_devId.c_str());
    return true;
}

bool CListModules::SetCurrentPosition(const char* moduleCode)
{
    return SelectName(*this, moduleCode);
}

int CListModules::GetCurModuleCode(std::vector<std::string>& codes) const
{
    codes = SelectedNames(*this);
    return static_cast<int>(codes.size());
}

bool CListModules::InsertInApp(const std::string& application)
{
    const std::vector<std::string> codes = SelectedNames(*this);
    if (codes.empty())
        return false;
    const int done = shelfwork::RunOperation([&](shelfwork::Operation& operation) {
        for (const std::string& code : codes) {
            operation.Execute("UPDATE [xModules] SET [AppName] = ? WHERE [ModuleCode] = ?",
                              {application, code});
            operation.Changed(BRTypeModule, code);
        }
        return 1;
    });
    if (done)
        CListBase::ResetData(true, GetItemCount());
    return done != 0;
}

void CListModules::OnInsertInApp()
{
    if (GetSelectedCount() == 0)
        return;
    CDlgChooseApp dialog(this);
    if (dialog.DoModal() != IDOK)
        return;
    InsertInApp(dialog.m_strAppName);
}

void CListModules::OnModuleNew()
{
    if (!HasMenu())
        return;
    if (CProjectManager::CreateModule())
        PostRefresh(false);
    setFocus();
}

void CListModules::OnModuleEdit()
{
    const std::vector<std::string> codes = SelectedNames(*this);
    if (!HasMenu() || codes.empty())
        return;
    shelfwork::DesignerOpenObject(TObject(BRTypeModule, codes.front()));
}

void CListModules::OnModuleDel()
{
    const std::vector<std::string> codes = SelectedNames(*this);
    if (!HasMenu() || codes.empty())
        return;
    if (shelfwork::ShowLibraryString(DeleteQuestion, {}, MB_YESNO, this) != IDYES)
        return;
    for (const std::string& code : codes)
        CProjectManager::DeleteModule(code.c_str());
    PostRefresh(true);
    setFocus();
}

void CListModules::OnModuleDependencyGraph()
{
    const std::vector<std::string> codes = SelectedNames(*this);
    if (!HasMenu() || codes.empty())
        return;
    TObjectArray modules;
    for (const std::string& code : codes)
        modules.emplace_back(BRTypeModule, code);
    if (shelfwork::IDesignerWindow* const designer = shelfwork::DesignerWindow())
        designer->ShowObjectGraphs(modules);
    setFocus();
}

void CListModules::OnHelpmanager()
{
    const std::vector<std::string> codes = SelectedNames(*this);
    if (codes.empty())
        return;
    std::vector<TESObject> modules;
    for (const std::string& code : codes)
        modules.emplace_back(BRTypeModule, 0, code, 0);
    if (shelfwork::IDesignerWindow* const designer = shelfwork::DesignerWindow())
        designer->OpenHelpManager(modules);
    setFocus();
}

CListModulesObjectEntry::CListModulesObjectEntry()
{
    // The list shows what its owner asks for: no refresh or filter of its own.
    Router().OnCommand(CmdRefresh, [] {});
    Router().OnUpdate(CmdRefresh, [](CCmdUI& state) { state.Enable(false); });
    Router().OnUpdate(CmdFilter, [](CCmdUI& state) { state.Enable(false); });
}

CListModulesObjectEntry::~CListModulesObjectEntry() = default;

void CListModulesObjectEntry::SetDBase(CDatabase* database)
{
    m_pDB = database;
    m_otherRows = std::make_unique<CRecSetModuleNames>(database, true);
}

void CListModulesObjectEntry::SetSQLFilter(const char* objectName, int kind)
{
    m_where = text::Format(" where  MO.ObjectName = '%s' and MO.id_ObjectType = %d ",
                           shelfwork::QuotedText(objectName ? objectName : "").c_str(), kind);
}

void CListModulesObjectEntry::SetSQLFilter(const TObjectArray& objects)
{
    if (objects.empty()) {
        SetSQLFilter(" ", -1);
        return;
    }
    m_where = " where ";
    for (std::size_t i = 0; i < objects.size(); ++i)
        m_where += text::Format("%s MO.ObjectName = '%s' and MO.id_ObjectType = %d ",
                                i ? " or " : "",
                                shelfwork::QuotedText(objects[i].m_name).c_str(),
                                static_cast<int>(objects[i].m_type));
}

void CListModulesObjectEntry::GetSQL(std::string& sql)
{
    sql = "select DISTINCT MO.ModuleCode, M.ModuleName, CASE WHEN EXISTS (SELECT TOP 1 1 FROM "
          "[xModule_Object] as xMO WHERE M.[ModuleCode] = xMO.[ModuleCode]) THEN 0 ELSE 1 END "
          "AS [Empty], M.Creator, M.CreateDate, M.Editor, M.EditDate, M.Description, M.Link, "
          "M.Filename, M.CRC, M.DevId from xModule_Object as MO inner join xModules as M on "
          "MO.ModuleCode = M.ModuleCode "
          + m_where;
}

CRecordset* CListModulesObjectEntry::GetRecordset()
{
    return m_otherRows ? m_otherRows.get() : CListModules::GetRecordset();
}

// ---------------------------------------------------------------------------------------
// Templates

CListTemplates::CListTemplates(QWidget* parent)
    : CListBase(GetAppDatabase(), GetLibraryErrorHandler(), GetAppGlobalOptions(),
                GetAppConfigProfile(), GetAppSearchHistory(), parent),
      m_rows(m_pDB)
{
    shelfwork::LoadListKeys(Router(), 2069);
    ui::CommandRouter& router = Router();
    const auto always = [](CCmdUI& state) { state.Enable(true); };
    router.OnCommand(CmdNew, [this] { OnItemNew(); });
    router.OnUpdate(CmdNew, always);
    router.OnCommand(CmdNewModuleTemplate, [this] { OnModuleNew(); });
    router.OnUpdate(CmdNewModuleTemplate, always);
    router.OnCommand(CmdSaveAs, [this] { OnObjectSaveAs(); });
    router.OnUpdate(CmdSaveAs, [this](CCmdUI& state) { state.Enable(GetSelectedCount() == 1); });
    router.OnCommand(CmdEdit, [this] { OnItemEdit(); });
    router.OnUpdate(CmdEdit, [this](CCmdUI& state) { state.Enable(GetSelectedCount() == 1); });
    router.OnCommand(CmdDelete, [this] { OnItemDel(); });
    router.OnUpdate(CmdDelete, [this](CCmdUI& state) { state.Enable(GetSelectedCount() > 0); });
    connect(this, &QAbstractItemView::doubleClicked, this, [this] {
        if (HasMenu() && GetSelectedCount() > 0)
            OnItemEdit();
    });
}

CListTemplates::~CListTemplates() = default;

void CListTemplates::Init()
{
    CListBase::Init();
    InsertColumns(*this, {
                             {"Имя шаблона", 150, "[TemplateName]", ftText},
                             {"Тип", 80, "[ObjectType]", ftText},
                             {"Создал", 100, "[Creator]", ftText},
                             {"Дата создания", 100, "[CreateDate]", ftDate},
                             {"Редактировал", 100, "[Editor]", ftText},
                             {"Дата редактирования", 100, "[EditDate]", ftDate},
                             {"Комментарий", 400, "[Description]", ftText},
                             {"Идентификатор разработчика", 100, "DevId", ftText},
                         });
}

void CListTemplates::InitMenu()
{
    shelfwork::InstallListMenu(*this, 8);
}

void CListTemplates::InitImageList()
{
    CSetResourceHandle resources(&shelfwork::LibraryResources());
    m_Images.Create(16, 16);
    for (const unsigned id : {2026u, 2028u, 2029u, 2034u, 2030u, 2092u, 2092u, 2092u, 2092u,
                              2092u, 2032u, 2092u})
        m_Images.Add(ui::LoadIcon(id).pixmap(16, 16));
}

void CListTemplates::GetSQL(std::string& sql)
{
    sql = "SELECT O.[id_ObjectType], OT.[ObjectType], O.[TemplateName], O.[Creator], "
          "O.[CreateDate], O.[Editor], O.[EditDate], O.[Description], '' as [Link], '' as "
          "[FileName], 0 as [CRC], 0 as [CompileZ], O.[DevId] FROM [xTemplates] O, "
          "[xObjectTypes] OT WHERE O.[id_ObjectType] = OT.[id_ObjectType]";
    if (m_kind > 0)
        sql += text::Format(" AND O.[id_ObjectType] = %d", m_kind);
}

bool CListTemplates::InsertRow(CRecordset* recordset, LVITEM& item)
{
    auto& rows = static_cast<CRecSetObjectsAll&>(*recordset);
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.pszText = rows.m_objectName.c_str();
    item.iImage = rows.m_objectTypeId - 1;
    item.lParam = rows.m_objectTypeId;
    const int row = InsertItem(item);
    SetItemText(row, 1, rows.m_objectType.c_str());
    SetItemText(row, 2, rows.m_creator.c_str());
    SetItemText(row, 3, shelfwork::ListDateText(rows, rows.m_createDate).c_str());
    SetItemText(row, 4, rows.m_editor.c_str());
    SetItemText(row, 5, shelfwork::ListDateText(rows, rows.m_editDate).c_str());
    SetItemText(row, 6, rows.m_description.c_str());
    SetItemText(row, 7, rows.m_devId.c_str());
    return true;
}

void CListTemplates::ResetData(int kind)
{
    m_kind = kind;
    CListBase::ResetData(true, -1);
    if (const int first = GetNextItem(-1, LVNI_SELECTED); first >= 0)
        EnsureVisible(first);
}

bool CListTemplates::SetCurrentPosition(const char* templateName)
{
    return SelectName(*this, templateName);
}

int CListTemplates::GetCurTemplateCode(std::vector<std::string>& names) const
{
    names = SelectedNames(*this);
    return static_cast<int>(names.size());
}

TObject CListTemplates::GetTemplateData(int row) const
{
    return TObject(static_cast<std::int32_t>(GetItemData(row)), GetItemText(row, 0));
}

int CListTemplates::FindTemplate(const TObject& object, int select)
{
    for (int row = Find(object.m_name.c_str(), 0, -1, false, 1); row >= 0;
         row = Find(object.m_name.c_str(), 0, row, false, 1)) {
        if (GetItemData(row) != object.m_type)
            continue;
        if (select) {
            ClearSelection();
            SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            EnsureVisible(row);
        }
        return 1;
    }
    return 0;
}

void CListTemplates::OnItemNew()
{
    CProjectManager::CreateTemplate();
    ResetData(0);
    setFocus();
}

void CListTemplates::OnModuleNew()
{
    CDlgModuleNew dialog(nullptr, nullptr);
    dialog.m_nCategory = 1;
    dialog.DoModal();
    ResetData(0);
    setFocus();
}

void CListTemplates::OnObjectSaveAs()
{
    if (!HasMenu())
        return;
    CDlgObjectSaveAs dialog(nullptr);
    dialog.m_nCategory = CategoryTemplate;
    if (const int row = GetNextItem(-1, LVNI_SELECTED); row >= 0) {
        const TObject object = GetTemplateData(row);
        dialog.m_nObjectType = object.m_type;
        dialog.m_strObjectName = object.m_name;
    }
    dialog.DoModal();
    setFocus();
}

void CListTemplates::OnItemEdit()
{
    shelfwork::IDesignerWindow* const designer = shelfwork::DesignerWindow();
    for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0 && designer;
         row = GetNextItem(row, LVNI_SELECTED))
        designer->OpenTemplate(GetTemplateData(row));
}

void CListTemplates::OnItemDel()
{
    std::vector<TObject> selected;
    for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = GetNextItem(row, LVNI_SELECTED))
        selected.push_back(GetTemplateData(row));
    if (selected.empty())
        return;
    if (shelfwork::ShowLibraryString(DeleteQuestion, {}, MB_YESNO | MB_ICONWARNING, this)
        != IDYES)
        return;
    shelfwork::RunOperation([&](shelfwork::Operation& operation) {
        for (const TObject& object : selected)
            operation.Execute(text::Format("DELETE FROM [xTemplates] WHERE [id_ObjectType] = %d "
                                           "And [TemplateName] = ?",
                                           static_cast<int>(object.m_type)),
                              {object.m_name});
        return 1;
    });
    ResetData(0);
}

// ---------------------------------------------------------------------------------------
// Application choice

CDlgChooseApp::CDlgChooseApp(QWidget* parent) : CDialog(2045, parent) {}

CDlgChooseApp::~CDlgChooseApp()
{
    ui::UnregisterIdleHandler(this);
}

int CDlgChooseApp::DoModal()
{
    CSetResourceHandle resources(&shelfwork::LibraryResources());
    return CDialog::DoModal();
}

bool CDlgChooseApp::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* box = qobject_cast<QComboBox*>(GetDlgItem(1078));
    if (!box)
        return true;
    QIcon icon;
    {
        CSetResourceHandle resources(&shelfwork::LibraryResources());
        icon = ui::LoadIcon(2032);
    }
    setWindowIcon(icon);
    shelfwork::RunOperation([&](shelfwork::Operation& operation) {
        CRoleListRec rows(&operation.db);
        rows.Open(CRecordset::forwardOnly, "SELECT [AppName] FROM [dbo].[xApp]",
                  CRecordset::readOnly);
        for (; !rows.IsEOF(); rows.MoveNext())
            box->addItem(icon, ui::ToQString(rows.m_text));
        rows.Close();
        return 1;
    });
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
    // OK only while an application is selected, checked in each idle pass as the modal
    // loop goes on.
    ui::RegisterIdleHandler(this, [this, box] {
        if (QWidget* ok = GetDlgItem(IDOK))
            ok->setEnabled(box->currentIndex() >= 0);
    });
    if (QWidget* ok = GetDlgItem(IDOK))
        ok->setEnabled(box->currentIndex() >= 0);
    return true;
}

void CDlgChooseApp::OnOK()
{
    auto* box = qobject_cast<QComboBox*>(GetDlgItem(1078));
    if (!box || box->currentIndex() < 0)
        return;
    m_strAppName = ui::FromQString(box->currentText());
    ui::UnregisterIdleHandler(this);
    EndDialog(IDOK);
}
