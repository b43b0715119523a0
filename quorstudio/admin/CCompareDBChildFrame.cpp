// The database comparison window and its section lists.
#include "admin/CCompareDBChildFrame.h"

#include "admin/CCompareObjectsDlg.h"
#include "admin/CDlgCompareDB.h"
#include "admin/CExSegmentChildFrame.h"
#include "admin/CExSegmentDocument.h"
#include "admin/CompareDatabases.h"
#include "admin/IDesignerWindow.h"
#include "CompareDBStatements_p.h"
#include "SubstitutionResources_p.h"
#include "SubstitutionSql_p.h"

#include <editor/ObjectEditing.h>
#include <odbc/CDBException.h>
#include <odbc/CDBVariant.h>
#include <quorcore/CErrorHandler.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/CODBCRecord.h>
#include <quordata/FatalDBError.h>
#include <shelfwork/IDesignerWindow.h>
#include <shelfwork/LibraryFrame.h>
#include <stockroom/CompareObjects.h>
#include <shell/CRookDesignerApp.h>
#include <stockroom/IQueryGlobalAPP.h>
#include <ui/CWaitCursor.h>
#include <ui/CommandRouter.h>
#include <ui/Documents.h>
#include <ui/MainWindow.h>
#include <ui/MenuResources.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Takes one service from the application host through a pointer to its getter. With no host the
// answer is null, which DropTables and RunCompareDatabases test for and which the list constructor
// passes on to its base.
template <class T>
T* FromHost(T* (IQueryGlobalAPP::*member)())
{
    IQueryGlobalAPP* host = QueryGlobalAPP();
    return host ? (host->*member)() : nullptr;
}

// Joins the branch queries: {"A", "B"} gives "A UNION B", a single branch stands alone, and a
// count of 0 gives an empty string. UNION also merges rows that are equal in all columns. The
// branches must share one column order, because the lists read their results by position.
std::string Union(const char* const* branches, std::size_t count)
{
    std::string sql;
    for (std::size_t i = 0; i < count; ++i)
        sql += (i ? " UNION " : "") + std::string(branches[i]);
    return sql;
}

template <std::size_t N>
std::string Union(const char* const (&branches)[N])
{
    return Union(branches, N);
}

// Fits the columns to one of two result layouts. The callers number the results as if the role
// came first, so the group is 1 and the name is 2. Mode 0 puts the role in front as result 0 and
// leaves the rest alone. Any other mode has no role in its query, so each result moves down by
// one: group to 0, name to 1. RowData of the lists that use this makes the same shift for its key
// columns.
std::vector<CompareColumn> RoleFirst(int mode, std::vector<CompareColumn> columns)
{
    if (mode == 0) {
        columns.insert(columns.begin(), {"Роль", 100, "[UserName]", 0});
        return columns;
    }
    for (CompareColumn& column : columns)
        --column.result;
    return columns;
}

// A pane object of a section: its kind and name, with the group and the binding of a
// substitution object or segment.
TObjectFullData PaneObject(std::int32_t kind, const std::string& name, std::int32_t group,
                           std::int32_t replacement, const std::string& groupName, int category)
{
    TObjectFullData object(kind, name);
    object.m_groupId = group;
    object.m_replacementId = replacement;
    object.m_groupName = groupName;
    object.m_category = category;
    object.m_kind = category == 1 ? 1 : 0;
    return object;
}

// A module (kind 11) is addressed by its code and the other kinds by object name; the field that
// does not apply is left untouched. Base objects keep 0 for both ids.
shelfwork::TOpenObjectParams OpenParams(std::int32_t kind, const std::string& name,
                                        std::int32_t group = 0, std::int32_t replacement = 0)
{
    shelfwork::TOpenObjectParams params;
    params.m_nObjectType = kind;
    if (kind == 11)
        params.m_strModuleCode = name;
    else
        params.m_strObjectName = name;
    params.m_nGroupId = group;
    params.m_nReplacementId = replacement;
    return params;
}

}

// A null database stands for the host's current one. In m_columns the position is the visible
// column, while result is the query column it is read from; the two may differ. The rows depend on
// overrides such as GetSQL and RowData, which a base constructor cannot reach, so the owner calls
// Init, InitMenu and ResetData once the object is complete.
CCompareDBList::CCompareDBList(std::string source2Connect, std::vector<CompareColumn> columns,
                               QWidget* parent, CDatabase* database)
    : CListBase(database ? database : FromHost(&IQueryGlobalAPP::GetDatabase),
                FromHost(&IQueryGlobalAPP::GetErrorHandler),
                FromHost(&IQueryGlobalAPP::GetGlobalOptions),
                FromHost(&IQueryGlobalAPP::GetConfigProfile),
                FromHost(&IQueryGlobalAPP::GetSearchHistory), parent),
      m_source2Connect(std::move(source2Connect)), m_columns(std::move(columns)), m_rows(m_pDB)
{
    SetSingleSelection(true);
    ui::CommandRouter& router = Router();
    const auto selected = [this](CCmdUI& state) {
        state.Enable(HasObjectCommands() && SelectedRow() >= 0);
    };
    router.OnCommand(CmdCompare, [this] { OnCompareObjects(); });
    router.OnUpdate(CmdCompare, selected);
    router.OnCommand(CmdEdit, [this] { OnEditObject(); });
    router.OnUpdate(CmdEdit, selected);
    router.OnCommand(CmdView, [this] { OnViewObject(); });
    router.OnUpdate(CmdView, selected);
}

CCompareDBList::~CCompareDBList() = default;

void CCompareDBList::Init()
{
    CListBase::Init();
    int index = 0;
    for (const CompareColumn& column : m_columns)
        InsertColumn(index++, column.heading, LVCFMT_LEFT, column.width, column.field, ftText);
}

void CCompareDBList::InitMenu()
{
    std::vector<ui::MenuItem> items(4);
    items[0].id = CmdCompare;
    items[0].text = ui::ToQString("Сравнение объектов…");
    items[1].id = CmdEdit;
    items[1].text = ui::ToQString("Редактирование");
    items[2].id = CmdView;
    items[2].text = ui::ToQString("Просмотр");
    items[3].kind = ui::MenuItem::Kind::Separator;
    QMenu menu;
    ui::BuildMenu(menu, items, Router());
    InsertUserMenu(&menu);
}

// Turns the current record into a row: the first column goes in with the item, the others follow
// as cell texts. The item points into the buffer of text, so text must stay unchanged until
// InsertItem has returned.
bool CCompareDBList::InsertRow(CRecordset* recordset, LVITEM& item)
{
    std::string text;
    recordset->GetFieldValue(m_columns.front().result, text);
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.pszText = text.c_str();
    // A column is read once: the data first, the image from what it read.
    item.lParam = RowData(*recordset);
    item.iImage = RowImage(*recordset);
    const int row = InsertItem(item);
    // A refused row has no place to keep its data, so the data is given back through OnDeleteItem
    // here. In the lists that allocate a CompareRowKey this is what frees it.
    if (row < 0) {
        OnDeleteItem(item.lParam);
        return false;
    }
    for (std::size_t c = 1; c < m_columns.size(); ++c) {
        recordset->GetFieldValue(m_columns[c].result, text);
        SetItemText(row, static_cast<int>(c), text.c_str());
    }
    m_empty = false;
    return true;
}

int CCompareDBList::RowImage(CRecordset&) const
{
    return 0;
}

// An override may return a plain number or a pointer to a new CompareRowKey. A list that returns a
// pointer must also override OnDeleteItem to free it, and must clear its rows in its own
// destructor.
std::intptr_t CCompareDBList::RowData(CRecordset&) const
{
    return 0;
}


// A NULL, or a value of a type other than long, comes back as 0, so a caller cannot tell a missing
// number from a real 0.
std::int32_t CCompareDBList::IntAt(CRecordset& rows, short column) const
{
    CDBVariant value;
    rows.GetFieldValue(column, value);
    return value.m_dwType == DBVT_LONG ? value.m_lVal : 0;
}

int CCompareDBList::SelectedRow() const
{
    return GetNextItem(-1, LVNI_SELECTED);
}

// Valid only where RowData stores a CompareRowKey. The base object and module lists keep a bare
// integer in the item data, and following that as a pointer would be undefined behaviour. The key
// belongs to its row: callers must not delete it or keep it after the row is gone.
const CompareRowKey* CCompareDBList::SelectedKey() const
{
    const int row = SelectedRow();
    return row < 0 ? nullptr : reinterpret_cast<const CompareRowKey*>(GetItemData(row));
}

// Fills what the row comparisons have in common. The first connection is left out because the
// comparison dialog takes it from the open database; there an empty second connection is also
// replaced by the first.
CQueryObjectCompare CCompareDBList::CompareQuery(std::int32_t kind, int mode) const
{
    CQueryObjectCompare query;
    query.m_ignoreWhiteSpace = true;
    query.m_secondConnect = m_source2Connect;
    query.m_objectType = kind;
    query.m_mode = mode;
    return query;
}

// Finds the cell by field name because its position varies: [ObjectName] is visible column 2 when
// the role stands in front and column 1 when it does not. No selection or an unknown field gives
// an empty string.
std::string CCompareDBList::SelectedText(const char* field) const
{
    const int row = SelectedRow();
    if (row < 0)
        return {};
    for (std::size_t c = 0; c < m_columns.size(); ++c)
        if (std::string(m_columns[c].field) == field)
            return GetItemText(row, static_cast<int>(c));
    return {};
}

// Base objects and modules.

CCompareDBListBaseObj::CCompareDBListBaseObj(const std::string& source2Connect, QWidget* parent,
                                             CDatabase* database)
    : CCompareDBList(source2Connect,
                     {{"Имя", 150, "[ObjectName]", 2}, {"Тип", 80, "[ObjectType]", 1},
                      {"Текущий", 70, "[State1]", 3}, {"Источник 2", 70, "[State2]", 4}},
                     parent, database)
{
}

void CCompareDBListBaseObj::GetSQL(std::string& sql)
{
    sql = Union(admin::comparesql::BaseObjectBranches);
}

void CCompareDBListBaseObj::InitImageList()
{
    CSetResourceHandle resources(&shelfwork::LibraryResources());
    m_Images.Create(16, 16);
    // The order is tied to RowImage: kinds 1 to 5 use places 0 to 4, kind 11 place 5 and kind 12
    // place 6. An icon inserted in the middle would shift the pictures of the kinds after it.
    for (const int icon : {2026, 2028, 2029, 2034, 2030, 2032, 2092})
        m_Images.Add(ui::LoadIcon(icon).pixmap(16, 16));
}

// Relies on RowData having just stored the kind of the same record in m_kind, which the order of
// calls in InsertRow ensures. Kind 4, for example, gives image 3.
int CCompareDBListBaseObj::RowImage(CRecordset&) const
{
    const std::int32_t kind = m_kind;
    return kind == 11 ? 5 : kind == 12 ? 6 : kind - 1;
}

std::intptr_t CCompareDBListBaseObj::RowData(CRecordset& rows) const
{
    m_kind = IntAt(rows, 0);
    return m_kind;
}

// These rows carry no group or replacement, so both sides name the same kind and object with ids
// of 0. A module goes as category 3 in ModeModules, anything else as category 0 in ModeObjects.
void CCompareDBListBaseObj::OnCompareObjects()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    const auto kind = static_cast<std::int32_t>(GetItemData(row));
    const std::string name = SelectedText("[ObjectName]");
    const int category = kind == 11 ? 3 : 0;
    CQueryObjectCompare query = CompareQuery(
        kind, kind == 11 ? CQueryObjectCompare::ModeModules : CQueryObjectCompare::ModeObjects);
    query.m_first = PaneObject(kind, name, 0, 0, {}, category);
    query.m_objects.push_back(PaneObject(kind, name, 0, 0, {}, category));
    admin::RunCompareObjects(query, this);
}

void CCompareDBListBaseObj::OnEditObject()
{
    const int row = SelectedRow();
    admin::IDesignerWindow* window = admin::DesignerWindow();
    if (row < 0 || !window)
        return;
    const auto kind = static_cast<std::int32_t>(GetItemData(row));
    // The first call carries a kind without a name, so it addresses the type in the navigator. The
    // object manager is refreshed next, and the object itself is opened and selected last.
    shelfwork::TOpenObjectParams typeOnly;
    typeOnly.m_nObjectType = kind;
    window->ShowObject(shelfwork::ShowSelectInNavigator, typeOnly);
    window->RefreshObjectManager();
    window->ShowObject(shelfwork::ShowOpenAndSelect, OpenParams(kind, SelectedText("[ObjectName]")));
}

void CCompareDBListBaseObj::OnViewObject()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    const auto kind = static_cast<std::int32_t>(GetItemData(row));
    const std::string name = SelectedText("[ObjectName]");
    // An empty connect string means that the second source is the current database, so the
    // designer window opens the object. Otherwise the request carries the connect string and the
    // editor works on the other database.
    if (m_source2Connect.empty()) {
        if (admin::IDesignerWindow* window = admin::DesignerWindow())
            window->ShowObject(shelfwork::ShowOpenEditor, OpenParams(kind, name));
        return;
    }
    quorstudio::ObjectOpenRequest request;
    request.mode = quorstudio::OpenOtherDatabaseMode;
    request.kind = kind;
    request.name = name;
    request.connect = m_source2Connect;
    quorstudio::OpenObjectEditor(request);
}

// Extra segments.

CCompareDBListExtraSegm::CCompareDBListExtraSegm(const std::string& source2Connect, int mode,
                                                 QWidget* parent)
    : CCompareDBList(source2Connect,
                     RoleFirst(mode, {{"Группа", 100, "[GroupName]", 1},
                                      {"Имя", 150, "[ObjectName]", 2},
                                      {"Тип", 80, "[ObjectType]", 3},
                                      {"Доп. сегмент", 80, "[ReplacementName]", 4},
                                      {"Текущий", 70, "[State1]", 5},
                                      {"Источник 2", 70, "[State2]", 6}}),
                     parent),
      m_mode(mode)
{
}

// The rows are deleted while the object is still of this class. From a base destructor a virtual
// call to OnDeleteItem would no longer reach the override here, and the keys would leak.
CCompareDBListExtraSegm::~CCompareDBListExtraSegm()
{
    DeleteAllItems();
}

void CCompareDBListExtraSegm::OnDeleteItem(std::intptr_t data)
{
    delete reinterpret_cast<CompareRowKey*>(data);
}

void CCompareDBListExtraSegm::GetSQL(std::string& sql)
{
    sql = m_mode == 0 ? Union(admin::comparesql::ExtraSegmentRoleBranches)
                      : Union(admin::comparesql::ExtraSegmentGroupBranches);
}

void CCompareDBListExtraSegm::InitImageList()
{
    CSetResourceHandle resources(&admin::SubstResources());
    m_Images.Create(16, 16);
    m_Images.Add(ui::LoadBitmap(155));
}

// The key columns follow the visible ones. Mode 0 shows results 0 to 6, so the kind is at 7, the
// replacement at 8 and the groups at 9 and 10; without the role the same four are at 6 to 9. A
// visible column added to the queries must move both starting numbers. The new key is owned by the
// row and freed in OnDeleteItem.
std::intptr_t CCompareDBListExtraSegm::RowData(CRecordset& rows) const
{
    const short first = m_mode == 0 ? 7 : 6;
    auto* key = new CompareRowKey;
    key->kind = IntAt(rows, first);
    key->replacementId = IntAt(rows, static_cast<short>(first + 1));
    key->group1 = IntAt(rows, static_cast<short>(first + 2));
    key->group2 = IntAt(rows, static_cast<short>(first + 3));
    return reinterpret_cast<std::intptr_t>(key);
}

void CCompareDBListExtraSegm::OnCompareObjects()
{
    const CompareRowKey* selected = SelectedKey();
    if (!selected)
        return;
    const CompareRowKey& key = *selected;
    const std::string name = SelectedText("[ObjectName]");
    const std::string group = SelectedText("[GroupName]");
    CQueryObjectCompare query = CompareQuery(key.kind, CQueryObjectCompare::ModeExtraSegments);
    // The replacement id is shared by both sides, but the group id is kept per source: group1 for
    // the current database, group2 for the second.
    query.m_first = PaneObject(key.kind, name, key.group1, key.replacementId, group, 2);
    TObjectFullData second = PaneObject(key.kind, name, key.group2, key.replacementId, group, 2);
    try {
        CDatabaseEx* database = dynamic_cast<CDatabaseEx*>(m_pDB);
        if (!database)
            return;
        // Reads the segment types and names from the list's own database and writes them to both
        // objects, which share the replacement id. If no record matches, these fields keep their
        // initial values and the comparison still goes on.
        admin::ForEachRow(*database,
                          "SELECT [id_Replacement], [id_BST], [BSTName], [id_EST], [ESTName], 1 "
                          "AS [Exists] FROM [xvES_Replacement] WHERE [id_Replacement] = ?",
                          {key.replacementId}, [&](CODBCRecord& found) {
                              for (TObjectFullData* object : {&query.m_first, &second}) {
                                  object->m_baseSegmentTypeId = admin::IntAt(found, 1);
                                  object->m_baseSegmentName = admin::TextAt(found, 2);
                                  object->m_extSegmentTypeId = admin::IntAt(found, 3);
                                  object->m_extSegmentName = admin::TextAt(found, 4);
                              }
                          });
    } catch (const CDBException& e) {
        FatalDBError(e);
        ui::MessageBox(this, e.m_strError, nullptr, MB_OK | MB_ICONWARNING);
        return;
    }
    // Added after the lookup, because the vector takes a copy: pushed earlier, it would lack the
    // segment types and names.
    query.m_objects.push_back(second);
    admin::RunCompareObjects(query, this);
}

// Editing concerns the current database and so uses group1, while OnViewObject shows the second
// source and uses group2.
void CCompareDBListExtraSegm::OnEditObject()
{
    const CompareRowKey* selected = SelectedKey();
    admin::IDesignerWindow* window = admin::DesignerWindow();
    if (!selected || !window)
        return;
    const CompareRowKey& key = *selected;
    window->ShowObject(shelfwork::ShowOpenEditor | shelfwork::ShowSelectInNavigator,
                       OpenParams(key.kind, SelectedText("[ObjectName]"), key.group1,
                                  key.replacementId));
}

void CCompareDBListExtraSegm::OnViewObject()
{
    const CompareRowKey* selected = SelectedKey();
    if (!selected)
        return;
    const CompareRowKey& key = *selected;
    const TESObject segment(key.kind, key.replacementId, SelectedText("[ObjectName]"), key.group2);
    admin::OpenExtSegmentEditor(segment,
                                m_source2Connect.empty() ? CExSegmentDocument::CurrentKind
                                                         : CExSegmentDocument::OtherSourceKind,
                                0, m_source2Connect);
}

// Substitution objects.

CCompareDBListSubstObj::CCompareDBListSubstObj(const std::string& source2Connect, int mode,
                                               QWidget* parent)
    : CCompareDBList(source2Connect,
                     RoleFirst(mode, {{"Группа", 100, "[GroupName]", 1},
                                      {"Имя", 150, "[ObjectName]", 2},
                                      {"Тип", 80, "[ObjectType]", 3},
                                      {"Текущий", 70, "[State1]", 4},
                                      {"Источник 2", 70, "[State2]", 5}}),
                     parent),
      m_mode(mode)
{
}

// Clears the rows here for the same reason as the extra segment list: the override that frees the
// keys is still in force.
CCompareDBListSubstObj::~CCompareDBListSubstObj()
{
    DeleteAllItems();
}

void CCompareDBListSubstObj::OnDeleteItem(std::intptr_t data)
{
    delete reinterpret_cast<CompareRowKey*>(data);
}

void CCompareDBListSubstObj::GetSQL(std::string& sql)
{
    sql = m_mode == 0 ? Union(admin::comparesql::SubstRoleBranches)
                      : Union(admin::comparesql::SubstGroupBranches);
}

void CCompareDBListSubstObj::InitImageList()
{
    CSetResourceHandle resources(&admin::SubstResources());
    m_Images.Create(16, 16);
    m_Images.Add(ui::LoadBitmap(1144));
}

// Six visible columns put the kind at 6 and the groups at 7 and 8 in mode 0; without the role they
// are at 5, 6 and 7. There is no replacement column, so the handlers pass 0 for that id.
std::intptr_t CCompareDBListSubstObj::RowData(CRecordset& rows) const
{
    const short first = m_mode == 0 ? 6 : 5;
    auto* key = new CompareRowKey;
    key->kind = IntAt(rows, first);
    key->group1 = IntAt(rows, static_cast<short>(first + 1));
    key->group2 = IntAt(rows, static_cast<short>(first + 2));
    return reinterpret_cast<std::intptr_t>(key);
}

void CCompareDBListSubstObj::OnCompareObjects()
{
    const CompareRowKey* selected = SelectedKey();
    if (!selected)
        return;
    const CompareRowKey& key = *selected;
    const std::string name = SelectedText("[ObjectName]");
    const std::string group = SelectedText("[GroupName]");
    CQueryObjectCompare query = CompareQuery(key.kind, CQueryObjectCompare::ModeSubstitutions);
    query.m_first = PaneObject(key.kind, name, key.group1, 0, group, 1);
    query.m_objects.push_back(PaneObject(key.kind, name, key.group2, 0, group, 1));
    admin::RunCompareObjects(query, this);
}

void CCompareDBListSubstObj::OnEditObject()
{
    const CompareRowKey* selected = SelectedKey();
    admin::IDesignerWindow* window = admin::DesignerWindow();
    if (!selected || !window)
        return;
    const CompareRowKey& key = *selected;
    const std::string name = SelectedText("[ObjectName]");
    // The editor is opened first, then the substitution manager is refreshed, and the navigator
    // selects the object last. That final call has the select flag alone, so it does not ask for a
    // second opening.
    window->OpenEditor(admin::OpenSubstitute, 0, TESObject(key.kind, 0, name, key.group1));
    window->RefreshSubstitutionManager(true);
    shelfwork::TOpenObjectParams params;
    params.m_nObjectType = key.kind;
    params.m_strObjectName = name;
    params.m_nGroupId = key.group1;
    window->ShowObject(shelfwork::ShowSelectInNavigator, params);
}

void CCompareDBListSubstObj::OnViewObject()
{
    const CompareRowKey* selected = SelectedKey();
    admin::IDesignerWindow* window = admin::DesignerWindow();
    if (!selected || !window)
        return;
    const CompareRowKey& key = *selected;
    // The flag 4 names the second database's object.
    window->OpenEditor(admin::OpenSubstitute, m_source2Connect.empty() ? 0u : 4u,
                       TESObject(key.kind, 0, SelectedText("[ObjectName]"), key.group2));
}

// Module composition and roles.

CCompareDBListModules::CCompareDBListModules(const std::string& source2Connect, QWidget* parent)
    : CCompareDBList(source2Connect,
                     {{"Код модуля", 100, "[ModuleCode]", 1}, {"Имя", 150, "[ObjectName]", 2},
                      {"Тип", 80, "[ObjectType]", 3}, {"Текущий", 70, "[State1]", 4},
                      {"Источник 2", 70, "[State2]", 5}},
                     parent)
{
}

void CCompareDBListModules::GetSQL(std::string& sql)
{
    sql = Union(admin::comparesql::ModuleBranches);
}

void CCompareDBListModules::InitImageList()
{
    CSetResourceHandle resources(&shelfwork::LibraryResources());
    m_Images.Create(16, 16);
    m_Images.Add(ui::LoadIcon(2032).pixmap(16, 16));
}

// Result 0 is not shown (the visible columns start at 1) and is kept as a bare integer, so there
// is nothing to free when a row goes.
std::intptr_t CCompareDBListModules::RowData(CRecordset& rows) const
{
    return IntAt(rows, 0);
}

CCompareDBListRoles::CCompareDBListRoles(const std::string& source2Connect, QWidget* parent)
    : CCompareDBList(source2Connect,
                     {{"Роль", 100, "[UserName]", 0}, {"Текущий: наличие", 80, "[Exist1]", 1},
                      {"Текущий: поддержка ДС", 80, "[SupES1]", 2},
                      {"Текущий: поддержка ОЗ", 80, "[SupOS1]", 3},
                      {"Источник 2: наличие", 80, "[Exist2]", 4},
                      {"Источник 2: поддержка ДС", 80, "[SupES2]", 5},
                      {"Источник 2: поддержка ОЗ", 80, "[SupOS2]", 6}},
                     parent)
{
}

void CCompareDBListRoles::GetSQL(std::string& sql)
{
    sql = Union(admin::comparesql::RoleBranches);
}

void CCompareDBListRoles::InitImageList()
{
    CSetResourceHandle resources(&admin::SubstResources());
    m_Images.Create(16, 16);
    m_Images.Add(ui::LoadIcon(2088).pixmap(16, 16));
}

namespace admin {

// Builds one tab per section bit that is set, in the order of the Sections table. m_lists receives
// the same lists in the same order, so a tab number is also an index into it: with only base
// objects and roles chosen, the roles are tab 1 and m_lists[1].
CCompareDBChildFrame::CCompareDBChildFrame(std::uint32_t sections, std::string source2Connect,
                                           QWidget* parent)
    : QWidget(parent), m_tabs(new QTabWidget(this))
{
    setWindowTitle(ui::ToQString(Title));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
    // CompareByGroups is not a section of its own. It picks the layout of the extra segment and
    // substitution lists: 0 has rows with a role, 1 has rows by group without one.
    const int mode = (sections & CompareByGroups) ? 1 : 0;
    struct Section
    {
        std::uint32_t bit;
        const char* title;
    };
    static const Section Sections[] = {
        {CompareBaseObjects, "Базовые объекты"}, {CompareExtraSegments, "Доп. сегменты"},
        {CompareSubstObjects, "Объекты замещения"}, {CompareModules, "Состав модулей"},
        {CompareRoles, "Настройки ролей"},
    };
    CWaitCursor wait;
    for (const Section& section : Sections) {
        if ((sections & section.bit) == 0)
            continue;
        CCompareDBList* list = nullptr;
        switch (section.bit) {
        case CompareBaseObjects: list = new CCompareDBListBaseObj(source2Connect); break;
        case CompareExtraSegments: list = new CCompareDBListExtraSegm(source2Connect, mode); break;
        case CompareSubstObjects: list = new CCompareDBListSubstObj(source2Connect, mode); break;
        case CompareModules: list = new CCompareDBListModules(source2Connect); break;
        default: list = new CCompareDBListRoles(source2Connect); break;
        }
        // The list is fully constructed by now, so its overrides take part. Init comes before
        // ResetData because InsertRow writes into columns that must already exist.
        list->Init();
        list->InitMenu();
        list->ResetData(true, 1);
        m_tabs->addTab(list, ui::ToQString(section.title));
        m_lists.push_back(list);
        // Stays true only while no list so far has a row; one difference in one section is enough
        // to keep ReportIdentity silent.
        m_allEmpty = m_allEmpty && list->IsEmptyList();
    }
    if (m_tabs->count() > 0)
        m_tabs->setCurrentIndex(0);
}

// Covers a frame that is destroyed without a close event, for example together with its parent.
// After an ordinary close m_dropped is set and the tables are not dropped twice.
CCompareDBChildFrame::~CCompareDBChildFrame()
{
    if (!m_dropped)
        DropTables();
}

CCompareDBList* CCompareDBChildFrame::List(int tab) const
{
    return tab >= 0 && tab < static_cast<int>(m_lists.size()) ? m_lists[tab] : nullptr;
}

void CCompareDBChildFrame::ReportIdentity()
{
    if (m_allEmpty)
        ui::MessageBox(this, Identical, ui::MessageCaption(MB_ICONINFORMATION).c_str(),
                       MB_OK | MB_ICONINFORMATION);
}

void CCompareDBChildFrame::DropTables()
{
    // Set before the work starts, so a drop that fails during the close is not tried again by the
    // destructor.
    m_dropped = true;
    CDatabase* database = FromHost(&IQueryGlobalAPP::GetDatabase);
    std::string error;
    // Starts as true so that a missing or closed database, where no drop is attempted, brings up
    // no warning.
    bool dropped = true;
    if (database && database->IsOpen()) {
        CWaitCursor wait;
        try {
            dropped = DropCompareTables(*database, error);
        } catch (const CDBException& e) {
            // This path returns early and so has to clear the mark itself; left set, it would make
            // RunCompareDatabases return at once from then on.
            SetCompareDatabasesOpen(false);
            // A lost link ends the program; the window closes all the same, so nothing is
            // left to abandon (and a destructor must not raise).
            try {
                FatalDBError(e);
            } catch (const CDBException&) {
            }
            return;
        }
    }
    // The tables are the session's: whatever the drop answered, a new comparison may begin.
    SetCompareDatabasesOpen(false);
    if (!dropped)
        ui::MessageBox(this, error + "\r\nОшибка! Не удалось удалить временные таблицы.", nullptr,
                       MB_OK | MB_ICONWARNING);
}

void CCompareDBChildFrame::closeEvent(QCloseEvent* event)
{
    if (!m_dropped)
        DropTables();
    event->accept();
}

// Keeps to one comparison at a time. The mark is set after the dialog is accepted, so a cancelled
// dialog leaves it clear, and DropTables of the frame clears it again.
void RunCompareDatabases(QWidget* parent)
{
    if (IsCompareDatabasesOpen())
        return;
    CDatabaseEx* database = FromHost(&IQueryGlobalAPP::GetDatabase);
    if (!database)
        return;
    CDlgCompareDB dialog(*database, parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    SetCompareDatabasesOpen(true);
    auto* frame = new CCompareDBChildFrame(dialog.Sections(), dialog.Source2Connect());
    if (QMdiArea* area = ui::DocumentArea()) {
        QMdiSubWindow* window = area->addSubWindow(frame);
        window->setAttribute(Qt::WA_DeleteOnClose);
        // Three quarters of the area, but at least 640 by 420: an area of 1200 by 800 gives 900 by
        // 600, while 800 by 500 would give 600 by 375 and is raised to the minimum.
        window->resize(std::max(640, area->width() * 3 / 4), std::max(420, area->height() * 3 / 4));
        window->show();
    } else {
        frame->resize(800, 500);
        frame->show();
    }
    frame->ReportIdentity();
}

}
